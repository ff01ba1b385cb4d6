// The slip barcode entry of the payment-modality screen: one instance per bank tab, built from the
// table below (barcode edit, layout group, validated forms of posting, supplier-bank edit, type
// edit with its lookup and label, the field grid with its value edit, the clear button); the cut
// of an entered barcode or typeable line by the layout of the instruction's barcode type; the
// field grid and its way back into the instruction.

#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/CheckDigits.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/CorteCodigoBarras.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/DBGrid.h"

#include <array>

namespace quira {

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }
const QString TagPrg = QStringLiteral("/*PRG #6018 */");

// Tells apart the two rows bank 237 has in the table. A bank with one row uses Qualquer, which
// entradaAtual accepts whatever leiaute_pagfor says.
enum class Leiaute { Qualquer, Cnab240, Antigo };

// The rows are filled by position, so a field added in the middle shifts the values after it in
// each row. The strings are control names, except validadas, which holds values of
// MODALIDADE_PAGAMENTO.
struct EntradaCodBar {
    int banco;
    Leiaute leiaute;
    const char* subAba;
    const char* edit;
    const char* grupo;
    // Itaú's row already fills the five places; a sixth form of posting needs a larger array.
    std::array<const char*, 5> validadas;   // the rest null
    const char* bancoEdit;
    const char* tipoEdit;
    const char* lookup;
    const char* rotulo;
    const char* valorEdit;
    const char* limpa;     // nullptr: none
    bool bancoNaAba;       // the supplier bank is entered on the tab itself and required first
    bool apara;            // the Enter key trims the text first (Citibank)
};

// Built on the first call and constant from then on, so the positions entradaAtual and entradaDe
// return stay valid for the life of the program. Those positions have no meaning outside this
// list.
const std::vector<EntradaCodBar>& Entradas()
{
    static const std::vector<EntradaCodBar> e{
        {1, Leiaute::Qualquer, "TabDupBancariaBB", "edtCodBarBB", "rgTipoLayoutBB", {"30", "31"}, "dbtCodBancoFornBB", "dbtTipoCodBarBB",
         "psqTipoCodBarBB", "lblTipoCodBarBB", "dbeCampoBoletoBB", "btnApagaCodBarBB", false, false},
        {33, Leiaute::Qualquer, "TabDupBancariaSantander", "edtCodBarSantander", "rgTipoLayoutSantander", {"11", "30", "31"},
         "dbtCodBancoFornSantander", "dbtTipoCodBarSantander", "psqTipoCodBarSantander", "lblTipoCodBarSantander", "dbeCampoBoletoSantander",
         nullptr, false, false},
        {41, Leiaute::Qualquer, "tabBanrisulTT", "edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout", {"30", "31"}, "edtBanrisulBancoFornecedorTT",
         "edtBanrisulTipoCodBarraTT", "btnBanrisulTipoCodigoBarra", "LblTipoCodigoBarraBanrisul", "edtBanrisulCampoCodBarraTT",
         "btnBanrisulCodBarraLimpa", true, false},
        {237, Leiaute::Antigo, "TabSheet_terceiro", "ed_Codigo_Barra", "rg_Linha_Barra", {"31"}, "edBanco", "dbtTipoCodBar", "psqTipoCodBar",
         "lblTipoCodBar", "dbeCampoBoletoBrd", nullptr, false, false},
        {237, Leiaute::Cnab240, "TabDupBancariaBradesco", "edtCodBarBradesco", "rgTipoLayoutBradesco", {"19", "30", "31"},
         "dbtCodBancoFornBradesco", "dbtTipoCodBarBradesco", "psqTipoCodBarbradesco", "lblTipoCodBarBradesco", "DBEdit157", nullptr, false,
         false},
        {341, Leiaute::Qualquer, "TabDupBancariaItau", "edtCodBarItau", "rgTipoLayoutItau", {"13", "19", "28", "30", "31"}, "dbtCodBancoFornItau",
         "dbtTipoCodBarItau", "psqTipoCodBarItau", "lblTipoCodBarItau", "dbeCampoBoletoItau", nullptr, false, false},
        {356, Leiaute::Qualquer, "TabDupBancariaReal", "edtCodBarReal", "rgTipoLayoutReal", {"30", "31"}, "dbtCodBancoFornReal", "dbtTipoCodBarReal",
         "psqTipoCodBarReal", "lblTipoCodBarReal", "dbeCampoBoletoReal", nullptr, false, false},
        {399, Leiaute::Qualquer, "TabSheet2", "edtCodBarHSBC", "rgTipoLayoutHSBC", {"31"}, "DBEdit13", "dbtTipoCodBarHSBC", "psqTipoCodBarHSBC",
         "lblTipoCodBarHSBC", "dbeCampoBoletoHSBC", nullptr, false, false},
        {409, Leiaute::Qualquer, "TabDupBancariaUnb", "edtCodBarUnb", "rgTipoLayoutUnb", {"30", "31"}, "dbtCodBancoFornUnb", "dbtTipoCodBarUnb",
         "psqTipoCodBarUnb", "lblTipoCodBarUnb", "dbeCampoBoletoUnb", nullptr, false, false},
        {422, Leiaute::Qualquer, "tabSafraTitulo", "edtSafraCodBarraTT", "rgpSafraTipoLayout", {"CAB", "COB"}, "edtSafraBancoFornecedorTT",
         "edtSafraTipoCodBarraTT", "btnSafraTipoCodigoBarra", "LblTipoCodigoBarraSafra", "edtSafraCampoCodBarraTT", "btnSafraCodBarraLimpa", true,
         false},
        {637, Leiaute::Qualquer, "tabSofisaTT", "edtSofisaCodBarraTT", "rgpSofisaTipoLayout", {"30", "31"}, "edtSofisaBancoFornecedorTT",
         "edtSofisaTipoCodBarraTT", "btnSofisaTipoCodigoBarra", "LblTipoCodigoBarraSofisa", "edtSofisaCampoCodBarraTT", "btnSofisaCodBarraLimpa",
         true, false},
        {745, Leiaute::Qualquer, "TabDupBancariaCtb", "edtCodBarCtb", "rgTipoLayoutCtb", {"081"}, "dbtCodBancoFornCtb", "dbtTipoCodBarCtb",
         "psqTipoCodBarCtb", "lblTipoCodBarCtb", "dbeCampoBoletouCtb", nullptr, false, true},
        {756, Leiaute::Qualquer, "TbSDupBancariaSicoob", "EdtCodBarraSicoob", "RdGTipoLayoutSicoob", {"30", "31"}, "DBEdtCodBancoFornSicoob",
         "DBEdTipoCodBarSicoob", "SpBTipoCodigoBarraSicoob", "LblTipoCodigoBarraSicoob", "DBEdit184", "SpBCodigoBarraSicoob", true, false},
    };
    return e;
}

const char* const CaptionAbaTitulos = "Liquidação de Títulos em Carteira de Cobrança";

// Decides for both directions of the grid: a column formatted as a number in CarregaCamposBoleto
// must be parsed as one in SetaValorCampoBoleto. Integer columns are not among these types and
// travel as text.
bool numeroDecimal(const db::Field* f)
{
    return f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Currency || f->DataType() == db::FieldType::BCD;
}

} // namespace

// Builds the same set of controls on each bank's tab and attaches their handlers. The tab sheets
// must exist beforehand; in a debug build the assertion names the one that is missing.
void TF_Titulo_Pagar_Detalhe_Modalidade::constroiCodBar(db::DataSource* instrucao)
{
    // Below what the tab already holds.
    auto abaixo = [](QWidget* pai) {
        // Direct children alone are measured, because a deeper widget's geometry is relative to
        // its own parent. If the lowest child starts at 40 and is 22 high, its bottom is 61 and
        // the new controls start at 67; an empty tab starts at 8.
        int y = 8;
        for (QWidget* w : pai->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            y = std::max(y, w->geometry().bottom() + 6);
        return y;
    };
    for (const EntradaCodBar& e : Entradas()) {
        auto* aba = C<ui::TTabSheet>(e.subAba);
        Q_ASSERT_X(aba, "ModalidadeCodBar", e.subAba);
        // The two tabs of bank 237 match neither branch and keep the caption they have.
        if (e.banco != 399 && e.banco != 237)
            aba->SetCaption(s(CaptionAbaTitulos));
        else if (e.banco == 399)
            aba->SetCaption(s("Liquidação de Títulos em Carteira de Cobrança no HSBC"));
        int y = abaixo(aba);
        auto registra = [this](QObject* o) { controles_.insert(o->objectName(), o); };
        // The bank field may already be on the tab with its own place; the other controls of the
        // row are created unconditionally, so their names must not be in use.
        if (!Controle(QString::fromLatin1(e.bancoEdit))) {
            auto* b = new ui::TDBEdit(aba, QString::fromLatin1(e.bancoEdit));
            b->SetBounds(8, y, 60, 22);
            b->SetDataSource(instrucao);
            b->SetDataField(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
            registra(b);
        }
        auto* tipo = new ui::TDBEdit(aba, QString::fromLatin1(e.tipoEdit));
        tipo->SetBounds(80, y, 60, 22);
        tipo->SetDataSource(instrucao);
        tipo->SetDataField(QStringLiteral("ID_TIPO_CODBAR"));
        registra(tipo);
        auto* lookup = new ui::TSpeedButton(aba, QString::fromLatin1(e.lookup), QStringLiteral("..."));
        lookup->SetBounds(142, y, 22, 22);
        registra(lookup);
        auto* rotulo = new ui::TLabel(aba, QString::fromLatin1(e.rotulo), QString());
        rotulo->SetBounds(170, y + 4, 300, 16);
        rotulo->SetFontBold(true);
        rotulo->SetFontColor(ui::clNavy);
        registra(rotulo);
        // Continuing from a start at 67: the type row stands at 67, the barcode edit at 95, the
        // layout group from 87 to 147 beside it, and the grid at 151. On the old Bradesco tab the
        // extra label pushes the last three down by 18.
        y += 28;
        if (e.banco == 237 && e.leiaute == Leiaute::Antigo) {
            auto* l = new ui::TLabel(aba, QStringLiteral("lb_Linha_Barra"), s("Código de Barra"));
            l->SetBounds(8, y, 200, 16);
            registra(l);
            y += 18;
        }
        auto* edit = new ui::TEdit(aba, QString::fromLatin1(e.edit));
        edit->SetBounds(8, y, 420, 22);
        // No length cap: a longer reading or paste arrives whole, so the length check names it
        // instead of a cut text passing as a line or being cut silently.
        registra(edit);
        if (e.limpa) {
            auto* limpa = new ui::TSpeedButton(aba, QString::fromLatin1(e.limpa), QStringLiteral("X"));
            limpa->SetBounds(430, y, 22, 22);
            limpa->OnClick = [this](QObject* o) { LimpaCodBarClick(o); };
            registra(limpa);
        }
        auto* grupo = new ui::TRadioGroup(aba, QString::fromLatin1(e.grupo), QStringLiteral(" Tipo Lay-Out "));
        // Item 0 is the barcode and item 1 the typeable line. The index is compared with 1
        // throughout and sent to the layout queries as TIPO, so the order of the items must stay.
        grupo->SetBounds(460, y - 8, 200, 60);
        grupo->SetItems({s("Código de Barra"), s("Linha Digitável")});
        grupo->SetItemIndex(0);
        registra(grupo);
        y += 56;
        auto* grade = new ui::grid::TDBGrid(aba, QStringLiteral("grdCampoBoleto_") + QString::fromLatin1(e.edit));
        grade->SetBounds(8, y, 420, 110);
        // The grids of the different tabs share one data source, so they show the same rows, those
        // of the current instruction. The grid is read-only; a value is corrected in the edit
        // beside it.
        grade->SetDataSource(DS_Grid);
        grade->SetReadOnly(true);
        auto coluna = [grade](const char* campo, const QString& titulo, int largura) {
            ui::grid::TColumn* c = grade->Columns().Add();
            c->SetFieldName(QString::fromLatin1(campo));
            c->SetCaption(titulo);
            c->SetWidth(largura);
        };
        coluna("DESCRICAO_CAMPO", s("Campo"), 200);
        coluna("VALOR_CAMPO", QStringLiteral("Valor"), 200);
        registra(grade);
        auto* valor = new ui::TDBEdit(aba, QString::fromLatin1(e.valorEdit));
        valor->SetBounds(432, y, 200, 22);
        valor->SetDataSource(DS_Grid);
        valor->SetDataField(QStringLiteral("VALOR_CAMPO"));
        registra(valor);

        edit->OnExit = [this](QObject* o) { CodBarExit(o); };
        edit->OnKeyDown = [this](QObject* o, int& k, ui::TShiftState sh) { CodBarKeyDown(o, k, sh); };
        tipo->OnExit = [this](QObject* o) { TipoCodBarExit(o); };
        lookup->OnClick = [this](QObject* o) { TipoCodBarClick(o); };
        if (e.banco != 756) {
            // The row is captured by value and the controls as pointers, since the handler runs
            // long after this loop. What F3 depends on varies: for bank 1 the type field must be
            // enabled, for tabs with their own bank field the button must be visible, for the rest
            // the button must be enabled.
            tipo->OnKeyDown = [this, lookup, tipo, e](QObject*, int& key, ui::TShiftState) {
                if (key != Qt::Key_F3)
                    return;
                const bool pode = e.banco == 1 ? tipo->Enabled() : e.bancoNaAba ? lookup->Visible() : lookup->Enabled();
                if (pode)
                    TipoCodBarClick(lookup);
            };
        }
        valor->OnExit = [this](QObject*) { SetaValorCampoBoleto(false); };
    }
    // Attached after the loop has set the group's first index, so building the tab cannot start
    // the bank exit this handler leads to.
    C<ui::TRadioGroup>("rg_Linha_Barra")->OnClick = [this](QObject* o) { rg_Linha_BarraClick(o); };
    // The grid's own changes reach the instruction when its row moves.
    Q_Grid->BeforeScroll = [this](db::Dataset&) { SetaValorCampoBoleto(false); };
    Q_Grid->AfterScroll = [this](db::Dataset&) { SetaValorCampoBoleto(false); };
}

// Finds the row by the instruction's paying bank, not by the tab on screen; -1 means no open
// instruction or a bank without barcode entry. For bank 237 with "CNAB 240" in leiaute_pagfor, row
// 3 (Antigo) fails the comparison and row 4 is returned; with another layout row 3 is.
int TF_Titulo_Pagar_Detalhe_Modalidade::entradaAtual() const
{
    if (!MainTable || !MainTable->Active())
        return -1;
    const int banco = campo("CODIGO_BANCO_MODALIDADE")->AsInteger();
    const bool cnab240 = leiaute_pagfor == QLatin1String("CNAB 240");
    const auto& e = Entradas();
    for (size_t i = 0; i < e.size(); ++i) {
        if (e[i].banco != banco)
            continue;
        if (e[i].leiaute == Leiaute::Qualquer || (e[i].leiaute == Leiaute::Cnab240) == cnab240)
            return int(i);
    }
    return -1;
}

// Finds the row by the control an event came from. The bank edit is not among the compared names,
// so passing one gives -1. limpa may be null, hence the test before the comparison.
int TF_Titulo_Pagar_Detalhe_Modalidade::entradaDe(QObject* control) const
{
    if (!control)
        return -1;
    const QString nome = control->objectName();
    const auto& e = Entradas();
    for (size_t i = 0; i < e.size(); ++i)
        for (const char* n : {e[i].edit, e[i].grupo, e[i].tipoEdit, e[i].lookup, e[i].limpa, e[i].valorEdit})
            if (n && nome == QLatin1String(n))
                return int(i);
    return -1;
}

// Null when the instruction's bank has no row, which SetarCodBarraBoleto takes as nothing to cut.
ui::TEdit* TF_Titulo_Pagar_Detalhe_Modalidade::EditCodBarAtual() const
{
    const int i = entradaAtual();
    return i < 0 ? nullptr : C<ui::TEdit>(Entradas()[size_t(i)].edit);
}

ui::TRadioGroup* TF_Titulo_Pagar_Detalhe_Modalidade::GrupoLeiauteAtual() const
{
    const int i = entradaAtual();
    return i < 0 ? nullptr : C<ui::TRadioGroup>(Entradas()[size_t(i)].grupo);
}

// Checks an entered code in the order bank, length, check digits, so the user gets one message at
// a time. A failed check returns the focus and aborts before the instruction is changed; a
// typeable line that passes is then cut.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarExit(QObject* sender)
{
    const int i = entradaDe(sender);
    if (i < 0)
        return;
    const EntradaCodBar& e = Entradas()[size_t(i)];
    auto* edit = C<ui::TEdit>(e.edit);
    auto* grupo = C<ui::TRadioGroup>(e.grupo);
    // The focus is set before the throw because nothing after the exception runs. EAbort adds no
    // message to the one just shown.
    auto volta = [this](ui::TControl* c) {
        if (c && c->CanFocus())
            SetActiveControl(c);
        throw EAbort();
    };
    // 1
    if (e.bancoNaAba) {
        auto* banco = dynamic_cast<ui::TControl*>(Controle(QString::fromLatin1(e.bancoEdit)));
        auto* bancoEdit = dynamic_cast<ui::TDBEdit*>(banco);
        // An empty barcode may be left without a bank; the bank is demanded only once there is
        // something to cut.
        if (bancoEdit && bancoEdit->Text().trimmed().isEmpty() && !edit->Text().trimmed().isEmpty()) {
            ui::MessageDlg(s("Informe o banco do fornecedor/pagamento para continuar!"), ui::mtWarning, ui::mbOKOnly, s(".:: Advertência ::."));
            volta(banco);
        }
    }
    // 2. A validated form of posting takes exactly 44 digits of a barcode or 47 of a typeable line.
    const QString modalidade = campo("MODALIDADE_PAGAMENTO")->AsString();
    const QString texto = edit->Text();
    bool validada = false;
    // Unused places of the array are null and are skipped. A form of posting not listed for the
    // bank goes unchecked here, and just the length test of SetarCodBarraBoleto remains for it.
    for (const char* m : e.validadas)
        validada = validada || (m && modalidade == QLatin1String(m));
    // The text is not trimmed, so a blank before or after the digits fails the check even when the
    // digits themselves are complete.
    if (validada && !texto.isEmpty()) {
        static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
        const bool soDigitos = digitos.match(texto).hasMatch();
        if (grupo->ItemIndex() == 1) {
            if (texto.size() != 47 || !soDigitos) {
                ui::MessageDlg(s("Atenção! Quantidade de dígitos da Linha Digitável Incorreta!"), ui::mtError, ui::mbOKOnly);
                volta(edit);
            }
            if (!ValidaLinhaDigitavel(texto)) {
                ui::MessageDlg(s("Atenção! Linha Digitável Incorreta!\r\nDac´s da Linha Digitável não conferem!"), ui::mtError, ui::mbOKOnly);
                volta(edit);
            }
        } else {
            if (texto.size() != 44 || !soDigitos) {
                ui::MessageDlg(s("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"), ui::mtError, ui::mbOKOnly);
                volta(edit);
            }
            if (!ValidaCodigoBarras(texto)) {
                ui::MessageDlg(s("Atenção! Código de Barra Incorreto!\r\nDígito verificador do Código de Barras não confere!"), ui::mtError,
                               ui::mbOKOnly);
                volta(edit);
            }
        }
            // Santander keeps the slip's barcode itself.
        if (e.banco == 33 && editando())
            campo("CODIGO_BARRA_BOLETO")->SetAsString(grupo->ItemIndex() == 1 ? LinhaDigitavelParaCodBarra(texto) : texto);
    }
    // 3. A typeable line is cut on leaving; a barcode waits for Enter.
    if (grupo->ItemIndex() == 1) {
        // The exit borrows the Enter handler, so both ways into the cut share its tests for an
        // empty text and "!".
        int enter = Qt::Key_Return;
        CodBarKeyDown(edit, enter, {});
    }
}

// Accepts Enter from the main keys and from the keypad. The cut itself takes the edit of the
// current instruction's bank through EditCodBarAtual, not the sender.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarKeyDown(QObject* sender, int& key, ui::TShiftState)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const int i = entradaDe(sender);
    if (i < 0)
        return;
    QString texto = C<ui::TEdit>(Entradas()[size_t(i)].edit)->Text();
    if (Entradas()[size_t(i)].apara)
        texto = texto.trimmed();
    if (!texto.isEmpty() && texto != QLatin1String("!"))
        SetarCodBarraBoleto();
}

// Reads the layout of the instruction's barcode type, refuses a text too short for it, hands the
// fields to CortaCodigoBarras together with MainTable, and reloads the grid so that it shows what
// the columns now hold.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto()
{
    ui::TEdit* edit = EditCodBarAtual();
    ui::TRadioGroup* grupo = GrupoLeiauteAtual();
    if (!edit)
        return;
    const QString texto = edit->Text();
    if (texto.isEmpty() || texto == QLatin1String("!"))
        return;
    try {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        // The window function repeats the furthest position on every row, so the first row is
        // enough for the length test. A field at position 34 with size 14 ends at 34 + 14 - 1 =
        // 47, and a text of 44 is then refused.
        q.SQL().SetText(QStringLiteral("SELECT %1 NOME_CAMPO, POSICAO, TAMANHO, MAX(POSICAO + TAMANHO - 1) OVER () POSICAO_MAXIMA "
                                       "FROM quira_fin.V_Config_Boleto WHERE ID_TIPO_CODBAR = :id_tipo_codbar AND TIPO = :tipo ORDER BY ORDEM")
                            .arg(TagPrg));
        q.ParamByName(QStringLiteral("id_tipo_codbar")).SetDataType(db::FieldType::Float);
        // The type is declared as a number because the value may be null. A null type equals no
        // row, so nothing is cut.
        q.ParamByName(QStringLiteral("id_tipo_codbar")).SetValue(campo("ID_TIPO_CODBAR")->Value());
        q.ParamByName(QStringLiteral("tipo")).SetAsInteger(grupo->ItemIndex() == 1 ? 1 : 0);
        q.Open();
        // Without a layout, or outside edit mode, the columns stay as they are and the grid is
        // merely reloaded.
        if (!q.IsEmpty() && editando()) {
            const int maxima = q.FieldByName(QStringLiteral("POSICAO_MAXIMA"))->AsInteger();
            if (texto.size() < maxima) {
                ui::MessageDlg(s("Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!\r\n"
                                 "Existem campos parametrizados que vão até a posição ")
                                   + QString::number(maxima) + s(" e o código de barras informado possui apenas ") + QString::number(texto.size())
                                   + s(" posições."),
                               ui::mtError, ui::mbOKOnly);
                // The grid is reloaded before the abort, so it shows the unchanged columns and not
                // a cut that did not take place.
                CarregaCamposBoleto();
                throw EAbort();
            }
            QList<CampoLayoutCodBar> campos;
            for (q.First(); !q.Eof(); q.Next())
                campos << CampoLayoutCodBar{q.FieldByName(QStringLiteral("NOME_CAMPO"))->AsString(), q.FieldByName(QStringLiteral("POSICAO"))->AsInteger(),
                                            q.FieldByName(QStringLiteral("TAMANHO"))->AsInteger()};
            CortaCodigoBarras(*MainTable, texto, campos);
        }
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        CarregaCamposBoleto();
        throw;
    }
    CarregaCamposBoleto();
}

// Turns the instruction's columns into grid rows: one SELECT made from SQL_Boleto per layout
// column, joined by UNION ALL, with texts and values bound as numbered parameters. Without a
// barcode type it returns before closing the grid, which keeps its rows; with a type that has no
// layout the grid ends up closed.
void TF_Titulo_Pagar_Detalhe_Modalidade::CarregaCamposBoleto()
{
    ui::TRadioGroup* grupo = GrupoLeiauteAtual();
    if (!grupo || campo("ID_TIPO_CODBAR")->IsNull())
        return;
    db::Query pares;
    pares.SetDatabaseName(DataBaseName);
    // One row per column, under the description of its first field, in the order the layout applies
    // them: a column assembled from fields of different descriptions shown twice would let the
    // row not corrected write its old value over the corrected one.
    pares.SQL().SetText(QStringLiteral("SELECT %1 DESCRICAO, NOME_CAMPO FROM (SELECT DESCRICAO, NOME_CAMPO, ORDEM, "
                                       "ROW_NUMBER() OVER (PARTITION BY NOME_CAMPO ORDER BY ORDEM, SEQUENCIAL_CONFIG_BOLETO) PRIMEIRO "
                                       "FROM quira_fin.V_Config_Boleto WHERE NVL(ID_TIPO_CODBAR, 0) = :id_tipo_codbar AND TIPO = :tipo) c "
                                       "WHERE PRIMEIRO = 1 ORDER BY ORDEM, NOME_CAMPO")
                            .arg(TagPrg));
    pares.ParamByName(QStringLiteral("id_tipo_codbar")).SetAsFloat(campo("ID_TIPO_CODBAR")->AsFloat());
    pares.ParamByName(QStringLiteral("tipo")).SetAsInteger(grupo->ItemIndex() == 1 ? 1 : 0);
    pares.Open();
    Q_Grid->Close();
    if (pares.IsEmpty())
        return;
    QStringList linhas;
    QList<std::pair<QString, QString>> valores;
    int n = 0;
    for (pares.First(); !pares.Eof(); pares.Next(), ++n) {
        const QString nome = pares.FieldByName(QStringLiteral("NOME_CAMPO"))->AsString();
        // The name comes from the database and is used to reach a column of the instruction, so
        // one that CampoCorteValido rejects stops the load instead of opening that column to
        // editing.
        if (!CampoCorteValido(nome))
            throw Exception(s("Nome de Campo Inválido!\r\n") + nome);
        db::Field* f = campo(nome.toLatin1().constData());
        QString valor;
        // A null number is shown as empty, not as 0, so that writing the row back does not turn a
        // missing value into zero. 150.00 is shown as 150.
        if (numeroDecimal(f))
            valor = f->IsNull() ? QString() : formatFloat(QStringLiteral("0.##"), f->AsFloat());
        else
            valor = f->AsString();
        // SetaValorCampoBoleto trims this blank and clears the column, so an untouched empty row
        // comes back as null.
        if (valor.isEmpty())
            valor = QStringLiteral(" ");
        QString linha = SQL_Boleto;
        // The quotes belong to the replaced text; left in place, they would make the parameter a
        // piece of literal text. The number keeps the names apart: the second row uses
        // :DESCRICAO_CAMPO_1.
        linha.replace(QStringLiteral("'/*DESCRICAO_CAMPO*/'"), QStringLiteral(":DESCRICAO_CAMPO_%1").arg(n));
        linha.replace(QStringLiteral("'/*VALOR_CAMPO*/'"), QStringLiteral(":VALOR_CAMPO_%1").arg(n));
        linha.replace(QStringLiteral("'/*NOME_CAMPO*/'"), QStringLiteral(":NOME_CAMPO_%1").arg(n));
        linhas << linha;
        // Each row adds two pairs, the description with the value and then the column name with an
        // unused second half. Row i is therefore read back from positions 2 * i and 2 * i + 1.
        valores << std::pair{pares.FieldByName(QStringLiteral("DESCRICAO"))->AsString(), valor} << std::pair{nome, QString()};
    }
    Q_Grid->SQL().SetText(linhas.join(QStringLiteral(" UNION ALL ")));
    for (int i = 0; i < n; ++i) {
        Q_Grid->ParamByName(QStringLiteral("DESCRICAO_CAMPO_%1").arg(i)).SetAsString(valores[2 * i].first);
        Q_Grid->ParamByName(QStringLiteral("VALOR_CAMPO_%1").arg(i)).SetAsString(valores[2 * i].second);
        Q_Grid->ParamByName(QStringLiteral("NOME_CAMPO_%1").arg(i)).SetAsString(valores[2 * i + 1].first);
    }
    Q_Grid->Open();
}

// Writes grid values back into the instruction, the current row or, with todas, each of them.
// Outside edit mode or without rows it does nothing, so the scroll handlers may call it at any
// time.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todas)
{
    if (!editando() || !Q_Grid->Active() || Q_Grid->IsEmpty())
        return;
    // A correction still pending in the row is posted first, so that the value read below is the
    // one just typed.
    if (Q_Grid->State() == db::dsEdit)
        Q_Grid->Post();
    auto escreve = [this] {
        const QString nome = Q_Grid->FieldByName(QStringLiteral("NOME_CAMPO"))->AsString();
        // A row without a usable column name is skipped here, where CarregaCamposBoleto raises an
        // error: this runs while the user moves through the grid.
        if (nome.trimmed().isEmpty() || !CampoCorteValido(nome))
            return;
        db::Field* f = campo(nome.toLatin1().constData());
        const QString valor = Q_Grid->FieldByName(QStringLiteral("VALOR_CAMPO"))->AsString();
        // The blank that shows an empty column stands for no value.
        if (valor.trimmed().isEmpty())
            f->Clear();
        else if (numeroDecimal(f))
            f->SetAsFloat(strToFloat(valor));
        else
            f->SetAsString(valor);
    };
    if (!todas) {
        escreve();
        return;
    }
    // The scroll handlers are taken off for the walk, as First and Next would otherwise call this
    // method again for each row. They are put back on both ways out; left off after an exception,
    // later corrections would no longer be saved on a row change.
    const auto antes = std::move(Q_Grid->BeforeScroll);
    const auto depois = std::move(Q_Grid->AfterScroll);
    // The walk ends past the last row, so the user's position is noted before it and restored
    // afterwards.
    const int linha = Q_Grid->RecNo();
    try {
        for (Q_Grid->First(); !Q_Grid->Eof(); Q_Grid->Next())
            escreve();
        Q_Grid->SetRecNo(linha);
    } catch (...) {
        Q_Grid->BeforeScroll = antes;
        Q_Grid->AfterScroll = depois;
        throw;
    }
    Q_Grid->BeforeScroll = antes;
    Q_Grid->AfterScroll = depois;
}

// Zero stands for a bank without a default type. Should several types be marked as default, the
// ordering puts the lowest id first.
double TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarPadrao(double codigoBanco)
{
    const QVariant v = ValorConsulta(QStringLiteral("SELECT %1 ID_TIPO_CODBAR FROM QUIRA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = :codigo_banco "
                                                    "AND CODIGO_BARRA_PADRAO = 1 ORDER BY ID_TIPO_CODBAR")
                                         .arg(TagPrg),
                                     {{QStringLiteral("codigo_banco"), codigoBanco}});
    return v.isNull() ? 0 : v.toDouble();
}

// Shows the description of the instruction's barcode type and reloads the grid for it.
// CobrancaBancoExit and the type search call it too, so a changed type reaches label and grid by
// the same path.
void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarExit(QObject* sender)
{
    const int i = entradaDe(sender);
    if (i < 0)
        return;
    const EntradaCodBar& e = Entradas()[size_t(i)];
    // Types belong to a bank, so without one there is nothing to look up. The abort also stops a
    // caller such as CobrancaBancoExit.
    if (campo("CODIGO_BANCO_FORNECEDOR")->IsNull()) {
        ui::MessageDlg(s("Informe o banco do fornecedor/pagamento para continuar!"), ui::mtWarning, ui::mbOKOnly, s(".:: Advertência ::."));
        if (auto* b = dynamic_cast<ui::TControl*>(Controle(QString::fromLatin1(e.bancoEdit))); b && b->CanFocus())
            SetActiveControl(b);
        throw EAbort();
    }
    // Bank and type must match together: a type left over from another bank finds no row and the
    // label goes blank, which shows the user that the two do not fit.
    const QVariant descricao = ValorConsulta(QStringLiteral("SELECT %1 DESCRICAO FROM QUIRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :id_tipo_codbar "
                                                            "AND CODIGO_BANCO = :codigo_banco")
                                                 .arg(TagPrg),
                                             {{QStringLiteral("id_tipo_codbar"), campo("ID_TIPO_CODBAR")->AsFloat()},
                                              {QStringLiteral("codigo_banco"), campo("CODIGO_BANCO_FORNECEDOR")->AsFloat()}});
    C<ui::TLabel>(e.rotulo)->SetCaption(descricao.toString());
    CarregaCamposBoleto();
}

// Searches the types of the supplier's bank. The chosen id is set from code, so the type's exit is
// called explicitly at the end to bring label and grid up to date.
void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarClick(QObject* sender)
{
    const int i = entradaDe(sender);
    if (i < 0)
        return;
    const EntradaCodBar& e = Entradas()[size_t(i)];
    auto* tipo = C<ui::TDBEdit>(e.tipoEdit);
    if (tipo->CanFocus())
        SetActiveControl(tipo);
    // For bank 1 a missing supplier bank sends the user to that field without a message. Elsewhere
    // the search opens with a null bank, which matches no type.
    if (e.banco == 1 && campo("CODIGO_BANCO_FORNECEDOR")->IsNull()) {
        if (auto* b = C<ui::TDBEdit>("dbtCodBancoFornBB"); b->CanFocus())
            SetActiveControl(b);
        return;
    }
    if (!F_PesquisaGlobal)
        return;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().SetText(s("SELECT %1 descricao \"Descrição\", id_tipo_codbar \"Código\" FROM quira_fin.tipo_codbar "
                                             "WHERE codigo_banco = :codigo_banco AND descricao like :wordsearch")
                                               .arg(TagPrg));
    F_PesquisaGlobal->Query->ParamByName(QStringLiteral("codigo_banco")).SetDataType(db::FieldType::Float);
    F_PesquisaGlobal->Query->ParamByName(QStringLiteral("codigo_banco")).SetValue(campo("CODIGO_BANCO_FORNECEDOR")->Value());
    // The second column of the SELECT is the id that goes into ID_TIPO_CODBAR; the first is the
    // description being searched.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    if (!editando())
        MainTable->Edit();
    campo("ID_TIPO_CODBAR")->SetValue(codigo);
    TipoCodBarExit(tipo);
}

// Empties the typed text alone. Columns filled by an earlier cut keep their values, and so does
// the grid.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCodBarClick(QObject* sender)
{
    const int i = entradaDe(sender);
    if (i < 0)
        return;
    auto* edit = C<ui::TEdit>(Entradas()[size_t(i)].edit);
    edit->SetText(QString());
    if (edit->CanFocus())
        SetActiveControl(edit);
}

// Treats the tabs in three ways: banks 41, 422 and 637 are skipped, 756 gets its layout group
// reset but keeps its text, and the remaining ones get an empty text and the barcode layout.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaEntradasCodBar()
{
    for (const EntradaCodBar& e : Entradas()) {
        if (e.bancoNaAba && e.banco != 756)
            continue;
        if (e.banco != 756)
            C<ui::TEdit>(e.edit)->SetText(QString());
        C<ui::TRadioGroup>(e.grupo)->SetItemIndex(0);
    }
    for (const char* contas : {"RdGTipoLayoutTributosSicoob", "rgTipoLayoutSantanderCtaTriComCodigoBarra", "rgTipoLayoutBradescoCtaTriComCodigoBarra"})
        if (auto* g = C<ui::TRadioGroup>(contas))
            g->SetItemIndex(0);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CampoBoletoExit(QObject*) { SetaValorCampoBoleto(false); }

// Names the edit after the chosen layout and reloads the fields, since barcode and typeable line
// have separate layouts. Without a supplier bank the grid is loaded directly: the bank's exit
// would end in TipoCodBarExit, which warns and aborts.
void TF_Titulo_Pagar_Detalhe_Modalidade::rg_Linha_BarraClick(QObject*)
{
    auto* grupo = C<ui::TRadioGroup>("rg_Linha_Barra");
    C<ui::TLabel>("lb_Linha_Barra")->SetCaption(grupo->Items().value(grupo->ItemIndex()));
    if (campo("CODIGO_BANCO_FORNECEDOR")->IsNull())
        CarregaCamposBoleto();
    else
        edBancoExit(C<ui::TDBEdit>("edBanco"));
}

} // namespace quira

// Utility bills and taxes with barcode on the payment-modality screen: one sub-tab per bank
// (Bradesco CNAB 240, Santander, Banrisul, Sofisa, Sicoob) where the collection barcode or its
// typeable line is entered; either form is checked and turned into the other, and the amount and,
// when the barcode carries one, the due date go to the instruction. Every edit is bound to its
// column, so the barcode and the blocks are stored with the instruction.

#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "module/foundation/CheckDigits.h"
#include "module/payables/CodBarFEBRABAN.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"

#include <array>

namespace quira {

namespace {

// Fills one bills-and-taxes sheet for each of five banks from a table of control names, and serves
// them all with the same handlers. A handler finds its bank through contaTributoDe, by the name of
// the control that fired, and then reaches the other controls of that row. Leaving the barcode
// decodes it and writes blocks, amount and due date. Leaving a block checks it and, once all four
// are full, rebuilds the barcode and goes on through the barcode handler. The radio group decides
// which of the two entries is open for typing.
QString s(const char* t) { return QString::fromUtf8(t); }

// One row per bank: its code and the object names of its controls. The names are the only link
// between an event and its row, so a name must belong to a single row.
struct ContaTributo {
    int banco;
    const char* subAba;
    const char* codBarra;
    std::array<const char*, 4> blocos;
    const char* grupo;
    const char* vencimento;
    const char* valor;
    const char* limpaCodBarra;
    const char* limpaLinha;
    // Banrisul and Sofisa send the focus back to the barcode (order) or block 1 (digit) instead
    // of the block left.
    bool focoNoInicio;
    const char* fgts;   // the FGTS check box of the tab (nullptr: none)
};

// Built once, on first use. contaTributoDe returns positions in this array, which the handlers use
// as index.
const std::array<ContaTributo, 5>& Tabs()
{
    static const std::array<ContaTributo, 5> t{{
        {237, "TabContasTributosComCodigoBarras", "edtCodBarraBradescoCtaTriComCodigoBarra",
         {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra", "edtLinDig3BradescoCtaTriComCodigoBarra",
          "edtLinDig4BradescoCtaTriComCodigoBarra"},
         "rgTipoLayoutBradescoCtaTriComCodigoBarra", "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra", "SpeedButton27",
         "SpeedButton13", false, nullptr},
        {33, "TabContasTributosComCodigoBarrasSantander", "edtCodBarraSantanderCtaTriComCodigoBarra",
         {"edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra", "edtLinDig3SantanderCtaTriComCodigoBarra",
          "edtLinDig4SantanderCtaTriComCodigoBarra"},
         "rgTipoLayoutSantanderCtaTriComCodigoBarra", "edtDataVencimentoSantanderCtaTriComCodigoBarra", "edtValorSantanderCtaTriComCodigoBarra",
         "SpeedButton24", "SpeedButton28", false, nullptr},
        {41, "tabBanrisulContasTributosComCodigoBarras", "EdtCodBarraBanrisulCtaTriComCodigoBarra",
         {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra", "edtLinDig3BanrisulCtaTriComCodigoBarra",
          "edtLinDig4BanrisulCtaTriComCodigoBarra"},
         "RdGTipoLayoutTributosBanrisul", "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "edtValorBanrisulCtaTriComCodigoBarra", "SpeedButton39",
         "btnBanrisulCodBrrasLimpaLinhaDigitavel", true, "cxDBCheckBox2"},
        {637, "tabSofisaContasTributosComCodigoBarras", "EdtCodBarraSofisaCtaTriComCodigoBarra",
         {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra", "EdtLinDig3SofisaCtaTriComCodigoBarra",
          "EdtLinDig4SofisaCtaTriComCodigoBarra"},
         "RdGTipoLayoutTributosSofisa", "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "edtValorSofisaCtaTriComCodigoBarra",
         "btnCodBarraSofisaCtaTriComCodigoBarra", "btnSofisaCodBrrasLimpaLinhaDigitavel", true, "cxDBCheckBox1"},
        {756, "TbSContasTributosComCodigoBarrasSicoob", "EdtCodBarraSicoobCtaTriComCodigoBarra",
         {"EdtLinDig1SicoobCtaTriComCodigoBarra", "EdtLinDig2SicoobCtaTriComCodigoBarra", "EdtLinDig3SicoobCtaTriComCodigoBarra",
          "EdtLinDig4SicoobCtaTriComCodigoBarra"},
         "RdGTipoLayoutTributosSicoob", "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "edtValorSicoobCtaTriComCodigoBarra", "SpeedButton30",
         "SpeedButton32", false, "CkBPgtoFGTSSicoob"},
    }};
    return t;
}

// Read-only edits take the menu colour and leave the tab order.
void somenteLeitura(ui::TDBEdit* e, bool somente)
{
    if (!e)
        return;
    e->SetReadOnly(somente);
    e->SetColor(somente ? ui::clMenu : ui::clWindow);
    e->SetTabStop(!somente);
}

void foca(ui::TControl* c)
{
    if (c && c->CanFocus())
        c->SetFocus();
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::constroiContasTributos(db::DataSource* instrucao)
{
    // The handlers fetch controls by name, so each new one is entered under its object name.
    auto registra = [this](QObject* o) { controles_.insert(o->objectName(), o); };
    auto edit = [&](QWidget* pai, const char* nome, const char* coluna, int x, int y, int largura) {
        auto* e = new ui::TDBEdit(pai, QString::fromLatin1(nome));
        e->SetBounds(x, y, largura, 22);
        e->SetDataSource(instrucao);
        e->SetDataField(QString::fromLatin1(coluna));
        registra(e);
        return e;
    };
    auto botao = [&](QWidget* pai, const char* nome, int x, int y) {
        auto* b = new ui::TSpeedButton(pai, QString::fromLatin1(nome), QStringLiteral("X"));
        b->SetBounds(x, y, 22, 22);
        registra(b);
        return b;
    };
    for (const ContaTributo& t : Tabs()) {
        auto* aba = C<ui::TTabSheet>(t.subAba);
        // The sub-tab is created by constroi, which therefore has to run before this method.
        Q_ASSERT_X(aba, "ModalidadeContasTributos", t.subAba);
        aba->SetCaption(s("Contas e Tributos com Código de Barras"));
        int y = 8;
        // Starts 6 pixels below the lowest control already on the sheet; on an empty sheet y stays
        // at 8.
        for (QWidget* w : aba->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            y = std::max(y, w->geometry().bottom() + 6);
        auto* grupo = new ui::TRadioGroup(aba, QString::fromLatin1(t.grupo), QStringLiteral(" Tipo Lay-Out "));
        grupo->SetBounds(8, y, 300, 44);
        grupo->SetColumns(2);
        grupo->SetItems({s("Código de Barra"), s("Linha Digitável")});
        grupo->SetItemIndex(0);
        registra(grupo);
        y += 50;
        auto* codBarra = edit(aba, t.codBarra, "CODIGO_BARRA_BOLETO", 8, y, 380);
        codBarra->OnExit = [this](QObject* o) { CodBarraContaTributoExit(o); };
        botao(aba, t.limpaCodBarra, 392, y)->OnClick = [this](QObject* o) { LimpaCodBarraContaTributoClick(o); };
        y += 28;
        const char* colunas[] = {"LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4"};
        for (int k = 0; k < 4; ++k) {
            auto* b = edit(aba, t.blocos[size_t(k)], colunas[k], 8 + 104 * k, y, 100);
            // A block is 11 digits plus its own check digit.
            b->SetMaxLength(12);
            b->OnExit = [this](QObject* o) { LinhaDigitavelContaTributoExit(o); };
        }
        botao(aba, t.limpaLinha, 424, y)->OnClick = [this](QObject* o) { LimpaLinhaDigitavelContaTributoClick(o); };
        y += 28;
        edit(aba, t.vencimento, "DATA_VENCIMENTO_BOLETO", 8, y, 100);
        if (t.fgts) {
            auto* fgts = new ui::TDBCheckBox(aba, QString::fromLatin1(t.fgts), s("Pagamento de FGTS"));
            fgts->SetBounds(260, y, 200, 20);
            fgts->SetDataSource(instrucao);
            fgts->SetDataField(QStringLiteral("PAGAMENTO_FGTS"));
            fgts->SetValueChecked(QStringLiteral("1"));
            fgts->SetValueUnchecked(QStringLiteral("0"));
            registra(fgts);
        }
        // The amount is taken from the barcode, so its edit is locked from the start.
        somenteLeitura(edit(aba, t.valor, "VALOR", 120, y, 120), true);
        // Assigned last, so that selecting the first item above cannot reach the handler before
        // the edits it changes exist.
        grupo->OnClick = [this](QObject* o) { TipoLayoutContaTributoClick(o); };
    }
}

// Gives the position in Tabs() of the row that names the control, or -1 for null or an unlisted
// name. The FGTS check box and the sheet itself are not compared, so they give -1 too.
int TF_Titulo_Pagar_Detalhe_Modalidade::contaTributoDe(QObject* control) const
{
    if (!control)
        return -1;
    const QString nome = control->objectName();
    const auto& t = Tabs();
    for (size_t i = 0; i < t.size(); ++i) {
        for (const char* n : {t[i].codBarra, t[i].grupo, t[i].vencimento, t[i].valor, t[i].limpaCodBarra, t[i].limpaLinha})
            if (nome == QLatin1String(n))
                return int(i);
        for (const char* n : t[i].blocos)
            if (nome == QLatin1String(n))
                return int(i);
    }
    return -1;
}

// Decodes the barcode shown in the edit and spreads the result over the instruction. Fields are
// written only after decoding has succeeded, so a rejected code changes nothing in the record, and
// an empty edit is left alone. LinhaDigitavelContaTributoExit also calls this, passing the barcode
// edit as sender.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarraContaTributoExit(QObject* sender)
{
    const int i = contaTributoDe(sender);
    if (i < 0)
        return;
    const ContaTributo& t = Tabs()[size_t(i)];
    const QString codigo = C<ui::TDBEdit>(t.codBarra)->Text();
    if (codigo.isEmpty())
        return;
    TCodBarFEBRABAN r;
    try {
        r = DecodificaCodBarFEBRABAN(codigo, titulo("DATA_EMISSAO").toDate());
    } catch (const ECodBarFEBRABAN& e) {
        ui::MessageDlg(e.message(), ui::mtError, ui::mbOKOnly);
        // The user has already seen the message; EAbort also stops LinhaDigitavelContaTributoExit
        // when the call came from there.
        throw EAbort();
    }
    // The record has to be in edit state before the first field is written.
    if (!editando())
        MainTable->Edit();
    // When the barcode carries no date, the due date in the record is kept and its edit is left
    // open for typing at the end of this method.
    if (r.DataVencimento.isValid())
        campo("DATA_VENCIMENTO_BOLETO")->SetAsDateTime(makeDateTime(r.DataVencimento));
    const QString blocos[] = {r.linhaDigitavelBloco1, r.linhaDigitavelBloco2, r.linhaDigitavelBloco3, r.linhaDigitavelBloco4};
    for (int k = 0; k < 4; ++k)
        campo(QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(k + 1).toLatin1().constData())->SetAsString(blocos[k]);
    campo("LINHA_DIGITAVEL_BOLETO")->SetAsString(blocos[0] + blocos[1] + blocos[2] + blocos[3]);
    campo("VALOR")->SetAsFloat(r.Valor);
    if (t.banco == 33)
        campo("VALOR_DOCUMENTO")->SetAsFloat(r.Valor);
    somenteLeitura(C<ui::TDBEdit>(t.vencimento), r.DataVencimento.isValid());
}

// Acts only while the typeable line is selected. It checks the block just left and, when all four
// are complete, rebuilds the barcode; until then the record is not touched here. Each block has
// its own check digit, but the modulus comes from block 1, so the others cannot be checked before
// that one is filled.
void TF_Titulo_Pagar_Detalhe_Modalidade::LinhaDigitavelContaTributoExit(QObject* sender)
{
    const int i = contaTributoDe(sender);
    if (i < 0)
        return;
    const ContaTributo& t = Tabs()[size_t(i)];
    if (C<ui::TRadioGroup>(t.grupo)->ItemIndex() != 1)
        return;
    auto* deixado = dynamic_cast<ui::TDBEdit*>(sender);
    const QString bloco = deixado->Text();
    if (bloco.isEmpty())
        return;
    if (bloco.size() != 12) {
        ui::MessageDlg(s("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."), ui::mtWarning, ui::mbOKOnly);
        foca(deixado);
        throw EAbort();
    }
    auto* bloco1 = C<ui::TDBEdit>(t.blocos[0]);
    const QString primeiro = bloco1->Text();
    if (primeiro.size() < 12) {
        ui::MessageDlg(s("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."), ui::mtWarning,
                       ui::mbOKOnly);
        foca(t.focoNoInicio ? C<ui::TDBEdit>(t.codBarra) : deixado);
        throw EAbort();
    }
    const int modulo = ModuloCodBarFEBRABAN(primeiro);
    const QChar dv = bloco[11];
    // isDigit also accepts digits of other scripts; the bound of 128 keeps the subtraction to
    // ASCII, where '7' gives 7.
    const int informado = dv.isDigit() && dv.unicode() < 128 ? dv.unicode() - u'0' : 0;
    if (DigitoModulo(bloco.left(11), modulo) != informado) {
        ui::MessageDlg(s("Atenção! Dígito Verificardo não confere!"), ui::mtError, ui::mbOKOnly);
        foca(t.focoNoInicio ? bloco1 : deixado);
        throw EAbort();
    }
    QString linha;
    for (const char* b : t.blocos)
        linha += C<ui::TDBEdit>(b)->Text();
    // Four blocks of 12 make 48, and the edits accept no more than 12 each, so a shorter line
    // means a block is still incomplete.
    if (linha.size() != 48)
        return;
    if (!editando())
        MainTable->Edit();
    // Leaves out the check digits at positions 11, 23, 35 and 47, counted from 0. What remains is
    // 4 times 11, the 44 digits of the barcode.
    campo("CODIGO_BARRA_BOLETO")->SetAsString(linha.mid(0, 11) + linha.mid(12, 11) + linha.mid(24, 11) + linha.mid(36, 11));
    // The handler reads the barcode from the edit, not from the field, so it depends on the bound
    // edit already showing the value written above.
    CodBarraContaTributoExit(C<ui::TDBEdit>(t.codBarra));
}

// The mode B opens the barcode and locks the blocks; another value does the reverse. The tab
// changed is the one whose bank is on the current instruction, not the one whose radio group was
// clicked. The due date is locked by what the stored barcode carries, independently of the mode.
void TF_Titulo_Pagar_Detalhe_Modalidade::AlternaEntradaContaTributo(const QString& modo)
{
    if (!MainTable || !MainTable->Active())
        return;
    const int banco = campo("CODIGO_BANCO_MODALIDADE")->AsInteger();
    for (const ContaTributo& t : Tabs()) {
        if (t.banco != banco)
            continue;
        const bool codBarra = modo == QLatin1String("B");
        for (const char* b : t.blocos)
            somenteLeitura(C<ui::TDBEdit>(b), codBarra);
        somenteLeitura(C<ui::TDBEdit>(t.codBarra), !codBarra);
        somenteLeitura(C<ui::TDBEdit>(t.vencimento),
                       CodBarFEBRABANComVencimento(campo("CODIGO_BARRA_BOLETO")->AsString(), titulo("DATA_EMISSAO").toDate()));
        somenteLeitura(C<ui::TDBEdit>(t.valor), true);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoLayoutContaTributoClick(QObject* sender)
{
    auto* grupo = dynamic_cast<ui::TRadioGroup*>(sender);
    if (!grupo || contaTributoDe(sender) < 0)
        return;
    // Index 0 is the barcode and 1 the typeable line, in the order given to SetItems.
    AlternaEntradaContaTributo(grupo->ItemIndex() == 0 ? QStringLiteral("B") : QStringLiteral("L"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCodBarraContaTributoClick(QObject* sender)
{
    const int i = contaTributoDe(sender);
    if (i < 0)
        return;
    auto* e = C<ui::TDBEdit>(Tabs()[size_t(i)].codBarra);
    // The column is cleared only in edit state; otherwise just the text in the edit is emptied.
    if (editando())
        campo("CODIGO_BARRA_BOLETO")->Clear();
    e->SetText(QString());
    foca(e);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaLinhaDigitavelContaTributoClick(QObject* sender)
{
    const int i = contaTributoDe(sender);
    if (i < 0)
        return;
    for (const char* b : Tabs()[size_t(i)].blocos)
        C<ui::TDBEdit>(b)->SetText(QString());
    if (editando())
        campo("LINHA_DIGITAVEL_BOLETO")->Clear();
}

} // namespace quira

/*
 * Creates further payable titles from the one on the record screen by copying its stored row under
 * a new key, number, due date and value. The radio groups decide which inputs are visible, and
 * B_OKClick reads them in one run: it confirms, stores pending edits and loops over the
 * instalments. In each pass the key, value, number and duplicate check come before the write, and
 * the row and its shares go into one transaction. v_new_sequencial carries the latest key out of
 * the form and returns to 0 when the duplicate check or the write stops a pass.
 */
#include "module/payables/U_GerarParcelasContasPagar.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/SatelitesTituloPagar.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace quira {

// Set by the constructor and cleared by the destructor, so it is null while no generator exists.
TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar = nullptr;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }
// Travels inside the SQL text as a comment, so it marks the statement without changing its result.
const QString TagPrg = QStringLiteral("/*PRG#6123*/");

// The columns an instalment takes unchanged from its source.
const char* const ColunasCopiadas =
    "CODIGO_EMPENHO, CODIGO_FORNECEDOR, MULTA, MORA_DIARIA, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO, SEQUENCIAL_ESPECIE_TITULO, "
    "ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO, CODIGO_BANCO, DESCONTO_DIARIO, "
    "SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA, JUROS_MORA, ID_CONTRATO, VALOR_JUROS, OBSERVACAO, MODALIDADE_PAGAMENTO, CAMPO_LIVRE, "
    "CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, "
    "TIPO_DOCUMENTO, FINALIDADE_DOC, TIPO_CONTA, INSTRUCAO, CARTEIRA, FATOR_VENCIMENTO, DIGITO_CODIGO_BARRA, NOSSO_NUMERO";

} // namespace

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(QObject* owner)
    : TF_Single_Form(owner, QStringLiteral("F_GerarParcelasContasPagar"), QStringLiteral("TF_GerarParcelasContasPagar"))
{
    // An owner of another class leaves detalhe_ null, which is why the handlers that read the
    // source test it before use.
    detalhe_ = dynamic_cast<TF_Titulo_Pagar_Detalhe*>(owner);
    F_GerarParcelasContasPagar = this;
    SetCaption(QStringLiteral("Gerar Parcelas Contas Pagar"));
    resize(460, 330);
    B_OK = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), QString());

    // Builds a label of fixed height 16; a caption that changes later keeps the returned pointer
    // in a field, the others are dropped.
    auto rotulo = [](QWidget* pai, const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::TLabel(pai, QString::fromLatin1(nome), texto);
        l->SetBounds(x, y, w, 16);
        return l;
    };
    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    Label1 = rotulo(corpo, "Label1", QStringLiteral("Parcelas"), 8, 8, 80);
    Edit1 = new ui::TEdit(corpo, QStringLiteral("Edit1"));
    Edit1->SetBounds(8, 26, 60, 22);
    Label4 = rotulo(corpo, "Label4", QStringLiteral("Valor Parcela"), 100, 8, 100);
    Label7 = rotulo(corpo, "Label7", QString(), 100, 28, 140);
    AdrockRadioGroup1 = new ui::TRadioGroup(corpo, QStringLiteral("AdrockRadioGroup1"));
    AdrockRadioGroup1->SetCaption(QStringLiteral("Prazo"));
    AdrockRadioGroup1->SetBounds(8, 56, 150, 96);
    AdrockRadioGroup1->SetItems({QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), s("Projeção Dias")});
    cxDateEdit1 = new ui::TDateEdit(corpo, QStringLiteral("cxDateEdit1"));
    cxDateEdit1->SetBounds(170, 70, 100, 22);
    edtDiaFixo = new ui::TEdit(corpo, QStringLiteral("edtDiaFixo"));
    edtDiaFixo->SetBounds(170, 96, 60, 22);
    Edit2 = new ui::TEdit(corpo, QStringLiteral("Edit2"));
    Edit2->SetBounds(170, 122, 60, 22);
    Edit2->SetText(QStringLiteral("30"));
    cxRadioGroup1 = new ui::TRadioGroup(corpo, QStringLiteral("cxRadioGroup1"));
    cxRadioGroup1->SetCaption(QStringLiteral("Origem"));
    cxRadioGroup1->SetBounds(8, 158, 150, 70);
    cxRadioGroup1->SetItems({QStringLiteral("Manter  Origem"), s("Previsão")});
    Panel2 = new ui::TPanel(corpo, QStringLiteral("Panel2"));
    Panel2->SetBounds(170, 158, 280, 70);
    rotulo(Panel2, "Label8", QStringLiteral("Local"), 4, 6, 40);
    EditEmpresaLocal = new ui::TEdit(Panel2, QStringLiteral("EditEmpresaLocal"));
    EditEmpresaLocal->SetBounds(50, 4, 50, 22);
    B_Local = new ui::TSpeedButton(Panel2, QStringLiteral("B_Local"), QStringLiteral("..."));
    B_Local->SetBounds(102, 4, 22, 22);
    Label10 = rotulo(Panel2, "Label10", QString(), 128, 6, 150);
    rotulo(Panel2, "Label9", s("Emissão"), 4, 36, 50);
    cxDateEdit2 = new ui::TDateEdit(Panel2, QStringLiteral("cxDateEdit2"));
    cxDateEdit2->SetBounds(50, 34, 100, 22);

    Edit1->OnExit = [this](QObject* o) { Edit1Exit(o); };
    AdrockRadioGroup1->OnClick = [this](QObject* o) { AdrockRadioGroup1Click(o); };
    cxRadioGroup1->OnClick = [this](QObject* o) { cxRadioGroup1Click(o); };
    B_Local->OnClick = [this](QObject* o) { B_LocalClick(o); };
    EditEmpresaLocal->OnExit = [this](QObject* o) { EditEmpresaLocalExit(o); };
    // F3 in the company field opens the same search as the button beside it.
    EditEmpresaLocal->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3)
            B_LocalClick(B_Local);
    };
    B_OK->OnClick = [this](QObject* o) { B_OKClick(o); };
}

TF_GerarParcelasContasPagar::~TF_GerarParcelasContasPagar()
{
    // The test keeps an instance destroyed late from clearing the pointer of a newer one.
    if (F_GerarParcelasContasPagar == this)
        F_GerarParcelasContasPagar = nullptr;
}

// Puts the form back to its starting state at each showing, since the same instance may be shown
// again after a run.
void TF_GerarParcelasContasPagar::FormShow(QObject* sender)
{
    TF_Single_Form::FormShow(sender);
    bool inteiro = false;
    const int parcelas = Edit1->Text().trimmed().toInt(&inteiro);
    // Rewrites a valid count in plain form, so "03" becomes "3"; text that is not an integer stays
    // as typed.
    if (inteiro)
        Edit1->SetText(formatFloat(QStringLiteral("####"), parcelas));
    // A key left from an earlier run would otherwise be taken for an instalment of this one.
    v_new_sequencial = 0;
    cxRadioGroup1->SetItemIndex(0);
    Panel2->SetVisible(false);
}

// An empty count is refused on leaving the field: the message comes first, the focus goes back,
// and EAbort ends the event. Only emptiness is tested here; the conversion to a number happens in
// B_OKClick.
void TF_GerarParcelasContasPagar::Edit1Exit(QObject*)
{
    if (Edit1->Text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), ui::mtError, ui::mbOKOnly);
        if (Edit1->CanFocus())
            SetActiveControl(Edit1);
        throw EAbort();
    }
    Label4->SetVisible(true);
}

// Shows the one input that belongs to the chosen term: index 0 the date, 1 the fixed day, 2 the
// number of days. With nothing chosen all three are hidden.
void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click(QObject*)
{
    const int prazo = AdrockRadioGroup1->ItemIndex();
    cxDateEdit1->SetVisible(prazo == 0);
    edtDiaFixo->SetVisible(prazo == 1);
    Edit2->SetVisible(prazo == 2);
    // The fixed date starts from the source's original due date, and choosing this term again
    // overwrites a date typed before.
    if (prazo == 0 && detalhe_ && detalhe_->MainTable)
        cxDateEdit1->SetDate(detalhe_->MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->AsDate());
}

// The forecast choice opens the panel with local company and issue date, both filled from the
// source so the user changes just what differs. Going back to the kept origin hides the panel, and
// B_OKClick then takes these two values from the source.
void TF_GerarParcelasContasPagar::cxRadioGroup1Click(QObject*)
{
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    Panel2->SetVisible(previsao);
    if (!previsao || !detalhe_ || !detalhe_->MainTable)
        return;
    db::Query* t = detalhe_->MainTable;
    EditEmpresaLocal->SetText(t->FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->AsString());
    // FindField asks whether the dataset carries this column at all; without it the company name
    // is simply left blank.
    Label10->SetCaption(t->FindField(QStringLiteral("RAZAO_SOCIAL_LOCAL")) ? t->FieldByName(QStringLiteral("RAZAO_SOCIAL_LOCAL"))->AsString() : QString());
    cxDateEdit2->SetDate(t->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDate());
}

// Offers the companies listed in EMPRESAS_PERMITIDAS and copies the chosen code into the field.
void TF_GerarParcelasContasPagar::B_LocalClick(QObject*)
{
    if (EditEmpresaLocal->CanFocus())
        SetActiveControl(EditEmpresaLocal);
    if (!F_PesquisaGlobal2)
        return;
    const QVariant codigo = F_PesquisaGlobal2->Open(
        s("SELECT /*PRG#6123*/ CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\" FROM QUIRA_FIS.EMPRESA "
          "WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS)"),
        1, 2, 1, pgWordSearch);
    // A null result means no choice was made, so the code already in the field stays.
    if (codigo.isNull())
        return;
    EditEmpresaLocal->SetText(codigo.toString());
    // Setting the text from code is not an exit from the field, so the handler is called directly
    // to refresh the company name.
    EditEmpresaLocalExit(EditEmpresaLocal);
}

// Looks up the company name for the typed code. An empty code returns early and leaves the caption
// as it was.
void TF_GerarParcelasContasPagar::EditEmpresaLocalExit(QObject*)
{
    const QString codigo = EditEmpresaLocal->Text().trimmed();
    if (codigo.isEmpty())
        return;
    Label10->SetCaption(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIS.EMPRESA")), "RAZAO_SOCIAL", SqlColumn(QStringLiteral("CODIGO_EMPRESA")),
                                   SqlCondition(), codigo)
                            .toString());
}

// Copies the source by INSERT ... SELECT, so the shared columns go from row to row inside the
// database and are not read into the form. Here origem is the key of the source title, while
// origemTitulo is the value for the ORIGEM column. If no row has that key, the statement inserts
// nothing.
void TF_GerarParcelasContasPagar::insereParcela(double origem, double chave, const QDate& emissao, const QDate& vencimento, double valor,
                                                const QString& origemTitulo, const QVariant& empresaLocal)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    // The column list replaces %2 in both the INSERT and the SELECT, which keeps names and values
    // in the same order. VENCIMENTO appears twice because a new instalment starts with its
    // original and current due dates equal.
    q.SQL().SetText(QStringLiteral("INSERT %1 INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, "
                                   "DATA_VENCIMENTO, VALOR, NUMERO_TITULO, ORIGEM, CODIGO_USUARIO, USUARIO_CRIACAO, CODIGO_EMPRESA_LOCAL, %2) "
                                   "SELECT :CHAVE, :EMISSAO, :VENCIMENTO, :VENCIMENTO, :VALOR, :NUMERO, :ORIGEM, :USUARIO, USER, :LOCAL, %2 "
                                   "FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :FONTE")
                        .arg(TagPrg, QLatin1String(ColunasCopiadas)));
    q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
    q.ParamByName(QStringLiteral("EMISSAO")).SetAsDate(emissao);
    q.ParamByName(QStringLiteral("VENCIMENTO")).SetAsDate(vencimento);
    q.ParamByName(QStringLiteral("VALOR")).SetAsFloat(valor);
    q.ParamByName(QStringLiteral("NUMERO")).SetAsString(v_numero_titulo);
    q.ParamByName(QStringLiteral("ORIGEM")).SetAsString(origemTitulo);
    q.ParamByName(QStringLiteral("USUARIO")).SetAsInteger(CodigoUsuarioBanco());
    // The type is declared first because the source's local company may be null, and a null value
    // carries no type of its own.
    q.ParamByName(QStringLiteral("LOCAL")).SetDataType(db::FieldType::Float);
    q.ParamByName(QStringLiteral("LOCAL")).SetValue(empresaLocal);
    q.ParamByName(QStringLiteral("FONTE")).SetAsFloat(origem);
    q.ExecSQL();
}

// Runs the whole generation. Each instalment is committed by itself, so when the third of five is
// refused, the first two remain in the table and the last two are not tried.
void TF_GerarParcelasContasPagar::B_OKClick(QObject*)
{
    if (!detalhe_ || !detalhe_->MainTable)
        return;
    db::Query* t = detalhe_->MainTable;
    auto campo = [t](const char* nome) { return t->FieldByName(QString::fromLatin1(nome)); };
    // 1, 2
    const int quantidade = strToInt(Edit1->Text().trimmed());
    if (ui::MessageDlg(s("Confirma a criação das parcelas?"), ui::mtInformation, ui::mbYesNo) != ui::mrYes) {
        if (Edit1->CanFocus())
            SetActiveControl(Edit1);
        return;
    }
    // 3
    if (detalhe_->AtivaOuDesativa && campo("DATA_BAIXA")->IsNull() && (t->State() == db::dsEdit || t->State() == db::dsInsert)) {
        // Pending edits are stored first because insereParcela copies from the table row, where
        // changes still on the screen would be missing. A return title is stored through its own
        // routine.
        if (detalhe_->Devolucao())
            detalhe_->Gravar(t);
        else
            detalhe_->Grava();
    }
    // 4
    const double fonte = campo("SEQUENCIAL_TITULO_PAGAR")->AsFloat();
    // Every instalment starts with the full value of the source, not a fraction of it: a title of
    // 500.00 with three instalments gives three more titles of 500.00, unless the remainder rule
    // below changes the last.
    double valor = round2(campo("VALOR")->AsFloat());
    const QDate inicio = cxDateEdit1->Date();
    const auto prazo = static_cast<pagar::Prazo>(AdrockRadioGroup1->ItemIndex());
    // The source number is split once, before the loop, and NumeroParcela builds each new number
    // from the same parts and the index i.
    const pagar::PartesNumeroTitulo partes = pagar::SeparaNumeroTitulo(campo("NUMERO_TITULO")->AsString());
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    for (int i = 1; i <= quantidade; ++i) {
        // a
        const int dias = prazo == pagar::Prazo::ProjecaoDias ? strToInt(Edit2->Text().trimmed()) : 0;
        // The due date depends on the index, counted from 1, and on the start date read once
        // before the loop; dias is 0 unless the term is the day projection.
        const QDate vencimento = pagar::VencimentoParcela(prazo, inicio, i, dias);
        // b, c
        const QString origem = previsao ? QStringLiteral("P") : campo("ORIGEM")->AsString();
        // Called before anything is written for this instalment, so an exception from it leaves
        // just the earlier ones stored.
        detalhe_->Verifica_Rateio();
        // d
        if (previsao) {
            // A forecast title does not take its company and issue date from the source, so both
            // must be present before a key is drawn.
            if (EditEmpresaLocal->Text().trimmed().isEmpty()) {
                ui::MessageDlg(s("É necessário informar a Empresa Local!  "), ui::mtError, ui::mbOKOnly);
                throw EAbort();
            }
            if (cxDateEdit2->IsEmpty()) {
                ui::MessageDlg(s("É necessário informar data de Emissão!  "), ui::mtError, ui::mbOKOnly);
                throw EAbort();
            }
        }
        // e
        v_new_sequencial = ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_TITULO_PAGAR"));
        // f
        if (i == quantidade && origem != QLatin1String("P")) {
            // The last instalment of a title that is not a forecast takes what is left of the
            // incoming invoice. The sum already includes the source and the instalments stored in
            // earlier passes. For an invoice of 1000.00, a source of 333.33 and two instalments,
            // the first gets 333.33, the sum is 666.66 and the last gets 333.34, so the cents
            // close.
            db::Query r;
            r.SetDatabaseName(DataBaseName);
            r.SQL().SetText(QStringLiteral("SELECT %1 N.VALOR_TOTAL - SUM(NVL(T.VALOR, 0)) FROM QUIRA_MAT.NOTA_ENTRADA N "
                                           "JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
                                           "WHERE N.SEQUENCIAL_NOTA_ENTRADA = (SELECT F.SEQUENCIAL_NOTA_ENTRADA FROM QUIRA_FIN.TITULO_PAGAR F "
                                           "WHERE F.SEQUENCIAL_TITULO_PAGAR = :FONTE) GROUP BY N.VALOR_TOTAL")
                                .arg(TagPrg));
            r.ParamByName(QStringLiteral("FONTE")).SetAsFloat(fonte);
            r.Open();
            // A source without an invoice returns no row, and an invoice already covered leaves
            // zero or less; in both cases the source's value stands.
            if (!r.IsEmpty() && round2(r.Fields(0)->AsFloat()) > 0) {
                valor = round2(r.Fields(0)->AsFloat());
                Label7->SetCaption(formatFloat(QStringLiteral("0.00"), valor));
            }
        }
        // g
        v_numero_titulo = pagar::NumeroParcela(partes, i);
        // h
        const double duplicados = ValorConsulta(QStringLiteral("SELECT %1 COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = :N "
                                                               "AND CODIGO_EMPRESA = :E AND SEQUENCIAL_ESPECIE_TITULO = :S AND CODIGO_FORNECEDOR = :F")
                                                    .arg(TagPrg),
                                                {{QStringLiteral("N"), v_numero_titulo},
                                                 {QStringLiteral("E"), campo("CODIGO_EMPRESA")->Value()},
                                                 {QStringLiteral("S"), campo("SEQUENCIAL_ESPECIE_TITULO")->Value()},
                                                 {QStringLiteral("F"), campo("CODIGO_FORNECEDOR")->Value()}})
                                       .toDouble();
        // Number, company, kind and supplier together must be new. The check reads the table, so
        // it also sees instalments stored earlier in this run.
        if (duplicados > 0) {
            ui::MessageDlg(s("Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e empresa!"),
                           ui::mtWarning, ui::mbOKOnly);
            // The key was drawn before the check and now belongs to no row, so it must not be left
            // for the record screen to look up.
            v_new_sequencial = 0;
            throw EAbort();
        }
        // i, j, k
        try {
            // Issue date and local company follow the same condition, so a title takes both from
            // the panel or both from the source.
            const QDate emissao = previsao && Panel2->Visible() ? cxDateEdit2->Date() : campo("DATA_EMISSAO")->AsDate();
            const QVariant local = previsao && Panel2->Visible() ? QVariant(EditEmpresaLocal->Text().trimmed().toDouble())
                                                                  : campo("CODIGO_EMPRESA_LOCAL")->Value();
            // The instalment and its shares are one piece of work: a refused share takes the
            // instalment's row back with it, never leaving a title without its apportionment.
            pagar::EmTransacao([&] {
                // The title row goes in before its shares, which are stored for its key. The value
                // is passed on as well because the last instalment may differ from the source.
                insereParcela(fonte, v_new_sequencial, emissao, vencimento, valor, origem, local);
                pagar::CopiaRateioParcela(fonte, v_new_sequencial, valor);
            });
        } catch (...) {
            // The transaction failed, so no row has this key; it is cleared before the error goes
            // on to the caller.
            v_new_sequencial = 0;
            throw;
        }
    }
    // Reached when every pass has succeeded; v_new_sequencial then holds the key of the last
    // instalment.
    ui::MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), ui::mtInformation, ui::mbOKOnly);
    if (Edit1->CanFocus())
        SetActiveControl(Edit1);
}

} // namespace quira

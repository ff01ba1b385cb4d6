/*
 * Creates further receivable titles from one existing title, each with its own number and due date
 * and with the title's full value. Leaving the count box shows the total and, in contract mode,
 * compares it with the contract. The OK button repeats that comparison, saves a title still being
 * edited, computes the due dates, builds and checks the numbers, and then inserts. The order
 * matters: the inserts copy the stored row, so the save comes first, and no insert may run before
 * the last number has been checked. The caller learns the result through v_new_sequencial, which
 * is 0 after showing the screen and after a failed insert.
 */
#include "module/receivables/U_GerarParcelasContasReceber.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/receivables/RegrasAcoesTituloReceber.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace quira::receivables {

// May stay null: totalConfereContrato then takes the contract value as 0, so in contract mode a
// series with a positive total does not match.
TelaContratoHost* F_ContratoHost = nullptr;

namespace {

// The columns an instalment copies from its title; the key, the due dates, the number and the
// bank's our number are its own, every other column takes its default.
const QStringList& ColunasCopiadas()
{
    // These names are used twice in one statement, as the insert's column list and as the select
    // list, so source and target stay aligned whatever the order here. VALOR is copied whole and
    // not divided: a title of 100.00 with a count of 3 gives three new titles of 100.00 each. A
    // column that has to differ between instalments must be kept out of this list and given its
    // own parameter.
    static const QStringList colunas = {
        QStringLiteral("SEQUENCIAL_COBRANCA"), QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"),
        QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("CODIGO_TIPO_BAIXA"), QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("CODIGO_EMPRESA"),
        QStringLiteral("SEQUENCIAL_TITULO_ANTERIOR"), QStringLiteral("SEQUENCIAL_BORDERO"), QStringLiteral("DATA_EMISSAO"),
        QStringLiteral("VALOR"), QStringLiteral("MULTA"), QStringLiteral("MORA_DIARIA"), QStringLiteral("DESCONTO"),
        QStringLiteral("DATA_DESCONTO"), QStringLiteral("DATA_BAIXA"), QStringLiteral("VALOR_RECEBIDO"), QStringLiteral("ORIGEM"),
        QStringLiteral("JUSTIFICATIVA"), QStringLiteral("USUARIO_BAIXA"), QStringLiteral("COMISSAO"),
        QStringLiteral("TERMO_RESPONSABILIDADE"), QStringLiteral("USUARIO_REABERTURA"), QStringLiteral("DATA_REABERTURA"),
        QStringLiteral("DATA_COMISSAO"), QStringLiteral("ABATIMENTO"), QStringLiteral("DESPESAS"), QStringLiteral("NUMERO_COBRANCA"),
        QStringLiteral("NUMERO_RECNO_DATAFLEX"), QStringLiteral("CODIGO_REPRESENTANTE_BAIXA"), QStringLiteral("SEQUENCIAL_AD"),
        QStringLiteral("CODIGO_INDICE"), QStringLiteral("CODIGO_BANCO"), QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("BANCO_CORRESPONDENTE"), QStringLiteral("OBSERVACAO"), QStringLiteral("DATA_LUCRO_PERDA"),
        QStringLiteral("CODIGO_INDICE_LUCRO_PERDA"), QStringLiteral("VALOR_LUCRO_PERDA"), QStringLiteral("ID_CONTRATO"),
        QStringLiteral("ID_ESPECIE_COBRANCA"), QStringLiteral("CODIGO_EMPRESA_LOCAL"), QStringLiteral("CODIGO_CLIENTE_EMITENTE"),
        QStringLiteral("CODIGO_OBJETO_CUSTO")};
    return colunas;
}

QString totalTexto(double total)
{
    return formatFloat(QStringLiteral("##,###,##0.00"), total);
}

} // namespace

// Keeps titulo as a plain pointer and never frees it, so the caller's query must outlive this
// screen. The data source is needed only here, to show VALOR in DBText1; the calculations read the
// query itself.
TF_GerarParcelasContasReceber::TF_GerarParcelasContasReceber(QObject* owner, db::Query* titulo, db::DataSource* dsTitulo,
                                                             std::function<void()> grava)
    : TF_Single_Form(owner, QStringLiteral("F_GerarParcelasContasReceber"),
                     forms::FormClass(QStringLiteral("TF_GerarParcelasContasReceber"), QStringLiteral("TF_Single_Form"))),
      titulo_(titulo), grava_(std::move(grava))
{
    SetCaption(QStringLiteral("Gerar Parcelas Contas Receber"));
    resize(420, 260);

    Label1 = new ui::TLabel(this, QStringLiteral("Label1"), QStringLiteral("Parcelas"));
    Label1->SetBounds(16, 52, 80, 16);
    Edit1 = new ui::TEdit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(16, 70, 80, 22);
    Edit1->OnExit = [this](QObject* s) { Edit1Exit(s); };
    Label2 = new ui::TLabel(this, QStringLiteral("Label2"), QStringLiteral("Prazo"));
    Label2->SetBounds(110, 52, 80, 16);
    Edit2 = new ui::TEdit(this, QStringLiteral("Edit2"));
    Edit2->SetBounds(110, 70, 80, 22);
    Edit2->SetText(QStringLiteral("30"));
    Label3 = new ui::TLabel(this, QStringLiteral("Label3"));
    Label3->SetBounds(110, 72, 90, 16);
    // Label3 and Edit2 share the same spot. The starting choice is index 1, where the days are
    // typed, so the label starts hidden; AdrockRadioGroup1Click swaps the two from then on.
    Label3->SetVisible(false);

    AdrockRadioGroup1 = new ui::TRadioGroup(this, QStringLiteral("AdrockRadioGroup1"));
    AdrockRadioGroup1->SetBounds(220, 48, 180, 56);
    AdrockRadioGroup1->SetItems({QStringLiteral("Fixo"), QStringLiteral("Projeção Dias")});
    AdrockRadioGroup1->SetItemIndex(1);
    AdrockRadioGroup1->OnClick = [this](QObject* s) { AdrockRadioGroup1Click(s); };

    Label4 = new ui::TLabel(this, QStringLiteral("Label4"), QStringLiteral("Valor Parcela"));
    Label4->SetBounds(16, 116, 120, 16);
    DBText1 = new ui::TDBText(this, QStringLiteral("DBText1"));
    DBText1->SetBounds(140, 116, 120, 16);
    DBText1->SetDataSource(dsTitulo);
    DBText1->SetDataField(QStringLiteral("VALOR"));
    Label5 = new ui::TLabel(this, QStringLiteral("Label5"), QStringLiteral("Valor Total Parcela"));
    Label5->SetBounds(16, 140, 120, 16);
    Label8 = new ui::TLabel(this, QStringLiteral("Label8"));
    Label8->SetBounds(140, 140, 120, 16);
    Label6 = new ui::TLabel(this, QStringLiteral("Label6"), QStringLiteral("Valor Contrato"));
    Label6->SetBounds(16, 164, 120, 16);
    // The visibility of this label is the mode itself: ModoContrato() reads it. Showing it turns
    // on the comparison with the contract and makes B_OKClick create one title fewer.
    Label6->SetVisible(false);
    Label7 = new ui::TLabel(this, QStringLiteral("Label7"));
    Label7->SetBounds(140, 164, 120, 16);

    B_OK = new ui::TButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_OK->SetHint(QStringLiteral("Grava e fecha a tela"));
    B_OK->SetBounds(16, 200, 90, 28);
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };

    forms::BindSingleFormEvents(*this);
}

TF_GerarParcelasContasReceber::~TF_GerarParcelasContasReceber() = default;

void TF_GerarParcelasContasReceber::FormShow(QObject* sender)
{
    TF_Single_Form::FormShow(sender);
    // The same screen object is shown again and again. Without this reset, a showing that is
    // closed with no insert would still offer the key of an earlier run to the caller.
    v_new_sequencial = 0;
}

void TF_GerarParcelasContasReceber::AdrockRadioGroup1Click(QObject*)
{
    const bool fixo = AdrockRadioGroup1->ItemIndex() == 0;
    Label3->SetVisible(fixo);
    Edit2->SetVisible(!fixo);
}

void TF_GerarParcelasContasReceber::foca(ui::TControl* controle)
{
    if (controle->CanFocus())
        controle->SetFocus();
}

// Gives the typed count, or leaves by exception: EAbort after the message when the box is empty,
// the conversion error of strToInt when the text is no whole number. Callers therefore need no
// test of their own before using the result.
int TF_GerarParcelasContasReceber::quantidade()
{
    if (Edit1->Text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), ui::mtError, ui::mbOKOnly);
        foca(Edit1);
        throw EAbort();
    }
    return strToInt(Edit1->Text());
}

// Compares whole cents, because a product of doubles seldom equals a typed value exactly. Four
// instalments of 25.00 against a contract of 100.00 give 10000 on both sides and match; three of
// 33.33 give 9999 against 10000 and do not. The count must still include the current title.
bool TF_GerarParcelasContasReceber::totalConfereContrato(int n) const
{
    const double valor = titulo_->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    const double contrato = F_ContratoHost ? F_ContratoHost->valor : 0;
    return std::round(n * valor * 100) == std::round(contrato * 100);
}

void TF_GerarParcelasContasReceber::Edit1Exit(QObject*)
{
    const int n = quantidade();
    Label4->SetVisible(true);
    const double total = n * titulo_->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    if (Label8->Visible())
        Label8->SetCaption(totalTexto(total));
    // A mismatch here only warns and puts the focus back, it does not throw. B_OKClick therefore
    // makes the same comparison again before it creates anything.
    if (ModoContrato() && !totalConfereContrato(n)) {
        ui::MessageDlg(QStringLiteral("Valor total parcelas diferente do valor do contrato !"), ui::mtError, ui::mbOKOnly);
        foca(Edit1);
    }
}

void TF_GerarParcelasContasReceber::B_OKClick(QObject*)
{
    int n = quantidade();
    if (ui::MessageDlg(QStringLiteral("Confirma a criação das parcelas?"), ui::mtInformation, ui::mbYesNo) != ui::mrYes)
        return;
    db::Query& t = *titulo_;
    // The insert below selects from the table, not from this dataset, so values still being edited
    // would be missing from the copies. An empty grava_ is allowed and skips the save.
    if ((t.State() == db::dsEdit || t.State() == db::dsInsert) && grava_)
        grava_();
    // The comparison uses the count as typed, the reduction comes after it. With a contract of
    // 100.00, a title of 25.00 and a count of 4, the check passes on 4 and then 3 titles are
    // created, the current one being the fourth part of the total.
    if (ModoContrato()) {
        if (!totalConfereContrato(n)) {
            ui::MessageDlg(QStringLiteral("Valor total parcelas diferente do valor do contrato !"), ui::mtError, ui::mbOKOnly);
            foca(Edit1);
            return;
        }
        // The current title is the contract's first instalment.
        --n;
    }

    const double chave = t.FieldByName(QStringLiteral("CHAVE"))->AsFloat();
    const double empresa = t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    const bool fixo = AdrockRadioGroup1->ItemIndex() == 0;
    // Gives the due dates that the insert loop picks by position, one for each i below n. In fixed
    // mode the days are passed as 0 and Edit2 is not converted at all, so leftover text in the
    // hidden box cannot raise a conversion error.
    const QList<QDate> vencimentos = VencimentosParcelas(t.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->AsDateTime().date(),
                                                         n, fixo, fixo ? 0 : strToInt(Edit2->Text()));

    // The current number split by the company's instalment separator.
    db::Query divide;
    divide.SetDatabaseName(DataBaseName);
    divide.SQL().Assign({QStringLiteral("SELECT /*PRG #6085*/ T.NUMERO_TITULO, P.SEPARADOR_SUFIXO_PARCELA"),
                         QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"),
                         QStringLiteral("  JOIN QUIRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
                         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER")});
    divide.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(chave);
    divide.Open();
    NumeroParcelasDividido partes;
    int parcela = 1;
    // The join drops the title when its company has no parameter row. In that case the prefix
    // stays at its default and the numbering starts at 1.
    if (!divide.IsEmpty()) {
        partes = DivideNumeroParcelas(divide.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(),
                                      divide.FieldByName(QStringLiteral("SEPARADOR_SUFIXO_PARCELA"))->AsString());
        // Numbering continues after the suffix the title already carries. If the result is 2 and
        // three titles are wanted, the loop below builds the numbers for 2, 3 and 4.
        parcela = PrimeiraParcelaSeguinte(partes.parcela);
    }

    // Every number first: one already taken refuses the series before anything is stored.
    QStringList numeros;
    db::Query existe;
    existe.SetDatabaseName(DataBaseName);
    existe.SQL().Assign({QStringLiteral("SELECT COUNT(*) QTDE FROM QUIRA_FIN.TITULO_RECEBER"),
                         QStringLiteral(" WHERE NUMERO_TITULO = :NUMERO_TITULO AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                         QStringLiteral("   AND SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO AND DATA_EMISSAO = :DATA_EMISSAO"),
                         QStringLiteral("   AND CODIGO_CLIENTE = :CODIGO_CLIENTE")});
    for (int i = 0; i < n; ++i) {
        // Starts from the prefix alone, so that the new suffix replaces the one of the current
        // title and is not added behind it.
        v_numero_titulo = FormataNumeroTituloReceber(NumeroTitulo(partes.prefixo), SeparadorParcela(QString()),
                                                     FormatoNumero(QString()), CodigoEmpresa(empresa), Parcela(parcela + i));
        existe.Close();
        existe.ParamByName(QStringLiteral("NUMERO_TITULO")).SetAsString(v_numero_titulo);
        existe.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(empresa);
        existe.ParamByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).SetAsFloat(t.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->AsFloat());
        existe.ParamByName(QStringLiteral("DATA_EMISSAO")).SetAsDateTime(t.FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime());
        existe.ParamByName(QStringLiteral("CODIGO_CLIENTE")).SetAsFloat(t.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat());
        existe.Open();
        // COUNT returns one row even when nothing matches, so the field can be read with no empty
        // test. The number counts as taken only when company, species, issue date and customer
        // agree too.
        if (existe.FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0) {
            ui::MessageDlg(QStringLiteral("Operação não permitida! Já existe um título a receber com este mesmo número, cliente, "
                                          "data emissão, espécie e empresa!"),
                           ui::mtWarning, ui::mbOKOnly);
            return;
        }
        // The insert loop reads its numbers from this list, so it stores exactly the texts that
        // were checked.
        numeros << v_numero_titulo;
    }

    const QString colunas = ColunasCopiadas().join(QStringLiteral(", "));
    for (int i = 0; i < n; ++i) {
        // The key is fetched before the insert so that it can be bound, put in the key list and
        // left in v_new_sequencial. After the loop that member holds the key of the last title
        // created.
        v_new_sequencial = ProximoSequencial(QStringLiteral("quira_fin.sq_titulo_receber"));
        v_numero_titulo = numeros.at(i);
        InsereClausulaIn(ListaParcelasGeradas, QVariant(v_new_sequencial));
        try {
            // Insert and commit run as one block, so a failure on the third title leaves the first
            // two stored. The COMMIT ends the transaction of the whole database session, including
            // work left pending in it before. VENCIMENTO occurs twice in the text and is bound
            // once by name, giving both due date columns the same day.
            db::Query bloco;
            bloco.SetDatabaseName(DataBaseName);
            bloco.SQL().Assign({QStringLiteral("BEGIN"),
                                QStringLiteral("  INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO_ORIGINAL, "
                                               "DATA_VENCIMENTO, NUMERO_TITULO, NUMERO_TITULO_BANCO, ")
                                    + colunas + QStringLiteral(")"),
                                QStringLiteral("  SELECT :NOVO, :VENCIMENTO, :VENCIMENTO, :NUMERO_TITULO, '.', ") + colunas,
                                QStringLiteral("    FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :ATUAL;"),
                                QStringLiteral("  COMMIT;"),
                                QStringLiteral("END;")});
            bloco.ParamByName(QStringLiteral("NOVO")).SetAsFloat(v_new_sequencial);
            bloco.ParamByName(QStringLiteral("VENCIMENTO")).SetAsDateTime(makeDateTime(vencimentos.at(i)));
            bloco.ParamByName(QStringLiteral("NUMERO_TITULO")).SetAsString(v_numero_titulo);
            bloco.ParamByName(QStringLiteral("ATUAL")).SetAsFloat(chave);
            bloco.ExecSQL();
        } catch (...) {
            // Back to 0 so that the caller does not try to position the list on a key whose insert
            // failed. The error itself goes on to the caller.
            v_new_sequencial = 0;
            throw;
        }
    }
    ui::MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), ui::mtWarning, ui::mbOKOnly);
    foca(Edit1);
}

} // namespace quira::receivables

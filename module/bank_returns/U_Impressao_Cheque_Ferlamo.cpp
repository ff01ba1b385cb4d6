/*
 * Prints the pending checks of one bank account and follows each print with optional backs, copies
 * and a list of the checks issued. FormCreate copies the movements without a number into
 * work_cheque; the exit handlers of the bank, branch and account fields then resolve seq_conta,
 * which narrows the grid, the total and the print selection. A print reads its checks once, sends
 * them to RDprint1, stores the numbers in the movements after the job is closed, numbers the work
 * rows and finally sets their imprime to 0. Positions on the form come from the bank's own row. A
 * refusal shows a message and raises EAbort.
 */
#include "module/bank_returns/U_Impressao_Cheque_Ferlamo.h"

#include "erp/objects/U_Nota_Faturada.h"
#include "module/bank_returns/CopiaCheque.h"
#include "module/bank_returns/ImpressaoFormulario.h"
#include "module/bank_returns/U_Impressao_Cheque_Ferlamo_Numero.h"
#include "module/bank_returns/U_Rel_Cheque_Emitido.h"
#include "module/bank_returns/U_Relatorio_Recibo.h"
#include "module/foundation/Shell.h"
#include "module/forms/U_Preview.h"
#include "module/bank_returns/U_Impressao_Cheque_Adiciona_Ferlamo.h"
#include "module/bank_returns/U_Impressao_Cheque_Modifica_Ferlamo.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Errors.h"
#include "platform/report/Extenso.h"
#include "platform/textprint/Backends.h"
#include "platform/textprint/RDprint.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace quira {

TF_Impressao_Cheque_Ferlamo* F_Impressao_Cheque_Ferlamo = nullptr;
// The number the next check will take. Printing and numbering of the list each restart it from the
// initial number, so two passes over the same checks arrive at the same numbers.
double NumeroChequeAtual = 0;
// Key of the branch last resolved by edtAgenciaExit, 0 while there is none. Both the account query
// and the account lookup depend on it, so a branch must be resolved before an account.
int SequencialAgenciaSelecionada = 0;

namespace M = MensagensCheque;
using namespace bank_returns;

namespace {

std::unique_ptr<db::Query> consulta(const QStringList& sql)
{
    auto q = std::make_unique<db::Query>();
    q->SetDatabaseName(DataBaseName);
    q->SQL().Assign(sql);
    return q;
}

// The dataset belongs to the given owner and lives as long as the screen, unlike those from
// consulta, which end with the handler that made them.
db::Query* consultaTela(QObject* dono, const char* nome, const QStringList& sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SetDatabaseName(DataBaseName);
    q->SQL().Assign(sql);
    return q;
}

// A null control or one that cannot take the focus is passed over, so a refusal can still show its
// message and abort.
void foca(ui::TControl* controle)
{
    if (controle && controle->CanFocus())
        controle->SetFocus();
}

// An error box, the focus back on the field, and the handler ends silently.
[[noreturn]] void recusa(const QString& texto, ui::TControl* campo)
{
    ui::MessageDlg(texto, ui::mtError, ui::mbOKOnly);
    foca(campo);
    throw EAbort();
}

qint64 inteiro(double valor)
{
    return qint64(std::llround(valor));
}

// A null field gives 0, which the callers read as no key, a flag that is off or a layout value
// that is not set.
qint64 inteiro(const db::Field* f)
{
    return f->IsNull() ? 0 : qint64(std::llround(f->AsFloat()));
}

ui::TSpeedButton* botaoPesquisa(QWidget* dono, const char* nome)
{
    auto* b = new ui::TSpeedButton(dono, QLatin1String(nome), QStringLiteral("..."));
    b->setFixedWidth(24);
    return b;
}

// A description box for display: the exit handlers fill or clear it, and the tab order skips it so
// that the keyboard goes from code to code.
ui::TEdit* nome(QWidget* dono, const char* objeto)
{
    auto* e = new ui::TEdit(dono, QLatin1String(objeto));
    e->SetReadOnly(true);
    e->SetTabStop(false);
    e->SetColor(ui::clMenu);
    return e;
}

// Codes and numbers, not amounts: no decimals and no grouping, so 12345 is shown as 12345. The
// value 0 stands for an empty field throughout the handlers.
TNumEdit* inteiroEdit(QWidget* dono, const char* objeto)
{
    auto* e = new TNumEdit(dono, QLatin1String(objeto));
    e->SetDecimals(0);
    e->SetShowSeparator(false);
    e->SetValue(0);
    return e;
}

} // namespace

TF_Impressao_Cheque_Ferlamo::TF_Impressao_Cheque_Ferlamo(QObject* owner)
    : TF_Single_Form(owner, QStringLiteral("F_Impressao_Cheque_Ferlamo"),
                     forms::FormClass(QStringLiteral("TF_Impressao_Cheque_Ferlamo"), QStringLiteral("TF_Single_Form")))
{
    SetCaption(QStringLiteral("Impressão dos Cheques"));
    montaTela();
    // RDprint1 is given no owner, so the destructor has to delete it.
    RDprint1 = new textprint::RDprint;
    RDprint1->setPrinterBackend(std::make_shared<textprint::FormsPrinterBackend>());
    RDprint1->setPreviewBackend(std::make_shared<textprint::PreviewBackend>());
    RDprint1->FonteTamanhoPadrao = textprint::Pitch::S12cpp;
    RDprint1->transliterate = true;
}

TF_Impressao_Cheque_Ferlamo::~TF_Impressao_Cheque_Ferlamo()
{
    // The event is detached first, so that no destroy handler of this class is called once its
    // part of the object is being taken down.
    OnDestroy = nullptr;
    delete RDprint1;
    // The global pointer is cleared only if it names this instance; another instance it may point
    // to keeps its entry.
    if (F_Impressao_Cheque_Ferlamo == this)
        F_Impressao_Cheque_Ferlamo = nullptr;
}

// Builds the controls, then the datasets and the grid that shows them, and connects the handlers
// last, when every control and dataset they use exists.
void TF_Impressao_Cheque_Ferlamo::montaTela()
{
    resize(720, 520);
    B_Cheque = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Cheque"), QStringLiteral("&Cheque"), {});
    B_Verso = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Verso"), QStringLiteral("&Verso"), {});
    B_Copia = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Copia"), QStringLiteral("Cóp&ia "), {});
    B_Relacao = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Relacao"), QStringLiteral("&Relação"), {});
    B_Recibo = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Recibo"), QStringLiteral("Reci&bo"), {});
    B_SelecionaTodos = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_SelecionaTodos"), QStringLiteral("Selecio&nar Todos"), {});

    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    auto* layout = new QVBoxLayout(corpo);

    // Lays out one row of label, code, lookup button and description. The fixed widths of label
    // and code keep the three rows aligned, and the description takes the remaining space.
    const auto linhaConta = [&](const char* rotulo, QWidget* codigo, ui::TSpeedButton* botao, ui::TEdit* descricao) {
        auto* l = new QHBoxLayout;
        auto* r = new ui::TLabel(corpo, {}, QString::fromUtf8(rotulo));
        r->setFixedWidth(60);
        l->addWidget(r);
        codigo->setFixedWidth(90);
        l->addWidget(codigo);
        l->addWidget(botao);
        l->addWidget(descricao, 1);
        layout->addLayout(l);
    };
    edtBanco = inteiroEdit(corpo, "edtBanco");
    b_banco = botaoPesquisa(corpo, "b_banco");
    b_banco->SetHint(QStringLiteral("Pesquisa Número das Contas"));
    edtNomeBanco = nome(corpo, "edtNomeBanco");
    linhaConta("Banco", edtBanco, b_banco, edtNomeBanco);
    edtAgencia = new ui::TEdit(corpo, QStringLiteral("edtAgencia"));
    b_agencia = botaoPesquisa(corpo, "b_agencia");
    edtNomeAgencia = nome(corpo, "edtNomeAgencia");
    linhaConta("Agência", edtAgencia, b_agencia, edtNomeAgencia);
    edtConta = inteiroEdit(corpo, "edtConta");
    b_conta = botaoPesquisa(corpo, "b_conta");
    edtNomeConta = nome(corpo, "edtNomeConta");
    linhaConta("Conta", edtConta, b_conta, edtNomeConta);

    auto* linha = new QHBoxLayout;
    B_Consulta = new ui::TButton(corpo, QStringLiteral("B_Consulta"), QStringLiteral("Executa a consulta"));
    linha->addWidget(B_Consulta);
    GroupBox1 = new ui::TGroupBox(corpo, QStringLiteral("GroupBox1"), QStringLiteral("Numeração de Cheques"));
    auto* numeracao = new QHBoxLayout(GroupBox1);
    numeracao->addWidget(new ui::TLabel(GroupBox1, QStringLiteral("Label4"), QStringLiteral("Inicial")));
    edtInicial = inteiroEdit(GroupBox1, "edtInicial");
    numeracao->addWidget(edtInicial);
    numeracao->addWidget(new ui::TLabel(GroupBox1, QStringLiteral("Label5"), QStringLiteral("Final")));
    edtFinal = inteiroEdit(GroupBox1, "edtFinal");
    // The default upper limit leaves the range practically open: from 1 to 999999 it admits 999999
    // checks, so the length of the list decides how many are printed.
    edtFinal->SetValue(999999);
    numeracao->addWidget(edtFinal);
    linha->addWidget(GroupBox1);
    linha->addStretch();
    layout->addLayout(linha);

    Q_Banco = consultaTela(this, "Q_Banco", {QStringLiteral("SELECT codigo_banco, nome FROM quira_fin.banco ORDER BY codigo_banco")});
    Q_Agencia = consultaTela(this, "Q_Agencia",
                             {QStringLiteral("SELECT codigo_agencia, nome, sequencial_agencia FROM quira_fin.agencia"),
                              QStringLiteral(" WHERE codigo_banco = :banco ORDER BY codigo_agencia")});
    Q_Conta = consultaTela(this, "Q_Conta",
                           {QStringLiteral("SELECT numero_conta, nome, sequencial_conta_corrente FROM quira_fin.conta_corrente"),
                            QStringLiteral(" WHERE sequencial_agencia = :agencia AND codigo_empresa = :empresa ORDER BY numero_conta")});
    // The statement reads all the rows of the work table; the imprime flag and the account are
    // applied as a dataset filter in AtualizaLista. The order by documento also sets the order in
    // which backs and copies are printed.
    Q_WorkCheque = consultaTela(this, "Q_WorkCheque",
                                {QStringLiteral("SELECT documento, nominal, valor, imprime, recibo, sequencial_movimento_bancario,"),
                                 QStringLiteral("       sequencial_conta_corrente, data"),
                                 QStringLiteral("  FROM work_cheque"),
                                 QStringLiteral(" ORDER BY documento, nominal, sequencial_movimento_bancario")});
    // A changed payee is written to its row by the movement's key.
    Q_WorkCheque->SetUpdateMode(db::UpdateMode::WhereKeyOnly);
    // The field settings are applied at each opening, when the fields can be found by name. The
    // key flag on the movement's sequence matters most: updates locate the row by key only, and
    // without it they would have no column to search by.
    Q_WorkCheque->AfterOpen = [](db::Dataset& d) {
        if (db::Field* f = d.FindField(QStringLiteral("VALOR")))
            f->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
        if (db::Field* f = d.FindField(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")))
            f->SetProviderFlags(db::pfInUpdate | db::pfInWhere | db::pfInKey);
    };
    DS_WorkCheque = new db::DataSource(this);
    DS_WorkCheque->setObjectName(QStringLiteral("DS_WorkCheque"));
    DS_WorkCheque->SetDataSet(Q_WorkCheque);
    // The sum uses the same two conditions as the grid's filter, so the total and the visible rows
    // agree. If one condition changes, the other place must follow.
    Q_Total = consultaTela(this, "Q_Total",
                           {QStringLiteral("SELECT SUM(Valor) VALOR"), QStringLiteral("FROM work_cheque"),
                            QStringLiteral("WHERE (imprime = 1)"), QStringLiteral("AND"),
                            QStringLiteral("(sequencial_conta_corrente = :conta) ")});

    DBGrid1 = new ui::grid::TDBGrid(corpo, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_WorkCheque);
    DBGrid1->SetReadOnly(true);
    // Several rows can be marked, which the receipts rely on; changing and deleting work on the
    // current row alone, whatever is marked.
    DBGrid1->SetOptions((ui::grid::DefaultDBGridOptions & ~ui::grid::dgEditing) | ui::grid::dgRowSelect | ui::grid::dgMultiSelect);
    for (const auto& [campo, titulo] : {std::pair{"DOCUMENTO", "Documento"}, std::pair{"NOMINAL", "Nominal"}, std::pair{"VALOR", "Valor"}}) {
        ui::grid::TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(QLatin1String(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
    layout->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    B_Adiciona = new ui::TButton(corpo, QStringLiteral("B_Adiciona"), QStringLiteral("&Adiciona"));
    B_Modifica = new ui::TButton(corpo, QStringLiteral("B_Modifica"), QStringLiteral("&Modifica"));
    B_Exclui = new ui::TButton(corpo, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"));
    for (ui::TButton* b : {B_Adiciona, B_Modifica, B_Exclui})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(new ui::TLabel(corpo, QStringLiteral("Label6"), QStringLiteral("Valor Total")));
    edtValorTotal = new TNumEdit(corpo, QStringLiteral("edtValorTotal"));
    edtValorTotal->SetReadOnly(true);
    edtValorTotal->SetTabStop(false);
    edtValorTotal->SetColor(ui::clMenu);
    edtValorTotal->setFixedWidth(120);
    botoes->addWidget(edtValorTotal);
    layout->addLayout(botoes);

    edtBanco->OnExit = [this](QObject* s) { edtBancoExit(s); };
    edtAgencia->OnExit = [this](QObject* s) { edtAgenciaExit(s); };
    edtConta->OnExit = [this](QObject* s) { edtContaExit(s); };
    b_banco->OnClick = [this](QObject* s) { b_bancoClick(s); };
    b_agencia->OnClick = [this](QObject* s) { b_agenciaClick(s); };
    b_conta->OnClick = [this](QObject* s) { b_contaClick(s); };
    B_Consulta->OnClick = [this](QObject* s) { B_ConsultaClick(s); };
    B_Adiciona->OnClick = [this](QObject* s) { B_AdicionaClick(s); };
    B_Modifica->OnClick = [this](QObject* s) { B_ModificaClick(s); };
    DBGrid1->OnDblClick = [this](QObject* s) {
        if (B_Modifica->Enabled())
            B_ModificaClick(s);
    };
    B_Exclui->OnClick = [this](QObject* s) { B_ExcluiClick(s); };
    B_SelecionaTodos->OnClick = [this](QObject* s) { B_SelecionaTodosClick(s); };
    B_Cheque->OnClick = [this](QObject* s) { B_ChequeClick(s); };
    B_Verso->OnClick = [this](QObject* s) { B_VersoClick(s); };
    B_Copia->OnClick = [this](QObject* s) { B_CopiaClick(s); };
    B_Relacao->OnClick = [this](QObject* s) { B_RelacaoClick(s); };
    B_Recibo->OnClick = [this](QObject* s) { B_ReciboClick(s); };
}

// B_Adiciona and B_Consulta are not in this set: with an empty list a check can still be added and
// another account consulted.
void TF_Impressao_Cheque_Ferlamo::habilitaAcoes(bool habilita)
{
    for (ui::TControl* b : std::initializer_list<ui::TControl*>{B_Cheque, B_Copia, B_Modifica, B_Exclui, B_Recibo, B_Verso,
                                                                B_Relacao, B_SelecionaTodos})
        b->SetEnabled(habilita);
}

void TF_Impressao_Cheque_Ferlamo::FormCreate(QObject* sender)
{
    TF_Single_Form::FormCreate(sender);
    habilitaAcoes(false);
    Q_Banco->Open();
    // The session's own list, filled with every pending check; nothing is created or dropped, so
    // nothing commits the work the host has pending, and no other session's list is touched.
    auto limpa = consulta({QStringLiteral("DELETE FROM work_cheque")});
    limpa->ExecSQL();
    // Checks of all accounts are copied at once, since no account is chosen yet; AtualizaLista
    // later shows those of the account selected. IMPRIME starts at 1 and RECIBO takes the
    // movement's imprime_recibo.
    auto enche = consulta(
        {QStringLiteral("INSERT INTO work_cheque (SEQUENCIAL_MOVIMENTO_BANCARIO,SEQUENCIAL_CONTA_CORRENTE,DOCUMENTO,NOMINAL,VALOR,IMPRIME,RECIBO,DATA)"),
         QStringLiteral("SELECT sequencial_movimento_bancario,sequencial_conta_corrente,documento,nominal,valor,1,imprime_recibo,data"),
         QStringLiteral("FROM quira_fin.movimento_bancario"),
         QStringLiteral("WHERE (codigo_especie_movimento = 'CHE' and documento = '-' )"),
         QStringLiteral("order by documento, nominal, sequencial_movimento_bancario")});
    enche->ExecSQL();
    // One edit dialog is made here and reused for each change; FormDestroy frees it.
    Modifica = new TF_Impressao_Cheque_Modifica_Ferlamo(this);
    Modifica->CompleteCreation();
}

void TF_Impressao_Cheque_Ferlamo::FormDestroy(QObject* sender)
{
    TF_Single_Form::FormDestroy(sender);
    if (Modifica) {
        Modifica->Free();
        Modifica = nullptr;
    }
    // The list is closed before its rows are deleted, so no open dataset is left showing rows that
    // are gone. The session's work table ends up empty, as FormCreate expects to make it at the
    // next start.
    Q_WorkCheque->Close();
    auto limpa = consulta({QStringLiteral("DELETE FROM work_cheque")});
    limpa->ExecSQL();
}

// --- account selection ----------------------------------------------------------------------

void TF_Impressao_Cheque_Ferlamo::edtBancoExit(QObject*)
{
    // The number range is reset each time the bank field is left, even if the bank stayed the
    // same. The 0 has an effect further on: edtContaExit proposes the next check number only when
    // the initial number is 0.
    edtInicial->SetValue(0);
    edtFinal->SetValue(999999);
    const qint64 banco = inteiro(edtBanco->Value());
    if (banco == 0)
        return;
    auto q = consulta({QStringLiteral("SELECT nome, codigo_banco, sequencial_conta_corrente FROM Quira_Fin.Banco"),
                       QStringLiteral("WHERE  codigo_banco = :banco")});
    q->ParamByName(QStringLiteral("banco")).SetAsLargeInt(banco);
    q->Open();
    if (q->IsEmpty()) {
        edtNomeBanco->SetText(QString());
        recusa(M::BancoInexistente, edtBanco);
    }
    edtNomeBanco->SetText(q->FieldByName(QStringLiteral("NOME"))->AsString());
    Q_Agencia->Close();
    Q_Agencia->ParamByName(QStringLiteral("banco")).SetAsLargeInt(banco);
    Q_Agencia->Open();
    // Branch and account belong to the previous bank, so they are emptied before the account
    // recorded in the new bank's row, if there is one, is filled in.
    edtAgencia->SetText(QString());
    edtNomeAgencia->SetText(QString());
    edtConta->SetValue(0);
    edtNomeConta->SetText(QString());
    // The bank's row may name an account. A null becomes key 0; when no account is found for the
    // key the handler simply ends, and the operator chooses branch and account by hand.
    const qint64 contaPropria = inteiro(q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")));
    auto propria = consulta({QStringLiteral("SELECT conta_corrente.numero_conta NUMERO_CONTA, Agencia.Codigo_Agencia CODIGO_AGENCIA"),
                             QStringLiteral("  FROM Quira_Fin.Conta_Corrente conta_corrente"),
                             QStringLiteral("  JOIN Quira_Fin.Agencia Agencia ON Agencia.sequencial_agencia = conta_corrente.sequencial_agencia"),
                             QStringLiteral(" WHERE conta_corrente.sequencial_conta_corrente = :conta")});
    propria->ParamByName(QStringLiteral("conta")).SetAsLargeInt(contaPropria);
    propria->Open();
    if (propria->IsEmpty())
        return;
    // The branch must come before the account: edtAgenciaExit sets SequencialAgenciaSelecionada,
    // and edtContaExit searches under that key. Both are called directly because they resolve the
    // codes, fill in the names and refuse unknown values.
    edtAgencia->SetText(propria->FieldByName(QStringLiteral("CODIGO_AGENCIA"))->AsString());
    edtAgenciaExit(edtAgencia);
    edtConta->SetValue(propria->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsFloat());
    edtContaExit(edtConta);
}

void TF_Impressao_Cheque_Ferlamo::edtAgenciaExit(QObject*)
{
    // Cleared before any check, so an empty or unknown branch does not leave the key of an earlier
    // one behind for the account search.
    SequencialAgenciaSelecionada = 0;
    const QString agencia = edtAgencia->Text().trimmed();
    if (agencia.isEmpty())
        return;
    auto q = consulta({QStringLiteral("SELECT Nome, sequencial_agencia FROM QUIRA_Fin.Agencia Agencia "),
                       QStringLiteral("WHERE Agencia.Codigo_Banco = :bank  AND "), QStringLiteral("Agencia.Codigo_Agencia = :ag ")});
    q->ParamByName(QStringLiteral("bank")).SetAsLargeInt(inteiro(edtBanco->Value()));
    // Branch codes are whole numbers: any other text names no branch.
    bool numero = false;
    const qint64 codigo = agencia.toLongLong(&numero);
    if (numero) {
        // Writing the parsed number back as text drops leading zeros: "0012" is searched as "12".
        q->ParamByName(QStringLiteral("ag")).SetAsString(QString::number(codigo));
        q->Open();
    }
    // The test on numero comes first because the query was opened only for a number; with other
    // text there is no result to ask about.
    if (!numero || q->IsEmpty()) {
        edtNomeAgencia->SetText(QString());
        recusa(M::AgenciaInexistente, edtAgencia);
    }
    SequencialAgenciaSelecionada = int(inteiro(q->FieldByName(QStringLiteral("SEQUENCIAL_AGENCIA"))));
    edtNomeAgencia->SetText(q->FieldByName(QStringLiteral("NOME"))->AsString());
    // The accounts offered are those of the branch just resolved and of the current company, so
    // the query is closed, given both values and opened again.
    Q_Conta->Close();
    Q_Conta->ParamByName(QStringLiteral("agencia")).SetAsInteger(SequencialAgenciaSelecionada);
    Q_Conta->ParamByName(QStringLiteral("empresa")).SetAsFloat(EmpresaAtual().toDouble());
    Q_Conta->Open();
}

void TF_Impressao_Cheque_Ferlamo::edtContaExit(QObject*)
{
    // Dropped before the search, so an empty or unknown account leaves 0 and not the key of the
    // account chosen before. The filter, the total and the print selection all read this member.
    seq_conta = 0;
    const qint64 conta = inteiro(edtConta->Value());
    if (conta == 0)
        return;
    auto q = consulta({QStringLiteral("SELECT nome, sequencial_conta_corrente FROM Quira_Fin.Conta_Corrente"),
                       QStringLiteral("WHERE  sequencial_agencia = :agencia"), QStringLiteral("AND    numero_conta = :conta")});
    // Account numbers are searched within one branch, so the branch's key is part of the condition
    // and the same number at another branch is not taken.
    q->ParamByName(QStringLiteral("agencia")).SetAsInteger(SequencialAgenciaSelecionada);
    // The account number is stored as text: the typed number is compared in its plain form.
    q->ParamByName(QStringLiteral("conta")).SetAsString(QString::number(conta));
    q->Open();
    if (q->IsEmpty()) {
        edtNomeConta->SetText(QString());
        recusa(M::ContaInexistente, edtConta);
    }
    edtNomeConta->SetText(q->FieldByName(QStringLiteral("NOME"))->AsString());
    seq_conta = int(inteiro(q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))));
    // An initial number other than 0 is kept. This matters because B_ConsultaClick runs this
    // handler again: a number typed by the operator survives the query instead of being replaced
    // by the proposal.
    if (inteiro(edtInicial->Value()) != 0)
        return;
    // The next number after the greatest check number of the account; documents that are no
    // whole number are passed over, so that "10" follows "9" and "A-7" proposes nothing.
    auto documentos = consulta({QStringLiteral("select documento from quira_fin.movimento_bancario "),
                                QStringLiteral("where sequencial_conta_corrente = :sequencial "),
                                QStringLiteral("  and codigo_especie_movimento = 'CHE' "), QStringLiteral("  and documento <> '-' ")});
    documentos->ParamByName(QStringLiteral("sequencial")).SetAsInteger(seq_conta);
    documentos->Open();
    QStringList lidos;
    for (; !documentos->Eof(); documentos->Next())
        lidos << documentos->FieldByName(QStringLiteral("DOCUMENTO"))->AsString();
    edtInicial->SetValue(double(ProximoNumeroCheque(lidos)));
}

namespace {

// A lookup of F_PesquisaGlobal with word search, its result from the first column; null when the
// user cancels.
QVariant pesquisa(ui::TControl* campo, const QStringList& sql, const std::function<void(db::Query&)>& parametros = {})
{
    foca(campo);
    // The lookup dialog is one shared object, so each call sets the statement, the parameters and
    // the options it relies on. The text goes in before the callback runs, because the callback
    // finds its parameters in it by name.
    F_PesquisaGlobal->Query->SQL().Assign(sql);
    if (parametros)
        parametros(*F_PesquisaGlobal->Query);
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
}

} // namespace

void TF_Impressao_Cheque_Ferlamo::b_bancoClick(QObject*)
{
    const QVariant v = pesquisa(edtBanco, {QStringLiteral("SELECT CODIGO_BANCO \"Código\", NOME \"Nome do Banco\""),
                                           QStringLiteral("  FROM QUIRA_FIN.BANCO"),
                                           // The dialog upper-cases the typed words: the names are compared in capitals too.
                                           QStringLiteral(" WHERE UPPER(NOME) like :wordsearch ")});
    if (v.isNull())
        return;
    // The chosen code passes through the same exit handler as a typed one, so the name, the
    // branches and the bank's account are resolved in one place. A cancelled lookup leaves the
    // field and all that depends on it unchanged.
    edtBanco->SetValue(v.toDouble());
    edtBancoExit(edtBanco);
}

void TF_Impressao_Cheque_Ferlamo::b_agenciaClick(QObject*)
{
    const QVariant v = pesquisa(edtAgencia,
                                {QStringLiteral("SELECT Codigo_Agencia \"Código\", Nome \"Nome\""), QStringLiteral("  FROM QUIRA_FIN.AGENCIA"),
                                 QStringLiteral("WHERE (Codigo_Banco = :banco) AND Nome = :WordSearch ORDER BY Codigo_Agencia")},
                                [this](db::Query& q) { q.ParamByName(QStringLiteral("banco")).SetAsLargeInt(inteiro(edtBanco->Value())); });
    if (v.isNull())
        return;
    // The code goes back through edtAgenciaExit, which also sets the key the account search needs.
    edtAgencia->SetText(v.toString());
    edtAgenciaExit(edtAgencia);
}

void TF_Impressao_Cheque_Ferlamo::b_contaClick(QObject*)
{
    // The lookup is confined to the resolved branch and the current company; until edtAgenciaExit
    // has succeeded, the branch key bound here is 0.
    const QVariant v = pesquisa(
        edtConta,
        {QStringLiteral("SELECT Numero_Conta \"Nro. da Conta\", Nome \"Nome\""), QStringLiteral("  FROM QUIRA_FIN.CONTA_CORRENTE"),
         QStringLiteral("  WHERE (Sequencial_Agencia = :agencia AND  Codigo_Empresa = :empresa) AND Nome = :WordSearch ORDER BY Numero_Conta")},
        [](db::Query& q) {
            q.ParamByName(QStringLiteral("agencia")).SetAsInteger(SequencialAgenciaSelecionada);
            q.ParamByName(QStringLiteral("empresa")).SetAsFloat(EmpresaAtual().toDouble());
        });
    if (v.isNull())
        return;
    edtConta->SetValue(v.toDouble());
    edtContaExit(edtConta);
}

// --- the list -------------------------------------------------------------------------------

void TF_Impressao_Cheque_Ferlamo::ReabreLista()
{
    // Other queries change work_cheque behind this dataset: additions, deletions, new numbers, the
    // imprime flag. Closing and opening it reads the table again; the filter alone would work on
    // the rows already fetched.
    Q_WorkCheque->Close();
    Q_WorkCheque->Open();
    AtualizaLista();
}

void TF_Impressao_Cheque_Ferlamo::AtualizaLista()
{
    // The filter is rebuilt with the current account at each call. With seq_conta 57 it reads
    // (imprime = 1) and (sequencial_conta_corrente = 57).
    Q_WorkCheque->SetFilter(QStringLiteral("(imprime = 1) and (sequencial_conta_corrente = %1)").arg(seq_conta));
    Q_WorkCheque->SetFiltered(true);
    if (!Q_WorkCheque->Active())
        Q_WorkCheque->Open();
    Q_WorkCheque->First();
    // Asked after the filter is in force, so the answer is about this account: the print and edit
    // buttons go off when it has no check left to print, even if other accounts do.
    habilitaAcoes(!Q_WorkCheque->IsEmpty());
}

void TF_Impressao_Cheque_Ferlamo::AtualizaTotal()
{
    // The sum belongs to the parameter it was opened with, so the query is closed and opened again
    // to follow a change of account or of the rows.
    Q_Total->Close();
    Q_Total->ParamByName(QStringLiteral("conta")).SetAsInteger(seq_conta);
    Q_Total->Open();
    edtValorTotal->SetValue(Q_Total->FieldByName(QStringLiteral("VALOR"))->AsFloat());
}

void TF_Impressao_Cheque_Ferlamo::B_ConsultaClick(QObject*)
{
    // The account is resolved again before the list is read, so the list matches the number now in
    // the field. An unknown account raises EAbort here, and the list and the total stay as they
    // were.
    edtContaExit(edtConta);
    ReabreLista();
    AtualizaTotal();
}

void TF_Impressao_Cheque_Ferlamo::B_AdicionaClick(QObject*)
{
    auto* dialogo = new TF_Impressao_Cheque_Adiciona_Ferlamo(this);
    // The dialog is freed on both ways out, and an exception travels on to the caller afterwards.
    try {
        dialogo->CompleteCreation();
        dialogo->ShowModal();
    } catch (...) {
        dialogo->Free();
        throw;
    }
    dialogo->Free();
    // The dialog reopens the list after each check it adds but does not touch the total, which is
    // brought up to date here.
    ReabreLista();
    AtualizaTotal();
}

void TF_Impressao_Cheque_Ferlamo::B_ModificaClick(QObject*)
{
    if (!Q_WorkCheque->Active() || Q_WorkCheque->IsEmpty())
        return;
    Modifica->AlteraRegistro(Q_WorkCheque);
    // The edit works on the current row of the open list, so the list needs no rereading here;
    // only the sum is asked of the database again.
    AtualizaTotal();
}

void TF_Impressao_Cheque_Ferlamo::B_ExcluiClick(QObject*)
{
    if (ui::MessageDlg(M::ExcluirRegistro, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    if (!Q_WorkCheque->Active() || Q_WorkCheque->IsEmpty())
        return;
    // Only the work row goes: its movement can be added again.
    auto q = consulta({QStringLiteral("DELETE FROM work_cheque WHERE sequencial_movimento_bancario = :sequencial")});
    q->ParamByName(QStringLiteral("sequencial"))
        .SetAsLargeInt(inteiro(Q_WorkCheque->FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"))));
    // The list still holds the deleted row until it is read again, which is why the reopening and
    // the new total follow the statement.
    q->ExecSQL();
    ReabreLista();
    AtualizaTotal();
}

void TF_Impressao_Cheque_Ferlamo::B_SelecionaTodosClick(QObject*)
{
    db::Dataset& d = *Q_WorkCheque;
    // Marking applies to the current record, so the loop has to move through the filtered rows one
    // by one. The bookmark brings the cursor back to where the operator left it, and the linked
    // controls are disabled so that they do not follow each step.
    const db::Bookmark aqui = d.GetBookmark();
    d.DisableControls();
    for (d.First(); !d.Eof(); d.Next())
        DBGrid1->SelectedRows().SetCurrentRowSelected(true);
    d.GotoBookmark(aqui);
    d.EnableControls();
}

// --- printing -------------------------------------------------------------------------------

QList<ChequeImpressao> TF_Impressao_Cheque_Ferlamo::ChequesAImprimir() const
{
    // Ordered first, then limited: the checks of a shorter range are the first in print order.
    const qint64 quantidade = inteiro(edtFinal->Value()) - inteiro(edtInicial->Value()) + 1;
    // These are the conditions of the grid's filter, but read straight from the table: neither the
    // cursor nor the rows marked in the grid change what is printed.
    auto q = consulta({QStringLiteral("SELECT Documento,"), QStringLiteral("Nominal,"), QStringLiteral("DATA,"), QStringLiteral("Valor,"),
                       QStringLiteral("Sequencial_Movimento_Bancario"), QStringLiteral("FROM Work_Cheque"),
                       QStringLiteral("WHERE imprime = 1"), QStringLiteral("and sequencial_conta_corrente = :conta"),
                       QStringLiteral("ORDER BY Documento, Nominal, Sequencial_Movimento_Bancario")});
    q->ParamByName(QStringLiteral("conta")).SetAsInteger(seq_conta);
    q->Open();
    QList<ChequeImpressao> cheques;
    // Stops at the end of the rows or at the size of the number range, whichever comes first. For
    // 101 to 105 the size is 105 - 101 + 1 = 5, so of eight waiting checks the first five are
    // taken. A final number below the initial one gives an empty list.
    for (; !q->Eof() && cheques.size() < quantidade; q->Next()) {
        ChequeImpressao c;
        c.documento = q->FieldByName(QStringLiteral("DOCUMENTO"))->AsString();
        c.nominal = q->FieldByName(QStringLiteral("NOMINAL"))->AsString();
        const db::Field* data = q->FieldByName(QStringLiteral("DATA"));
        // A movement without a date gives an invalid QDateTime, so the lack of a date is carried
        // along instead of being turned into some day.
        c.data = data->IsNull() ? QDateTime() : data->AsDateTime();
        c.valor = q->FieldByName(QStringLiteral("VALOR"))->AsFloat();
        c.sequencialMovimento = inteiro(q->FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")));
        cheques << c;
    }
    return cheques;
}

// Fills the caller's query with the row of the bank in the field. The caller reads positions and
// sizes from it while printing, so the query must stay open until the job is built.
void TF_Impressao_Cheque_Ferlamo::leBanco(db::Query& banco) const
{
    banco.SetDatabaseName(DataBaseName);
    banco.SQL().Assign({QStringLiteral("SELECT * FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = :banco")});
    banco.ParamByName(QStringLiteral("banco")).SetAsLargeInt(inteiro(edtBanco->Value()));
    banco.Open();
    // Nothing is printed for a bank without its check layout.
    if (banco.IsEmpty()) {
        ui::MessageDlg(M::BancoInexistente, ui::mtError, ui::mbOKOnly);
        throw EAbort();
    }
}

// The page is as wide as the checks that stand side by side: a LARGURA of 80 with a
// QUANTIDADE_CHEQUES of 2 gives 160 columns. The line spacing is eight per inch when
// IMPRESSAO_OITAVOS is 1 and six otherwise; the backs pass false and leave it as it is.
void TF_Impressao_Cheque_Ferlamo::configuraPagina(const db::Query& banco, bool lpp)
{
    const auto valor = [&](const char* campo) { return int(inteiro(banco.FieldByName(QLatin1String(campo)))); };
    if (lpp)
        RDprint1->TamanhoQteLPP = valor("IMPRESSAO_OITAVOS") == 1 ? textprint::LinesPerInch::Oito : textprint::LinesPerInch::Seis;
    RDprint1->TamanhoQteColunas = valor("LARGURA") * valor("QUANTIDADE_CHEQUES");
    RDprint1->TamanhoQteLinhas = valor("QUANTIDADE_LINHAS");
}

// For a caller without a list of its own. B_ChequeClick uses the other form, so that the checks it
// prints and those it numbers come from one reading.
void TF_Impressao_Cheque_Ferlamo::Imprime_Cheque()
{
    Imprime_Cheque(ChequesAImprimir());
}

// Works in three stages: it compares each movement with the document listed for it, then builds
// and closes the print job, then stores the numbers. A mismatch in the first stage aborts with
// nothing printed and no number stored.
void TF_Impressao_Cheque_Ferlamo::Imprime_Cheque(const QList<ChequeImpressao>& cheques)
{
    NumeroChequeAtual = edtInicial->Value();
    db::Query banco;
    leBanco(banco);
    if (cheques.isEmpty())
        return;
    // Every workstation lists the pending checks: one that another has numbered since this list
    // was filled would be printed a second time, so nothing is printed.
    auto atual = consulta({QStringLiteral("SELECT documento FROM quira_fin.movimento_bancario WHERE sequencial_movimento_bancario = :sequencial")});
    for (const ChequeImpressao& c : cheques) {
        atual->Close();
        atual->ParamByName(QStringLiteral("sequencial")).SetAsLargeInt(c.sequencialMovimento);
        atual->Open();
        // A movement that no longer exists reads as an empty document. It therefore differs from a
        // listed '-' and stops the print like one numbered elsewhere.
        const QString documento = atual->IsEmpty() ? QString() : atual->Fields(0)->AsString();
        if (documento != c.documento) {
            ui::MessageDlg(M::NumeradoEmOutraEstacao.arg(c.nominal, documento), ui::mtError, ui::mbOKOnly);
            throw EAbort();
        }
    }
    const auto coluna = [&](const char* campo) { return int(inteiro(banco.FieldByName(QLatin1String(campo)))); };
    const int largura = coluna("LARGURA");
    // The floor of 1 covers a bank row with 0 or null here: k is at least 1 when it is compared,
    // so it would not match a limit of 0 and no new page would ever start.
    const int porFolha = std::max(1, coluna("QUANTIDADE_CHEQUES"));

    configuraPagina(banco, true);
    RDprint1->Abrir();
    RDprint1->Setup();
    // Setup comes between the two calls; the second one puts the bank's dimensions in force
    // whatever Setup has done to them.
    configuraPagina(banco, true);

    auto cidade = consulta({QStringLiteral("SELECT cidade FROM QUIRA_FIS.Empresa WHERE codigo_empresa = :empresa")});
    cidade->ParamByName(QStringLiteral("empresa")).SetAsFloat(EmpresaAtual().toDouble());
    cidade->Open();
    const QString nomeCidade = cidade->IsEmpty() ? QString() : cidade->FieldByName(QStringLiteral("CIDADE"))->AsString();
    // The setting belongs to the company of the movement, so it is looked up for each check. No
    // row, a null and a 0 all count as off.
    auto extensoNaLinha = consulta({QStringLiteral("SELECT IMPRIMIR_VALOR_EXTENSO"), QStringLiteral("FROM QUIRA_FIN.PARAMETROS P"),
                                    QStringLiteral("JOIN QUIRA_FIN.MOVIMENTO_BANCARIO M ON M.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
                                    QStringLiteral("WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO = :SEQUENCIAL_MOVIMENTO_BANCARIO")});
    report::Extenso extenso;

    // What a printed check has to store in its movement. The entries are gathered while the job is
    // built because the update runs only after it is closed; the listed document serves as the
    // condition of that update.
    struct Numeracao {
        qint64 sequencial;
        qint64 numero;
        QString nominal;
        QString documento;   // the movement's document when listed
    };
    QList<Numeracao> numeros;
    int k = 0;
    // A full sheet only raises this flag; the page is turned when another check follows. With two
    // checks per sheet, four checks cause one page change, before the third, and the job ends
    // without an empty page.
    bool novaFolha = false;
    for (const ChequeImpressao& c : cheques) {
        extensoNaLinha->Close();
        extensoNaLinha->ParamByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).SetAsLargeInt(c.sequencialMovimento);
        extensoNaLinha->Open();
        const bool valorNaLinha = !extensoNaLinha->IsEmpty() && inteiro(extensoNaLinha->Fields(0)) != 0;
        // Checks lie side by side, so all columns of a check move right by its place on the sheet.
        // With a LARGURA of 80 the third check (k = 2) is shifted by 160, and a COLUNA_VALOR of 60
        // prints at column 220.
        const int deslocamento = largura * k;
        if (novaFolha)
            RDprint1->Novapagina();
        RDprint1->Imp(coluna("LINHA_VALOR"), coluna("COLUNA_VALOR") + deslocamento, ValorChequeEntreParenteses(c.valor));
        // The words are produced for the value last set, so setValor has to come before texto().
        // ExtensoCheque then divides them over the two lines, which have positions of their own in
        // the layout.
        extenso.setValor(c.valor);
        const LinhasExtenso linhas = ExtensoCheque(extenso.texto(), c.valor, valorNaLinha);
        RDprint1->Imp(coluna("LINHA_EXTENSO1"), coluna("COLUNA_EXTENSO1") + deslocamento, linhas.primeira);
        RDprint1->Imp(coluna("LINHA_EXTENSO2"), coluna("COLUNA_EXTENSO2") + deslocamento, linhas.segunda);
        RDprint1->Imp(coluna("LINHA_NOMINAL"), coluna("COLUNA_NOMINAL") + deslocamento, NominalCheque(c.nominal));
        const QDate data = c.data.date();
        RDprint1->Imp(coluna("LINHA_DATA"), coluna("COLUNA_DATA") + deslocamento, DataCheque(nomeCidade, data));
        RDprint1->Imp(coluna("LINHA_ANO"), coluna("COLUNA_ANO") + deslocamento, AnoCheque(data));
        ++k;
        novaFolha = k == porFolha;
        if (novaFolha)
            k = 0;
        // The number is recorded before the counter moves on: from an initial 501, three checks
        // are recorded with 501, 502 and 503.
        numeros.append({c.sequencialMovimento, inteiro(NumeroChequeAtual), c.nominal, c.documento});
        NumeroChequeAtual += 1;
    }
    RDprint1->Fechar();

    // The numbers and payees go to the movements only now that the checks reached the printer. A
    // movement another workstation numbered while this job was built keeps that number: the check
    // printed here for it is named, to be voided.
    QStringList tomados;
    // The statement runs on the database handed to the callback, which is why the query here is
    // bound to that object and not to DataBaseName. It is prepared once and run for each check
    // with new values.
    GravaAposImpressao([&numeros, &tomados](db::Database& base) {
        db::Query q;
        q.SetDatabase(&base);
        q.SQL().Assign({QStringLiteral("UPDATE Quira_Fin.Movimento_Bancario"),
                        QStringLiteral("SET Documento = :doc, "), QStringLiteral("Nominal = :nome"),
                        QStringLiteral("WHERE (Sequencial_Movimento_Bancario = :sequencial)"), QStringLiteral("  AND Documento = :listado")});
        q.Prepare();
        for (const Numeracao& n : numeros) {
            q.ParamByName(QStringLiteral("doc")).SetAsString(QString::number(n.numero));
            q.ParamByName(QStringLiteral("nome")).SetAsString(n.nominal);
            q.ParamByName(QStringLiteral("sequencial")).SetAsLargeInt(n.sequencial);
            q.ParamByName(QStringLiteral("listado")).SetAsString(n.documento);
            q.ExecSQL();
            // The update requires the document that was listed, so it changes no row if the
            // movement has received another one or is gone. The number printed for it then goes
            // into the message shown at the end.
            if (q.RowsAffected() == 0)
                tomados << QString::number(n.numero);
        }
    });
    if (!tomados.isEmpty())
        ui::MessageDlg(M::ChequesNaoGravados.arg(tomados.join(QStringLiteral(", "))), ui::mtError, ui::mbOKOnly);
}

// Prints the titles each check paid, placing them with the sheet width and the number of checks
// per sheet used for the fronts. It walks the filtered list of the grid and moves its cursor; the
// callers make sure that the list has rows.
void TF_Impressao_Cheque_Ferlamo::Impressao_Verso()
{
    db::Query banco;
    leBanco(banco);
    const auto coluna = [&](const char* campo) { return int(inteiro(banco.FieldByName(QLatin1String(campo)))); };
    const int largura = coluna("LARGURA");
    const int porFolha = std::max(1, coluna("QUANTIDADE_CHEQUES"));
    const int linha = coluna("LINHA_EXTENSO1");
    // The numbers that numeraLista writes straight to work_cheque are not in the open list;
    // reading it again brings them in, together with the order that follows from them.
    ReabreLista();

    configuraPagina(banco, false);
    RDprint1->Abrir();
    RDprint1->Setup();
    configuraPagina(banco, false);

    // The joins keep only payments that have both a title and its species. The statement is built
    // once, and the loop binds it to one check at a time.
    auto titulos = consulta(
        {QStringLiteral("SELECT LTRIM(RTRIM(Titulo_Pagar.Numero_Titulo)) NUMERO_TITULO,"),
         QStringLiteral("       LTRIM(RTRIM(Titulo_Pagar.Numero_Titulo_Banco)) NUMERO_TITULO_BANCO,"),
         QStringLiteral("       LTRIM(RTRIM(Especie_Titulo.Codigo_Especie)) CODIGO_ESPECIE"),
         QStringLiteral("  FROM QUIRA_FIN.PAGAMENTO_TITULO Pagamento_Titulo"),
         QStringLiteral("  JOIN QUIRA_FIN.TITULO_PAGAR Titulo_Pagar ON Titulo_Pagar.Sequencial_Titulo_Pagar = Pagamento_Titulo.Sequencial_Titulo_Pagar"),
         QStringLiteral("  JOIN QUIRA_FIN.ESPECIE_TITULO Especie_Titulo ON Especie_Titulo.Sequencial_Especie_Titulo = Titulo_Pagar.Sequencial_Especie_Titulo"),
         QStringLiteral("  JOIN QUIRA_FIN.MOVIMENTO_BANCARIO Movimento_Bancario"),
         QStringLiteral("    ON Movimento_Bancario.Sequencial_Movimento_Bancario = Pagamento_Titulo.Sequencial_Movimento_Bancario"),
         QStringLiteral(" WHERE Pagamento_Titulo.Sequencial_Movimento_Bancario = :sequencial"),
         QStringLiteral(" ORDER BY Movimento_Bancario.Documento, Titulo_Pagar.Sequencial_Titulo_Pagar")});
    int k = 0;
    bool novaFolha = false;
    db::Dataset& lista = *Q_WorkCheque;
    for (lista.First(); !lista.Eof(); lista.Next()) {
        titulos->Close();
        titulos->ParamByName(QStringLiteral("sequencial"))
            .SetAsLargeInt(inteiro(lista.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"))));
        titulos->Open();
        if (titulos->IsEmpty())
            continue;
        // The rows of one check become one text, which is then cut into slices for the lines of
        // the back. The first slice is taken without a test, so FatiasVerso has to return at least
        // one.
        QList<TituloVerso> pagos;
        for (; !titulos->Eof(); titulos->Next())
            pagos.append({titulos->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString(),
                          titulos->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(),
                          titulos->FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"))->AsString()});
        const QStringList fatias = FatiasVerso(ListaTitulosVerso(pagos));
        if (novaFolha)
            RDprint1->Novapagina();
        // Each back starts five columns into its place. The fixed text comes first and the first
        // slice 41 columns after it on the same line; later slices begin below, under the fixed
        // text. With a LARGURA of 80 and k = 1, c is 85 and the first slice stands at 126.
        const int c = k * largura + 5;
        RDprint1->Imp(linha, c, TextoVerso);
        RDprint1->Imp(linha, c + 41, fatias.at(0));
        for (int l = 1; l < fatias.size(); ++l)
            if (!fatias.at(l).isEmpty())
                RDprint1->Imp(linha + l, c, fatias.at(l));
        // As with the fronts, a full sheet is left only when another back has to be printed.
        if (k + 1 == porFolha) {
            k = 0;
            novaFolha = true;
        } else {
            ++k;
            novaFolha = false;
        }
    }
    lista.First();
    RDprint1->Fechar();
}

// Gives the work rows the same consecutive numbers the print gave, which holds as long as it
// receives the same list in the same order. It also collects the movements' keys as text such as
// 812,815,820; the list of issued checks and the removal from the work list both use it.
void TF_Impressao_Cheque_Ferlamo::numeraLista(const QList<ChequeImpressao>& cheques)
{
    NumeroChequeAtual = edtInicial->Value();
    // Emptied first, so keys from an earlier print or from B_RelacaoClick do not mix with these.
    // With no checks it stays empty, and the removal is then skipped.
    clausula_in_movimento.clear();
    auto q = consulta({QStringLiteral("UPDATE work_cheque SET documento = :documento"),
                       QStringLiteral(" WHERE sequencial_movimento_bancario = :sequencial")});
    q->Prepare();
    for (const ChequeImpressao& c : cheques) {
        q->ParamByName(QStringLiteral("documento")).SetAsString(QString::number(inteiro(NumeroChequeAtual)));
        q->ParamByName(QStringLiteral("sequencial")).SetAsLargeInt(c.sequencialMovimento);
        q->ExecSQL();
        NumeroChequeAtual += 1;
        if (!clausula_in_movimento.isEmpty())
            clausula_in_movimento += u',';
        clausula_in_movimento += QString::number(c.sequencialMovimento);
    }
}

// Checks the range, reads the checks, prints and numbers them, offers the backs, the copies and
// the list of issued checks, and then takes the numbered rows off the work list. The order
// matters: the backs and copies walk the work list, so its rows must stay there until those have
// been offered.
void TF_Impressao_Cheque_Ferlamo::B_ChequeClick(QObject*)
{
    const qint64 inicial = inteiro(edtInicial->Value());
    const qint64 final = inteiro(edtFinal->Value());
    // A 0 counts as a number not filled in. Equal limits are accepted and admit exactly one check.
    if (inicial == 0 || final == 0)
        recusa(M::NumeroZero, edtInicial);
    if (final < inicial)
        recusa(M::InicialMaior, edtInicial);
    // The checks of this print are read once: those printed are those numbered.
    const QList<ChequeImpressao> cheques = ChequesAImprimir();
    // Answering no skips Imprime_Cheque and with it the update of the movements; the steps after
    // it still work on the rows of work_cheque.
    const bool imprimir = ui::MessageDlg(M::ImprimirCheques, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
    if (imprimir)
        Imprime_Cheque(cheques);
    numeraLista(cheques);
    // The forms printed have left the printer: the next print starts at the next form, or a second
    // print in this showing would give these numbers to other checks.
    if (imprimir && !cheques.isEmpty())
        edtInicial->SetValue(double(inicial + cheques.size()));
    // The numbered checks leave the list even when a back, the copies or the list fail: left in
    // it, a second "&Cheque" would print the checks already printed again under new numbers.
    const auto tiraDaLista = [this] {
        // The keys are the code's own numbers.
        if (!clausula_in_movimento.isEmpty()) {
            // The rows are switched off and not deleted, so they stay in the table for this
            // session; the adding dialog finds such a row and sets its flag back to 1.
            auto q = consulta({QStringLiteral("UPDATE WORK_CHEQUE"), QStringLiteral("   SET IMPRIME = 0 "),
                               QStringLiteral("WHERE  sequencial_movimento_bancario IN (") + clausula_in_movimento + u')'});
            q->ExecSQL();
        }
        ReabreLista();
        AtualizaTotal();
    };
    try {
        // The question stands first in the condition, so it is asked even when the list is empty;
        // rows are required only for the printing itself.
        if (ui::MessageDlg(M::ImprimirVersos, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes && !Q_WorkCheque->IsEmpty())
            Impressao_Verso();
        if (ui::MessageDlg(M::ImprimirCopias, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes && !Q_WorkCheque->IsEmpty())
            ImprimeCopias();
        // The list holds the checks of this print, those just numbered: read again now, the range's
        // first rows in DOCUMENTO order would be other checks once these carry numbers.
        if (ui::MessageDlg(M::ImprimirRelacao, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
            RelacaoChequesEmitidos(clausula_in_movimento);
    } catch (...) {
        tiraDaLista();
        throw;
    }
    tiraDaLista();
}

void TF_Impressao_Cheque_Ferlamo::B_VersoClick(QObject*)
{
    if (Q_WorkCheque->Active() && !Q_WorkCheque->IsEmpty())
        Impressao_Verso();
}

// --- copies, list of issued checks, receipts -------------------------------------------------

QString TF_Impressao_Cheque_Ferlamo::MovimentosSelecionados() const
{
    db::Dataset& d = *Q_WorkCheque;
    QStringList chaves;
    // With the list closed or empty there is no record to bookmark or return to, and the result is
    // an empty string.
    if (!d.Active() || d.IsEmpty())
        return {};
    const db::Bookmark aqui = d.GetBookmark();
    d.DisableControls();
    // The grid tells whether the current record is marked, so the marks are gathered by walking
    // the list. The keys therefore come in list order, not in the order in which they were marked.
    for (d.First(); !d.Eof(); d.Next())
        if (DBGrid1->SelectedRows().CurrentRowSelected())
            chaves << QString::number(inteiro(d.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"))));
    d.GotoBookmark(aqui);
    d.EnableControls();
    return chaves.join(u',');
}

void TF_Impressao_Cheque_Ferlamo::ImprimeCopias()
{
    auto* dialogo = new TF_Impressao_Cheque_Ferlamo_Numero(this);
    try {
        dialogo->CompleteCreation();
        dialogo->ShowModal();
    } catch (...) {
        dialogo->Free();
        throw;
    }
    // The answers are copied out because the dialog is freed before they are used.
    const bool confirmado = dialogo->Confirmado;
    // One below the number asked for, since each copy raises it before taking it: 100 becomes 99
    // here and the first copy carries 100. A check without rows to show is skipped before the
    // increment, so it leaves no gap in the numbers.
    qint64 numero = dialogo->Numero - 1;
    dialogo->Free();
    if (!confirmado)
        return;

    ReabreLista();
    // Two halves answer for one movement: a row for each title paid or, when it has no payment, a
    // single row from its EMPENHO with dashes and zeros in the title columns. The NOT EXISTS keeps
    // both from answering together. The column names come from the first half, so the second must
    // keep the same columns in the same order.
    auto pagamentos = consulta(
        {QStringLiteral("SELECT MOVIMENTO_BANCARIO.CODIGO_ESPECIE_MOVIMENTO, MOVIMENTO_BANCARIO.DATA, MOVIMENTO_BANCARIO.NOMINAL,"),
         QStringLiteral("       MOVIMENTO_BANCARIO.DOCUMENTO, RPAD(TITULO_PAGAR.NUMERO_TITULO, 10) NUMERO_TITULO, TITULO_PAGAR.CODIGO_FORNECEDOR,"),
         QStringLiteral("       RPAD(QUIRA_FIN.DESCRICAO_TITULO(TITULO_PAGAR.SEQUENCIAL_TITULO_PAGAR), 40) RAZAO_SOCIAL,"),
         QStringLiteral("       PAGAMENTO_TITULO.VALOR_LIQUIDO, BANCO.NOME NOME_BANCO, ESPECIE_TITULO.CODIGO_ESPECIE,"),
         QStringLiteral("       TITULO_PAGAR.SEQUENCIAL_TITULO_PAGAR ORDEM, PAGAMENTO_TITULO.ID_PAGAMENTO_TITULO ORDEM_PAGAMENTO"),
         QStringLiteral("  FROM QUIRA_FIN.PAGAMENTO_TITULO PAGAMENTO_TITULO"),
         QStringLiteral("  JOIN QUIRA_FIN.TITULO_PAGAR TITULO_PAGAR ON TITULO_PAGAR.SEQUENCIAL_TITULO_PAGAR = PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.ESPECIE_TITULO ESPECIE_TITULO"),
         QStringLiteral("    ON ESPECIE_TITULO.SEQUENCIAL_ESPECIE_TITULO = TITULO_PAGAR.SEQUENCIAL_ESPECIE_TITULO"),
         QStringLiteral("  JOIN QUIRA_FIN.MOVIMENTO_BANCARIO MOVIMENTO_BANCARIO"),
         QStringLiteral("    ON MOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO = PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CONTA_CORRENTE"),
         QStringLiteral("    ON CONTA_CORRENTE.SEQUENCIAL_CONTA_CORRENTE = MOVIMENTO_BANCARIO.SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.AGENCIA AGENCIA ON AGENCIA.SEQUENCIAL_AGENCIA = CONTA_CORRENTE.SEQUENCIAL_AGENCIA"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO BANCO ON BANCO.CODIGO_BANCO = AGENCIA.CODIGO_BANCO"),
         QStringLiteral(" WHERE PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial"),
         QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT MOVIMENTO_BANCARIO.CODIGO_ESPECIE_MOVIMENTO, MOVIMENTO_BANCARIO.DATA, MOVIMENTO_BANCARIO.NOMINAL,"),
         QStringLiteral("       MOVIMENTO_BANCARIO.DOCUMENTO, ' -        ', 0, RPAD(EMPENHO.DESCRICAO, 38), MOVIMENTO_BANCARIO.VALOR,"),
         QStringLiteral("       BANCO.NOME, '-', 0, 0"),
         QStringLiteral("  FROM QUIRA_FIN.MOVIMENTO_BANCARIO MOVIMENTO_BANCARIO"),
         QStringLiteral("  JOIN QUIRA_GER.EMPENHO EMPENHO ON EMPENHO.CODIGO_EMPENHO = MOVIMENTO_BANCARIO.CODIGO_EMPENHO"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO BANCO ON BANCO.CODIGO_BANCO = :banco"),
         QStringLiteral(" WHERE MOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial"),
         QStringLiteral("   AND MOVIMENTO_BANCARIO.CODIGO_ESPECIE_MOVIMENTO = 'CHE'"),
         QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.PAGAMENTO_TITULO PAGAMENTO_TITULO"),
         QStringLiteral("                    WHERE PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO = MOVIMENTO_BANCARIO.SEQUENCIAL_MOVIMENTO_BANCARIO)"),
         QStringLiteral(" ORDER BY DOCUMENTO, ORDEM, ORDEM_PAGAMENTO")});
    // The bank is the same for all the copies, so it is bound once outside the loop; only the
    // movement changes from check to check.
    pagamentos->ParamByName(QStringLiteral("banco")).SetAsLargeInt(inteiro(edtBanco->Value()));
    report::Extenso extenso;
    QStringList linhas;
    db::Dataset& lista = *Q_WorkCheque;
    for (lista.First(); !lista.Eof(); lista.Next()) {
        pagamentos->Close();
        pagamentos->ParamByName(QStringLiteral("sequencial"))
            .SetAsLargeInt(inteiro(lista.FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"))));
        pagamentos->Open();
        if (pagamentos->IsEmpty())
            continue;
        CopiaCheque copia;
        copia.numero = ++numero;
        // Reads from the current payment row. The heading fields are taken while the query stands
        // on its first row, so they must be read before the loop below moves it to the end.
        const auto texto = [&](const char* campo) { return pagamentos->FieldByName(QLatin1String(campo))->AsString(); };
        copia.nomeBanco = texto("NOME_BANCO");
        copia.agencia = edtAgencia->Text();
        const db::Field* data = pagamentos->FieldByName(QStringLiteral("DATA"));
        copia.data = data->IsNull() ? QString() : TextoData(data->AsDateTime());
        copia.documento = texto("DOCUMENTO");
        // The amount, in figures and in words, is that of the check in the work list and not a sum
        // of the payment lines.
        copia.valor = lista.FieldByName(QStringLiteral("VALOR"))->AsFloat();
        extenso.setValor(copia.valor);
        copia.extenso = extenso.texto();
        copia.nominal = texto("NOMINAL");
        for (; !pagamentos->Eof(); pagamentos->Next())
            copia.pagamentos.append({texto("CODIGO_ESPECIE"), texto("NUMERO_TITULO"), texto("RAZAO_SOCIAL"),
                                     pagamentos->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat()});
        linhas << LinhasCopiaCheque(copia);
    }
    lista.First();

    // In the private temporary folder: the working folder may be shared or not writable.
    const QString caminho = PastaTemporaria() + QStringLiteral("Cheque.txt");
    // It stays in scope to the end of the function, so it spans the writing of the file and its
    // hand-over to the printer.
    const TravaArquivo trava(caminho);
    ArquivoTexto arquivo;
    arquivo.Rewrite(caminho);
    try {
        for (const QString& l : linhas)
            arquivo.WriteLn(l);
        // The file is closed before it is sent, so that the printer gets the complete text.
        arquivo.Close();
    } catch (...) {
        // A second failure while closing is dropped, so the caller sees the error that came first.
        try {
            arquivo.Close();
        } catch (...) {
        }
        throw;
    }
    // Returns once the printer has taken the file; a refusal reaches the error dialog.
    EnviaArquivoImpressora(caminho);
}

void TF_Impressao_Cheque_Ferlamo::RelacaoChequesEmitidos(const QString& movimentos)
{
    // The report is created without an owner and deleted on both ways out, after the preview has
    // returned or an exception has passed.
    auto* relatorio = new TF_Rel_Cheque_Emitido();
    try {
        relatorio->NomeBanco = edtNomeBanco->Text();
        relatorio->Abre(movimentos);
        // Only the size is changed; the other properties of the report's font are kept. It has to
        // be set before Preview, which shows the result.
        report::FontSpec fonte = relatorio->QuickRep().font();
        fonte.pointSize = 8;
        relatorio->QuickRep().setFont(fonte);
        relatorio->Preview();
    } catch (...) {
        delete relatorio;
        throw;
    }
    delete relatorio;
}

void TF_Impressao_Cheque_Ferlamo::B_CopiaClick(QObject*)
{
    ImprimeCopias();
}

void TF_Impressao_Cheque_Ferlamo::B_RelacaoClick(QObject*)
{
    // Lists the checks that a print would take at this moment, under the same number range; the
    // rows marked in the grid play no part. The key text is overwritten here, and numeraLista
    // builds it anew before a print uses it.
    QStringList chaves;
    for (const ChequeImpressao& c : ChequesAImprimir())
        chaves << QString::number(c.sequencialMovimento);
    clausula_in_movimento = chaves.join(u',');
    RelacaoChequesEmitidos(clausula_in_movimento);
}

void TF_Impressao_Cheque_Ferlamo::B_ReciboClick(QObject*)
{
    // At least one row must be marked: the current row alone does not count, and without a mark
    // the handler ends before the dialog is made.
    if (DBGrid1->SelectedRows().Count() == 0) {
        ui::MessageDlg(M::SelecioneCheques, ui::mtInformation, ui::mbOKOnly);
        return;
    }
    auto* dialogo = new TF_Relatorio_Recibo(this);
    try {
        dialogo->CompleteCreation();
        dialogo->ShowModal();
    } catch (...) {
        dialogo->Free();
        throw;
    }
    dialogo->Free();
}

} // namespace quira

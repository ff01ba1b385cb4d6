/*
 * Lets the user pick a bank and a return file, then hands the whole form to the bank's return
 * routine, which is found by name through Entrada. LocalizaBanco is the common first step of the
 * handlers: it positions Q_Banco, from which RotinaRetorno then reads the routine's name, so the
 * two must run in that order. Q_Retorno is an in-memory dataset laid out by SqlRetorno, and its
 * current row supplies the parameters of Q_Ocorrencias, so moving through the upper grid changes
 * the lower one.
 */
#include "erp/objects/U_Processar_Retorno.h"

#include "erp/objects/HostInterface.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/Query.h"
#include "erp/objects/ConsultaTela.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/DBGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quira {

TF_Processar_Retorno* F_Processar_Retorno = nullptr;

namespace {

// Turns a null result of the lookup into an exception, so the constructor can use the reference
// without a test and an unknown database name stops the form from being built.
db::Database& baseDe(const QString& nome)
{
    db::Database* d = db::Database::find(nome);
    if (!d)
        throw Exception(QStringLiteral("Database %1 not found").arg(nome));
    return *d;
}

} // namespace

// Describes the columns of Q_Retorno as a one-row SELECT of literals: the literal gives the type
// and the alias gives the name. A 0 makes a number, SYSDATE a date and blanks a text. The aliases
// IR1 to IR5 and CODIGO_BANCO must stay equal to the parameter names in SqlOcorrencias, which are
// filled from this dataset.
QString TF_Processar_Retorno::SqlRetorno()
{
    // Text columns are as wide as the blanks of their literals.
    const QString t26 = QStringLiteral("'%1'").arg(QString(26, u' '));
    QStringList colunas{
        QStringLiteral("0 ID"),
        t26 + QStringLiteral(" SITUACAO"),
        t26 + QStringLiteral(" CGC"),
        t26 + QStringLiteral(" FORNECEDOR"),
        QStringLiteral("0 BANCO"),
        t26 + QStringLiteral(" AGENCIA"),
        t26 + QStringLiteral(" DIGITO_AGENCIA"),
        QStringLiteral("0 CONTA_CORRENTE"),
        t26 + QStringLiteral(" DIGITO_CONTA_CORRENTE"),
        QStringLiteral("'%1' CAMPO_TOTAL").arg(QString(51, u' ')),
        t26 + QStringLiteral(" NUMERO_PAGAMENTO"),
        QStringLiteral("0 VALOR_DOCUMENTO"),
        QStringLiteral("0 VALOR_PAGAMENTO"),
        QStringLiteral("0 TIPO_DOCUMENTO"),
        QStringLiteral("0 FORMA_PAGAMENTO"),
        QStringLiteral("SYSDATE DATA_VENCIMENTO"),
        QStringLiteral("SYSDATE DATA_PAGAMENTO"),
        t26 + QStringLiteral(" IR1"),
        t26 + QStringLiteral(" IR2"),
        t26 + QStringLiteral(" IR3"),
        t26 + QStringLiteral(" IR4"),
        t26 + QStringLiteral(" IR5"),
        t26 + QStringLiteral(" NUMERO_TITULO"),
        QStringLiteral("' ' TIPO"),
        QStringLiteral("0 CODIGO_BANCO"),
        QStringLiteral("0 ID_TITULO_PAGAR_MODALIDADE"),
        QStringLiteral("0 PROCESSAR"),
        QStringLiteral("0 AGENDAMENTO"),
    };
    return QStringLiteral("SELECT /*PRG# 3756*/ ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM DUAL");
}

// Builds one SELECT per occurrence column, five in total with four "union all" lines between them.
// UNION ALL keeps duplicates, so a code that stands in both IR1 and IR3 is listed twice.
QStringList TF_Processar_Retorno::SqlOcorrencias()
{
    QStringList sql;
    for (int i = 1; i <= 5; ++i) {
        if (i > 1)
            sql << QStringLiteral("union all");
        // The arg call binds to the WHERE literal alone, so for i = 3 the line compares with :IR3,
        // while :CODIGO_BANCO is the same parameter in all five parts.
        sql << QStringLiteral("SELECT /*PRG# 3756*/ O.DIGITO_BANCARIO, O.DESCRICAO FROM QUIRA_FIN.OCORRENCIA_RETORNO O")
            << QStringLiteral(" WHERE O.DIGITO_BANCARIO = :IR%1 AND O.CODIGO_BANCO = :CODIGO_BANCO").arg(i);
    }
    return sql;
}

TF_Processar_Retorno::TF_Processar_Retorno(QObject* owner, const QString& baseDados)
    : ui::TForm(owner, QStringLiteral("F_Processar_Retorno"), QStringLiteral("TF_Processar_Retorno"))
{
    SetCaption(QStringLiteral("Processar Arquivo Retorno"));
    resize(900, 560);

    Q_Retorno = new db::MemoryDataset(this);
    Q_Retorno->setObjectName(QStringLiteral("Q_Retorno"));
    // The fields must exist before Q_Ocorrencias is linked and opened further down, because its
    // parameters are looked up among them by name.
    Q_Retorno->CreateFieldsFromTemplate(baseDe(baseDados), SqlRetorno());
    Upd_Retorno = new db::UpdateSql(this);
    Upd_Retorno->setObjectName(QStringLiteral("Upd_Retorno"));
    Q_Retorno->SetUpdateObject(Upd_Retorno);
    DS_Retorno = new db::DataSource(this);
    DS_Retorno->setObjectName(QStringLiteral("DS_Retorno"));
    DS_Retorno->SetDataSet(Q_Retorno);

    Q_LocalizaPagamento = ConsultaTela(this, "Q_LocalizaPagamento", baseDados,
                                   {QStringLiteral("select i.sequencial_item_pagamento "),
                                    QStringLiteral(" from quira_fin.item_pagamento_eletronico i"),
                                    QStringLiteral("where id_titulo_pagar_modalidade = :id_titulo_pagar_modalidade")});
    Q_Banco = ConsultaTela(this, "Q_Banco", baseDados,
                       {QStringLiteral("SELECT /*PRG# 3756*/ CODIGO_BANCO, NOME, RETORNO_PAGAMENTO_ELETRONICO"),
                        QStringLiteral("  FROM QUIRA_FIN.BANCO"), QStringLiteral(" WHERE CODIGO_BANCO = :banco")});
    Q_Ocorrencias = ConsultaTela(this, "Q_Ocorrencias", baseDados, SqlOcorrencias());
    // With this link the query has no need of ParamByName calls: :IR1 to :IR5 and :CODIGO_BANCO
    // come from the current row of Q_Retorno.
    Q_Ocorrencias->SetDataSource(DS_Retorno);
    DS_Ocorrencias = new db::DataSource(this);
    DS_Ocorrencias->setObjectName(QStringLiteral("DS_Ocorrencias"));
    DS_Ocorrencias->SetDataSet(Q_Ocorrencias);
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Filter = QStringLiteral("Arquivos retorno (*.RET;*.ret)|*.RET;*.ret|Todos os arquivos (*.*)|*.*");

    auto* layout = new QVBoxLayout(this);
    auto* linhaBanco = new QHBoxLayout;
    linhaBanco->addWidget(new ui::TLabel(this, QStringLiteral("Label9"), QStringLiteral("Banco")));
    edtBanco = new ui::TEdit(this, QStringLiteral("edtBanco"));
    edtBanco->setMaximumWidth(80);
    linhaBanco->addWidget(edtBanco);
    Label10 = new ui::TLabel(this, QStringLiteral("Label10"));
    linhaBanco->addWidget(Label10, 1);
    layout->addLayout(linhaBanco);

    auto* linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(new ui::TLabel(this, QStringLiteral("Label1"), QStringLiteral("Arquivo")));
    Edit2 = new ui::TEdit(this, QStringLiteral("Edit2"));
    linhaArquivo->addWidget(Edit2, 1);
    b_arquivo = new ui::TToolButton(this, QStringLiteral("b_arquivo"));
    b_arquivo->SetCaption(QStringLiteral("..."));
    linhaArquivo->addWidget(b_arquivo);
    b_executar = new ui::TToolButton(this, QStringLiteral("b_executar"));
    b_executar->SetCaption(QStringLiteral("&Executar"));
    linhaArquivo->addWidget(b_executar);
    layout->addLayout(linhaArquivo);

    Label8 = new ui::TLabel(this, QStringLiteral("Label8"), QStringLiteral("Confirmação de Agendamento"));
    layout->addWidget(Label8);

    DBGrid1 = new ui::grid::TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_Retorno);
    DBGrid1->SetReadOnly(true);
    layout->addWidget(DBGrid1, 3);

    DBGrid2 = new ui::grid::TDBGrid(this, QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSource(DS_Ocorrencias);
    DBGrid2->SetReadOnly(true);
    // The field names are plain ASCII, but the captions carry accents and are therefore converted
    // from UTF-8.
    for (auto [campo, titulo] : {std::pair{"DIGITO_BANCARIO", "Código"}, std::pair{"DESCRICAO", "Descrição"}}) {
        ui::grid::TColumn* c = DBGrid2->Columns().Add();
        c->SetFieldName(QString::fromLatin1(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
    layout->addWidget(DBGrid2, 1);

    auto* botoes = new QHBoxLayout;
    b_processa = new ui::TToolButton(this, QStringLiteral("b_processa"));
    b_processa->SetCaption(QStringLiteral("&Processa Retorno"));
    // This class never enables the button; that is left to the return routine, which receives the
    // form.
    b_processa->SetEnabled(false);
    botoes->addWidget(b_processa);
    botoes->addStretch();
    layout->addLayout(botoes);

    edtBanco->OnExit = [this](QObject* s) { edtBancoExit(s); };
    b_arquivo->OnClick = [this](QObject* s) { b_arquivoClick(s); };
    b_executar->OnClick = [this](QObject* s) { b_executarClick(s); };

    // The placeholder row of the statement, as the form resource opens it.
    Q_Retorno->Open();
    // The row is posted before Q_Ocorrencias opens, so that query already has a current row to
    // take its parameters from.
    Q_Retorno->Append();
    Q_Retorno->Post();
    // The bank's descriptions of the current row's codes, following the row.
    Q_Ocorrencias->Open();
}

TF_Processar_Retorno::~TF_Processar_Retorno()
{
    // Several forms can exist at once, such as one created by ProcessaRetornoSemTela, so the
    // global is cleared only when it points to the one being destroyed.
    if (F_Processar_Retorno == this)
        F_Processar_Retorno = nullptr;
}

bool TF_Processar_Retorno::LocalizaBanco()
{
    // Closing first means that text which is no number leaves Q_Banco inactive, instead of still
    // holding the bank found before.
    Q_Banco->Close();
    bool ok = false;
    // " 341 " gives 341 and "001" gives 1, while an empty box, "34a" or a number too large for an
    // int sets ok to false.
    const int banco = edtBanco->Text().trimmed().toInt(&ok);
    if (!ok) {
        Label10->SetCaption(QString());
        return false;
    }
    Q_Banco->ParamByName(QStringLiteral("banco")).SetAsInteger(banco);
    Q_Banco->Open();
    // For an unknown code the query stays open but empty, and the label is blanked so that it
    // doesn't show the previous bank's name.
    Label10->SetCaption(Q_Banco->IsEmpty() ? QString() : Q_Banco->FieldByName(QStringLiteral("NOME"))->AsString());
    return !Q_Banco->IsEmpty();
}

QString TF_Processar_Retorno::RotinaRetorno() const
{
    // Covers both ways LocalizaBanco can fail: closed after unreadable text, open without rows
    // after an unknown code.
    if (!Q_Banco->Active() || Q_Banco->IsEmpty())
        return {};
    return Q_Banco->FieldByName(QStringLiteral("RETORNO_PAGAMENTO_ELETRONICO"))->AsString().trimmed().toLower();
}

void TF_Processar_Retorno::edtBancoExit(QObject*)
{
    // The result is ignored on purpose of this event: leaving the box just refreshes Label10, and
    // the buttons give the warning.
    LocalizaBanco();
}

void TF_Processar_Retorno::b_arquivoClick(QObject*)
{
    // The lookup runs again on the text now in the box, so the handler doesn't depend on an
    // earlier exit event.
    if (!LocalizaBanco()) {
        ui::MessageDlg(QStringLiteral("Informe o banco do arquivo retorno."), ui::mtWarning, {ui::mbOK});
        return;
    }
    db::Query pasta;
    // Uses the connection of Q_Banco, and so the database name the form was built with.
    pasta.SetDatabase(Q_Banco->database());
    // A bank can have several accounts with a directory. The rows are ordered by account and the
    // first one is used, so with accounts 7 and 12 the directory of 7 is proposed.
    pasta.SQL().Assign({QStringLiteral("SELECT /*PRG# 3756*/ PP.DIRETORIO_ARQUIVO_RETORNO"),
                        QStringLiteral("  FROM QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO PP"),
                        QStringLiteral("  JOIN QUIRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = PP.SEQUENCIAL_CONTA_CORRENTE"),
                        QStringLiteral("  JOIN QUIRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
                        QStringLiteral(" WHERE A.CODIGO_BANCO = :banco AND PP.DIRETORIO_ARQUIVO_RETORNO IS NOT NULL"),
                        QStringLiteral(" ORDER BY PP.SEQUENCIAL_CONTA_CORRENTE")});
    pasta.ParamByName(QStringLiteral("banco")).SetAsInteger(Q_Banco->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger());
    pasta.Open();
    OpenDialog1->InitialDir = pasta.IsEmpty() ? QString() : pasta.Fields(0)->AsString();
    // Cancelling the dialog leaves the path already in Edit2 untouched.
    if (OpenDialog1->Execute())
        Edit2->SetText(OpenDialog1->FileName);
}

void TF_Processar_Retorno::b_executarClick(QObject*)
{
    if (!LocalizaBanco()) {
        ui::MessageDlg(QStringLiteral("Informe o banco do arquivo retorno."), ui::mtWarning, {ui::mbOK});
        return;
    }
    if (Edit2->Text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Informe o arquivo retorno."), ui::mtWarning, {ui::mbOK});
        return;
    }
    // Must follow a successful LocalizaBanco, as the name is read from the row it found.
    const QString rotina = RotinaRetorno();
    // The name comes from a table, so it is checked against the payment-return entries before the
    // lookup: the cast is valid only for functions of that signature. An unset Entrada also ends
    // in null, and both cases lead to the warning below. The temporary byte array lives until the
    // full expression ends, which covers the call.
    auto exportacao = erp::isPaymentReturnExport(rotina) && Entrada
                          ? reinterpret_cast<erp::PaymentReturnExport>(Entrada(rotina.toLatin1().constData()))
                          : nullptr;
    if (!exportacao) {
        ui::MessageDlg(QStringLiteral("no return routine for this bank (%1%2)")
                           .arg(Q_Banco->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsString(),
                                rotina.isEmpty() ? QString() : QStringLiteral(": ") + rotina),
                       ui::mtWarning, {ui::mbOK});
        return;
    }
    // The routine takes the address of a form pointer, and "this" has no address, hence the local
    // copy. The routine reads the path from Edit2 of that form.
    TF_Processar_Retorno* tela = this;
    exportacao(&tela);
}

} // namespace quira

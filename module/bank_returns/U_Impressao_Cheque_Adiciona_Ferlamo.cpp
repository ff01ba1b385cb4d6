/*
 * Lets the operator return a check movement to the work list of the screen that owns the dialog.
 * One query over the bank movements fills the grid; accepting the current row sets or inserts its
 * work_cheque row with imprime = 1, has the owner reopen its list, and runs the query again so
 * that the added row drops out. The account is read from the owner's seq_conta at each query, so
 * the dialog has no account choice of its own. Refused input shows a message and raises EAbort,
 * which ends the handler before a row is written.
 */
#include "module/bank_returns/U_Impressao_Cheque_Adiciona_Ferlamo.h"

#include "module/bank_returns/U_Impressao_Cheque_Ferlamo.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace quira {

namespace M = MensagensCheque;

namespace {

// A document of '-' marks a check without a number, so the flag decides between equality and
// inequality on that column. Only the printed variant contains :inicio and :fim; the caller must
// bind them under the same flag.
QStringList SqlMovimentos(bool impressos)
{
    QStringList sql{QStringLiteral("SELECT m.documento, m.nominal, m.valor, m.data, m.sequencial_movimento_bancario"),
                    QStringLiteral("  FROM quira_fin.movimento_bancario m"),
                    QStringLiteral(" WHERE m.codigo_especie_movimento = 'CHE'"),
                    QStringLiteral("   AND m.sequencial_conta_corrente = :conta")};
    // TRUNC drops the time of day, so a check dated the 31st at 15:40 still falls in a period
    // whose end is bound as the 31st at midnight.
    if (impressos)
        sql << QStringLiteral("   AND m.documento <> '-'") << QStringLiteral("   AND TRUNC(m.data) BETWEEN :inicio AND :fim");
    else
        sql << QStringLiteral("   AND m.documento = '-'");
    // Rows waiting in the work list are hidden, but a work row with imprime = 0 does not hide its
    // movement: that is the state in which a print run leaves its checks, and they may be added
    // again.
    sql << QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM work_cheque w")
        << QStringLiteral("                    WHERE w.sequencial_movimento_bancario = m.sequencial_movimento_bancario")
        << QStringLiteral("                      AND w.imprime = 1)")
        << QStringLiteral(" ORDER BY m.documento, m.sequencial_movimento_bancario");
    return sql;
}

std::unique_ptr<db::Query> consulta(const QStringList& sql)
{
    auto q = std::make_unique<db::Query>();
    q->SetDatabaseName(DataBaseName);
    q->SQL().Assign(sql);
    return q;
}

} // namespace

// The owner is kept as a plain pointer for the account and the list refresh, so it must outlive
// the dialog.
TF_Impressao_Cheque_Adiciona_Ferlamo::TF_Impressao_Cheque_Adiciona_Ferlamo(TF_Impressao_Cheque_Ferlamo* owner)
    : TF_Single_Form(owner, QStringLiteral("F_Impressao_Cheque_Adiciona_Ferlamo"),
                     forms::FormClass(QStringLiteral("TF_Impressao_Cheque_Adiciona_Ferlamo"), QStringLiteral("TF_Single_Form"))),
      tela_(owner)
{
    SetCaption(QStringLiteral("Adicionar Cheques"));
    resize(560, 420);
    // The inherited exit button becomes the accept button, which is why closing needs a button of
    // its own.
    B_Sair->SetCaption(QStringLiteral("&OK"));
    B_Cancela = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});

    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    auto* layout = new QVBoxLayout(corpo);
    auto* linha = new QHBoxLayout;
    RadioGroup1 = new ui::TRadioGroup(corpo, QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("Não Impressos"), QStringLiteral("Impressos")});
    RadioGroup1->SetColumns(2);
    RadioGroup1->setMinimumHeight(48);
    linha->addWidget(RadioGroup1);
    DateEdit1 = new ui::TDateEdit(corpo, QStringLiteral("DateEdit1"));
    DateEdit2 = new ui::TDateEdit(corpo, QStringLiteral("DateEdit2"));
    linha->addWidget(DateEdit1);
    linha->addWidget(DateEdit2);
    B_Consulta = new ui::TButton(corpo, QStringLiteral("B_Consulta"), QStringLiteral("Executa a consulta"));
    linha->addWidget(B_Consulta);
    layout->addLayout(linha);

    Q_Movimento = new db::Query(this);
    Q_Movimento->setObjectName(QStringLiteral("Q_Movimento"));
    Q_Movimento->SetDatabaseName(DataBaseName);
    Q_Movimento->AfterOpen = [](db::Dataset& d) {
        if (db::Field* f = d.FindField(QStringLiteral("VALOR")))
            f->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    };
    DS_Movimento = new db::DataSource(this);
    DS_Movimento->SetDataSet(Q_Movimento);
    DBGrid1 = new ui::grid::TDBGrid(corpo, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_Movimento);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetOptions((ui::grid::DefaultDBGridOptions & ~ui::grid::dgEditing) | ui::grid::dgRowSelect);
    for (const auto& [campo, titulo] : {std::pair{"DOCUMENTO", "Documento"}, std::pair{"NOMINAL", "Nominal"}, std::pair{"VALOR", "Valor"}}) {
        ui::grid::TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(QLatin1String(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
    layout->addWidget(DBGrid1, 1);

    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    RadioGroup1->OnClick = [this](QObject* s) { RadioGroup1Click(s); };
    B_Consulta->OnClick = [this](QObject* s) { B_ConsultaClick(s); };
    // A double click takes the same path as the button and does nothing while the button is
    // disabled.
    DBGrid1->OnDblClick = [this](QObject* s) {
        if (B_Sair->Enabled())
            B_SairClick(s);
    };
}

void TF_Impressao_Cheque_Adiciona_Ferlamo::FormCreate(QObject* sender)
{
    TF_Single_Form::FormCreate(sender);
    // Index 0 is the choice of checks not printed; the handlers test for index 1 to recognise
    // printed ones.
    RadioGroup1->SetItemIndex(0);
}

void TF_Impressao_Cheque_Adiciona_Ferlamo::RadioGroup1Click(QObject*)
{
    const bool impressos = RadioGroup1->ItemIndex() == 1;
    // The period applies to printed checks only. Leaving that choice discards the dates, so coming
    // back to it starts with empty fields, which B_ConsultaClick refuses.
    if (!impressos) {
        DateEdit1->SetText(QString());
        DateEdit2->SetText(QString());
    }
    DateEdit1->SetEnabled(impressos);
    DateEdit2->SetEnabled(impressos);
}

void TF_Impressao_Cheque_Adiciona_Ferlamo::B_ConsultaClick(QObject*)
{
    const bool impressos = RadioGroup1->ItemIndex() == 1;
    QDate inicio;
    QDate fim;
    if (impressos) {
        if (DateEdit1->IsEmpty() || DateEdit2->IsEmpty()) {
            ui::MessageDlg(M::PeriodoEmBranco, ui::mtError, ui::mbOKOnly);
            if (DateEdit1->CanFocus())
                DateEdit1->SetFocus();
            throw EAbort();
        }
        inicio = DateEdit1->Date();
        fim = DateEdit2->Date();
        // Equal dates pass and mean a single day.
        if (fim < inicio) {
            ui::MessageDlg(M::PeriodoInvertido, ui::mtError, ui::mbOKOnly);
            if (DateEdit1->CanFocus())
                DateEdit1->SetFocus();
            throw EAbort();
        }
    }
    // The statement differs between the two choices, so the old result is closed before the text
    // is replaced, and the parameters are bound only once the new text is in place.
    Q_Movimento->Close();
    Q_Movimento->SQL().Assign(SqlMovimentos(impressos));
    Q_Movimento->ParamByName(QStringLiteral("conta")).SetAsInteger(tela_->seq_conta);
    if (impressos) {
        Q_Movimento->ParamByName(QStringLiteral("inicio")).SetAsDateTime(makeDateTime(inicio, QTime(0, 0)));
        Q_Movimento->ParamByName(QStringLiteral("fim")).SetAsDateTime(makeDateTime(fim, QTime(0, 0)));
    }
    Q_Movimento->Open();
}

void TF_Impressao_Cheque_Adiciona_Ferlamo::B_SairClick(QObject*)
{
    if (!Q_Movimento->Active() || Q_Movimento->IsEmpty())
        return;
    const qint64 sequencial =
        qint64(std::llround(Q_Movimento->FieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO"))->AsFloat()));
    // Three cases follow from the work row: with imprime 1 the check is refused as a duplicate,
    // with imprime 0 it is switched back on, and without a row it is copied from the movement.
    auto existe = consulta({QStringLiteral("SELECT imprime FROM Work_Cheque"), QStringLiteral("WHERE (sequencial_movimento_bancario = :sequencial)")});
    existe->ParamByName(QStringLiteral("sequencial")).SetAsLargeInt(sequencial);
    existe->Open();
    if (!existe->IsEmpty() && std::llround(existe->Fields(0)->AsFloat()) == 1) {
        ui::MessageDlg(M::RegistroExiste, ui::mtError, ui::mbOKOnly);
        if (DBGrid1->CanFocus())
            DBGrid1->SetFocus();
        throw EAbort();
    }
    std::unique_ptr<db::Query> grava;
    if (!existe->IsEmpty()) {
        grava = consulta({QStringLiteral("UPDATE Work_Cheque"), QStringLiteral("SET imprime = 1"),
                          QStringLiteral("WHERE sequencial_movimento_bancario = :sequencial")});
    } else {
        // The literal 1 lands in IMPRIME and the movement's imprime_recibo in RECIBO; the select
        // list must stay in the order of the insert columns.
        grava = consulta(
            {QStringLiteral("INSERT INTO work_cheque (SEQUENCIAL_MOVIMENTO_BANCARIO,SEQUENCIAL_CONTA_CORRENTE,DOCUMENTO,NOMINAL,VALOR,IMPRIME,RECIBO,DATA)"),
             QStringLiteral("SELECT sequencial_movimento_bancario,sequencial_conta_corrente,documento,nominal,valor,1,imprime_recibo,data"),
             QStringLiteral("FROM quira_fin.movimento_bancario"), QStringLiteral("WHERE (sequencial_movimento_bancario = :sequencial)")});
    }
    grava->ParamByName(QStringLiteral("sequencial")).SetAsLargeInt(sequencial);
    grava->ExecSQL();
    // The owner rereads its list first; the query here then runs with the choice and dates as they
    // stand now, and its NOT EXISTS condition removes the row just added.
    tela_->ReabreLista();
    B_ConsultaClick(B_Consulta);
}

void TF_Impressao_Cheque_Adiciona_Ferlamo::B_CancelaClick(QObject*)
{
    Close();
}

} // namespace quira

// The receivable record screen's after-issue tabs reached as a user reaches them in the host: the
// main window's "Títulos a Receber", a demo title, "Altera", then "Histórico Recebimento",
// "Negociação" and "Instruções" (add an instruction, read an observation, delete one).

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/grid/DBGrid.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace quira;

namespace {

void execute(erp::HostSession& session, const QString& sql)
{
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().Add(sql);
    q.ExecSQL();
}

// Reads on the session's own connection, so it also sees changes that have not been committed yet.
qint64 count(erp::HostSession& session, const QString& sql)
{
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0)->AsInteger();
}

// A click as the user's: an error ends in the application's handler.
void click(ui::TForm& form, const char* name)
{
    auto* b = form.FindComponentAs<ui::TSpeedButton>(QLatin1String(name));
    ASSERT_TRUE(b) << name;
    try {
        b->Click();
    } catch (...) {
        ui::Application().HandleException(b->Widget());
    }
}

TEST(HostReceivableRecordTabs, HistoryNegotiationAndInstructionsOfADemoTitle)
{
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    // Title 74 of the demo, in Itaú's bordero with four instructions, got a first deposit.
    execute(session, QStringLiteral("INSERT INTO QUIRA_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, "
                                    "SEQUENCIAL_MOVIMENTO_BANCARIO, MOEDA_RECEBIMENTO, CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, ACRESCIMO1, "
                                    "ACRESCIMO2, DESCONTO1, DESCONTO2, VALOR_LIQUIDO) VALUES (740, 74, 70, 1, 11, "
                                    "TO_DATE('01/03/2025', 'DD/MM/YYYY'), 500, 0, 0, 0, 0, 500)"));
    // Committed before any screen opens. This single deposit of 500 is what the history tab must
    // show later: one row, and "500,00" in the summary.
    session.database().Commit();
    erp::MainWindow window(session);
    QAction* entry = window.entryAction(QStringLiteral("Financeiro/Contas a Receber"), QStringLiteral("Títulos a Receber"));
    ASSERT_TRUE(entry && entry->isEnabled());

    ui::TScopedDialogs dialogs;
    QStringList seen;
    QString observation;
    int historyRows = -1, instructionsAfterAdd = -1, instructionsAfterDelete = -1;
    bool negotiationShown = false, bankChecked = false;
    QString summary;
    db::Query* titles = nullptr;
    db::Query* instructions = nullptr;
    // Runs once for each modal window and nests when a click in here opens another one. `titles`
    // and `instructions` are filled by the outer calls and used by the inner ones.
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        seen << form.ClassName();
        if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo")) {
            titles = form.findChild<db::Query*>(QStringLiteral("Q_Titulo_Receber"));
            ASSERT_TRUE(titles);
            // Puts the list on title 74, since "B_Altera" opens the current row. The click returns
            // after the record screen has been worked through and closed, and only then is the
            // list closed.
            ASSERT_TRUE(titles->Locate(QStringLiteral("CHAVE"), 74));
            click(form, "B_Altera");
            form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo_Detalhe")) {
            auto* pages = form.FindComponentAs<ui::TPageControl>(QStringLiteral("PageControl1"));
            ASSERT_TRUE(pages);
            // "Histórico Recebimento" and its summary.
            pages->SetActivePage(form.FindComponentAs<ui::TTabSheet>(QStringLiteral("TabSheet2")));
            // Read after the tab has been made active, so whatever the page does on being shown
            // has already happened.
            historyRows = form.findChild<db::Query*>(QStringLiteral("Q_Baixa"))->RecordCount();
            summary = form.FindComponentAs<ui::TDBText>(QStringLiteral("DBText7"))->Caption();
            // "Negociação".
            auto* negotiation = form.FindComponentAs<ui::TTabSheet>(QStringLiteral("TabSheet4"));
            // Taken before the page is activated, so the answer is about the tab as the screen
            // offered it.
            negotiationShown = negotiation->TabVisible();
            pages->SetActivePage(negotiation);
            bankChecked = form.FindComponentAs<ui::TRadioButton>(QStringLiteral("cxRB_Banco"))->Checked();
            // "Instruções": add one, read an observation, delete the new one.
            pages->SetActivePage(form.FindComponentAs<ui::TTabSheet>(QStringLiteral("TabSheet5")));
            // Must be set before the add button is clicked, because the nested call for the
            // instruction screen writes its fields through this pointer.
            instructions = form.findChild<db::Query*>(QStringLiteral("Q_Instrucao"));
            click(form, "b_add_instrucao");
            // The nested screen has saved and closed by now, so the four instructions of the demo
            // have become five.
            instructionsAfterAdd = instructions->RecordCount();
            // Moves from the new instruction to one of the demo's. The double-click below then
            // opens the observation window, whose text is compared with the one expected for this
            // row.
            ASSERT_TRUE(instructions->Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 7403));
            auto* grid = form.FindComponentAs<ui::grid::TDBGrid>(QStringLiteral("DBGrid2"));
            // The handler is called directly, with the grid's widget as the sender, in place of a
            // real double-click.
            grid->OnDblClick(grid->Widget());
            // The new row's key was generated, so it is found by the observation that was typed.
            // Being on the right row matters, because the delete that follows acts on the current
            // one.
            ASSERT_TRUE(instructions->Locate(QStringLiteral("OBSERVACAO"), QStringLiteral("Visto pelo host")));
            // Queued before the click, because the question is asked during it. Answering Yes lets
            // the delete go ahead.
            dialogs->ExpectMessage(ui::mtConfirmation, QStringLiteral("Deseja excluir registro?"), ui::mrYes);
            click(form, "b_del_instrucao");
            instructionsAfterDelete = instructions->RecordCount();
            // Drops any pending edit of the title itself before closing. The only dialog scripted
            // in this test is the one for the delete.
            titles->Cancel();
            form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo_Detalhe_Instrucao")) {
            // The add button has already opened a new row in this dataset, so the fields are set
            // on it directly and "B_Grava" stores them.
            instructions->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->SetAsInteger(8);
            instructions->FieldByName(QStringLiteral("COMPLEMENTO"))->SetAsString(QStringLiteral("."));
            instructions->FieldByName(QStringLiteral("OBSERVACAO"))->SetAsString(QStringLiteral("Visto pelo host"));
            click(form, "B_Grava");
            form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo_Observacao_Instrucao")) {
            // Copied before the close, while the memo still shows the row that was double-clicked.
            observation = form.FindComponentAs<ui::TDBMemo>(QStringLiteral("DBMemo1"))->Text();
            form.Close();
        } else {
            // An unexpected window is closed so that the test can go on. Its class name is already
            // in `seen`, so the comparison below fails and names it.
            form.Close();
        }
    });
    entry->trigger();
    ui::Application().SetModalDriver({});

    // The sequence also proves the nesting: the instruction and observation screens both opened
    // from within a single visit to the record screen.
    EXPECT_EQ(seen, (QStringList{"TF_Titulo_Receber_Novo", "TF_Titulo_Receber_Novo_Detalhe", "TF_Titulo_Receber_Novo_Detalhe_Instrucao",
                                 "TF_Titulo_Receber_Novo_Observacao_Instrucao"}));
    EXPECT_EQ(historyRows, 1);
    EXPECT_EQ(summary, QStringLiteral("500,00"));
    EXPECT_TRUE(negotiationShown);
    EXPECT_TRUE(bankChecked);
    EXPECT_EQ(instructionsAfterAdd, 5);
    EXPECT_EQ(observation, QStringLiteral("Cliente com acordo de pagamento; nao protestar."));
    EXPECT_EQ(instructionsAfterDelete, 4);
    // Four instructions plus one added minus one deleted leaves four. Counting in the table
    // confirms that the rows on screen agree with what is stored.
    EXPECT_EQ(count(session, QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = 74")), 4);
    // Checks that the scripted delete question was really asked.
    dialogs->Verify();
    session.stop();
}

} // namespace

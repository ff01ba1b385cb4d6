// The host program's commands and jobs run as a user runs them, without a display, on the demo
// database of the tests' engine: a demo file on the embedded engine, which the first run makes; on
// the server a clone of the demo database named by its URI, its accounts' bank folders in the
// test's folder as the file's would be. A relative file is looked for in the current folder, then
// beside the database: a server database has nothing beside it, so there the jobs run in the
// folder of the demo's files. (What only a database file has, --reset, a locked, corrupt or earlier
// build's file, is HostProgramTest.cpp.)

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/erp/HostRun.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestHttpService.h"
#include "tests/support/XvfbServer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <memory>

namespace {

using quira::test::HostRun;
using quira::test::HostTestDatabase;
using quira::test::readFile;
using quira::test::runHost;

// The folder a job runs in when the test shows that relative names are found beside the
// database: another one on the embedded engine; on the server, where nothing is beside the
// database, the folder of the demo's files.
QString elsewhereThan(const QString& work)
{
    // A server run gets its own work folder back, while on the embedded engine each call makes
    // another temporary folder. A caller that later looks for output of the job must therefore
    // keep the returned path, as the cobranca test does to find caixa.rem, and not call this a
    // second time.
    return quira::test::testDbEngine() == quira::test::DbEngine::Postgres ? work : quira::test::makeTempDir();
}

// One row of the database the host left, read after the host has exited.
QStringList batchState(const HostTestDatabase& demo, int batch)
{
    // The session is opened first so that it is destroyed last. Attach is handed the bare pointer
    // from get(), and the Database and Query declared below go out of scope before the connection
    // they work through.
    auto connection = demo.openSession();
    quira::db::Database database(QStringLiteral("HostTest_Base"));
    database.Attach(connection.get());
    quira::db::Query q;
    q.SetDatabase(&database);
    q.SQL().Add(QStringLiteral("SELECT SITUACAO, NOME_ARQUIVO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = :lote"));
    // The batch number goes in as a bound parameter, so it needs no quoting in the SQL text.
    q.ParamByName(QStringLiteral("lote")).SetAsInteger(batch);
    q.Open();
    // A batch that does not exist gives an empty list, not a list of empty strings. The callers
    // read it with value(0), which returns an empty string for a missing entry, so a lost batch
    // fails the comparison with "A" instead of indexing past the end.
    return q.IsEmpty() ? QStringList() : QStringList{q.Fields(0)->AsString(), q.Fields(1)->AsString()};
}

// Changes the demo data between runs of the host. The statement runs in a session of its own that
// ends on return, before the next host process starts. A test that has to keep a transaction open
// while the host runs cannot use this; the concurrent approval test has its own executa on a
// connection it holds.
void execute(const HostTestDatabase& demo, const QString& sql)
{
    // As in batchState, the connection is declared before the Database and the Query so that it
    // outlives both.
    auto connection = demo.openSession();
    quira::db::Database db(QStringLiteral("HostTest_Base"));
    db.Attach(connection.get());
    quira::db::Query q;
    q.SetDatabase(&db);
    q.SQL().Add(sql);
    q.ExecSQL();
}

} // namespace

// A new database, then the same one again: the hand-over, the language and the exports. On the
// server a new database is an empty one, which the host fills as it fills a new file.
TEST(HostJobs, BatchRunOnANewDatabaseHandsOverAndListsTheExports)
{
    // Holds the server database for the whole test. It is declared outside the if because both
    // passes of the loop use its URI; on the embedded engine it stays null.
    std::unique_ptr<quira::test::TestDatabase> servidor;
    // Names a file that does not exist yet in a folder just made, so the first pass has to create
    // the database.
    QString database = quira::test::makeTempDir() + QStringLiteral("/demo.db");
    if (quira::test::testDbEngine() == quira::test::DbEngine::Postgres) {
        servidor = quira::test::createTestDatabase(quira::test::TestContent::Empty);
        database = servidor->uri();
    }
    // The order of the passes matters: "new" creates and fills the database, and "existing" then
    // opens what the first pass left under the same name. Swapped, both expected captions would be
    // wrong.
    for (const char* pass : {"new", "existing"}) {
        SCOPED_TRACE(pass);
        const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--language"), QStringLiteral("2"),
                                 QStringLiteral("--batch"), QStringLiteral("exports")});
        // An ASSERT, since the second pass has no database to find when the first one failed. Both
        // output streams go into the message because the host's own text is the quickest way to
        // the cause.
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
        // strcmp compares the text of pass; == would compare two pointers. With "new" the caption
        // must tell that schema and demo data were loaded, with "existing" that nothing was.
        EXPECT_TRUE(run.out.contains(std::strcmp(pass, "new") == 0 ? QStringLiteral(" (new: schema and demo data loaded)") : QStringLiteral(" (existing)")))
            << run.out.toStdString();
        // Four rows are handed over here, and none may be left a few lines down: the module must
        // have taken them all. The two checks belong together, for a hand-over of nothing would
        // also leave 0 rows.
        EXPECT_TRUE(run.out.contains(QStringLiteral("hand-over: 4 rows"))) << run.out.toStdString();
        // The listing of the handed-over rows must not print this name. The search is
        // case-sensitive and covers the whole output, not just the hand-over part.
        EXPECT_FALSE(run.out.contains(QStringLiteral("PASSWORD")));
        EXPECT_TRUE(run.out.contains(QStringLiteral("hand-over rows left: 0")));
        EXPECT_TRUE(run.out.contains(QStringLiteral("language: 2 (Spanish)")));
        // The listing pads its columns with blanks, so the pattern takes one or more between the
        // name, the kind and the availability. A change of column width does not break the test.
        EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral("DBSync +connection hand-over +available"))));
        // This export may be missing from a build, so either state is accepted, but it must be
        // listed with its kind. DBSync above has to be available.
        EXPECT_TRUE(run.out.contains(
            QRegularExpression(QStringLiteral("ex_gera_pagamento_eletronico_itau +payment remittance file +"
                                              "(available|not available in this build)"))));
        // Shows that the run got as far as the orderly unloading of the module, which exit code 0
        // alone would not tell.
        EXPECT_TRUE(run.out.contains(QStringLiteral("LibExit: the module released its shared objects")));
    }
}

// A batch command never shows a window, whatever display the environment names: with a real X
// display the inconsistency report is printed (nobody waits for its preview), and with a display
// that cannot be reached the command runs all the same.
TEST(HostJobs, ABatchCommandNeverUsesTheEnvironmentsDisplay)
{
    // One folder serves as the place of the demo's files and as the current folder of both runs.
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work);
    const QString database = demo.path();
    // Gives title 503 a settlement date, which makes the send of batch 501 end in the
    // inconsistency report. That is the path on which a program with a display would open a
    // preview.
    execute(demo, QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('06/03/2025', 'DD/MM/YYYY') "
                                     "WHERE SEQUENCIAL_TITULO_PAGAR = 503"));
    // Both runs use the same arguments on the same database. That works because a refused send
    // leaves the batch in state A, so the second run meets what the first one met.
    const QStringList send{QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("remessa"),
                           QStringLiteral("501")};
    const QString xcb = QStringLiteral("xcb");

    // No X server is expected at :987. A Qt program that really loads the xcb platform there ends
    // before it does any work, so the report's text in the output proves that the host chose its
    // platform itself. The exit code is 1, the refused batch's code, and not that of a failed
    // start.
    HostRun run = runHost(send, work, QStringLiteral(QUIRA_ERP_PROGRAM), 60000,
                          {{QStringLiteral("QT_QPA_PLATFORM"), xcb}, {QStringLiteral("DISPLAY"), QStringLiteral(":987")}});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Título já está liquidado!"))) << run.out.toStdString();

    // The second half needs a real X server, because only a display that works could show a
    // window. Where Xvfb cannot start, the test is skipped from here; the checks on the
    // unreachable display have been made by then.
    quira::test::XvfbServer xvfb;
    if (!xvfb.start())
        GTEST_SKIP() << xvfb.problem().toStdString();
    // Now a window could open. A host that showed the preview would wait for someone to close it
    // and would not come back with exit 1 and the printed report.
    run = runHost(send, work, QStringLiteral(QUIRA_ERP_PROGRAM), 30000,
                  {{QStringLiteral("QT_QPA_PLATFORM"), xcb}, {QStringLiteral("DISPLAY"), xvfb.display()}});
    EXPECT_EQ(run.exitCode, 1) << "waited on a window: " << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Título já está liquidado!"))) << run.out.toStdString();
    // Read after both runs: neither refused send may have moved the batch on from "A".
    EXPECT_EQ(batchState(demo, 501).value(0), QStringLiteral("A"));
}

// Every approved batch of the demo company can be sent: its checks find nothing to refuse.
TEST(HostJobs, EveryApprovedDemoBatchIsSent)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work);
    const QString database = demo.path();
    // All five batches are sent from one database, one after the other, so a send must not spoil
    // the batches that follow it. The checks in the loop are EXPECTs: one refused batch is
    // reported and the rest are still tried.
    for (const char* batch : {"1", "501", "541", "561", "621"}) {
        SCOPED_TRACE(batch);
        // Two batches sent on one day would take one file name: each is sent into a fresh folder.
        QDir(work + QStringLiteral("/remessa")).removeRecursively();
        // The folder was removed whole, not just emptied, so it has to be made again before the
        // host writes into it.
        QDir(work).mkpath(QStringLiteral("remessa"));
        const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("remessa"),
                                     QLatin1String(batch)},
                                    work);
        EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
        // The text is checked besides the exit code so that a run which ended well without sending
        // anything does not pass.
        EXPECT_TRUE(run.out.contains(QStringLiteral("batch sent"))) << run.out.toStdString();
    }
}

// Puts files with the names the batch would take in the way of the send, then checks that the host
// refuses, that the old files keep their content, that no other file appears and that the batch
// stays unsent. A batch marked as sent without its file would be the worst outcome here.
TEST(HostJobs, BatchCommandNeverOverwritesAnExistingRemittanceFile)
{
    const QString work = quira::test::makeTempDir();
    // An ASSERT, as the blocking files are written into this folder next and without them the test
    // would prove nothing.
    ASSERT_TRUE(QDir(work).mkpath(QStringLiteral("remessa")));
    const QString folder = work + QStringLiteral("/remessa/");
    const HostTestDatabase demo(work);
    const QString database = demo.path();
    // Both names, in case the day turns while the host runs.
    QStringList names;
    // The list gets two entries, today's name first and tomorrow's second.
    for (const QDate& day : {QDate::currentDate(), QDate::currentDate().addDays(1)}) {
        // The name is PG, day and month in two digits each, then 00.REM. On 10 March this gives
        // PG100300.REM, so two sends of one day meet in one name.
        names << QStringLiteral("PG") + day.toString(QStringLiteral("ddMM")) + QStringLiteral("00.REM");
        QFile f(work + QStringLiteral("/remessa/") + names.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content is a marker that is compared at the end. The QFile goes out of scope at the
        // end of each turn, which flushes and closes it, so both files are complete on disk before
        // the host starts.
        f.write("earlier file");
    }

    const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("remessa"),
                                 QStringLiteral("501")},
                                work);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString() << run.out.toStdString();
    // The message has to name the file with its full path, although the host was started in the
    // work folder and could have shown a relative one.
    EXPECT_TRUE(run.out.contains(QStringLiteral("O arquivo ") + folder + names.first()
                                 + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("batch not sent")));
    // Compares the content and not just the existence, as a file that was truncated or rewritten
    // would still exist under its name.
    for (const QString& name : names)
        EXPECT_EQ(readFile(work + QStringLiteral("/remessa/") + name), QByteArray("earlier file"));
    // Exactly the two files laid down above. Hidden files are counted too, so a half-written
    // temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(work + QStringLiteral("/remessa")).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // The refusal must also leave the database as it was, so that the batch can be sent later.
    EXPECT_EQ(batchState(demo, 501).value(0), QStringLiteral("A"));
}

// Settles a title of batch 501 behind the batch's back and sends the batch. The send has to find
// the paid title, print the report as text and stop before it writes a file or changes the batch.
// Unlike the display test above, it checks the report's heading, the cancellation message and the
// folder.
TEST(HostJobs, BatchCommandPrintsTheInconsistencyReport)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work);
    const QString database = demo.path();
    // This update makes the one inconsistency. The date itself plays no part in the checks below,
    // as the report is searched for its text and not for the day.
    execute(demo, QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('06/03/2025', 'DD/MM/YYYY') "
                                     "WHERE SEQUENCIAL_TITULO_PAGAR = 503"));
    const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("remessa"),
                                 QStringLiteral("501")},
                                work);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Inconsistências Arquivo Remessa Pag-For"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Título já está liquidado!")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Envio do arquivo cancelado !")));
    // The list is also empty when the folder does not exist, so this holds whether or not the host
    // made remessa before its checks. Hidden files count here as well.
    EXPECT_TRUE(QDir(work + QStringLiteral("/remessa")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(batchState(demo, 501).value(0), QStringLiteral("A"));
}

// Whatever a bank's routine column names, the headless send calls only a payment-remittance
// entry of the export table.
TEST(HostJobs, TheSendCallsOnlyPaymentRemittanceEntries)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work);
    const QString database = demo.path();
    // Three kinds of wrong name: a function of the C library, which a plain lookup by name could
    // find; an entry of the module that is no bank routine; and a bank routine that reads returns
    // instead of writing remittances. None of them may be called.
    for (const char* routine : {"abort", "LibExit", "ex_processar_retorno_itau"}) {
        SCOPED_TRACE(routine);
        // Each turn overwrites the name left by the turn before, so one database serves all three.
        execute(demo, QStringLiteral("UPDATE QUIRA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = '%1' WHERE CODIGO_BANCO = 341")
                              .arg(QLatin1String(routine)));
        const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("remessa"),
                                     QStringLiteral("501")});
        // Exit 2 tells this refusal apart from the 1 of a batch whose own data is inconsistent. A
        // call of abort would have ended the process with neither.
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        // The message shows the routine in lower case, whatever case the column has: LibExit has
        // to appear as "libexit". Hence the toLower on the expected text.
        EXPECT_TRUE(run.out.contains(QStringLiteral("bank 341 (Itaú Unibanco S.A.) names \"%1\" as its remittance routine, which "
                                                    "is not a payment remittance entry of the library: refused")
                                         .arg(QString::fromLatin1(routine).toLower())))
            << run.out.toStdString();
        EXPECT_EQ(batchState(demo, 501).value(0), QStringLiteral("A"));
        // No file may be left, not even an empty one, since the refusal comes before anything is
        // written.
        EXPECT_TRUE(QDir(work + QStringLiteral("/remessa")).isEmpty());
    }
}

// The bank's return of the demo batch read without a display: by the bank's routine or by the
// export named; bad arguments exit 2 naming the cause.
TEST(HostJobs, RetornoReadsAReturnFileAndPrintsItsRows)
{
    const QString work = quira::test::makeTempDir();
    const QString elsewhere = elsewhereThan(work);
    const HostTestDatabase demo(work);
    const QString database = demo.path();
    // Takes the bank, or an export's name, and the file as a user types them. The job runs in
    // elsewhere, so a relative file name is resolved by the host's own search and not by chance of
    // the current folder.
    auto retorno = [&](const QString& bank, const QString& file) {
        return runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("retorno"), bank, file}, elsewhere);
    };
    // The same file is read twice, first by the bank's number and then by the export's name, with
    // the same expectations. The first reading must therefore leave nothing in the database that
    // changes what the second one shows.
    for (const char* how : {"341", "ex_processar_retorno_itau"}) {
        SCOPED_TRACE(how);
        const HostRun run = retorno(QLatin1String(how), QStringLiteral("retorno/itau_501.RET"));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
        // The full path proves where the file was found: under work, beside the database, though
        // on the embedded engine the job was started in another folder. It also shows that number
        // 341 led to the Itaú routine.
        EXPECT_TRUE(run.out.contains(QStringLiteral("reading ") + work + QStringLiteral("/retorno/itau_501.RET through ex_processar_retorno_itau")))
            << run.out.toStdString();
        // The line breaks at both ends pin this to one whole line. The blanks after 00 are part of
        // the expectation: the last column is printed with its padding, so trimming the output
        // would break this test.
        EXPECT_TRUE(run.out.contains(QStringLiteral("\n1 | OK | 1001 | 501 | 341/00123-/4567- | 1.500,00 | 1.500,00 | 10/03/2025 | 10/03/2025 | 00    \n")))
            << run.out.toStdString();
        // The row count, the caption, the flag and the button are matched as one block, so their
        // order and the absence of lines between them are checked too.
        EXPECT_TRUE(run.out.contains(QStringLiteral("\nrows: 15\nLabel8: Confirmação de Pagamentos\nRetornoAgendamento: 0\nb_processa: enabled\n")))
            << run.out.toStdString();
    }
    // Banco do Brasil's routine and the generic export are one reader: the same rows, captions and
    // button for the bank's return.
    {
        // Both runs read the same file, one through the bank's number and one through the generic
        // export, so that their whole outputs can be compared.
        const HostRun brasil = retorno(QStringLiteral("1"), QStringLiteral("retorno/brasil_541.RET"));
        const HostRun generico = retorno(QStringLiteral("ex_processar_retorno_cnab240"), QStringLiteral("retorno/brasil_541.RET"));
        EXPECT_EQ(brasil.exitCode, 0) << brasil.err.toStdString() << brasil.out.toStdString();
        EXPECT_TRUE(brasil.out.contains(QStringLiteral("through ex_processar_retorno_brasil"))) << brasil.out.toStdString();
        EXPECT_TRUE(brasil.out.contains(QStringLiteral("\nrows: 17\nLabel8: Confirmação de Pagamentos\nRetornoAgendamento: 0\nb_processa: enabled\n")))
            << brasil.out.toStdString();
        // The routine's name is the one difference allowed, so it is replaced before the
        // comparison. The parameter is a copy because replace changes the string in place, and the
        // auto return type gives back a value, not a reference to that copy.
        auto semRotina = [](QString out) { return out.replace(QStringLiteral("ex_processar_retorno_brasil"), QStringLiteral("ex_processar_retorno_cnab240")); };
        // A comparison of everything printed, which catches a difference in a column or caption
        // that the single checks above do not look at.
        EXPECT_EQ(semRotina(brasil.out).toStdString(), generico.out.toStdString());
    }
    struct Caso {
        const char* bank;
        QString file;
        const char* says;
    };
    // Four different causes: a number that is no bank, a bank without a return routine, an export
    // that exists but writes remittances, and a good bank with a missing file. The last text ends
    // after the colon because the path follows it.
    const Caso casos[] = {
        {"999", QStringLiteral("retorno/itau_501.RET"), "unknown bank 999"},
        {"745", QStringLiteral("retorno/itau_501.RET"), "bank 745 has no return routine"},
        {"ex_gera_pagamento_eletronico_itau", QStringLiteral("retorno/itau_501.RET"), "unknown bank or return routine: ex_gera_pagamento_eletronico_itau"},
        {"341", QStringLiteral("retorno/nao_existe.RET"), "no such return file: "},
    };
    // Each case must exit with 2 and name its own cause; the code alone would not show that the
    // right check refused it.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bank);
        const HostRun run = retorno(QLatin1String(c.bank), c.file);
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String(c.says))) << run.out.toStdString();
    }
    // The file argument is left out. Only the exit code is checked here.
    const HostRun oneArgument = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("retorno"),
                                         QStringLiteral("341")});
    EXPECT_EQ(oneArgument.exitCode, 2);
}

// Every other bank's answer to its demo batch, read through the routine the bank names: every
// row paid, the file a payment confirmation that can be processed. Safra and Unibanco leave the
// screen's caption and flag as they were; Bradesco's PAGFOR answer is read on a database made with
// the variant whose batch it answers.
TEST(HostJobs, RetornoReadsEveryBanksDemoAnswerThroughItsRoutine)
{
    const QString work = quira::test::makeTempDir();
    // Most answers are read on this database. The files under retorno/ lie beside it in work.
    const HostTestDatabase demo(work);
    // Lives in the same folder under another file name. It is needed because bank 237 is tested
    // twice: here its number must lead to the PAGFOR routine, in the plain demo to the CNAB240
    // one, and one database gives one answer per bank.
    const HostTestDatabase pagfor(work, QStringLiteral("pagfor.db"), QStringLiteral("bradesco_pagfor"));
    // The last three fields have defaults for the usual case, so a row of the table states them
    // only where a bank differs. rows is the number of lines expected between the heading and the
    // count.
    struct Caso {
        const char* bank;
        const char* file;
        const char* routine;
        int rows;
        const char* label = "Confirmação de Pagamentos";
        int agendamento = 0;
        bool pagfor = false;
    };
    // Order of the values: bank number, return file, expected routine, rows, then where needed
    // caption, flag and database. Unibanco and Safra give another caption with the default flag 0;
    // the PAGFOR row gives the usual caption with flag 2 and the second database.
    const Caso casos[] = {
        {"1", "brasil_541.RET", "ex_processar_retorno_brasil", 17},
        {"33", "santander_561.RET", "ex_processar_retorno_santander", 18},
        {"237", "bradesco_cnab240_521.RET", "ex_processar_retorno_bradescocnab240", 20},
        {"356", "real_581.RET", "ex_processar_retorno_real", 15},
        {"399", "hsbc_661.RET", "ex_processar_retorno_hsbc", 10},
        {"756", "cnab240_621.RET", "ex_processar_retorno_cnab240", 11},
        {"409", "unibanco_681.RET", "ex_processar_retorno_unibanco", 9, "Confirmação de Agendamento"},
        {"422", "safra_701.RET", "ex_processar_retorno_safra", 7, "Confirmação de Agendamento"},
        {"237", "bradesco_pagfor_641.RET", "ex_processar_retorno_bradesco", 10, "Confirmação de Pagamentos", 2, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bank);
        // hostArguments supplies what the host needs to open the chosen database. The batch
        // command and its arguments are appended to it.
        const QStringList arguments = c.pagfor ? pagfor.hostArguments() : demo.hostArguments();
        const HostRun run = runHost(arguments + QStringList{QStringLiteral("--batch"), QStringLiteral("retorno"), QLatin1String(c.bank),
                                                            QStringLiteral("retorno/") + QLatin1String(c.file)},
                                    elsewhereThan(work));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
        // Proves that the bank's number was turned into the routine its table row names, since the
        // command line gives no routine.
        EXPECT_TRUE(run.out.contains(QStringLiteral("through ") + QLatin1String(c.routine))) << run.out.toStdString();
        const QStringList lines = run.out.split(u'\n');
        // QStringList matches the pattern against whole lines, hence the .* at its end. A heading
        // that is not found gives -1, which the assertion below catches.
        const qsizetype header = lines.indexOf(QRegularExpression(QStringLiteral("ID \\| SITUACAO \\| .*")));
        const qsizetype count = lines.indexOf(QStringLiteral("rows: %1").arg(c.rows));
        // The count must stand right after the rows. With the heading at index 4 and 17 rows, the
        // rows take 5 to 21 and the count must be at 22. This is an ASSERT because the loop below
        // indexes lines with these two numbers.
        ASSERT_TRUE(header >= 0 && count == header + 1 + c.rows) << run.out.toStdString();
        // Section 1, counted from 0, is the second column: "1 | OK | 1001" gives "OK". Each row
        // between the heading and the count is checked, so one rejected payment fails the test and
        // is printed.
        for (qsizetype i = header + 1; i < count; ++i)
            EXPECT_EQ(lines.at(i).section(QStringLiteral(" | "), 1, 1), QStringLiteral("OK")) << lines.at(i).toStdString();
        // The three lines after the count, in this order. The caption goes through fromUtf8
        // because the table holds it as UTF-8 bytes with accents.
        EXPECT_EQ(lines.mid(count + 1, 3), (QStringList{QStringLiteral("Label8: ") + QString::fromUtf8(c.label),
                                                        QStringLiteral("RetornoAgendamento: %1").arg(c.agendamento),
                                                        QStringLiteral("b_processa: enabled")}));
    }
}

// The host playing the boleto issuing: each demo title description beside the demo database gives
// its layout's PDF in the private temporary folder; mistakes end with exit 2 and the cause.
TEST(HostJobs, BoletoCommandWritesThePdfOfEachDemoTitle)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work);
    const QString database = demo.path();
    // Moves the temporary folder of the host into work. Without it the private quira- folder would
    // be made in the machine's own place, where the check on the path below could not expect it.
    const QList<QPair<QString, QString>> env{{QStringLiteral("TMPDIR"), work}};
    // qpdf is optional in this test: without it the PDFs are checked for their place and
    // existence, and the look inside them is left out.
    const bool qpdf = !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty();
    // One title description for each of four bank layouts. Each turn starts its own host process.
    for (const char* layout : {"341", "021", "104", "399"}) {
        SCOPED_TRACE(layout);
        const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("boleto"),
                                     QStringLiteral("boleto/%1.txt").arg(QLatin1String(layout))},
                                    work, QStringLiteral(QUIRA_ERP_PROGRAM), 120000, env);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
        // Takes the first printed line that contains .pdf. When there is none, value(0) gives an
        // empty string, which fails both checks below instead of reading past the list.
        const QString path = run.out.split(u'\n').filter(QStringLiteral(".pdf")).value(0);
        EXPECT_TRUE(path.startsWith(work + QStringLiteral("/quira-"))) << path.toStdString();
        // An ASSERT, since qpdf has nothing to read without the file.
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        if (qpdf) {
            QProcess check;
            check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
            ASSERT_TRUE(check.waitForFinished());
            // qpdf ends with 0 when it found neither errors nor warnings, so a file that a viewer
            // would merely repair fails here.
            EXPECT_EQ(check.exitCode(), 0);
            QProcess pages;
            pages.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
            ASSERT_TRUE(pages.waitForFinished());
            // The number is printed with a line break, hence trimmed. Text that is no number
            // becomes 0, which the check below does not accept.
            const int n = pages.readAllStandardOutput().trimmed().toInt();
            // The layouts do not all fill the same number of pages; one or two are both right.
            EXPECT_TRUE(n == 1 || n == 2) << n;
        }
    }
    // The common start of the two mistaken calls: one names a description that does not exist, the
    // other has an argument too many.
    const QStringList boleto{QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("boleto")};
    HostRun run = runHost(boleto + QStringList{QStringLiteral("boleto/999.txt")}, work, QStringLiteral(QUIRA_ERP_PROGRAM), 120000, env);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.contains(QStringLiteral("boleto: Cannot read the title description boleto/999.txt"))) << run.out.toStdString();
    // 341.txt is a good description, as the loop above shows, so the refusal can only come from
    // the extra X.
    run = runHost(boleto + QStringList{QStringLiteral("boleto/341.txt"), QStringLiteral("X")}, work,
                  QStringLiteral(QUIRA_ERP_PROGRAM), 120000, env);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.contains(QStringLiteral("boleto needs a title description file"))) << run.out.toStdString();
}

// The boleto collection files tried from the host: the demo titles' remittance written, the demo's
// collection returns read, each with the collection's report.
TEST(HostJobs, CobrancaWritesRemittancesAndReadsTheDemoReturns)
{
    const QString work = quira::test::makeTempDir();
    const QString elsewhere = elsewhereThan(work);
    const HostTestDatabase demo(work);
    const QString database = demo.path();
    // Each prepend goes before the last one, so they are written in reverse. {"retorno", file}
    // becomes --database, the path, --batch, cobranca, retorno, file. The list is taken by value
    // because it is changed here.
    auto cobranca = [&](QStringList arguments) {
        arguments.prepend(QStringLiteral("cobranca"));
        arguments.prepend(QStringLiteral("--batch"));
        arguments.prepend(database);
        arguments.prepend(QStringLiteral("--database"));
        return runHost(arguments, elsewhere);
    };
    // The command does not say which layout a return has, so the reader has to tell CNAB400 from
    // CNAB240 by the file itself. The printed layout line checks that choice.
    for (const auto& [file, says] : {std::pair{"cobranca/itau_cnab400.RET", "Layout do arquivo: CNAB400"},
                                     std::pair{"cobranca/caixa_cnab240.RET", "Layout do arquivo: CNAB240"}}) {
        SCOPED_TRACE(file);
        const HostRun run = cobranca({QStringLiteral("retorno"), QLatin1String(file)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String(says))) << run.out.toStdString();
        // The line break closes the expected text, so the description of the occurrence has to end
        // there.
        EXPECT_TRUE(run.out.contains(QStringLiteral("Tipo ocorrência  : O título foi liquidado\n"))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("Valor do crédito : "))) << run.out.toStdString();
    }

    const QString titles = QStringLiteral("boleto/");
    // Input and output are found in different ways: boleto/104.txt is an existing file looked up
    // beside the database, while caixa.rem is new and goes into the folder the job runs in.
    const HostRun written = cobranca({QStringLiteral("remessa"), QStringLiteral("CNAB240"), QStringLiteral("caixa.rem"), titles + QStringLiteral("104.txt")});
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString() << written.out.toStdString();
    EXPECT_TRUE(written.out.contains(QStringLiteral("Tipo de movimento: Remessa\n"))) << written.out.toStdString();
    // Looks in elsewhere, not in work. On the embedded engine these are two folders, so a
    // remittance written beside the database would be missed here and fail the test.
    QFile remessa(elsewhere + QStringLiteral("/caixa.rem"));
    ASSERT_TRUE(remessa.open(QIODevice::ReadOnly));
    // Counts CR LF pairs, so it checks two things at once: six lines, and each of them ended in
    // the two-character way. With bare line feeds the count would be 0.
    EXPECT_EQ(remessa.readAll().count("\r\n"), 6);

    // A bank without remittances, a layout that does not exist, a return file that does not exist
    // and a missing argument. The first two name x.rem as output, which the last check of the test
    // looks for.
    const struct {
        QStringList arguments;
        const char* says;
    } casos[] = {
        {{QStringLiteral("remessa"), QStringLiteral("CNAB400"), QStringLiteral("x.rem"), titles + QStringLiteral("021.txt")},
         "Geração de arquivo remessa não está disponível para o banco 021"},
        {{QStringLiteral("remessa"), QStringLiteral("CNAB500"), QStringLiteral("x.rem"), titles + QStringLiteral("104.txt")}, "cobranca needs"},
        {{QStringLiteral("retorno"), QStringLiteral("cobranca/nao_existe.RET")}, "não foi localizado"},
        {{QStringLiteral("retorno")}, "cobranca needs"},
    };
    for (const auto& c : casos) {
        const HostRun run = cobranca(c.arguments);
        // Mistakes of the arguments and files that cannot be handled share exit 2; the text tells
        // them apart.
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.says))) << run.out.toStdString();
    }
    // A refused remittance must not leave an empty or half-written file, so the refusal has to
    // come before the output is opened or the file has to be gone afterwards.
    EXPECT_FALSE(QFile::exists(elsewhere + QStringLiteral("/x.rem")));
}

// The payable listing through the module's door to its jobs: the demo's titles in a PDF that an
// independent reader opens; a state that is neither S nor N exits 2 naming it.
TEST(HostJobs, PayableListingJobWritesThePdfThroughTheModulesDoor)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work, QStringLiteral("quira.db"));
    const QString database = demo.path();
    const QString pdf = work + QStringLiteral("/out.pdf");
    // Four states follow the name of the PDF: S, S, S and N. The output name is relative and is
    // expected in work, the job's current folder.
    const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("titulos-pagar"),
                                 QStringLiteral("out.pdf"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"),
                                 QStringLiteral("N")},
                                work);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    QProcess reader;
    // The dash makes pdftotext write to its standard output, so no second file is needed. When the
    // tool is not installed, waitForFinished returns false and the ASSERT below ends the test.
    reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished());
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QString::fromUtf8("Listagem de Títulos a Pagar"))) << text.toStdString();
    // A title number from the demo data: the heading alone would also appear on a listing without
    // titles.
    EXPECT_TRUE(text.contains(QStringLiteral("DUP 812-A"))) << text.toStdString();

    // The file name is good and X stands where the first state belongs, so the state is what has
    // to be refused.
    const HostRun bad = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("titulos-pagar"),
                                 QStringLiteral("out.pdf"), QStringLiteral("X")},
                                work);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.out.contains(QStringLiteral("X"))) << bad.out.toStdString();
}

// A title's payment history through the door: the demo's dollar title paid in reais and dollars
// with a reversal goes to a PDF; a title without history exits 1 with the screen's message.
TEST(HostJobs, PaymentHistoryJobWritesTheDollarTitlesPdf)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work, QStringLiteral("quira.db"));
    const QString database = demo.path();
    // 980 is the title's key and the PDF's name comes second, the other way round from the payable
    // listing, where the file comes first.
    const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("historico-pagamento"),
                                 QStringLiteral("980"), QStringLiteral("out.pdf")},
                                work);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {work + QStringLiteral("/out.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished());
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // One text for each part of the page: the heading, the title's number, the supplier, a
    // payment's reference and the reversal. A history that dropped the reversed payment would lack
    // the last one.
    for (const char* expected : {"Histórico Pagamento", "INV 2026-95", "Embalagens Cordeiro S.A.", "SWIFT 4410", "Estorno"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // A title without history is no mistake in the call, so the code is 1 and not 2.
    const HostRun empty = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("historico-pagamento"),
                                   QStringLiteral("971"), QStringLiteral("vazio.pdf")},
                                  work);
    EXPECT_EQ(empty.exitCode, 1) << empty.out.toStdString();
    EXPECT_TRUE(empty.out.contains(QString::fromUtf8("Não há Dados para Imprimir! "))) << empty.out.toStdString();
    // The refusal must come without a blank PDF that could be taken for a real history.
    EXPECT_FALSE(QFile::exists(work + QStringLiteral("/vazio.pdf")));
}

// Runs the registration twice with incomplete or unusable settings. The first run has no service
// address and must name the missing setting; the second has all four settings but an address
// without encryption. Both must stop before anything is sent or written.
TEST(HostJobs, RegisteringBoletosWithoutTheServiceSaysWhichSettingIsMissing)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work);
    const QStringList registra{QStringLiteral("--database"), demo.path(), QStringLiteral("--batch"),
                               QStringLiteral("registra-boletos"), QStringLiteral("804")};
    // Points the host at a settings file that the test does not create. What is configured on the
    // machine itself then cannot supply the address that has to be missing.
    const QPair<QString, QString> semArquivo{QStringLiteral("QUIRA_SETTINGS"), work + QStringLiteral("/sem.conf")};
    // The message names SERVICO_BOLETO_URL, the setting's own name. The environment variable that
    // carries it in the next run has QUIRA_ in front.
    HostRun run = runHost(registra, work, QStringLiteral(QUIRA_ERP_PROGRAM), 120000, {semArquivo});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("O serviço de registro de boletos não está configurado nesta instalação (falta "
                                                "SERVICO_BOLETO_URL).")))
        << run.out.toStdString();

    // Gives the host all four settings through the environment, so no other missing one can be the
    // reason. The print address uses HTTPS and the first does not, and the message has to repeat
    // the one at fault.
    run = runHost(registra, work, QStringLiteral(QUIRA_ERP_PROGRAM), 120000,
                  {semArquivo,
                   {QStringLiteral("QUIRA_SERVICO_BOLETO_URL"), QStringLiteral("http://boletos.example")},
                   {QStringLiteral("QUIRA_SERVICO_BOLETO_URL_IMPRESSAO"), QStringLiteral("https://boletos.example")},
                   {QStringLiteral("QUIRA_SERVICO_BOLETO_CNPJ_SH"), QStringLiteral("11222333000181")},
                   {QStringLiteral("QUIRA_SERVICO_BOLETO_TOKEN_SH"), QStringLiteral("0123456789abcdef0123456789abcdef")}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains(QStringLiteral("O endereço do serviço de registro de boletos deve usar HTTPS: http://boletos.example")))
        << run.out.toStdString();
    // Searches for half of the token, so a printout that shortens it would be found as well as a
    // full one.
    EXPECT_FALSE(run.out.contains(QStringLiteral("0123456789abcdef")));
    // The folder for printed boletos is not even created when the service cannot be used.
    EXPECT_EQ(QDir(work + QStringLiteral("/boletos")).exists(), false);
}

// A title the service refuses is told as not done, and the job ends with 1, though the road goes
// on to the print batch.
TEST(HostJobs, ATitleTheServiceRefusesIsNotToldAsRegistered)
{
    const QString work = quira::test::makeTempDir();
    // A local HTTP service that stands in for the boleto service. It answers the calls registered
    // below, so the run needs no network and its outcome is known beforehand.
    quira::test::TestHttpService servico;
    const QString base = servico.baseUrl() + QStringLiteral("/api/v1/boletos");
    // The registration itself answers with status 200: the refusal is in the body, with nothing
    // under _sucesso and one entry under _falha. A host that went by the HTTP status would take
    // this title for registered.
    servico.on("POST", QStringLiteral("/api/v1/boletos/lote"),
               quira::test::HttpAnswer{200, "{\"_dados\":{\"_sucesso\":[],\"_falha\":[{\"_erro\":{\"erros\":"
                                            "{\"SacadoCPFCNPJ\":\"inv\u00e1lido\"}}}]}}"});
    // The query for the boletos finds none, which agrees with the refusal above.
    servico.on("GET", QStringLiteral("/api/v1/boletos"), quira::test::HttpAnswer{200, "{\"_dados\":[]}"});
    // The print batch is accepted all the same and gets protocol p1, which is the last part of the
    // path fetched in the next answer.
    servico.on("POST", QStringLiteral("/api/v1/boletos/impressao/lote"), quira::test::HttpAnswer{200, "{\"_dados\":{\"protocolo\":\"p1\"}}"});
    // A minimal body with a PDF's first and last line, enough to be taken as the finished print
    // file.
    servico.on("GET", QStringLiteral("/api/v1/boletos/impressao/lote/p1"), quira::test::HttpAnswer{200, "%PDF-1.4\n%%EOF\n", "application/pdf"});
    const HostTestDatabase demo(work);
    // Not const, unlike in the other tests, and copied below: the run with the bad folder needs
    // the same settings and one more.
    QList<QPair<QString, QString>> ambiente{
        {QStringLiteral("QUIRA_SETTINGS"), work + QStringLiteral("/sem.conf")},
        {QStringLiteral("QUIRA_SERVICO_BOLETO_URL"), servico.baseUrl()},
        {QStringLiteral("QUIRA_SERVICO_BOLETO_URL_IMPRESSAO"), servico.baseUrl()},
        {QStringLiteral("QUIRA_SERVICO_BOLETO_CNPJ_SH"), QStringLiteral("11222333000181")},
        {QStringLiteral("QUIRA_SERVICO_BOLETO_TOKEN_SH"), QStringLiteral("0123456789abcdef0123456789abcdef")}};
    const QStringList registra{QStringLiteral("--database"), demo.path(), QStringLiteral("--batch"),
                               QStringLiteral("registra-boletos"), QStringLiteral("804")};
    // A Windows folder in BOLETO FOLDER names nothing here: refused before any title goes to the service.
    auto windows = ambiente;
    // On this platform the backslash is an ordinary character, so the text would be a relative
    // name and a folder called C:\Boletos would appear in the current one. It has to be refused as
    // a setting instead.
    windows.append({QStringLiteral("QUIRA_BOLETO_FOLDER"), QStringLiteral("C:\\Boletos")});
    const HostRun recusa = runHost(registra, work, QStringLiteral(QUIRA_ERP_PROGRAM), 120000, windows);
    EXPECT_EQ(recusa.exitCode, 2) << recusa.out.toStdString();
    EXPECT_TRUE(recusa.out.contains(QStringLiteral("BOLETO FOLDER"))) << recusa.out.toStdString();
    // No line about the title may appear, which shows that the folder was checked before the title
    // was handled.
    EXPECT_FALSE(recusa.out.contains(QStringLiteral("título 804"))) << recusa.out.toStdString();
    // Looks for the folder that a careless creation of the path would have left in work.
    EXPECT_TRUE(QDir(work).entryList({QStringLiteral("C:*")}, QDir::Dirs).isEmpty());

    // The same title with the default folder. The refused run before it must have left the title
    // untouched for this one to give the result below.
    const HostRun run = runHost(registra, work, QStringLiteral(QUIRA_ERP_PROGRAM), 120000, ambiente);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    // The service's field name and text reach the user. The accent shows that the answer's UTF-8
    // was decoded correctly on the way.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Ocorreu um erro:\"SacadoCPFCNPJ\":\"inválido\""))) << run.out.toStdString();
    // The later steps succeed, so this line checks that their success does not cover up the failed
    // registration.
    EXPECT_TRUE(run.out.contains(QStringLiteral("título 804: não concluído (veja as mensagens acima)"))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral(": registrado"))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("0123456789abcdef")));
    // The print batch's folder is boletos/ beside the database file, or of the current folder for a
    // server database, which has no folder: nothing else is made.
    for (const QString& pasta : QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE((QStringList{QStringLiteral("boleto"), QStringLiteral("boletos"), QStringLiteral("cobranca"), QStringLiteral("remessa"),
                                 QStringLiteral("retorno")})
                        .contains(pasta))
            << pasta.toStdString();
}

// The boleto run through the module's door on the demo titles: the merged file the printer would
// get is kept in boletos/ of the working folder, holding both typeable lines; each refusal exits 1
// with its text.
TEST(HostJobs, BoletoRunJobKeepsTheMergedFileAndPrintsTheRefusals)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work, QStringLiteral("quira.db"));
    const QString database = demo.path();
    // The cipher key belongs to the check of an account's approved parameters, and a changed
    // parameter is what title 806 is refused for. The settings file named here is not created by
    // the test, so the values come from this list.
    const QList<QPair<QString, QString>> ambiente{
        {QStringLiteral("QUIRA_CIPHER_KEY"), QStringLiteral("Chave de teste do selo: quarenta e sete letras.")},
        {QStringLiteral("QUIRA_SETTINGS"), work + QStringLiteral("/none.conf")}};
    // Takes the titles of one call and keeps everything else the same, so that the runs differ in
    // their titles alone.
    auto boletos = [&](const QStringList& titulos) {
        return runHost(QStringList{QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("boletos")} + titulos,
                       work, QStringLiteral(QUIRA_ERP_PROGRAM), 120000, ambiente);
    };
    // The numbers expected below hold for the first issue on a fresh demo database. This run must
    // therefore come before any other that numbers titles of these accounts.
    const HostRun run = boletos({QStringLiteral("801"), QStringLiteral("802")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    // Two warnings that do not stop the job, then the number each title drew. 986 and 1201 come
    // from the demo's counters, so a change of the demo data changes them here too.
    for (const char* expected : {"ATENÇÃO! Conta Corrente em Homologação!",
                                 "A faixa de nosso-número atual da conta corrente 54321-0(Itaú Cobrança) está acabando!!",
                                 "título 801: nosso número 986", "título 802: nosso número 1201"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(expected))) << expected << "\n" << run.out.toStdString();
    const QString merge = work + QStringLiteral("/boletos/Merge.pdf");
    // An ASSERT, because qpdf and pdftotext below both read this file.
    ASSERT_TRUE(QFile::exists(merge)) << run.out.toStdString();
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), merge});
    ASSERT_TRUE(check.waitForFinished());
    EXPECT_EQ(check.exitCode(), 0);
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {merge, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished());
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // Captures digits, dots and blanks after the label. The capture can take blanks at the end,
    // which trimmed removes before the search in the PDF.
    const QRegularExpression linha(QStringLiteral("linha digitável ([0-9. ]+)"));
    int linhas = 0;
    // Each typeable line in the job's output must be found in the PDF's text, which ties the
    // printed paper to what the job reported. The counter goes up with each match.
    for (auto it = linha.globalMatch(run.out); it.hasNext(); ++linhas) {
        const QString digitavel = it.next().captured(1).trimmed();
        EXPECT_TRUE(text.contains(digitavel)) << digitavel.toStdString() << "\n" << text.toStdString();
    }
    // Without this the loop could find no line at all, check nothing and still pass.
    EXPECT_EQ(linhas, 2);

    // One title for each reason: nothing to print, an account that depends on a component not
    // present on this system, and an account whose approved parameters were changed. The texts are
    // those the user reads.
    const struct {
        const char* titulo;
        const char* says;
    } recusas[] = {
        {"803", "Não há boletos a serem impressos!"},
        {"805", "O componente externo de boletos (CobreBemX.ContaCorrente) não está disponível neste sistema; a conta 85310-4"},
        {"806", "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!"},
    };
    // Each title runs in its own call, so that the exit code belongs to that one refusal.
    for (const auto& r : recusas) {
        const HostRun recusa = boletos({QString::fromLatin1(r.titulo)});
        EXPECT_EQ(recusa.exitCode, 1) << recusa.out.toStdString();
        EXPECT_TRUE(recusa.out.contains(QString::fromUtf8(r.says))) << recusa.out.toStdString();
    }
    // A key that is not a number is a mistake in the call and gives 2, whereas a title that may
    // not be printed gave 1 above.
    EXPECT_EQ(boletos({QStringLiteral("oitocentos")}).exitCode, 2);

    // A Windows folder in BOLETO FOLDER, or one that cannot be written, is refused before any title
    // is numbered: 808 then draws its first number.
    for (const char* pasta : {"C:\\Boletos", "\\\\servidor\\boletos", "/proc/boletos"}) {
        // Each turn starts from a fresh copy; appended to one list, the folders of earlier turns
        // would stay in it.
        auto outraPasta = ambiente;
        outraPasta.append({QStringLiteral("QUIRA_BOLETO_FOLDER"), QString::fromLatin1(pasta)});
        // Of the three folders, the first has a drive letter, the second is a network share, and
        // the third lies in /proc, where not even the superuser can make a folder.
        const HostRun recusa = runHost(QStringList{QStringLiteral("--database"), database, QStringLiteral("--batch"),
                                                   QStringLiteral("boletos"), QStringLiteral("808")},
                                       work, QStringLiteral(QUIRA_ERP_PROGRAM), 120000, outraPasta);
        EXPECT_EQ(recusa.exitCode, 2) << recusa.out.toStdString();
        EXPECT_TRUE(recusa.out.contains(QStringLiteral("BOLETO FOLDER"))) << recusa.out.toStdString();
        EXPECT_FALSE(recusa.out.contains(QStringLiteral("nosso número"))) << recusa.out.toStdString();
    }
    // The whole list is compared, not searched, so any extra folder fails it, such as one named
    // after a Windows path. entryList sorts by name, which is why the expected names stand in
    // alphabetical order.
    EXPECT_EQ(QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{QStringLiteral("boleto"), QStringLiteral("boletos"),
                                                                                   QStringLiteral("cobranca"), QStringLiteral("remessa"),
                                                                                   QStringLiteral("retorno")}));
    // Runs with the default folder after the three refusals. Had one of them drawn a number, 5001
    // would be gone by now.
    const HostRun santander = boletos({QStringLiteral("808")});
    EXPECT_EQ(santander.exitCode, 0) << santander.out.toStdString();
    EXPECT_TRUE(santander.out.contains(QStringLiteral("título 808: nosso número 5001"))) << santander.out.toStdString();
}

// A value read back as the tests compare it.
static QString valorTexto(const quira::db::Value& v)
{
    // Null becomes an empty string. Integers and floats both become plain digits, so a count reads
    // "2" whether the engine gives 2 or 2.0. Fifteen digits keep 0.1 as "0.1", where seventeen
    // would show the rounding of the binary value; a float with more digits than that comes out in
    // exponent form.
    switch (v.type) {
    case quira::db::ValueType::Null: return {};
    case quira::db::ValueType::Integer: return QString::number(v.i);
    case quira::db::ValueType::Float: return QString::number(v.f, 'g', 15);
    default: return v.s;
    }
}

// The host's approval of payments: an open Itaú instruction of the demo company into one batch of
// account 1 (Itaú), the account's next number and one item at the instruction's value; each refused
// instruction named with its reason, nothing written.
TEST(HostJobs, ApprovalWritesOneBatchAndRefusesWhatCannotJoinIt)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work, QStringLiteral("quira.db"));
    const QString database = demo.path();
    // 9901: an open title of Aços Paulista with an Itaú instruction; 9902 settled; 9903 of company 2;
    // 9904 for Bradesco.
    const char* const titulos[][4] = {{"9901", "1", "NULL", "341"}, {"9902", "1", "TO_DATE('01/03/2025', 'DD/MM/YYYY')", "341"},
                                      {"9903", "2", "NULL", "341"}, {"9904", "1", "NULL", "237"}};
    // The payable goes in before the instruction that refers to it. Both get the same key, so the
    // number given on the command line and the NF number in the message are easy to match.
    for (const auto& t : titulos) {
        // The third argument is put in without quotes because it is SQL itself: NULL for an open
        // title or a TO_DATE call for a settled one. %1 appears twice, as the key and in the
        // title's number.
        execute(demo, QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                                     "SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ORIGEM, USUARIO_CRIACAO, DATA_BAIXA) "
                                     "VALUES (%1, %2, 101, 'NF %1', 11, 1, TO_DATE('01/03/2025', 'DD/MM/YYYY'), TO_DATE('20/03/2025', 'DD/MM/YYYY'), "
                                     "1500, 'D', 'QUIRA', %3)")
                              .arg(QLatin1String(t[0]), QLatin1String(t[1]), QLatin1String(t[2])));
        // The last column of the table above is the instruction's bank. For 9904 it is 237,
        // against the 341 of the account used below.
        execute(demo, QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
                                     "CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO, VALOR) VALUES (%1, %1, %2, '01', 1500)")
                              .arg(QLatin1String(t[0]), QLatin1String(t[3])));
    }
    // Gives batches and items as one text, such as "12/30", so that one comparison covers both
    // tables. Each call opens a new session and so reads what the host process has committed.
    const auto lotes = [&] {
        auto connection = demo.openSession();
        return valorTexto(connection->queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.PAGAMENTO_ELETRONICO")))
               + u'/' + valorTexto(connection->queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO")));
    };
    // Taken after the inserts and before the first run; each refusal is compared with it.
    const QString antes = lotes();
    // The arguments are the account, the payment date and then one or more instructions. Account 1
    // and the date are the same in each call.
    const auto aprova = [&](const QStringList& ids) {
        return runHost(QStringList{QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("aprova-pagamento"),
                                   QStringLiteral("1"), QStringLiteral("10/03/2025")}
                           + ids,
                       work);
    };
    // One case for each rule. The fourth mixes the good instruction 9901 with 501, which is
    // already in a batch: the whole call has to be refused, not just the second instruction. That
    // 9901 is still free is shown by the approval further down.
    struct Recusa {
        QStringList ids;
        const char* motivo;
    } recusas[] = {
        {{QStringLiteral("9902")}, "Instrução 9902: título NF 9902 já liquidado."},
        {{QStringLiteral("9903")}, "Instrução 9903: título NF 9903 de outra empresa."},
        {{QStringLiteral("9904")}, "Instrução 9904: banco 237 diferente do banco da conta (341)."},
        {{QStringLiteral("9901"), QStringLiteral("501")}, "Instrução 501: já está no lote"},
        {{QStringLiteral("9999")}, "Instrução 9999: instrução de pagamento não encontrada."},
    };
    for (const Recusa& r : recusas) {
        const HostRun run = aprova(r.ids);
        EXPECT_EQ(run.exitCode, 2) << r.motivo << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(r.motivo))) << run.out.toStdString();
        // Nothing may remain of a refused call, neither a batch without items nor an item without
        // its batch.
        EXPECT_EQ(lotes(), antes) << r.motivo;
    }

    // Comes after the refusals on purpose: it works only if none of them took the instruction.
    const HostRun run = aprova({QStringLiteral("9901")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    auto connection = demo.openSession();
    // Takes the highest key as the new batch's. The number the job printed is then compared with
    // it, so the two ways of finding the batch confirm each other.
    const QString lote = valorTexto(connection->queryValue(QStringLiteral("SELECT MAX(SEQUENCIAL_PAGAMENTO) FROM QUIRA_FIN.PAGAMENTO_ELETRONICO")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("batch %1 approved").arg(lote))) << run.out.toStdString();
    // Packs the row into one text: state A and type E, the payment date, and the number of items.
    // The inner count takes just items of instruction 9901 at 1500, so a wrong value or
    // instruction would end the text in 0.
    EXPECT_EQ(valorTexto(connection->queryValue(QStringLiteral("SELECT SITUACAO || TIPO || '/' || TO_CHAR(DATA_PAGAMENTO, 'DD/MM/YYYY') || '/' || "
                                                    "(SELECT COUNT(*) FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO I WHERE I.SEQUENCIAL_PAGAMENTO = P.SEQUENCIAL_PAGAMENTO "
                                                    "AND I.ID_TITULO_PAGAR_MODALIDADE = 9901 AND I.VALOR = 1500) FROM QUIRA_FIN.PAGAMENTO_ELETRONICO P "
                                                    "WHERE SEQUENCIAL_PAGAMENTO = ") + lote))
                  ,
              QStringLiteral("AE/10/03/2025/1"));
    // The account's next number: above every batch of account 1.
    EXPECT_EQ(valorTexto(connection->queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_CONTA_CORRENTE = 1 "
                                                    "AND NUMERO_PAGAMENTO >= (SELECT NUMERO_PAGAMENTO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO "
                                                    "WHERE SEQUENCIAL_PAGAMENTO = ") + lote + u')'))
                  ,
              QStringLiteral("1"));
    // Now in a batch without an answer, the instruction is refused a second time.
    EXPECT_EQ(aprova({QStringLiteral("9901")}).exitCode, 2);
}

// Two approvals of one instruction at once: while another workstation's batch holding it is not
// yet committed, the job waits for it and then refuses the instruction, instead of writing a
// second batch of it under the same number.
TEST(HostJobs, ApprovalWaitsForAConcurrentBatchOfTheAccount)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work, QStringLiteral("quira.db"));
    // An open payable of company 1 that could be approved, so that the batch of the other session
    // is the one reason for the refusal.
    execute(demo, QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                                 "SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ORIGEM, USUARIO_CRIACAO) "
                                 "VALUES (9911, 1, 101, 'NF 9911', 11, 1, TO_DATE('01/03/2025', 'DD/MM/YYYY'), TO_DATE('20/03/2025', 'DD/MM/YYYY'), "
                                 "1500, 'D', 'QUIRA')"));
    execute(demo, QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
                                 "CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO, VALOR) VALUES (9911, 9911, 341, '01', 1500)"));

    // The other workstation's approval, the account held as the job holds it, not yet committed.
    auto outra = demo.openSession();
    // This connection plays the other workstation. It stays open with its transaction across the
    // start of the job, and so it needs a session of its own.
    quira::db::Database base(QStringLiteral("HostTest_Outra"));
    base.Attach(outra.get());
    // From here until Commit, nothing that executa writes can be seen by other sessions.
    base.StartTransaction();
    // Runs on base and so inside the open transaction. execute would open another session, and its
    // statement would not belong to the transaction.
    const auto executa = [&](const QString& sql) {
        quira::db::Query q;
        q.SetDatabase(&base);
        q.SQL().Add(sql);
        q.ExecSQL();
    };
    // Sets the key to its own value, which changes nothing but holds the account's row until the
    // transaction ends. An approval that takes the same row first has to wait here.
    executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET SEQUENCIAL_CONTA_CORRENTE = SEQUENCIAL_CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 1"));
    // The batch and its item get the fixed key 99110, which the job's message must name later.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, SEQUENCIAL_CONTA_CORRENTE, NUMERO_PAGAMENTO, "
                           "DATA_PAGAMENTO, SITUACAO, TIPO) VALUES (99110, 1, 1, 99110, TO_DATE('10/03/2025', 'DD/MM/YYYY'), 'A', 'E')"));
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, "
                           "ID_TITULO_PAGAR_MODALIDADE, VALOR) VALUES (99110, 99110, 9911, 9911, 1500)"));

    // launch::async starts the job at once in a thread. The deferred policy could leave it until
    // get, after the commit, and no waiting would take place. The lambda refers to demo and work,
    // which live on because get is called before the test ends.
    auto job = std::async(std::launch::async, [&] {
        return runHost({QStringLiteral("--database"), demo.path(), QStringLiteral("--batch"), QStringLiteral("aprova-pagamento"), QStringLiteral("1"),
                        QStringLiteral("10/03/2025"), QStringLiteral("9911")},
                       work);
    });
    // On the server, the other batch is committed only once the job waits for it (or has ended);
    // the embedded engine lets one writer at a time anyway.
    if (quira::test::testDbEngine() == quira::test::DbEngine::Postgres) {
        // A third session that just watches. The one with the open transaction is kept for the
        // approval itself.
        auto olha = demo.openSession();
        // Polls until the server shows a session waiting for a lock. Committing earlier could let
        // the job find a finished batch and pass without having waited. The look at the future
        // ends the loop also when the job is over without waiting, so a host that takes no lock
        // fails the checks below instead of hanging the test.
        while (job.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready
               && valorTexto(olha->queryValue(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"))) == u"0")
            std::this_thread::yield();
    }
    // Makes the batch visible and releases the account. The job can now go on, and it has to look
    // at the instruction after its wait, not rely on what it saw before.
    base.Commit();
    // Waits for the host process to end and takes over its result.
    const HostRun run = job.get();
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Instrução 9911: já está no lote 99110"))) << run.out.toStdString();
    auto connection = demo.openSession();
    // One item in all for this instruction, the other workstation's. A second one would mean that
    // the title is paid twice.
    EXPECT_EQ(valorTexto(connection->queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE ID_TITULO_PAGAR_MODALIDADE = 9911"))),
              QStringLiteral("1"));
}

// The receipt and the check request through the module's door on the demo's paid titles.
TEST(HostJobs, ReceiptAndCheckRequestJobsWriteTheirPdfs)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work, QStringLiteral("quira.db"));
    const QString database = demo.path();
    // Two titles in one call, both to appear in the one file recibo.pdf.
    const HostRun recibo = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("recibo-pagar"),
                                    QStringLiteral("recibo.pdf"), QStringLiteral("965"), QStringLiteral("967")},
                                   work);
    ASSERT_EQ(recibo.exitCode, 0) << recibo.out.toStdString() << recibo.err.toStdString();
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {work + QStringLiteral("/recibo.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished());
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // The fixed wording, the two names and an amount in words, which checks the conversion of 1200
    // into "mil e duzentos reais".
    for (const char* expected : {"DECLARO, para os devidos fins de direito, ter recebido da firma", "Aços Paulista Ltda", "Embalagens Cordeiro S.A.",
                                 "(mil e duzentos reais)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // Uses title 965 again: having a receipt does not keep a title from its check request.
    const HostRun pedido = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("pedido-cheque"),
                                    QStringLiteral("pedido.pdf"), QStringLiteral("965")},
                                   work);
    ASSERT_EQ(pedido.exitCode, 0) << pedido.out.toStdString() << pedido.err.toStdString();
    auto connection = demo.openSession();
    // The request does more than write a PDF: it also marks the title. This reads the mark in a
    // session opened after the host has ended.
    EXPECT_EQ(valorTexto(connection->queryValue(QStringLiteral("SELECT PEDIDO_CHEQUE FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 965"))),
              QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(work + QStringLiteral("/pedido.pdf")));
}

// A payable and its Itaú instruction as the payables screens store them (Aços Paulista's account
// taken from its register), approved by the host and sent: the lote header and segment A carry
// what was entered (the name cut, a to z upper-cased, then its accents removed).
TEST(HostJobs, AnApprovedInstructionReachesTheItauFileAsEntered)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work, QStringLiteral("quira.db"));
    const QString database = demo.path();
    // Issue 10 March, due 20 March, value 1500. The two dates differ so that the payment date in
    // the file below can be told from the due date.
    execute(demo, QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, "
                                 "NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, "
                                 "ORIGEM, USUARIO_CRIACAO, SITUACAO_APROVACAO) VALUES (9911, 1, 1, 101, 'NF 7001', 11, 1, TO_DATE('10/03/2025', 'DD/MM/YYYY'), "
                                 "TO_DATE('20/03/2025', 'DD/MM/YYYY'), TO_DATE('20/03/2025', 'DD/MM/YYYY'), 1500, 'D', 'QUIRA', 'A')"));
    // The values the file is checked for: branch 4321, account 54321 with digit 9, the payee's
    // name with a cedilla, the tax number with its punctuation, and 1500.
    execute(demo, QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
                                 "MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, FINALIDADE_DOC, TIPO_CONTA, CODIGO_BANCO_FORNECEDOR, CODIGO_AGENCIA_FORNECEDOR, "
                                 "DIGITO_AGENCIA_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, RAZAO_SOCIAL_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, "
                                 "CNPJ_CPF_FAVORECIDO, VALOR, CODIGO_INDICE, INDICATIVO_FORMA_PAGAMENTO) VALUES (9911, 9911, 341, '01', "
                                 "'CRÉDITO EM CONTA CORRENTE NO ITAÚ', '20', 'CC', 341, 4321, '0', '54321', '9', 'Aços Paulista Ltda', 'J', "
                                 "'44.555.666/0001-81', 1500, 1, 1)"));
    const HostRun aprova = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("aprova-pagamento"),
                                    QStringLiteral("1"), QStringLiteral("10/03/2025"), QStringLiteral("9911")},
                                   work);
    ASSERT_EQ(aprova.exitCode, 0) << aprova.out.toStdString();
    // The job picks the batch's key itself, so it is read from the output and passed on to the
    // send.
    const QRegularExpressionMatch lote = QRegularExpression(QStringLiteral("batch (\\d+) approved")).match(aprova.out);
    ASSERT_TRUE(lote.hasMatch()) << aprova.out.toStdString();
    // Starts with an empty folder, so that the one file found afterwards must be the one just
    // sent.
    QDir(work + QStringLiteral("/remessa")).removeRecursively();
    QDir(work).mkpath(QStringLiteral("remessa"));
    const HostRun envio = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("remessa"), lote.captured(1)},
                                  work);
    ASSERT_EQ(envio.exitCode, 0) << envio.out.toStdString();
    const QStringList arquivos = QDir(work + QStringLiteral("/remessa")).entryList(QDir::Files);
    // An ASSERT with the exact size: the name depends on the day and is not computed here, so the
    // file is taken as the first of a list of one.
    ASSERT_EQ(arquivos.size(), 1) << envio.out.toStdString();
    // Latin-1 turns each byte into one character, so the offsets below are the byte positions in
    // the record whatever the content.
    const QStringList linhas = QString::fromLatin1(readFile(work + QStringLiteral("/remessa/") + arquivos.first())).split(QStringLiteral("\r\n"));
    // The checks use the lines at 1 and 2, after the file's own header at 0. This keeps a short
    // file from being indexed past its end.
    ASSERT_GE(linhas.size(), 4);
    const QString header = linhas[1], a = linhas[2];
    // mid counts from 0, so mid(9, 2) is the 10th and 11th character of the record. The same shift
    // by one applies to all offsets below when they are compared with a layout that counts from 1.
    EXPECT_EQ(header.mid(9, 2), QStringLiteral("20"));
    EXPECT_EQ(header.mid(11, 2), QStringLiteral("01"));
    EXPECT_EQ(a.mid(13, 1), QStringLiteral("A"));
    EXPECT_EQ(a.mid(20, 3), QStringLiteral("341"));
    // Twenty characters: the branch filled to five digits, a blank, the account filled to twelve,
    // a blank and the account's digit. 4321 becomes 04321 and 54321 becomes 000000054321.
    EXPECT_EQ(a.mid(23, 20), QStringLiteral("04321 000000054321 9"));
    // The small c is right. Upper-casing touches a to z only, so the ç stays small and then loses
    // its cedilla: "Aços" becomes "AçOS" and then "AcOS". The field is filled with blanks to 30.
    EXPECT_EQ(a.mid(43, 30), QStringLiteral("AcOS PAULISTA LTDA").leftJustified(30));
    // The date given to the approval, 10 March 2025, and not the title's due date of the 20th.
    EXPECT_EQ(a.mid(93, 8), QStringLiteral("10032025"));
    // Cents without a separator, filled with zeros to 15 digits: 1500.00 is 150000 cents.
    EXPECT_EQ(a.mid(119, 15), QStringLiteral("000000000150000"));
    // The punctuation of the stored tax number is removed, which leaves its 14 digits.
    EXPECT_EQ(a.mid(203, 14), QStringLiteral("44555666000181"));
}

// The receivable titles' export and title report through the door: company 1's open titles into
// a file named with .csv added, title 1's report kept as its attachment; bad arguments exit 2.
TEST(HostJobs, ReceivableTitlesExportAndTitleReportJobs)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work, QStringLiteral("quira.db"));
    const QString database = demo.path();
    // The name is given without an extension. The host has to add .csv, and both the printed path
    // and the file opened below depend on it.
    const HostRun csv = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("titulos-csv"),
                                 QStringLiteral("1"), QStringLiteral("titulos")},
                                work);
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString() << csv.out.toStdString();
    EXPECT_TRUE(csv.out.contains(QStringLiteral("/titulos.csv ("))) << csv.out.toStdString();
    QFile arquivo(work + QStringLiteral("/titulos.csv"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray conteudo = arquivo.readAll();
    // The blanks before the commas belong to the headings and are expected. The left(200) shortens
    // just the failure message, not what is compared.
    EXPECT_TRUE(conteudo.startsWith("Empresa ,Chave ,")) << conteudo.left(200).toStdString();
    // The CR LF in front ties the text to the start of a row and checks the line ending as well.
    EXPECT_TRUE(conteudo.contains("\r\n1,1,DM,000851/01,MERCADO BOA VISTA LTDA,201,")) << conteudo.left(400).toStdString();
    EXPECT_FALSE(conteudo.contains("000851/02"));   // written off

    const HostRun relatorio = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"),
                                       QStringLiteral("relatorio-titulo"), QStringLiteral("1")},
                                      work);
    ASSERT_EQ(relatorio.exitCode, 0) << relatorio.err.toStdString() << relatorio.out.toStdString();
    // The report's name starts with TR, the title's key 1 and an underscore. What follows is not
    // fixed, so the beginning and the .PDF ending are searched for separately.
    EXPECT_TRUE(relatorio.out.contains(QStringLiteral("TR1_"))) << relatorio.out.toStdString();
    EXPECT_TRUE(relatorio.out.contains(QStringLiteral(".PDF ("))) << relatorio.out.toStdString();

    // A company that is not a number, and a report without its title. Both are mistakes in the
    // call.
    for (const QStringList& errado : {QStringList{QStringLiteral("titulos-csv"), QStringLiteral("x"), QStringLiteral("f")},
                                      QStringList{QStringLiteral("relatorio-titulo")}})
        EXPECT_EQ(runHost(QStringList{QStringLiteral("--database"), database, QStringLiteral("--batch")} + errado, work).exitCode, 2)
            << errado.join(u' ').toStdString();
}

// The list's boleto batch through the door on the demo titles: 871 gets its new boleto, printed as
// the print dialog's "Imprime" prints it (the file kept in boletos/ of the working folder); the
// wallet title 872 and the written-off 873 are refused, each refusal printed and kept; a second run
// on 871 alone issues it again (the print dialog's "Imprime" stores a new boleto under the same our
// number) and exits 0; a bad or unknown key exits 2.
TEST(HostJobs, BoletoBatchOfTheListIssuesAndRecordsTheRefusals)
{
    const QString work = quira::test::makeTempDir();
    const HostTestDatabase demo(work, QStringLiteral("quira.db"));
    const QString database = demo.path();
    const QList<QPair<QString, QString>> ambiente{
        {QStringLiteral("QUIRA_CIPHER_KEY"), QStringLiteral("Chave de teste do selo: quarenta e sete letras.")},
        {QStringLiteral("QUIRA_SETTINGS"), work + QStringLiteral("/none.conf")}};
    // Passes the titles on as they are, an empty list too, which the last loop uses to call the
    // command without any title.
    auto lote = [&](const QStringList& titulos) {
        return runHost(QStringList{QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("lote-boletos")} + titulos,
                       work, QStringLiteral(QUIRA_ERP_PROGRAM), 120000, ambiente);
    };
    // A mixed batch: the good title comes first and the two refused ones after it. The good one is
    // still issued, but the refusals make the exit code 1 for the whole run.
    const HostRun run = lote({QStringLiteral("871"), QStringLiteral("872"), QStringLiteral("873")});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString() << run.out.toStdString();
    for (const char* expected : {"título 871: boleto emitido",
                                 "título 872: Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!",
                                 "título 873: Não é permitido gerar boleto de títulos liquidados!"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(expected))) << expected << "\n" << run.out.toStdString();
    // The file's name is not part of the check; any PDF in the folder shows that the batch was
    // printed.
    const QStringList impressos = QDir(work + QStringLiteral("/boletos")).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    EXPECT_FALSE(impressos.isEmpty()) << run.out.toStdString();

    // Exit 0 this time, because the run holds no refused title. The refusals recorded by the first
    // run must not count against it.
    const HostRun denovo = lote({QStringLiteral("871")});
    EXPECT_EQ(denovo.exitCode, 0) << denovo.out.toStdString();
    EXPECT_TRUE(denovo.out.contains(QStringLiteral("título 871: boleto emitido"))) << denovo.out.toStdString();

    // No title at all, a text that is no number and a number that no title has. Exit 2 separates
    // these from the refused titles above, which gave 1.
    for (const QStringList& errado : {QStringList{}, QStringList{QStringLiteral("x")}, QStringList{QStringLiteral("999999")}})
        EXPECT_EQ(lote(errado).exitCode, 2) << errado.join(u' ').toStdString();
}

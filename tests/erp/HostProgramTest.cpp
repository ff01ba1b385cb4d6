// The host program run as a user runs it, without a display, on what only a database file has: the
// demo file remade with --reset (and a file that holds no demo, or one another program locks), a
// corrupt file or one of an earlier build, and the start-up and argument mistakes around them. The
// embedded engine's pass alone; the commands and jobs themselves run on both engines in HostJobsTest.cpp.

#include "database/Database.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/erp/HostRun.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

namespace {

using quira::test::HostRun;
using quira::test::readFile;
using quira::test::runHost;

// One row of the database file the host left, read after the host has exited.
QStringList batchState(const QString& databasePath, int batch)
{
    auto connection = quira::database::openDatabase(databasePath);
    quira::db::Database database(QStringLiteral("HostTest_Base"));
    database.Attach(connection.get());
    quira::db::Query q;
    q.SetDatabase(&database);
    q.SQL().Add(QStringLiteral("SELECT SITUACAO, NOME_ARQUIVO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = :lote"));
    q.ParamByName(QStringLiteral("lote")).SetAsInteger(batch);
    q.Open();
    return q.IsEmpty() ? QStringList() : QStringList{q.Fields(0)->AsString(), q.Fields(1)->AsString()};
}

// The demo accounts' remittance folder lies beside the demo database, so the job runs from any
// working folder; sent once, the batch is refused in one line that tells how to start over, and
// after --reset the demo sends it again.
TEST(HostProgram, BatchCommandSendsTheDemoPaymentBatchFromAnyFolderAndAgainAfterAReset)
{
    const QString data = quira::test::makeTempDir();
    const QString elsewhere = quira::test::makeTempDir();
    const QString database = data + QStringLiteral("/quira.db");
    const QString folder = data + QStringLiteral("/remessa");
    const QStringList send{QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("remessa"),
                           QStringLiteral("501")};

    for (const char* pass : {"first", "after the reset"}) {
        SCOPED_TRACE(pass);
        const QDate before = QDate::currentDate();
        const HostRun run = runHost(std::strcmp(pass, "first") == 0 ? send : QStringList{QStringLiteral("--reset")} + send, elsewhere);
        const QDate after = QDate::currentDate();
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();

        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
        const QString name = files.first();
        EXPECT_TRUE(name == QStringLiteral("PG") + before.toString(QStringLiteral("ddMM")) + QStringLiteral("00.REM")
                    || name == QStringLiteral("PG") + after.toString(QStringLiteral("ddMM")) + QStringLiteral("00.REM"))
            << name.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("Arquivo ") + folder + u'/' + name + QStringLiteral(" gerado !")))
            << run.out.toStdString();
        EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing is written into the working folder";

        const QString path = folder + u'/' + name;
        const QByteArray written = readFile(path);
        QList<QByteArray> lines = written.split('\n');
        EXPECT_TRUE(lines.takeLast().isEmpty());   // the last line ends like every other
        EXPECT_GT(lines.size(), 20);
        for (const QByteArray& line : lines) {
            EXPECT_TRUE(line.endsWith('\r')) << line.constData();
            EXPECT_EQ(line.size(), 241) << line.constData();   // 240 columns and the CR
        }
        EXPECT_EQ(batchState(database, 501), (QStringList{QStringLiteral("E"), name.chopped(4)}));

        // Sent already: one line says so and how to start over; the file stays as written.
        const HostRun again = runHost(send, elsewhere);
        EXPECT_EQ(again.exitCode, 2);
        // The hint names this database, which is not the one in the user's data folder.
        EXPECT_TRUE(again.out.contains(QStringLiteral("batch 501 was already sent to the bank (file ") + name.chopped(4)
                                       + QStringLiteral("); to start the demo over: scripts/demo --reset --database ") + database
                                       + u'\n'))
            << again.out.toStdString();
        EXPECT_EQ(readFile(path), written);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST(HostProgram, ResetOnlyRecreatesADemoDatabase)
{
    const QString work = quira::test::makeTempDir();
    const QString other = work + QStringLiteral("/other.db");
    {
        auto connection = quira::database::openDatabase(other);   // the schema, no demo company
    }
    const QByteArray before = readFile(other);
    const HostRun run = runHost({QStringLiteral("--reset"), QStringLiteral("--database"), other, QStringLiteral("--batch"),
                                 QStringLiteral("exports")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--reset only recreates a demo database"))) << run.err.toStdString();
    EXPECT_EQ(readFile(other), before);
}

// --reset makes the demo anew; remittance and return folders beside a path that holds no demo
// database are someone else's files and stay as they are.
TEST(HostProgram, ResetRemovesNoFoldersBesideAPathWithoutADemoDatabase)
{
    const QString work = quira::test::makeTempDir();
    for (const char* folder : {"remessa", "retorno"}) {
        ASSERT_TRUE(QDir(work).mkpath(QLatin1String(folder)));
        QFile f(work + u'/' + QLatin1String(folder) + QStringLiteral("/BANCO.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a bank's file");
    }
    const HostRun run = runHost({QStringLiteral("--reset"), QStringLiteral("--database"), work + QStringLiteral("/novo.db"),
                                 QStringLiteral("--batch"), QStringLiteral("exports")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
    for (const char* folder : {"remessa", "retorno"})
        EXPECT_EQ(readFile(work + u'/' + QLatin1String(folder) + QStringLiteral("/BANCO.TXT")), QByteArray("a bank's file")) << folder;
}

// A demo database that another program keeps locked is not taken for "no demo database".
TEST(HostProgram, ResetOfALockedDemoDatabaseSaysItIsLocked)
{
    const QString work = quira::test::makeTempDir();
    const QString database = work + QStringLiteral("/demo.db");
    ASSERT_EQ(runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("exports")}).exitCode, 0);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &holder), SQLITE_OK);
    for (const char* sql : {"PRAGMA locking_mode = EXCLUSIVE", "BEGIN EXCLUSIVE", "UPDATE DUAL SET DUMMY = 'X'"})
        ASSERT_EQ(sqlite3_exec(holder, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    const HostRun run = runHost({QStringLiteral("--reset"), QStringLiteral("--database"), database, QStringLiteral("--batch"),
                                 QStringLiteral("exports")});
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("the database is locked by another program"))) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(database));
}

TEST(HostProgram, MistakesGetAClearMessage)
{
    HostRun run = runHost({QStringLiteral("--batch"), QStringLiteral("nothing")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("unknown batch command: nothing")));
    run = runHost({QStringLiteral("--batch"), QString()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--batch needs the name of a command"))) << run.err.toStdString();
    run = runHost({});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no display")));
    // A platform that draws nowhere is no display: the main window would wait for nobody.
    for (const char* platform : {"offscreen", "minimal"}) {
        run = runHost({QStringLiteral("--database"), quira::test::makeTempDir() + QStringLiteral("/z.db")}, {},
                      QStringLiteral(QUIRA_ERP_PROGRAM), 30000, {{QStringLiteral("QT_QPA_PLATFORM"), QLatin1String(platform)}});
        EXPECT_EQ(run.exitCode, 2) << platform;
        EXPECT_TRUE(run.err.contains(QStringLiteral("no display"))) << platform;
    }
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("x")}, QStringList{QStringLiteral("0")},
                                         QStringList{QStringLiteral("501"), QStringLiteral("502")}}) {
        run = runHost(QStringList{QStringLiteral("--database"), quira::test::makeTempDir() + QStringLiteral("/y.db"),
                                  QStringLiteral("--batch"), QStringLiteral("remessa")}
                      + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("remessa needs one argument")));
    }
}

// A start-up failure exits 2, with its cause; the database is left as it was.
TEST(HostProgram, StartUpFailuresExit2)
{
    const QString work = quira::test::makeTempDir();
    const QString corrupt = work + QStringLiteral("/corrupt.db");
    {
        QFile f(corrupt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    const QString older = work + QStringLiteral("/older.db");
    {
        // A database of an earlier build, which recorded no schema version.
        auto connection = quira::database::openDatabase(older, {}, true);
        connection->executeRaw(QStringLiteral("DROP TABLE QUIRA__VERSAO_ESQUEMA"));
    }
    const QByteArray olderBytes = readFile(older);
    struct Case {
        const char* what;
        QStringList arguments;
        QString cause;
    };
    const std::vector<Case> cases{
        {"library missing",
         {QStringLiteral("--database"), work + QStringLiteral("/x.db"), QStringLiteral("--library"), QStringLiteral("/nonexistent/lib.so")},
         QStringLiteral("Cannot load the module library /nonexistent/lib.so")},
        {"corrupt database", {QStringLiteral("--database"), corrupt}, QStringLiteral("corrupt.db")},
        {"database of an earlier build", {QStringLiteral("--database"), older},
         QStringLiteral("was not made by this build and is not used: it was made by an earlier build that recorded no schema version")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HostRun run = runHost(c.arguments + QStringList{QStringLiteral("--batch"), QStringLiteral("exports")});
        EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("quira_erp: start-up failed: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.cause)) << run.err.toStdString();
    }
    EXPECT_EQ(readFile(older), olderBytes);

    // An empty file is a new database.
    const QString empty = work + QStringLiteral("/empty.db");
    QFile(empty).open(QIODevice::WriteOnly);
    const HostRun run = runHost({QStringLiteral("--database"), empty, QStringLiteral("--batch"), QStringLiteral("exports")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("empty.db (new: schema and demo data loaded)"))) << run.out.toStdString();
}

// A malformed grid-translation file beside the host: the error is printed, never shown in a
// dialog nobody can answer, and the command ends with exit 2.
TEST(HostProgram, AMalformedTranslationFileNeverMakesAHeadlessCommandWait)
{
    const QString bin = quira::test::makeTempDir();
    const QString program = bin + QStringLiteral("/quira_erp");
    const QString library = QFileInfo(QStringLiteral(QUIRA_ERP_PROGRAM)).absolutePath() + QStringLiteral("/libK30516_TR70249.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUIRA_ERP_PROGRAM), program));
    ASSERT_TRUE(QFile::copy(library, bin + QStringLiteral("/libK30516_TR70249.so")));
    QFile(program).setPermissions(QFile(program).permissions() | QFileDevice::ExeOwner);
    {
        QFile ini(bin + QStringLiteral("/traducaodevexpress.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Portuguese\nkey=text\n");
    }
    const HostRun run = runHost({QStringLiteral("--database"), bin + QStringLiteral("/demo.db"), QStringLiteral("--batch"),
                                 QStringLiteral("exports")},
                                {}, program, 30000);
    EXPECT_EQ(run.exitCode, 2) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("traducaodevexpress.ini\", line 1"))) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("start-up failed"))) << run.err.toStdString();
}

} // namespace

#include "database/Database.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
};

HostRun runHost(const QStringList& arguments, const QString& workingFolder = {})
{
    QProcess host;
    if (!workingFolder.isEmpty())
        host.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    host.setProcessEnvironment(env);
    host.start(QStringLiteral(QUIRA_ERP_PROGRAM), arguments);
    HostRun run;
    if (!host.waitForFinished(120000))
        return run;
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.out = QString::fromUtf8(host.readAllStandardOutput());
    run.err = QString::fromUtf8(host.readAllStandardError());
    return run;
}

TEST(HostProgram, BatchRunOnANewDatabaseHandsOverAndListsTheExports)
{
    const QString database = quira::test::makeTempDir() + QStringLiteral("/demo.db");
    for (const char* pass : {"new", "existing"}) {
        SCOPED_TRACE(pass);
        const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--language"), QStringLiteral("2"),
                                 QStringLiteral("--batch"), QStringLiteral("exports")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("hand-over: 4 rows"))) << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("PASSWORD")));
        EXPECT_TRUE(run.out.contains(QStringLiteral("hand-over rows left: 0")));
        EXPECT_TRUE(run.out.contains(QStringLiteral("language: 2 (Spanish)")));
        EXPECT_TRUE(run.out.contains(QRegularExpression(QStringLiteral("DBSync +connection hand-over +available"))));
        EXPECT_TRUE(run.out.contains(
            QRegularExpression(QStringLiteral("ex_gera_pagamento_eletronico_itau +payment remittance file +"
                                              "(available|not available in this build)"))));
        EXPECT_TRUE(run.out.contains(QStringLiteral("LibExit: the module released its shared objects")));
    }
}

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

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The demo account's remittance folder is "remessa/", relative to the host's working folder.
TEST(HostProgram, BatchCommandSendsTheDemoPaymentBatch)
{
    const QString work = quira::test::makeTempDir();
    ASSERT_TRUE(QDir(work).mkpath(QStringLiteral("remessa")));
    const QString database = work + QStringLiteral("/demo.db");
    const QStringList send{QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("remessa"),
                           QStringLiteral("501")};

    const QDate before = QDate::currentDate();
    HostRun run = runHost(send, work);
    const QDate after = QDate::currentDate();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << run.out.toStdString();

    const QStringList files = QDir(work + QStringLiteral("/remessa")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    const QString name = files.first();
    EXPECT_TRUE(name == QStringLiteral("PG") + before.toString(QStringLiteral("ddMM")) + QStringLiteral("00.REM")
                || name == QStringLiteral("PG") + after.toString(QStringLiteral("ddMM")) + QStringLiteral("00.REM"))
        << name.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Arquivo remessa/") + name + QStringLiteral(" gerado !"))) << run.out.toStdString();

    const QString path = work + QStringLiteral("/remessa/") + name;
    const QByteArray written = readFile(path);
    QList<QByteArray> lines = written.split('\n');
    EXPECT_TRUE(lines.takeLast().isEmpty());   // the last line ends like every other
    EXPECT_GT(lines.size(), 20);
    for (const QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r')) << line.constData();
        EXPECT_EQ(line.size(), 241) << line.constData();   // 240 columns and the CR
    }
    EXPECT_EQ(batchState(database, 501), (QStringList{QStringLiteral("E"), name.chopped(4)}));

    // Sent already: the job refuses the batch and the file stays as written.
    run = runHost(send, work);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.contains(QStringLiteral("no approved electronic-payment batch 501"))) << run.out.toStdString();
    EXPECT_EQ(readFile(path), written);
    EXPECT_EQ(QDir(work + QStringLiteral("/remessa")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(HostProgram, BatchCommandNeverOverwritesAnExistingRemittanceFile)
{
    const QString work = quira::test::makeTempDir();
    ASSERT_TRUE(QDir(work).mkpath(QStringLiteral("remessa")));
    const QString database = work + QStringLiteral("/demo.db");
    // Both names, in case the day turns while the host runs.
    QStringList names;
    for (const QDate& day : {QDate::currentDate(), QDate::currentDate().addDays(1)}) {
        names << QStringLiteral("PG") + day.toString(QStringLiteral("ddMM")) + QStringLiteral("00.REM");
        QFile f(work + QStringLiteral("/remessa/") + names.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier file");
    }

    const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("remessa"),
                                 QStringLiteral("501")},
                                work);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("O arquivo remessa/") + names.first()
                                 + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("batch not sent")));
    for (const QString& name : names)
        EXPECT_EQ(readFile(work + QStringLiteral("/remessa/") + name), QByteArray("earlier file"));
    EXPECT_EQ(QDir(work + QStringLiteral("/remessa")).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_EQ(batchState(database, 501).value(0), QStringLiteral("A"));
}

TEST(HostProgram, BatchCommandPrintsTheInconsistencyReport)
{
    const QString work = quira::test::makeTempDir();
    ASSERT_TRUE(QDir(work).mkpath(QStringLiteral("remessa")));
    const QString database = work + QStringLiteral("/demo.db");
    {
        auto connection = quira::database::openDatabase(database, {}, true);
        quira::db::Database db(QStringLiteral("HostTest_Base"));
        db.Attach(connection.get());
        quira::db::Query q;
        q.SetDatabase(&db);
        q.SQL().Add(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('06/03/2025', 'DD/MM/YYYY') "
                                   "WHERE SEQUENCIAL_TITULO_PAGAR = 503"));
        q.ExecSQL();
    }
    const HostRun run = runHost({QStringLiteral("--database"), database, QStringLiteral("--batch"), QStringLiteral("remessa"),
                                 QStringLiteral("501")},
                                work);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Inconsistências Arquivo Remessa Pag-For"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Título já está liquidado!")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Envio do arquivo cancelado !")));
    EXPECT_TRUE(QDir(work + QStringLiteral("/remessa")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(batchState(database, 501).value(0), QStringLiteral("A"));
}

TEST(HostProgram, MistakesGetAClearMessage)
{
    HostRun run = runHost({QStringLiteral("--batch"), QStringLiteral("nothing")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("unknown batch command: nothing")));
    run = runHost({});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no display")));
    run = runHost({QStringLiteral("--database"), quira::test::makeTempDir() + QStringLiteral("/x.db"),
                   QStringLiteral("--library"), QStringLiteral("/nonexistent/lib.so"), QStringLiteral("--batch"),
                   QStringLiteral("exports")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Cannot load the module library /nonexistent/lib.so")));
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("x")}, QStringList{QStringLiteral("0")},
                                         QStringList{QStringLiteral("501"), QStringLiteral("502")}}) {
        run = runHost(QStringList{QStringLiteral("--database"), quira::test::makeTempDir() + QStringLiteral("/y.db"),
                                  QStringLiteral("--batch"), QStringLiteral("remessa")}
                      + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("remessa needs one argument")));
    }
}

} // namespace

#include "tests/support/TestEnv.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
};

HostRun runHost(const QStringList& arguments)
{
    QProcess host;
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
}

} // namespace

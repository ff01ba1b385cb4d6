// The host program on the shared server: its session opened from a libpq URI, an empty database
// given the schema and the demo company, the hand-over, the module's sync and a remittance sent
// through the library, the file byte for byte as on the embedded engine. Tests of the server alone:
// on the embedded engine there is no URI to open.

#include "erp/BatchCommands.h"
#include "erp/HostSession.h"
#include "platform/base/Clock.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quira;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(HostSessionOnTheServer, AnEmptyDatabaseGetsTheDemoAndBatch501GivesItsFile)
{
    if (test::testDbEngine() != test::DbEngine::Postgres)
        GTEST_SKIP() << "the host opens a server database from its URI only on the server";
    Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
    auto servidor = test::createTestDatabase(test::TestContent::Empty);
    const QString pasta = test::makeTempDir() + u'/';

    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    options.databasePath = servidor->uri();
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    {
        erp::HostSession session(options, out);
        session.start();
        out.flush();
        EXPECT_TRUE(log.contains(QStringLiteral("database: ") + servidor->uri() + QStringLiteral(" (new: schema and demo data loaded)")))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("DATABASE NAME=") + servidor->uri())) << log.toStdString();
        EXPECT_TRUE(session.demoDatabase());

        db::Query q;
        q.SetDatabase(&session.database());
        q.SQL().Add(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = :pasta"));
        q.ParamByName(QStringLiteral("pasta")).SetAsString(pasta);
        q.ExecSQL();

        QString relato;
        QTextStream saida(&relato);
        EXPECT_EQ(erp::runSendPaymentBatch(session, {QStringLiteral("501")}, saida), 0) << relato.toStdString();
        EXPECT_EQ(readFile(pasta + QStringLiteral("PG070300.REM")), readFile(test::dataFile(QStringLiteral("payments/itau_demo.REM"))))
            << relato.toStdString();
    }
    // The sent batch was committed on the server: another session sees it.
    EXPECT_EQ(servidor->session().queryValue(QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 501")).s,
              QStringLiteral("E"));

    // Opened again, the database is the one there.
    log.clear();
    {
        erp::HostSession session(options, out);
        session.start();
        out.flush();
        EXPECT_TRUE(log.contains(QStringLiteral(" (existing)"))) << log.toStdString();
    }
    Clock::reset();
}

} // namespace

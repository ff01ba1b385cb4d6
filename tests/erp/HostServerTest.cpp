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

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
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
        // Sent once: refused, without the embedded demo's hint to remake it (--reset leaves a server alone).
        relato.clear();
        EXPECT_EQ(erp::runSendPaymentBatch(session, {QStringLiteral("501")}, saida), 2);
        saida.flush();
        EXPECT_TRUE(relato.contains(QStringLiteral("batch 501 was already sent to the bank"))) << relato.toStdString();
        EXPECT_FALSE(relato.contains(QStringLiteral("--reset"))) << relato.toStdString();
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

// Two workstations send two batches of one account at once: each takes its turn at the account's
// parameter row, so the day's file numbers and the counter are never taken twice.
TEST(HostSessionOnTheServer, TwoWorkstationsSendingBatchesOfOneAccountTakeTurns)
{
    if (test::testDbEngine() != test::DbEngine::Postgres)
        GTEST_SKIP() << "workstations share a database on the server only";
    auto servidor = test::createTestDatabase(test::TestContent::Demo);
    db::Session& s = servidor->session();
    const QString pasta = test::makeTempDir();
    s.execute(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = :pasta "
                             "WHERE SEQUENCIAL_CONTA_CORRENTE = 1"),
              {{QStringLiteral("pasta"), db::Value::text(pasta + u'/')}});
    // Two approved batches of account 1 with the demo batch's titles, on a payment date no other batch has.
    for (int lote : {901, 902}) {
        s.execute(QStringLiteral("INSERT INTO QUIRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, SEQUENCIAL_CONTA_CORRENTE, "
                                 "NUMERO_PAGAMENTO, DATA_PAGAMENTO, SITUACAO, TIPO, REMESSA_PIX) "
                                 "VALUES (:lote, 1, 1, :lote, TO_DATE('30/12/2030', 'DD/MM/YYYY'), 'A', 'E', 0)"),
                  {{QStringLiteral("lote"), db::Value::integer(lote)}});
        s.execute(QStringLiteral("INSERT INTO QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                                 "SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR) "
                                 "SELECT SEQUENCIAL_ITEM_PAGAMENTO + %1 * 10, %1, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR "
                                 "FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 1").arg(lote));
    }
    const auto contador = [&s] {
        return s.queryValue(QStringLiteral("SELECT SEQUENCIAL_PAGA_ELETRONICO FROM QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO "
                                           "WHERE SEQUENCIAL_CONTA_CORRENTE = 1")).i;
    };
    const qint64 antes = contador();

    // This session holds the account's row; both hosts start and wait for it.
    s.begin();
    s.execute(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET SEQUENCIAL_CONTA_CORRENTE = SEQUENCIAL_CONTA_CORRENTE "
                             "WHERE SEQUENCIAL_CONTA_CORRENTE = 1"));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    ambiente.remove(QStringLiteral("DISPLAY"));
    std::unique_ptr<QProcess> hosts[2];
    for (int k = 0; k < 2; ++k) {
        hosts[k] = std::make_unique<QProcess>();
        hosts[k]->setWorkingDirectory(pasta);
        hosts[k]->setProcessEnvironment(ambiente);
        hosts[k]->setProcessChannelMode(QProcess::MergedChannels);
        hosts[k]->start(QStringLiteral(QUIRA_ERP_PROGRAM), {QStringLiteral("--database"), servidor->uri(), QStringLiteral("--batch"),
                                                            QStringLiteral("remessa"), QString::number(901 + k)});
    }
    // Both wait on the server for the row (watched from another session: a transaction sees the
    // server's activity as it was when it began).
    auto observador = servidor->openSession();
    const QDeadlineTimer prazo(120000);
    qint64 esperando = 0;
    while (!prazo.hasExpired()) {
        esperando = observador->queryValue(QStringLiteral("SELECT COUNT(*) FROM PG_STAT_ACTIVITY WHERE WAIT_EVENT_TYPE = 'Lock' "
                                                          "AND DATNAME = CURRENT_DATABASE()")).i;
        if (esperando == 2 || hosts[0]->state() == QProcess::NotRunning || hosts[1]->state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    EXPECT_EQ(esperando, 2);
    s.commit();

    QString relato;
    for (auto& h : hosts) {
        ASSERT_TRUE(h->waitForFinished(120000));
        relato += QString::fromUtf8(h->readAll()) + QStringLiteral("\n----\n");
    }
    EXPECT_EQ(hosts[0]->exitCode(), 0) << relato.toStdString();
    EXPECT_EQ(hosts[1]->exitCode(), 0) << relato.toStdString();
    const QString dia = Clock::now().toString(QStringLiteral("ddMM"));
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("PG") + dia + QStringLiteral("00.REM"), QStringLiteral("PG") + dia + QStringLiteral("01.REM")}))
        << relato.toStdString();
    const QString nomes[] = {
        s.queryValue(QStringLiteral("SELECT NOME_ARQUIVO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 901")).s,
        s.queryValue(QStringLiteral("SELECT NOME_ARQUIVO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 902")).s};
    EXPECT_FALSE(nomes[0].isEmpty());
    EXPECT_NE(nomes[0], nomes[1]);
    EXPECT_EQ(contador(), antes + 2);
}

} // namespace

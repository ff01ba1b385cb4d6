// Many workstations on one server: two sessions of the server engine at once, in threads with
// explicit synchronisation. Each keeps its own session-private rows, package state and clock;
// sequences, counters and row locks are shared as the server shares them.

#include "platform/base/DateTime.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <set>
#include <thread>

using namespace quira;
using namespace quira::db;

namespace {

// Each test gets its own database. Sessions opened inside a test are locals of its body, so they
// close before db_ is destroyed with the fixture.
class SharedServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no test meets a null db_.
        if (test::testDbEngine() != test::DbEngine::Postgres)
            GTEST_SKIP() << "sessions of one shared server at once: runs in the server pass";
        db_ = test::createTestDatabase(test::TestContent::Schema);
    }
    std::unique_ptr<test::TestDatabase> db_;
};

// Fills the session's key list 10, remittance log and hand-over rows with `tag`.
void fill(Session& s, const QString& tag)
{
    // One row goes into each of three session-private tables; seen() reads the same three back.
    s.execute(QStringLiteral("insert into QUIRA.CLAUSULA_IN (CHAVE, CARACTER) values (10, :t)"), {{QStringLiteral("t"), Value::text(tag)}});
    s.execute(QStringLiteral("insert into QUIRA_FIN.LOG_REMESSA_PAGFOR (SEQUENCIAL_TITULO_PAGAR, OBSERVACAO) values (1, :t)"),
              {{QStringLiteral("t"), Value::text(tag)}});
    s.execute(QStringLiteral("insert into QUIRA.QUIRA_SESSION (NAME, C_VALUE) values ('ESTACAO', :t)"), {{QStringLiteral("t"), Value::text(tag)}});
}

// Gives the greatest value and the row count of each private table, as in "A1/A1/A1" for one row
// of A's. A row leaking in from B would read "B2". An empty table reads "0", which needs a null to
// join as empty text, as it does in Oracle.
QString seen(Session& s)
{
    return s.queryValue(QStringLiteral("select (select max(CARACTER) || count(*) from QUIRA.CLAUSULA_IN where CHAVE = 10) || '/' || "
                                       "(select max(OBSERVACAO) || count(*) from QUIRA_FIN.LOG_REMESSA_PAGFOR) || '/' || "
                                       "(select max(C_VALUE) || count(*) from QUIRA.QUIRA_SESSION) from dual"))
        .s;
}

} // namespace

TEST_F(SharedServer, EachSessionSeesOnlyItsOwnPrivateRowsKeptByACommitGoneWithTheSession)
{
    auto a = db_->openSession();
    auto b = db_->openSession();
    // Neither thread ends before both have committed, so the two sets of rows exist side by side
    // when they are read.
    std::barrier filled(2);
    auto work = [&filled](Session& s, const QString& tag) {
        // The rows are written in a transaction and committed because they must outlive the commit
        // and end only with the session.
        s.begin();
        fill(s, tag);
        s.commit();
        filled.arrive_and_wait();
    };
    // std::thread copies its arguments, so the session goes in by std::ref. The main thread uses a
    // and b again only after both joins, which keeps each session to one thread at a time.
    std::thread ta(work, std::ref(*a), QStringLiteral("A"));
    std::thread tb(work, std::ref(*b), QStringLiteral("B"));
    ta.join();
    tb.join();
    EXPECT_EQ(seen(*a), QStringLiteral("A1/A1/A1"));
    EXPECT_EQ(seen(*b), QStringLiteral("B1/B1/B1"));
    // Session A ends before C opens, so C would show rows that had been left behind; B, still
    // open, must keep its own.
    a.reset();
    auto c = db_->openSession();
    EXPECT_EQ(seen(*c), QStringLiteral("0/0/0"));
    EXPECT_EQ(seen(*b), QStringLiteral("B1/B1/B1"));
}

TEST_F(SharedServer, SequencesCompaniesAndClocks)
{
    auto a = db_->openSession();
    auto b = db_->openSession();
    std::vector<qint64> drawnA, drawnB;
    // Both threads wait here until the other is ready, so that their draws overlap.
    std::barrier start(2);
    auto draw = [&start](Session& s, std::vector<qint64>& out) {
        start.arrive_and_wait();
        for (int k = 0; k < 1000; ++k)
            out.push_back(s.queryValue(QStringLiteral("select QUIRA_FIN.SQ_TITULO_PAGAR.NEXTVAL from dual")).i);
    };
    std::thread ta(draw, std::ref(*a), std::ref(drawnA));
    std::thread tb(draw, std::ref(*b), std::ref(drawnB));
    ta.join();
    tb.join();
    // A set drops duplicates: two lists of 1000 give 2000 members only if no number was drawn
    // twice. Gaps in the sequence do not matter.
    std::set<qint64> all(drawnA.begin(), drawnA.end());
    all.insert(drawnB.begin(), drawnB.end());
    EXPECT_EQ(all.size(), 2000u);

    // Both companies are set before either is read; were the package variable shared, both
    // sessions would answer 2.
    a->execute(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(1); END;"));
    b->execute(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(2); END;"));
    EXPECT_EQ(a->queryValue(QStringLiteral("select QUIRA.PKG_QUIRA.GET_EMPRESA from dual")).i, 1);
    EXPECT_EQ(b->queryValue(QStringLiteral("select QUIRA.PKG_QUIRA.GET_EMPRESA from dual")).i, 2);

    // The replaced clock belongs to session a alone: its sysdate stands at the given moment while
    // b's goes on with the real time.
    a->setServerClock([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); });
    EXPECT_EQ(a->queryValue(QStringLiteral("select to_char(sysdate, 'DD/MM/YYYY HH24:MI:SS') from dual")).s, QStringLiteral("17/12/2026 10:00:00"));
    // One bound is taken before b's query and the other after it, each with two seconds to spare,
    // so the server's time must fall between them.
    const QDateTime before = quira::asWallClock(QDateTime::currentDateTime()).addSecs(-2);
    const Value theirs = b->queryValue(QStringLiteral("select sysdate from dual"));
    ASSERT_EQ(theirs.type, ValueType::DateTime);
    EXPECT_GE(theirs.dt, before);
    EXPECT_LE(theirs.dt, quira::asWallClock(QDateTime::currentDateTime()).addSecs(2));
}

TEST_F(SharedServer, CountersAndRowLocksAreShared)
{
    // A third session creates the counter table and later watches the other two, so it must not
    // take part in their locks.
    Session& s = db_->session();
    s.executeScript(QStringLiteral("CREATE TABLE QUIRA.CONTADOR_TESTE (ID INTEGER PRIMARY KEY, VALOR INTEGER);"
                                   "INSERT INTO QUIRA.CONTADOR_TESTE VALUES (1, 0);"));
    auto a = db_->openSession();
    auto b = db_->openSession();
    std::barrier start(2);
    auto count = [&start](Session& x) {
        start.arrive_and_wait();
        // Every increment is a transaction of its own. An update that meets a locked row waits and
        // then adds to the committed value, so 2 threads of 200 give exactly 400.
        for (int k = 0; k < 200; ++k) {
            x.begin();
            x.execute(QStringLiteral("update QUIRA.CONTADOR_TESTE set VALOR = VALOR + 1 where ID = 1"));
            x.commit();
        }
    };
    std::thread ta(count, std::ref(*a));
    std::thread tb(count, std::ref(*b));
    ta.join();
    tb.join();
    EXPECT_EQ(s.queryValue(QStringLiteral("select VALOR from QUIRA.CONTADOR_TESTE where ID = 1")).i, 400);

    // A row held in an open transaction makes the other's update wait, which then goes through
    // on the committed value.
    a->begin();
    a->execute(QStringLiteral("update QUIRA.CONTADOR_TESTE set VALOR = 1000 where ID = 1"));
    // Written by the waiting thread and read by this one while both run, hence atomic.
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        // Without a begin() the update commits by itself once it gets the row.
        b->execute(QStringLiteral("update QUIRA.CONTADOR_TESTE set VALOR = VALOR + 1 where ID = 1"));
        done = true;
    });
    // The server tells when the other session waits for the row.
    while (s.queryValue(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type = 'Lock' and datname = current_database()")).i == 0)
        std::this_thread::yield();
    EXPECT_FALSE(done);
    // The commit frees the row, and b's update works out VALOR + 1 afresh from it: 1000 + 1 =
    // 1001. From the value seen before the wait it would have been 401.
    a->commit();
    waiter.join();
    EXPECT_EQ(s.queryValue(QStringLiteral("select VALOR from QUIRA.CONTADOR_TESTE where ID = 1")).i, 1001);

    // With a lock timeout the waiting update fails with the server's message; the session goes on.
    a->begin();
    a->execute(QStringLiteral("update QUIRA.CONTADOR_TESTE set VALOR = 0 where ID = 1"));
    // Set before begin(), so the rollback at the end of b's transaction does not undo the setting.
    b->executeRaw(QStringLiteral("SET lock_timeout = '50ms'"));
    b->begin();
    try {
        b->execute(QStringLiteral("update QUIRA.CONTADOR_TESTE set VALOR = -1 where ID = 1"));
        ADD_FAILURE() << "the update must time out";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("lock timeout"))) << e.message().toStdString();
        // 55P03 is PostgreSQL's code for a lock that is not available.
        EXPECT_EQ(e.sqlState(), QStringLiteral("55P03"));
    }
    // PostgreSQL by itself refuses further statements in a transaction after an error. The query
    // below must still answer, so only the failed update may have been undone and the transaction
    // must be usable.
    EXPECT_TRUE(b->inTransaction());
    EXPECT_EQ(b->queryValue(QStringLiteral("select count(*) from QUIRA.CONTADOR_TESTE")).i, 1);
    b->rollback();
    EXPECT_FALSE(b->inTransaction());
    a->rollback();
}

TEST_F(SharedServer, AnOurNumberDrawnForOneTitleByTwoWorkstationsAtOnceIsOneNumber)
{
    Session& s = db_->session();
    // Rows go in after those they refer to: company and bank, agency, account, then the title. The
    // account's counter stands at 985, so the next number drawn is 986.
    s.executeScript(QStringLiteral(
        "insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove');"
        "insert into QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO) values (341, 'Itau', 'C');"
        "insert into QUIRA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) values (1, 341, 1234);"
        "insert into QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, NUMERO_CONTA, NUMERO_BOLETO)"
        "  values (81, 9, 1, '54321', 985);"
        "insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, NUMERO_TITULO,"
        "  CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE) values (1, 9, to_date('20/12/2026', 'DD/MM/YYYY'), 10, 'T', 341, 81);"));
    const QString gera = QStringLiteral(" begin quira_fin.pkg_titulo_receber.geranossonumero(:p_sequencial_titulo_receber); end; ");
    const QString numero = QStringLiteral("select NUMERO_TITULO_BANCO from QUIRA_FIN.TITULO_RECEBER where SEQUENCIAL_TITULO_RECEBER = 1");
    auto a = db_->openSession();
    auto b = db_->openSession();

    // Workstation A has drawn 986 and not committed yet when B asks for the same title's number:
    // B waits, then keeps A's number instead of drawing one more over it.
    a->begin();
    a->execute(gera, {{QStringLiteral("p_sequencial_titulo_receber"), Value::integer(1)}});
    std::atomic<bool> done{false};
    QString deB;
    // done is set last, after B has stored its number; deB is a plain string and is read only
    // after the join.
    std::thread workstationB([&] {
        b->begin();
        b->execute(gera, {{QStringLiteral("p_sequencial_titulo_receber"), Value::integer(1)}});
        b->commit();
        deB = b->queryValue(numero).s;
        done = true;
    });
    // The loop also ends on done: if B did not wait at all, the check below would fail instead of
    // the test spinning for ever.
    while (!done && s.queryValue(QStringLiteral("select count(*) from pg_stat_activity where wait_event_type = 'Lock' "
                                                "and datname = current_database()")).i == 0)
        std::this_thread::yield();
    EXPECT_FALSE(done);
    a->commit();
    const QString deA = a->queryValue(numero).s;
    workstationB.join();
    EXPECT_EQ(deA, QStringLiteral("986"));
    EXPECT_EQ(deB, QStringLiteral("986"));
    EXPECT_EQ(s.queryValue(numero).s, QStringLiteral("986"));
    // The counter moved by one step only. A second draw by B would have left 987 here, whatever
    // number the title showed.
    EXPECT_EQ(s.queryValue(QStringLiteral("select NUMERO_BOLETO from QUIRA_FIN.CONTA_CORRENTE where SEQUENCIAL_CONTA_CORRENTE = 81")).i, 986);
}

/*
 * Drives SQLite connections through prepare, bind, step and the one-call forms execute and
 * queryValue, then checks rows, column descriptions, transaction state, trace lines and errors.
 * Each test opens its own database, so no rows pass from one test to the next. Most use a private
 * in-memory one with a ready-made table; the test of sharing needs a file that two connections can
 * open. Trace tests install their callback after creating the tables, so the number of lines they
 * expect covers just the statements that follow.
 */
#include "platform/base/DateTime.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace quira::db;
using namespace quira::db::sqlite;

namespace {

// A ":memory:" database belongs to the connection that opened it and goes away with it, so two
// calls give two unrelated tables. The column types are spelled the server's way because tests
// read them back through declType.
std::unique_ptr<SqliteConnection> memoryDb()
{
    auto c = openSqlite(QStringLiteral(":memory:"));
    c->execute(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME VARCHAR2(40), VALOR REAL, DATA DATE)"));
    return c;
}

} // namespace

TEST(SqliteEngine, BindsByNameCaseInsensitivelyAndIgnoresUnusedNames)
{
    auto c = memoryDb();
    // The placeholders differ in case from the names bound below, and ":1" is bound by the name
    // "1", not by position.
    auto ins = c->prepare(QStringLiteral("insert into T (ID, NOME, VALOR) values (:id, :Nome, :1)"));
    ins->bind(QStringLiteral("ID"), Value::integer(1));
    ins->bind(QStringLiteral("nome"), Value::text(QStringLiteral("Ana")));
    ins->bind(QStringLiteral("1"), Value::real(2.5));
    // The statement has no such placeholder; the bind must pass without an error and without
    // disturbing the other values.
    ins->bind(QStringLiteral("NOT_USED"), Value::integer(9));
    // An insert yields no row, so step() returns false on success too; rowsAffected() is what
    // tells that the row went in.
    EXPECT_FALSE(ins->step());
    EXPECT_EQ(ins->rowsAffected(), 1);

    // One bind of ID has to fill both uses of :id. Unquoted column names and aliases come back in
    // upper case, while the quoted alias keeps its spelling.
    auto q = c->prepare(QStringLiteral("select id, nome as Apelido, valor \"Valor\" from T where id = :id and :id = 1"));
    // The leading colon is accepted as part of the name, so ":ID" and "id" reach the same
    // placeholder.
    q->bind(QStringLiteral(":ID"), Value::integer(1));
    ASSERT_TRUE(q->step());
    ASSERT_EQ(q->columnCount(), 3);
    EXPECT_EQ(q->columnInfo(0).name, QStringLiteral("ID"));
    EXPECT_EQ(q->columnInfo(1).name, QStringLiteral("APELIDO"));
    EXPECT_EQ(q->columnInfo(2).name, QStringLiteral("Valor"));
    // The alias changes the column's name but not the declared type, which still comes from the
    // table.
    EXPECT_EQ(q->columnInfo(1).declType, QStringLiteral("VARCHAR2(40)"));
    EXPECT_EQ(q->column(1).s, QStringLiteral("Ana"));
    EXPECT_DOUBLE_EQ(q->column(2).f, 2.5);
    EXPECT_FALSE(q->step());
    // A select reports 0 here although the connection's last insert changed one row, so that older
    // count must not show through.
    EXPECT_EQ(q->rowsAffected(), 0);
}

TEST(SqliteEngine, EmptyTextIsNullAndDatesRoundTripToTheSecond)
{
    auto c = memoryDb();
    // The 600 milliseconds tell rounding from cutting: 13:45:30.600 must come back as 13:45:31,
    // where cutting would give 13:45:30.
    const QDateTime when(QDate(2024, 3, 15), QTime(13, 45, 30, 600));
    c->execute(QStringLiteral("insert into T (ID, NOME, DATA) values (1, :n, :d)"),
               {{QStringLiteral("n"), Value::text(QString())}, {QStringLiteral("d"), Value::dateTime(when)}});
    EXPECT_EQ(c->queryValue(QStringLiteral("select count(*) from T where NOME is null")).i, 1);
    const Value d = c->queryValue(QStringLiteral("select DATA from T"));
    ASSERT_EQ(d.type, ValueType::DateTime);
    EXPECT_EQ(d.dt, quira::makeDateTime(QDate(2024, 3, 15), QTime(13, 45, 31)));
    auto q = c->prepare(QStringLiteral("select DATA from T"));
    // The declared type can be read right after prepare, before any step.
    EXPECT_EQ(q->columnInfo(0).declType, QStringLiteral("DATE"));
}

TEST(SqliteEngine, TransactionStateFollowsTheEngine)
{
    auto c = memoryDb();
    EXPECT_FALSE(c->inTransaction());
    c->begin();
    EXPECT_TRUE(c->inTransaction());
    c->execute(QStringLiteral("insert into T (ID) values (1)"));
    // Ending the transaction with plain SQL instead of commit() checks that inTransaction()
    // reflects the engine's state and not a flag set by begin().
    c->execute(QStringLiteral("COMMIT"));
    EXPECT_FALSE(c->inTransaction());
    c->begin();
    c->execute(QStringLiteral("insert into T (ID) values (2)"));
    c->rollback();
    EXPECT_FALSE(c->inTransaction());
    // Row 1 was committed and row 2 rolled back, which leaves one.
    EXPECT_EQ(c->queryValue(QStringLiteral("select count(*) from T")).i, 1);
}

TEST(SqliteEngine, TraceNeverShowsPasswords)
{
    auto c = memoryDb();
    QStringList lines;
    c->setTrace([&](const QString& l) { lines << l; });
    // Two of the parameters have names that mark a password, one of them in mixed case and bound
    // in lower case; the third is ordinary.
    c->queryValue(QStringLiteral("select :nome, :senha, :User_Password"),
                  {{QStringLiteral("nome"), Value::text(QStringLiteral("ana"))},
                   {QStringLiteral("senha"), Value::text(QStringLiteral("s3cr3t"))},
                   {QStringLiteral("user_password"), Value::text(QStringLiteral("hunter2"))}});
    ASSERT_EQ(lines.size(), 1);
    // The ordinary value must stay readable, so a trace that simply dropped its values would fail
    // here.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("'ana'")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("s3cr3t")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("hunter2")));
}

TEST(SqliteEngine, TraceNeverShowsAHandedOverPasswordWhateverItsParameter)
{
    auto c = memoryDb();
    c->execute(QStringLiteral("CREATE TABLE S (NAME VARCHAR2(40), C_VALUE VARCHAR2(200), N_VALUE NUMBER)"));
    QStringList lines;
    c->setTrace([&](const QString& l) { lines << l; });
    // Nothing in the name c_value marks a password; what gives it away is the value bound beside
    // it, '*BDE*PASSWORD'.
    c->execute(QStringLiteral("insert into S (name, c_value, n_value) values (:name, :c_value, :n_value)"),
               {{QStringLiteral("name"), Value::text(QStringLiteral("*BDE*PASSWORD"))},
                {QStringLiteral("c_value"), Value::text(QStringLiteral("Tr0ub4dor"))},
                {QStringLiteral("n_value"), Value::integer(3)}});
    // The same statement with another row name: now c_value is ordinary, and the trace must show
    // it, as checked on the second line.
    c->execute(QStringLiteral("insert into S (name, c_value, n_value) values (:name, :c_value, :n_value)"),
               {{QStringLiteral("name"), Value::text(QStringLiteral("*BDE*USER NAME"))},
                {QStringLiteral("c_value"), Value::text(QStringLiteral("QUIRA"))},
                {QStringLiteral("n_value"), Value::integer(4)}});
    // The same value met again, under another name or written into the statement, stays hidden.
    c->queryValue(QStringLiteral("select count(*) from S where c_value = :p1 or c_value = 'Tr0ub4dor'"),
                  {{QStringLiteral("p1"), Value::text(QStringLiteral("Tr0ub4dor"))}});
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("Tr0ub4dor"))) << line.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("'*BDE*PASSWORD'")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("'QUIRA'")));

    // A password holding the very words that name one, bound before or after its row's name.
    for (const char* password : {"senha123", "MinhaSenha!", "Passw0rd", "pwd-2024", "SENHAFORTE"}) {
        // Both bind orders are tried, since the value may arrive before the name that marks it as
        // a password. Five passwords in two orders make ten inserts.
        for (const bool nameFirst : {true, false}) {
            const std::pair<QString, Value> name{QStringLiteral("name"), Value::text(QStringLiteral("*BDE*PASSWORD"))};
            const std::pair<QString, Value> value{QStringLiteral("c_value"), Value::text(QString::fromUtf8(password))};
            // Emptying the list makes lines[0] belong to the insert of this round.
            lines.clear();
            c->execute(QStringLiteral("insert into S (name, c_value) values (:name, :c_value)"),
                       nameFirst ? BindList{name, value} : BindList{value, name});
            ASSERT_EQ(lines.size(), 1);
            EXPECT_FALSE(lines[0].contains(QString::fromUtf8(password))) << lines[0].toStdString();
            EXPECT_TRUE(lines[0].contains(QStringLiteral("'*BDE*PASSWORD'"))) << lines[0].toStdString();
        }
    }

    // The password given on opening must stay hidden as well, even when it later turns up under a
    // parameter name that says nothing.
    auto opened = openSqlite(QStringLiteral(":memory:"), OpenOptions{QStringLiteral("ANA"), QStringLiteral("s3nh4-de-abertura"), false});
    QStringList own;
    opened->setTrace([&](const QString& l) { own << l; });
    opened->queryValue(QStringLiteral("select :x"), {{QStringLiteral("x"), Value::text(QStringLiteral("s3nh4-de-abertura"))}});
    ASSERT_EQ(own.size(), 1);
    // Looking for just the start of the password also catches a trace that hides part of it.
    EXPECT_FALSE(own[0].contains(QStringLiteral("s3nh4"))) << own[0].toStdString();
}

TEST(SqliteEngine, ServerClockIsPerConnectionAndWholeSeconds)
{
    auto a = memoryDb();
    auto b = memoryDb();
    // serverNow() cuts the fraction: 03:04:05.999 becomes 03:04:05. A bound date is rounded
    // instead, as the date test above shows.
    a->setServerClock([] { return quira::makeDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 999)); });
    EXPECT_EQ(a->serverNow(), quira::makeDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    // The clock was set on the first connection alone; the second must not pick up its date.
    EXPECT_NE(b->serverNow().date(), QDate(2024, 1, 2));
}

TEST(SqliteEngine, FileDatabaseIsSharedBetweenConnections)
{
    // A real file is needed, because two in-memory connections would never see each other's
    // tables.
    const QString path = quira::test::makeTempDir() + QStringLiteral("/shared.db");
    auto a = openSqlite(path);
    a->execute(QStringLiteral("create table T (ID INTEGER PRIMARY KEY, PAI INTEGER REFERENCES T(ID))"));
    a->execute(QStringLiteral("insert into T (ID) values (1)"));
    auto b = openSqlite(path);
    EXPECT_EQ(b->queryValue(QStringLiteral("select count(*) from T")).i, 1);
    // In WAL mode readers can go on while another connection writes, which matters once several
    // sessions share the file.
    EXPECT_EQ(b->queryValue(QStringLiteral("pragma journal_mode")).s, QStringLiteral("wal"));
    // Foreign keys are enforced.
    EXPECT_THROW(b->execute(QStringLiteral("insert into T (ID, PAI) values (2, 99)")), EDatabaseError);
}

TEST(SqliteEngine, ErrorsCarryTheStatementApart)
{
    auto c = memoryDb();
    try {
        // The missing table is reported by prepare itself, so no step is needed to get the error.
        c->prepare(QStringLiteral("select * from NAO_EXISTE"));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NAO_EXISTE")));
        EXPECT_EQ(e.statement(), QStringLiteral("select * from NAO_EXISTE"));
    }
    // Two statements in one prepare are refused, so the second is not silently left out.
    EXPECT_THROW(c->prepare(QStringLiteral("select 1; select 2")), EDatabaseError);
}

// Anonymous blocks, session-private tables, roles, database users and links of the embedded engine.

#include "platform/base/DateTime.h"
#include "platform/db/sqlite/ServerRoutines.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace quira::db;
using namespace quira::db::sqlite;

namespace {

// Registration takes no connection and runs again with every db() call, so registering the same
// name twice has to work. The two numbers after each name agree with how many arguments the
// routine reads or writes.
void registerTestRoutines()
{
    registerServerFunction(QStringLiteral("QUIRA.PKG_BLOCO.DOBRO"), 1, 1, [](SqliteConnection&, const std::vector<Value>& a) {
        return Value::integer(a[0].i * 2);
    });
    // Counts its calls in the state of the calling session: an unset value reads as 0, so the
    // first call stores 1.
    registerServerProcedure(QStringLiteral("QUIRA.PKG_BLOCO.MARCA"), 0, 0, [](SqliteConnection& s, std::vector<Value>&) {
        s.setPackageState(QStringLiteral("PKG_BLOCO.MARCA"), s.packageState(QStringLiteral("PKG_BLOCO.MARCA")).toInt() + 1);
    });
    // A procedure gets its arguments by reference and returns a result by writing into the slot,
    // here the second one.
    registerServerProcedure(QStringLiteral("QUIRA.PKG_BLOCO.SAIDA"), 2, 2, [](SqliteConnection&, std::vector<Value>& a) {
        a[1] = Value::text(QStringLiteral("recebi ") + QString::number(a[0].i));
    });
}

std::unique_ptr<SqliteConnection> db()
{
    registerTestRoutines();
    auto c = openSqlite(QStringLiteral(":memory:"));
    c->execute(QStringLiteral("CREATE TABLE QUIRA.CONTADOR (CHAVE VARCHAR2(10) NOT NULL PRIMARY KEY, VALOR INTEGER)"));
    return c;
}

// The text is appended to the select as it stands, so callers can add a condition, as in
// "quira.contador where chave = 'H'".
qint64 count(SqliteConnection& c, const QString& table)
{
    return c.queryValue(QStringLiteral("select count(*) from ") + table).i;
}

// SQL%ROWCOUNT holds the number of rows touched by the UPDATE just before it. For a new key that
// is 0 and the row is inserted with 1; the next run finds it and raises it to 2.
const QString kCounterBlock = QStringLiteral(
    "BEGIN\n"
    "  UPDATE QUIRA.CONTADOR SET VALOR = VALOR + 1 WHERE CHAVE = :chave;\n"
    "  IF SQL%ROWCOUNT = 0 THEN\n"
    "    INSERT INTO QUIRA.CONTADOR (CHAVE, VALOR) VALUES (:chave, 1);\n"
    "  END IF;\n"
    "END;");

} // namespace

TEST(SqliteBlocks, InsertsWhenTheUpdateTouchedNothing)
{
    auto c = db();
    auto st = c->prepare(kCounterBlock);
    // The same prepared block runs twice, with a reset and a fresh bind in between. The final
    // value 2 in a single row proves that the second run took the update path.
    for (int run = 0; run < 2; ++run) {
        st->bind(QStringLiteral("chave"), Value::text(QStringLiteral("A")));
        EXPECT_FALSE(st->step());
        st->reset();
    }
    EXPECT_EQ(c->queryValue(QStringLiteral("select valor from quira.contador where chave = 'A'")).i, 2);
    EXPECT_EQ(count(*c, QStringLiteral("quira.contador")), 1);
}

TEST(SqliteBlocks, CallsAssignmentsAndOutputBinds)
{
    auto c = db();
    // :r is never bound; the block assigns it, and its value can be fetched with outputValue()
    // after step(), in any letter case.
    auto st = c->prepare(QStringLiteral("BEGIN :r := quira.pkg_bloco.dobro(:a); END;"));
    st->bind(QStringLiteral("a"), Value::integer(21));
    st->step();
    Value v;
    ASSERT_TRUE(st->outputValue(QStringLiteral("R"), v));
    EXPECT_EQ(v.i, 42);
    // :a is only read by the block, so it does not count as an output and the call returns false.
    EXPECT_FALSE(st->outputValue(QStringLiteral("a"), v));

    // + and || are worked from left to right, as on the server: 4 + 1 gives 5, then 5 || 'x' gives
    // "5x". By SQLite's own precedence || would go first, and 4 + '1x' would give 5.
    auto d = c->prepare(QStringLiteral("DECLARE v NUMBER; w VARCHAR2(10) := 'x'; BEGIN v := quira.pkg_bloco.dobro(2); :r := v + 1 || w; END;"));
    d->step();
    ASSERT_TRUE(d->outputValue(QStringLiteral("r"), v));
    EXPECT_EQ(v.s, QStringLiteral("5x"));

    // A call without parentheses and one with empty parentheses both run the procedure, and NULL
    // does nothing, so the fresh session's counter ends at 2.
    c->execute(QStringLiteral("BEGIN QUIRA.PKG_BLOCO.MARCA; quira.pkg_bloco.marca(); NULL; END;"));
    EXPECT_EQ(c->packageState(QStringLiteral("PKG_BLOCO.MARCA")).toInt(), 2);

    // :y becomes an output because the procedure writes its second argument, with no assignment in
    // the block.
    auto o = c->prepare(QStringLiteral("begin quira.pkg_bloco.saida(:x, :y); end;"));
    o->bind(QStringLiteral("x"), Value::integer(7));
    o->step();
    ASSERT_TRUE(o->outputValue(QStringLiteral("y"), v));
    EXPECT_EQ(v.s, QStringLiteral("recebi 7"));
}

TEST(SqliteBlocks, ErrorsAreHandledOrUndoTheBlock)
{
    auto c = db();
    // The NULL key breaks NOT NULL. The handler swallows the error, and what the block did before
    // it stays, so row A remains.
    c->execute(QStringLiteral("BEGIN INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES ('A'); INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES (NULL); "
                              "EXCEPTION WHEN OTHERS THEN NULL; END;"));
    EXPECT_EQ(count(*c, QStringLiteral("quira.contador")), 1);
    // With no handler the error reaches the caller and the whole block is undone: B disappears and
    // the count stays at 1.
    EXPECT_THROW(c->execute(QStringLiteral("BEGIN INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES ('B'); "
                                           "INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES (NULL); END;")),
                 EDatabaseError);
    EXPECT_EQ(count(*c, QStringLiteral("quira.contador")), 1);
    EXPECT_FALSE(c->inTransaction());

    // A COMMIT inside the block ends the caller's transaction, as on the server.
    c->begin();
    // The keywords in mixed case and the space after the last semicolon must not keep the text
    // from being taken as a block.
    c->execute(QStringLiteral("Begin INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES (:c); COMMIT; End; "), {{QStringLiteral("c"), Value::text(QStringLiteral("C"))}});
    EXPECT_FALSE(c->inTransaction());
    // Rows A and C: the second was committed by the block itself, without a commit() from the
    // caller.
    EXPECT_EQ(count(*c, QStringLiteral("quira.contador")), 2);
}

// What a block writes after its own COMMIT starts a new transaction, as on the server: the
// caller's rollback takes it back, and so does the block's own failure.
TEST(SqliteBlocks, WritesAfterTheBlocksCommitAreANewTransaction)
{
    auto c = db();
    c->begin();
    // D is made permanent by the inner COMMIT, while E falls into the new transaction that stays
    // open for the caller, so the rollback below removes E alone.
    c->execute(QStringLiteral("BEGIN INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES ('D'); COMMIT; "
                              "INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES ('E'); END;"));
    EXPECT_TRUE(c->inTransaction());
    c->rollback();
    EXPECT_EQ(count(*c, QStringLiteral("quira.contador where chave in ('D', 'E')")), 1);

    // No transaction is open this time. F is already committed when the NULL key fails; G came
    // after the COMMIT and is undone with the block, so one of the two rows is left.
    EXPECT_THROW(c->execute(QStringLiteral("BEGIN INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES ('F'); COMMIT; "
                                           "INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES ('G'); "
                                           "INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES (NULL); END;")),
                 EDatabaseError);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(count(*c, QStringLiteral("quira.contador where chave in ('F', 'G')")), 1);

    c->execute(QStringLiteral("BEGIN COMMIT; INSERT INTO QUIRA.CONTADOR (CHAVE) VALUES ('H'); END;"));   // no caller's transaction
    // The block has to finish the transaction it started after its COMMIT: H is stored and nothing
    // stays open.
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(count(*c, QStringLiteral("quira.contador where chave = 'H'")), 1);
}

TEST(SqliteBlocks, UnsupportedConstructsFailQuotingThem)
{
    auto c = db();
    // The second text is the piece of the block the message must quote. For the loop it ends at
    // the first semicolon, after the inner NULL.
    struct Case {
        const char* block;
        const char* quoted;
    } cases[] = {
        {"BEGIN FOR r IN (SELECT 1 FROM DUAL) LOOP NULL; END LOOP; END;", "FOR r IN (SELECT 1 FROM DUAL) LOOP NULL"},
        {"BEGIN SELECT 1 INTO :x FROM DUAL; END;", "SELECT 1 INTO :x FROM DUAL"},
        {"BEGIN NULL; EXCEPTION WHEN NO_DATA_FOUND THEN NULL; END;", "NO_DATA_FOUND"},
        {"BEGIN quira.pkg_bloco.saida(p => 1, q => :y); END;", "quira.pkg_bloco.saida(p => 1, q => :y)"},
    };
    // These are refused by prepare, so no part of the block has run yet. ADD_FAILURE lets the
    // remaining cases go on, where FAIL would leave the test.
    for (const Case& k : cases) {
        try {
            c->prepare(QString::fromUtf8(k.block));
            ADD_FAILURE() << k.block;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.quoted))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.block))) << e.message().toStdString();
        }
    }
    try {
        // Here the syntax is fine and only the routine is unknown; the message must name it in
        // quotes and also carry the whole block.
        c->execute(QStringLiteral("BEGIN QUIRA.PKG_NAO_HA.X; END;"));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'QUIRA.PKG_NAO_HA.X'")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("BEGIN QUIRA.PKG_NAO_HA.X; END;")));
    }
    // SQLite's own transaction statement is no block.
    c->execute(QStringLiteral("BEGIN TRANSACTION"));
    EXPECT_TRUE(c->inTransaction());
    c->execute(QStringLiteral("COMMIT"));
    EXPECT_FALSE(c->inTransaction());
    c->execute(QStringLiteral("COMMIT"));   // nothing to commit: no error, as on the server
}

TEST(SqliteSession, SessionTablesArePrivateAndSurviveCommits)
{
    const QString path = quira::test::makeTempDir() + QStringLiteral("/session.db");
    // Opened before the table exists, while b below is opened after; both must be able to use it,
    // each with its own rows.
    auto early = openSqlite(path);
    auto a = openSqlite(path);
    a->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE QUIRA.CLAUSULA_IN (CHAVE INTEGER NOT NULL, NUMERO REAL, DATA DATE, "
                              "CARACTER VARCHAR2(200)) ON COMMIT PRESERVE ROWS"));
    auto b = openSqlite(path);
    const QString insert = QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )");
    a->begin();
    // The numbers arrive as the texts "1", "2" and "3" and must be stored as numbers, so that
    // their sum is 6.0.
    for (int k = 1; k <= 3; ++k)
        a->execute(insert, {{QStringLiteral("CHAVE"), Value::integer(10)}, {QStringLiteral("DADOS"), Value::text(QString::number(k))}});
    // The transaction of a is still open with rows written. Were these rows kept in the shared
    // file, this insert would run into its write lock. The decimal comma in "1,5" is read as 1.5.
    b->execute(insert, {{QStringLiteral("CHAVE"), Value::integer(10)}, {QStringLiteral("DADOS"), Value::text(QStringLiteral("1,5"))}});
    early->execute(insert, {{QStringLiteral("CHAVE"), Value::integer(10)}, {QStringLiteral("DADOS"), Value::text(QStringLiteral("9"))}});
    a->commit();
    // ON COMMIT PRESERVE ROWS: the commit must not empty the table, and the rows of the other two
    // sessions must not be counted.
    EXPECT_EQ(count(*a, QStringLiteral("quira.clausula_in where chave = 10")), 3);
    EXPECT_EQ(a->queryValue(QStringLiteral("select sum(numero) from quira.clausula_in")).f, 6.0);
    EXPECT_EQ(b->queryValue(QStringLiteral("select numero from QUIRA.CLAUSULA_IN where chave = 10")).f, 1.5);
    EXPECT_EQ(count(*early, QStringLiteral("quira.clausula_in")), 1);
    // DELETE without FROM is accepted, as on the server, and removes the row of b alone.
    b->execute(QStringLiteral("DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = :Chave"), {{QStringLiteral("Chave"), Value::integer(10)}});
    EXPECT_EQ(count(*a, QStringLiteral("quira.clausula_in")), 3);

    // A date key handed over as text lands as a date.
    a->execute(QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, DATA) VALUES (:CHAVE, :DADOS)"),
               {{QStringLiteral("CHAVE"), Value::integer(11)}, {QStringLiteral("DADOS"), Value::text(QStringLiteral("15/03/2024"))}});
    // The text is read day first, and a date without a time means midnight.
    EXPECT_EQ(a->queryValue(QStringLiteral("select data from quira.clausula_in where chave = 11")).dt, quira::makeDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    // Text that is no date is refused instead of being stored as it is.
    EXPECT_THROW(a->execute(QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, DATA) VALUES (12, 'amanhã')")), EDatabaseError);
}

// The expected password comes first from the environment variable named by rolePasswordSetting(),
// then from the file named by QUIRA_SETTINGS. The trace runs through all attempts, good and bad,
// and is searched at the end.
TEST(SqliteSession, RolePasswordIsCheckedAndNeverShown)
{
    auto c = db();
    QStringList trace;
    c->setTrace([&](const QString& l) { trace << l; });
    setenv(rolePasswordSetting(), "ROLE2024PASSWORD", 1);
    EXPECT_NO_THROW(c->execute(QStringLiteral("SET ROLE QUIRA_USER IDENTIFIED BY ROLE2024PASSWORD")));
    EXPECT_TRUE(c->enabledRoles().contains(QStringLiteral("QUIRA_USER")));
    try {
        c->execute(QStringLiteral("SET ROLE QUIRA_USER IDENTIFIED BY WRONG2024"));
        FAIL();
    } catch (const EDatabaseError& e) {
        // Errors normally carry the statement as written; for this one the password must be taken
        // out of it first.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-01979")));
        EXPECT_FALSE(e.statement().contains(QStringLiteral("WRONG2024")));
    }
    unsetenv(rolePasswordSetting());
    const QString settings = quira::test::makeTempDir() + QStringLiteral("/installation.conf");
    // The file does not exist yet and the variable is gone, so there is nothing to compare with,
    // and the role must be refused rather than granted.
    setenv("QUIRA_SETTINGS", settings.toLocal8Bit().constData(), 1);
    EXPECT_THROW(c->execute(QStringLiteral("SET ROLE QUIRA_USER IDENTIFIED BY ROLE2024PASSWORD")), EDatabaseError);
    // Without the variable, the installation file holds it, and only a file its owner alone can read counts.
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# site\nROLE PASSWORD = FILE2024PASSWORD\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_NO_THROW(c->execute(QStringLiteral("SET ROLE QUIRA_USER IDENTIFIED BY FILE2024PASSWORD")));
    // One letter short of the stored password: a matching beginning is not enough.
    EXPECT_THROW(c->execute(QStringLiteral("SET ROLE QUIRA_USER IDENTIFIED BY FILE2024PASSWOR")), EDatabaseError);
    // The password below is the right one and only the file's permissions have changed, so the
    // refusal can come from nothing else. The message names the file but not what it holds.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    try {
        c->execute(QStringLiteral("SET ROLE QUIRA_USER IDENTIFIED BY FILE2024PASSWORD"));
        ADD_FAILURE() << "a file others can read was used";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(settings)) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("FILE2024PASSWORD")));
    }
    unsetenv("QUIRA_SETTINGS");
    // An empty trace would let the loop below pass without checking anything.
    ASSERT_FALSE(trace.isEmpty());
    for (const QString& line : trace) {
        EXPECT_FALSE(line.contains(QStringLiteral("ROLE2024PASSWORD"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("WRONG2024"))) << line.toStdString();
        // The shortened text is also the beginning of the full password, so one search covers both
        // attempts.
        EXPECT_FALSE(line.contains(QStringLiteral("FILE2024PASSWOR"))) << line.toStdString();
    }
}

TEST(SqliteSession, DatabaseUsersLogOnWithTheirPasswords)
{
    // The user is created in an inner scope, so that connection is closed before anyone logs on
    // and the user must be found in the file.
    const QString path = quira::test::makeTempDir() + QStringLiteral("/users.db");
    {
        auto admin = openSqlite(path);
        createDatabaseUser(*admin, QStringLiteral("caixa"), QStringLiteral("s3nha forte"));
        const Value stored = admin->queryValue(QStringLiteral("select password_hash from quira_database_user"));
        EXPECT_FALSE(stored.s.contains(QStringLiteral("s3nha")));
    }
    // With the last option true, the name and password are checked against the stored users, and a
    // wrong password or an unknown user makes openSqlite throw. The name may differ in case from
    // the one created.
    OpenOptions good{QStringLiteral("Caixa"), QStringLiteral("s3nha forte"), true};
    auto c = openSqlite(path, good);
    // USER gives the name in upper case, however it was typed at creation or logon.
    EXPECT_EQ(c->queryValue(QStringLiteral("select user from dual")).s, QStringLiteral("CAIXA"));
    EXPECT_GT(c->queryValue(QStringLiteral("select uid from dual")).i, 0);
    OpenOptions wrong{QStringLiteral("caixa"), QStringLiteral("s3nha fraca"), true};
    EXPECT_THROW(openSqlite(path, wrong), EDatabaseError);
    OpenOptions unknown{QStringLiteral("ninguem"), QStringLiteral("x"), true};
    EXPECT_THROW(openSqlite(path, unknown), EDatabaseError);
}

TEST(SqliteSession, DatabaseLinksAreAttachedDatabases)
{
    const QString dir = quira::test::makeTempDir();
    {
        auto master = openSqlite(dir + QStringLiteral("/master.db"));
        // executeScript takes several statements in one text, which prepare refuses. The scope
        // closes this connection before the file is attached elsewhere.
        master->executeScript(QStringLiteral("CREATE TABLE QUIRA_VEN.PEDIDO (ID INTEGER); INSERT INTO QUIRA_VEN.PEDIDO VALUES (7);"
                                             "CREATE SEQUENCE QUIRA_VEN.SQ_PEDIDO START WITH 50;"));
    }
    auto c = db();
    c->attach(QStringLiteral("MASTER"), dir + QStringLiteral("/master.db"));
    // The name after @ picks the attached database in any letter case, and the table keeps its
    // schema prefix there.
    EXPECT_EQ(c->queryValue(QStringLiteral("select p.id from quira_ven.pedido@master p")).i, 7);
    // The first NEXTVAL of a new sequence returns its start value, 50, not 51.
    EXPECT_EQ(c->queryValue(QStringLiteral("select quira_ven.sq_pedido.nextval@MASTER from dual")).i, 50);
    // The link name must be a plain identifier; one with a semicolon and a space is refused.
    EXPECT_THROW(c->attach(QStringLiteral("X; DROP"), dir + QStringLiteral("/master.db")), EDatabaseError);
}

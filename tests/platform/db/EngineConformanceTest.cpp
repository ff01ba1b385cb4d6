// The module's Oracle SQL gives the same results on every engine: the table below runs on the
// engine QUIRA_DB_ENGINE names (scripts/test runs it on the embedded engine, then on the server).

#include "platform/base/DateTime.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <set>

using namespace quira;
using namespace quira::db;

namespace {

// Sends Oracle-dialect SQL through a session and compares what comes back with fixed texts. SetUp
// builds a new database with three rows, a sequence and a session table before each test, so a
// test may write freely without disturbing the next. Most checks go through result(), which
// reduces one value or a database error to a text, so a refused statement is compared like any
// other outcome. Tests about metadata, sessions and links also use the statement, session or
// database objects directly, and these share the one db_.
class EngineConformance : public ::testing::Test {
protected:
    // The tests rely on these exact rows. Row 1 has no VENCIMENTO, row 2 no VALOR and a date at
    // midnight, row 3 no NOME and a date at noon. Changing one, or adding a fourth, alters counts
    // and NVL results further down.
    void SetUp() override
    {
        // Must come first: s() dereferences db_, which is null until this assignment.
        db_ = test::createTestDatabase();
        // The sequence starts at 10, clear of the ids 1 to 3, so a row numbered by it cannot hit
        // the primary key. "Data" is created in quotes to keep its mixed case, which the column
        // name test needs.
        s().executeScript(QStringLiteral(
            "CREATE TABLE QUIRA_FIN.TITULO (ID INTEGER PRIMARY KEY, NOME VARCHAR2(40), VALOR REAL, VENCIMENTO DATE, "
            "  \"Data\" DATE, VALOR_EXATO NUMBER(15,2));"
            "CREATE SEQUENCE QUIRA_FIN.SQ_TITULO START WITH 10 INCREMENT BY 1 NOCACHE NOCYCLE;"
            "CREATE GLOBAL TEMPORARY TABLE QUIRA.QUIRA_SESSION (NAME VARCHAR2(80), VALUE VARCHAR2(200)) ON COMMIT PRESERVE ROWS;"
            "INSERT INTO QUIRA_FIN.TITULO (ID, NOME, VALOR, VENCIMENTO) VALUES (1, 'Rua A', 10.5, NULL);"
            "INSERT INTO QUIRA_FIN.TITULO (ID, NOME, VALOR, VENCIMENTO) VALUES (2, 'rua b', NULL, TO_DATE('15/03/2024', 'DD/MM/YYYY'));"
            "INSERT INTO QUIRA_FIN.TITULO (ID, NOME, VALOR, VENCIMENTO) VALUES (3, NULL, 2, TO_DATE('16/03/2024 12:00', 'DD/MM/YYYY HH24:MI'));"));
        // Sunday, 20 December 2026, 10:30:15
        s().setServerClock([] { return quira::makeDateTime(QDate(2026, 12, 20), QTime(10, 30, 15)); });
    }
    // The reference belongs to db_ and is valid only while that database lives.
    Session& s() { return db_->session(); }

    // The value as text: "<null>", "<error>", numbers in C notation, dates as dd/MM/yyyy HH:mm:ss.
    QString result(const QString& sql, const BindList& binds = {})
    {
        // Only EDatabaseError becomes "<error>". Another kind of exception leaves the helper and
        // fails the test, so it cannot pass for an expected SQL failure.
        try {
            const Value v = s().queryValue(sql, binds);
            switch (v.type) {
            case ValueType::Null: return QStringLiteral("<null>");
            case ValueType::Integer: return QString::number(v.i);
            // Seventeen significant digits tell any two doubles apart, so a tiny difference in a
            // result shows. A whole float prints like an integer: 6 / 2 gives "3" whichever of the
            // two kinds the engine returns.
            case ValueType::Float: return QString::number(v.f, 'g', 17);
            case ValueType::Text: return v.s;
            case ValueType::DateTime: return v.dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            // A kind not listed above gets a mark of its own, so it shows up as a mismatch with
            // the expected text.
            default: return QStringLiteral("<other>");
            }
        } catch (const EDatabaseError&) {
            return QStringLiteral("<error>");
        }
    }

    // Owns the database and its main session. GoogleTest makes a new fixture object for each test,
    // so nothing is carried over.
    std::unique_ptr<test::TestDatabase> db_;
};

// The cases only read, so their order does not matter and new ones can go anywhere. Numbers
// returned as numbers print with a point ("3.5"), while those the SQL turns into text follow the
// session's format, with a decimal comma and a point between thousands ("1.234,5").
TEST_F(EngineConformance, ExpressionsGiveWhatOracleGives)
{
    // Several cases join results to check them at once. mod(7, 3) || mod(-7, 3) || mod(5, 0) is 1,
    // -1 and 5, hence "1-15". In 1 + 6 / 4 * 2 the division must give 1.5: an integer division
    // would make it 3 instead of 4.
    struct Case {
        // The long product, 23712340000022115 * 7, goes beyond what a double holds exactly. It
        // must come back as an integer or a text, since result() would write a float of 18 digits
        // with an exponent.
        const char* sql;
        // Spaces count. 'Month' pads to nine characters, so "Março" is followed by four blanks,
        // and FM removes them. '999G999D00' is eleven wide with its sign place, so "1.234,50" has
        // three blanks before it.
        const char* expected;
    } cases[] = {
        {"select 7 / 2 from dual", "3.5"},
        {"select 6 / 2 from dual", "3"},
        {"select 1 + 6 / 4 * 2 from dual", "4"},
        {"select (023712340000012345 + 9770) * 7 from dual", "165986380000154805"},
        {"select to_char((To_number('023712340000012345') + To_number('0000000009770')) * To_number('7'), "
         "'FM999999999999000000000000000000') retorno FROM dual", "165986380000154805"},
        {"select 'a' || NULL from dual", "a"},
        {"select NULL || '' from dual", "<null>"},
        {"select 'v' || 1.5 || '/' || 2 from dual", "v1,5/2"},
        {"select trim('  ') from dual", "<null>"},
        {"select nvl(trim('   '), 'vazio') from dual", "vazio"},
        {"select substr('abcd', 0, 2) from dual", "ab"},
        {"select substr('abcdef', -2) from dual", "ef"},
        {"select substr('abc', 5) from dual", "<null>"},
        {"select upper('ação') from dual", "AÇÃO"},
        {"select lpad('5', 3, '0') || rpad('ab', 4, '.') || lpad('abcdef', 3) from dual", "005ab..abc"},
        {"select ltrim('xxa', 'x') || rtrim('ayy', 'y') from dual", "aa"},
        {"select instr('a,b,c', ',', 1, 2) from dual", "4"},
        {"select replace('a-b-c', '-') from dual", "abc"},
        {"select replace('--', '-', '') from dual", "<null>"},
        {"select decode(2, 1, 'um', 2, 'dois', 'outro') from dual", "dois"},
        {"select decode(null, null, 'nulo', 'outro') from dual", "nulo"},
        {"select nvl2(null, 'a', 'b') || nvl(null, 'c') from dual", "bc"},
        {"select mod(7, 3) || mod(-7, 3) || mod(5, 0) from dual", "1-15"},
        {"select round(2.5) || ' ' || round(-2.5) || ' ' || trunc(2.79, 1) || ' ' || trunc(-2.7) from dual", "3 -3 2,7 -2"},
        {"select to_char(1234.5, 'FM999G999D99') from dual", "1.234,5"},
        {"select to_char(1234.5, '999G999D00') from dual", "   1.234,50"},
        {"select to_char(-0.5, 'FM990D00') from dual", "-0,50"},
        {"select to_char(12, '000') from dual", " 012"},
        {"select to_char(0.5) || to_char(10) from dual", ",510"},
        {"select to_number('0012') * 2 from dual", "24"},
        {"select to_number('12,5') from dual", "12.5"},
        {"select to_number('abc') from dual", "<error>"},
        {"select to_char(to_date('20/12/2026', 'DD/MM/YYYY'), 'D') from dual", "1"},
        {"select to_char(sysdate, 'D') from dual", "1"},
        {"select to_char(sysdate + 1, 'D DY Day') from dual", "2 SEG Segunda-Feira"},
        {"select to_char(sysdate, 'DD/MM/YYYY HH24:MI:SS') from dual", "20/12/2026 10:30:15"},
        {"select rtrim(to_char(to_date('01/03/2026', 'DD/MM/YYYY'), 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) from dual", "Março"},
        {"select to_char(to_date('05/03/2024'), 'Month') || '|' from dual", "Março    |"},
        {"select to_char(to_date('05/03/2024'), 'FMMonth', 'NLS_DATE_LANGUAGE=PORTUGUESE') || '|' from dual", "Março|"},
        {"select to_date('31/12/2024', 'DD-MM-YYYY') from dual", "31/12/2024 00:00:00"},
        {"select to_char(to_date('05.03.2024 14:05', 'DD/MM/YYYY HH24:MI'), 'YYYYMMDDHH24MI') from dual", "202403051405"},
        {"select to_date('31/02/2024', 'DD/MM/YYYY') from dual", "<error>"},
        // A date has no zone: the midnight that Sao Paulo's clocks skipped in 2017 is still midnight.
        {"select to_date('15/10/2017', 'DD/MM/YYYY') from dual", "15/10/2017 00:00:00"},
        {"select to_char(to_date('15/10/2017 00:30', 'DD/MM/YYYY HH24:MI'), 'DD/MM/YYYY HH24:MI') from dual", "15/10/2017 00:30"},
        {"select to_date('18/12/2026 12:00', 'DD/MM/YYYY HH24:MI') - to_date('17/12/2026', 'DD/MM/YYYY') from dual", "1.5"},
        {"select to_date('10/01/2024','DD/MM/YYYY') - to_date('01/01/2024','DD/MM/YYYY') from dual", "9"},
        {"select to_char(to_date('31/01/2024') + 1, 'DD/MM/YYYY') from dual", "01/02/2024"},
        {"select to_char(add_months(to_date('31/01/2024'), 1), 'DD/MM/YYYY') || ' ' || to_char(last_day(to_date('10/02/2023')), 'DD') from dual",
         "29/02/2024 28"},
        {"select to_char(trunc(sysdate), 'DD/MM/YYYY HH24:MI') || ' ' || to_char(trunc(sysdate, 'MM'), 'DD/MM') from dual",
         "20/12/2026 00:00 01/12"},
        {"select sysdate from dual", "20/12/2026 10:30:15"},
        {"select user from dual", "QUIRA"},
        {"select count(*) from dual where 'ABC' like 'a%'", "0"},
        {"select count(*) from dual where 'ABC' like 'A%'", "1"},
        {"select count(*) from quira.dual", "1"},
        {"select count(*) from quira_fin.titulo where nome = ''", "0"},
        {"select count(*) from dual where '' is null", "1"},
        {"select quira_fin.titulo.valor from Quira_Fin.Titulo where QUIRA_FIN.TITULO.ID = 1", "10.5"},
        {"select nome from quira_fin.titulo where rownum = 1 and id > 1", "rua b"},
        {"select nome from quira_fin.titulo where (id = 3 or id = 2) and nome is not null and rownum = 1", "rua b"},
        {"select count(*) from (select id from quira_fin.titulo where rownum <= 2)", "2"},
        {"select count(*) from (select id from quira_fin.titulo where id > 0 and rownum < 2) x", "1"},
        {"select max(r) from (select rownum r, id from quira_fin.titulo) x", "3"},
        {"select to_char(vencimento, 'DD/MM/YYYY HH24:MI') from quira_fin.titulo where id = 3", "16/03/2024 12:00"},
        {"select 'QUIRA_FIN.X' from dual", "QUIRA_FIN.X"},
        {"select 'a:b' /* DUAL */ from dual", "a:b"},
        {"select cast('7' as number(5)) + 1 from dual", "8"},
        // A number compared with a text: the text converted to a number, as Oracle does.
        {"select count(*) from quira_fin.titulo where id = to_char(2)", "1"},
        {"select count(*) from quira_fin.titulo where id < '03'", "2"},
        {"select 1 / 0 from dual", "<error>"},
        {"select to_char(cast(vencimento as date), 'DD/MM/YYYY') from quira_fin.titulo where id = 2", "15/03/2024"},
    };
    // Both sides are compared as UTF-8 bytes, which the accented cases need. EXPECT_EQ lets the
    // loop go on after a mismatch, and the SQL printed with it tells which case failed.
    for (const Case& k : cases)
        EXPECT_EQ(result(QString::fromUtf8(k.sql)).toStdString(), std::string(k.expected)) << k.sql;
}

TEST_F(EngineConformance, EmptyTextsAreNullWhereverTheyComeFrom)
{
    s().execute(QStringLiteral("insert into quira_fin.titulo (id, nome) values (10, :nome)"), {{QStringLiteral("nome"), Value::text(QString())}});
    // Counts 1 only if the empty text was stored as a null; a stored empty string would not
    // satisfy "is null".
    EXPECT_EQ(result(QStringLiteral("select count(*) from quira_fin.titulo where id = 10 and nome is null")), QStringLiteral("1"));
    // Here the bind goes straight into an expression, without a column in between to turn it into
    // a null.
    EXPECT_EQ(result(QStringLiteral("select nvl(:x, 'vazio') from dual"), {{QStringLiteral("x"), Value::text(QString())}}), QStringLiteral("vazio"));
    // NULL binds of one statement that need different kinds: a number beside a date.
    s().execute(QStringLiteral("insert into quira_fin.titulo (id, valor, vencimento) values (11, nvl(:valor, 0), trunc(:vencimento))"),
                {{QStringLiteral("valor"), Value()}, {QStringLiteral("vencimento"), Value()}});
    // NVL put 0 in VALOR and TRUNC of a null stayed null, so the parts are "0", "/" and "-". VALOR
    // is a REAL column, yet its zero must read "0" and not "0.0".
    EXPECT_EQ(result(QStringLiteral("select valor || '/' || nvl(to_char(vencimento, 'DD'), '-') from quira_fin.titulo where id = 11")), QStringLiteral("0/-"));
}

// NVL, DECODE and their kin take the kind of their first argument (of the first result for
// DECODE): the later ones are converted to it, as Oracle converts them.
TEST_F(EngineConformance, LaterArgumentsTakeTheKindOfTheFirst)
{
    // Each case makes the first argument null or picks a later result. In row 3 NOME is null, so
    // the number max(id) = 3 takes its place as a text; in row 2 VALOR is null, so nvl(id, 0)
    // gives 2 and adding 1 gives 3.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select nvl(nome, (select max(f.id) from quira_fin.titulo f)) || '' from quira_fin.titulo where id = 3", "3"},
        {"select nvl(valor, id) from quira_fin.titulo where id = 2", "2"},
        {"select nvl(valor, nvl(id, 0)) + 1 from quira_fin.titulo where id = 2", "3"},
        {"select decode(id, 1, nome, 2, id) from quira_fin.titulo where id = 2", "2"},
        {"select coalesce(nome, to_char(id)) from quira_fin.titulo where id = 3", "3"},
        {"select to_char(nvl(vencimento, to_date('01/01/2000')), 'YYYY') from quira_fin.titulo where id = 1", "2000"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(result(QString::fromUtf8(k.sql)).toStdString(), std::string(k.expected)) << k.sql;
    // A bound text that reads as a number, compared with a number column and leading a number.
    const QString sql = QStringLiteral("select count(*) from quira_fin.titulo where id = :e or nvl(:e, 0) = 0");
    // One bind serves both places of :e. With the text '2', id = :e holds for row 2 and nvl('2',
    // 0) = 0 for none, so the count is 1.
    EXPECT_EQ(result(sql, {{QStringLiteral("e"), Value::text(QStringLiteral("2"))}}), QStringLiteral("1"));
    // With the number 0 no id matches, but nvl(0, 0) = 0 is true for the three rows.
    EXPECT_EQ(result(sql, {{QStringLiteral("e"), Value::real(0)}}), QStringLiteral("3"));
}

TEST_F(EngineConformance, SequencesSessionTablesAndDeleteWithoutFrom)
{
    // The first NEXTVAL gives the START WITH value, 10.
    s().execute(QStringLiteral("insert into quira_fin.titulo (id, nome) values (quira_fin.sq_titulo.nextval, 'novo')"));
    EXPECT_EQ(result(QStringLiteral("select id from quira_fin.titulo where nome = 'novo'")), QStringLiteral("10"));
    // CURRVAL repeats the last value this session drew, so it has to follow the NEXTVAL above;
    // Oracle refuses it in a session that has drawn none.
    EXPECT_EQ(result(QStringLiteral("select quira_fin.sq_titulo.currval from dual")), QStringLiteral("10"));

    s().execute(QStringLiteral("insert into quira.quira_session (name, value) values ('*BDE*1', 'x')"));
    s().execute(QStringLiteral("insert into quira.quira_session (name, value) values ('outro', 'y')"));
    // In LIKE the asterisks are plain characters and % is the wildcard, so '*BDE*1' goes and
    // 'outro' stays. execute() returns the number of rows changed.
    EXPECT_EQ(s().execute(QStringLiteral("delete quira.quira_session where name like '*BDE*%'")), 1);
    EXPECT_EQ(result(QStringLiteral("select count(*) from quira.quira_session")), QStringLiteral("1"));
    EXPECT_EQ(s().execute(QStringLiteral("delete quira_fin.titulo where id = 10")), 1);
    // DUAL is a table of one row, written as any other.
    EXPECT_EQ(s().execute(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")), 1);
    // One value checks two things after the update: the table still has one row, and DUMMY still
    // holds X.
    EXPECT_EQ(result(QStringLiteral("select count(*) || min(dummy) from dual")), QStringLiteral("1X"));
}

TEST_F(EngineConformance, ATableOfALinkedDatabaseIsReadThroughItsLink)
{
    // A second, separate database with its own tables. As a local it is destroyed before db_, so
    // the link is used only within this test.
    auto master = test::createTestDatabase();
    master->session().executeScript(QStringLiteral("CREATE TABLE QUIRA_VEN.PEDIDO (ID INTEGER, CLIENTE VARCHAR2(40));"
                                                   "INSERT INTO QUIRA_VEN.PEDIDO VALUES (7, 'Matriz');"));
    // The link has to be attached before a statement names it. It is found whatever the case: the
    // queries below write both @master and @MASTER.
    db_->attachLink(QStringLiteral("MASTER"), *master);
    EXPECT_EQ(result(QStringLiteral("select p.cliente from quira_ven.pedido@master p where p.id = 7")), QStringLiteral("Matriz"));
    // Joins a local table with a linked one: p.id - 6 is 7 - 6 = 1, which meets row 1 of TITULO.
    EXPECT_EQ(result(QStringLiteral("select count(*) from quira_fin.titulo t, quira_ven.pedido@MASTER p where t.id = p.id - 6")),
              QStringLiteral("1"));
    // The link's tables are the linked database's: a write there is seen here.
    master->session().execute(QStringLiteral("insert into quira_ven.pedido values (8, 'Filial')"));
    EXPECT_EQ(result(QStringLiteral("select count(*) from quira_ven.pedido@master")), QStringLiteral("2"));
    // Writing through the link changes the linked database itself and returns its row count; the
    // next check reads the new value from the master's own session.
    EXPECT_EQ(s().execute(QStringLiteral("update quira_ven.pedido@master set cliente = 'Loja' where id = 8")), 1);
    EXPECT_EQ(master->session().queryValue(QStringLiteral("select cliente from quira_ven.pedido where id = 8")).s, QStringLiteral("Loja"));
    // The link works but the table does not exist there, which must be an error and not an empty
    // result.
    EXPECT_EQ(result(QStringLiteral("select count(*) from quira_ven.nada@master")), QStringLiteral("<error>"));
    // The name must be refused with a database error, since it is not a plain identifier.
    EXPECT_THROW(db_->attachLink(QStringLiteral("X; DROP"), *master), EDatabaseError);
}

TEST_F(EngineConformance, ResultNamesAsOracleGivesThem)
{
    // The statement is only prepared: names and declared types must be known before any row is
    // read.
    auto st = s().prepare(QStringLiteral("select nome, \"Data\", user, t.vencimento, t.valor_exato, 7 / 2 from quira_fin.titulo t"));
    // Stops the test on a wrong count, because the checks below index columns 0 to 5.
    ASSERT_EQ(st->columnCount(), 6);
    EXPECT_EQ(st->columnInfo(0).name, QStringLiteral("NOME"));
    EXPECT_EQ(st->columnInfo(1).name, QStringLiteral("Data"));
    EXPECT_EQ(st->columnInfo(2).name, QStringLiteral("USER"));
    EXPECT_EQ(st->columnInfo(0).declType, QStringLiteral("VARCHAR2(40)"));
    // The table name comes without its owner, though the statement says quira_fin.titulo.
    EXPECT_EQ(st->columnInfo(0).table, QStringLiteral("TITULO"));
    EXPECT_EQ(st->columnInfo(3).declType, QStringLiteral("DATE"));
    EXPECT_EQ(st->columnInfo(4).declType, QStringLiteral("NUMBER(15,2)"));
    // An expression without an alias is named by its own text with the spaces taken out.
    EXPECT_EQ(st->columnInfo(5).name, QStringLiteral("7/2"));
    // A quoted name is as written: a misspelling fails.
    EXPECT_EQ(result(QStringLiteral("select \"Dta\" from quira_fin.titulo")), QStringLiteral("<error>"));
    // The unquoted NOME of the CREATE TABLE is held in capitals, so the quoted capitals find it.
    EXPECT_EQ(result(QStringLiteral("select \"NOME\" from quira_fin.titulo where id = 1")), QStringLiteral("Rua A"));
}

TEST_F(EngineConformance, ABoundNumberIsStoredAsTheDecimalItWasTyped)
{
    // A rate copied from one row to another, or an amount, stays the number it was: no binary
    // digits past it in an exact column.
    s().execute(QStringLiteral("CREATE TABLE QUIRA_FIN.TAXA (ID INTEGER PRIMARY KEY, TAXA NUMBER)"));
    // 0.033, 0.33 and 1e-7 have no exact binary form, so a careless conversion would leave extra
    // digits in the column; 1500.75 is exact and serves as the plain case.
    const double taxas[] = {0.033, 0.33, 1500.75, 1e-7};
    for (int k = 0; k < 4; ++k)
        s().execute(QStringLiteral("INSERT INTO QUIRA_FIN.TAXA (ID, TAXA) VALUES (:id, :taxa)"),
                    {{QStringLiteral("id"), Value::integer(k)}, {QStringLiteral("taxa"), Value::real(taxas[k])}});
    // The expected TO_CHAR texts: a decimal comma, no zero before it, and no exponent even for
    // 1e-7.
    const char* escritas[] = {",033", ",33", "1500,75", ",0000001"};
    for (int k = 0; k < 4; ++k) {
        // Read as text, the column shows the digits it really holds. A tail such as
        // 0.033000000000000002 would appear here.
        EXPECT_EQ(result(QStringLiteral("SELECT TO_CHAR(TAXA) FROM QUIRA_FIN.TAXA WHERE ID = %1").arg(k)), QLatin1String(escritas[k])) << k;
        // Read as a number, the value must be the same double that was bound, compared to 17
        // digits.
        EXPECT_EQ(result(QStringLiteral("SELECT TAXA FROM QUIRA_FIN.TAXA WHERE ID = %1").arg(k)), QString::number(taxas[k], 'g', 17)) << k;
    }
}

TEST_F(EngineConformance, FailuresKeepTheSessionAndItsTransaction)
{
    s().begin();
    s().execute(QStringLiteral("update quira_fin.titulo set valor = 99 where id = 1"));
    try {
        // Row 1 exists since SetUp, so the primary key refuses this insert while the update above
        // is still pending.
        s().execute(QStringLiteral("insert into quira_fin.titulo (id) values (1)"));
        // FAIL also leaves the test, so the transaction checks run only after a real refusal.
        FAIL() << "a duplicate key must fail";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        // The exception carries the statement as the caller wrote it, apart from the engine's
        // message.
        EXPECT_TRUE(e.statement().contains(QStringLiteral("insert into quira_fin.titulo")));
    }
    // Oracle undoes the failed statement alone.
    EXPECT_TRUE(s().inTransaction());
    // The pending 99 is still there: the failure undid neither the update nor the transaction.
    EXPECT_EQ(result(QStringLiteral("select valor from quira_fin.titulo where id = 1")), QStringLiteral("99"));
    s().rollback();
    EXPECT_FALSE(s().inTransaction());
    // The rollback returns to SetUp's 10.5, so those rows were already kept before begin().
    EXPECT_EQ(result(QStringLiteral("select valor from quira_fin.titulo where id = 1")), QStringLiteral("10.5"));
}

TEST_F(EngineConformance, TwoSessionsKeepTheirOwnSessionRowsClockAndSequenceValues)
{
    // A second session on the same database: it shares the tables and the sequence, but not
    // session rows or the pinned clock.
    auto other = db_->openSession();
    s().execute(QStringLiteral("insert into quira.quira_session (name, value) values ('mine', '1')"));
    other->execute(QStringLiteral("insert into quira.quira_session (name, value) values ('theirs', '2')"));
    // Were the rows shared, max(name) would be 'theirs', which sorts after 'mine'.
    EXPECT_EQ(result(QStringLiteral("select max(name) from quira.quira_session")), QStringLiteral("mine"));
    EXPECT_EQ(other->queryValue(QStringLiteral("select count(*) from quira.quira_session")).i, 1);

    // A clock pinned in one session leaves the other on its own.
    EXPECT_EQ(result(QStringLiteral("select to_char(sysdate, 'YYYY') from dual")), QStringLiteral("2026"));
    // Five seconds here and one more in the comparison leave room for a server clock slightly
    // behind and for SYSDATE dropping fractions of a second.
    const QDateTime before = quira::asWallClock(QDateTime::currentDateTime()).addSecs(-5);
    const Value theirs = other->queryValue(QStringLiteral("select sysdate from dual"));
    // The dt member is meaningful only for a date, so another kind stops the test here.
    ASSERT_EQ(theirs.type, ValueType::DateTime);
    EXPECT_GE(theirs.dt, before.addSecs(-1));

    // 1 000 values of one sequence drawn by each, in turns: all distinct.
    std::set<qint64> all;
    for (int k = 0; k < 1000; ++k) {
        all.insert(s().queryValue(QStringLiteral("select quira_fin.sq_titulo.nextval from dual")).i);
        all.insert(other->queryValue(QStringLiteral("select quira_fin.sq_titulo.nextval from dual")).i);
    }
    // A set drops repeats, so 2000 entries mean that none of the 2 * 1000 draws returned the same
    // number. The order of the values is not checked.
    EXPECT_EQ(all.size(), 2000u);
}

TEST_F(EngineConformance, AnIndexOfASessionTableIsEverySessionsOwn)
{
    s().executeScript(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE LISTA_SESSAO (CHAVE NUMBER NOT NULL, TEXTO VARCHAR2(10)) "
                                     "ON COMMIT PRESERVE ROWS;"
                                     "CREATE UNIQUE INDEX UX_LISTA_SESSAO ON LISTA_SESSAO (CHAVE);"));
    // A session opened afterwards gets the table with its index: a second row of a key is refused,
    // in each session, while the same key stays free for the other session's rows.
    auto other = db_->openSession();
    // Covers the session that created the table and the one opened after the index existed. Both
    // insert key 1, which works only if their rows and index entries are apart.
    for (Session* sessao : {&s(), other.get()}) {
        sessao->execute(QStringLiteral("insert into lista_sessao (chave, texto) values (1, 'a')"));
        EXPECT_THROW(sessao->execute(QStringLiteral("insert into lista_sessao (chave, texto) values (1, 'b')")), EDatabaseError);
        // One row: the refused insert left nothing behind, and the other session's row is not
        // visible.
        EXPECT_EQ(sessao->queryValue(QStringLiteral("select count(*) from lista_sessao")).i, 1);
    }
}

} // namespace

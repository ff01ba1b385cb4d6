// The Oracle dialect of the embedded engine: rewriting, functions, dates and numbers.

#include "platform/base/DateTime.h"
#include "platform/db/sqlite/DayCount.h"
#include "platform/db/sqlite/Dialect.h"
#include "platform/db/sqlite/OracleFormat.h"
#include "platform/db/sqlite/ServerRoutines.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <gtest/gtest.h>

using namespace quira::db;
using namespace quira::db::sqlite;

namespace {

// Checks that SQL written for Oracle gives Oracle's results when it runs on SQLite: values,
// headings, column types, affected rows and errors. Tests that need a database call db() for an
// in-memory connection of their own, so data, sequences and session settings changed by one do not
// reach the next. It holds three TITULO rows, and its server clock stands still so that SYSDATE
// can be compared exactly. The helpers text() and converted() turn a query's value into a string
// for the tables of cases, while a few tests call the rewriter or the formatting functions
// directly.
std::unique_ptr<SqliteConnection> db()
{
    auto c = openSqlite(QStringLiteral(":memory:"));
    // Each row has one NULL: row 1 lacks the date, row 2 VALOR and row 3 NOME. Dates are stored as
    // day counts, where 45000 is 15/03/2023 at midnight and 45001.5 is 16/03/2023 at noon. Many
    // expected results below rest on exactly these values, so a changed or added row shifts
    // counts, sums and orderings across several tests.
    c->executeScript(QStringLiteral(
        "CREATE TABLE QUIRA_FIN.TITULO (ID INTEGER PRIMARY KEY, NOME VARCHAR2(40), VALOR REAL, VENCIMENTO DATE);"
        "INSERT INTO QUIRA_FIN.TITULO VALUES (1, 'Rua A', 10.5, NULL);"
        "INSERT INTO QUIRA_FIN.TITULO VALUES (2, 'rua b', NULL, 45000);"
        "INSERT INTO QUIRA_FIN.TITULO VALUES (3, NULL, 2, 45001.5);"));
    // Sunday, 7 January 2024, 10:30:15
    c->setServerClock([] { return quira::makeDateTime(QDate(2024, 1, 7), QTime(10, 30, 15)); });
    return c;
}

// Stricter than converted(): a number or a date comes back as "<not text>", so a case using this
// helper also proves that the result is a text. Database errors are not caught here and reach the
// caller.
QString text(SqliteConnection& c, const QString& sql)
{
    const Value v = c.queryValue(sql);
    return v.isNull() ? QStringLiteral("<null>") : (v.type == ValueType::Text ? v.s : QStringLiteral("<not text>"));
}

// What a value gives where Oracle converts it: "<error: ...>" for the start of an error's text.
QString converted(SqliteConnection& c, const QString& sql, const BindList& binds = {})
{
    try {
        const Value v = c.queryValue(sql, binds);
        switch (v.type) {
        case ValueType::Null: return QStringLiteral("<null>");
        case ValueType::Integer: return QString::number(v.i);
        // Seventeen significant digits expose a double that is slightly off, while 'g' drops
        // trailing zeros, so 3.0 reads "3". The decimal sign is a point here, which tells a number
        // (12.5) from a text the engine made with the session's comma (12,5).
        case ValueType::Float: return QString::number(v.f, 'g', 17);
        case ValueType::Text: return v.s;
        // Minutes are enough to tell a plain date from one with a time: 44999 reads "14/03/2023
        // 00:00". The time part also shows that the value arrived as a date and not as a text in
        // the session's format.
        case ValueType::DateTime: return v.dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        default: return QStringLiteral("<other>");
        }
    } catch (const EDatabaseError& e) {
        // Nine characters are just the length of a code such as "ORA-01722", so cases can name the
        // error without depending on the wording after it.
        return QStringLiteral("<error: ") + e.message().left(9) + u'>';
    }
}

} // namespace

TEST(SqliteDialect, LiteralsCommentsAndParametersInLiteralsAreNeverRewritten)
{
    // The same kinds of names and parameters stand in a text, a quoted identifier, a block comment
    // and a line comment. The one real table name, after FROM, must lose its schema and become
    // DUAL, and the one real parameter is :x.
    const Rewritten r = rewriteSql(QStringLiteral("select 'QUIRA_FIN.X', 'a:b', \"quira.dual\" /* DUAL :p */ from quira.dual -- sysdate\n"
                                                  "where 1 = :x"),
                                   {});
    EXPECT_TRUE(r.sql.contains(QStringLiteral("'QUIRA_FIN.X'")));
    EXPECT_TRUE(r.sql.contains(QStringLiteral("'a:b'")));
    EXPECT_TRUE(r.sql.contains(QStringLiteral("\"quira.dual\"")));
    EXPECT_TRUE(r.sql.contains(QStringLiteral("/* DUAL :p */")));
    EXPECT_TRUE(r.sql.contains(QStringLiteral("-- sysdate")));
    EXPECT_TRUE(r.sql.contains(QStringLiteral("from DUAL")));
    // The :b inside the text and the :p inside the comment must not be collected, since a caller
    // would then be asked for values the statement has no place for. The name is reported in upper
    // case although it was written as :x.
    EXPECT_EQ(r.params, QStringList{QStringLiteral("X")});

    auto c = db();
    // Runs the rewritten statement as well, to show that the literal reaches the result unchanged
    // and not just the rewritten SQL.
    EXPECT_EQ(text(*c, QStringLiteral("select 'QUIRA_FIN.X' from dual")), QStringLiteral("QUIRA_FIN.X"));
    EXPECT_EQ(text(*c, QStringLiteral("select 'a:b' /* DUAL */ from dual")), QStringLiteral("a:b"));
}

TEST(SqliteDialect, SchemaQualifiedNamesInAnyCase)
{
    auto c = db();
    // The schema is written in three different ways, and the select list qualifies a column by
    // schema and table together. The next query uses an alias in place of that long form.
    EXPECT_EQ(c->queryValue(QStringLiteral("select quira_fin.titulo.valor from Quira_Fin.Titulo where QUIRA_FIN.TITULO.ID = 1")).f, 10.5);
    EXPECT_EQ(c->queryValue(QStringLiteral("select t.valor from QUIRA_FIN.titulo t where t.id = 1")).f, 10.5);
    auto st = c->prepare(QStringLiteral("select t.nome, t.vencimento from quira_fin.titulo t"));
    // Column information gives the underlying table without its schema and not the alias t. It is
    // available after prepare, before any row is read.
    EXPECT_EQ(st->columnInfo(0).table, QStringLiteral("TITULO"));
    EXPECT_EQ(st->columnInfo(1).declType, QStringLiteral("DATE"));
    try {
        // A missing table must be reported at prepare, under the schema-qualified name the
        // statement used, so that the message can be matched to the SQL.
        c->prepare(QStringLiteral("select * from QUIRA_FIN.NAO_HA"));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("QUIRA_FIN.NAO_HA"))) << e.message().toStdString();
    }
}

// Covers Oracle rules that differ from plain SQLite. An empty text is NULL, so length('') is NULL,
// yet joining a NULL to a text leaves the text: 'Rua' || ' ' || NULL is "Rua ". A start of 0 in
// SUBSTR counts as 1, so substr('abcdef', 0, 2) is "ab". Joined results read as one string: mod(7,
// 3), mod(-7, 3) and mod(5, 0) are 1, -1 and 5, hence "1-15".
TEST(SqliteDialect, ExpressionsGiveWhatOracleGives)
{
    // The SYSDATE cases depend on the clock set in db(). Sunday 7 January 2024 gives 'D' as 1, and
    // a day later gives 2 and Segunda-Feira. Without FM, a month name is padded to nine
    // characters, the length of Fevereiro, so Março is followed by four spaces. Separators in a
    // date may differ from those in its mask, but text left over after the mask is an error.
    auto c = db();
    // Whole numbers must stay exact beyond what a double holds: (23712340000012345 + 9770) * 7 is
    // 165986380000154805, far above 2^53, so a detour through floating point would change the last
    // digits. Fractions have the opposite need: 8.2 * 100 is a little below 820 in binary, and
    // TRUNC must still give 820. Division is not cut to an integer, so 7 / 2 is 3.5.
    struct Case {
        const char* sql;
        const char* expected;   // as text; "<null>" for NULL
    } cases[] = {
        {"select 7 / 2 from dual", "3.5"},
        {"select 6 / 2 from dual", "3"},
        {"select 1 + 6 / 4 * 2 from dual", "4"},
        {"select (023712340000012345 + 9770) * 7 from dual", "165986380000154805"},
        {"select to_char((To_number('023712340000012345') + To_number('0000000009770')) * To_number('7'), "
         "'FM999999999999000000000000000000') retorno FROM dual", "165986380000154805"},
        {"select to_char((To_number('200000000000000000') + To_number('0000000009770')) * To_number('7'), "
         "'FM999999999999000000000000000000') retorno FROM dual", "1400000000000068390"},
        {"select to_char((To_number('023712340000012345') + To_number('0000000009770')) * To_number('0'), "
         "'FM999999999999000000000000000000') retorno FROM dual", "000000000000000000"},
        // TRUNC, FLOOR and CEIL see the product's decimal value, not its binary neighbour.
        {"select trunc(0.29 * 100) || ' ' || trunc(8.2 * 100) || ' ' || trunc(-8.2 * 100) || ' ' || trunc(1.15 * 100, 0) from dual",
         "29 820 -820 115"},
        {"select floor(8.2 * 100) || ' ' || ceil(0.07 * 100) || ' ' || floor(-0.29 * 100) || ' ' || ceil(2.01) from dual",
         "820 7 -29 3"},
        {"select 'Rua' || ' ' || NULL from dual", "Rua "},
        {"select NULL || '' from dual", "<null>"},
        {"select 'v' || 1.5 || '/' || 2 from dual", "v1,5/2"},
        {"select nvl(trim('   '), 'vazio') from dual", "vazio"},
        {"select substr('abcdef', 0, 2) from dual", "ab"},
        {"select substr('abcdef', -2) from dual", "ef"},
        {"select substr('abc', 5) from dual", "<null>"},
        {"select length('') from dual", "<null>"},
        {"select upper('ação') from dual", "AÇÃO"},
        {"select lpad('5', 3, '0') || rpad('ab', 4, '.') || lpad('abcdef', 3) from dual", "005ab..abc"},
        {"select ltrim('xxa', 'x') || rtrim('ayy', 'y') from dual", "aa"},
        {"select instr('a,b,c', ',', 1, 2) from dual", "4"},
        {"select instr('a,b,c', ',', -1) from dual", "4"},
        {"select replace('a-b-c', '-') from dual", "abc"},
        {"select replace('12.345.678/0001-90', '.', '<>') || replace('--', '-', '') from dual", "12<>345<>678/0001-90"},
        {"select replace('--', '-', '') from dual", "<null>"},
        {"select decode(2, 1, 'um', 2, 'dois', 'outro') from dual", "dois"},
        {"select decode(null, null, 'nulo', 'outro') from dual", "nulo"},
        {"select nvl2(null, 'a', 'b') || nvl(null, 'c') from dual", "bc"},
        {"select greatest(3, 7, 5) || least('b', 'a') from dual", "7a"},
        {"select greatest(1, null) from dual", "<null>"},
        {"select mod(7, 3) || mod(-7, 3) || mod(5, 0) from dual", "1-15"},
        {"select abs(-2) || sign(-3) || ceil(2.1) || floor(-2.1) from dual", "2-13-3"},
        {"select round(2.5) || ' ' || round(-2.5) || ' ' || round(1.005, 2) || ' ' || trunc(2.79, 1) || ' ' || trunc(-2.7) from dual",
         "3 -3 1,01 2,7 -2"},
        {"select to_char(1234.5, 'FM999G999D99') from dual", "1.234,5"},
        {"select to_char(1234.5, '999G999D00') from dual", "   1.234,50"},
        {"select to_char(-0.5, 'FM990D00') from dual", "-0,50"},
        {"select to_char(12, '000') from dual", " 012"},
        {"select to_char(1234, '99') from dual", "###"},
        {"select to_char(0.5) || to_char(10) from dual", ",510"},
        {"select to_number('0012') * 2 from dual", "24"},
        {"select to_number('12,5') from dual", "12.5"},
        {"select to_number('abc') from dual", "<error>"},
        {"select to_char(sysdate, 'D') from dual", "1"},
        {"select to_char(sysdate + 1, 'D DY Day') from dual", "2 SEG Segunda-Feira"},
        {"select to_char(sysdate, 'DD/MM/YYYY HH24:MI:SS') from dual", "07/01/2024 10:30:15"},
        {"select to_char(to_date('31/12/2024','DD-MM-YYYY'), 'DD/MM/RRRR YY') from dual", "31/12/2024 24"},
        {"select to_char(to_date('05.03.2024 14:05', 'DD/MM/YYYY HH24:MI'), 'YYYYMMDDHH24MI') from dual", "202403051405"},
        {"select to_char(to_date('20240229', 'YYYYMMDD'), 'Month') from dual", "Fevereiro"},
        {"select to_char(to_date('05/03/2024'), 'Month') || '|' from dual", "Março    |"},
        {"select to_char(to_date('05/03/2024'), 'FMMonth', 'NLS_DATE_LANGUAGE=PORTUGUESE') || '|' from dual", "Março|"},
        {"select to_char(to_date('05/03/2024'), 'MONTH YYYY', 'NLS_DATE_LANGUAGE=PORTUGUESE') from dual", "MARÇO     2024"},
        {"select to_date('31/02/2024', 'DD/MM/YYYY') from dual", "<error>"},
        {"select to_date('31/12/2024 10:00', 'DD/MM/YYYY') from dual", "<error>"},
        {"select to_date('10/01/2024','DD/MM/YYYY') - to_date('01/01/2024','DD/MM/YYYY') from dual", "9"},
        {"select to_char(to_date('31/01/2024') + 1, 'DD/MM/YYYY') from dual", "01/02/2024"},
        {"select to_char(add_months(to_date('31/01/2024'), 1), 'DD/MM/YYYY') || ' ' || to_char(last_day(to_date('10/02/2023')), 'DD') from dual",
         "29/02/2024 28"},
        {"select to_char(trunc(sysdate), 'DD/MM/YYYY HH24:MI') || ' ' || to_char(trunc(sysdate, 'MM'), 'DD/MM') from dual",
         "07/01/2024 00:00 01/01"},
        {"select case when sysdate between to_date('01/01/2024') and to_date('31/01/2024') then 'sim' end from dual", "sim"},
        {"select user from dual", "QUIRA"},
        {"select count(*) from dual where 'ABC' like 'a%'", "0"},
        {"select count(*) from dual where 'ABC' like 'A%'", "1"},
        {"select count(*) from quira_fin.titulo where nome = ''", "0"},
        {"select count(*) from dual where '' is null", "1"},
        {"select nome from quira_fin.titulo where rownum = 1 and id > 1", "rua b"},
        {"select nome from quira_fin.titulo where (id = 3 or id = 2) and nome is not null and rownum = 1", "rua b"},
        {"select count(*) from (select id from quira_fin.titulo where rownum <= 2)", "2"},
        {"select count(*) from (select id from quira_fin.titulo where id > 0 and rownum < 2)", "1"},
        {"select count(*) from (select id from quira_fin.titulo where rownum = 2)", "0"},
        {"select max(r) from (select rownum r, id from quira_fin.titulo)", "3"},
        {"select (select t.nome from quira_fin.titulo t where t.id >= 2 and rownum = 1) from dual", "rua b"},
        {"select group_concat(id, ',') from (select id from quira_fin.titulo order by nome)", "1,2,3"},
        {"select group_concat(id, ',') from (select id from quira_fin.titulo order by valor desc)", "2,1,3"},
        {"select max(n) || '/' || max(s) from (select count(*) over () n, sum(valor) over () s from quira_fin.titulo)", "3/12,5"},
    };
    // One connection serves all the cases, which works because they only read. The ordering cases
    // show NULLs last when ascending and first when descending: VALOR descending gives rows 2, 1,
    // 3, with row 2 holding the NULL. ROWNUM counts rows that pass the other conditions, so
    // "rownum = 1 and id > 1" finds row 2, while "rownum = 2" finds nothing because no first row
    // is ever accepted.
    for (const Case& k : cases) {
        QString got = converted(*c, QString::fromUtf8(k.sql));
        // This table states only that a statement fails, so the code kept by converted() is cut
        // away before comparing.
        if (got.startsWith(QLatin1String("<error")))
            got = QStringLiteral("<error>");
        EXPECT_EQ(got.toStdString(), std::string(k.expected)) << k.sql;
    }
}

TEST(SqliteDialect, DecodeEvaluatesOnlyTheBranchThatMatches)
{
    auto c = db();
    // The type of the first search decides all comparisons. In decode(1, '01', ...) it is a text,
    // so 1 becomes '1' and does not match; in decode('01', 1, ...) it is a number, so '01' becomes
    // 1 and matches. A NULL search matches a NULL expression, which gives the sum of 111: 10 for
    // 'Rua A', 1 for 'rua b' and 100 for the row without a name.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        // A branch that would fail is never evaluated unless it is chosen.
        {"select decode(1, 1, 'ok', to_number('abc')) from dual", "ok"},
        {"select decode(2, 1, 1 / 0, 2, 'dois') from dual", "dois"},
        {"select decode(2, 1, 1 / 0, 'outro') from dual", "outro"},
        {"select decode(1, 1, 1 / 0, 'outro') from dual", "<error>"},
        {"select decode(3, 1, 'um', 2, 'dois') from dual", "<null>"},
        // Nested, in an aggregate, with NULLs and with the comparison of the expression's kind.
        {"select decode(decode(id, 1, 'a', 'b'), 'a', nome, decode(valor, null, 'sem', to_char(valor))) from quira_fin.titulo where id = 2",
         "sem"},
        {"select to_char(sum(decode(nome, null, 100, 'Rua A', 10, 1))) from quira_fin.titulo", "111"},
        {"select decode('', null, 'nulo') || decode(nome, '', 'x', 'y') from quira_fin.titulo where id = 1", "nuloy"},
        // Every comparison is made in the type of the first search.
        {"select decode(1, '01', 'num', 'txt') || decode('01', 1, 'num', 'txt') from dual", "txtnum"},
        {"select decode('02', 1, 'um', '2', 'dois', 'outro') from dual", "dois"},
        {"select decode(id, '1', 'um', '2,0', 'x', 2, 'dois') from quira_fin.titulo where id = 2", "dois"},
        {"select decode('abc', 1, 'um', 'outro') from dual", "<error>"},
        {"select decode(1, 'x', 'a', 'b') from dual", "b"},
        {"select decode('x', 1, 'a', 'b') from dual", "<error>"},
        {"select to_char(decode(id, 2, vencimento), 'DD/MM/YYYY') from quira_fin.titulo where id = 2", "15/03/2023"},
        {"select decode(1, 1, sysdate) || '' from dual", "07/01/2024"},
    };
    for (const Case& k : cases) {
        QString got;
        try {
            // Uses text() because DECODE's result must have the right type too: a successful case
            // that gave a number or a date would read "<not text>". That is why the numeric and
            // date cases are wrapped in TO_CHAR or joined to a text.
            got = text(*c, QString::fromUtf8(k.sql));
        } catch (const EDatabaseError&) {
            got = QStringLiteral("<error>");
        }
        EXPECT_EQ(got.toStdString(), std::string(k.expected)) << k.sql;
    }
    // The heading stays the one the statement wrote; an expression that moves between evaluations
    // (a sequence) keeps DECODE as a function, evaluated once.
    auto st = c->prepare(QStringLiteral("select decode(id, 1, 'um') from quira_fin.titulo order by id"));
    ASSERT_TRUE(st->step());
    // The heading is the written expression in upper case and without spaces, even its literal.
    // The value itself keeps its case, as the next check shows, so the upper-casing must not touch
    // what is evaluated.
    EXPECT_EQ(st->columnInfo(0).name, QStringLiteral("DECODE(ID,1,'UM')"));
    EXPECT_EQ(st->column(0).s, QStringLiteral("um"));
    c->executeScript(QStringLiteral("CREATE SEQUENCE QUIRA_FIN.SQ_DECODE START WITH 1 INCREMENT BY 1 NOCACHE;"));
    // The new sequence gives 1, which matches the first search. Were NEXTVAL evaluated again for a
    // later search, the sequence would move within one statement and the branches would be
    // compared with different numbers.
    EXPECT_EQ(text(*c, QStringLiteral("select decode(quira_fin.sq_decode.nextval, 1, 'um', 2, 'dois', 'outro') from dual")),
              QStringLiteral("um"));
    // CURRVAL does not advance the sequence, so a 1 here proves that the statement above drew a
    // single number.
    EXPECT_EQ(c->queryValue(QStringLiteral("select quira_fin.sq_decode.currval from dual")).i, 1);
    // A plain column can be repeated in a CASE, which leaves branches that are not chosen
    // unevaluated. With a subquery as the expression, the next line expects the function call to
    // remain; the lower-case "decode(" cannot be mistaken for the upper-case QUIRA_DECODE_MATCH.
    EXPECT_TRUE(rewriteSql(QStringLiteral("select decode(a, 1, 'x') from t"), {}).sql.contains(QStringLiteral("CASE WHEN QUIRA_DECODE_MATCH(")));
    EXPECT_TRUE(rewriteSql(QStringLiteral("select decode((select a from t), 1, 'x') from t"), {}).sql.contains(QStringLiteral("decode(")));
}

// A DATE column is a number underneath, so without help a text function would see 45000 where
// Oracle shows 15/03/2023. The cases cover both directions: the date becomes a text for LIKE,
// UPPER and ||, while in a comparison the text becomes a date.
TEST(SqliteDialect, DateColumnsReadAsTextInTheSessionDateFormat)
{
    auto c = db();
    // Times still count once the text has become a date. '16/03/2023' is 45001 and row 3 holds
    // 45001.5, so that row satisfies >= '16/03/2023' but lies outside BETWEEN '15/03/2023' AND
    // '16/03/2023', which finds only row 2. In the same way '10,4' becomes 10.4, so NOT BETWEEN
    // '2' AND '10,4' keeps row 1 with 10.5 and drops row 3 with 2.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select count(*) from quira_fin.titulo where upper(vencimento) like '15/03%'", "1"},
        {"select id from quira_fin.titulo where lower(vencimento) = '15/03/2023'", "2"},
        {"select id from quira_fin.titulo t where t.vencimento like '%/03/2023' and t.id > 2", "3"},
        {"select id from quira_fin.titulo where vencimento not like '15/%'", "3"},
        {"select nome || ' ' || vencimento from quira_fin.titulo where id = 2", "rua b 15/03/2023"},
        {"select vencimento || '' from quira_fin.titulo where id = 3", "16/03/2023"},
        {"select to_char(vencimento) from quira_fin.titulo where id = 3", "16/03/2023"},
        {"select substr(vencimento, 4) from quira_fin.titulo where id = 2", "03/2023"},
        // DECODE compares in the type of its first search.
        {"select decode(vencimento, '15/03/2023', 'sim', 'nao') from quira_fin.titulo where id = 2", "sim"},
        {"select decode(vencimento, to_date('15/03/2023', 'DD/MM/YYYY'), 'sim', 'nao') from quira_fin.titulo where id = 2", "sim"},
        {"select decode(vencimento, null, 'vazio', '16/03/2023', 'sim', 'nao') from quira_fin.titulo where id = 1", "vazio"},
        // Compared with a text, the text becomes a date.
        {"select id from quira_fin.titulo where vencimento = '15/03/2023'", "2"},
        {"select count(*) from quira_fin.titulo where vencimento >= '16/03/2023'", "1"},
        {"select id from quira_fin.titulo where '15/03/2023' = vencimento", "2"},
        {"select count(*) from quira_fin.titulo where vencimento between '15/03/2023' and '16/03/2023'", "1"},
        {"select id from quira_fin.titulo where vencimento in ('15/03/2023', '01/01/2000')", "2"},
        {"select id from quira_fin.titulo where valor in ('10,5', 3)", "1"},
        {"select id from quira_fin.titulo where valor not between '2' and '10,4'", "1"},
        // Through a derived table, as the lookups and the filter wrap their statements.
        {"select count(*) from (select id, vencimento from quira_fin.titulo) x where upper(x.vencimento) like '%03/2023'", "2"},
        {"select id from (select * from quira_fin.titulo) where vencimento like '16/03%'", "3"},
        // Still a date where a date is wanted.
        {"select to_char(vencimento, 'YYYY-MM-DD') from quira_fin.titulo where id = 2", "2023-03-15"},
        {"select vencimento - 1 from quira_fin.titulo where id = 2", "14/03/2023 00:00"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(converted(*c, QString::fromUtf8(k.sql)).toStdString(), std::string(k.expected)) << k.sql;
    // A bound text carries no hint in the SQL that it stands for a date, so the conversion has to
    // follow from the column it is compared with.
    const BindList asText{{QStringLiteral("d"), Value::text(QStringLiteral("15/03/2023"))}};
    EXPECT_EQ(converted(*c, QStringLiteral("select id from quira_fin.titulo where vencimento = :d"), asText), QStringLiteral("2"));
    // With LIKE the roles are reversed: the pattern stays a text and the column is converted, here
    // through a quoted name inside a function.
    const BindList pattern{{QStringLiteral("p"), Value::text(QStringLiteral("16/03%"))}};
    EXPECT_EQ(converted(*c, QStringLiteral("select id from quira_fin.titulo where Upper(\"VENCIMENTO\") LIKE :p"), pattern),
              QStringLiteral("3"));
    // The session's date format decides the text.
    c->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'"));
    // The new format must apply in both directions, from the stored date to a text and, in the
    // next check, from a text to a date. The change comes after the table of cases because those
    // expect DD/MM/YYYY.
    EXPECT_EQ(converted(*c, QStringLiteral("select vencimento || '' from quira_fin.titulo where id = 2")), QStringLiteral("2023-03-15"));
    EXPECT_EQ(converted(*c, QStringLiteral("select id from quira_fin.titulo where vencimento = '2023-03-15'")), QStringLiteral("2"));
}

// A name is resolved as Oracle resolves it: in its own query block first, then in the blocks
// around it, and through a derived table by what its select list gives under that name (the
// lookups and the filter wrap a screen's statement whose columns may be texts named after a date
// or number column).
TEST(SqliteDialect, ColumnsConvertAsTheirOwnBlockAndDerivedTablesGiveThem)
{
    auto c = db();
    // NOTA has a VENCIMENTO that is a text, while TITULO has a DATE of the same name. A lookup by
    // column name alone would therefore pick the wrong conversion for one of them.
    c->execute(QStringLiteral("create table quira_fin.nota (id integer, vencimento varchar2(10))"));
    c->execute(QStringLiteral("insert into quira_fin.nota values (2, '15/03/2023')"));
    // Turning '15/03/2023' into 45000 and comparing it with the text from TO_CHAR would find no
    // row, so the first cases need the kind given by the derived table. In the EXISTS over TITULO
    // the bare VENCIMENTO is that block's DATE, although the outer NOTA has one too. VALOR does
    // not exist in NOTA, so the last case must find it in the outer TITULO, where row 2 has NULL.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        // Texts named after a date or number column stay texts.
        {"select id from (select id, to_char(vencimento, 'DD/MM/YYYY') vencimento from quira_fin.titulo) where \"VENCIMENTO\" = '15/03/2023'", "2"},
        {"select id from (select id, to_char(valor) valor from quira_fin.titulo) x where x.valor = '10,5'", "1"},
        {"select id from (select id, nome valor from quira_fin.titulo) where valor = 'rua b'", "2"},
        {"select id from (select * from (select id, to_char(valor) valor from quira_fin.titulo) y) z where z.valor = '10,5'", "1"},
        // Columns passed through keep their kind.
        {"select id from (select id, vencimento from quira_fin.titulo) where vencimento = '15/03/2023'", "2"},
        {"select id from (select t.* from quira_fin.titulo t) x where x.valor = '10,5'", "1"},
        {"select id from (select id, vencimento d from quira_fin.titulo union all select id, null from quira_fin.nota) where d = '15/03/2023'", "2"},
        // The innermost block first, then the ones around it.
        {"select count(*) from quira_fin.nota n where exists (select 1 from quira_fin.titulo t where t.id = n.id and vencimento = '15/03/2023')", "1"},
        {"select count(*) from quira_fin.nota n where vencimento = '15/03/2023'", "1"},
        {"select count(*) from quira_fin.titulo t where exists (select 1 from quira_fin.nota n where n.id = t.id and valor is null and t.vencimento = '15/03/2023')", "1"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(converted(*c, QString::fromUtf8(k.sql)).toStdString(), std::string(k.expected)) << k.sql;
}

// A view whose table is gone cannot be read, but the kinds of the tables after it still are.
TEST(SqliteDialect, AViewThatNoLongerWorksHidesNoOtherTablesColumnKinds)
{
    auto c = db();
    // The order matters: the view is created while its table exists, and dropping the table leaves
    // SQLite with a view it can no longer resolve. NOVA comes afterwards, so finding its column
    // kinds must survive the failure on the view.
    c->executeScript(QStringLiteral("create table quira_fin.velha (d date);"
                                    "create view quira_fin.v_velha as select d from quira_fin.velha;"
                                    "drop table quira_fin.velha;"
                                    "create table quira_fin.nova (id integer, d date);"
                                    "insert into quira_fin.nova values (1, 45000);"));
    // Row 1 is found only if D is known to be a date, since the stored 45000 has to equal
    // '15/03/2023'. The next query needs the same knowledge to turn the date into a text.
    EXPECT_EQ(converted(*c, QStringLiteral("select id from quira_fin.nova where d = '15/03/2023'")), QStringLiteral("1"));
    EXPECT_EQ(converted(*c, QStringLiteral("select id from quira_fin.nova where upper(d) like '15/03%'")), QStringLiteral("1"));
}

TEST(SqliteDialect, TextsAndNumbersConvertWithTheSessionCharacters)
{
    auto c = db();
    // CODIGO is a text column with one value that reads as a number and one that does not; SALDO
    // is numeric. The pair shows which side of an expression gets converted.
    c->execute(QStringLiteral("create table quira_fin.conta (codigo varchar2(10), saldo number(15,2))"));
    c->execute(QStringLiteral("insert into quira_fin.conta values ('1,5', 7.25)"));
    c->execute(QStringLiteral("insert into quira_fin.conta values ('abc', 2)"));
    // Arithmetic turns texts into numbers using the session's comma, so '1,5' + 1 is 2.5, and a
    // text that is no number raises ORA-01722 instead of counting as 0. Number against text
    // compares as numbers: 10 > '9' holds, though as texts '10' sorts before '9'. LIKE goes the
    // other way, and 7.25 becomes '7,25' to match '7,2%'.
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select '1,5' + 1 from dual", "2.5"},
        {"select to_char('1,5' + 1) from dual", "2,5"},
        {"select 2 * '0,5' - '1' from dual", "0"},
        {"select 'abc' + 1 from dual", "<error: ORA-01722>"},
        {"select case when 10 > '9' then 'sim' else 'nao' end from dual", "sim"},
        {"select case when '10' < 9 then 'sim' else 'nao' end from dual", "nao"},
        {"select count(*) from dual where 10 = '10,0'", "1"},
        {"select codigo + 1 from quira_fin.conta where saldo = '7,25'", "2.5"},
        {"select count(*) from quira_fin.conta where saldo > '1,5'", "2"},
        {"select codigo + 1 from quira_fin.conta where saldo = 2", "<error: ORA-01722>"},
        {"select count(*) from quira_fin.conta where saldo like '7,2%'", "1"},
        {"select id from quira_fin.titulo where valor like '%,5'", "1"},
        // A text compared with a text column stays a text.
        {"select saldo from quira_fin.conta where codigo = '1,5'", "7.25"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(converted(*c, QString::fromUtf8(k.sql)).toStdString(), std::string(k.expected)) << k.sql;

    // A bound text against a stored or a computed number finds its row.
    struct Bound {
        const char* sql;
        const char* value;
        const char* expected;
    } bound[] = {
        {"select id from quira_fin.titulo where valor = :v", "10,5", "1"},
        {"select id from quira_fin.titulo where valor * 2 = :v", "21", "1"},
        {"select id from quira_fin.titulo where nvl(valor, 0) + 1 = :v", "3", "3"},
        {"select id from (select id, valor * 2 dobro from quira_fin.titulo) where dobro = :v", "4", "3"},
        {"select id from (select id, valor * 2 dobro from quira_fin.titulo) x where x.dobro >= :v", "21,0", "1"},
        {"select id from quira_fin.titulo where id = :v", "2", "2"},
        {"select id from quira_fin.titulo where id = :v + 1", "1", "2"},
        {"select id from quira_fin.titulo where nome = :v", "rua b", "2"},
        {"select id from quira_fin.titulo where trunc(vencimento) = :v", "15/03/2023", "2"},
        {"select id from quira_fin.titulo where valor * 2 = :v", "vinte", "<error: ORA-01722>"},
    };
    // The value is bound as a text in all these cases, even where it looks like a number or a
    // date; the column or expression opposite decides its conversion.
    for (const Bound& b : bound)
        EXPECT_EQ(converted(*c, QString::fromUtf8(b.sql), {{QStringLiteral("v"), Value::text(QString::fromUtf8(b.value))}}).toStdString(),
                  std::string(b.expected))
            << b.sql << " with " << b.value;
    // Statements that define the schema are left as written.
    EXPECT_NO_THROW(c->execute(QStringLiteral("create table quira_fin.regra (saldo number(15,2) check (saldo >= '0'))")));
}

TEST(SqliteDialect, ResultHeadingsAndDateColumns)
{
    auto c = db();
    // Mixes unnamed expressions, a quoted alias, unquoted aliases and a qualified column, because
    // the rules for headings differ. Unnamed expressions are headed by their own text in upper
    // case without spaces, unquoted aliases go to upper case, and t.nome drops its qualifier.
    auto st = c->prepare(QStringLiteral("select sysdate, user \"USER\", nvl(valor, 0), id Codigo, t.nome, trunc(sysdate) + 1, "
                                        "to_char(sysdate, 'D') dia, rownum from quira_fin.titulo t"));
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->columnInfo(0).name, QStringLiteral("SYSDATE"));
    // SYSDATE is computed, so SQLite has no declared type for it; the connection has to supply
    // DATE for the value to be read as a date and time.
    EXPECT_EQ(st->columnInfo(0).declType, QStringLiteral("DATE"));
    EXPECT_EQ(st->column(0).type, ValueType::DateTime);
    EXPECT_EQ(st->column(0).dt, quira::makeDateTime(QDate(2024, 1, 7), QTime(10, 30, 15)));
    EXPECT_EQ(st->columnInfo(1).name, QStringLiteral("USER"));
    EXPECT_EQ(st->columnInfo(2).name, QStringLiteral("NVL(VALOR,0)"));
    EXPECT_EQ(st->columnInfo(3).name, QStringLiteral("CODIGO"));
    EXPECT_EQ(st->columnInfo(4).name, QStringLiteral("NOME"));
    // Adding a number to a date leaves a date: midnight on 7 January plus 1 is midnight on 8
    // January.
    EXPECT_EQ(st->columnInfo(5).declType, QStringLiteral("DATE"));
    EXPECT_EQ(st->column(5).dt, quira::makeDateTime(QDate(2024, 1, 8), QTime(0, 0)));
    EXPECT_EQ(st->columnInfo(6).name, QStringLiteral("DIA"));
    // TO_CHAR over a date gives a text, so the DATE type must not carry over from its argument.
    EXPECT_TRUE(st->columnInfo(6).declType.isEmpty());
    EXPECT_EQ(st->columnInfo(7).name, QStringLiteral("ROWNUM"));
    EXPECT_EQ(st->column(7).i, 1);

    // A name quoted for one column leaves the same name unquoted elsewhere in upper case.
    auto q = c->prepare(QStringLiteral("select t.id \"nome\", t.nome, x.* from quira_fin.titulo t, (select 1 \"Um\", 2 outro from dual) x"));
    // Quoted names keep their case and the others go to upper case, also for columns that arrive
    // through x.*. "nome" and NOME must therefore stay distinct within one result.
    const QStringList expected = {QStringLiteral("nome"), QStringLiteral("NOME"), QStringLiteral("Um"), QStringLiteral("OUTRO")};
    // An ASSERT and not an EXPECT, because the loop below indexes the expected list by the
    // statement's own column count.
    ASSERT_EQ(q->columnCount(), expected.size());
    for (int i = 0; i < q->columnCount(); ++i)
        EXPECT_EQ(q->columnInfo(i).name, expected[i]) << i;
}

// The engine declares no type for a computed column; the adapter knows a CASE or NVL over date
// columns gives a date, also when a star passes the column on from a derived table.
TEST(SqliteDialect, DateExpressionsThroughCaseAndAStarReadAsDates)
{
    auto c = db();
    // Only row 3 is read, so QUANDO falls to the ELSE branch and gives SYSDATE, while VENC takes
    // the stored 45001.5. The branches of QUANDO are a NULL, a DATE column and SYSDATE, so its
    // kind cannot be read from the first branch alone.
    auto st = c->prepare(QStringLiteral(
        "select * from (select t.id, case when t.id = 1 then null when t.id = 2 then t.vencimento else sysdate end quando, "
        "nvl(t.vencimento, sysdate) venc, case when t.id = 1 then 'a' else 'b' end letra, t.valor "
        "from quira_fin.titulo t where t.id = 3) x"));
    ASSERT_TRUE(st->step());
    ASSERT_EQ(st->columnCount(), 5);
    EXPECT_EQ(st->columnInfo(1).name, QStringLiteral("QUANDO"));
    EXPECT_EQ(st->columnInfo(1).declType, QStringLiteral("DATE"));
    EXPECT_EQ(st->column(1).dt, quira::makeDateTime(QDate(2024, 1, 7), QTime(10, 30, 15)));
    EXPECT_EQ(st->columnInfo(2).declType, QStringLiteral("DATE"));
    EXPECT_EQ(st->column(2).dt, quira::makeDateTime(QDate(2023, 3, 16), QTime(12, 0)));
    // A CASE whose branches are texts must stay untyped, or 'b' would be taken for a date.
    EXPECT_TRUE(st->columnInfo(3).declType.isEmpty());
    EXPECT_EQ(st->column(3).s, QStringLiteral("b"));
    // The 2 inserted into this REAL column is stored as floating point, so the value is not
    // reported as an integer.
    EXPECT_EQ(st->column(4).type, ValueType::Float);

    // One CASE less another is a number of days.
    st = c->prepare(QStringLiteral(
        "select * from (select case when t.id = 3 then t.vencimento end - case when t.id = 3 then t.vencimento - 2 end dias "
        "from quira_fin.titulo t where t.id = 3) x"));
    ASSERT_TRUE(st->step());
    // Both operands are dates, 45001.5 and 44999.5, but their difference is a plain 2. Marked as
    // DATE it would be shown as a day close to the start of the count.
    EXPECT_TRUE(st->columnInfo(0).declType.isEmpty());
    // Accepts an integer or a float, since the test is about the number of days and not about its
    // storage type.
    EXPECT_EQ(st->column(0).type == ValueType::Integer ? double(st->column(0).i) : st->column(0).f, 2.0);
}

TEST(SqliteDialect, DualIsARealUpdatableRow)
{
    auto c = db();
    EXPECT_EQ(text(*c, QStringLiteral("select dummy from quira.dual")), QStringLiteral("X"));
    // One affected row shows that DUAL is stored and not simulated for reading alone. The count
    // that follows confirms that the update added no row.
    EXPECT_EQ(c->execute(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")), 1);
    EXPECT_EQ(c->queryValue(QStringLiteral("select count(*) from DUAL")).i, 1);
}

TEST(SqliteDialect, DeleteWithoutFromAndEmptyTextsStoredAsNull)
{
    auto c = db();
    // Removes the row whose NOME is already NULL, so the final count covers just the rows written
    // below. The result of 1 confirms that the WHERE clause survives the missing FROM.
    EXPECT_EQ(c->execute(QStringLiteral("delete quira_fin.titulo where id = :id"), {{QStringLiteral("id"), Value::integer(3)}}), 1);
    c->execute(QStringLiteral("update quira_fin.titulo set nome = '' where id = 1"));
    c->execute(QStringLiteral("insert into quira_fin.titulo (id, nome) values (9, :n)"), {{QStringLiteral("n"), Value::text(QString())}});
    c->execute(QStringLiteral("insert into quira_fin.titulo (id, nome) values (10, substr('abc', 9))"));
    // The three rows are 1, updated with a literal ''; 9, given an empty bound text; and 10, given
    // a SUBSTR that starts past the end. Row 2 keeps its name. Literals, parameters and computed
    // values must all end as NULL.
    EXPECT_EQ(c->queryValue(QStringLiteral("select count(*) from quira_fin.titulo where nome is null")).i, 3);
}

TEST(SqliteDialect, UnsupportedConstructsFailClearly)
{
    auto c = db();
    // A limit on a whole query block equals a ROWNUM condition only when that condition is joined
    // by AND to everything else. In "id = 1 or id = 2 and rownum = 1" the AND binds first, so
    // Oracle caps just the second half, and a limit on the block would return the wrong rows. With
    // COUNT(*) a limit would act on the single result row and not on the rows counted; the working
    // form puts ROWNUM inside a derived table.
    const char* bad[] = {
        "select * from quira_fin.titulo a, quira_fin.titulo b where a.id = b.id(+)",
        "select * from quira_fin.titulo where rownum > 1",
        "select * from quira_fin.titulo where id = 1 or rownum = 1",
        // An OR anywhere beside the ROWNUM condition, before or after it, at its own level.
        "select * from quira_fin.titulo where id = 1 or id = 2 and rownum = 1",
        "select * from quira_fin.titulo where rownum = 1 or id = 2",
        "select * from quira_fin.titulo where id > 0 and rownum <= :n or nome is null",
        "select (select id from quira_fin.titulo where nome is null or id > 1 and rownum = 1) from dual",
        // ... or around the parentheses that hold it.
        "select * from quira_fin.titulo where (id > 0 and rownum <= 1) or id = 3",
        "select * from quira_fin.titulo where id = 3 or (nome is null or (id > 0 and rownum <= 1))",
        "select count(*) from quira_fin.titulo where rownum <= 2",
    };
    for (const char* sql : bad) {
        try {
            // The refusal has to come from prepare, before any row could be read. ADD_FAILURE lets
            // the loop go on, so one run lists all the statements that were accepted.
            c->prepare(QString::fromUtf8(sql));
            ADD_FAILURE() << sql;
        } catch (const EDatabaseError& e) {
            // The error carries the SQL as the caller wrote it and not its rewritten form, so it
            // can be traced to its source.
            EXPECT_EQ(e.statement(), QString::fromUtf8(sql));
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

TEST(SqliteDialect, SequencesAreRealObjects)
{
    auto c = db();
    c->executeScript(QStringLiteral("CREATE SEQUENCE QUIRA_FIN.SQ_TITULO START WITH 100 INCREMENT BY 1 NOCACHE;\n"
                                    "CREATE SEQUENCE quira.sq_dois;"));
    // This has to run before the first NEXTVAL: CURRVAL has no value in a session until the
    // sequence has been used there.
    EXPECT_THROW(c->queryValue(QStringLiteral("select quira_fin.sq_titulo.currval from dual")), EDatabaseError);
    // The first NEXTVAL returns the START WITH value itself, 100, and the SELECT below then gets
    // 101.
    c->execute(QStringLiteral("insert into quira_fin.titulo (id, nome) values (quira_fin.sq_titulo.nextval, 'novo')"));
    EXPECT_EQ(c->queryValue(QStringLiteral("select id from quira_fin.titulo where nome = 'novo'")).i, 100);
    auto st = c->prepare(QStringLiteral("SELECT QUIRA_FIN.SQ_TITULO.NEXTVAL SEQUENCIAL FROM DUAL"));
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->columnInfo(0).name, QStringLiteral("SEQUENCIAL"));
    EXPECT_EQ(st->column(0).i, 101);
    // CURRVAL repeats the last number without drawing another, however the name is cased.
    EXPECT_EQ(c->queryValue(QStringLiteral("select Quira_Fin.Sq_Titulo.CurrVal from dual")).i, 101);
    // The sequence was created in schema QUIRA but is used here without a schema. With no START
    // WITH it begins at 1.
    EXPECT_EQ(c->queryValue(QStringLiteral("select sq_dois.nextval from dual")).i, 1);
    EXPECT_THROW(c->queryValue(QStringLiteral("select quira_fin.sq_nao_ha.nextval from dual")), EDatabaseError);
    // Another session sees the sequence move on, but has no current value of its own.
}

TEST(SqliteDialect, ServerRoutinesInSqlWithAndWithoutParentheses)
{
    // The two numbers after the name bound the argument count, here exactly one; the call with two
    // arguments at the end must therefore fail. Registration is by free function and not on a
    // connection, so the handler receives the connection that runs the SQL.
    registerServerFunction(QStringLiteral("QUIRA.PKG_TESTE.DOBRO"), 1, 1, [](SqliteConnection&, const std::vector<Value>& a) {
        return Value::integer(a[0].i * 2);
    });
    // Reads both the user and a package state from the connection it is given, which proves that a
    // routine sees the calling session. With the state set to "um" below, the result is
    // "QUIRA/um".
    registerServerFunction(QStringLiteral("QUIRA.PKG_TESTE.Sessao"), 0, 0, [](SqliteConnection& s, const std::vector<Value>&) {
        return Value::text(s.user() + QLatin1Char('/') + s.packageState(QStringLiteral("x")).toString());
    });
    auto c = db();
    c->setPackageState(QStringLiteral("x"), QStringLiteral("um"));
    EXPECT_EQ(c->queryValue(QStringLiteral("select quira.pkg_teste.dobro(21) from dual")).i, 42);
    // Without parentheses the call looks just like a column qualified by schema and table, so it
    // must be recognised by its registered name. The heading keeps the full path in upper case.
    auto st = c->prepare(QStringLiteral("select QUIRA.PKG_TESTE.Sessao from dual"));
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->column(0).s, QStringLiteral("QUIRA/um"));
    EXPECT_EQ(st->columnInfo(0).name, QStringLiteral("QUIRA.PKG_TESTE.SESSAO"));
    EXPECT_THROW(c->queryValue(QStringLiteral("select quira.pkg_teste.dobro(1, 2) from dual")), EDatabaseError);
}

TEST(SqliteDialect, NumberAndDateFormatting)
{
    // The default settings are used throughout: the results show a comma for D and a point for G.
    NlsSettings nls;
    EXPECT_TRUE(isNumberMask(QStringLiteral("FM999G999D99")));
    // D is the decimal sign in a number mask and the day of the week in a date mask. Alone it must
    // count as a date mask, or to_char(sysdate, 'D') would be treated as a number format.
    EXPECT_FALSE(isNumberMask(QStringLiteral("D")));
    EXPECT_FALSE(isNumberMask(QStringLiteral("DD/MM/YYYY")));
    // FM removes the trailing zeros but not the literal point of the mask, so 1 gives "1." with
    // nothing after it.
    EXPECT_EQ(formatNumber(Value::real(1), QStringLiteral("FM999.99"), nls), QStringLiteral("1."));
    // Without FM the width is fixed: three digit places and one for the sign, so 0 has three
    // spaces before it.
    EXPECT_EQ(formatNumber(Value::integer(0), QStringLiteral("999"), nls), QStringLiteral("   0"));
    EXPECT_EQ(formatNumber(Value::real(-1234567.891), QStringLiteral("FM9G999G999D00"), nls), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(numberText(Value::real(-0.25), nls), QStringLiteral("-,25"));
    // The spaces and the leading zero are dropped, and the value is checked as an integer because
    // at this size, above 2^53, a double could not hold all such numbers exactly.
    EXPECT_EQ(parseNumber(QStringLiteral(" 023712340000012345 "), {}, nls).i, 23712340000012345LL);
    EXPECT_EQ(parseNumber(QStringLiteral("1.234,50"), QStringLiteral("9G999D99"), nls).f, 1234.5);
    // With no mask, only the session's decimal comma is accepted; the point is the group sign and
    // must not be taken silently for a decimal.
    EXPECT_THROW(parseNumber(QStringLiteral("1.5"), {}, nls), EDatabaseError);
    // The current day is passed in so that missing fields have a fixed result: "2024" alone takes
    // June from this date but day 1, not 15.
    const QDate today(2024, 6, 15);
    // Fields the text lacks: this month, day 1.
    EXPECT_EQ(parseDate(QStringLiteral("2024"), QStringLiteral("YYYY"), nls, today), toDayCount(QDate(2024, 6, 1)));
    // Single digits, a dash where the mask has a slash and a two-digit year are all accepted; with
    // RR, 24 becomes 2024.
    EXPECT_EQ(parseDate(QStringLiteral("1-2-24"), QStringLiteral("DD/MM/RR"), nls, today), toDayCount(QDate(2024, 2, 1)));
}

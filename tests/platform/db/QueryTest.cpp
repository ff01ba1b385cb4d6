#include "platform/base/DateTime.h"
#include "support/TestDb.h"

#include "platform/base/Errors.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/Query.h"
#include "platform/db/SqlLexer.h"

#include <gtest/gtest.h>
#include <algorithm>

using namespace quira::db;
using quira::db::test::memoryDatabase;
using quira::db::test::run;
using quira::db::test::scalar;

TEST(QueryParams, ParsingRules)
{
    struct Case {
        const char* sql;
        QStringList names;
    };
    const Case cases[] = {
        {"select * from t where a = :A and b = :b", {"A", "b"}},
        {"select * from t where a = :X or b = :x", {"X"}},                         // one name, one value
        {"select * from t /* :HIDDEN */ where a = :A", {"HIDDEN", "A"}},           // comments count
        {"select * from t where a = ':NOT' and b = :B", {"B"}},                    // literals do not
        {"select \"A:B\" from t where c = :C", {"C"}},                             // nor quoted names
        {"select * from t -- :LINE\n where a = :A", {"A"}},                        // nor line comments
        {"select * from t /*BLOCO(R) where d = ::DATA BLOCO(R)*/", {}},            // a switched-off block
        {"select a ::b from t", {}},                                               // :: is a literal colon
        {"select * from t where a = :1 and b = :2", {"1", "2"}},
        {"begin :R := f(:P); end;", {"R", "P"}},                                   // := is no parameter
    };
    for (const Case& c : cases) {
        Query q;
        q.SQL().SetText(QString::fromUtf8(c.sql));
        EXPECT_EQ(q.GetParams().Names(), c.names) << c.sql;
    }
}

TEST(QueryParams, RepeatedNameTakesOneValue)
{
    auto db = memoryDatabase();
    run(*db, {"create table t (a number(10), b number(10))", "insert into t values (1, 2)", "insert into t values (3, 1)",
              "insert into t values (5, 6)"});
    Query q;
    q.SetDatabase(db.get());
    q.SQL().Add("select count(*) n from t where a = :V or b = :v");
    ASSERT_EQ(q.ParamCount(), 1);
    q.ParamByName("v").SetAsInteger(1);
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsInteger(), 2);
}

TEST(QuerySql, LinesAndParameterRebuild)
{
    auto db = memoryDatabase();
    run(*db, {"create table t (a number(10), b varchar2(10))", "insert into t values (1, 'um')", "insert into t values (2, 'dois')"});
    Query q;
    q.SetDatabase(db.get());
    q.SQL().Add("select b from t");
    q.SQL().Add("where a = :A");
    q.ParamByName("A").SetAsInteger(2);
    q.Open();
    EXPECT_EQ(q.FieldByName("B")->AsString(), "dois");

    // Any change of the text closes the query; values of names that stay are kept.
    q.SQL().Insert(1, "/* PRG #1 */");
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.SQL().Count(), 3);
    EXPECT_EQ(q.ParamByName("A").AsInteger(), 2);
    q.SQL().SetStrings(2, "where a = :A and b <> :B");
    EXPECT_EQ(q.GetParams().Names(), (QStringList{"A", "B"}));
    EXPECT_EQ(q.ParamByName("A").AsInteger(), 2);
    q.SQL().Delete(1);
    EXPECT_EQ(q.SQL().Text(), "select b from t\r\nwhere a = :A and b <> :B\r\n");
    q.SQL().Clear();
    EXPECT_TRUE(q.SQL().IsEmpty());
    EXPECT_EQ(q.ParamCount(), 0);

    // A parameter that never got a value is refused rather than bound as anything.
    q.SQL().SetText("select b from t where a = :A");
    EXPECT_THROW(q.Open(), EDatabaseError);
    // A null of a type is a value.
    q.ParamByName("A").SetDataType(FieldType::Integer);
    q.ParamByName("A").Clear();
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
}

TEST(QueryParams, TypedBindsRoundTrip)
{
    auto db = memoryDatabase();
    run(*db, {"create table t (s varchar2(20), i number(10), f number(15,2), c number(15,4), d date, b blob, m clob, e varchar2(5))"});
    const QDateTime when = quira::makeDateTime(QDate(2024, 2, 29), QTime(13, 45, 10));
    const QByteArray bytes("\x00\x01\xff\r\n", 5);

    Query ins;
    ins.SetDatabase(db.get());
    ins.SQL().SetText("insert into t (s, i, f, c, d, b, m, e) values (:s, :i, :f, :c, :d, :b, :m, :e)");
    ins.ParamByName("s").SetAsString(QStringLiteral("Ação"));
    ins.ParamByName("i").SetAsInteger(-42);
    ins.ParamByName("f").SetAsFloat(1234.5);
    ins.ParamByName("c").SetAsCurrency(quira::Currency::parse("10,1234"));
    ins.ParamByName("d").SetAsDateTime(when);
    ins.ParamByName("b").SetAsBlob(bytes);
    ins.ParamByName("m").SetAsMemo(QString(5000, u'x'));
    ins.ParamByName("e").SetAsString(QString());
    EXPECT_EQ(ins.ExecSQL(), 1);

    Query q;
    q.SetDatabase(db.get());
    q.SQL().SetText("select * from t");
    q.Open();
    EXPECT_EQ(q.FieldByName("S")->AsString(), QStringLiteral("Ação"));
    EXPECT_EQ(q.FieldByName("I")->AsInteger(), -42);
    EXPECT_DOUBLE_EQ(q.FieldByName("F")->AsFloat(), 1234.5);
    EXPECT_EQ(q.FieldByName("C")->AsCurrency(), quira::Currency::parse("10,1234"));
    EXPECT_EQ(q.FieldByName("D")->AsDateTime(), when);
    EXPECT_EQ(q.FieldByName("B")->AsBytes(), bytes);
    EXPECT_EQ(q.FieldByName("M")->AsString().size(), 5000);
    // An empty text is a null, as on the server.
    EXPECT_TRUE(q.FieldByName("E")->IsNull());
    EXPECT_EQ(q.FieldByName("E")->AsString(), "");

    EXPECT_EQ(q.FieldByName("S")->ClassName(), "TStringField");
    EXPECT_EQ(q.FieldByName("S")->Size(), 20);
    EXPECT_EQ(q.FieldByName("D")->ClassName(), "TDateTimeField");
    EXPECT_EQ(q.FieldByName("F")->ClassName(), "TFloatField");
    EXPECT_EQ(q.FieldByName("B")->ClassName(), "TBlobField");
    EXPECT_EQ(q.FieldByName("M")->ClassName(), "TMemoField");

    // A date parameter keeps its time of day in a comparison.
    Query sel;
    sel.SetDatabase(db.get());
    sel.SQL().SetText("select count(*) from t where d = :d");
    sel.ParamByName("d").SetAsDateTime(when);
    sel.Open();
    EXPECT_EQ(sel.Fields(0)->AsInteger(), 1);
    sel.Close();
    sel.ParamByName("d").SetAsDate(when.date());
    sel.Open();
    EXPECT_EQ(sel.Fields(0)->AsInteger(), 0);
}

TEST(QueryParams, CopyByNameAndByPosition)
{
    Query a, b, c;
    a.SQL().SetText("select :X, :Y from dual");
    b.SQL().SetText("select :Y, :Z from dual");
    c.SQL().SetText("select :P, :Q from dual");
    a.ParamByName("X").SetAsInteger(7);
    a.ParamByName("Y").SetAsDate(QDate(2024, 1, 2));

    b.GetParams().AssignValues(a.GetParams());
    EXPECT_EQ(b.ParamByName("Y").DataType(), FieldType::Date);
    EXPECT_EQ(b.ParamByName("Y").AsDate(), QDate(2024, 1, 2));
    EXPECT_EQ(b.ParamByName("Z").DataType(), FieldType::Unknown);

    c.GetParams().AssignByPosition(a.GetParams());
    EXPECT_EQ(c.ParamByName("P").DataType(), FieldType::Integer);
    EXPECT_EQ(c.ParamByName("P").AsInteger(), 7);
    EXPECT_EQ(c.ParamByName("Q").AsDate(), QDate(2024, 1, 2));
    EXPECT_THROW(c.ParamByName("X"), EDatabaseError);
}

TEST(QueryExec, RowsAffectedAndStatementCache)
{
    auto db = memoryDatabase();
    run(*db, {"create table t (a number(10))", "insert into t values (1)", "insert into t values (2)", "insert into t values (3)"});
    Query q;
    q.SetDatabase(db.get());
    q.SQL().SetText("update t set a = a + 10 where a >= :m");
    q.ParamByName("m").SetAsInteger(2);
    EXPECT_EQ(q.ExecSQL(), 2);
    EXPECT_EQ(q.RowsAffected(), 2);

    // The connection keeps prepared statements: the same text gets the same statement back,
    // and a second user of a busy one gets its own.
    const QString sql = QStringLiteral("select a from t");
    Statement* first = nullptr;
    {
        StatementLease l1 = db->prepare(sql);
        first = l1.get();
        StatementLease l2 = db->prepare(sql);
        EXPECT_NE(l2.get(), first);
    }
    StatementLease again = db->prepare(sql);
    EXPECT_EQ(again.get(), first);
}

TEST(QueryExec, BlockHandsBackOutputBinds)
{
    auto db = memoryDatabase();
    Query q;
    q.SetDatabase(db.get());
    q.SQL().SetText("BEGIN :R := NVL(:P, 0) + 1; END;");
    q.ParamByName("R").SetDataType(FieldType::Float);
    q.ParamByName("R").Clear();
    q.ParamByName("P").SetAsFloat(41);
    q.ExecSQL();
    EXPECT_EQ(q.ParamByName("R").AsFloat(), 42.0);
    EXPECT_EQ(q.ParamByName("R").DataType(), FieldType::Float);
}

TEST(QueryErrors, EngineMessageAloneWithStatementApart)
{
    auto db = memoryDatabase();
    Query q;
    q.SetDatabase(db.get());
    q.SQL().SetText("select * from nowhere");
    try {
        q.Open();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.message().contains("select * from nowhere"));
        EXPECT_TRUE(e.statement().contains("nowhere"));
    }
    EXPECT_FALSE(q.Active());
}

TEST(QueryDatabase, FoundByName)
{
    auto db = memoryDatabase(QStringLiteral("Data_Base"));
    Query q;
    q.SetDatabaseName("DATA_BASE");
    q.SQL().SetText("select 1 um from dual");
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsInteger(), 1);
    Query lost;
    lost.SetDatabaseName("Other_Base");
    lost.SQL().SetText("select 1 from dual");
    EXPECT_THROW(lost.Open(), EDatabaseError);
}

// The host's confirmation dataset: a cached query over a one-row template whose text columns are
// as wide as their literals.
TEST(MemoryLayout, TemplateCutsTextAndRefusesTextInNumbers)
{
    auto db = memoryDatabase();
    Query q;
    q.SetDatabase(db.get());
    q.SetCachedUpdates(true);
    q.SQL().SetText("SELECT /*PRG# 3756*/ 0 ID, '          ' SITUACAO, 0 VALOR, SYSDATE DATA_PAGAMENTO FROM DUAL");
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    q.Delete();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.FieldByName("SITUACAO")->Size(), 10);
    EXPECT_EQ(q.FieldByName("ID")->ClassName(), "TFloatField");
    EXPECT_EQ(q.FieldByName("DATA_PAGAMENTO")->ClassName(), "TDateTimeField");

    q.Append();
    q.FieldByName("SITUACAO")->SetAsString("REJEITADO POR DATA");
    EXPECT_EQ(q.FieldByName("SITUACAO")->AsString(), "REJEITADO ");
    q.FieldByName("VALOR")->SetAsString("12,5");
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat(), 12.5);
    q.FieldByName("VALOR")->SetAsString("");
    EXPECT_TRUE(q.FieldByName("VALOR")->IsNull());
    EXPECT_THROW(q.FieldByName("ID")->SetAsString("abc"), quira::EConvertError);
    q.Post();
    EXPECT_EQ(q.RecordCount(), 1);

    // The same layout in a dataset that lives only in memory, from a statement without rows.
    run(*db, {"create table item (codigo number(10), nome varchar2(6), data date)"});
    MemoryDataset m;
    m.CreateFieldsFromTemplate(*db, "select codigo, nome, data from item where 1 = 2");
    m.CreateDataSet();
    EXPECT_EQ(m.FieldByName("NOME")->Size(), 6);
    EXPECT_EQ(m.FieldByName("DATA")->ClassName(), "TDateTimeField");
    m.Append();
    m.FieldByName("NOME")->SetAsString("abcdefgh");
    m.Post();
    EXPECT_EQ(m.FieldByName("NOME")->AsString(), "abcdef");
    m.ApplyUpdates();   // writes nothing anywhere
    EXPECT_EQ(scalar(*db, "select count(*) from item").toInt(), 0);
}

namespace {

// 600 items and a query in grid mode over them, open with the first batch read.
struct GridCursor {
    std::unique_ptr<Database> db = memoryDatabase();
    Query q;
    explicit GridCursor(const char* sql)
    {
        run(*db, {"create table item (id number(10) primary key, nome varchar2(10))",
                  "insert into item with recursive c(x) as (select 1 union all select x + 1 from c where x < 600) select x, 'i' || x from c"});
        q.SetDatabase(db.get());
        q.SetFetchOnDemand(true);
        q.SQL().SetText(sql);
        q.Open();
    }
};

} // namespace

// A cursor in grid mode reads the rows as they were when it opened, as Oracle's do, whatever the
// session writes before the grid reaches them.
TEST(QueryGridMode, CursorReadsTheRowsAsTheyWereWhenItOpened)
{
    GridCursor g("select id, nome from item order by id");
    Query& q = g.q;
    ASSERT_LT(q.FetchedRecordCount(), 600);
    run(*g.db, {"insert into item values (601, 'novo')", "insert into item values (602, 'novo')",
                "update item set nome = 'mudou' where id = 590", "delete from item where id = 595"});
    EXPECT_EQ(q.RecordCount(), 600);
    EXPECT_TRUE(q.Locate("ID", 595, 0));
    EXPECT_TRUE(q.Locate("ID", 590, 0));
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "i590");
}

// A row the cursor cannot read, met while reading ahead of a write, fails where the cursor
// reaches it, not the write.
TEST(QueryGridMode, FailureMetReadingAheadComesWhereTheCursorReachesIt)
{
    if (quira::db::test::onServerEngine())
        GTEST_SKIP() << "the server computes a result whole when its statement runs and reads no rows ahead of a write: runs in the embedded engine's pass";
    GridCursor g("select id, to_number(case when id = 590 then 'x' else '1' end) um from item order by id");
    EXPECT_NO_THROW(run(*g.db, {"insert into item values (601, 'novo')"}));
    EXPECT_THROW(g.q.FetchAll(), EDatabaseError);
}

// A column that one arm of a union leaves null has no declared kind: it takes its kind from the
// first row that has a value there, so a first row with null does not turn the others' dates
// and numbers into texts. Every row still comes, in order, on a query in grid mode too.
TEST(QueryColumnKinds, ColumnAUnionArmLeavesNullTakesTheKindOfItsFirstValue)
{
    for (const bool grid : {false, true}) {
        auto db = memoryDatabase();
        run(*db, {"create table pago (id number(5), dia date, valor number(15,2), nome varchar2(10))",
                  "create table aberto (id number(5))", "insert into aberto values (1)",
                  "insert into pago values (2, to_date('12/03/2025', 'dd/mm/yyyy'), 1234.5, 'b')",
                  "insert into pago values (3, to_date('01/01/2024', 'dd/mm/yyyy'), 7, 'c')"});
        Query q;
        q.SetDatabase(db.get());
        q.SetFetchOnDemand(grid);
        q.SQL().SetText("select v.* from (select id, dia, valor, nome from pago"
                        " union all select id, null, null, null from aberto) v order by v.id");
        q.Open();
        ASSERT_TRUE(q.FieldByName("DIA")->IsNull());
        EXPECT_EQ(q.FieldByName("VALOR")->ClassName(), "TFloatField") << grid;
        EXPECT_EQ(q.FieldByName("NOME")->ClassName(), "TStringField") << grid;
        q.Next();
        EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);
        EXPECT_EQ(q.FieldByName("DIA")->AsDateTime().date(), QDate(2025, 3, 12)) << grid;
        EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat(), 1234.5) << grid;
        EXPECT_EQ(q.FieldByName("NOME")->AsString(), "b");
        q.Next();
        EXPECT_EQ(q.FieldByName("DIA")->AsDateTime().date(), QDate(2024, 1, 1)) << grid;
        q.Next();
        EXPECT_TRUE(q.Eof());
        EXPECT_EQ(q.RecordCount(), 3);
    }
}

// In grid mode a column whose kind only its values tell and that is null in the first batch
// (a bound parameter echoed, an outer-joined computed value) does not make the opening read every
// row to find a value: it reads as text, and the rows still come as the cursor needs them.
TEST(QueryColumnKinds, GridModeLooksAheadOneBatchForAColumnNullEverywhere)
{
    auto db = memoryDatabase();
    run(*db, {"create table t (id number(10))",
              "insert into t with recursive c(x) as (select 1 union all select x + 1 from c where x < 5000) select x from c"});
    for (const bool grid : {true, false}) {
        Query q;
        q.SetDatabase(db.get());
        q.SetFetchOnDemand(grid);
        q.SQL().SetText("select id, :P p_eco, case when id = 4000 then 7 end tardio from t order by id");
        q.ParamByName("P").SetDataType(FieldType::String);
        q.Open();
        EXPECT_EQ(q.FieldByName("P_ECO")->ClassName(), "TStringField") << grid;
        if (grid) {
            EXPECT_LE(q.FetchedRecordCount(), 600);
            EXPECT_EQ(q.FieldByName("TARDIO")->ClassName(), "TStringField");
        } else {
            EXPECT_EQ(q.FetchedRecordCount(), 5000);
            EXPECT_EQ(q.FieldByName("TARDIO")->ClassName(), "TFloatField");
        }
        EXPECT_EQ(q.RecordCount(), 5000) << grid;
        ASSERT_TRUE(q.Locate("ID", 4000));
        EXPECT_EQ(q.FieldByName("TARDIO")->AsInteger(), 7) << grid;
    }
}

// Last in grid mode reads the last rows by the statement in the opposite order and the rows
// before them as the cursor goes back: walking back from the last row gives exactly the rows
// walking forward gives, turned round, also where the order key repeats and holds nulls.
TEST(QueryGridMode, LastReadsFromTheEndAndPriorWalksBackToTheFirstRow)
{
    auto db = memoryDatabase();
    run(*db, {"create table item (id number(10), grupo number(4), nome varchar2(10), obs clob)",
              "insert into item with recursive c(x) as (select 1 union all select x + 1 from c where x < 1500)"
              " select x, case when x % 11 = 0 then null else x % 7 end, 'i' || (x % 13), 'o' || x from c",
              "create view visao as select grupo, nome, obs from item"});
    const char* statements[] = {
        "select id, grupo, nome from item order by grupo desc nulls first",
        "select grupo, nome from item order by grupo",           // rows that tie in every column
        "select nome, id, grupo from item order by nome desc, grupo nulls first",
        "select i.id, i.nome from item i where i.grupo <> :G order by 2, 1 desc -- remark",
        "select grupo, nome from visao order by grupo desc",      // a view: ties broken by the columns
        "select grupo, nome, obs from visao order by grupo",      // rows that differ in a long text alone
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        Query q;
        q.SetDatabase(db.get());
        q.SetFetchOnDemand(true);
        q.SQL().SetText(QString::fromUtf8(sql));
        if (q.ParamCount() > 0)
            q.ParamByName("G").SetAsInteger(3);
        auto rowText = [&] {
            QStringList values;
            for (Field* f : q.FieldList())
                values << f->AsString();
            return values.join(u'|');
        };
        q.Open();
        QStringList forward;
        for (; !q.Eof(); q.Next())
            forward << rowText();
        q.Close();

        q.Open();
        q.Last();
        EXPECT_LT(q.FetchedRecordCount(), forward.size() / 2);
        EXPECT_TRUE(q.Eof());
        EXPECT_TRUE(q.CanFetchPrior());
        EXPECT_EQ(q.RecNo(), q.FetchedRecordCount());
        const Bookmark last = q.GetBookmark();
        QStringList backward;
        for (; !q.Bof(); q.Prior())
            backward << rowText();
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, forward);
        EXPECT_FALSE(q.CanFetchPrior());
        EXPECT_EQ(q.RecNo(), 1);
        EXPECT_EQ(q.RecordCount(), forward.size());
        q.GotoBookmark(last);
        EXPECT_EQ(rowText(), forward.back());
        EXPECT_EQ(q.RecNo(), forward.size());
    }
}

// Refresh after Last in grid mode keeps the cursor on the row it was on, counted from the last
// row when no key field names it, without reading every row.
TEST(QueryGridMode, RefreshAfterLastStaysOnItsRow)
{
    auto db = memoryDatabase();
    run(*db, {"create table item (id number(10), nome varchar2(10))",
              "insert into item with recursive c(x) as (select 1 union all select x + 1 from c where x < 3000) select x, 'i' || x from c"});
    for (const int back : {0, 2, 600}) {
        SCOPED_TRACE(back);
        Query q;
        q.SetDatabase(db.get());
        q.SetFetchOnDemand(true);
        q.SQL().SetText("select id, nome from item order by id");
        q.Open();
        q.Last();
        q.MoveBy(-back);
        ASSERT_EQ(q.FieldByName("ID")->AsInteger(), 3000 - back);
        q.Refresh();
        EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 3000 - back);
        EXPECT_LT(q.FetchedRecordCount(), 3000);
        q.Next();
        EXPECT_EQ(q.FieldByName("ID")->AsInteger(), std::min(3000, 3001 - back));
    }
}

// A bookmark of a row no longer held after First finds that row, also among rows that differ
// only in a long text or a blob (a view: no key field names its rows).
TEST(QueryGridMode, BookmarkFindsARowThatDiffersInALongTextOrBlobAlone)
{
    auto db = memoryDatabase();
    run(*db, {"create table item (id number(10), grupo number(4), obs clob, bin blob)",
              "insert into item with recursive c(x) as (select 1 union all select x + 1 from c where x < 1500)"
              " select x, x % 3, 'o' || (x % 700), cast('b' || x as blob) from c",
              "create view visao as select grupo, obs, bin from item"});
    for (const char* sql : {"select grupo, obs from visao order by grupo", "select grupo, bin from visao order by grupo"}) {
        SCOPED_TRACE(sql);
        Query q;
        q.SetDatabase(db.get());
        q.SetFetchOnDemand(true);
        q.SQL().SetText(QString::fromUtf8(sql));
        q.Open();
        q.Last();
        q.MoveBy(-5);
        const QVariant wanted = q.Fields(1)->Value();
        const Bookmark mark = q.GetBookmark();
        q.First();
        q.GotoBookmark(mark);
        EXPECT_EQ(q.Fields(1)->Value(), wanted);
    }
}

// After Last in grid mode: First reads from the first row again, a bookmark of a row no longer
// held finds it by its key, RecordCount and Locate answer for the whole statement, and pending
// cached updates keep the rows they are in.
TEST(QueryGridMode, FirstBookmarksAndCountAfterLast)
{
    auto db = memoryDatabase();
    run(*db, {"create table item (id number(10) primary key, nome varchar2(10))",
              "insert into item with recursive c(x) as (select 1 union all select x + 1 from c where x < 2000) select x, 'i' || x from c"});
    Query q;
    q.SetDatabase(db.get());
    q.SetFetchOnDemand(true);
    q.SQL().SetText("select id, nome from item order by id");
    q.Open();
    q.MoveBy(5);
    const Bookmark sixth = q.GetBookmark();
    q.Last();
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2000);
    EXPECT_LT(q.FetchedRecordCount(), 1000);
    q.MoveBy(-3);
    const Bookmark nearEnd = q.GetBookmark();
    q.GotoBookmark(sixth);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 6);
    EXPECT_EQ(q.RecNo(), 6);

    auto reopenAtLast = [&] {
        q.Close();
        q.Open();
        q.Last();
        ASSERT_TRUE(q.CanFetchPrior());
    };
    reopenAtLast();
    q.First();
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 1);
    EXPECT_LT(q.FetchedRecordCount(), 1000);
    q.GotoBookmark(nearEnd);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 1997);

    reopenAtLast();
    EXPECT_EQ(q.RecordCount(), 2000);
    EXPECT_EQ(q.RecNo(), 2000);
    reopenAtLast();
    EXPECT_TRUE(q.Locate("ID", 10, 0));
    EXPECT_EQ(q.RecNo(), 10);

    // A change waiting in the cache is not thrown away by First.
    q.SetCachedUpdates(true);
    reopenAtLast();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("mudou");
    q.Post();
    q.First();
    EXPECT_EQ(q.RecordCount(), 2000);
    q.Last();
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "mudou");
    q.CancelUpdates();

    // Without an order of its own the statement is read to its end as before.
    q.SetCachedUpdates(false);
    q.Close();
    q.SQL().SetText("select id, nome from item");
    q.Open();
    q.Last();
    EXPECT_EQ(q.FetchedRecordCount(), 2000);
    EXPECT_FALSE(q.CanFetchPrior());
}

// Looking for a column's first value reads no further than that row: a cursor in grid mode still
// reads the rest as the grid needs them, and as they were when it opened, whatever the session
// writes meanwhile.
TEST(QueryColumnKinds, LookingForTheFirstValueReadsNoFurtherThanIt)
{
    GridCursor g("select v.* from (select id, nome from item where id > 1"
                 " union all select id, null from item where id = 1) v order by v.id");
    Query& q = g.q;
    ASSERT_TRUE(q.FieldByName("NOME")->IsNull());
    EXPECT_EQ(q.FieldByName("NOME")->ClassName(), "TStringField");
    EXPECT_LT(q.FetchedRecordCount(), 600);
    run(*g.db, {"update item set nome = 'mudou' where id = 590", "delete from item where id = 595"});
    q.FetchAll();
    EXPECT_EQ(q.RecordCount(), 600);
    EXPECT_TRUE(q.Locate("ID", 590, 0));
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "i590");
}

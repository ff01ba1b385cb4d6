// The compact row storage seen through the fields: every field type over the values the storage
// treats apart (nulls, empty texts the engine reads as null, long texts and blobs, dates before
// 1900 and before the day count's epoch), walked, edited, posted, cancelled and applied.

#include "platform/base/DateTime.h"
#include "support/TestDb.h"

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <gtest/gtest.h>

using namespace quira::db;
using quira::db::test::memoryDatabase;
using quira::db::test::run;

namespace {

const QString LongText = QStringLiteral("Observação ").repeated(600);   // 6 600 characters
QByteArray longBlob()
{
    QByteArray b;
    for (int i = 0; i < 100000; ++i)
        b.append(char(i % 251));   // zeros and high bytes included
    return b;
}

struct Case {
    const char* name;
    const char* column;
    QVariant stored;     // bound into the row as it is inserted
    QVariant read;       // what Value() gives after opening (invalid: null)
    QVariant edited;     // set while editing, then posted and applied
};

std::vector<Case> cases()
{
    const QDateTime before1900 = quira::makeDateTime(QDate(1850, 3, 4), QTime(13, 14, 15));
    const QDateTime beforeEpoch = quira::makeDateTime(QDate(1899, 12, 29), QTime(6, 0));
    return {
        {"null text", "TXT", QVariant(), QVariant(), QVariant(QStringLiteral("novo"))},
        {"empty text reads null", "TXT", QVariant(QString()), QVariant(), QVariant(QStringLiteral("x"))},
        {"long text", "TXT", QVariant(LongText), QVariant(LongText), QVariant(QStringLiteral("curto"))},
        {"text to null", "TXT", QVariant(QStringLiteral("ação")), QVariant(QStringLiteral("ação")), QVariant()},
        {"memo", "MEMO", QVariant(LongText), QVariant(LongText), QVariant(LongText + QStringLiteral("!"))},
        {"number", "NUM", QVariant(-1234.56), QVariant(-1234.56), QVariant(0.01)},
        {"number null", "NUM", QVariant(), QVariant(), QVariant(7.5)},
        {"integer", "INTEIRO", QVariant(qint64(9007199254740993LL)), QVariant(qint64(9007199254740993LL)), QVariant(qint64(-3))},
        {"date before 1900", "DATA", QVariant(before1900), QVariant(before1900), QVariant(beforeEpoch)},
        {"date before the epoch", "DATA", QVariant(beforeEpoch), QVariant(beforeEpoch), QVariant(before1900)},
        {"date to null", "DATA", QVariant(before1900), QVariant(before1900), QVariant()},
        {"blob", "BIN", QVariant(longBlob()), QVariant(longBlob()), QVariant(QByteArray("\0\1\2", 3))},
        {"blob null", "BIN", QVariant(), QVariant(), QVariant(longBlob())},
    };
}

class RowStorageTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        db = memoryDatabase();
        run(*db, {"create table t (k number(10) primary key, txt varchar2(8000), memo clob, num number(15,2),"
                  " inteiro integer, data date, bin blob)"});
        // Neighbours on both sides, so that a row's cells are not read from the wrong row.
        insert(1, "TXT", QVariant(QStringLiteral("antes")));
        insert(2, GetParam().column, GetParam().stored);
        insert(3, "NUM", QVariant(99.0));
        upd.ModifySQL().SetText(QStringLiteral("UPDATE T SET %1 = :%1 WHERE K = :OLD_K").arg(GetParam().column));
        q.SetDatabase(db.get());
        q.SetCachedUpdates(true);
        q.SetUpdateObject(&upd);
        q.SQL().SetText("select k, txt, memo, num, inteiro, data, bin from t order by k");
        q.Open();
    }

    void insert(int key, const char* column, const QVariant& value)
    {
        Query ins;
        ins.SetDatabase(db.get());
        ins.SQL().SetText(QStringLiteral("insert into t (k, %1) values (:k, :v)").arg(column));
        ins.ParamByName("k").SetAsInteger(key);
        Param& v = ins.ParamByName("v");
        if (!value.isValid())
            v.SetDataType(FieldType::String);
        v.SetValue(value);
        ins.ExecSQL();
    }

    Field* field() { return q.FieldByName(GetParam().column); }

    // Value, IsNull and the typed reads agree with the expected value.
    void expectValue(const QVariant& expected, const char* when)
    {
        SCOPED_TRACE(when);
        Field* f = field();
        const QVariant v = f->Value();
        if (!expected.isValid()) {
            EXPECT_TRUE(f->IsNull());
            EXPECT_FALSE(v.isValid());
            EXPECT_EQ(f->AsString(), QString());
            EXPECT_EQ(f->AsFloat(), 0.0);
            EXPECT_FALSE(f->AsDateTime().isValid());
            return;
        }
        EXPECT_FALSE(f->IsNull());
        EXPECT_EQ(v, expected);
        switch (expected.typeId()) {
        case QMetaType::QString: EXPECT_EQ(f->AsString(), expected.toString()); break;
        case QMetaType::Double:
            EXPECT_EQ(f->AsFloat(), expected.toDouble());
            EXPECT_EQ(f->AsCurrency(), quira::Currency::fromDouble(expected.toDouble()));
            break;
        case QMetaType::LongLong:
            EXPECT_EQ(f->AsLargeInt(), expected.toLongLong());
            EXPECT_EQ(f->AsFloat(), double(expected.toLongLong()));
            break;
        case QMetaType::QDateTime: EXPECT_EQ(f->AsDateTime(), expected.toDateTime()); break;
        case QMetaType::QByteArray: EXPECT_EQ(f->AsBytes(), expected.toByteArray()); break;
        default: break;
        }
    }

    void expectNeighbours()
    {
        EXPECT_EQ(q.RecordValue(0, 1), QVariant(QStringLiteral("antes")));
        EXPECT_EQ(q.RecordValue(2, 3), QVariant(99.0));
        EXPECT_FALSE(q.RecordValue(2, 1).isValid());
    }

    std::unique_ptr<Database> db;
    UpdateSql upd;
    Query q;
};

TEST_P(RowStorageTest, WalkEditCancelPostAndApply)
{
    const Case& c = GetParam();
    q.First();
    q.Next();
    expectValue(c.read, "as read");
    expectNeighbours();

    // A text handed out outlives the rows it was read from.
    const QString held = field()->AsString();

    q.Edit();
    field()->SetValue(c.edited);
    expectValue(c.edited, "in the edit buffer");
    q.Cancel();
    expectValue(c.read, "after cancel");

    q.Edit();
    field()->SetValue(c.edited);
    q.Post();
    expectValue(c.edited, "posted in the cache");
    EXPECT_EQ(field()->OldValue(), c.read);
    expectNeighbours();
    q.Prior();
    q.Next();
    expectValue(c.edited, "walked back to");

    db->StartTransaction();
    q.ApplyUpdates();
    db->Commit();
    q.CommitUpdates();
    q.Close();
    EXPECT_EQ(held, c.read.isValid() && c.read.typeId() == QMetaType::QString ? c.read.toString() : held);

    q.Open();
    q.Next();
    expectValue(c.edited, "read again from the database");
    expectNeighbours();
    q.Close();
}

INSTANTIATE_TEST_SUITE_P(Types, RowStorageTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(u' ', u'_');
                             return name.toStdString();
                         });

// Texts handed out share their row's block: changing or keeping one never touches the row or the
// other texts, also after the rows are gone.
TEST(RowStorage, HandedOutTextsStayIndependent)
{
    auto db = memoryDatabase();
    run(*db, {"create table t (a varchar2(20), b varchar2(20))", "insert into t values ('primeiro', 'segundo')"});
    Query q;
    q.SetDatabase(db.get());
    q.SQL().SetText("select a, b from t");
    q.Open();
    QString a = q.Fields(0)->AsString();
    const QString b = q.Fields(1)->AsString();
    a.append(QStringLiteral(" mudado"));
    EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("primeiro"));
    EXPECT_EQ(q.Fields(1)->AsString(), QStringLiteral("segundo"));
    QString kept = q.Fields(0)->AsString();
    q.Close();
    kept.append(QStringLiteral("!"));
    EXPECT_EQ(kept, QStringLiteral("primeiro!"));
    EXPECT_EQ(b, QStringLiteral("segundo"));
    EXPECT_EQ(QString::fromUtf16(b.utf16()), QStringLiteral("segundo"));   // terminated where it ends
}

// A text is read alike whether the cursor takes it straight from the engine or from the rows it
// read ahead of a write (a text starting with a byte-order mark, bytes that are no UTF-8).
TEST(RowStorage, TextsReadAlikeStraightAndReadAhead)
{
    if (quira::db::test::onServerEngine())
        GTEST_SKIP() << "bytes that are no UTF-8 live only in the embedded engine's files (the server refuses them) and the server reads no rows ahead of a write: runs in the embedded engine's pass";
    auto db = memoryDatabase();
    run(*db, {"create table t (k number(5), a varchar2(20))",
              "insert into t values (1, cast(x'efbbbf41' as text))", "insert into t values (2, cast(x'efbbbf41' as text))",
              "insert into t values (3, cast(x'41c328ff' as text))", "insert into t values (4, cast(x'41c328ff' as text))"});
    Query q;
    q.SetDatabase(db.get());
    q.SetFetchOnDemand(true);
    q.SQL().SetText("select k, a from t order by k");
    q.Open();
    const QString bomStraight = q.Fields(1)->AsString();
    q.Next();
    q.Next();
    const QString badStraight = q.Fields(1)->AsString();
    q.Close();
    q.Open();
    run(*db, {"insert into t values (5, 'x')"});   // the cursor reads the rest ahead of the write
    const QString bomAhead = q.Fields(1)->AsString();
    q.Next();
    q.Next();
    EXPECT_EQ(bomStraight, bomAhead);
    EXPECT_EQ(bomStraight, QStringLiteral("A"));
    EXPECT_EQ(badStraight, q.Fields(1)->AsString());
}

} // namespace

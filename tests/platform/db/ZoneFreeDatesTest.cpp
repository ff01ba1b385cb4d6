// Dates whose midnight a local zone skips (daylight-saving gaps) are dates like any other: they are
// stored, read back, shown and saved again under any TZ the workstation runs in.

#include "support/TestDb.h"

#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace quira::db;
using quira::db::test::memoryDatabase;
using quira::db::test::run;
using quira::db::test::scalar;

namespace {

// Runs under another TZ and gives the test's own back afterwards.
class ZoneScope {
public:
    // TZ belongs to the whole process, so every local-time conversion follows the new zone while
    // the object lives. A null zone leaves TZ as it was.
    explicit ZoneScope(const char* zone)
    {
        // The value is copied into a string because setenv may invalidate the pointer getenv
        // returned. An absent TZ is recorded separately, since unset and empty do not mean the
        // same to the C library.
        if (const char* old = std::getenv("TZ"))
            saved_ = old;
        else
            unset_ = true;
        if (zone)
            setenv("TZ", zone, 1);
        // Makes the C library take up the changed TZ at once.
        tzset();
    }
    // Runs also when a failed ASSERT returns early from the test, so the next test does not
    // inherit the zone.
    ~ZoneScope()
    {
        if (unset_)
            unsetenv("TZ");
        else
            setenv("TZ", saved_.c_str(), 1);
        tzset();
    }

private:
    std::string saved_;
    bool unset_ = false;
};

struct GapDay {
    const char* zone;   // nullptr: the zone the tests are pinned to
    QDate day;          // a day whose midnight the zone skips
};

// The first entry runs in whatever zone the process already has, so its day lies in a gap only if
// that zone skips the same midnight as America/Sao_Paulo.
const GapDay kZones[] = {
    {nullptr, QDate(2017, 10, 15)},
    {"America/Sao_Paulo", QDate(2017, 10, 15)},
    {"America/Santiago", QDate(2024, 9, 8)},
};

// Day 0 is 30/12/1899, so 15/10/2017 gives 43023. Counting between two QDate values is pure
// calendar arithmetic and no zone enters into it.
double dayCountOf(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }

} // namespace

TEST(ZoneFreeDates, GapDaysReadBackFromTheEngineAndTheClassLibrary)
{
    for (const GapDay& z : kZones) {
        // Declared before the database, so it is destroyed after it and the connection is opened,
        // used and closed under the one zone.
        ZoneScope scope(z.zone);
        const QString where = QString::fromLatin1(z.zone ? z.zone : "pinned zone");
        // Built the way a screen builds it, in local time: invalid in the gap.
        const QDateTime local(z.day, QTime(0, 0));

        auto c = sqlite::openSqlite(QStringLiteral(":memory:"));
        c->execute(QStringLiteral("create table t (id integer, d date)"));
        // The same day enters by three routes: a bound date-time, a text through to_date, and a
        // day count. The half day added to the last makes it noon, 43023.5 for 15/10/2017.
        c->execute(QStringLiteral("insert into t values (1, :d)"), {{QStringLiteral("d"), Value::dateTime(local)}});
        c->execute(QStringLiteral("insert into t values (2, to_date(:t, 'DD/MM/YYYY'))"),
                   {{QStringLiteral("t"), Value::text(z.day.toString(QStringLiteral("dd/MM/yyyy")))}});
        c->execute(QStringLiteral("insert into t values (3, :n)"), {{QStringLiteral("n"), Value::real(dayCountOf(z.day) + 0.5)}});
        for (int id = 1; id <= 3; ++id) {
            const Value v = c->queryValue(QStringLiteral("select d from t where id = %1").arg(id));
            ASSERT_EQ(v.type, ValueType::DateTime) << where.toStdString() << " row " << id;
            EXPECT_TRUE(v.dt.isValid()) << where.toStdString() << " row " << id;
            EXPECT_EQ(v.dt.date(), z.day) << where.toStdString() << " row " << id;
            EXPECT_EQ(v.dt.time(), id == 3 ? QTime(12, 0) : QTime(0, 0)) << where.toStdString() << " row " << id;
        }
        EXPECT_EQ(c->queryValue(QStringLiteral("select d from t where id = 1")).dt.date(), z.day);
        // Rows 1 and 2 both hold midnight and match; row 3 holds noon and does not.
        EXPECT_EQ(c->queryValue(QStringLiteral("select count(*) from t where d = :d"), {{QStringLiteral("d"), Value::dateTime(local)}}).i, 2)
            << where.toStdString();
        // Truncating to the month gives the 1st, and 14 days more the 15th at midnight. For
        // October 2017 that is the gap day itself, so the date arithmetic has to land on the
        // skipped midnight too. Digits in the Qt pattern are copied as they stand.
        EXPECT_EQ(c->queryValue(QStringLiteral("select to_char(trunc(d, 'MM') + 14, 'DD/MM/YYYY HH24:MI') from t where id = 3")).s,
                  z.day.toString(QStringLiteral("15/MM/yyyy 00:00")))
            << where.toStdString();

        // The class library's date-time numbers and texts.
        EXPECT_TRUE(quira::valueToDateTime(dayCountOf(z.day)).isValid()) << where.toStdString();
        EXPECT_EQ(quira::valueToDate(dayCountOf(z.day)), z.day) << where.toStdString();
        // The result must be the whole day count; a shift by the gap's hour would leave a
        // fraction.
        EXPECT_EQ(quira::dateTimeToValue(local), dayCountOf(z.day)) << where.toStdString();
        EXPECT_EQ(quira::dateTimeToStr(local), z.day.toString(QStringLiteral("dd/MM/yyyy"))) << where.toStdString();
        EXPECT_TRUE(quira::strToDateTime(z.day.toString(QStringLiteral("dd/MM/yyyy"))).isValid()) << where.toStdString();
        EXPECT_TRUE(quira::parseDateTime(z.day.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("dd/mm/yyyy")).isValid());
    }
}

// Without cached updates each Post writes to the table directly, which is why scalar can check the
// row straight afterwards.
TEST(ZoneFreeDates, ARowHoldingAGapDaySavesAgain)
{
    for (const GapDay& z : kZones) {
        ZoneScope scope(z.zone);
        const std::string where = z.zone ? z.zone : "pinned zone";
        auto db = memoryDatabase();
        run(*db, {"create table pessoa (id number(10) primary key, nome varchar2(10), nasc date)",
                  "insert into pessoa (id, nome) values (1, 'Ana')"});
        Query q;
        q.SetDatabase(db.get());
        q.SQL().SetText("select id, nome, nasc from pessoa");
        q.Open();
        q.Edit();
        q.FieldByName("NASC")->SetAsDate(z.day);
        q.Post();
        EXPECT_EQ(scalar(*db, "select nasc from pessoa").toDateTime().date(), z.day) << where;
        EXPECT_EQ(scalar(*db, "select to_char(nasc, 'HH24:MI') from pessoa").toString(), QStringLiteral("00:00")) << where;

        // Read back and saved again: every old value matches the row as it is stored.
        q.Close();
        q.Open();
        EXPECT_EQ(q.FieldByName("NASC")->AsDate(), z.day) << where;
        EXPECT_TRUE(q.FieldByName("NASC")->AsDateTime().isValid()) << where;
        EXPECT_TRUE(q.FieldByName("NASC")->Value().toDateTime().isValid()) << where;
        EXPECT_EQ(q.FieldByName("NASC")->AsString(), z.day.toString(QStringLiteral("dd/MM/yyyy"))) << where;
        q.Edit();
        q.FieldByName("NOME")->SetAsString("Ana Maria");
        // Only NOME changes here. The date read back takes part as an old value, so it has to
        // equal the stored one. The check after it shows that the write reached the row, which the
        // absence of an exception alone would not.
        EXPECT_NO_THROW(q.Post()) << where;
        EXPECT_EQ(scalar(*db, "select nome from pessoa").toString(), QStringLiteral("Ana Maria")) << where;
    }
}

TEST(ZoneFreeDates, ALocalReadingInTheGapIsKeptWhenSetAsADateTime)
{
    for (const GapDay& z : kZones) {
        ZoneScope scope(z.zone);
        const std::string where = z.zone ? z.zone : "pinned zone";
        // In these zones the clock jumps from 00:00 to 01:00 that day, so 00:30 never occurs
        // locally. It must be stored as 00:30, not moved to 01:30 or to the evening before.
        const QDateTime local(z.day, QTime(0, 30));
        auto db = memoryDatabase();
        run(*db, {"create table pessoa (id number(10) primary key, nasc date)", "insert into pessoa (id) values (1)"});
        Query q;
        q.SetDatabase(db.get());
        q.SQL().SetText("select id, nasc from pessoa");
        q.Open();
        q.Edit();
        q.FieldByName("NASC")->SetAsDateTime(local);
        q.Post();
        EXPECT_EQ(scalar(*db, "select to_char(nasc, 'DD/MM/YYYY HH24:MI') from pessoa").toString(),
                  z.day.toString(QStringLiteral("dd/MM/yyyy 00:30")))
            << where;
        // The same reading bound as a parameter must equal the stored value, or the row could not
        // be found by its own date.
        Query p;
        p.SetDatabase(db.get());
        p.SQL().SetText("select count(*) from pessoa where nasc = :d");
        p.ParamByName("d").SetAsDateTime(local);
        p.Open();
        EXPECT_EQ(p.Fields(0)->AsInteger(), 1) << where;
    }
}

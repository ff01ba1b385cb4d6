/*
 * Runs a query over a small table in memory and checks its dataset: moving, fields, filters,
 * bookmarks, editing, events and writing back. The fixture hands each test a fresh database and a
 * query that is set up but still closed, so options and hooks can be set before Open. A change
 * runs from Edit or Append through field setters to Post or Cancel. With cached updates on, posted
 * rows wait in the dataset until ApplyUpdates writes them; with them off, Post and Delete write to
 * the table at once. DataSource objects pass the dataset's movements on to listening links and to
 * a detail query.
 */
#include "platform/base/DateTime.h"
#include "support/TestDb.h"

#include "platform/base/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using namespace quira::db;
using quira::db::test::memoryDatabase;
using quira::db::test::run;
using quira::db::test::scalar;

namespace {

// googletest builds a new fixture object for each TEST_F, so rows changed or settings made in one
// test do not reach the next.
class DatasetTest : public ::testing::Test {
protected:
    // Leaves q closed on purpose: several tests change the SQL, add fields or install hooks before
    // they open it.
    void SetUp() override
    {
        db = memoryDatabase();
        // The rows are chosen for their edge cases. Row 3 has a null VALOR, rows 3 to 5 have no
        // date, FOTO is null throughout, and "Bruno" and "bruna" differ in case as well as in the
        // last letter. Changing a value here shifts the expected results of many tests.
        run(*db, {"create table pessoa (id number(10) primary key, nome varchar2(10), valor number(15,2), nasc date, foto blob)",
                  "insert into pessoa (id, nome, valor, nasc) values (1, 'Ana', 10.5, to_date('15/03/2023 12:00', 'dd/mm/yyyy hh24:mi'))",
                  "insert into pessoa (id, nome, valor, nasc) values (2, 'Bruno', 1234.5, to_date('16/03/2023', 'dd/mm/yyyy'))",
                  "insert into pessoa (id, nome, valor) values (3, 'Carla', null)",
                  "insert into pessoa (id, nome, valor) values (4, 'bruna', 7)",
                  "insert into pessoa (id, nome, valor) values (5, 'Dario', 20)"});
        q.SetDatabase(db.get());
        // The object name becomes the prefix of error messages, which FieldsByNameTypesAndErrors
        // compares in full.
        q.setObjectName("Q_Pessoa");
        // Ordering by id makes the one-based RecNo equal to ID while no filter is on and no row
        // was added or removed; the tests use the two interchangeably.
        q.SQL().SetText("select id, nome, valor, nasc, foto from pessoa order by id");
    }

    // Declared before q, so it is destroyed after it: the query never outlives the database it
    // points to.
    std::unique_ptr<Database> db;
    Query q;
};

// Records data-aware notifications the way a control or a grid receives them.
struct Recorder : DataLink {
    // Plain counters that are never reset by the link itself. A test zeroes the ones it needs just
    // before the step it measures, since opening and posting may notify too.
    int changed = 0, scrolled = 0, records = 0, editing = 0, active = 0, updates = 0;
    void DataSetChanged() override { ++changed; }
    void DataSetScrolled(int) override { ++scrolled; }
    void RecordChanged(Field*) override { ++records; }
    void EditingChanged() override { ++editing; }
    void ActiveChanged() override { ++active; }
    void UpdateData() override { ++updates; }
};

} // namespace

TEST_F(DatasetTest, Navigation)
{
    q.Open();
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(q.RecordCount(), 5);
    QStringList names;
    for (q.First(); !q.Eof(); q.Next())
        names << q.FieldByName("nome")->AsString();
    EXPECT_EQ(names, (QStringList{"Ana", "Bruno", "Carla", "bruna", "Dario"}));
    EXPECT_EQ(q.RecNo(), 5);            // Next past the last row leaves the cursor on it
    // Reaching Eof left the cursor on row 5, so one step back is row 4, not row 5.
    q.Prior();
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 4);
    // MoveBy returns the distance really moved: from row 4 only three rows lie above, so -10 is
    // cut to -3 and Bof is set.
    EXPECT_EQ(q.MoveBy(-10), -3);
    EXPECT_TRUE(q.Bof());
    q.Last();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecNo(), 5);
    q.SetRecNo(2);
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Bruno");
    // RecordValue counts rows from zero while SetRecNo counts from one: index 3 is the fourth row,
    // "bruna", read while the cursor stands on row 2.
    EXPECT_EQ(q.RecordValue(3, q.FieldByName("NOME")->Index()).toString(), "bruna");

    // Reading on demand gives the same rows.
    q.Close();
    // Set while the query is closed, so the next Open already reads in this mode.
    q.SetFetchOnDemand(true);
    q.Open();
    EXPECT_LT(q.FetchedRecordCount(), 300);
    int n = 0;
    for (q.First(); !q.Eof(); q.Next())
        ++n;
    EXPECT_EQ(n, 5);
}

TEST_F(DatasetTest, FieldsByNameTypesAndErrors)
{
    q.Open();
    // Names are matched without regard to case, and both calls give the same object: NOME is at
    // position 1, counted from zero.
    EXPECT_EQ(q.FieldByName("Nome"), q.Fields(1));
    try {
        q.FieldByName("SOBRENOME");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "Q_Pessoa: Field 'SOBRENOME' not found");
    }
    // FindField is the lookup for columns that may be absent: it returns null where FieldByName
    // throws.
    EXPECT_EQ(q.FindField("SOBRENOME"), nullptr);
    EXPECT_EQ(q.FieldByName("NASC")->AsDateTime(), quira::makeDateTime(QDate(2023, 3, 15), QTime(12, 0)));
    // Text form uses a decimal comma, although the SQL literal was written as 10.5.
    EXPECT_EQ(q.FieldByName("VALOR")->AsString(), "10,5");

    Field* valor = q.FieldByName("VALOR");
    // In the pattern the comma marks thousands and the point marks decimals; the output swaps
    // them, so 1234.5 is shown as "1.234,50".
    valor->SetDisplayFormat("#,##0.00");
    valor->SetDisplayLabel("Valor do título");
    q.Next();
    EXPECT_EQ(valor->DisplayText(), "1.234,50");
    EXPECT_EQ(valor->DisplayName(), QStringLiteral("Valor do título"));
    q.FieldByName("NASC")->SetDisplayFormat("dd/mm/yyyy");
    EXPECT_EQ(q.FieldByName("NASC")->DisplayText(), "16/03/2023");
    // Formats a row other than the current one: the cursor is on row 2, and row index 0 still
    // gives 10.5 as "10,50".
    EXPECT_EQ(q.RecordDisplayText(0, valor->Index()), "10,50");
    // Row 3 has a null VALOR, which is shown as empty text rather than as "0,00".
    q.Next();
    EXPECT_EQ(valor->DisplayText(), "");
    EXPECT_TRUE(valor->IsNull());

    // Settings made on a field survive reopening with the same layout.
    q.Close();
    q.Open();
    // The field object itself is kept, not just its settings, so a pointer taken before Close
    // still works after reopening with the same columns.
    EXPECT_EQ(q.FieldByName("VALOR"), valor);
    EXPECT_EQ(valor->DisplayFormat(), "#,##0.00");
}

TEST_F(DatasetTest, BookmarksAndLocate)
{
    q.Open();
    q.SetRecNo(3);
    const Bookmark mark = q.GetBookmark();
    q.First();
    q.GotoBookmark(mark);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 3);

    // The search covers the rows from the top, not from the cursor. The cursor is on row 3 and
    // "bruna" in row 4 also starts with "brun", yet the match is row 2.
    EXPECT_TRUE(q.Locate("NOME", "BRUN", loCaseInsensitive | loPartialKey));
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);
    // Field names are separated by semicolons and the values are given in the same order; both
    // must match in one row.
    EXPECT_TRUE(q.Locate("NOME;VALOR", QVariantList{"bruna", 7}, 0));
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 4);
    EXPECT_FALSE(q.Locate("NOME", "BRUNA", 0));          // case matters without the option
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 4);      // and a failed locate does not move
    EXPECT_TRUE(q.Locate("VALOR", QVariant(), 0));       // null finds null
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(q.Lookup("ID", 5, "NOME").toString(), "Dario");

    // A bookmark survives a filter that hides rows before it, and not the row's deletion.
    q.SetCachedUpdates(true);
    // Row 5 is marked before the filter is set, so its position will differ when the bookmark is
    // used.
    q.SetRecNo(5);
    const Bookmark last = q.GetBookmark();
    q.SetFilter("ID > 3");
    // The filter text takes effect only once Filtered is on. "ID > 3" leaves rows 4 and 5, so the
    // marked row moves from position 5 to 2.
    q.SetFiltered(true);
    EXPECT_EQ(q.RecordCount(), 2);
    q.GotoBookmark(last);
    EXPECT_EQ(q.RecNo(), 2);
    q.Delete();
    EXPECT_FALSE(q.BookmarkValid(last));
    EXPECT_THROW(q.GotoBookmark(last), EDatabaseError);
}

TEST_F(DatasetTest, Filters)
{
    q.Open();
    struct Case {
        const char* filter;
        QList<int> ids;
    };
    // Each case lists the IDs expected in id order. In the first, Ana's 10.5 passes the number
    // test but fails on the name, and the null VALOR is not greater than 10, which leaves 2 and 5.
    // Unlike in SQL, "= NULL" does match a null. A trailing asterisk matches a prefix, still with
    // case, so 'Br*' finds Bruno and not bruna. Dates are read as day/month/year, and rows without
    // a date drop out.
    const Case cases[] = {
        {"(VALOR > 10) and (NOME <> 'Ana')", {2, 5}},
        {"valor is null", {3}},
        {"VALOR = NULL or ID = 1", {1, 3}},
        {"not (ID >= 2)", {1}},
        {"NOME = 'Br*'", {2}},
        {"nasc >= '16/03/2023'", {2}},
    };
    for (const Case& c : cases) {
        q.SetFilter(QString::fromUtf8(c.filter));
        q.SetFiltered(true);
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next())
            ids << q.FieldByName("ID")->AsInteger();
        EXPECT_EQ(ids, c.ids) << c.filter;
        // Filtering is switched off again so that the next filter text is set on an unfiltered
        // dataset.
        q.SetFiltered(false);
    }
    q.SetFilter("NOME = 'br*'");
    // Case is a setting of its own: with it, 'br*' finds both Bruno and bruna.
    q.SetFilterCaseInsensitive(true);
    q.SetFiltered(true);
    EXPECT_EQ(q.RecordCount(), 2);
    q.SetFiltered(false);
    EXPECT_EQ(q.RecordCount(), 5);
    // The text is checked as soon as it is set, even with Filtered off: a broken expression and an
    // unknown field both throw here, not at the next move.
    EXPECT_THROW(q.SetFilter("ID >"), EDatabaseError);
    EXPECT_THROW(q.SetFilter("CPF = 1"), EDatabaseError);
}

TEST_F(DatasetTest, AbortInBeforePostKeepsTheRowInEdit)
{
    q.SetCachedUpdates(true);
    // An exception thrown in BeforePost stops the post and reaches the caller of Post unchanged. A
    // cleared field reads as an empty string, so this test catches nulls as well.
    q.BeforePost = [](Dataset& d) {
        if (d.FieldByName("NOME")->AsString().isEmpty())
            throw quira::EAbort();
    };
    q.Open();
    q.Edit();
    q.FieldByName("NOME")->Clear();
    EXPECT_THROW(q.Post(), quira::EAbort);
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_TRUE(q.FieldByName("NOME")->IsNull());
    // Because the row stayed in edit, the user can correct the value and post again without
    // another Edit.
    q.FieldByName("NOME")->SetAsString("Ana Maria");
    q.Post();
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Ana Maria");
}

TEST_F(DatasetTest, EventsInTheClassLibrarysOrder)
{
    QStringList log;
    // Makes a handler that appends its own name. It refers to the local log, while q lives until
    // the fixture is destroyed, so q must raise no event after the body ends; the last step closes
    // it.
    const auto hook = [&log](const char* name) { return [&log, name](Dataset&) { log << QString::fromLatin1(name); }; };
    q.BeforeOpen = hook("BeforeOpen");
    q.AfterOpen = hook("AfterOpen");
    q.BeforeClose = hook("BeforeClose");
    q.AfterClose = hook("AfterClose");
    q.BeforeInsert = hook("BeforeInsert");
    q.AfterInsert = hook("AfterInsert");
    q.BeforeEdit = hook("BeforeEdit");
    q.AfterEdit = hook("AfterEdit");
    q.BeforePost = hook("BeforePost");
    q.AfterPost = hook("AfterPost");
    q.BeforeCancel = hook("BeforeCancel");
    q.AfterCancel = hook("AfterCancel");
    q.BeforeDelete = hook("BeforeDelete");
    q.AfterDelete = hook("AfterDelete");
    q.BeforeScroll = hook("BeforeScroll");
    q.AfterScroll = hook("AfterScroll");
    q.OnNewRecord = hook("OnNewRecord");
    q.SetCachedUpdates(true);

    struct Step { const char* what; std::function<void()> run; QStringList expected; };
    // The steps run in order on the same query, each starting where the previous one stopped. Next
    // puts the cursor on row 2, so the first Prior reaches row 1 and the second one sets Bof. The
    // Eof step clears the log after Last, whose own scroll events are not under test. Cancelling
    // an append raises no scroll events, whereas Delete does.
    const Step steps[] = {
        {"Open", [&] { q.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"Next", [&] { q.Next(); }, {"BeforeScroll", "AfterScroll"}},
        // Trying to move before the first row still scrolls (and sets Bof); once at Bof, nothing.
        {"Prior twice", [&] { q.Prior(); q.Prior(); }, {"BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll"}},
        {"Prior at Bof", [&] { ASSERT_TRUE(q.Bof()); q.Prior(); }, {}},
        {"Next at Eof", [&] { q.Last(); ASSERT_TRUE(q.Eof()); log.clear(); q.Next(); }, {}},
        {"Edit", [&] { q.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"Post", [&] { q.FieldByName("NOME")->SetAsString("Eva"); q.Post(); }, {"BeforePost", "AfterPost"}},
        {"Append", [&] { q.Append(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"Cancel", [&] { q.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {"Delete", [&] { q.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"Close", [&] { q.Close(); }, {"BeforeClose", "AfterClose"}},
    };
    for (const Step& step : steps) {
        log.clear();
        // An ASSERT that fails inside a step leaves only that lambda; the loop still compares the
        // log and goes on.
        step.run();
        EXPECT_EQ(log, step.expected) << step.what;
    }
}

TEST_F(DatasetTest, EditOnAnEmptyDatasetAppends)
{
    // The condition is never true, so the query has its columns but no rows.
    q.SQL().SetText("select id, nome from pessoa where 1 = 2");
    q.SetCachedUpdates(true);
    int newRecords = 0;
    q.OnNewRecord = [&](Dataset& d) {
        ++newRecords;
        d.FieldByName("NOME")->SetAsString("novo");
    };
    q.Open();
    ASSERT_TRUE(q.IsEmpty());
    q.Edit();
    // With no row to edit, Edit starts a new record, and OnNewRecord runs once as it would for
    // Append.
    EXPECT_EQ(q.State(), dsInsert);
    EXPECT_EQ(newRecords, 1);
    EXPECT_FALSE(q.Modified());   // defaults of a new record are no change
    q.FieldByName("ID")->SetAsInteger(9);
    q.Post();
    EXPECT_EQ(q.RecordCount(), 1);
    // The status marks the row as new to the database, since with cached updates the post has not
    // written it yet.
    EXPECT_EQ(q.GetUpdateStatus(), UpdateStatus::Inserted);
}

TEST_F(DatasetTest, OldAndNewValuesAndBlobModified)
{
    q.SetCachedUpdates(true);
    q.Open();
    q.Next();   // Bruno
    q.Edit();
    Field* nome = q.FieldByName("NOME");
    Field* valor = q.FieldByName("VALOR");
    Field* nasc = q.FieldByName("NASC");
    Field* foto = q.FieldByName("FOTO");
    // Gives a null value as an empty string, so null and empty text compare as equal here.
    auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };

    EXPECT_EQ(text(nome->OldValue()), text(nome->NewValue()));
    nome->SetAsString("Bruno");                       // same text: no change
    EXPECT_EQ(text(nome->OldValue()), text(nome->NewValue()));
    nome->SetAsString("Bruno S");
    EXPECT_EQ(nome->OldValue().toString(), "Bruno");
    EXPECT_EQ(nome->NewValue().toString(), "Bruno S");
    // Assigning the number already held leaves old and new equal; only the 99 below makes them
    // differ.
    valor->SetAsFloat(1234.5);
    EXPECT_EQ(valor->OldValue().toDouble(), valor->NewValue().toDouble());
    valor->SetAsFloat(99);
    EXPECT_EQ(valor->OldValue().toDouble(), 1234.5);
    const QDateTime oldDate = nasc->AsDateTime();
    // The old value must keep the full date and time, so the expected new value is derived from it
    // instead of being written out.
    nasc->SetAsDateTime(oldDate.addDays(1));
    EXPECT_EQ(nasc->OldValue().toDateTime(), oldDate);
    EXPECT_EQ(nasc->NewValue().toDateTime(), oldDate.addDays(1));

    // For the blob the test relies on the Modified flag: it is off after Edit, on after an
    // assignment and off again after Post, although the old values of the row are kept.
    EXPECT_FALSE(foto->Modified());
    foto->SetAsBytes(QByteArray("PNG"));
    EXPECT_TRUE(foto->Modified());
    q.Post();
    EXPECT_FALSE(foto->Modified());
    // After the post the row keeps its old values until the cache is committed.
    EXPECT_EQ(nome->OldValue().toString(), "Bruno");
    EXPECT_EQ(nome->AsString(), "Bruno S");

    // A new record: no old values.
    q.Append();
    EXPECT_TRUE(nome->OldValue().isNull());
    q.Cancel();
}

TEST_F(DatasetTest, CalculatedFieldsAndRequired)
{
    // The calculated field is added before Open and is not in the select; its value comes from
    // OnCalcFields alone.
    q.AddField("DOBRO", FieldType::Float, 0, FieldKind::Calculated);
    // Runs again whenever the record's values change: 10.5 gives 21 on opening, 4 gives 8 during
    // the edit, and Cancel brings back 10.5 and with it 21.
    q.OnCalcFields = [](Dataset& d) {
        d.FieldByName("DOBRO")->SetAsFloat(d.FieldByName("VALOR")->AsFloat() * 2);
    };
    q.Open();
    EXPECT_EQ(q.FieldByName("DOBRO")->AsFloat(), 21.0);
    // With no flags the field takes no part in updates, in the where clause or in the key.
    EXPECT_EQ(q.FieldByName("DOBRO")->GetProviderFlags(), 0u);
    q.SetCachedUpdates(true);
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(4);
    EXPECT_EQ(q.FieldByName("DOBRO")->AsFloat(), 8.0);
    q.FieldByName("NOME")->SetRequired(true);
    q.FieldByName("NOME")->Clear();
    // Required is checked at Post, not when the field is cleared.
    EXPECT_THROW(q.Post(), EDatabaseError);
    q.Cancel();
    EXPECT_EQ(q.FieldByName("DOBRO")->AsFloat(), 21.0);
}

TEST_F(DatasetTest, NotificationsAndDisableControls)
{
    DataSource ds;
    ds.SetDataSet(&q);
    Recorder r;
    r.SetDataSource(&ds);
    q.Open();
    EXPECT_GE(r.active, 1);
    r.changed = r.scrolled = 0;
    q.Next();
    EXPECT_EQ(r.scrolled, 1);
    q.SetCachedUpdates(true);
    q.Edit();
    // EditingChanged comes once on entering edit and once more when Post returns to browsing,
    // hence the count of 2 below.
    EXPECT_EQ(r.editing, 1);
    q.FieldByName("NOME")->SetAsString("X");
    EXPECT_EQ(r.records, 1);
    q.Post();
    EXPECT_EQ(r.updates, 1);          // controls were asked to write their pending text
    EXPECT_EQ(r.editing, 2);

    r.changed = r.scrolled = 0;
    // Between the two calls a full pass over the rows notifies nobody; EnableControls then sends a
    // single DataSetChanged, however many moves were made.
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next()) {
    }
    EXPECT_EQ(r.scrolled + r.changed, 0);
    q.EnableControls();
    EXPECT_EQ(r.changed, 1);

    q.Close();
    EXPECT_FALSE(r.Active());
}

TEST_F(DatasetTest, MasterDetail)
{
    run(*db, {"create table fone (id_pessoa number(10), numero varchar2(10))",
              "insert into fone values (1, '111')", "insert into fone values (1, '112')", "insert into fone values (2, '221')"});
    q.Open();
    DataSource master;
    master.SetDataSet(&q);
    Query detail;
    detail.SetDatabase(db.get());
    // The parameter has the name of a master field and takes its value from the master's current
    // row.
    detail.SQL().SetText("select numero from fone where id_pessoa = :ID order by numero");
    detail.SetDataSource(&master);
    detail.Open();
    EXPECT_EQ(detail.RecordCount(), 2);
    // Moving the master reruns the detail without any call on it: ID 1 has two numbers, ID 2 has
    // one and ID 3 has none.
    q.Next();
    EXPECT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName("NUMERO")->AsString(), "221");
    q.Next();
    EXPECT_TRUE(detail.IsEmpty());
    q.First();
    EXPECT_EQ(detail.RecordCount(), 2);
}

TEST_F(DatasetTest, LivePostAndDeleteThroughGeneratedSql)
{
    q.Open();
    // Key on ID only, as the base screens mark it.
    for (Field* f : q.FieldList())
        f->SetProviderFlags(f->FieldName() == "ID" ? (pfInUpdate | pfInWhere | pfInKey) : (f->GetProviderFlags() & ~pfInWhere));
    // Only ID is left in the where clause, so the update finds its row by key and does not compare
    // the other columns.
    q.Edit();
    q.FieldByName("NOME")->SetAsString("Ana Lúcia");
    q.Post();
    // Read through a separate statement, which shows that Post wrote to the table and not just to
    // the dataset.
    EXPECT_EQ(scalar(*db, "select nome from pessoa where id = 1").toString(), QStringLiteral("Ana Lúcia"));
    q.Append();
    q.FieldByName("ID")->SetAsInteger(6);
    q.FieldByName("NOME")->SetAsString("Edu");
    q.Post();
    EXPECT_EQ(scalar(*db, "select nome from pessoa where id = 6").toString(), "Edu");
    q.First();
    q.Delete();
    // Five rows plus the appended one minus the deleted one gives five again; the cursor moves to
    // the row that followed the deleted one.
    EXPECT_EQ(scalar(*db, "select count(*) from pessoa").toInt(), 5);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);

    // A failing write leaves the record in edit with the user's values.
    q.Edit();
    q.FieldByName("ID")->SetAsInteger(3);   // duplicate key
    EXPECT_THROW(q.Post(), EDatabaseError);
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 3);
    q.Cancel();
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);
}

TEST_F(DatasetTest, RefreshKeepsTheRow)
{
    q.Open();
    q.FieldByName("ID")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    q.SetRecNo(4);
    // The new ID 0 sorts first and pushes row 4 to position 5, while its name changes too. Neither
    // the old position nor the old values would find it; only the key does.
    run(*db, {"insert into pessoa (id, nome) values (0, 'Zero')", "update pessoa set nome = 'BRUNA' where id = 4"});
    q.Refresh();
    EXPECT_EQ(q.RecordCount(), 6);
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "BRUNA");
}

// Lists go back to the remembered row after reading their rows again: by the key fields where
// the dataset knows them, else by the row's values; a row that is gone is said to be gone.
TEST_F(DatasetTest, BookmarksSurviveReopenAndRefresh)
{
    q.Open();
    // No field carries pfInKey yet, so this bookmark remembers the row by its values.
    q.SetRecNo(4);
    const Bookmark byValues = q.GetBookmark();
    q.Close();
    q.Open();
    ASSERT_TRUE(q.BookmarkValid(byValues));
    q.GotoBookmark(byValues);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 4);

    q.FieldByName("ID")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    q.SetRecNo(2);
    const Bookmark byKey = q.GetBookmark();
    // The inserted row shifts the positions and the update changes a value, so the bookmark can
    // succeed only through the key.
    run(*db, {"insert into pessoa (id, nome) values (0, 'Zero')", "update pessoa set nome = 'BRUNO' where id = 2"});
    q.Refresh();
    // Moves away first, so that the jump below is not already satisfied by the row Refresh kept.
    q.First();
    q.GotoBookmark(byKey);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "BRUNO");

    // Row 4 still exists under its ID, but a bookmark made by values does not switch to the key
    // that was set later.
    run(*db, {"delete from pessoa where id = 2", "update pessoa set valor = 8 where id = 4"});
    q.Refresh();
    EXPECT_FALSE(q.BookmarkValid(byKey));
    EXPECT_THROW(q.GotoBookmark(byKey), EDatabaseError);
    EXPECT_FALSE(q.BookmarkValid(byValues));      // its values are no longer there

    // Another statement's rows are not the bookmark's.
    q.SQL().SetText("select id, nome, valor, nasc, foto from pessoa where id > 0 order by id");
    q.Open();
    // Position 3 is ID 4 here, as ID 2 was deleted and ID 0 is excluded. The next statement
    // returns that row as well, and the bookmark is still refused because the SQL text differs.
    q.SetRecNo(3);
    const Bookmark other = q.GetBookmark();
    q.SQL().SetText("select id, nome, valor, nasc, foto from pessoa order by id");
    q.Open();
    EXPECT_FALSE(q.BookmarkValid(other));

    // Within one reading a row is itself: a twin with the same values does not stand in for it.
    run(*db, {"insert into pessoa (id, nome, valor) values (6, 'Dario', 20)"});
    // Rows 5 and 6 both read 'Dario' and 20, and without ID in the select nothing but their place
    // in this reading tells them apart.
    q.SQL().SetText("select nome, valor from pessoa where id in (5, 6)");
    q.SetCachedUpdates(true);
    q.Open();
    q.Last();
    const Bookmark twin = q.GetBookmark();
    q.Delete();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_FALSE(q.BookmarkValid(twin));
}

// A row saved from the cache with more decimals than its column keeps is still found by its
// values once the rows were read again (the database holds it rounded).
TEST_F(DatasetTest, BookmarkOfARowSavedWithExtraDecimalsSurvivesAReopen)
{
    q.SetCachedUpdates(true);
    q.Open();
    q.Append();
    q.FieldByName("ID")->SetAsInteger(9);
    q.FieldByName("NOME")->SetAsString("Eva");
    // The column keeps two decimals, so 10.005 is stored as 10.01, while the posted row was given
    // the longer value.
    q.FieldByName("VALOR")->SetAsFloat(10.005);
    q.Post();
    db->StartTransaction();
    q.ApplyUpdates();
    db->Commit();
    // Called only after the database commit: until then the cache still holds the pending changes,
    // should the commit fail.
    q.CommitUpdates();
    // Taken before the rows are read again and without a key field, so the match must allow for
    // the rounding of VALOR.
    const Bookmark mark = q.GetBookmark();
    q.Close();
    q.Open();
    ASSERT_TRUE(q.BookmarkValid(mark));
    q.GotoBookmark(mark);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 9);
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat(), 10.01);
}

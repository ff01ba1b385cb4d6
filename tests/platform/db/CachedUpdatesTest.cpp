#include "support/TestDb.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <gtest/gtest.h>

using namespace quira::db;
using quira::db::test::memoryDatabase;
using quira::db::test::run;
using quira::db::test::scalar;

namespace {

// A record screen's query: cached updates through an update object, saved inside the caller's
// transaction (post, apply, the screen's OnCommit, commit; on failure rollback).
class CachedUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = memoryDatabase();
        run(*db, {"create table titulo (chave number(10) primary key, numero varchar2(10), valor number(15,2))",
                  "create table log_gravacao (n number(10))",
                  "insert into titulo values (1, 'A-1', 10)",
                  "insert into titulo values (2, 'A-2', 20)",
                  "insert into titulo values (3, 'A-3', 30)"});
        upd.setObjectName("Upd_Titulo");
        upd.ModifySQL().SetText("UPDATE TITULO SET CHAVE = :CHAVE, NUMERO = :NUMERO, VALOR = :VALOR WHERE CHAVE = :OLD_CHAVE");
        upd.InsertSQL().SetText("INSERT INTO TITULO (CHAVE, NUMERO, VALOR) VALUES (:CHAVE, :NUMERO, :VALOR)");
        upd.DeleteSQL().SetText("DELETE FROM TITULO WHERE CHAVE = :OLD_CHAVE");
        q.setObjectName("Q_Titulo");
        q.SetDatabase(db.get());
        q.SetCachedUpdates(true);
        q.SetUpdateObject(&upd);
        q.SQL().SetText("select t.chave, t.numero, t.valor, t.valor * 2 dobro from titulo t order by t.chave");
        q.Open();
    }

    // Grava of the record screens.
    void save(const std::function<void()>& onCommit = {})
    {
        if (!db->InTransaction())
            db->StartTransaction();
        try {
            if (q.State() == dsEdit || q.State() == dsInsert)
                q.Post();
            q.ApplyUpdates();
            if (onCommit)
                onCommit();
            db->Commit();
        } catch (...) {
            db->Rollback();
            throw;
        }
        q.CommitUpdates();
    }

    QStringList stored()
    {
        Query r;
        r.SetDatabase(db.get());
        r.SQL().SetText("select chave, numero, valor from titulo order by chave");
        r.Open();
        QStringList rows;
        for (; !r.Eof(); r.Next())
            rows << QStringLiteral("%1 %2 %3").arg(r.Fields(0)->AsString(), r.Fields(1)->AsString(), r.Fields(2)->AsString());
        return rows;
    }

    std::unique_ptr<Database> db;
    UpdateSql upd;
    Query q;
};

} // namespace

TEST_F(CachedUpdatesTest, EditInsertDeleteAppliedInTheCallersTransaction)
{
    q.First();
    q.Edit();
    q.FieldByName("CHAVE")->SetAsInteger(10);          // the key itself changes: OLD_CHAVE finds the row
    q.FieldByName("NUMERO")->SetAsString("B-1");
    q.FieldByName("DOBRO")->SetAsFloat(0);             // expression columns are assignable too
    q.Post();
    q.Last();
    q.Delete();
    q.Append();
    q.FieldByName("CHAVE")->SetAsInteger(4);
    q.FieldByName("NUMERO")->SetAsString("A-4");
    q.FieldByName("VALOR")->SetAsFloat(40);
    q.Post();
    EXPECT_EQ(stored(), (QStringList{"1 A-1 10", "2 A-2 20", "3 A-3 30"}));   // nothing written yet

    db->StartTransaction();
    q.ApplyUpdates();
    EXPECT_TRUE(db->InTransaction());       // the apply neither commits nor rolls back
    EXPECT_TRUE(q.UpdatesPending());
    db->Commit();
    EXPECT_TRUE(q.UpdatesPending());        // until the cache is committed
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(stored(), (QStringList{"2 A-2 20", "4 A-4 40", "10 B-1 10"}));
    EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(CachedUpdatesTest, FailingApplyKeepsTheCacheAndTheRollbackTheDatabase)
{
    q.First();
    q.Edit();
    q.FieldByName("NUMERO")->SetAsString("B-1");
    q.Post();
    q.Append();
    q.FieldByName("CHAVE")->SetAsInteger(2);           // duplicate key: the insert fails
    q.FieldByName("NUMERO")->SetAsString("dup");
    q.Post();

    EXPECT_THROW(save(), EDatabaseError);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(stored(), (QStringList{"1 A-1 10", "2 A-2 20", "3 A-3 30"}));

    q.Edit();
    q.FieldByName("CHAVE")->SetAsInteger(5);
    save();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(stored(), (QStringList{"1 B-1 10", "2 A-2 20", "3 A-3 30", "5 dup "}));
}

TEST_F(CachedUpdatesTest, FailureAfterASuccessfulApplyIsRolledBackAndSavedAgain)
{
    q.Append();
    q.FieldByName("CHAVE")->SetAsInteger(7);
    q.FieldByName("NUMERO")->SetAsString("A-7");
    auto failingOnCommit = [this] {
        run(*db, {"insert into log_gravacao values (1)"});
        throw EDatabaseError("ORA-20001: regra do servidor");
    };
    EXPECT_THROW(save(failingOnCommit), EDatabaseError);
    EXPECT_EQ(stored(), (QStringList{"1 A-1 10", "2 A-2 20", "3 A-3 30"}));
    EXPECT_EQ(scalar(*db, "select count(*) from log_gravacao").toInt(), 0);
    EXPECT_TRUE(q.UpdatesPending());

    save([this] { run(*db, {"insert into log_gravacao values (1)"}); });
    EXPECT_EQ(stored(), (QStringList{"1 A-1 10", "2 A-2 20", "3 A-3 30", "7 A-7 "}));
    EXPECT_EQ(scalar(*db, "select count(*) from log_gravacao").toInt(), 1);
}

TEST_F(CachedUpdatesTest, CancelUpdatesRestoresTheRows)
{
    q.First();
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(99);
    q.Post();
    q.Next();
    q.Delete();
    q.Append();
    q.FieldByName("CHAVE")->SetAsInteger(8);
    q.Post();
    EXPECT_EQ(q.RecordCount(), 3);
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next())
        rows << q.FieldByName("CHAVE")->AsString() + u' ' + q.FieldByName("VALOR")->AsString();
    EXPECT_EQ(rows, (QStringList{"1 10", "2 20", "3 30"}));
}

TEST_F(CachedUpdatesTest, ApplyPostsARowInEditWithItsEvents)
{
    QStringList events;
    q.BeforePost = [&](Dataset&) { events << "BeforePost"; };
    q.AfterPost = [&](Dataset&) { events << "AfterPost"; };
    q.First();
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(11);
    db->StartTransaction();
    q.ApplyUpdates();
    db->Commit();
    q.CommitUpdates();
    EXPECT_EQ(events, (QStringList{"BeforePost", "AfterPost"}));
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_EQ(stored().first(), "1 A-1 11");
}

// The after-post rule of a title moves its due date and applies at once; the recursion ends and
// the outer save does not write the row twice.
TEST_F(CachedUpdatesTest, AfterPostMayEditPostAndApply)
{
    q.AfterPost = [](Dataset& d) {
        if (d.FieldByName("VALOR")->AsFloat() < 100) {
            if (d.State() == dsBrowse)
                d.Edit();
            d.FieldByName("VALOR")->SetAsFloat(100);
            d.ApplyUpdates();
        }
    };
    q.Append();
    q.FieldByName("CHAVE")->SetAsInteger(9);
    q.FieldByName("NUMERO")->SetAsString("A-9");
    q.FieldByName("VALOR")->SetAsFloat(5);
    q.Edit();
    save();
    EXPECT_EQ(stored(), (QStringList{"1 A-1 10", "2 A-2 20", "3 A-3 30", "9 A-9 100"}));
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(CachedUpdatesTest, UpdateStatementSwappedAtRunTimeAndRowOverwrittenInMemory)
{
    // Another pending change that must survive the refresh of the current row.
    q.Last();
    q.Edit();
    q.FieldByName("NUMERO")->SetAsString("pendente");
    q.Post();

    q.First();
    const QString kept = upd.ModifySQL().Text();
    try {
        q.Edit();
        upd.ModifySQL().SetText("INSERT INTO LOG_GRAVACAO (N) VALUES (43)");
        q.FieldByName("NUMERO")->SetAsString("relido");
        db->StartTransaction();
        q.ApplyUpdates();
        db->Commit();
        q.CommitUpdates();
    } catch (...) {
        upd.ModifySQL().SetText(kept);
        throw;
    }
    upd.ModifySQL().SetText(kept);
    EXPECT_EQ(scalar(*db, "select count(*) from log_gravacao where n = 43").toInt(), 2);   // both modified rows
    EXPECT_EQ(stored().first(), "1 A-1 10");

    // The sound way: overwrite the current row in memory; no SQL, other changes untouched.
    q.Last();
    q.Edit();
    q.FieldByName("NUMERO")->SetAsString("outro");
    q.Post();
    q.First();
    q.OverwriteRecord({{"NUMERO", QStringLiteral("do banco")}, {"VALOR", 12.5}, {"NAO_EXISTE", 1}});
    EXPECT_EQ(q.FieldByName("NUMERO")->AsString(), "do banco");
    EXPECT_EQ(q.GetUpdateStatus(), UpdateStatus::Unmodified);
    EXPECT_TRUE(q.UpdatesPending());
    q.Last();
    EXPECT_EQ(q.GetUpdateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(q.FieldByName("NUMERO")->OldValue().toString(), "pendente");
    EXPECT_EQ(q.FieldByName("NUMERO")->AsString(), "outro");
}

TEST_F(CachedUpdatesTest, UpdateFailsWhenNoRowMatches)
{
    run(*db, {"delete from titulo where chave = 2"});
    q.SetRecNo(2);
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(1);
    db->StartTransaction();
    try {
        q.ApplyUpdates();
        FAIL() << "a vanished row was reported as saved";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "Update failed");
    }
    db->Rollback();
}

// The host's ERP_Base and the module's Data_Base work on one session: when the host rolls back a
// transaction in which the module applied its rows, the module's next save writes them again.
TEST_F(CachedUpdatesTest, RollbackThroughAnotherDatabaseOnTheSessionIsSeen)
{
    Database host(QStringLiteral("ERP_Base"));
    host.Attach(db->Handle());
    q.Append();
    q.FieldByName("CHAVE")->SetAsInteger(7);
    q.FieldByName("NUMERO")->SetAsString("A-7");
    host.StartTransaction();
    EXPECT_TRUE(db->InTransaction());
    q.ApplyUpdates();
    host.Rollback();
    EXPECT_TRUE(q.UpdatesPending());

    save();
    EXPECT_EQ(stored(), (QStringList{"1 A-1 10", "2 A-2 20", "3 A-3 30", "7 A-7 "}));
    host.Detach();
}

// A full disk makes SQLite roll the whole transaction back by itself: nobody saw a commit, so the
// rows applied before the failure are written again once there is room.
TEST_F(CachedUpdatesTest, EngineRollbackAfterAFullDiskIsSeen)
{
    if (quira::db::test::onServerEngine())
        GTEST_SKIP() << "the embedded engine's own rollback on a full disk: runs in its pass";
    auto* engine = dynamic_cast<sqlite::SqliteConnection*>(db->Handle());
    ASSERT_NE(engine, nullptr);
    // No declared precision: no rule trigger, so the insert has no statement journal and SQLite
    // must undo the whole transaction.
    run(*db, {"create table anexo (chave integer primary key, conteudo clob)"});
    const qint64 pages = engine->queryValue("select page_count from pragma_page_count").i;
    engine->executeRaw(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));

    Query anexo;
    anexo.SetDatabase(db.get());
    anexo.SetCachedUpdates(true);
    anexo.SQL().SetText("select chave, conteudo from anexo");
    anexo.Open();
    for (int k = 1; k <= 2; ++k) {
        anexo.Append();
        anexo.FieldByName("CHAVE")->SetAsInteger(k);
        anexo.FieldByName("CONTEUDO")->SetAsString(QString(k == 1 ? 10 : 60000, u'x'));
        anexo.Post();
    }
    db->StartTransaction();
    try {
        anexo.ApplyUpdates();
        FAIL() << "the second row fits in a full database";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains("full")) << e.message().toStdString();
    }
    EXPECT_FALSE(db->InTransaction());     // the engine rolled back by itself
    db->Rollback();

    engine->executeRaw(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1000));
    db->StartTransaction();
    anexo.ApplyUpdates();
    db->Commit();
    anexo.CommitUpdates();
    EXPECT_EQ(scalar(*db, "select count(*) from anexo").toInt(), 2);
}

// Only a commit that ran counts: a block that commits is not undone by the word ROLLBACK in its
// comment, and the rows it committed are not written a second time.
TEST_F(CachedUpdatesTest, BlockThatCommitsIsNotReappliedWhateverItsTextSays)
{
    q.Append();
    q.FieldByName("CHAVE")->SetAsInteger(7);
    q.FieldByName("NUMERO")->SetAsString("A-7");
    auto commitThenFail = [this] {
        Query block;
        block.SetDatabase(db.get());
        block.SQL().SetText("BEGIN\n  /* the caller does ROLLBACK when this fails */\n  COMMIT;\nEND;");
        block.ExecSQL();
        throw EDatabaseError("ORA-20001: regra do servidor");
    };
    EXPECT_THROW(save(commitThenFail), EDatabaseError);
    EXPECT_EQ(stored(), (QStringList{"1 A-1 10", "2 A-2 20", "3 A-3 30", "7 A-7 "}));

    EXPECT_NO_THROW(save());     // a second INSERT would break the key
    EXPECT_EQ(stored(), (QStringList{"1 A-1 10", "2 A-2 20", "3 A-3 30", "7 A-7 "}));
}

TEST_F(CachedUpdatesTest, ARecordBeingInsertedEntersTheCacheOnlyWhenPosted)
{
    q.Insert();
    EXPECT_FALSE(q.UpdatesPending());
    q.FieldByName("CHAVE")->SetAsInteger(9);
    EXPECT_FALSE(q.UpdatesPending());   // typed, not posted
    q.Post();
    EXPECT_TRUE(q.UpdatesPending());
    q.Edit();                           // the posted new record back in edit is still waiting
    EXPECT_TRUE(q.UpdatesPending());
    q.Cancel();
    q.Insert();                         // another insert does not hide the one waiting
    EXPECT_TRUE(q.UpdatesPending());
    q.Cancel();
    q.CancelUpdates();
    q.Insert();
    q.Cancel();
    EXPECT_FALSE(q.UpdatesPending());
}

// After a rollback a row is written from what the database holds now, not from how it was read.
TEST_F(CachedUpdatesTest, RowInsertedAndDeletedInARolledBackTransactionIsNotDeletedAgain)
{
    q.Append();
    q.FieldByName("CHAVE")->SetAsInteger(7);
    q.FieldByName("NUMERO")->SetAsString("A-7");
    q.Post();
    db->StartTransaction();
    q.ApplyUpdates();
    q.Delete();               // the row the database got in this transaction
    q.ApplyUpdates();
    db->Rollback();

    EXPECT_NO_THROW(save());  // nothing to delete: the database never kept the row
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(stored(), (QStringList{"1 A-1 10", "2 A-2 20", "3 A-3 30"}));
}

TEST_F(CachedUpdatesTest, RowCommittedEarlierIsUpdatedFromWhatThatCommitLeft)
{
    // Generated SQL compares every column with what it expects the database to hold.
    Query t;
    t.SetDatabase(db.get());
    t.SetCachedUpdates(true);
    t.SQL().SetText("select chave, numero, valor from titulo order by chave");
    t.Open();
    t.Edit();
    t.FieldByName("VALOR")->SetAsFloat(11);
    t.Post();
    db->StartTransaction();
    t.ApplyUpdates();
    db->Commit();             // committed, but the save failed before the cache was cleared

    t.Edit();
    t.FieldByName("VALOR")->SetAsFloat(12);
    t.Post();
    db->StartTransaction();
    t.ApplyUpdates();
    db->Rollback();           // the database holds 11 again

    db->StartTransaction();
    EXPECT_NO_THROW(t.ApplyUpdates());
    db->Commit();
    t.CommitUpdates();
    EXPECT_EQ(stored().first(), "1 A-1 12");
}

// The database keeps an amount at its column's scale; the statements written for the cache find
// the row by what the database keeps, not by the extra decimals the cache still shows.
TEST_F(CachedUpdatesTest, AmountsWithMoreDecimalsThanTheColumnFindTheirRowAgain)
{
    Query t;
    t.SetDatabase(db.get());
    t.SetCachedUpdates(true);
    t.SQL().SetText("select chave, numero, valor from titulo order by chave");
    t.Open();
    auto save = [&] {
        db->StartTransaction();
        try {
            t.ApplyUpdates();
            db->Commit();
        } catch (...) {
            db->Rollback();
            throw;
        }
        t.CommitUpdates();
    };
    t.Append();
    t.FieldByName("CHAVE")->SetAsInteger(8);
    t.FieldByName("NUMERO")->SetAsString("A-8");
    t.FieldByName("VALOR")->SetAsFloat(10.005);
    t.Post();
    save();
    t.Edit();                 // the same record again: the database holds 10.01
    t.FieldByName("NUMERO")->SetAsString("A-8b");
    t.Post();
    EXPECT_NO_THROW(save());

    t.First();                // committed with 11.125, later applied and rolled back
    t.Edit();
    t.FieldByName("VALOR")->SetAsFloat(11.125);
    t.Post();
    db->StartTransaction();
    t.ApplyUpdates();
    db->Commit();
    t.Edit();
    t.FieldByName("VALOR")->SetAsFloat(12);
    t.Post();
    db->StartTransaction();
    t.ApplyUpdates();
    db->Rollback();
    EXPECT_NO_THROW(save());
    t.Edit();
    t.FieldByName("NUMERO")->SetAsString("A-1b");
    t.Post();
    EXPECT_NO_THROW(save());
    EXPECT_EQ(stored(), (QStringList{"1 A-1b 12", "2 A-2 20", "3 A-3 30", "8 A-8b 10,01"}));
}

// A screen's mark column (never sent) changed alone is no update of the row: nothing is pending,
// a later store writes only the rows really changed, and the mark survives cancelling them.
TEST_F(CachedUpdatesTest, FieldsNeverSentChangedAloneAreNoUpdate)
{
    q.Close();
    q.SQL().SetText("select t.chave, t.numero, t.valor, 0 marca from titulo t order by t.chave");
    q.Open();
    q.FieldByName("MARCA")->SetProviderFlags(pfHidden);
    for (q.First(); !q.Eof(); q.Next()) {
        q.Edit();
        q.FieldByName("MARCA")->SetAsInteger(1);
        q.Post();
    }
    EXPECT_FALSE(q.UpdatesPending());
    // Another workstation changes row 1; this one changes row 2 (and its mark again) and stores.
    run(*db, {"update titulo set valor = 77 where chave = 1"});
    q.Locate("CHAVE", 2);
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(21);
    q.Post();
    q.Edit();
    q.FieldByName("MARCA")->SetAsInteger(0);
    q.Post();
    save();
    EXPECT_EQ(stored(), (QStringList{"1 A-1 77", "2 A-2 21", "3 A-3 30"}));
    // Cancelling a real change keeps the mark as last set.
    q.Locate("CHAVE", 3);
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(31);
    q.FieldByName("MARCA")->SetAsInteger(0);
    q.Post();
    q.Edit();
    q.FieldByName("MARCA")->SetAsInteger(1);
    q.Post();
    q.CancelUpdates();
    q.Locate("CHAVE", 3);
    EXPECT_EQ(q.FieldByName("VALOR")->AsFloat(), 30);
    EXPECT_EQ(q.FieldByName("MARCA")->AsInteger(), 1);
    q.Locate("CHAVE", 2);
    EXPECT_EQ(q.FieldByName("MARCA")->AsInteger(), 0);
    // Also a mark posted together with a real change stays as set when the change is cancelled.
    for (const bool revert : {false, true}) {
        q.Locate("CHAVE", 1);
        const int mark = q.FieldByName("MARCA")->AsInteger();
        q.Edit();
        q.FieldByName("VALOR")->SetAsFloat(12);
        q.FieldByName("MARCA")->SetAsInteger(1 - mark);
        q.Post();
        if (revert)
            q.RevertRecord();
        else
            q.CancelUpdates();
        q.Locate("CHAVE", 1);
        EXPECT_EQ(q.FieldByName("VALOR")->AsFloat(), 10) << revert;
        EXPECT_EQ(q.FieldByName("MARCA")->AsInteger(), 1 - mark) << revert;
        EXPECT_FALSE(q.UpdatesPending()) << revert;
    }
}

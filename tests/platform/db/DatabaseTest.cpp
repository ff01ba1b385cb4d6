#include "support/TestDb.h"

#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace quira::db;
using quira::db::test::memoryDatabase;
using quira::db::test::run;
using quira::db::test::scalar;

namespace {

// A driver over files, as the product's connection opens its server from the parameter list.
void registerFileDriver()
{
    registerDriver(QStringLiteral("TESTFILE"), [](const QStringList& params) -> std::unique_ptr<Connection> {
        return sqlite::openSqlite(Database::paramValue(params, QStringLiteral("DATABASE NAME")));
    });
}

} // namespace

TEST(DatabaseParams, ListLookupAndReplacement)
{
    Database db(QStringLiteral("Params_Base"));
    db.SetParams({"LANGUAGE=2", "USER NAME=ana", "LANGUAGE=3", "EMPTY="});
    EXPECT_EQ(db.ParamValue("language"), "2");     // the first line of a name
    EXPECT_EQ(db.ParamValue("EMPTY"), "");
    EXPECT_TRUE(db.HasParam("EMPTY"));
    EXPECT_FALSE(db.HasParam("PASSWORD"));

    // The list cannot change under an attached session.
    auto owner = sqlite::openSqlite(QStringLiteral(":memory:"));
    db.Attach(owner.get());
    EXPECT_THROW(db.SetParams({}), EDatabaseError);
    db.Detach();
    db.SetParamsText("A=1\r\nB=2\r\n");
    EXPECT_EQ(db.Params(), (QStringList{"A=1", "B=2"}));
}

TEST(DatabaseConnect, OpenFromParamsAttachAndDetach)
{
    registerFileDriver();
    const QString path = quira::test::makeTempDir() + QStringLiteral("/main.db");
    Database db(QStringLiteral("Connect_Base"));
    db.SetDriverName("TESTFILE");
    db.SetParams({"DATABASE NAME=" + path, "DEFAULT COMPANY=12"});
    int hooks = 0;
    db.AfterConnect = [&](Database& d) {
        ++hooks;
        d.Execute("create table if not exists empresa_sessao (codigo number(10))");
        Query set;
        set.SetDatabase(&d);
        set.SQL().SetText("insert into empresa_sessao values (:empresa)");
        set.ParamByName("empresa").SetAsFloat(d.ParamValue("DEFAULT COMPANY").toDouble());
        set.ExecSQL();
    };
    db.Open();
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(scalar(db, "select codigo from empresa_sessao").toInt(), 12);

    // A second, short-lived connection from a copy of the parameters sees the same data.
    {
        Database login(QStringLiteral("Database_Login"));
        login.SetDriverName(db.DriverName());
        QStringList params = db.Params();
        Database::setParamValue(params, "PASSWORD", "typed");
        login.SetParams(params);
        login.Open();
        EXPECT_EQ(scalar(login, "select count(*) from empresa_sessao").toInt(), 1);
        login.Close();
    }

    Query open;
    open.SetDatabase(&db);
    open.SQL().SetText("select * from empresa_sessao");
    open.Open();
    db.Close();                          // closes its datasets first
    EXPECT_FALSE(open.Active());

    // Attaching someone else's session runs no hook and detaching leaves that session open.
    auto host = sqlite::openSqlite(path);
    db.Attach(host.get());
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(db.Connected());
    open.Open();
    db.Detach();
    EXPECT_FALSE(open.Active());
    EXPECT_FALSE(db.Connected());
    auto st = host->prepare("select count(*) from empresa_sessao");
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->column(0).i, 1);

    // A failing hook leaves the database closed.
    db.AfterConnect = [](Database&) { throw EDatabaseError("ORA-01924: role not granted"); };
    EXPECT_THROW(db.Open(), EDatabaseError);
    EXPECT_FALSE(db.Connected());
}

TEST(DatabaseTransactions, FollowTheEnginesRealState)
{
    auto db = memoryDatabase();
    run(*db, {"create table t (a number(10))"});
    EXPECT_FALSE(db->InTransaction());
    db->StartTransaction();
    EXPECT_TRUE(db->InTransaction());
    EXPECT_THROW(db->StartTransaction(), EDatabaseError);
    run(*db, {"insert into t values (1)"});
    db->Rollback();
    EXPECT_EQ(scalar(*db, "select count(*) from t").toInt(), 0);

    // A COMMIT run as SQL ends the transaction: the state says so and the later commit or
    // rollback is no error and undoes nothing.
    db->StartTransaction();
    run(*db, {"insert into t values (2)"});
    Query commit;
    commit.SetDatabase(db.get());
    commit.SQL().SetText("COMMIT");
    commit.ExecSQL();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_NO_THROW(db->Rollback());
    EXPECT_NO_THROW(db->Commit());
    EXPECT_EQ(scalar(*db, "select count(*) from t").toInt(), 1);

    // Default mode: each statement commits on its own.
    run(*db, {"insert into t values (3)"});
    db->StartTransaction();
    db->Rollback();
    EXPECT_EQ(scalar(*db, "select count(*) from t").toInt(), 2);
}

// A work table dropped and created again with other columns: the statement kept in the cache
// for the old table is not reused.
TEST(DatabaseStatements, CacheForgetsStatementsOfAChangedSchema)
{
    auto db = memoryDatabase();
    run(*db, {"create table work_cheque (documento varchar2(10))", "insert into work_cheque values ('-')"});
    Query work;
    work.SetDatabase(db.get());
    work.SQL().SetText("select * from work_cheque");
    work.Open();
    EXPECT_EQ(work.FieldCount(), 1);
    work.Close();

    run(*db, {"drop table work_cheque", "create table work_cheque (documento varchar2(10), valor number(12,2))",
              "insert into work_cheque values ('1', 10.005)"});
    work.Open();
    ASSERT_EQ(work.FieldCount(), 2);
    EXPECT_EQ(work.FieldByName("VALOR")->AsFloat(), 10.01);
}

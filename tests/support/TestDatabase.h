#pragma once
// The database engine the tests run on: QUIRA_DB_ENGINE=sqlite (the default) or postgres (the
// private server of scripts/pg-server, its socket folder in QUIRA_PG_HOST). Every database
// fixture gets its session here, so that the same tests prove both engines.

#include "platform/db/Session.h"

#include <memory>

namespace quira::test {

enum class DbEngine { Sqlite, Postgres };
DbEngine testDbEngine();
QString testDbEngineName();

// A fresh, private database on the chosen engine with the engine's Oracle dialect in place
// (on the server: a clone of a template built once per run; dropped with the object).
class TestDatabase {
public:
    virtual ~TestDatabase() = default;
    virtual db::Session& session() = 0;
    // A second session on the same database (a second workstation).
    virtual std::unique_ptr<db::Session> openSession() = 0;
    // A session as another database user (USER gives the name in capitals); on the server a login
    // role of that name, a member of the schemas' owner, is made on first use.
    virtual std::unique_ptr<db::Session> openSessionAs(const QString& user) = 0;
    // The server database's libpq URI (the server only; no password in it), for another program.
    virtual QString uri() const { return {}; }
    // Makes `other` reachable from this database's first session as SCHEMA.TABLE@LINK.
    virtual void attachLink(const QString& link, const TestDatabase& other) = 0;
    // Where the engine finds the database (the embedded engine's file, the server's database name).
    virtual QString location() const = 0;
};

// What a new test database holds: nothing but the engine's dialect, the product's schema, or the
// schema with the demo company.
enum class TestContent { Empty, Schema, Demo };
std::unique_ptr<TestDatabase> createTestDatabase(TestContent content = TestContent::Empty);

// A session on a fresh private database of its own, for fixtures whose Database owns its session:
// on the server the database is dropped with the session.
std::unique_ptr<db::Session> openTestSession(TestContent content = TestContent::Empty);

// A fault injected into the database: a trigger `name` that makes each row's `event` ("DELETE",
// "INSERT", "UPDATE OF NOME_ARQUIVO") on `table` (SCHEMA.TABLE, as the module writes it) fail with
// `message`, in the engine's own form; dropRefusingTrigger takes it away. With `when` (a condition
// on NEW's columns) only the rows that meet it are refused.
void addRefusingTrigger(db::Session& session, const QString& name, const QString& table, const QString& event, const QString& message,
                        const QString& when = {});
void dropRefusingTrigger(db::Session& session, const QString& name, const QString& table);

} // namespace quira::test

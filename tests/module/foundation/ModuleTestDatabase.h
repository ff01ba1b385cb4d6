#pragma once
// A fresh database with the product's schema for one test, on the engine QUIRA_DB_ENGINE names,
// and the connection "Data_Base" on it, as the module finds its connection once the host handed
// its session over.

#include "platform/db/Database.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <memory>

namespace quira::test {

// A new in-memory embedded database with every schema file loaded (and the demo company when
// asked), for the tests of the host's hand-over of an embedded session.
std::unique_ptr<db::sqlite::SqliteConnection> openSchemaConnection(bool demo = false);

class ModuleTestDatabase {
public:
    explicit ModuleTestDatabase(bool demo = false);
    ~ModuleTestDatabase();

    db::Session& sql() { return database_->session(); }
    // A second session on the same database: another workstation.
    std::unique_ptr<db::Session> otherSession() { return database_->openSession(); }
    db::Database& dataBase() { return *dataBase_; }
    // Pins the server clock (SYSDATE).
    void setServerNow(const QDateTime& now);
    // A second session on the same database (another workstation).
    std::unique_ptr<db::Session> openSession();

private:
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<db::Database> dataBase_;
};

} // namespace quira::test

#pragma once
// A fresh embedded database with the product's schema for one test, and the connection
// "Data_Base" on it, as the module finds its connection once the host handed its session over.

#include "platform/db/Database.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <QDateTime>
#include <memory>

namespace quira::test {

// A new in-memory database with every schema file loaded (and the demo company when asked).
std::unique_ptr<db::sqlite::SqliteConnection> openSchemaConnection(bool demo = false);

class ModuleTestDatabase {
public:
    explicit ModuleTestDatabase(bool demo = false);
    ~ModuleTestDatabase();

    db::sqlite::SqliteConnection& sql() { return *connection_; }
    db::Database& dataBase() { return *dataBase_; }
    // Pins the server clock (SYSDATE).
    void setServerNow(const QDateTime& now);

private:
    std::unique_ptr<db::sqlite::SqliteConnection> connection_;
    std::unique_ptr<db::Database> dataBase_;
};

} // namespace quira::test

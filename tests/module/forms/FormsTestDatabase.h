#pragma once
// The database of the record-screen tests: the product's schema on the tests' engine, the
// connection "Data_Base" on it, and a small account table with its cached query.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "tests/support/TestDatabase.h"

#include <QString>
#include <memory>

namespace quira::test {

class FormsTestDatabase {
public:
    // A private database on the engine QUIRA_DB_ENGINE names.
    FormsTestDatabase();
    // The embedded database file `path` (shared by several sessions).
    explicit FormsTestDatabase(const QString& path);
    ~FormsTestDatabase();

    db::Session& sql() { return *session_; }
    // A second session on the same database (another workstation; the engine-factory form only).
    std::unique_ptr<db::Session> openSession() { return database_->openSession(); }
    // The file's own connection (the file form only).
    db::sqlite::SqliteConnection& embedded() { return *file_; }
    db::Database& dataBase() { return *dataBase_; }

    // QUIRA_FIN.TESTE_CONTA (ID primary key, NOME not null, VALOR) with the row 1 "Caixa", and
    // QUIRA_FIN.TESTE_CONTA_LOG where a screen's commit hook writes.
    void createAccounts();
    // The rights the database withholds from the session's user.
    void setRights(int noInsert, int noUpdate, int noDelete);

    // The engine's own text for a second account with an existing ID.
    static QString duplicateAccountError();

    qint64 count(const QString& table);
    QString text(const QString& sql);

    // A query over the accounts as a list screen holds it: cached updates, update statements.
    void prepareAccountQuery(db::Query& query, db::UpdateSql& update, bool cached = true);

private:
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<db::sqlite::SqliteConnection> file_;
    db::Session* session_ = nullptr;
    std::unique_ptr<db::Database> dataBase_;
};

} // namespace quira::test

#pragma once
// The database of the record-screen tests: the product's schema on the embedded engine, the
// connection "Data_Base" on it, and a small account table with its cached query.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <QString>
#include <memory>

namespace quira::test {

class FormsTestDatabase {
public:
    // A private in-memory database, or the database file `path` (shared by several sessions).
    explicit FormsTestDatabase(const QString& path = QStringLiteral(":memory:"));
    ~FormsTestDatabase();

    db::sqlite::SqliteConnection& sql() { return *connection_; }
    db::Database& dataBase() { return *dataBase_; }

    // QUIRA_FIN.TESTE_CONTA (ID primary key, NOME not null, VALOR) with the row 1 "Caixa", and
    // QUIRA_FIN.TESTE_CONTA_LOG where a screen's commit hook writes.
    void createAccounts();
    // The rights the database withholds from the session's user.
    void setRights(int noInsert, int noUpdate, int noDelete);

    qint64 count(const QString& table);
    QString text(const QString& sql);

    // A query over the accounts as a list screen holds it: cached updates, update statements.
    void prepareAccountQuery(db::Query& query, db::UpdateSql& update, bool cached = true);

private:
    std::unique_ptr<db::sqlite::SqliteConnection> connection_;
    std::unique_ptr<db::Database> dataBase_;
};

} // namespace quira::test

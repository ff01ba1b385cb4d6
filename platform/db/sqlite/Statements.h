#pragma once
// The statements of the embedded engine: plain SQL through SQLite, anonymous blocks through the
// interpreter, and the few commands the adapter answers itself (sequences, roles, session settings).

#include "platform/db/sqlite/Dialect.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <deque>
#include <functional>
#include <exception>

struct sqlite3_stmt;

namespace quira::db::sqlite {

Value columnValue(sqlite3_stmt* st, int index, bool isDate);
void bindValue(sqlite3_stmt* st, int position, const Value& value);
[[noreturn]] void throwSqlite(sqlite3* db, const QString& statement);

class SqlStatement : public Statement {
public:
    SqlStatement(SqliteConnection& connection, const QString& sql);
    ~SqlStatement() override;

    void bind(const QString& name, const Value& value) override;
    void clearBindings() override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    ColumnInfo columnInfo(int index) const override;
    Value column(int index) const override;
    ColumnData columnData(int index) const override;
    Value firstNonNull(int index, int withinRows = -1) override;
    std::int64_t rowsAffected() const override { return rowsAffected_; }
    const QString& sql() const override { return sql_; }

    // The session is about to write while this cursor is part way through its rows: the rest is
    // read now, so the cursor goes on with the rows as they were when it opened.
    void readTheRest();

private:
    struct Snapshot {
        std::vector<Value> current;
        std::deque<std::vector<Value>> rest;
        std::exception_ptr failure;      // met reading ahead: raised where the cursor reaches it
        bool partial = false;            // the statement stands on the last row read: more may follow
    };
    void stopWatching();
    std::vector<Value> rowValues() const;
    // Reads rows into the snapshot until `stop` takes one (the statement stays on it) or they end.
    void readAhead(const std::function<bool(const std::vector<Value>&)>& stop);

    SqliteConnection& connection_;
    QString sql_;
    Rewritten rewritten_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<Value> values_;
    std::vector<ColumnInfo> columns_;
    std::vector<bool> dateColumn_;
    bool started_ = false;
    bool done_ = false;
    bool readOnly_ = true;
    bool watched_ = false;                 // an open cursor the session knows of
    std::unique_ptr<Snapshot> snapshot_;   // the rows read ahead of a write
    std::int64_t rowsAffected_ = 0;
};

// A statement whose whole work is done in C++ when it runs; it returns no rows.
class CommandStatement : public Statement {
public:
    using Action = std::function<std::int64_t(const BindList& binds)>;
    CommandStatement(SqliteConnection* connection, QString sql, QStringList params, Action action)
        : connection_(connection), sql_(std::move(sql)), params_(std::move(params)), action_(std::move(action)) {}

    void bind(const QString& name, const Value& value) override;
    void clearBindings() override { binds_.clear(); }
    bool step() override;
    void reset() override { done_ = false; }
    int columnCount() const override { return 0; }
    ColumnInfo columnInfo(int) const override { return {}; }
    Value column(int) const override { return {}; }
    std::int64_t rowsAffected() const override { return rowsAffected_; }
    const QString& sql() const override { return sql_; }

private:
    SqliteConnection* connection_;
    QString sql_;
    QStringList params_;
    Action action_;
    BindList binds_;
    bool done_ = false;
    std::int64_t rowsAffected_ = 0;
};

} // namespace quira::db::sqlite

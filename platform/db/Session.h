#pragma once
// A database session as the server-side pieces see it (blocks, server routines, fixtures, the
// schema loader): every engine's connection is one, so nothing above the engines branches on the
// product.

#include "platform/db/Engine.h"

#include <functional>
#include <utility>
#include <vector>

namespace quira::db {

using BindList = std::vector<std::pair<QString, Value>>;

class Session : public Connection {
public:
    // Runs one statement (or block) with the given binds; returns the rows it touched.
    virtual std::int64_t execute(const QString& sql, const BindList& binds = {});
    // The first column of the first row, null when there is none.
    virtual Value queryValue(const QString& sql, const BindList& binds = {});
    // Runs a script: statements end with ";" (blocks with "END;" followed by a line holding "/").
    virtual void executeScript(const QString& script) = 0;
    // The database user the session runs as (USER), in capitals.
    virtual const QString& user() const = 0;

    // What the block interpreter asks of the session it runs on.
    // The engine's own SQL, untouched by the dialect (savepoints).
    virtual void executeRaw(const QString& sql) = 0;
    // Calls a server procedure with its arguments (OUT arguments changed in place); returns the
    // PL/SQL error text when there is no such procedure, else an empty text.
    virtual QString callProcedure(const QString& routine, std::vector<Value>& args) = 0;
    // Whether the running transaction has written anything yet.
    virtual bool transactionWrote() = 0;
    // Rows touched by the last statement (SQL%ROWCOUNT), as a block leaves it.
    virtual void setLastRowCount(std::int64_t rows) { (void)rows; }
    virtual void traceStatement(const QString& sql, const BindList& binds) const { (void)sql; (void)binds; }
};

// The statements of a script, in order: each ends at ";", except blocks and program units, which
// end at a line holding only "/".
void forEachScriptStatement(const QString& script, const std::function<void(const QString&)>& run);

} // namespace quira::db

/*
 * Runs SQL text on SQLite as a statement that is bound, stepped and read row by row, and runs
 * commands whose work is a C++ function behind the same interface. Preparing rewrites the text
 * first; the rewrite also supplies parameter names and tells which result columns are quoted or
 * hold dates. A reading cursor registers with its connection at its first row and withdraws when
 * it ends, is reset or is destroyed. Before a write, the rows it has not yet reached can be pulled
 * into a snapshot, and stepping and column reads are then served from there until it runs out.
 */
#include "platform/db/sqlite/Statements.h"

#include "platform/db/Convert.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/sqlite/DayCount.h"
#include "platform/db/sqlite/ServerRoutines.h"

#include <sqlite3.h>

namespace quira::db::sqlite {

void throwSqlite(sqlite3* db, const QString& statement)
{
    // The code and the message belong to the connection's latest call, so this must run before
    // another SQLite call on the handle overwrites them.
    const int code = sqlite3_extended_errcode(db);
    throw EDatabaseError(dottedNames(QString::fromUtf8(sqlite3_errmsg(db))), redactSecrets(statement), code);
}

// Positions count from 1, as SQLite numbers parameters.
void bindValue(sqlite3_stmt* st, int position, const Value& v)
{
    switch (v.type) {
    case ValueType::Null:
        sqlite3_bind_null(st, position);
        break;
    case ValueType::Integer:
        sqlite3_bind_int64(st, position, v.i);
        break;
    case ValueType::Float:
        sqlite3_bind_double(st, position, v.f);
        break;
    case ValueType::Text:
        // Oracle keeps no empty texts: '' is NULL.
        if (v.s.isEmpty()) {
            sqlite3_bind_null(st, position);
        } else {
            const QByteArray utf8 = v.s.toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because utf8 dies
            // at the end of this branch.
            sqlite3_bind_text(st, position, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        break;
    case ValueType::Blob:
        // Only a null array becomes NULL; an empty but non-null one is stored as a blob of length
        // zero, and columnValue keeps that difference when reading.
        if (v.b.isNull())
            sqlite3_bind_null(st, position);
        else
            sqlite3_bind_blob(st, position, v.b.constData(), int(v.b.size()), SQLITE_TRANSIENT);
        break;
    case ValueType::DateTime:
        if (!v.dt.date().isValid())
            sqlite3_bind_null(st, position);
        else
            sqlite3_bind_double(st, position, toDayCount(v.dt));
        break;
    }
}

// The value's storage class picks the branch, not the declared type, since SQLite can store
// different classes in one column. isDate matters only for numbers, which are then day counts;
// text in a date column comes back as text.
Value columnValue(sqlite3_stmt* st, int index, bool isDate)
{
    switch (sqlite3_column_type(st, index)) {
    case SQLITE_INTEGER: {
        const std::int64_t i = sqlite3_column_int64(st, index);
        return isDate ? Value::dateTime(fromDayCount(double(i))) : Value::integer(i);
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, index);
        return isDate ? Value::dateTime(fromDayCount(d)) : Value::real(d);
    }
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, index));
        // The length is asked for after the text, because sqlite3_column_text may convert the
        // value and the byte count must be that of the UTF-8 form.
        const int n = sqlite3_column_bytes(st, index);
        if (n == 0)
            return Value::null();
        return Value::text(QString::fromUtf8(p, n));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, index));
        const int n = sqlite3_column_bytes(st, index);
        // SQLite returns a null pointer for a zero-length blob; the "" keeps the array non-null,
        // so it isn't mistaken for NULL when bound again.
        return Value::blob(QByteArray(p ? p : "", n));
    }
    default:
        return Value::null();
    }
}

SqlStatement::SqlStatement(SqliteConnection& connection, const QString& sql)
    : connection_(connection), sql_(sql)
{
    rewritten_ = connection_.rewrite(sql);
    const QByteArray utf8 = rewritten_.sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(connection_.handle(), utf8.constData(), int(utf8.size()), 0, &stmt_, &tail) != SQLITE_OK)
        throwSqlite(connection_.handle(), sql_);
    // SQLite succeeds with no statement when the text holds only blanks or comments.
    if (!stmt_)
        throw EDatabaseError(QStringLiteral("The statement is empty"), sql_);
    // One statement per query: anything after it but blanks, comments and a final ';' is refused.
    for (const Token& t : tokenize(QString::fromUtf8(tail))) {
        if (t.kind == TokenKind::Whitespace || t.kind == TokenKind::LineComment || t.kind == TokenKind::BlockComment
            || (t.kind == TokenKind::Operator && t.text == QLatin1String(";")))
            continue;
        // The destructor doesn't run when a constructor throws, so the statement is finalized by
        // hand.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw EDatabaseError(QStringLiteral("Only one statement can be run at a time"), sql_);
    }
    // values_[i] belongs to rewritten_.params[i] and to SQLite position i + 1. SQLite holds its
    // own bindings; this copy feeds the trace.
    values_.resize(rewritten_.params.size());
    readOnly_ = sqlite3_stmt_readonly(stmt_) != 0;

    const int n = sqlite3_column_count(stmt_);
    columns_.reserve(n);
    for (int i = 0; i < n; ++i) {
        ColumnInfo info;
        const QString raw = QString::fromUtf8(sqlite3_column_name(stmt_, i));
        // Columns past a "*" are matched by name against what the statement quoted.
        const bool quoted = i < rewritten_.quotedColumns.size() ? rewritten_.quotedColumns[i] : rewritten_.quotedNames.contains(raw);
        info.name = quoted ? raw : raw.toUpper();
        info.declType = QString::fromUtf8(sqlite3_column_decltype(stmt_, i));
        // The table without its schema: QUIRA_FIN__TITULO_PAGAR is TITULO_PAGAR.
        QString table = QString::fromUtf8(sqlite3_column_table_name(stmt_, i)).toUpper();
        const int sep = int(table.indexOf(QLatin1String("__")));
        if (sep > 0 && isProductSchema(table.left(sep)))
            table = table.mid(sep + 2);
        info.table = table;
        bool isDate = info.declType.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0;
        // An expression has no declared type, so the rewrite decides whether it is a date: by
        // position where it knows the column, otherwise by the name as reported above.
        if (info.declType.isEmpty()
            && (i < rewritten_.dateColumns.size() ? rewritten_.dateColumns[i] : rewritten_.dateNames.contains(info.name))) {
            info.declType = QStringLiteral("DATE");
            isDate = true;
        }
        columns_.push_back(info);
        dateColumn_.push_back(isDate);
    }
}

SqlStatement::~SqlStatement()
{
    // Withdrawn before the statement is finalized, so the connection is not left with a cursor
    // that can no longer be read.
    stopWatching();
    sqlite3_finalize(stmt_);
}

void SqlStatement::stopWatching()
{
    if (watched_)
        connection_.cursorClosed(this);
    watched_ = false;
}

std::vector<Value> SqlStatement::rowValues() const
{
    const int n = int(columns_.size());
    std::vector<Value> row;
    row.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        row.push_back(columnValue(stmt_, i, dateColumn_[i]));
    return row;
}

void SqlStatement::readAhead(const std::function<bool(const std::vector<Value>&)>& stop)
{
    int rc;
    // The row is stored before stop sees it, so a test on rest.size() counts that row too.
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
        snapshot_->rest.push_back(rowValues());
        if (stop(snapshot_->rest.back())) {
            snapshot_->partial = true;
            return;
        }
    }
    snapshot_->partial = false;
    if (rc != SQLITE_DONE) {
        // Thrown and caught on the spot to turn the error into an exception_ptr. step() raises it
        // once the rows read before it have been handed out.
        try {
            throwSqlite(connection_.handle(), sql_);
        } catch (...) {
            snapshot_->failure = std::current_exception();
        }
    }
    // The rows are all in memory now, so the SQLite cursor is released and no longer needs
    // watching.
    sqlite3_reset(stmt_);
    stopWatching();
}

// Needs the statement to stand on a row, as a watched cursor does. Without a snapshot the current
// row is copied first, since stepping on would lose it; a partial snapshot is continued after its
// last row, and a complete one is left alone.
void SqlStatement::readTheRest()
{
    // Cleared first, so stopWatching at the end of readAhead stays silent: cursorClosed is not
    // called on this path, and dropping the cursor from the session's records is up to the caller.
    watched_ = false;
    if (!snapshot_) {
        snapshot_ = std::make_unique<Snapshot>();
        snapshot_->current = rowValues();
    } else if (!snapshot_->partial) {
        return;
    }
    readAhead([](const std::vector<Value>&) { return false; });
}

void SqlStatement::bind(const QString& name, const Value& value)
{
    // ":id", "id" and "ID" all name the parameter ID; a name the statement doesn't have is
    // ignored.
    const QString key = (name.startsWith(u':') ? name.mid(1) : name).toUpper();
    const int idx = int(rewritten_.params.indexOf(key));
    if (idx < 0)
        return;
    // SQLite refuses to bind on a statement that has been stepped and not reset. Binding midway
    // therefore rewinds the cursor, while the other parameters keep their values.
    if (started_)
        reset();
    values_[idx] = value;
    bindValue(stmt_, idx + 1, value);
}

void SqlStatement::clearBindings()
{
    reset();
    sqlite3_clear_bindings(stmt_);
    for (Value& v : values_)
        v = Value::null();
}

bool SqlStatement::step()
{
    if (done_)
        return false;
    if (snapshot_ && snapshot_->rest.empty() && snapshot_->partial) {
        snapshot_.reset();   // the statement stands on the last row read ahead: on from there
    } else if (snapshot_) {
        if (snapshot_->rest.empty()) {
            // Copied out because the next line destroys the snapshot holding it. With done_ set,
            // the failure is raised once and later calls return false.
            const std::exception_ptr failure = snapshot_->failure;
            snapshot_.reset();
            done_ = true;
            if (failure)
                std::rethrow_exception(failure);
            return false;
        }
        snapshot_->current = std::move(snapshot_->rest.front());
        snapshot_->rest.pop_front();
        return true;
    }
    // Tracing and beforeWrite happen once per run, before the first sqlite3_step, so that open
    // cursors can save their remaining rows before the data changes.
    if (!started_) {
        started_ = true;
        BindList binds;
        for (int i = 0; i < rewritten_.params.size(); ++i)
            binds.emplace_back(rewritten_.params[i], values_[i]);
        connection_.traceStatement(sql_, binds);
        if (!readOnly_)
            connection_.beforeWrite();
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        if (readOnly_ && !watched_) {
            connection_.cursorOpened(this);
            watched_ = true;
        }
        return true;
    }
    stopWatching();
    done_ = true;
    if (rc == SQLITE_DONE) {
        // sqlite3_changes64 still holds the count of an earlier write after a query, hence the
        // explicit 0.
        rowsAffected_ = sqlite3_stmt_readonly(stmt_) ? 0 : sqlite3_changes64(connection_.handle());
        connection_.setLastRowCount(rowsAffected_);
        return false;
    }
    // Resetting after a failed step reports that step's error again, so the connection still
    // carries it for throwSqlite.
    sqlite3_reset(stmt_);
    throwSqlite(connection_.handle(), sql_);
}

// Rewinds for a new run but keeps the bindings. A snapshot goes too, along with any failure
// waiting in it.
void SqlStatement::reset()
{
    stopWatching();
    snapshot_.reset();
    sqlite3_reset(stmt_);
    started_ = false;
    done_ = false;
    rowsAffected_ = 0;
}

int SqlStatement::columnCount() const
{
    return int(columns_.size());
}

ColumnInfo SqlStatement::columnInfo(int index) const
{
    if (index < 0 || index >= int(columns_.size()))
        throw EDatabaseError(QStringLiteral("Column index %1 out of range").arg(index), sql_);
    return columns_[index];
}

Value SqlStatement::column(int index) const
{
    if (index < 0 || index >= int(columns_.size()))
        throw EDatabaseError(QStringLiteral("Column index %1 out of range").arg(index), sql_);
    // With a snapshot the SQLite statement may already stand on a later row, so only the stored
    // current row is right.
    if (snapshot_)
        return snapshot_->current[size_t(index)];
    return columnValue(stmt_, index, dateColumn_[index]);
}

// Peeks ahead for a value without moving the cursor: column() goes on giving the current row, and
// step() later hands out the rows read here. An error met on the way is not raised now but when
// step() reaches it. If nothing is found the result is the current null.
Value SqlStatement::firstNonNull(int index, int withinRows)
{
    const Value v = column(index);
    if (v.type != ValueType::Null || done_ || !started_)
        return v;
    auto hasValue = [index](const std::vector<Value>& row) { return row[size_t(index)].type != ValueType::Null; };
    if (!snapshot_) {
        snapshot_ = std::make_unique<Snapshot>();
        snapshot_->current = rowValues();
        snapshot_->partial = true;
    }
    for (const std::vector<Value>& row : snapshot_->rest)
        if (hasValue(row))
            return row[size_t(index)];
    // Only as far as the first row with a value (or the rows allowed): a cursor in grid mode
    // still reads the rest as it needs them.
    const auto enough = [&hasValue, withinRows, this](const std::vector<Value>& row) {
        // With withinRows 3 and nothing read yet, reading stops at the third row ahead at the
        // latest. Rows already in the snapshot count towards the limit, and a negative limit means
        // none.
        return hasValue(row) || (withinRows >= 0 && int(snapshot_->rest.size()) >= withinRows);
    };
    if (snapshot_->partial && (withinRows < 0 || int(snapshot_->rest.size()) < withinRows))
        readAhead(enough);
    if (!snapshot_->rest.empty() && hasValue(snapshot_->rest.back()))
        return snapshot_->rest.back()[size_t(index)];
    return v;
}

ColumnData SqlStatement::columnData(int index) const
{
    if (index < 0 || index >= int(columns_.size()))
        throw EDatabaseError(QStringLiteral("Column index %1 out of range").arg(index), sql_);
    // The statement may have moved past the current row, so the base class version is used instead
    // of SQLite's own columns.
    if (snapshot_)
        return Statement::columnData(index);
    ColumnData out;
    const bool isDate = dateColumn_[index];
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: {
        const std::int64_t i = sqlite3_column_int64(stmt_, index);
        if (isDate) {
            out.type = ValueType::DateTime;
            out.i = detail::wallMsecsFromDayCount(double(i));
        } else {
            out.type = ValueType::Integer;
            out.i = i;
        }
        break;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(stmt_, index);
        if (isDate) {
            out.type = ValueType::DateTime;
            out.i = detail::wallMsecsFromDayCount(d);
        } else {
            out.type = ValueType::Float;
            out.f = d;
        }
        break;
    }
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        const int n = sqlite3_column_bytes(stmt_, index);
        // Empty text leaves the result as it was constructed, just as a NULL column does. SQLite
        // keeps the bytes behind p only until the statement is stepped, reset or finalized.
        if (n > 0) {
            out.type = ValueType::Text;
            out.data = p;
            out.size = n;
        }
        break;
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
        out.type = ValueType::Blob;
        out.size = sqlite3_column_bytes(stmt_, index);
        out.data = p ? p : "";
        break;
    }
    default:
        break;
    }
    return out;
}

void CommandStatement::bind(const QString& name, const Value& value)
{
    const QString key = (name.startsWith(u':') ? name.mid(1) : name).toUpper();
    if (!params_.contains(key))
        return;
    // A second bind of the same name replaces the value, so the action sees each name once; a
    // parameter that was not bound is missing from the list.
    for (auto& b : binds_) {
        if (b.first == key) {
            b.second = value;
            return;
        }
    }
    binds_.emplace_back(key, value);
}

bool CommandStatement::step()
{
    if (done_)
        return false;
    // Set before the action runs, so a command that throws is not run again by another step()
    // until reset() is called.
    done_ = true;
    connection_->beforeWrite();
    connection_->traceStatement(sql_, binds_);
    rowsAffected_ = action_(binds_);
    return false;
}

} // namespace quira::db::sqlite

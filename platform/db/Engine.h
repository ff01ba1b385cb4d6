#pragma once
// The narrow interface between the dataset layer and a database product. The embedded SQLite
// engine implements it today; a PostgreSQL engine must fit it without touching anything above.
//
// Statements are the module's Oracle SQL (or anonymous blocks) with named parameters (":name",
// ":1"); an engine adapts the dialect itself. Every failure is thrown as EDatabaseError whose
// message is the engine's text alone, with the statement kept apart for the technical details.

#include "platform/base/Errors.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace quira::db {

class EDatabaseError : public quira::Exception {
public:
    EDatabaseError(QString message, QString statement = {}, int code = 0, QString sqlState = {})
        : Exception(std::move(message)), statement_(std::move(statement)), code_(code), sqlState_(std::move(sqlState)) {}
    QString className() const override { return QStringLiteral("EDatabaseError"); }
    const QString& statement() const { return statement_; }
    int code() const { return code_; }
    // The server's SQLSTATE ("40P01"), empty for engines that have none.
    const QString& sqlState() const { return sqlState_; }

private:
    QString statement_;
    int code_;
    QString sqlState_;
};

struct ColumnInfo {
    QString name;       // as the product expects it: unquoted aliases in upper case
    QString declType;   // declared type of the source column ("DATE", "VARCHAR2(40)", "NUMBER(15,2)"), empty for expressions
    QString table;      // table the column is read from (upper case, no schema), empty for expressions or when unknown
};

// A column of the current row as the engine holds it, for readers that keep values in their own
// form without building a Value: no allocation for numbers and dates; texts and blobs are views
// valid until the next step, reset or read of the same column.
struct ColumnData {
    ValueType type = ValueType::Null;
    std::int64_t i = 0;     // Integer; DateTime: wall-clock milliseconds since 30/12/1899 00:00
    double f = 0.0;         // Float
    const char* data = nullptr;   // Text (UTF-8, never empty: an empty text is Null) and Blob
    qsizetype size = 0;
};

class Statement {
public:
    virtual ~Statement() = default;

    // Names as written after the colon, compared case-insensitively; a name the statement does not
    // use is ignored (parameters that stand only inside comments are such names).
    virtual void bind(const QString& name, const Value& value) = 0;
    virtual void clearBindings() = 0;

    // Runs the statement or fetches the next row; true while a row is available.
    virtual bool step() = 0;
    virtual void reset() = 0;

    virtual int columnCount() const = 0;
    virtual ColumnInfo columnInfo(int index) const = 0;
    virtual Value column(int index) const = 0;
    // The same value as column() gives; engines override it to skip building a Value.
    virtual ColumnData columnData(int index) const;
    // After a step() that gave a row: the first value of the column that is not null, from this
    // row on, reading ahead as far as needed (the rows read ahead still come from step() in
    // order); null when every row has null there. Readers that type a column by its values use
    // it, so that the column's kind does not hang on the first row. With `withinRows` >= 0 the
    // look-ahead stops once that many rows after this one were read (a cursor that reads its rows
    // as a grid needs them must not read them all for a column that is null everywhere).
    virtual Value firstNonNull(int index, int withinRows = -1)
    {
        (void)withinRows;
        return column(index);
    }

    virtual std::int64_t rowsAffected() const = 0;
    // After step(): the value a block assigned to a bind (":result := f(...)"); false when the
    // statement assigned nothing to that name.
    virtual bool outputValue(const QString& name, Value& value) const { (void)name; (void)value; return false; }
    virtual const QString& sql() const = 0;

private:
    mutable std::vector<QByteArray> columnBytes_;   // texts and blobs behind columnData's views
};

class Connection {
public:
    virtual ~Connection() = default;

    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;

    // Follows the engine's real state: a COMMIT issued as SQL ends the running transaction.
    virtual bool inTransaction() const = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // The server's clock (SYSDATE); tests pin it.
    virtual QDateTime serverNow() const = 0;
    virtual void setServerClock(std::function<QDateTime()> clock) = 0;

    // Optional statement trace; bound values of parameters named like passwords are never passed.
    virtual void setTrace(std::function<void(const QString&)> trace) = 0;

    // The session's transactions, one record for every Database that works on the session (the
    // host's and the module's alike). A token names the transaction running now (0: none). Work
    // done under a token is still in the database while that transaction runs, or once a commit
    // that the engine reported ended it; any other end (a rollback through another Database, the
    // engine's own rollback after a full disk or an I/O or memory failure) counts as a rollback.
    quint64 transactionToken();
    bool tokenStillValid(quint64 token);

    // Raised whenever DDL ran on the session: statements prepared before may no longer fit.
    quint64 schemaGeneration() const { return schemaGeneration_; }

protected:
    // For engines. A commit of the running transaction is under way (should it fail, a rollback
    // report follows); the running transaction was rolled back, whoever asked for it; a
    // statement is about to run, so whatever ended the previous transaction has been reported.
    void reportCommit() { commitReported_ = true; }
    void reportRollback();
    void settleTransaction();
    void schemaChanged() { ++schemaGeneration_; }

private:
    quint64 schemaGeneration_ = 0;
    quint64 running_ = 0;
    bool commitReported_ = false;
    std::unordered_set<quint64> committed_;
};

// Drivers open a connection from a connection's parameter list ("NAME=value" lines).
using ConnectionFactory = std::function<std::unique_ptr<Connection>(const QStringList& params)>;
void registerDriver(const QString& name, ConnectionFactory factory);
std::unique_ptr<Connection> openConnection(const QString& driver, const QStringList& params);

} // namespace quira::db

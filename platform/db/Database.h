#pragma once
// The connection component: a database name that queries refer to ("Data_Base"), a parameter
// list of "NAME=value" lines, opening from those parameters through the registered driver, or
// attaching to a session handle that someone else owns, and transactions.
//
// Default mode: each statement commits on its own unless a transaction is running. The
// transaction state is the session's, shared by every Database on it: a COMMIT run as SQL (or in
// a block) ends the transaction, and a later Commit or Rollback is then a no-op.

#include "platform/db/Engine.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quira::db {

class Dataset;

// A prepared statement borrowed from a connection's cache; given back when the lease ends.
class StatementLease {
public:
    StatementLease() = default;
    StatementLease(StatementLease&& other) noexcept;
    StatementLease& operator=(StatementLease&& other) noexcept;
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    ~StatementLease();

    Statement* get() const { return stmt_; }
    Statement* operator->() const { return stmt_; }
    Statement& operator*() const { return *stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }
    void release();

private:
    friend class Database;
    class Database* db_ = nullptr;
    Statement* stmt_ = nullptr;
    std::unique_ptr<Statement> owned_;   // a statement prepared beside the cache (its entry was busy)
    quint64 generation_ = 0;
};

class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    explicit Database(const QString& databaseName, QObject* parent = nullptr);
    ~Database() override;   // detaches an attached handle, closes its own connection

    // The registry by database name (case-insensitive), through which queries find their database.
    static Database* find(const QString& databaseName);

    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);
    QString DriverName() const { return driverName_; }
    void SetDriverName(const QString& driver) { driverName_ = driver; }

    // "NAME=value" lines. Replacing the list is refused while connected (own or attached).
    const QStringList& Params() const { return params_; }
    void SetParams(const QStringList& params);
    void SetParamsText(const QString& text);       // one line per parameter
    // The value of the first line named `name` (case-insensitive); empty when absent.
    QString ParamValue(const QString& name) const;
    bool HasParam(const QString& name) const;
    // Replaces the first line named `name`, or appends one (refused while connected).
    void SetParamValue(const QString& name, const QString& value);
    static QString paramValue(const QStringList& params, const QString& name);
    static void setParamValue(QStringList& params, const QString& name, const QString& value);

    // Opens a session from the parameters through the driver (DriverName, else the parameter
    // "DRIVER"), then runs AfterConnect; a failing AfterConnect closes the session again.
    void Open();
    // Closes every dataset, then closes the own session or detaches an attached handle (the
    // owner's session stays open).
    void Close();
    bool Connected() const { return connection() != nullptr; }
    void SetConnected(bool connected) { connected ? Open() : Close(); }

    // Attaching uses a session that someone else owns: no new session, no AfterConnect.
    void Attach(Connection* handle);
    void Detach();
    bool Attached() const { return attached_ != nullptr; }
    Connection* Handle() const { return connection(); }
    // Takes ownership of an already open session (a test's in-memory engine, for instance).
    void OpenWith(std::unique_ptr<Connection> connection, bool runAfterConnect = true);

    std::function<void(Database&)> AfterConnect;
    std::function<void(Database&)> BeforeDisconnect;

    // Datasets that work on this database.
    void CloseDataSets();
    int DataSetCount() const { return int(datasets_.size()); }
    Dataset* DataSets(int index) const { return datasets_[size_t(index)]; }

    bool InTransaction() const;
    void StartTransaction();
    void Commit();       // no-op when the engine has no transaction
    void Rollback();     // no-op when the engine has no transaction

    // Runs one statement without a dataset (rows affected).
    std::int64_t Execute(const QString& sql);

    // --- used by queries ---
    Connection* connection() const { return attached_ ? attached_ : own_.get(); }
    Connection& requireConnection();                 // opens from the parameters when closed
    StatementLease prepare(const QString& sql);      // from the per-connection statement cache
    void registerDataset(Dataset* dataset);
    void unregisterDataset(Dataset* dataset);
    // Identifies the running transaction of the session (0 when none) and tells whether a
    // token's work is still part of the database: committed, or in the transaction still running.
    quint64 transactionToken();
    bool tokenStillValid(quint64 token) const;

private:
    friend class StatementLease;
    struct CacheEntry {
        std::unique_ptr<Statement> stmt;
        bool busy = false;
        quint64 lastUse = 0;
    };
    void giveBack(Statement* stmt, quint64 generation);
    void dropStatementsOfAnOldSchema(quint64 schemaGeneration);
    void clearCache();
    void checkDisconnected() const;
    void registerName();
    void unregisterName();

    QString databaseName_;
    QString driverName_;
    QStringList params_;
    std::unique_ptr<Connection> own_;
    Connection* attached_ = nullptr;
    std::vector<Dataset*> datasets_;
    struct KeyHash { size_t operator()(const QString& s) const { return size_t(qHash(s)); } };
    std::unordered_map<QString, CacheEntry, KeyHash> cache_;
    quint64 cacheGeneration_ = 1;
    quint64 useCounter_ = 0;
    quint64 schemaGeneration_ = 0;
    std::vector<std::unique_ptr<Statement>> retired_;   // lent out when the schema changed
};

// Work on the session that must be all or nothing. Without a running transaction it runs in one of
// its own: Done() commits it, and a scope left before Done() (a failure) rolls it back. Inside a
// transaction someone else holds it runs under a savepoint: a scope left before Done() undoes this
// work alone, and Done() keeps it in that transaction for its owner to commit or roll back.
class UnitOfWork {
public:
    explicit UnitOfWork(Database& db);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    void Done();
    bool OwnTransaction() const { return own_; }

private:
    // The transaction that holds the savepoint still runs (the work did not end it).
    bool savepointHeld() const;
    void undo();

    Database& db_;
    QString savepoint_;
    quint64 token_ = 0;
    bool own_ = false;
    bool done_ = false;
};

} // namespace quira::db

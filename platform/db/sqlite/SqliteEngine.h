#pragma once
// The embedded engine: SQLite behind the engine interface, speaking the module's Oracle SQL.
//
// Open a database with openSqlite(path) (":memory:" for a private in-memory one) or through the
// driver registry after registerSqliteDriver(). The schemas, server packages and demo data of the
// product come from the database library (database/Database.h), which builds on this one.
//
// Objects of the product's schemas live in the one database file under the name
// SCHEMA__OBJECT (QUIRA_FIN.TITULO_PAGAR is the table QUIRA_FIN__TITULO_PAGAR); the adapter maps
// every schema-qualified reference, in any letter case, onto that name.

#include "platform/db/Engine.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Dialect.h"
#include "platform/db/sqlite/OracleFormat.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace quira::db::sqlite {

struct OpenOptions {
    QString user;               // the database user the session runs as (USER); empty: "QUIRA"
    QString password;           // checked against the user's stored hash when checkPassword is set
    bool checkPassword = false;
    int busyTimeoutMs = 5000;
};

class SqliteConnection;
class SqlStatement;

// What a server routine sees of the session that calls it.
using quira::db::BindList;

class SqliteConnection : public Session {
public:
    SqliteConnection(const QString& path, const OpenOptions& options);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Connection
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    bool inTransaction() const override;
    void begin() override;
    void commit() override;
    void rollback() override;
    QDateTime serverNow() const override;
    void setServerClock(std::function<QDateTime()> clock) override;
    void setTrace(std::function<void(const QString&)> trace) override;

    using Session::execute;
    using Session::queryValue;
    // Runs a script: statements end with ";" (blocks with "END;" followed by a line holding "/").
    void executeScript(const QString& script) override;

    // A second database reached as table@LINK.
    void attach(const QString& link, const QString& path);

    // The session's national-language settings (ALTER SESSION, QUIRA.SET_NLS_PARAMETERS).
    NlsSettings& nls() { return nls_; }
    // Roles enabled with SET ROLE.
    const QStringList& enabledRoles() const { return roles_; }

    // The session as the server packages see it.
    const QString& user() const override { return user_; }
    std::int64_t userId() const { return userId_; }
    QVariant packageState(const QString& key) const { return packageState_.value(key.toUpper()); }
    void setPackageState(const QString& key, const QVariant& value) { packageState_.insert(key.toUpper(), value); }
    // Rows touched by the last statement the session ran (SQL%ROWCOUNT).
    std::int64_t lastRowCount() const { return lastRowCount_; }

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }

    // Internal: used by the statements, blocks and the function library.
    void traceStatement(const QString& sql, const BindList& binds) const override;
    QString callProcedure(const QString& routine, std::vector<Value>& args) override;
    bool transactionWrote() override;
    // What the adapter asks of this database: its server routines and the kinds of its columns.
    DialectCatalog dialectCatalog();
    // The adapter's rewrite of a statement text, done once per text while the schema and the
    // server routines stay as they are.
    const Rewritten& rewrite(const QString& sql);
    void setLastRowCount(std::int64_t n) override { lastRowCount_ = n; }
    // Sequences by flat name ("QUIRA_FIN__SQ_TITULO_PAGAR"), in the attached database `link` when given.
    std::int64_t nextSequenceValue(const QString& sequence, const QString& link = {});
    std::int64_t currentSequenceValue(const QString& sequence, const QString& link = {}) const;
    void syncRegisteredFunctions();
    // Runs SQLite's own SQL, untouched by the adapter and untraced.
    void executeRaw(const QString& sql) override;
    // DDL: commits the running transaction first, as Oracle does (not inside a script), and tells
    // the statement caches that the schema changed.
    void commitBeforeDdl();
    void noteSchemaChange() { schemaChanged(); }
    // Cursors part way through their rows; before the session writes (or rolls back), each reads
    // the rest of its rows, so that it goes on with the rows as they were when it opened.
    void cursorOpened(SqlStatement* cursor) { openCursors_.push_back(cursor); }
    void cursorClosed(SqlStatement* cursor);
    void beforeWrite();

private:
    void initialize(const OpenOptions& options);
    void watchTransactions();
    std::unique_ptr<Statement> prepareOne(const QString& sql);
    std::unique_ptr<Statement> prepareCommand(const QString& sql);
    bool createSessionTables();
    void createSessionTable(const QString& oracleDdl);
    std::unique_ptr<Statement> createSequence(const QString& sql);
    std::unique_ptr<Statement> createGlobalTemporaryTable(const QString& sql);
    std::unique_ptr<Statement> setRole(const QString& sql);
    std::unique_ptr<Statement> alterSession(const QString& sql);
    QString resolveSequence(const QString& sequence, const QString& link) const;

    sqlite3* db_ = nullptr;
    QString path_;
    QString user_;
    std::int64_t userId_ = 0;
    std::function<QDateTime()> clock_;
    std::function<void(const QString&)> trace_;
    mutable QSet<QString> tracedSecrets_;
    // Column kinds by table and by column name, read again after this session changes a schema.
    void refreshColumnKinds();
    QHash<QString, QHash<QString, ColumnKind>> columnKinds_;
    QHash<QString, ColumnKind> columnKindsByName_;
    bool columnKindsStale_ = true;
    QHash<QString, Rewritten> rewrites_;
    quint64 rewritesSchema_ = 0;
    int rewritesFunctions_ = -1;   // passwords a trace has met, masked wherever they appear again
    QHash<QString, QVariant> packageState_;
    QHash<QString, std::int64_t> currval_;
    std::int64_t lastRowCount_ = 0;
    int functionsGeneration_ = -1;
    NlsSettings nls_;
    QStringList roles_;
    QSet<QString> sessionTables_;
    int scriptDepth_ = 0;
    std::vector<SqlStatement*> openCursors_;
};

std::unique_ptr<SqliteConnection> openSqlite(const QString& path, const OpenOptions& options = {});

// Registers the driver "SQLITE" with the connection registry. Parameters: "DATABASE NAME" (or
// "PATH") the file, "USER NAME", "PASSWORD" (checked against the user's stored hash when given).
// onOpen runs on every connection the driver opens (the database library loads the schema of a
// new file there).
void registerSqliteDriver(std::function<void(SqliteConnection&)> onOpen = {});

// Parameter names whose bound values never reach a trace.
bool isSecretParameter(const QString& name);

// Database users: the engine keeps each user's salted, slow password hash (libsodium's
// crypto_pwhash_str), never the password, so that a connection opened with a typed password
// (OpenOptions::checkPassword) can be checked. Creating a user that exists changes its password.
void createDatabaseUser(SqliteConnection& connection, const QString& user, const QString& password);
bool checkDatabasePassword(SqliteConnection& connection, const QString& user, const QString& password);

// The installation setting that holds the password of the product's database role (SET ROLE):
// this environment variable, else "ROLE PASSWORD" in the installation file (QUIRA_SETTINGS, or
// quira/installation.conf in the user's configuration folder, readable by its owner only).
inline const char* rolePasswordSetting() { return "QUIRA_ROLE_PASSWORD"; }

} // namespace quira::db::sqlite

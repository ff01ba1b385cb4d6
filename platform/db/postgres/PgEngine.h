#pragma once
// The shared-server engine: PostgreSQL over libpq behind the engine interface, speaking the
// module's Oracle SQL through the dialect's server back end.
//
// The product's schemas are the server's schemas; QUIRA.PKG_X.F is the function F of the schema
// QUIRA__PKG_X; sequences are the server's own; tables declared GLOBAL TEMPORARY are each
// session's temporary tables, made when the session connects. The functions that give Oracle's
// results (platform/db/postgres/OracleLibrary.sql) are loaded into each new database by
// installOracleLibrary.

#include "platform/db/Session.h"
#include "platform/db/sqlite/Dialect.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

struct pg_conn;
struct pg_result;

namespace quira::db::postgres {

struct PgOptions {
    QString host;       // a socket folder or a host name
    QString port;
    QString database;
    QString user;       // the server's role; USER gives it in capitals ("QUIRA" when empty)
    // Whether to read the installation setting DATABASE PASSWORD (never a parameter).
    bool usePasswordSetting = true;
};

class PgConnection : public Session {
public:
    explicit PgConnection(const PgOptions& options);
    // A session the host opened: the engine works on it, never closes it.
    explicit PgConnection(pg_conn* attached, const QString& user = {});
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Connection
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    bool inTransaction() const override;
    void begin() override;
    void commit() override;
    void rollback() override;
    QDateTime serverNow() const override;
    void setServerClock(std::function<QDateTime()> clock) override;
    void setTrace(std::function<void(const QString&)> trace) override;

    // Session
    using Session::execute;
    using Session::queryValue;
    void executeScript(const QString& script) override;
    const QString& user() const override { return user_; }

    // A second database of this server reached as SCHEMA.TABLE@LINK (through postgres_fdw; the
    // link's tables are imported into local schemas of its own, and this session's user needs the
    // right to create the foreign server).
    void attach(const QString& link, const QString& database);

    pg_conn* handle() const { return conn_; }
    // Gives the session back to the host that opened it (attached sessions only).
    pg_conn* detach();

    // Closes the session now (a database dropped right after needs it gone).
    void close();

    // Internal: used by the statements.
    struct Prepared {
        QByteArray name;           // server-side prepared statement
        QStringList params;        // upper-case names; $i + 1 binds params[i]
        QStringList quotedNames;
        std::vector<ColumnInfo> columns;
        std::vector<unsigned> types;   // column type oids
        std::vector<int> modifiers;
        QString serverSql;
        QString oracleSql;
        // The server could not type every bind untyped (TRUNC(:d)): prepared at the first run,
        // with the kinds of the values bound.
        bool deferred = false;
        QHash<QByteArray, QByteArray> typed;   // kinds -> statement name
    };
    const Prepared& prepared(const QString& oracleSql);
    // The server-side statement for binds of these kinds ('d': a date, bound as a timestamp, so
    // that TRUNC(:d) and the like know it; '-': a text of no declared type).
    QByteArray typedStatement(const Prepared& p, const QByteArray& kinds);
    void describe(Prepared& prepared, const QByteArray& statement);
    // Runs the server's own SQL, untouched by the dialect; throws on failure.
    void executeRaw(const QString& sql) override;
    // Runs a prepared statement inside a savepoint of its own (a transaction is open); the
    // statement's result or its failure.
    pg_result* execGuarded(const QByteArray& statement, int count, const char* const* values);
    QString callProcedure(const QString& routine, std::vector<Value>& args) override;
    bool transactionWrote() override;
    [[noreturn]] void fail(const QString& statement, ::pg_result* result = nullptr) const;
    void beforeStatement();
    void trace(const QString& sql) const
    {
        if (trace_)
            trace_(sql);
    }

private:
    void initialize();
    std::unique_ptr<Statement> prepareCommand(const QString& sql);
    void loadSessionTables();
    void createSessionTable(const QString& oracleDdl);
    // Keeps a session table's statement (or one of its indexes') for the sessions that connect later.
    void storeSessionDdl(const QString& name, const QString& ddl);
    QString tableName(unsigned oid);
    void pushClock();
    // What the dialect asks of this database: its server routines and session tables.
    sqlite::DialectCatalog dialectCatalog();

    pg_conn* conn_ = nullptr;
    bool owned_ = true;
    QString user_;
    std::function<QDateTime()> clock_;
    QString clockSent_;
    std::function<void(const QString&)> trace_;
    QHash<QString, std::shared_ptr<Prepared>> prepared_;
    quint64 preparedSchema_ = 0;
    int statementCounter_ = 0;
    QSet<QString> sessionTables_;
    // Package state a failing call asked to keep past its transaction's end (setting, value).
    QList<QPair<QString, QString>> keptState_;
    QSet<QString> routines_;
    // Column kinds by flat table name and column, and by column name alone (Other when tables differ).
    QHash<QString, QHash<QString, sqlite::ColumnKind>> columnKinds_;
    QHash<QString, sqlite::ColumnKind> columnKindsByName_;          // "QUIRA.PKG_QUIRA.GET_EMPRESA", "QUIRA.SO_NUMERO"
    quint64 routinesSchema_ = ~quint64(0);
    QHash<unsigned, QString> tableNames_;
    int scriptDepth_ = 0;
};

std::unique_ptr<PgConnection> openPostgres(const PgOptions& options);

// Loads the server side of the dialect (schemas, DUAL, functions, operators, orafce) into the
// database the session is connected to; safe to run again.
void installOracleLibrary(PgConnection& connection);
const QString& oracleLibrarySql();

// The search path every session runs with: the dialect's functions before the server's own.
inline const char* sessionSearchPath() { return "quira_ora, oracle, pg_catalog, public"; }

// Registers the driver "POSTGRES". Parameters: "HOST" (socket folder or host), "PORT",
// "DATABASE NAME" (or "DATABASE"), "USER NAME"; the password only from the installation setting
// DATABASE PASSWORD: a PASSWORD parameter is refused. onOpen runs on every connection opened.
void registerPostgresDriver(std::function<void(PgConnection&)> onOpen = {});

// The options of a libpq URI ("postgresql:///quira?host=/run/folder"); a URI that carries a
// password is refused, for the password belongs in the installation setting.
PgOptions optionsFromUri(const QString& uri);
bool isPostgresUri(const QString& text);

} // namespace quira::db::postgres

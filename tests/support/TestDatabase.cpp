/*
 * Supplies tests with databases on SQLite or PostgreSQL, as QUIRA_DB_ENGINE selects. SQLite gets
 * its schema and data loaded into each new file or in-memory database; PostgreSQL builds a
 * template once per content, under a server-wide lock, and clones it for each database. Clones are
 * named from the process id and a counter, so parallel programs do not collide, and the object
 * that owns a clone drops it in its destructor. The trigger helpers ask for the engine again and
 * write that engine's SQL, so the session given to them must belong to it.
 */
#include "tests/support/TestDatabase.h"

#include "database/Database.h"
#include "platform/db/postgres/PgEngine.h"
#include "platform/db/sqlite/Dialect.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <atomic>
#include <stdexcept>

namespace quira::test {

// Unset or blank means SQLite, and case does not matter. An unknown name throws, so that a typing
// error does not quietly run the tests on the wrong engine.
DbEngine testDbEngine()
{
    const QByteArray e = qgetenv("QUIRA_DB_ENGINE").trimmed().toLower();
    if (e.isEmpty() || e == "sqlite")
        return DbEngine::Sqlite;
    if (e == "postgres" || e == "postgresql")
        return DbEngine::Postgres;
    throw std::runtime_error("QUIRA_DB_ENGINE names no engine this project has (sqlite, postgres): " + e.toStdString());
}

QString testDbEngineName() { return testDbEngine() == DbEngine::Postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"); }

namespace {

class SqliteTestDatabase : public TestDatabase {
public:
    explicit SqliteTestDatabase(TestContent content) : dir_(), path_(dir_.filePath(QStringLiteral("test.db")))
    {
        session_ = db::sqlite::openSqlite(path_);
        // The contents build on each other: Demo passes this test too, so its data finds the
        // tables already made.
        if (content != TestContent::Empty)
            database::createSchema(*session_);
        if (content == TestContent::Demo)
            database::loadDemoData(*session_);
    }
    db::Session& session() override { return *session_; }
    std::unique_ptr<db::Session> openSession() override { return db::sqlite::openSqlite(path_); }
    std::unique_ptr<db::Session> openSessionAs(const QString& user) override
    {
        db::sqlite::OpenOptions o;
        o.user = user;
        return db::sqlite::openSqlite(path_, o);
    }
    // `location()` is a file path here and a database name on the server side, so both databases
    // must be of the same engine.
    void attachLink(const QString& link, const TestDatabase& other) override { session_->attach(link, other.location()); }
    QString location() const override { return path_; }

private:
    // The order of these members matters. `path_` is computed from `dir_`, and destruction runs
    // backwards, so the session goes before the folder holding its file is removed.
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<db::sqlite::SqliteConnection> session_;
};

QString serverHost()
{
    const QString host = qEnvironmentVariable("QUIRA_PG_HOST");
    if (host.isEmpty())
        throw std::runtime_error("QUIRA_DB_ENGINE=postgres needs QUIRA_PG_HOST, the socket folder of scripts/pg-server");
    return host;
}

// Statements on the server's maintenance database, outside the dialect.
class Maintenance {
public:
    // Connects to the `postgres` database because a database cannot be dropped or renamed from a
    // connection to itself.
    Maintenance()
    {
        const QByteArray conninfo = "host='" + serverHost().toUtf8() + "' dbname=postgres user=quira";
        conn_ = PQconnectdb(conninfo.constData());
        if (PQstatus(conn_) != CONNECTION_OK)
            throw std::runtime_error("cannot reach the test server: " + std::string(PQerrorMessage(conn_)));
    }
    ~Maintenance() { PQfinish(conn_); }
    // Returns the first column of the first row as text, or an empty string when there are no
    // rows. Each call is a statement of its own outside a transaction block, which CREATE DATABASE
    // and DROP DATABASE require.
    QString run(const QByteArray& sql)
    {
        PGresult* r = PQexec(conn_, sql.constData());
        const ExecStatusType s = PQresultStatus(r);
        QString value;
        if (s == PGRES_TUPLES_OK && PQntuples(r) > 0)
            value = QString::fromUtf8(PQgetvalue(r, 0, 0));
        // Copied before `PQclear`, which frees the message along with the result.
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            throw std::runtime_error("test server: " + error + " (" + sql.toStdString() + ")");
        return value;
    }

private:
    PGconn* conn_ = nullptr;
};

// Named after what it holds, so that a server kept running across builds never serves a stale one.
QByteArray templateName(TestContent content)
{
    static const QByteArray library = QByteArray::number(qHash(db::postgres::oracleLibrarySql()), 16);
    // Lower case is needed: the server folds unquoted names to lower case, while the lookup in
    // `pg_database` compares the exact text.
    static const QByteArray schema = (database::schemaSignature().left(8) + database::serverPackagesSignature().left(8)).toLatin1().toLower();
    static const QByteArray demo = [] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& file : database::demoFiles())
            hash.addData(database::fileText(file).toUtf8());
        return hash.result().toHex().left(8);
    }();
    // Each content's name covers just what it is built from, so changed demo files leave the Empty
    // and Schema templates in use. The longest name is 15 + 16 + 1 + 16 + 1 + 8 = 57 bytes, within
    // the 63 the server keeps.
    switch (content) {
    case TestContent::Empty: return "quira_template_" + library;
    case TestContent::Schema: return "quira_template_" + library + "_" + schema;
    case TestContent::Demo: break;
    }
    return "quira_template_" + library + "_" + schema + "_" + demo;
}

// The template every test database is cloned from, built by the first test that needs it.
void ensureTemplate(Maintenance& m, TestContent content)
{
    // The lock belongs to this connection, so it must be released through the same `m`. A second
    // program waits here, then finds the template and skips the build.
    m.run("SELECT pg_advisory_lock(31031)");
    try {
        if (m.run(QByteArray("SELECT count(*) FROM pg_database WHERE datname = '") + templateName(content) + "'") == QLatin1String("0")) {
            // A build that broke off leaves this database behind. Since the work happens under
            // this name and the rename comes last, a half-loaded template does not appear under
            // its final name.
            m.run("DROP DATABASE IF EXISTS quira_template_build");
            m.run("CREATE DATABASE quira_template_build TEMPLATE template0");
            {
                db::postgres::PgOptions o;
                o.host = serverHost();
                o.database = QStringLiteral("quira_template_build");
                o.usePasswordSetting = false;
                // `c` lives in this inner block so that it is closed before the rename, which the
                // server refuses while anyone is connected to the database.
                auto c = db::postgres::openPostgres(o);
                db::postgres::installOracleLibrary(*c);
                if (content != TestContent::Empty)
                    database::loadSchemaFiles(*c);
                if (content == TestContent::Demo)
                    database::loadDemoData(*c);
            }
            m.run(QByteArray("ALTER DATABASE quira_template_build RENAME TO ") + templateName(content));
            // The server refuses to drop a database marked as a template until the mark is
            // removed.
            m.run(QByteArray("ALTER DATABASE ") + templateName(content) + " WITH IS_TEMPLATE true");
        }
    } catch (...) {
        // `m` belongs to the caller and may live on, so without this the other programs would keep
        // waiting for the lock.
        m.run("SELECT pg_advisory_unlock(31031)");
        throw;
    }
    m.run("SELECT pg_advisory_unlock(31031)");
}

class PostgresTestDatabase : public TestDatabase {
public:
    explicit PostgresTestDatabase(TestContent content)
    {
        static std::atomic<int> counter{0};
        // For process 4711 the second database is `quira_t4711_2`.
        name_ = QStringLiteral("quira_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        {
            Maintenance m;
            // The server cannot clone a database that has connections. Sessions here open the
            // template just under its build name, so clones can be made at any time afterwards.
            ensureTemplate(m, content);
            // A file copy of the template's folder: faster than logging each block (fsync is off).
            m.run("CREATE DATABASE " + name_.toUtf8() + " TEMPLATE " + templateName(content) + " STRATEGY FILE_COPY");
        }
        session_ = openRole({});
    }
    ~PostgresTestDatabase() override
    {
        // The own session ends first. FORCE then cuts off sessions from `openSession` that are
        // still open, so they are of no use after this object is gone.
        session_.reset();
        // An exception leaving a destructor would end the program, so a failed drop is ignored.
        try {
            Maintenance m;
            m.run("DROP DATABASE IF EXISTS " + name_.toUtf8() + " WITH (FORCE)");
        } catch (...) {
            // The server is thrown away after the run anyway.
        }
    }
    db::Session& session() override { return *session_; }
    std::unique_ptr<db::Session> openSession() override { return openRole({}); }
    std::unique_ptr<db::Session> openSessionAs(const QString& user) override { return openRole(user); }
    QString uri() const override { return QStringLiteral("postgresql:///%1?host=%2&user=quira").arg(name_, serverHost()); }
    void attachLink(const QString& link, const TestDatabase& other) override { session_->attach(link, other.location()); }
    QString location() const override { return name_; }

private:
    // An empty user or `quira` in any case skips the creation of a role. Other roles become
    // members of `quira` and stay on the server when the database is dropped.
    std::unique_ptr<db::postgres::PgConnection> openRole(const QString& user)
    {
        if (!user.isEmpty() && user.compare(QLatin1String("quira"), Qt::CaseInsensitive) != 0) {
            // Roles belong to the whole server: several test programs may make the same one at once.
            const QByteArray role = user.toLower().toUtf8();
            // The name goes into the SQL both as a quoted text and as a bare identifier, so it is
            // limited to characters that need no escaping: "Ana" becomes "ana", "ana-1" throws.
            for (char ch : role)
                if (!(ch >= 'a' && ch <= 'z') && !(ch >= '0' && ch <= '9') && ch != '_')
                    throw std::runtime_error("test role names are plain words: " + role.toStdString());
            Maintenance m;
            // Another program can create the role between the check and the CREATE. The handler
            // swallows that error, as the role then exists.
            m.run("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + role + "') THEN CREATE ROLE " + role +
                  " LOGIN IN ROLE quira; END IF; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
        }
        db::postgres::PgOptions o;
        o.host = serverHost();
        o.database = name_;
        o.user = user.toLower();
        o.usePasswordSetting = false;
        return db::postgres::openPostgres(o);
    }
    QString name_;
    std::unique_ptr<db::postgres::PgConnection> session_;
};

// A server session that drops its database when it goes.
class OwningPgSession : public db::postgres::PgConnection {
public:
    // `name` must be the database that `o` connects to, since it is the one dropped at the end.
    OwningPgSession(const db::postgres::PgOptions& o, QString name) : PgConnection(o), name_(std::move(name)) {}
    ~OwningPgSession() override
    {
        // The base class is destroyed after this body, so the session is closed here, ahead of the
        // drop.
        close();
        try {
            Maintenance m;
            m.run("DROP DATABASE IF EXISTS " + name_.toUtf8() + " WITH (FORCE)");
        } catch (...) {
        }
    }

private:
    QString name_;
};

} // namespace

std::unique_ptr<db::Session> openTestSession(TestContent content)
{
    if (testDbEngine() != DbEngine::Postgres) {
        // An in-memory database belongs to its one connection. Tests that need a second session on
        // the same data use `createTestDatabase`.
        auto s = db::sqlite::openSqlite(QStringLiteral(":memory:"));
        if (content != TestContent::Empty)
            database::createSchema(*s);
        if (content == TestContent::Demo)
            database::loadDemoData(*s);
        return s;
    }
    static std::atomic<int> counter{0};
    // This counter and the one in `PostgresTestDatabase` both start at 1; the `s` and `t` in the
    // names keep their databases apart.
    const QString name = QStringLiteral("quira_s%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    {
        Maintenance m;
        ensureTemplate(m, content);
        m.run("CREATE DATABASE " + name.toUtf8() + " TEMPLATE " + templateName(content) + " STRATEGY FILE_COPY");
    }
    db::postgres::PgOptions o;
    o.host = serverHost();
    o.database = name;
    o.usePasswordSetting = false;
    return std::make_unique<OwningPgSession>(o, name);
}

std::unique_ptr<TestDatabase> createTestDatabase(TestContent content)
{
    if (testDbEngine() == DbEngine::Postgres)
        return std::make_unique<PostgresTestDatabase>(content);
    return std::make_unique<SqliteTestDatabase>(content);
}

namespace {

// The table a trigger goes on: a session table is the session's own temporary table.
QString serverTriggerTable(const QString& table)
{
    // Returns an SQL expression, not a name: the server evaluates it in the session that runs the
    // statement, where its temporary tables are visible. `to_regclass` gives NULL for a table that
    // does not exist instead of failing.
    return QStringLiteral("(CASE WHEN to_regclass('pg_temp.%1') IS NULL THEN '%2' ELSE 'pg_temp.%1' END)")
        .arg(db::sqlite::flatName(table).toLower(), table.toLower());
}

} // namespace

// Just the message is escaped; `name`, `table`, `event` and `when` go into the SQL as they stand.
// On SQLite the refusal undoes the current statement, while on PostgreSQL it also leaves an open
// transaction unusable until a rollback.
void addRefusingTrigger(db::Session& session, const QString& name, const QString& table, const QString& event, const QString& message,
                        const QString& when)
{
    const QString text = QString(message).replace(u'\'', QLatin1String("''"));
    const QString condition = when.isEmpty() ? QString() : QStringLiteral(" WHEN (%1)").arg(when);
    if (testDbEngine() == DbEngine::Postgres) {
        session.executeRaw(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION '%2'; END$$")
                               .arg(name, text));
        // CREATE TRIGGER takes no expression for its table, so `format` puts the name in at run
        // time. The statement sits inside a quoted string, hence the doubled quotes in the
        // condition: 'A' is written ''A'' and EXECUTE sees 'A' again.
        session.executeRaw(QStringLiteral("DO $$BEGIN EXECUTE format('CREATE TRIGGER %1 BEFORE %2 ON %s FOR EACH ROW%4 EXECUTE FUNCTION %1()', %3); END$$")
                               .arg(name, event, serverTriggerTable(table), QString(condition).replace(u'\'', QLatin1String("''"))));
    } else {
        session.executeRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3%5 BEGIN SELECT RAISE(ABORT, '%4'); END")
                               .arg(name, event, db::sqlite::flatName(table), text, condition));
    }
}

void dropRefusingTrigger(db::Session& session, const QString& name, const QString& table)
{
    if (testDbEngine() == DbEngine::Postgres) {
        // The trigger goes first, because the server refuses to drop a function that a trigger
        // still uses.
        session.executeRaw(QStringLiteral("DO $$BEGIN EXECUTE format('DROP TRIGGER %1 ON %s', %2); END$$").arg(name, serverTriggerTable(table)));
        session.executeRaw(QStringLiteral("DROP FUNCTION %1()").arg(name));
    } else {
        session.executeRaw(QStringLiteral("DROP TRIGGER %1").arg(name));
    }
}

} // namespace quira::test

/*
 * Runs a database session that accepts Oracle's dialect on top of one SQLite handle. Each text is
 * sorted when prepared: DDL is wrapped so that it commits the open transaction first, anonymous
 * blocks and session commands get statement objects of their own, and the rest is prepared as
 * rewritten SQL. Sequences, database users and the definitions of session tables are rows in
 * ordinary tables, while roles, NLS settings, current sequence values and known passwords live in
 * the connection. The caches of column kinds and rewritten texts are dropped when the schema
 * changes and filled again on demand.
 */
#include "platform/db/sqlite/SqliteEngine.h"

#include "platform/base/DateTime.h"
#include "platform/base/InstallationSettings.h"

#include "platform/db/SqlLexer.h"
#include "platform/db/sqlite/Blocks.h"
#include "platform/db/sqlite/ColumnRules.h"
#include "platform/db/sqlite/Dialect.h"
#include "platform/db/sqlite/OracleFunctions.h"
#include "platform/db/sqlite/ServerRoutines.h"
#include "platform/db/sqlite/Statements.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <sodium.h>
#include <sqlite3.h>

namespace quira::db::sqlite {

namespace {

// A statement of SQLite's own SQL, prepared once, finalized on every path.
class Raw {
public:
    // A failed prepare leaves st_ null, so nothing has to be finalized when the constructor throws
    // and the destructor does not run.
    Raw(sqlite3* db, const QString& sql) : db_(db), sql_(sql)
    {
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st_, nullptr) != SQLITE_OK)
            throwSqlite(db, sql);
    }
    ~Raw() { sqlite3_finalize(st_); }
    Raw& bind(int pos, const Value& v)
    {
        bindValue(st_, pos, v);
        return *this;
    }
    // Gives true for a row and false at the end; anything else, a busy database included, is
    // thrown. Nothing is executed before the first step, so an INSERT that is only bound writes
    // nothing.
    bool step()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throwSqlite(db_, sql_);
    }
    Value column(int i) const { return columnValue(st_, i, false); }

private:
    sqlite3* db_;
    QString sql_;
    sqlite3_stmt* st_ = nullptr;
};

// Finds tables only, not views. The schema is put into the text because SQLite takes no parameter
// in its place; the table name is bound and compared without regard to case.
bool tableExists(sqlite3* db, const QString& schema, const QString& table)
{
    Raw q(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE").arg(schema));
    q.bind(1, Value::text(table));
    return q.step();
}

std::vector<Token> significant(const QString& sql)
{
    std::vector<Token> out;
    for (const Token& t : tokenize(sql))
        if (t.kind != TokenKind::Whitespace && t.kind != TokenKind::LineComment && t.kind != TokenKind::BlockComment)
            out.push_back(t);
    return out;
}

// A dotted name starting at toks[i]; i moves past it.
QString dottedName(const std::vector<Token>& toks, size_t& i)
{
    // Unquoted parts are upper-cased as in Oracle, quoted ones lose their quotes and keep their
    // case: quira."Abc" becomes QUIRA.Abc. If no name stands at i, the result is empty and i stays
    // where it is.
    QStringList parts;
    while (i < toks.size() && (toks[i].kind == TokenKind::Identifier || toks[i].kind == TokenKind::QuotedIdent)) {
        parts << (toks[i].kind == TokenKind::QuotedIdent ? toks[i].text.mid(1, toks[i].text.size() - 2) : toks[i].text.toUpper());
        ++i;
        if (i < toks.size() && toks[i].kind == TokenKind::Operator && toks[i].text == QLatin1String("."))
            ++i;
        else
            break;
    }
    return parts.join(u'.');
}

// Oracle's DDL: it commits the running transaction first, and the statements prepared before it
// may no longer fit the schema. `after` runs once the statement has done its work.
class DdlStatement : public Statement {
public:
    DdlStatement(SqliteConnection& connection, std::unique_ptr<Statement> inner, std::function<void()> after)
        : connection_(connection), inner_(std::move(inner)), after_(std::move(after)) {}

    void bind(const QString& name, const Value& value) override { inner_->bind(name, value); }
    void clearBindings() override { inner_->clearBindings(); }
    bool step() override
    {
        // The work is done once until reset(), so a caller stepping on to the end does not create
        // the table twice. ran_ is set only after the inner step succeeds, so a failed statement
        // can be stepped again, but before after_ runs, so a failure there does not repeat the
        // DDL.
        if (ran_)
            return false;
        connection_.commitBeforeDdl();
        const bool row = inner_->step();
        ran_ = true;
        connection_.noteSchemaChange();
        if (after_)
            after_();
        return row;
    }
    void reset() override
    {
        inner_->reset();
        ran_ = false;
    }
    int columnCount() const override { return inner_->columnCount(); }
    ColumnInfo columnInfo(int index) const override { return inner_->columnInfo(index); }
    Value column(int index) const override { return inner_->column(index); }
    std::int64_t rowsAffected() const override { return inner_->rowsAffected(); }
    const QString& sql() const override { return inner_->sql(); }

private:
    SqliteConnection& connection_;
    std::unique_ptr<Statement> inner_;
    std::function<void()> after_;
    bool ran_ = false;
};

// ALTER SESSION and ALTER SYSTEM are kept out, so that changing a date format does not commit the
// running transaction. A lone ALTER still counts as DDL.
bool isDdl(const QStringList& w)
{
    if (w.isEmpty())
        return false;
    static const QStringList words{"CREATE", "DROP", "TRUNCATE", "RENAME", "COMMENT", "GRANT", "REVOKE"};
    if (w[0] == QLatin1String("ALTER"))
        return w.size() < 2 || (w[1] != QLatin1String("SESSION") && w[1] != QLatin1String("SYSTEM"));
    return words.contains(w[0]);
}

// sodium_init returns 1 when the library is already initialised, so only a negative result is a
// failure and the call may be repeated before each use.
void ensureSodium()
{
    if (sodium_init() < 0)
        throw EDatabaseError(QStringLiteral("The password library could not be initialised"));
}

// The role's password where the installation keeps it, read at each SET ROLE: the environment
// variable QUIRA_ROLE_PASSWORD, else the line "ROLE PASSWORD=..." of the installation file, the
// same places the module takes it from. A file that others may read is refused. Empty when not
// configured.
QByteArray configuredRolePassword()
{
    // A settings error is turned into the database error type, so whoever executes SET ROLE has
    // one kind of exception to handle.
    try {
        return installationSetting(QStringLiteral("ROLE PASSWORD")).value_or(QString()).toUtf8();
    } catch (const EInstallationSettings& e) {
        throw EDatabaseError(e.message());
    }
}

// Compares fixed-size digests, so that the time taken tells nothing of the password, not even
// its length.
bool samePassword(const QByteArray& expected, const QByteArray& given)
{
    ensureSodium();
    unsigned char a[crypto_generichash_BYTES];
    unsigned char b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(expected.constData()), quint64(expected.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(given.constData()), quint64(given.size()), nullptr, 0);
    const bool same = sodium_memcmp(a, b, sizeof a) == 0;
    // sodium_memzero is not optimised away, as a plain memset just before the return could be.
    sodium_memzero(a, sizeof a);
    sodium_memzero(b, sizeof b);
    return same;
}

} // namespace

// Matches by substring, leaning towards masking: "ROLE_PASSWORD" and "pwd2" are secret, and so is
// "PASSENGER".
bool isSecretParameter(const QString& name)
{
    const QString n = name.toUpper();
    return n.contains(QLatin1String("PASS")) || n.contains(QLatin1String("SENHA")) || n.contains(QLatin1String("PWD"))
        || n.contains(QLatin1String("SECRET"));
}

SqliteConnection::SqliteConnection(const QString& path, const OpenOptions& options)
    : path_(path)
{
    const QByteArray file = path.toUtf8();
    // A connection belongs to one thread: the library's per-call mutex is pure cost here.
    const int rc = sqlite3_open_v2(file.constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It carries the error
        // message, so the text is read first and the handle closed afterwards; without a handle,
        // memory was short.
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw EDatabaseError(QStringLiteral("Cannot open the database %1: %2").arg(path, msg), {}, rc);
    }
    // A constructor that throws gets no destructor call, so the handle has to be closed here when
    // a later step, such as the password check, fails.
    try {
        initialize(options);
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    if (!db_)
        return;
    // Statements still to be finalized may outlive this object: nothing may call back into it.
    sqlite3_commit_hook(db_, nullptr, nullptr);
    sqlite3_rollback_hook(db_, nullptr, nullptr);
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    // close_v2 accepts statements that are still alive and frees the handle with the last of them;
    // the plain close would refuse and leave it open.
    sqlite3_close_v2(db_);
}

namespace {

// Looks at the type name before the first parenthesis: "NUMBER(10,2)" is cut to NUMBER and is a
// Number, "TIMESTAMP(6)" is a Date, and "VARCHAR2(30)" is Text because it contains CHAR. Number
// types must match the list exactly; an unlisted or empty type, such as that of a computed view
// column, gives Other.
ColumnKind kindOfDeclared(const QString& declared)
{
    const QString t = declared.section(u'(', 0, 0).trimmed().toUpper();
    if (t == QLatin1String("DATE") || t.startsWith(QLatin1String("TIMESTAMP")) || t == QLatin1String("DATETIME"))
        return ColumnKind::Date;
    if (t.contains(QLatin1String("CHAR")) || t == QLatin1String("TEXT") || t == QLatin1String("CLOB") || t == QLatin1String("NCLOB")
        || t == QLatin1String("LONG"))
        return ColumnKind::Text;
    static const QSet<QString> numbers = {"NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT", "SMALLINT", "BIGINT",
                                          "FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION", "MONEY", "CURRENCY"};
    if (numbers.contains(t))
        return ColumnKind::Number;
    return ColumnKind::Other;
}

} // namespace

void SqliteConnection::refreshColumnKinds()
{
    // Read once and again after this session changes its schema, not on every statement: a read
    // here would open a snapshot inside a writing transaction that another session could outdate.
    if (!columnKindsStale_)
        return;
    columnKinds_.clear();
    columnKindsByName_.clear();
    // Table by table: a view that can no longer be read (its table dropped) leaves the others.
    QList<std::pair<QByteArray, QByteArray>> objects;
    sqlite3_stmt* st = nullptr;
    // If this prepare fails, st stays null: the loop is skipped, and finalizing null does nothing.
    if (sqlite3_prepare_v2(db_, "SELECT name, 'main' FROM sqlite_master WHERE type IN ('table', 'view') UNION ALL "
                                "SELECT name, 'temp' FROM sqlite_temp_master WHERE type IN ('table', 'view')",
                           -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            objects.append(std::pair<QByteArray, QByteArray>(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                                             reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, type FROM pragma_table_info(?1, ?2)", -1, &st, nullptr) == SQLITE_OK) {
        for (const auto& [object, schema] : std::as_const(objects)) {
            // SQLite refuses new bindings on a statement that is still under way, so the reset
            // comes first. The names are bound without a copy, which holds because objects
            // outlives the loop.
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, object.constData(), int(object.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 2, schema.constData(), int(schema.size()), SQLITE_STATIC);
            const QString table = QString::fromUtf8(object).toUpper();
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toUpper();
                const ColumnKind kind = kindOfDeclared(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
                columnKinds_[table].insert(column, kind);
                const auto known = columnKindsByName_.constFind(column);
                // Looked up by name alone, a column has a kind only if all tables that have it
                // agree. A VALOR declared NUMBER in one table and DATE in another becomes Other
                // and stays so, whatever further tables say.
                columnKindsByName_.insert(column, known == columnKindsByName_.cend() || *known == kind ? kind : ColumnKind::Other);
            }
        }
    }
    sqlite3_finalize(st);
    columnKindsStale_ = false;
}

// The lookup reads the schema only when the rewriter asks about a column. An empty table name asks
// by column alone. NotFound means that the column is unknown, Other that it exists without one
// clear kind. The function captures this, so the catalogue must not outlive the connection.
DialectCatalog SqliteConnection::dialectCatalog()
{
    return DialectCatalog{&isServerRoutine, [this](const QString& table, const QString& column) {
                              refreshColumnKinds();
                              const QString name = column.toUpper();
                              if (table.isEmpty())
                                  return columnKindsByName_.value(name, ColumnKind::NotFound);
                              const auto t = columnKinds_.constFind(table.toUpper());
                              return t == columnKinds_.cend() ? ColumnKind::NotFound : t->value(name, ColumnKind::NotFound);
                          }, DialectTarget::Sqlite, {}};
}

// Gives the rewritten text from a cache keyed by the exact SQL. Routines are synchronised first,
// since a newly registered name can change how a text is rewritten. The whole cache is dropped
// when the schema or the routines change, or at 1024 entries. The reference points into the cache,
// so use it before the next call that may change it.
const Rewritten& SqliteConnection::rewrite(const QString& sql)
{
    syncRegisteredFunctions();
    if (rewritesSchema_ != schemaGeneration() || rewritesFunctions_ != functionsGeneration_ || rewrites_.size() >= 1024) {
        rewrites_.clear();
        rewritesSchema_ = schemaGeneration();
        rewritesFunctions_ = functionsGeneration_;
    }
    auto it = rewrites_.constFind(sql);
    if (it == rewrites_.cend())
        it = rewrites_.insert(sql, rewriteSql(sql, dialectCatalog()));
    return *it;
}

void SqliteConnection::executeRaw(const QString& sql)
{
    // Only the first word of the whole text is looked at, so in a text of several statements the
    // schema change has to come first to drop the caches.
    const QString first = sql.trimmed().section(u' ', 0, 0).toUpper();
    if (first == QLatin1String("CREATE") || first == QLatin1String("DROP") || first == QLatin1String("ALTER")) {
        columnKindsStale_ = true;
        rewrites_.clear();
    }
    char* err = nullptr;
    const QByteArray u = sql.toUtf8();
    if (sqlite3_exec(db_, u.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before its buffer goes back to SQLite, which allocated it and has
        // to free it. The SQL kept with the error is redacted, because a statement may carry a
        // password.
        const QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw EDatabaseError(dottedNames(msg), redactSecrets(sql), sqlite3_extended_errcode(db_));
    }
}

// The order counts. SQL functions are registered before the session tables, whose conversion
// triggers call them, and temp_store is set before the first temporary object, since changing it
// deletes those that exist. An exception here reaches the constructor, which closes the handle.
void SqliteConnection::initialize(const OpenOptions& options)
{
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);
    // Double-quoted texts are identifiers only, as in Oracle.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    executeRaw(QStringLiteral("PRAGMA foreign_keys = ON"));
    executeRaw(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    // Session tables (hand-over rows with their password among them) stay in memory, never on disk.
    executeRaw(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // An empty path makes SQLite open a private temporary database, which, like one in memory,
    // cannot use write-ahead logging.
    const bool inMemory = path_.isEmpty() || path_ == QLatin1String(":memory:");
    if (!inMemory)
        executeRaw(QStringLiteral("PRAGMA journal_mode = WAL"));
    registerOracleFunctions(*this);
    registerColumnRuleFunctions(*this);
    syncRegisteredFunctions();
    watchTransactions();

    user_ = options.user.isEmpty() ? QStringLiteral("QUIRA") : options.user.trimmed().toUpper();
    // The password is checked only when the options ask for it. An unknown user, a missing user
    // table and a wrong password all end in the same message, so it does not tell which names
    // exist.
    if (options.checkPassword && !checkDatabasePassword(*this, user_, options.password))
        throw EDatabaseError(QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    // The logon password is known as a secret from the start, so trace lines mask it even where it
    // turns up under a harmless name.
    if (!options.password.isEmpty())
        tracedSecrets_.insert(options.password);
    // Without the user table, or without a row for this user, userId_ keeps the value it had.
    if (tableExists(db_, QStringLiteral("main"), QStringLiteral("QUIRA_DATABASE_USER"))) {
        Raw q(db_, QStringLiteral("SELECT USER_ID FROM QUIRA_DATABASE_USER WHERE USERNAME = ?1"));
        q.bind(1, Value::text(user_));
        if (q.step())
            userId_ = q.column(0).i;
    }

    // Oracle's one-row table.
    if (!tableExists(db_, QStringLiteral("main"), QStringLiteral("DUAL")))
        executeRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1)); INSERT INTO DUAL (DUMMY) VALUES ('X')"));
    // Oracle's dictionary of columns, read from the database's own catalogue: owner and table from
    // the flat name ("QUIRA_FIN__BANCO"), the column as declared. Session-private, so it is not
    // part of the stored schema.
    executeRaw(QStringLiteral(
        "CREATE TEMP VIEW IF NOT EXISTS ALL_TAB_COLUMNS AS "
        "SELECT substr(m.name, 1, instr(m.name, '__') - 1) AS OWNER, substr(m.name, instr(m.name, '__') + 2) AS TABLE_NAME, "
        "upper(p.name) AS COLUMN_NAME "
        "FROM main.sqlite_master m JOIN pragma_table_info(m.name, 'main') p "
        "WHERE m.type IN ('table', 'view') AND instr(m.name, '__') > 1"));
    // Comes last, because the stored definitions are run through the rewriter and their triggers
    // need the functions registered above.
    createSessionTables();
}

// The engine tells what became of each transaction, whatever ended it: a COMMIT or ROLLBACK
// through any Database on this session, a block's COMMIT, or SQLite's own rollback after a full
// disk or an I/O or memory failure. Each statement start settles the previous one's outcome.
void SqliteConnection::watchTransactions()
{
    // Returning 0 lets the commit go on; any other value would turn it into a rollback. SQLite
    // calls the hook before the commit is final and forbids using the handle inside it, so it does
    // no more than report.
    sqlite3_commit_hook(db_, [](void* self) -> int {
        static_cast<SqliteConnection*>(self)->reportCommit();
        return 0;
    }, this);
    sqlite3_rollback_hook(db_, [](void* self) {
        static_cast<SqliteConnection*>(self)->reportRollback();
    }, this);
    // SQLite calls this as a statement begins to run and may call it again during the run, for
    // instance at the start of a trigger, so settleTransaction has to bear repeated calls.
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, [](unsigned, void* self, void*, void*) -> int {
        static_cast<SqliteConnection*>(self)->settleTransaction();
        return 0;
    }, this);
}

std::unique_ptr<Statement> SqliteConnection::prepare(const QString& sql)
{
    // Four words are enough to tell the kinds apart, the longest being CREATE GLOBAL TEMPORARY
    // TABLE.
    const QStringList w = leadingWords(sql, 4);
    if (!isDdl(w))
        return prepareOne(sql);
    // The table a CREATE TABLE or ALTER TABLE defines gets the declared types' rules.
    QString table;
    // CREATE GLOBAL TEMPORARY TABLE does not come in here, as its second word is GLOBAL; its rules
    // are applied when the session's copy is created.
    if ((w[0] == QLatin1String("CREATE") || w[0] == QLatin1String("ALTER")) && w.size() >= 2 && w[1] == QLatin1String("TABLE")) {
        const std::vector<Token> t = significant(sql);
        size_t i = 2;
        // The name is normally at index 2; in "CREATE TABLE IF NOT EXISTS T" three more words are
        // skipped and it is read at index 5.
        if (i + 2 < t.size() && t[i].isWord("IF") && t[i + 1].isWord("NOT") && t[i + 2].isWord("EXISTS"))
            i += 3;
        table = flatName(dottedName(t, i));
    }
    std::function<void()> after;
    // The rules can be applied only once the table exists, so this runs after the step. The name
    // is captured by value because the statement outlives this call.
    if (!table.isEmpty())
        after = [this, table] { applyColumnRules(*this, QStringLiteral("main"), table); };
    // The inner statement is prepared now, so a syntax error shows before the running transaction
    // is committed; the commit waits for the first step.
    return std::make_unique<DdlStatement>(*this, prepareOne(sql), std::move(after));
}

void SqliteConnection::commitBeforeDdl()
{
    // A script (the schema being created, a test's fixture) is one unit of work of its own.
    if (scriptDepth_ == 0 && inTransaction())
        commit();
}

std::unique_ptr<Statement> SqliteConnection::prepareOne(const QString& sql)
{
    // A block can call any registered routine, so the connection catches up with the registry
    // before the block is built.
    if (isAnonymousBlock(sql)) {
        syncRegisteredFunctions();
        return std::make_unique<BlockStatement>(*this, sql);
    }
    // Commands this class carries out itself come before SQLite's parser, which knows nothing of
    // SEQUENCE or SET ROLE. Null means that the text is ordinary SQL.
    if (auto command = prepareCommand(sql))
        return command;
    try {
        return std::make_unique<SqlStatement>(*this, sql);
    } catch (const EDatabaseError& e) {
        // A session table another connection declared after this one opened.
        if (e.message().startsWith(QLatin1String("no such table")) && createSessionTables())
            return std::make_unique<SqlStatement>(*this, sql);
        // No session table was added, so a second attempt would fail in the same way and the first
        // error stands. At most one retry is made.
        throw;
    }
}

std::unique_ptr<Statement> SqliteConnection::prepareCommand(const QString& sql)
{
    const QStringList w = leadingWords(sql, 4);
    if (w.isEmpty())
        return nullptr;
    // Done already at preparation, so this statement is itself rewritten from a fresh reading of
    // the schema. ALTER SESSION is caught too, which costs no more than one extra reading.
    if (w[0] == QLatin1String("CREATE") || w[0] == QLatin1String("DROP") || w[0] == QLatin1String("ALTER")) {
        columnKindsStale_ = true;
        rewrites_.clear();
    }
    const QString first = w[0];
    // ROLLBACK TO a savepoint ends only part of a transaction, so it is left to SQLite. Ending the
    // whole one goes through commit() and rollback(), which also write the trace.
    if (first == QLatin1String("COMMIT") || (first == QLatin1String("ROLLBACK") && !w.contains(QLatin1String("TO")))) {
        // Oracle ends a transaction that is not there without complaint.
        const bool commit = first == QLatin1String("COMMIT");
        return std::make_unique<CommandStatement>(this, sql, QStringList{}, [this, commit](const BindList&) -> std::int64_t {
            commit ? this->commit() : rollback();
            return 0;
        });
    }
    if (first == QLatin1String("CREATE") && w.size() >= 2 && w[1] == QLatin1String("SEQUENCE"))
        return createSequence(sql);
    if (first == QLatin1String("DROP") && w.size() >= 2 && w[1] == QLatin1String("SEQUENCE")) {
        const std::vector<Token> t = significant(sql);
        size_t i = 2;
        const QString name = flatName(dottedName(t, i));
        return std::make_unique<CommandStatement>(this, sql, QStringList{}, [this, name, sql](const BindList&) -> std::int64_t {
            if (resolveSequence(name, {}).isEmpty())
                throw EDatabaseError(QStringLiteral("ORA-02289: sequence does not exist"), sql);
            Raw(db_, QStringLiteral("DELETE FROM QUIRA_SEQUENCE WHERE NAME = ?1")).bind(1, Value::text(name)).step();
            return 0;
        });
    }
    if (first == QLatin1String("CREATE") && w.size() >= 3 && w[1] == QLatin1String("GLOBAL") && w[2] == QLatin1String("TEMPORARY"))
        return createGlobalTemporaryTable(sql);
    if (first == QLatin1String("CREATE") && w.size() >= 2 && (w[1] == QLatin1String("INDEX") || w[1] == QLatin1String("UNIQUE"))) {
        // An index of a session table is kept with the table, so that every session's copy has it.
        IndexStatement index;
        // Only an index on a table known as a session table is handled here; an index on a stored
        // table falls through to ordinary SQL.
        if (parseCreateIndex(sql, DialectCatalog{&isServerRoutine, {}, DialectTarget::Sqlite, {}}, index)
            && sessionTables_.contains(index.table)) {
            return std::make_unique<CommandStatement>(this, sql, QStringList{}, [this, index, sql](const BindList&) -> std::int64_t {
                Raw ins(db_, QStringLiteral("INSERT OR REPLACE INTO QUIRA_SESSION_TABLE (NAME, DDL) VALUES (?1, ?2)"));
                // The '#' between table and index name is what tells index rows from table rows
                // when createSessionTables reads them back. Creating the same index again replaces
                // its row.
                ins.bind(1, Value::text(index.table + u'#' + index.index)).bind(2, Value::text(sql));
                ins.step();
                executeRaw(index.sessionSql);
                return 0;
            });
        }
    }
    if (first == QLatin1String("SET") && w.size() >= 2 && w[1] == QLatin1String("ROLE"))
        return setRole(sql);
    if (first == QLatin1String("ALTER") && w.size() >= 2 && w[1] == QLatin1String("SESSION"))
        return alterSession(sql);
    return nullptr;
}

// The options are read at preparation, so a bad one is reported before anything is written; the
// command then only stores the row. Options may come in any order, and of a repeated one the last
// counts.
std::unique_ptr<Statement> SqliteConnection::createSequence(const QString& sql)
{
    const std::vector<Token> t = significant(sql);
    size_t i = 2;
    const QString name = flatName(dottedName(t, i));
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-02286: no options specified for CREATE SEQUENCE"), sql);
    qint64 start = 1, increment = 1;
    Value minValue, maxValue;
    bool cycle = false;
    // Reads a number with an optional minus and moves k past it. The minus is a token of its own:
    // "INCREMENT BY -5" arrives as "-" and "5" and gives -5.
    auto number = [&](size_t& k) -> qint64 {
        bool negative = false;
        if (k < t.size() && t[k].text == QLatin1String("-")) {
            negative = true;
            ++k;
        }
        if (k >= t.size() || t[k].kind != TokenKind::Number)
            throw EDatabaseError(QStringLiteral("ORA-01722: invalid number"), sql);
        const qint64 v = t[k++].text.toLongLong();
        return negative ? -v : v;
    };
    bool startGiven = false;
    while (i < t.size()) {
        const Token& k = t[i];
        if (k.isWord("START") && i + 1 < t.size() && t[i + 1].isWord("WITH")) {
            i += 2;
            start = number(i);
            startGiven = true;
        } else if (k.isWord("INCREMENT") && i + 1 < t.size() && t[i + 1].isWord("BY")) {
            i += 2;
            increment = number(i);
        } else if (k.isWord("MINVALUE")) {
            ++i;
            minValue = Value::integer(number(i));
        } else if (k.isWord("MAXVALUE")) {
            ++i;
            maxValue = Value::integer(number(i));
        } else if (k.isWord("CACHE")) {
            // The cache size is read only to get past it: each value is taken from the table when
            // it is asked for.
            ++i;
            number(i);
        } else if (k.isWord("CYCLE")) {
            cycle = true;
            ++i;
        } else if (k.isWord("NOCACHE") || k.isWord("NOCYCLE") || k.isWord("ORDER") || k.isWord("NOORDER") || k.isWord("NOMINVALUE")
                   || k.isWord("NOMAXVALUE") || (k.kind == TokenKind::Operator && k.text == QLatin1String(";"))) {
            ++i;
        } else {
            throw EDatabaseError(QStringLiteral("ORA-00933: SQL command not properly ended (near %1)").arg(k.text), sql);
        }
    }
    // With an increment of zero every NEXTVAL would return the same number.
    if (increment == 0)
        throw EDatabaseError(QStringLiteral("ORA-04002: INCREMENT must be a non-zero integer"), sql);
    // A descending sequence without START WITH begins at its upper end: INCREMENT BY -1 MAXVALUE
    // 100 gives 100 first, then 99.
    if (!startGiven && increment < 0 && !maxValue.isNull())
        start = maxValue.i;
    return std::make_unique<CommandStatement>(this, sql, QStringList{}, [=, this](const BindList&) -> std::int64_t {
        executeRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS QUIRA_SEQUENCE (NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER NOT NULL, "
                                  "INCREMENT_BY INTEGER NOT NULL, MIN_VALUE INTEGER, MAX_VALUE INTEGER, CYCLE INTEGER NOT NULL)"));
        // An unqualified name may resolve to a sequence of some owner, such as QUIRA__SEQ for SEQ.
        // Only an exact match is a duplicate, hence the comparison with the name itself.
        if (!resolveSequence(name, {}).isEmpty() && resolveSequence(name, {}) == name)
            throw EDatabaseError(QStringLiteral("ORA-00955: name is already used by an existing object"), sql);
        Raw ins(db_, QStringLiteral("INSERT INTO QUIRA_SEQUENCE (NAME, LAST_VALUE, INCREMENT_BY, MIN_VALUE, MAX_VALUE, CYCLE) "
                                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
        // One step before the start is stored, because NEXTVAL adds the increment before it
        // returns. START WITH 10 INCREMENT BY 5 stores 5, and the first value is 5 + 5 = 10.
        ins.bind(1, Value::text(name)).bind(2, Value::integer(start - increment)).bind(3, Value::integer(increment));
        ins.bind(4, minValue).bind(5, maxValue).bind(6, Value::integer(cycle ? 1 : 0));
        ins.step();
        return 0;
    });
}

// Returns the name as stored, or an empty text when there is no such sequence or no single one. A
// link names an attached database, whose own sequence table is searched instead of the main one.
QString SqliteConnection::resolveSequence(const QString& sequence, const QString& link) const
{
    const QString schema = link.isEmpty() ? QStringLiteral("main") : link;
    if (!tableExists(db_, schema, QStringLiteral("QUIRA_SEQUENCE")))
        return {};
    {
        Raw q(db_, QStringLiteral("SELECT NAME FROM %1.QUIRA_SEQUENCE WHERE NAME = ?1").arg(schema));
        q.bind(1, Value::text(sequence.toUpper()));
        if (q.step())
            return q.column(0).s;
    }
    // A name that already has an owner part stands for itself and is not looked for under other
    // owners.
    if (sequence.contains(QLatin1String("__")))
        return {};
    // An unqualified name finds the one sequence of that name in any schema.
    Raw q(db_, QStringLiteral("SELECT NAME FROM %1.QUIRA_SEQUENCE WHERE NAME LIKE ?1 ESCAPE '!'").arg(schema));
    QString pattern = sequence.toUpper();
    // The underscore and percent sign are wildcards in LIKE and have to be escaped. The escape
    // sign is doubled first, or those added for the other two would be doubled as well. SEQ_A
    // gives the pattern %!_!_SEQ!_A, which finds QUIRA__SEQ_A but not QUIRA__SEQXA.
    pattern.replace(u'!', QStringLiteral("!!")).replace(u'_', QStringLiteral("!_")).replace(u'%', QStringLiteral("!%"));
    q.bind(1, Value::text(QStringLiteral("%!_!_") + pattern));
    QString found;
    int count = 0;
    while (q.step()) {
        found = q.column(0).s;
        ++count;
    }
    // If two owners have a sequence of this name, neither is chosen and the caller reports that it
    // does not exist.
    return count == 1 ? found : QString();
}

std::int64_t SqliteConnection::nextSequenceValue(const QString& sequence, const QString& link)
{
    const QString name = resolveSequence(sequence, link);
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-02289: sequence does not exist (%1)").arg(dottedNames(sequence)));
    const QString schema = link.isEmpty() ? QStringLiteral("main") : link;
    Raw q(db_, QStringLiteral("SELECT LAST_VALUE, INCREMENT_BY, MIN_VALUE, MAX_VALUE, CYCLE FROM %1.QUIRA_SEQUENCE WHERE NAME = ?1").arg(schema));
    q.bind(1, Value::text(name));
    if (!q.step())
        throw EDatabaseError(QStringLiteral("ORA-02289: sequence does not exist (%1)").arg(dottedNames(sequence)));
    const qint64 last = q.column(0).i;
    const qint64 increment = q.column(1).i;
    const Value minValue = q.column(2);
    const Value maxValue = q.column(3);
    const bool cycle = q.column(4).i != 0;
    // The limit is tested on the new value, so the limit itself is still given out. With MAXVALUE
    // 10 and a last value of 9 the next is 10; the call after it reaches 11 and either fails or,
    // with CYCLE, goes back to MINVALUE, or to 1 without one. Descending sequences mirror this and
    // restart at MAXVALUE or -1.
    qint64 next = last + increment;
    if (increment > 0 && !maxValue.isNull() && next > maxValue.i) {
        if (!cycle)
            throw EDatabaseError(QStringLiteral("ORA-08004: sequence %1.NEXTVAL exceeds MAXVALUE and cannot be instantiated").arg(dottedNames(name)));
        next = minValue.isNull() ? 1 : minValue.i;
    } else if (increment < 0 && !minValue.isNull() && next < minValue.i) {
        if (!cycle)
            throw EDatabaseError(QStringLiteral("ORA-08004: sequence %1.NEXTVAL goes below MINVALUE and cannot be instantiated").arg(dottedNames(name)));
        next = maxValue.isNull() ? -1 : maxValue.i;
    }
    // The counter is an ordinary row, so this update belongs to the running transaction, if there
    // is one.
    Raw u(db_, QStringLiteral("UPDATE %1.QUIRA_SEQUENCE SET LAST_VALUE = ?2 WHERE NAME = ?1").arg(schema));
    u.bind(1, Value::text(name)).bind(2, Value::integer(next));
    u.step();
    // The key joins link and resolved name, so SEQ and QUIRA.SEQ share one current value when they
    // mean the same sequence. currentSequenceValue has to build the key in the same way.
    currval_.insert(link.toUpper() + QLatin1Char('.') + name, next);
    return next;
}

// Answers from what this connection has drawn itself, not from the table: another session's
// NEXTVAL does not show here, and before the first NEXTVAL of its own the call throws.
std::int64_t SqliteConnection::currentSequenceValue(const QString& sequence, const QString& link) const
{
    const QString name = resolveSequence(sequence, link);
    const auto it = currval_.constFind(link.toUpper() + QLatin1Char('.') + name);
    if (name.isEmpty() || it == currval_.constEnd())
        throw EDatabaseError(QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session").arg(dottedNames(name.isEmpty() ? sequence : name)));
    return *it;
}

std::unique_ptr<Statement> SqliteConnection::createGlobalTemporaryTable(const QString& sql)
{
    const std::vector<Token> t = significant(sql);
    size_t i = 4;   // CREATE GLOBAL TEMPORARY TABLE
    if (t.size() < 5 || !t[3].isWord("TABLE"))
        throw EDatabaseError(QStringLiteral("ORA-00901: invalid CREATE command"), sql);
    const QString name = flatName(dottedName(t, i));
    // Such a table is refused when prepared rather than created with rows that would outlast the
    // commit. ON COMMIT PRESERVE ROWS passes.
    for (size_t k = 0; k + 2 < t.size(); ++k)
        if (t[k].isWord("ON") && t[k + 1].isWord("COMMIT") && t[k + 2].isWord("DELETE"))
            throw EDatabaseError(QStringLiteral("Session tables that lose their rows at commit are not supported: %1").arg(dottedNames(name)), sql);
    return std::make_unique<CommandStatement>(this, sql, QStringList{}, [this, name, sql](const BindList&) -> std::int64_t {
        executeRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS QUIRA_SESSION_TABLE (NAME TEXT PRIMARY KEY, DDL TEXT NOT NULL)"));
        Raw ins(db_, QStringLiteral("INSERT OR REPLACE INTO QUIRA_SESSION_TABLE (NAME, DDL) VALUES (?1, ?2)"));
        // The Oracle text itself is stored in the main database, from which other sessions create
        // their own empty copies; the rows stay private to each. Creating the table again replaces
        // the stored text.
        ins.bind(1, Value::text(name)).bind(2, Value::text(sql));
        ins.step();
        createSessionTable(sql);
        return 0;
    });
}

// The session's own copy of a session table, with the conversions Oracle applies to texts
// written into its date and number columns.
void SqliteConnection::createSessionTable(const QString& oracleDdl)
{
    // Blanks are kept this time, because the text of the definition is put together again from its
    // tokens.
    const std::vector<Token> all = tokenize(oracleDdl);
    // Keep everything from the table name on, up to the ON COMMIT clause.
    QString rest;
    int words = 0;
    bool started = false;
    for (size_t k = 0; k < all.size(); ++k) {
        const Token& tok = all[k];
        if (!started) {
            if (tok.kind == TokenKind::Identifier && ++words == 4) {   // CREATE GLOBAL TEMPORARY TABLE
                started = true;
            }
            continue;
        }
        // Only ON followed by COMMIT ends the definition; the ON of a clause such as ON DELETE
        // CASCADE is kept.
        if (tok.isWord("ON")) {
            size_t j = k + 1;
            while (j < all.size() && all[j].kind == TokenKind::Whitespace)
                ++j;
            if (j < all.size() && all[j].isWord("COMMIT"))
                break;
        }
        rest += tok.text;
    }
    // A loop, since several semicolons with blanks between them may end the text.
    while (rest.trimmed().endsWith(u';'))
        rest = rest.trimmed().chopped(1);
    const Rewritten r = rewriteSql(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + rest.trimmed(), DialectCatalog{&isServerRoutine, {}, DialectTarget::Sqlite, {}});
    executeRaw(r.sql);
    std::vector<Token> nameToks = significant(rest);
    size_t i = 0;
    const QString name = flatName(dottedName(nameToks, i));
    // From here on the name counts as present: createSessionTables skips it, and CREATE INDEX on
    // it is treated as an index of a session table.
    sessionTables_.insert(name);
    applyColumnRules(*this, QStringLiteral("temp"), name);

    Raw info(db_, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, 'temp')"));
    info.bind(1, Value::text(name));
    while (info.step()) {
        const QString column = info.column(0).s;
        const QString type = info.column(1).s.toUpper();
        QString convert;
        // DATE has to match exactly, while number types are recognised by parts of their name, so
        // "NUMBER(10)" qualifies. Columns of other types get no trigger and keep texts as written.
        if (type == QLatin1String("DATE"))
            convert = QStringLiteral("QUIRA_TEXT_TO_DATE");
        else if (type.contains(QLatin1String("INT")) || type.contains(QLatin1String("REAL")) || type.startsWith(QLatin1String("NUMBER")))
            convert = QStringLiteral("QUIRA_TEXT_TO_NUMBER");
        if (convert.isEmpty())
            continue;
        for (const char* when : {"INSERT", "UPDATE"}) {
            const QString trigger = QStringLiteral("\"%1_%2_%3\"").arg(name, column, QLatin1String(when));
            const QString event = QLatin1String(when) == QLatin1String("INSERT") ? QStringLiteral("INSERT") : QStringLiteral("UPDATE OF \"%1\"").arg(column);
            // The guard lets the trigger act only on values stored as text; numbers and nulls pass
            // untouched. The trigger corrects the row after it is written and finds it by rowid,
            // so it relies on the table having one. The update variant fires only when the
            // statement names this column.
            executeRaw(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3 WHEN typeof(NEW.\"%4\") = 'text' BEGIN "
                                      "UPDATE %3 SET \"%4\" = %5(NEW.\"%4\") WHERE rowid = NEW.rowid; END")
                           .arg(trigger, event, name, column, convert));
        }
    }
}

// Creates the session tables this connection does not have yet and tells whether there were any.
// prepareOne repeats a failed statement only on true, so indexes alone do not count.
bool SqliteConnection::createSessionTables()
{
    if (!tableExists(db_, QStringLiteral("main"), QStringLiteral("QUIRA_SESSION_TABLE")))
        return false;
    QStringList pending;
    QStringList indexes;
    {
        // All definitions are collected first and the query is finalized with its scope, so no
        // read of the table is open while the DDL below runs.
        Raw q(db_, QStringLiteral("SELECT NAME, DDL FROM QUIRA_SESSION_TABLE ORDER BY NAME"));
        while (q.step()) {
            if (q.column(0).s.contains(u'#'))
                indexes << q.column(1).s;
            else if (!sessionTables_.contains(q.column(0).s))
                pending << q.column(1).s;
        }
    }
    // Tables come before indexes, as an index can be created only on a table that exists.
    for (const QString& ddl : pending)
        createSessionTable(ddl);
    for (const QString& ddl : indexes) {
        IndexStatement index;
        if (parseCreateIndex(ddl, DialectCatalog{&isServerRoutine, {}, DialectTarget::Sqlite, {}}, index) && sessionTables_.contains(index.table))
            executeRaw(index.sessionSql);
    }
    return !pending.isEmpty();
}

std::unique_ptr<Statement> SqliteConnection::setRole(const QString& sql)
{
    // SET ROLE name [IDENTIFIED BY password] | SET ROLE NONE
    const std::vector<Token> t = significant(sql);
    QString role = t.size() > 2 ? t[2].text.toUpper() : QString();
    QString password;
    bool identified = false;
    for (size_t k = 3; k + 1 < t.size(); ++k) {
        if (t[k].isWord("IDENTIFIED") && t[k + 1].isWord("BY")) {
            identified = true;
            // The password is cut from the original text, not put together from tokens, so blanks
            // and signs the lexer would split or drop survive. IDENTIFIED BY "a b"; gives a b: the
            // semicolon goes first, then the outer quotes.
            const int from = k + 2 < t.size() ? t[k + 2].position : int(sql.size());
            password = sql.mid(from).trimmed();
            if (password.endsWith(u';'))
                password.chop(1);
            password = password.trimmed();
            if (password.size() >= 2 && password.startsWith(u'"') && password.endsWith(u'"'))
                password = password.mid(1, password.size() - 2);
            break;
        }
    }
    // The statement object and its errors carry this redacted text, so the password does not reach
    // a message through them.
    const QString shown = redactSecrets(sql);
    return std::make_unique<CommandStatement>(this, shown, QStringList{}, [this, role, password, identified, shown](const BindList&) -> std::int64_t {
        if (role == QLatin1String("NONE")) {
            roles_.clear();
            return 0;
        }
        // Read when the command runs, not when it is prepared, so a changed setting takes effect
        // without preparing again.
        QByteArray expected = configuredRolePassword();
        QByteArray given = password.toUtf8();
        // An empty expected password never matches, so a role cannot be enabled with an empty
        // password where none is configured. The comparison is reached only if the statement had
        // IDENTIFIED BY.
        const bool ok = identified && !expected.isEmpty() && samePassword(expected, given);
        const bool configured = !expected.isEmpty();
        // Both byte copies are wiped before the result is looked at, so the throw below does not
        // leave them behind.
        sodium_memzero(expected.data(), size_t(expected.size()));
        sodium_memzero(given.data(), size_t(given.size()));
        if (!ok) {
            QString msg = QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role);
            if (!configured)
                msg += QStringLiteral(" (the role password is not configured: set %1 or ROLE PASSWORD in the installation file)")
                           .arg(QLatin1String(rolePasswordSetting()));
            throw EDatabaseError(msg, shown);
        }
        // Setting a role that is already active succeeds and leaves a single entry.
        if (!roles_.contains(role))
            roles_ << role;
        return 0;
    });
}

std::unique_ptr<Statement> SqliteConnection::alterSession(const QString& sql)
{
    // ALTER SESSION SET name = value [name = value ...]
    const std::vector<Token> t = significant(sql);
    std::vector<std::pair<QString, QString>> settings;
    // Settings are read in threes after ALTER SESSION SET: name, equals sign, value. They are all
    // checked before the command exists, so an invalid one leaves the earlier ones unapplied.
    for (size_t k = 3; k + 2 < t.size(); k += 3) {
        if (t[k + 1].text != QLatin1String("="))
            throw EDatabaseError(QStringLiteral("ORA-02248: invalid option for ALTER SESSION"), sql);
        QString v = t[k + 2].text;
        // The outer quotes go and doubled single quotes become one again, as in a literal.
        if (v.startsWith(u'\'') || v.startsWith(u'"'))
            v = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        settings.emplace_back(t[k].text.toUpper(), v);
    }
    return std::make_unique<CommandStatement>(this, sql, QStringList{}, [this, settings](const BindList&) -> std::int64_t {
        // A setting with an unknown name is accepted without effect. For NLS_NUMERIC_CHARACTERS
        // the value ",." makes the comma the decimal sign and the point the group sign; a value
        // shorter than two characters is ignored.
        for (const auto& [key, value] : settings) {
            if (key == QLatin1String("NLS_DATE_FORMAT")) {
                nls_.dateFormat = value;
            } else if (key == QLatin1String("NLS_NUMERIC_CHARACTERS") && value.size() >= 2) {
                nls_.decimal = value[0];
                nls_.group = value[1];
            } else if (key == QLatin1String("NLS_DATE_LANGUAGE") || key == QLatin1String("NLS_LANGUAGE")) {
                nls_.dateLanguage = value.toUpper();
            }
        }
        return 0;
    });
}

bool SqliteConnection::inTransaction() const
{
    // Asks SQLite instead of keeping a flag: after a full disk or an I/O error SQLite may roll
    // back by itself, and a flag would not notice.
    return sqlite3_get_autocommit(db_) == 0;
}

void SqliteConnection::begin()
{
    if (inTransaction())
        throw EDatabaseError(QStringLiteral("A transaction is already active"));
    // The trace line follows the execution, so a BEGIN that fails leaves none; commit and rollback
    // keep the same order.
    executeRaw(QStringLiteral("BEGIN"));
    traceStatement(QStringLiteral("BEGIN"), {});
}

void SqliteConnection::commit()
{
    if (!inTransaction())
        return;
    executeRaw(QStringLiteral("COMMIT"));
    traceStatement(QStringLiteral("COMMIT"), {});
}

void SqliteConnection::rollback()
{
    if (!inTransaction())
        return;
    beforeWrite();   // a rollback would also end the cursors part way through
    executeRaw(QStringLiteral("ROLLBACK"));
    traceStatement(QStringLiteral("ROLLBACK"), {});
}

void SqliteConnection::cursorClosed(SqlStatement* cursor)
{
    // Removing a cursor that is not in the list does nothing, which is the normal case after
    // beforeWrite has emptied it.
    openCursors_.erase(std::remove(openCursors_.begin(), openCursors_.end(), cursor), openCursors_.end());
}

void SqliteConnection::beforeWrite()
{
    // The list is taken out and emptied before the loop, so a cursorClosed call made while a
    // cursor reads on cannot change the vector being walked. Afterwards no cursor is listed as
    // open, and a second call has nothing to do.
    const std::vector<SqlStatement*> open = std::move(openCursors_);
    openCursors_.clear();
    for (SqlStatement* cursor : open)
        cursor->readTheRest();
}

QDateTime SqliteConnection::serverNow() const
{
    // A clock given to setServerClock replaces the machine's time; setting an empty function
    // brings the machine's time back.
    QDateTime now = asWallClock(clock_ ? clock_() : QDateTime::currentDateTime());
    // An Oracle DATE has no fraction of a second.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

void SqliteConnection::setServerClock(std::function<QDateTime()> clock)
{
    clock_ = std::move(clock);
}

void SqliteConnection::setTrace(std::function<void(const QString&)> trace)
{
    trace_ = std::move(trace);
}

// Problems with the call itself come back as text, and an empty text means that the procedure ran.
// What the procedure throws passes through. It works on args directly, so the caller finds the
// changed OUT values there.
QString SqliteConnection::callProcedure(const QString& routine, std::vector<Value>& args)
{
    // This is a copy, so the procedure stays whole even if its name is registered again while it
    // runs.
    std::optional<ServerRoutine> r = findServerRoutine(routine);
    if (!r)
        return QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(routine);
    if (r->isFunction())
        return QStringLiteral("PLS-00221: '%1' is not a procedure or is undefined").arg(routine);
    const int n = int(args.size());
    // A negative maxArgs means no upper limit: with minArgs 1 and maxArgs -1, one argument or
    // twenty are accepted, none is refused.
    if (n < r->minArgs || (r->maxArgs >= 0 && n > r->maxArgs))
        return QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(routine);
    r->procedure(*this, args);
    return {};
}

bool SqliteConnection::transactionWrote()
{
    // Without a schema name SQLite reports the highest state over all attached databases. A plain
    // BEGIN takes no write lock, so a transaction that has only read gives false.
    return sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE;
}

void SqliteConnection::traceStatement(const QString& sql, const BindList& binds) const
{
    if (!trace_)
        return;
    // A password travels under any parameter name: the hand-over writes it as a plain value next
    // to the row's name ("*BDE*PASSWORD"). Such a statement has every other text masked, and a
    // value once known as a password stays masked in every later line of the session.
    // A password may hold the very words that name one ("senha123"): only a hand-over row's name
    // ("*BDE*PASSWORD") is shown as naming it; any other text beside such a name is masked.
    static const QRegularExpression rowName(QStringLiteral("^\\*[A-Z]+\\*[A-Z _]+$"));
    const auto isRowName = [](const QString& v) { return rowName.match(v).hasMatch() && isSecretParameter(v); };
    // This first pass only finds out whether some text names a secret. The value may be bound
    // before its name, so nothing can be masked until all binds have been seen.
    bool namesSecret = false;
    for (const auto& [name, v] : binds)
        if (v.type == ValueType::Text && (isRowName(v.s) || (!v.s.contains(u' ') && isSecretParameter(v.s))))
            namesSecret = true;
    // Secrets are collected before the line is built, so a password is masked in the very line
    // that first carries it. With the binds "*BDE*PASSWORD" and "abc", "abc" is remembered and
    // shown as ***, while the row name stays readable.
    for (const auto& [name, v] : binds) {
        if (v.type != ValueType::Text || v.s.isEmpty())
            continue;
        if (isSecretParameter(name) || (namesSecret && !isRowName(v.s)))
            tracedSecrets_.insert(v.s);
    }
    QString line = redactSecrets(sql);
    for (const QString& secret : std::as_const(tracedSecrets_)) {
        QString quoted = secret;
        // Inside SQL a quote is doubled, so the secret o'k is looked for as 'o''k'. Only a whole
        // literal is replaced; a short secret therefore does not blank out parts of other words.
        quoted.replace(u'\'', QStringLiteral("''"));
        line.replace(u'\'' + quoted + u'\'', QStringLiteral("'***'"));
    }
    if (!binds.empty()) {
        QStringList parts;
        for (const auto& [name, v] : binds) {
            // Binds whose names begin with two underscores are left out of the line, though their
            // values were still searched for secrets above.
            if (name.startsWith(QLatin1String("__")))
                continue;
            QString shown;
            if (isSecretParameter(name) || (v.type == ValueType::Text && tracedSecrets_.contains(v.s)))
                shown = QStringLiteral("***");
            else if (v.isNull())
                shown = QStringLiteral("NULL");
            else if (v.type == ValueType::Integer)
                shown = QString::number(v.i);
            else if (v.type == ValueType::Float)
                shown = QString::number(v.f, 'g', 17);
            else if (v.type == ValueType::Text)
                shown = QLatin1Char('\'') + v.s + QLatin1Char('\'');
            else if (v.type == ValueType::DateTime)
                shown = v.dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            else
                shown = QStringLiteral("<%1 bytes>").arg(v.b.size());
            parts << name + QLatin1Char('=') + shown;
        }
        if (!parts.isEmpty())
            line += QStringLiteral(" [") + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    trace_(line);
}

void SqliteConnection::executeScript(const QString& script)
{
    // The destructor lowers the depth even when a statement of the script throws; otherwise later
    // DDL would no longer commit the open transaction. A counter instead of a flag lets one script
    // run inside another.
    struct ScriptScope {
        int& depth;
        explicit ScriptScope(int& d) : depth(d) { ++depth; }
        ~ScriptScope() { --depth; }
    } scope(scriptDepth_);
    forEachScriptStatement(script, [this](const QString& stmt) { execute(stmt); });
}

void SqliteConnection::attach(const QString& link, const QString& path)
{
    // The link becomes part of the SQL text here and in the sequence queries, so it is held to
    // letters, digits and underscores with a letter first. The path is bound and may contain any
    // character.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!valid.match(link).hasMatch())
        throw EDatabaseError(QStringLiteral("Invalid database link name: %1").arg(link));
    Raw a(db_, QStringLiteral("ATTACH DATABASE ?1 AS ") + link.toUpper());
    a.bind(1, Value::text(path));
    a.step();
}

void SqliteConnection::syncRegisteredFunctions()
{
    // The number is read before the functions are registered. A routine added in between raises it
    // further, so the next call sees a difference and registers again instead of missing it.
    const int generation = serverRoutinesGeneration();
    if (generation == functionsGeneration_)
        return;
    registerServerFunctions(*this);
    functionsGeneration_ = generation;
}

std::unique_ptr<SqliteConnection> openSqlite(const QString& path, const OpenOptions& options)
{
    return std::make_unique<SqliteConnection>(path, options);
}

// Creates the user or, if the name exists, gives it a new password; the name is trimmed and
// upper-cased just as the check does it.
void createDatabaseUser(SqliteConnection& connection, const QString& user, const QString& password)
{
    ensureSodium();
    const QString name = user.trimmed().toUpper();
    if (name.isEmpty())
        throw EDatabaseError(QStringLiteral("ORA-01935: missing user or role name"));
    const QByteArray pw = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The result is one text holding the salt and cost settings besides the hash, so no further
    // column is needed, and equal passwords give different texts.
    if (crypto_pwhash_str(hash, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw EDatabaseError(QStringLiteral("Not enough memory to hash the password"));
    connection.executeRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS QUIRA_DATABASE_USER (USERNAME TEXT PRIMARY KEY, "
                                         "USER_ID INTEGER NOT NULL UNIQUE, PASSWORD_HASH TEXT NOT NULL)"));
    // The first user gets the number 101, as an empty table counts as 100, and the next gets 102.
    // On a conflict only the hash is replaced, so a user keeps the number through a password
    // change.
    Raw up(connection.handle(), QStringLiteral("INSERT INTO QUIRA_DATABASE_USER (USERNAME, USER_ID, PASSWORD_HASH) "
                                               "VALUES (?1, (SELECT COALESCE(MAX(USER_ID), 100) + 1 FROM QUIRA_DATABASE_USER), ?2) "
                                               "ON CONFLICT (USERNAME) DO UPDATE SET PASSWORD_HASH = excluded.PASSWORD_HASH"));
    up.bind(1, Value::text(name)).bind(2, Value::text(QString::fromLatin1(hash)));
    up.step();
}

bool checkDatabasePassword(SqliteConnection& connection, const QString& user, const QString& password)
{
    ensureSodium();
    if (!tableExists(connection.handle(), QStringLiteral("main"), QStringLiteral("QUIRA_DATABASE_USER")))
        return false;
    Raw q(connection.handle(), QStringLiteral("SELECT PASSWORD_HASH FROM QUIRA_DATABASE_USER WHERE USERNAME = ?1"));
    q.bind(1, Value::text(user.trimmed().toUpper()));
    if (!q.step())
        return false;
    const QByteArray hash = q.column(0).s.toLatin1();
    const QByteArray pw = password.toUtf8();
    // The salt and costs are taken from the stored text, so hashes made with other cost settings
    // can still be checked.
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), quint64(pw.size())) == 0;
}

} // namespace quira::db::sqlite

#include "platform/db/sqlite/SqliteEngine.h"

#include "platform/db/SqlLexer.h"
#include "platform/db/sqlite/Dialect.h"
#include "platform/db/sqlite/Statements.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace quira::db::sqlite {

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
    const int rc = sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw EDatabaseError(QStringLiteral("Cannot open the database %1: %2").arg(path, msg), {}, rc);
    }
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
    if (db_)
        sqlite3_close_v2(db_);
}

void SqliteConnection::exec(const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw EDatabaseError(dottedNames(msg), QString::fromUtf8(sql), sqlite3_extended_errcode(db_));
    }
}

void SqliteConnection::initialize(const OpenOptions& options)
{
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);
    // Double-quoted texts are identifiers only, as in Oracle.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA case_sensitive_like = ON");
    const bool inMemory = path_.isEmpty() || path_ == QLatin1String(":memory:");
    if (!inMemory)
        exec("PRAGMA journal_mode = WAL");
    user_ = options.user.isEmpty() ? QStringLiteral("QUIRA") : options.user.toUpper();
}

std::unique_ptr<Statement> SqliteConnection::prepare(const QString& sql)
{
    return std::make_unique<SqlStatement>(*this, sql);
}

bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(db_) == 0;
}

void SqliteConnection::begin()
{
    if (inTransaction())
        throw EDatabaseError(QStringLiteral("A transaction is already active"));
    exec("BEGIN");
}

void SqliteConnection::commit()
{
    if (inTransaction())
        exec("COMMIT");
}

void SqliteConnection::rollback()
{
    if (inTransaction())
        exec("ROLLBACK");
}

QDateTime SqliteConnection::serverNow() const
{
    QDateTime now = clock_ ? clock_() : QDateTime::currentDateTime();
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

void SqliteConnection::traceStatement(const QString& sql, const BindList& binds) const
{
    if (!trace_)
        return;
    QString line = redactSecrets(sql);
    if (!binds.empty()) {
        QStringList parts;
        for (const auto& [name, v] : binds) {
            QString shown;
            if (isSecretParameter(name))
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
        line += QStringLiteral(" [") + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    trace_(line);
}

std::int64_t SqliteConnection::execute(const QString& sql, const BindList& binds)
{
    auto st = prepare(sql);
    for (const auto& [name, value] : binds)
        st->bind(name, value);
    while (st->step()) {
    }
    return st->rowsAffected();
}

Value SqliteConnection::queryValue(const QString& sql, const BindList& binds)
{
    auto st = prepare(sql);
    for (const auto& [name, value] : binds)
        st->bind(name, value);
    if (st->step() && st->columnCount() > 0)
        return st->column(0);
    return Value::null();
}

void SqliteConnection::executeScript(const QString& script)
{
    // Statements end at ';'; blocks, program units and triggers end at a line holding only '/'.
    const std::vector<Token> tokens = tokenize(script);
    QString current;
    bool blockMode = false;
    bool seenWord = false;
    QStringList firstWords;
    auto flush = [&] {
        const QString stmt = current.trimmed();
        current.clear();
        blockMode = false;
        seenWord = false;
        firstWords.clear();
        if (!stmt.isEmpty())
            execute(stmt);
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Identifier && firstWords.size() < 4) {
            firstWords << t.text.toUpper();
            if (!seenWord) {
                seenWord = true;
                blockMode = firstWords.first() == QLatin1String("BEGIN") || firstWords.first() == QLatin1String("DECLARE");
            }
            if (firstWords.first() == QLatin1String("CREATE")) {
                const QString k = firstWords.last();
                if (k == QLatin1String("TRIGGER") || k == QLatin1String("FUNCTION") || k == QLatin1String("PROCEDURE")
                    || k == QLatin1String("PACKAGE"))
                    blockMode = true;
            }
        }
        if (!blockMode && t.kind == TokenKind::Operator && t.text == QLatin1String(";")) {
            flush();
            continue;
        }
        if (blockMode && t.kind == TokenKind::Operator && t.text == QLatin1String("/")) {
            const bool lineStart = i == 0 || (tokens[i - 1].kind == TokenKind::Whitespace && tokens[i - 1].text.contains(u'\n'));
            const bool lineEnd = i + 1 == tokens.size()
                || (tokens[i + 1].kind == TokenKind::Whitespace && tokens[i + 1].text.contains(u'\n'));
            if (lineStart && lineEnd) {
                flush();
                continue;
            }
        }
        if (!seenWord && (t.kind == TokenKind::Whitespace || t.kind == TokenKind::LineComment))
            continue;
        current += t.text;
    }
    flush();
}

void SqliteConnection::attach(const QString& link, const QString& path)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!valid.match(link).hasMatch())
        throw EDatabaseError(QStringLiteral("Invalid database link name: %1").arg(link));
    execute(QStringLiteral("ATTACH DATABASE :path AS ") + link.toUpper(), {{QStringLiteral("path"), Value::text(path)}});
}

std::int64_t SqliteConnection::nextSequenceValue(const QString&)
{
    throw EDatabaseError(QStringLiteral("sequences are not available yet"));
}

std::int64_t SqliteConnection::currentSequenceValue(const QString&) const
{
    throw EDatabaseError(QStringLiteral("sequences are not available yet"));
}

void SqliteConnection::syncRegisteredFunctions()
{
}

void SqliteConnection::createSessionTables()
{
}

std::unique_ptr<SqliteConnection> openSqlite(const QString& path, const OpenOptions& options)
{
    return std::make_unique<SqliteConnection>(path, options);
}

} // namespace quira::db::sqlite

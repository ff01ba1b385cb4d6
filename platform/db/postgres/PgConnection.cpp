/*
 * Runs the module's Oracle-style SQL on a PostgreSQL session through libpq. prepare() sends
 * anonymous blocks to the block interpreter, turns commands and DDL into deferred actions, and
 * gives the remaining statements to PgStatement, which works on a cached server-side statement
 * translated by the dialect adapter. Binds travel as text, and their kinds choose a typed variant
 * of the statement where the server cannot settle the types alone. Before a statement runs, the
 * transaction state, the clock and kept package state are brought up to date. A change of the
 * schema generation empties the caches of translations, routines and column kinds. Failures leave
 * through fail(), reworded as Oracle's where callers know that wording.
 */
#include "platform/db/postgres/PgEngine.h"

#include "platform/base/DateTime.h"
#include "platform/base/InstallationSettings.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/sqlite/Blocks.h"
#include "platform/db/sqlite/Dialect.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <libpq-fe.h>

#include <cmath>
#include <optional>
#include <utility>

namespace quira::db::postgres {

using sqlite::DialectCatalog;
using sqlite::DialectTarget;
using sqlite::leadingWords;
using sqlite::Rewritten;

namespace {

// Type oids of the server's catalog.
enum : unsigned {
    // The oids of built-in types are the same in every PostgreSQL database, so they can be
    // compared as constants without a catalog query.
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, TextOid = 25, OidOid = 26,
    Float4Oid = 700, Float8Oid = 701, BpcharOid = 1042, VarcharOid = 1043, DateOid = 1082,
    TimestampOid = 1114, TimestamptzOid = 1184, NumericOid = 1700
};

// Owns one libpq result and frees it on leaving the scope, also when fail() throws. It may hold
// null, which PQclear() accepts; tryPrepare fills in such an empty one later.
struct Result {
    PGresult* r = nullptr;
    explicit Result(PGresult* p) : r(p) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool ok() const
    {
        // For a null result libpq reports a fatal error status, so a result that could not even be
        // created counts as failed here.
        const ExecStatusType s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE;
    }
};

QString declType(unsigned type, int modifier)
{
    switch (type) {
    // The server stores a declared length plus 4 and gives -1 when there is none: VARCHAR(30)
    // arrives as modifier 34 and becomes VARCHAR2(30).
    case VarcharOid: return modifier >= 4 ? QStringLiteral("VARCHAR2(%1)").arg(modifier - 4) : QStringLiteral("VARCHAR2");
    case BpcharOid: return modifier >= 4 ? QStringLiteral("CHAR(%1)").arg(modifier - 4) : QStringLiteral("CHAR");
    case NumericOid: {
        if (modifier < 4)
            return QStringLiteral("NUMBER");
        // Precision sits in the upper 16 bits and scale in the lower 16, again with 4 added:
        // 786438 less 4 is 12 * 65536 + 2, which gives NUMBER(12,2).
        const int precision = ((modifier - 4) >> 16) & 0xffff;
        const int scale = (modifier - 4) & 0xffff;
        return scale ? QStringLiteral("NUMBER(%1,%2)").arg(precision).arg(scale) : QStringLiteral("NUMBER(%1)").arg(precision);
    }
    case Int2Oid:
    case Int4Oid:
    case Int8Oid: return QStringLiteral("INTEGER");
    case Float4Oid:
    case Float8Oid: return QStringLiteral("REAL");
    case TimestampOid:
    case TimestamptzOid:
    case DateOid: return QStringLiteral("DATE");
    case ByteaOid: return QStringLiteral("BLOB");
    case TextOid: return QStringLiteral("CLOB");
    default: return {};
    }
}

QDateTime parseTimestamp(const char* text, int length)
{
    // Counts on the ISO date style that initialize() sets, with fixed positions: the date in
    // characters 0 to 9, the time from 11, a fraction from 19. In "2024-03-05 14:07:09.256789" the
    // four characters ".256" are read, giving 256 milliseconds and dropping the rest. A text with
    // the date alone means midnight, and a zone suffix is not looked at.
    const QString s = QString::fromLatin1(text, length);
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    QTime t(0, 0);
    if (s.size() >= 19) {
        t = QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss"));
        if (s.size() > 20 && s[19] == u'.')
            t = t.addMSecs(int(std::lround(QStringView(s).mid(19, 4).toDouble() * 1000.0)));
    }
    return makeDateTime(d, t);
}

Value readValue(const PGresult* r, int row, int col, unsigned type, int modifier)
{
    if (PQgetisnull(r, row, col))
        return Value::null();
    const char* v = PQgetvalue(r, row, col);
    const int len = PQgetlength(r, row, col);
    switch (type) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid: return Value::integer(std::strtoll(v, nullptr, 10));
    case BoolOid: return Value::integer(v[0] == 't' ? 1 : 0);
    case Float4Oid:
    case Float8Oid: return Value::real(std::strtod(v, nullptr));
    case NumericOid: {
        // A number with a scale, or a fraction, is a float; a whole one is exact in 64 bits.
        const bool scaled = modifier >= 4 && ((modifier - 4) & 0xffff) != 0;
        // The declared scale decides first, so a column keeps one type from row to row: "12.00"
        // from a NUMBER(10,2) is a float, while "12" from a number without scale is an integer.
        // The letter N catches NaN.
        bool fraction = scaled;
        for (int k = 0; k < len && !fraction; ++k)
            fraction = v[k] == '.' || v[k] == 'e' || v[k] == 'E' || v[k] == 'N';
        if (!fraction) {
            bool ok = false;
            const qlonglong i = QByteArray::fromRawData(v, len).toLongLong(&ok);
            if (ok)
                return Value::integer(i);
        }
        // Whole numbers too long for 64 bits also end here and are rounded to a double.
        return Value::real(std::strtod(v, nullptr));
    }
    case TimestampOid:
    case TimestamptzOid:
    case DateOid: return Value::dateTime(parseTimestamp(v, len));
    case ByteaOid: {
        size_t n = 0;
        // libpq allocates the decoded bytes, so they are copied into the value before being
        // released with libpq's own function.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        Value out = Value::blob(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(n)));
        PQfreemem(bytes);
        return out;
    }
    default:
        // An empty text is NULL, as Oracle has it, whichever way it came about.
        if (len == 0)
            return Value::null();
        return Value::text(QString::fromUtf8(v, len));
    }
}

// A bound value as text of no declared type: the server types it by what it meets, as Oracle
// converts a bound text; an empty text is NULL.
std::optional<QByteArray> bindText(const Value& v)
{
    switch (v.type) {
    case ValueType::Null: return std::nullopt;
    case ValueType::Integer: return QByteArray::number(qlonglong(v.i));
    // A float becomes a number of 15 significant digits, as Oracle converts a bound double: the
    // 1234.56 the program meant, not its binary neighbour 1234.5599999999999.
    case ValueType::Float: return QByteArray::number(v.f, 'g', 15);
    case ValueType::Text:
        if (v.s.isEmpty())
            return std::nullopt;
        return v.s.toUtf8();
    case ValueType::DateTime:
        if (!v.dt.isValid())
            return std::nullopt;
        // Fractions of a second are dropped, in keeping with an Oracle DATE. The text has the same
        // layout parseTimestamp() reads.
        return v.dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    // This is the server's hex form for bytes: 0A FF is sent as \x0aff.
    case ValueType::Blob: return QByteArray("\\x") + v.b.toHex();
    }
    return std::nullopt;
}

// A text the server reads as a number: digits with an optional sign and decimal point.
bool readsAsNumber(const QString& text)
{
    // Deliberately narrow: "12" and "-3.50" match, while "1e5", ".5" and " 12" remain plain texts.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// The server's message in Oracle's words where the module's users and callers know Oracle's (the
// embedded engine says the same), the object named as the module writes it (QUIRA_FIN.TABLE.COLUMN),
// so that the translation table (QUIRA.TRADUCAO_ERRO) finds it. Others stay the server's own; the
// SQLSTATE goes with each.
QString oracleWording(const PGresult* result, const QString& message, const QString& state)
{
    // Reads one diagnostic field of the result in capitals, or an empty text when there is no
    // result or no such field.
    const auto field = [result](int code) {
        const char* v = result ? PQresultErrorField(result, code) : nullptr;
        return QString::fromUtf8(v ? v : "").toUpper();
    };
    const QString table = field(PG_DIAG_SCHEMA_NAME) + u'.' + field(PG_DIAG_TABLE_NAME);
    if (state == QLatin1String("22012"))
        return QStringLiteral("ORA-01476: divisor is equal to zero");
    if (state == QLatin1String("42P01")) {
        // The pattern follows the server's English message; with other wording the server's own
        // text is returned at the end.
        static const QRegularExpression relation(QStringLiteral("^relation \"([^\"]+)\" does not exist"));
        const auto m = relation.match(message);
        if (m.hasMatch())
            return QStringLiteral("ORA-00942: table or view does not exist: %1").arg(m.captured(1).toUpper());
    }
    if (state == QLatin1String("23505")) {
        // "Key (a, b)=(1, 2) already exists.": the columns, never the values.
        static const QRegularExpression key(QStringLiteral("^KEY \\(([^)]*)\\)="));
        // field() has already put the detail in capitals, hence KEY in the pattern. For table T of
        // schema quira_fin, "Key (a, b)=(1, 2) already exists." becomes "ORA-00001: unique
        // constraint violated: QUIRA_FIN.T.A, QUIRA_FIN.T.B".
        const auto m = key.match(field(PG_DIAG_MESSAGE_DETAIL));
        if (m.hasMatch() && !field(PG_DIAG_TABLE_NAME).isEmpty()) {
            QStringList columns;
            for (const QString& c : m.captured(1).split(u','))
                columns << table + u'.' + c.trimmed().remove(u'"');
            return QStringLiteral("ORA-00001: unique constraint violated: %1").arg(columns.join(QLatin1String(", ")));
        }
    }
    if (state == QLatin1String("23502") && !field(PG_DIAG_COLUMN_NAME).isEmpty())
        return QStringLiteral("ORA-01400: cannot insert NULL into: %1.%2").arg(table, field(PG_DIAG_COLUMN_NAME));
    return message;
}

QString resultName(const QString& server, const QStringList& quoted)
{
    // Gives a result column the name Oracle would show. The server folds unquoted names to lower
    // case, so "total" normally becomes TOTAL; it stays "total" when the statement quoted it just
    // so, and a name in mixed case such as "Total" is returned unchanged.
    for (const QString& q : quoted)
        if (q.compare(server, Qt::CaseInsensitive) == 0 && (server != server.toLower() || q == q.toUpper() || q == server))
            return q == q.toUpper() && server == server.toLower() ? q : server;
    return server == server.toLower() ? server.toUpper() : server;
}

bool isDdl(const QStringList& w)
{
    if (w.isEmpty())
        return false;
    const QString& f = w[0];
    return f == QLatin1String("CREATE") || f == QLatin1String("DROP") || f == QLatin1String("ALTER") || f == QLatin1String("TRUNCATE")
        || f == QLatin1String("COMMENT") || f == QLatin1String("GRANT") || f == QLatin1String("REVOKE");
}

bool isAnonymousBlock(const QStringList& w)
{
    // A bare BEGIN counts as a block; only BEGIN TRANSACTION is left to the server.
    return !w.isEmpty() && (w[0] == QLatin1String("DECLARE") || (w[0] == QLatin1String("BEGIN") && (w.size() < 2 || w[1] != QLatin1String("TRANSACTION"))));
}

std::vector<Token> significant(const QString& sql)
{
    // With blanks and comments gone, callers can address the words of a command by fixed index,
    // whatever the layout of the text.
    std::vector<Token> out;
    for (Token& t : tokenize(sql))
        if (t.kind != TokenKind::Whitespace && t.kind != TokenKind::LineComment && t.kind != TokenKind::BlockComment)
            out.push_back(std::move(t));
    return out;
}

QString dottedName(const std::vector<Token>& t, size_t& i)
{
    // Reads a name such as quira_fin."Tmp" as QUIRA_FIN.Tmp: unquoted parts go to capitals, quoted
    // ones lose their quotes and keep their case. On return `i` is at the first token after the
    // name, or unmoved when no name starts there.
    QString name;
    while (i < t.size() && (t[i].kind == TokenKind::Identifier || t[i].kind == TokenKind::QuotedIdent)) {
        name += t[i].kind == TokenKind::QuotedIdent ? t[i].text.mid(1, t[i].text.size() - 2) : t[i].text.toUpper();
        ++i;
        if (i < t.size() && t[i].text == QLatin1String(".")) {
            name += u'.';
            ++i;
        } else {
            break;
        }
    }
    return name;
}

// ------------------------------------------------------------------------------------------

class PgStatement : public Statement {
public:
    // p_ borrows the entry in the connection's cache, which statements with the same text share;
    // binds, result and row position belong to this object. Parameters start out as NULL with the
    // kind '-'.
    PgStatement(PgConnection& c, const QString& sql)
        : c_(c), sql_(sql), p_(&c.prepared(sql)), binds_(size_t(p_->params.size())), kinds_(int(p_->params.size()), '-') {}

    void bind(const QString& name, const Value& value) override
    {
        // Names are compared in capitals, and a name the statement does not have is ignored. Next
        // to the text a letter for the value's kind is kept: d date, i integer, f float, t text, n
        // text that reads as a number, b bytes, '-' NULL. typedStatement() picks the server types
        // from these letters.
        const int k = int(p_->params.indexOf(name.toUpper()));
        if (k >= 0) {
            binds_[size_t(k)] = bindText(value);
            switch (value.type) {
            case ValueType::DateTime: kinds_[k] = value.dt.isValid() ? 'd' : '-'; break;
            case ValueType::Integer: kinds_[k] = 'i'; break;
            case ValueType::Float: kinds_[k] = 'f'; break;
            case ValueType::Text: kinds_[k] = value.s.isEmpty() ? '-' : readsAsNumber(value.s) ? 'n' : 't'; break;
            case ValueType::Blob: kinds_[k] = 'b'; break;
            case ValueType::Null: kinds_[k] = '-'; break;
            }
        }
    }
    void clearBindings() override
    {
        std::fill(binds_.begin(), binds_.end(), std::nullopt);
        kinds_.fill('-');
    }

    bool step() override
    {
        // The first step runs the statement and fetches the whole result; later steps only move
        // row_ through it. New binds therefore take effect after reset(), which drops the result.
        if (!result_) {
            run();
            row_ = -1;
        }
        // A statement without a row set has done its work by now and simply reports no row.
        if (PQresultStatus(result_) != PGRES_TUPLES_OK)
            return false;
        return ++row_ < PQntuples(result_);
    }
    void reset() override
    {
        PQclear(result_);
        result_ = nullptr;
        row_ = -1;
    }
    // A statement typed only from its binds has its columns once typed: a reader asks for them
    // before the first row, with the binds already set.
    int columnCount() const override
    {
        describeDeferred();
        return int(p_->columns.size());
    }
    ColumnInfo columnInfo(int index) const override
    {
        describeDeferred();
        return p_->columns.at(size_t(index));
    }
    Value column(int index) const override
    {
        if (!result_ || row_ < 0 || row_ >= PQntuples(result_))
            return Value::null();
        return readValue(result_, row_, index, p_->types[size_t(index)], p_->modifiers[size_t(index)]);
    }
    Value firstNonNull(int index, int withinRows = -1) override
    {
        if (!result_)
            return Value::null();
        // Searches from the current row onwards without moving it; before the first step to a row
        // it begins at row 0. With row_ at 5 and withinRows 10, `last` is 16 at most, so rows 5 to
        // 15 are looked at; 0 looks at the current row alone.
        const int last = withinRows < 0 ? PQntuples(result_) : std::min(PQntuples(result_), std::max(row_, 0) + withinRows + 1);
        for (int r = std::max(row_, 0); r < last; ++r)
            if (!PQgetisnull(result_, r, index))
                return readValue(result_, r, index, p_->types[size_t(index)], p_->modifiers[size_t(index)]);
        return Value::null();
    }
    std::int64_t rowsAffected() const override { return rows_; }
    const QString& sql() const override { return sql_; }
    ~PgStatement() override { PQclear(result_); }

private:
    void describeDeferred() const
    {
        // The kinds bound so far choose the types, so binds set later do not change the columns
        // found here.
        if (p_->deferred && p_->columns.empty())
            c_.typedStatement(*p_, kinds_);
    }
    void run()
    {
        // Comes before the transaction state is read below, and the statement itself may depend on
        // the clock and package state sent here.
        c_.beforeStatement();
        c_.trace(sql_);
        std::vector<const char*> values(binds_.size());
        // The pointers lead into binds_, which has to stay untouched until the call returns. A
        // null pointer is how libpq is told of an SQL NULL.
        for (size_t k = 0; k < binds_.size(); ++k)
            values[k] = binds_[k] ? binds_[k]->constData() : nullptr;
        QByteArray name = p_->name;
        if (p_->deferred) {
            // The plain name of a deferred statement was refused by the server, so only a typed
            // variant can be executed.
            name = c_.typedStatement(*p_, kinds_);
        } else if (kinds_.contains('d')) {
            // Only dates are typed where the server could type the rest itself.
            QByteArray dates = kinds_;
            // Kinds of "idt" are reduced to "-d-", so calls that differ in their other binds share
            // one variant.
            for (char& k : dates)
                k = k == 'd' ? 'd' : '-';
            name = c_.typedStatement(*p_, dates);
        }
        // Oracle undoes a failed statement alone; the server would abort the whole transaction.
        const bool guarded = c_.inTransaction();
        result_ = guarded ? c_.execGuarded(name, int(values.size()), values.data())
                          : PQexecPrepared(c_.handle(), name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(result_);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            // result_ is cleared before the exception leaves, so a later step() starts afresh and
            // the destructor does not free the result twice. The failed result is kept apart
            // because the rollback below runs a command of its own, and the error has to be read
            // from the original failure. Rolling back to the savepoint makes the transaction
            // usable again.
            PGresult* failed = result_;
            result_ = nullptr;
            if (guarded && PQtransactionStatus(c_.handle()) == PQTRANS_INERROR)
                c_.executeRaw(QStringLiteral("ROLLBACK TO SAVEPOINT quira_statement; RELEASE SAVEPOINT quira_statement"));
            Result keep(failed);
            c_.fail(sql_, failed);
        }
        // The count is an empty text for commands that have none, which becomes 0; for a SELECT it
        // is the number of rows fetched.
        const char* n = PQcmdTuples(result_);
        rows_ = n && *n ? std::strtoll(n, nullptr, 10) : 0;
    }

    PgConnection& c_;
    QString sql_;
    const PgConnection::Prepared* p_;
    std::vector<std::optional<QByteArray>> binds_;
    QByteArray kinds_;
    PGresult* result_ = nullptr;
    int row_ = -1;
    std::int64_t rows_ = 0;
};

// A statement the engine carries out itself.
class CommandStatement : public Statement {
public:
    CommandStatement(QString sql, std::function<void()> run) : sql_(std::move(sql)), run_(std::move(run)) {}
    void bind(const QString&, const Value&) override {}
    void clearBindings() override {}
    bool step() override
    {
        // The flag is set before the action runs, so an action that throws is not repeated by
        // another step(); reset() allows it to run again.
        if (!done_) {
            done_ = true;
            run_();
        }
        return false;
    }
    void reset() override { done_ = false; }
    int columnCount() const override { return 0; }
    ColumnInfo columnInfo(int) const override { return {}; }
    Value column(int) const override { return Value::null(); }
    std::int64_t rowsAffected() const override { return 0; }
    const QString& sql() const override { return sql_; }

private:
    QString sql_;
    std::function<void()> run_;
    bool done_ = false;
};

} // namespace

// ------------------------------------------------------------------------------------------

PgConnection::PgConnection(const PgOptions& options)
{
    QByteArray password;
    if (options.usePasswordSetting)
        password = installationSetting(QStringLiteral("DATABASE PASSWORD")).value_or(QString()).toUtf8();
    const QByteArray host = options.host.toUtf8(), port = options.port.toUtf8(), db = options.database.toUtf8(),
                     user = (options.user.isEmpty() ? QStringLiteral("quira") : options.user).toUtf8();
    std::vector<const char*> keys, values;
    auto add = [&](const char* k, const QByteArray& v) {
        // Empty options are left out, so libpq applies its own defaults for them. The arrays hold
        // bare pointers, which is why the byte arrays are named variables that outlive the connect
        // call.
        if (!v.isEmpty()) {
            keys.push_back(k);
            values.push_back(v.constData());
        }
    };
    add("host", host);
    add("port", port);
    add("dbname", db);
    add("user", user);
    add("password", password);
    const QByteArray encoding("UTF8"), app("quira");
    add("client_encoding", encoding);
    add("application_name", app);
    // libpq finds the end of both lists by a null keyword.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    // `values` points into this buffer, so it can be overwritten only after the connection attempt
    // has returned.
    password.fill('\0');
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // The message belongs to the connection object and has to be copied before PQfinish()
        // frees it. The destructor does not run for a constructor that throws, so the connection
        // is closed here.
        const QString message = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QStringLiteral("out of memory");
        if (conn_)
            PQfinish(conn_);
        conn_ = nullptr;
        throw EDatabaseError(message);
    }
    user_ = options.user.isEmpty() ? QStringLiteral("QUIRA") : options.user.trimmed().toUpper();
    initialize();
}

PgConnection::PgConnection(pg_conn* attached, const QString& user) : conn_(attached), owned_(false)
{
    // This session was opened elsewhere: owned_ is false, so neither close() nor the destructor
    // ends it. Without a user name, the one the session logged in with is used.
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        throw EDatabaseError(QStringLiteral("The session handed over is not connected"));
    user_ = user.isEmpty() ? QString::fromUtf8(PQuser(conn_)).toUpper() : user.toUpper();
    initialize();
}

PgConnection::~PgConnection()
{
    if (conn_ && owned_)
        PQfinish(conn_);
}

void PgConnection::close()
{
    if (conn_ && owned_)
        PQfinish(conn_);
    conn_ = nullptr;
}

pg_conn* PgConnection::detach()
{
    pg_conn* c = conn_;
    // A borrowed session is let go for good: the plain statements of the cache are deallocated and
    // conn_ becomes null. An owned connection is returned but stays with this object, which still
    // closes it.
    if (!owned_) {
        for (auto it = prepared_.cbegin(); it != prepared_.cend(); ++it)
            PQclear(PQexec(conn_, ("DEALLOCATE " + (*it)->name).constData()));
        conn_ = nullptr;
    }
    return c;
}

void PgConnection::initialize()
{
    // Warnings of the dialect's packages: state to keep past a failing call's rollback.
    PQsetNoticeReceiver(conn_, [](void* self, const PGresult* r) {
        // Replaces libpq's default of printing notices. Package state arrives as a warning with a
        // fixed primary text, its name in the detail and its value in the hint; other notices are
        // dropped. It is only queued here, since no command can be sent while another is being
        // processed, and beforeStatement() sends it later.
        const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        if (!primary || qstrcmp(primary, "quira-keep-package-state") != 0)
            return;
        const char* name = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL);
        const char* value = PQresultErrorField(r, PG_DIAG_MESSAGE_HINT);
        if (name && value)
            static_cast<PgConnection*>(self)->keptState_.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    }, this);
    char* u = PQescapeLiteral(conn_, user_.toUtf8().constData(), size_t(user_.toUtf8().size()));
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    char* z = PQescapeLiteral(conn_, zone.constData(), size_t(zone.size()));
    // The last argument false makes these settings last for the session, not just for one
    // transaction. The ISO date style is what parseTimestamp() relies on, the zone makes the
    // server's local time that of this machine, and the level "warning" lets the package state
    // warnings through to the receiver above.
    const QString setup = QStringLiteral("SELECT set_config('search_path', '%1', false), set_config('DateStyle', 'ISO, DMY', false), "
                                         "set_config('TimeZone', %2, false), set_config('quira.user', %3, false), "
                                         "set_config('quira.clock', '', false), set_config('client_min_messages', 'warning', false)")
                              .arg(QLatin1String(sessionSearchPath()), QString::fromUtf8(z), QString::fromUtf8(u));
    PQfreemem(u);
    PQfreemem(z);
    executeRaw(setup);
    loadSessionTables();
}

// The statement between a savepoint and its release, the three sent at once (one round trip, not
// three): the statement's own result, or the first failure.
PGresult* PgConnection::execGuarded(const QByteArray& statement, int count, const char* const* values)
{
    // When the connection cannot enter pipeline mode, the same three commands go one after
    // another. A failed statement leaves its savepoint in place, and the caller rolls back to it.
    if (PQenterPipelineMode(conn_) != 1) {
        executeRaw(QStringLiteral("SAVEPOINT quira_statement"));
        PGresult* r = PQexecPrepared(conn_, statement.constData(), count, values, nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(r);
        if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK)
            executeRaw(QStringLiteral("RELEASE SAVEPOINT quira_statement"));
        return r;
    }
    const bool sent = PQsendQueryParams(conn_, "SAVEPOINT quira_statement", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
        && PQsendQueryPrepared(conn_, statement.constData(), count, values, nullptr, nullptr, 0) == 1
        && PQsendQueryParams(conn_, "RELEASE SAVEPOINT quira_statement", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
        && PQpipelineSync(conn_) == 1;
    PGresult* outcome = nullptr;
    PGresult* failure = nullptr;
    // Each command's results end with a null; the sync's own result ends the lot.
    for (int command = 0; sent && command < 3; ++command) {
        // Command 1 is the statement proper; results of the savepoint and the release are just
        // cleared. After an error the server skips what follows and marks it as aborted: when the
        // statement violates a key, its error is kept as `failure` and the release's aborted
        // result is discarded.
        while (PGresult* r = PQgetResult(conn_)) {
            const ExecStatusType s = PQresultStatus(r);
            if (s == PGRES_FATAL_ERROR && !failure)
                failure = r;
            else if (command == 1 && !outcome && s != PGRES_PIPELINE_ABORTED)
                outcome = r;
            else
                PQclear(r);
        }
    }
    // The results have to be read up to the sync, because libpq refuses to leave pipeline mode
    // while some are pending.
    while (PGresult* r = PQgetResult(conn_)) {
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            break;
    }
    PQexitPipelineMode(conn_);
    // A failure takes precedence even when the statement itself succeeded, for example if the
    // release failed.
    if (failure) {
        PQclear(outcome);
        return failure;
    }
    // Reached when the commands could not be sent or brought no result; fail() then takes the
    // connection's own message.
    if (!outcome)
        fail(QStringLiteral("SAVEPOINT"));
    return outcome;
}

void PgConnection::executeRaw(const QString& sql)
{
    // The simple protocol lets one text carry several commands separated by ";", which the
    // rollback and release pairs need. It takes no binds, so callers escape their literals first.
    Result r(PQexec(conn_, sql.toUtf8().constData()));
    if (!r.ok())
        fail(sql, r.r);
}

void PgConnection::attach(const QString& link, const QString& database)
{
    // The link name goes into the server name without quotes, so nothing but letters, digits and
    // underscores is let in.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!valid.match(link).hasMatch())
        throw EDatabaseError(QStringLiteral("Invalid database link name: %1").arg(link));
    auto literal = [this](const QByteArray& text) {
        char* e = PQescapeLiteral(conn_, text.constData(), size_t(text.size()));
        const QString quoted = QString::fromUtf8(e);
        PQfreemem(e);
        return quoted;
    };
    // The linked database is on this server, reached as this session's user; attaching again
    // replaces what an earlier attach imported.
    const QString server = QStringLiteral("quira_link_") + link.toLower();
    executeRaw(QStringLiteral("CREATE EXTENSION IF NOT EXISTS postgres_fdw"));
    // CASCADE also removes the user mapping and foreign tables that depended on the earlier
    // server, so the commands below start from nothing.
    executeRaw(QStringLiteral("DROP SERVER IF EXISTS %1 CASCADE").arg(server));
    QString options = QStringLiteral("dbname %1").arg(literal(database.toUtf8()));
    // The foreign server gets the host and port of the current connection, and an empty one is
    // left out.
    if (const char* host = PQhost(conn_); host && *host)
        options += QStringLiteral(", host %1").arg(literal(host));
    if (const char* port = PQport(conn_); port && *port)
        options += QStringLiteral(", port %1").arg(literal(port));
    executeRaw(QStringLiteral("CREATE SERVER %1 FOREIGN DATA WRAPPER postgres_fdw OPTIONS (%2)").arg(server, options));
    executeRaw(QStringLiteral("CREATE USER MAPPING FOR CURRENT_USER SERVER %1 OPTIONS (user %2)").arg(server, literal(PQuser(conn_))));
    for (const QString& schema : sqlite::productSchemaNames()) {
        const QString local = sqlite::linkedSchema(link, schema);
        executeRaw(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE; CREATE SCHEMA \"%1\"").arg(local));
        // A schema the linked database does not have is simply not there through the link.
        executeRaw(QStringLiteral("DO $$ BEGIN IMPORT FOREIGN SCHEMA %1 FROM SERVER %2 INTO \"%3\"; "
                                  "EXCEPTION WHEN fdw_schema_not_found THEN NULL; END $$")
                       .arg(schema.toLower(), server, local));
    }
    // Statements and column kinds cached before the import do not know the new tables.
    schemaChanged();
}

void PgConnection::fail(const QString& statement, PGresult* result) const
{
    QString message, state;
    // The result's own fields come first, because the connection's message changes with later
    // commands. This function throws on every path and does not free the result, which stays with
    // the caller.
    if (result) {
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        message = QString::fromUtf8(primary ? primary : PQresultErrorMessage(result)).trimmed();
        state = QString::fromLatin1(code ? code : "");
    }
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    throw EDatabaseError(oracleWording(result, message, state), statement, 0, state);
}

void PgConnection::beforeStatement()
{
    settleTransaction();
    pushClock();
    // A setting made inside a transaction is undone by its rollback, which is what this state has
    // to outlive; it therefore waits until no transaction is open. The queue is emptied before
    // sending, so state that arrives meanwhile is kept for the next call.
    if (!keptState_.isEmpty() && !inTransaction()) {
        const auto kept = std::exchange(keptState_, {});
        for (const auto& [name, value] : kept) {
            const QByteArray n = name.toUtf8(), v = value.toUtf8();
            char* en = PQescapeLiteral(conn_, n.constData(), size_t(n.size()));
            char* ev = PQescapeLiteral(conn_, v.constData(), size_t(v.size()));
            const QString set = QStringLiteral("SELECT set_config(%1, %2, false)").arg(QString::fromUtf8(en), QString::fromUtf8(ev));
            PQfreemem(en);
            PQfreemem(ev);
            executeRaw(set);
        }
    }
}

void PgConnection::pushClock()
{
    const QString now = clock_ ? clock_().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    // The clock is compared as text in whole seconds, so several statements within one second cost
    // one round trip. clockSent_ changes only after the server took the value, so a failed attempt
    // is repeated.
    if (now == clockSent_)
        return;
    executeRaw(QStringLiteral("SELECT set_config('quira.clock', '%1', false)").arg(now));
    clockSent_ = now;
}

QString PgConnection::tableName(unsigned oid)
{
    // The server gives oid 0 for a column that does not come straight from a table, such as an
    // expression.
    if (oid == 0)
        return {};
    auto it = tableNames_.constFind(oid);
    if (it != tableNames_.cend())
        return *it;
    Result r(PQexec(conn_, QStringLiteral("SELECT relname FROM pg_class WHERE oid = %1").arg(oid).toUtf8().constData()));
    QString name = r.ok() && PQntuples(r.r) == 1 ? QString::fromUtf8(PQgetvalue(r.r, 0, 0)).toUpper() : QString();
    // A session table's own name, not its flat temporary name.
    const int flat = int(name.indexOf(QLatin1String("__")));
    // For a registered session table QUIRA_FIN__TMP_X the part after the first "__" is returned,
    // TMP_X. Other names containing "__" are left alone.
    if (flat >= 0 && sessionTables_.contains(name))
        name = name.mid(flat + 2);
    tableNames_.insert(oid, name);
    return name;
}

DialectCatalog PgConnection::dialectCatalog()
{
    // The two catalog queries are repeated only after the schema generation has moved; otherwise
    // the sets already in memory serve.
    if (routinesSchema_ != schemaGeneration()) {
        // A package is a schema of its own: quira_fin__pkg_x.f is QUIRA_FIN.PKG_X.F.
        Result r(PQexec(conn_, "SELECT upper(replace(n.nspname, '__', '.')) || '.' || upper(p.proname) FROM pg_proc p "
                               "JOIN pg_namespace n ON n.oid = p.pronamespace "
                               "WHERE n.nspname LIKE 'quira%' AND n.nspname NOT IN ('quira_ora', 'quira_meta')"));
        routines_.clear();
        if (r.ok())
            for (int k = 0; k < PQntuples(r.r); ++k)
                routines_.insert(QString::fromUtf8(PQgetvalue(r.r, k, 0)));
        // The kinds of the product's columns, for the conversions Oracle makes of a text facing them.
        Result c(PQexec(conn_, "SELECT upper(c.table_schema) || '__' || upper(c.table_name), upper(c.column_name), c.data_type "
                               "FROM information_schema.columns c WHERE c.table_schema LIKE 'quira%' "
                               "AND c.table_schema NOT IN ('quira_ora', 'quira_meta') "
                               "UNION ALL SELECT upper(c.table_name), upper(c.column_name), c.data_type "
                               "FROM information_schema.columns c WHERE c.table_schema LIKE 'pg_temp%'"));
        columnKinds_.clear();
        columnKindsByName_.clear();
        if (c.ok()) {
            for (int k = 0; k < PQntuples(c.r); ++k) {
                const QByteArray type(PQgetvalue(c.r, k, 2));
                sqlite::ColumnKind kind = sqlite::ColumnKind::Other;
                if (type == "character varying" || type == "character" || type == "text")
                    kind = sqlite::ColumnKind::Text;
                else if (type == "numeric" || type == "bigint" || type == "integer" || type == "smallint" || type == "double precision" || type == "real")
                    kind = sqlite::ColumnKind::Number;
                else if (type.startsWith("timestamp") || type == "date")
                    kind = sqlite::ColumnKind::Date;
                QString table = QString::fromUtf8(PQgetvalue(c.r, k, 0));
                // A session table's own name is its flat name already.
                const QString column = QString::fromUtf8(PQgetvalue(c.r, k, 1));
                columnKinds_[table].insert(column, kind);
                auto it = columnKindsByName_.find(column);
                // The map by bare name answers when the table is not known, so it must hold for
                // every table: if DATA is a date in one and a text in another, it becomes Other.
                if (it == columnKindsByName_.end())
                    columnKindsByName_.insert(column, kind);
                else if (*it != kind)
                    *it = sqlite::ColumnKind::Other;
            }
        }
        routinesSchema_ = schemaGeneration();
    }
    DialectCatalog catalog;
    catalog.target = DialectTarget::Postgres;
    // These functions read the connection's members when they are called, so a catalog must not be
    // used beyond the life of the connection.
    catalog.isRoutine = [this](const QString& name) { return routines_.contains(name.toUpper()); };
    catalog.isSessionTable = [this](const QString& flat) { return sessionTables_.contains(flat); };
    catalog.columnKind = [this](const QString& table, const QString& column) {
        const QString name = column.toUpper();
        // Without a table the answer comes from the map by bare column name; NotFound says that no
        // table read has such a column.
        if (table.isEmpty())
            return columnKindsByName_.value(name, sqlite::ColumnKind::NotFound);
        // The adapter names a table as written: SCHEMA.TABLE reaches it as its flat name.
        const auto t = columnKinds_.constFind(sqlite::flatName(table));
        return t == columnKinds_.cend() ? sqlite::ColumnKind::NotFound : t->value(name, sqlite::ColumnKind::NotFound);
    };
    return catalog;
}

const PgConnection::Prepared& PgConnection::prepared(const QString& oracleSql)
{
    // Plans and column descriptions made under the old schema may no longer fit. The server's
    // statements are deallocated together with the cache, and the table names go too, since they
    // are found by oid.
    if (preparedSchema_ != schemaGeneration()) {
        if (!prepared_.isEmpty())
            executeRaw(QStringLiteral("DEALLOCATE ALL"));
        prepared_.clear();
        tableNames_.clear();
        preparedSchema_ = schemaGeneration();
    }
    // The key is the statement exactly as the caller wrote it, so translation and preparation
    // happen once per text and schema generation.
    auto it = prepared_.constFind(oracleSql);
    if (it != prepared_.cend())
        return **it;
    const Rewritten rw = sqlite::rewriteSql(oracleSql, dialectCatalog());
    auto p = std::make_shared<Prepared>();
    // The counter is not reset with the cache, so a name such as q7 is not used twice by this
    // connection.
    p->name = "q" + QByteArray::number(++statementCounter_);
    p->params = rw.params;
    p->quotedNames = rw.quotedNames;
    p->serverSql = rw.sql;
    p->oracleSql = oracleSql;
    {
        // A statement the server refuses must not abort the transaction it was prepared in.
        const bool guarded = inTransaction();
        if (guarded)
            executeRaw(QStringLiteral("SAVEPOINT quira_prepare"));
        Result r(PQprepare(conn_, p->name.constData(), rw.sql.toUtf8().constData(), int(rw.params.size()), nullptr));
        if (guarded)
            executeRaw(r.ok() ? QStringLiteral("RELEASE SAVEPOINT quira_prepare")
                              : QStringLiteral("ROLLBACK TO SAVEPOINT quira_prepare; RELEASE SAVEPOINT quira_prepare"));
        if (!r.ok()) {
            const char* state = PQresultErrorField(r.r, PG_DIAG_SQLSTATE);
            // Ambiguous function, undetermined or inconsistently deduced bind type: the binds' own
            // types decide once they are known.
            if (!state || (qstrcmp(state, "42725") != 0 && qstrcmp(state, "42P18") != 0 && qstrcmp(state, "42P08") != 0)
                || rw.params.isEmpty())
                fail(oracleSql, r.r);
            // The entry is cached without a usable server statement and without columns.
            // typedStatement() completes it when the first binds are known, and until then a
            // repeated prepare finds it here and does not ask the server again.
            p->deferred = true;
            return **prepared_.insert(oracleSql, p);
        }
    }
    describe(*p, p->name);
    return **prepared_.insert(oracleSql, p);
}

void PgConnection::describe(Prepared& prepared, const QByteArray& statement)
{
    Prepared* p = &prepared;
    const QString& oracleSql = p->oracleSql;
    const QStringList& quotedNames = p->quotedNames;
    Result d(PQdescribePrepared(conn_, statement.constData()));
    if (!d.ok())
        fail(oracleSql, d.r);
    // A deferred entry is described through its first accepted variant, so the lists are rebuilt
    // from empty. The three stay parallel: column k has its info, type and modifier at index k.
    p->columns.clear();
    p->types.clear();
    p->modifiers.clear();
    const int n = PQnfields(d.r);
    for (int k = 0; k < n; ++k) {
        const unsigned type = PQftype(d.r, k);
        const int modifier = PQfmod(d.r, k);
        const unsigned table = PQftable(d.r, k);
        ColumnInfo info;
        info.name = resultName(QString::fromUtf8(PQfname(d.r, k)), quotedNames);
        // Only columns read straight from a table carry a declared type and a table name; an
        // expression such as COUNT(*) has just its name. Its server type is still stored below for
        // readValue().
        if (table != 0) {
            info.declType = declType(type, modifier);
            info.table = tableName(table);
        }
        p->columns.push_back(info);
        p->types.push_back(type);
        p->modifiers.push_back(modifier);
    }
}

QByteArray PgConnection::typedStatement(const Prepared& p, const QByteArray& kinds)
{
    auto& variants = const_cast<Prepared&>(p).typed;
    // Accepted variants are remembered by the kinds of the binds, so the search below runs once
    // for each combination.
    auto it = variants.constFind(kinds);
    if (it != variants.cend())
        return *it;
    // NULL binds stay untyped; where the server cannot type them so, they are tried as a text, a
    // number and a date, the first the statement accepts. A statement whose NULL binds need
    // different kinds (NVL(:VALOR, 0) beside TRUNC(:DATA_DESCONTO)) then has them typed one by one:
    // the bind the server's error points at takes the next kind until the statement is accepted.
    // A text that reads as a number ('n') is a text first; where the statement takes no text
    // there, a number, as Oracle converts a bound text facing a number (NVL(:EMPRESA, 0)).
    const QByteArray asTexts = QByteArray(kinds).replace('n', 't');
    // The order is the order of preference. For a deferred statement with the kinds "n-", the
    // attempts are "t-", "f-", "tt", "tf" and "td".
    QList<QByteArray> attempts{asTexts};
    if (kinds.contains('n'))
        attempts << QByteArray(kinds).replace('n', 'f');
    if (p.deferred && kinds.contains('-'))
        for (const char k : {'t', 'f', 'd'})
            attempts << QByteArray(asTexts).replace('-', k);
    const auto tryPrepare = [&](const QByteArray& tried, Result& r) {
        // Type 0 leaves the choice to the server, which is what '-' stands for.
        std::vector<unsigned> types(size_t(tried.size()), 0);
        for (int k = 0; k < tried.size(); ++k) {
            switch (tried[k]) {
            case 'd': types[size_t(k)] = TimestampOid; break;
            case 'i': types[size_t(k)] = Int8Oid; break;
            case 'f': types[size_t(k)] = NumericOid; break;
            case 't': types[size_t(k)] = TextOid; break;
            case 'b': types[size_t(k)] = ByteaOid; break;
            default: break;
            }
        }
        // The server cuts names at 63 bytes: a statement of many binds is named by a digest of
        // its kinds, not by the kinds themselves.
        const QByteArray name = tried.size() <= 40 ? p.name + "_" + tried
                                                   : p.name + "_h" + QCryptographicHash::hash(tried, QCryptographicHash::Sha1).toHex().left(32);
        // Binds of other kinds may come to the same typing (a text that reads as a number).
        for (const QByteArray& made : std::as_const(variants))
            if (made == name)
                return name;
        const bool guarded = inTransaction();
        if (guarded)
            executeRaw(QStringLiteral("SAVEPOINT quira_prepare"));
        // The result is stored in the caller's object, so the last attempt's error is still at
        // hand when everything has been refused.
        r.r = PQprepare(conn_, name.constData(), p.serverSql.toUtf8().constData(), int(types.size()), types.data());
        if (guarded)
            executeRaw(r.ok() ? QStringLiteral("RELEASE SAVEPOINT quira_prepare")
                              : QStringLiteral("ROLLBACK TO SAVEPOINT quira_prepare; RELEASE SAVEPOINT quira_prepare"));
        return r.ok() ? name : QByteArray();
    };
    // The name is filed under the original kinds, not those that were tried, so the next call with
    // such binds finds it at once. This is also the first moment a deferred statement can be
    // described.
    const auto accepted = [&](const QByteArray& name) {
        variants.insert(kinds, name);
        if (p.deferred && p.columns.empty())
            describe(const_cast<Prepared&>(p), name);
        return name;
    };
    for (int a = 0; a < attempts.size(); ++a) {
        Result r(nullptr);
        const QByteArray name = tryPrepare(attempts[a], r);
        if (!name.isEmpty())
            return accepted(name);
        if (a + 1 < attempts.size())
            continue;
        // Only NULL binds leave something to vary, so otherwise the server's last error is final.
        if (!p.deferred || !kinds.contains('-'))
            fail(p.oracleSql, r.r);
    }
    static const QRegularExpression bindRef(QStringLiteral("\\$(\\d+)"));
    QByteArray tried = asTexts;
    // A NULL bind moves at most three times, from '-' to 'f', 'd' and 't', so 3 * n changes are
    // the limit and one more round tries the last of them.
    for (int round = 0; round <= 3 * kinds.size(); ++round) {
        Result r(nullptr);
        const QByteArray name = tryPrepare(tried, r);
        if (!name.isEmpty())
            return accepted(name);
        const char* at = PQresultErrorField(r.r, PG_DIAG_STATEMENT_POSITION);
        // The server counts characters from 1 and the string from 0. Without a position the loop
        // below finds no bind and the error is raised.
        const int position = at ? QByteArray(at).toInt() - 1 : -1;
        int pick = -1;
        for (auto m = bindRef.globalMatch(p.serverSql, std::max(position, 0)); position >= 0 && m.hasNext();) {
            const int k = m.next().captured(1).toInt() - 1;
            // Takes the first NULL bind at or after the error's position that still has a kind
            // left to try. Binds with a value are not touched, as their kind is known.
            if (k >= 0 && k < kinds.size() && kinds[k] == '-' && tried[k] != 't') {
                pick = k;
                break;
            }
        }
        if (pick < 0)
            fail(p.oracleSql, r.r);
        // With kinds of "--" and errors pointing twice at $2, the tries are "--", "-f" and "-d".
        tried[pick] = tried[pick] == '-' ? 'f' : tried[pick] == 'f' ? 'd' : 't';
    }
    throw EDatabaseError(QStringLiteral("The statement could not be prepared"), p.oracleSql);
}

std::unique_ptr<Statement> PgConnection::prepare(const QString& sql)
{
    // The order of the tests matters: sequences, session tables and their indexes also begin with
    // CREATE, so prepareCommand() has to see them before the general DDL branch. DDL and commands
    // do nothing until they are stepped, whereas PgStatement has the server prepare its text right
    // here.
    const QStringList w = leadingWords(sql, 4);
    if (isAnonymousBlock(w))
        return std::make_unique<sqlite::BlockStatement>(*this, sql);
    if (auto command = prepareCommand(sql))
        return command;
    if (isDdl(w)) {
        // DDL ends the running transaction first, as Oracle's does (not inside a script).
        return std::make_unique<CommandStatement>(sql, [this, sql] {
            beforeStatement();
            if (scriptDepth_ == 0 && inTransaction())
                commit();
            // Translated when the statement is stepped, so the catalog reflects DDL carried out
            // between prepare and step.
            const Rewritten rw = sqlite::rewriteSql(sql, dialectCatalog());
            trace(sql);
            try {
                executeRaw(rw.sql);
            } catch (const EDatabaseError& e) {
                // The error is raised again with the statement as the caller wrote it, in place of
                // the translated text, and keeps its SQLSTATE.
                throw EDatabaseError(e.message(), sql, 0, e.sqlState());
            }
            schemaChanged();
        });
    }
    return std::make_unique<PgStatement>(*this, sql);
}

std::unique_ptr<Statement> PgConnection::prepareCommand(const QString& sql)
{
    const QStringList w = leadingWords(sql, 4);
    if (w.isEmpty())
        return nullptr;
    const QString& first = w[0];
    // ROLLBACK TO a savepoint does not end the transaction, so it is not caught here and goes to
    // the server as an ordinary statement.
    if (first == QLatin1String("COMMIT") || (first == QLatin1String("ROLLBACK") && !w.contains(QLatin1String("TO")))) {
        const bool isCommit = first == QLatin1String("COMMIT");
        return std::make_unique<CommandStatement>(sql, [this, isCommit] { isCommit ? commit() : rollback(); });
    }
    if (first == QLatin1String("CREATE") && w.size() >= 2 && w[1] == QLatin1String("SEQUENCE")) {
        // Oracle's options the server writes otherwise (or has no use for).
        QString out;
        // "NOCACHE NOCYCLE ORDER" comes out as "NO CYCLE": caching and ordering words are dropped
        // and the NO forms are split in two. Working on tokens leaves quoted names untouched.
        for (const Token& t : tokenize(sql)) {
            const QString u = t.text.toUpper();
            if (t.kind == TokenKind::Identifier && (u == QLatin1String("NOCACHE") || u == QLatin1String("NOORDER") || u == QLatin1String("ORDER")))
                continue;
            if (t.kind == TokenKind::Identifier && (u == QLatin1String("NOCYCLE") || u == QLatin1String("NOMAXVALUE") || u == QLatin1String("NOMINVALUE")))
                out += QStringLiteral("NO ") + u.mid(2);
            else if (t.kind == TokenKind::Operator && t.text == QLatin1String(";"))
                continue;
            else
                out += t.text;
        }
        // A MAXVALUE beyond 64 bits is the server's largest.
        static const QRegularExpression huge(QStringLiteral("MAXVALUE\\s+\\d{19,}"), QRegularExpression::CaseInsensitiveOption);
        // Nineteen digits are taken as the border, so a value of 28 nines turns into NO MAXVALUE.
        out.replace(huge, QStringLiteral("NO MAXVALUE"));
        return std::make_unique<CommandStatement>(sql, [this, out, sql] {
            beforeStatement();
            if (scriptDepth_ == 0 && inTransaction())
                commit();
            try {
                executeRaw(out);
            } catch (const EDatabaseError& e) {
                throw EDatabaseError(e.message(), sql, 0, e.sqlState());
            }
            schemaChanged();
        });
    }
    if (first == QLatin1String("CREATE") && w.size() >= 3 && w[1] == QLatin1String("GLOBAL") && w[2] == QLatin1String("TEMPORARY")) {
        return std::make_unique<CommandStatement>(sql, [this, sql] {
            beforeStatement();
            const std::vector<Token> t = significant(sql);
            // The words CREATE GLOBAL TEMPORARY TABLE take up indexes 0 to 3, so the name starts
            // at 4.
            size_t i = 4;
            const QString name = sqlite::flatName(dottedName(t, i));
            for (size_t k = 0; k + 2 < t.size(); ++k)
                if (t[k].isWord("ON") && t[k + 1].isWord("COMMIT") && t[k + 2].isWord("DELETE"))
                    throw EDatabaseError(QStringLiteral("Session tables that lose their rows at commit are not supported: %1").arg(name), sql);
            // A temporary table exists only in its own session, so the DDL is stored for
            // loadSessionTables() to repeat in sessions opened later. The refusal above comes
            // first, so an unsupported table is not stored.
            storeSessionDdl(name, sql);
            createSessionTable(sql);
            schemaChanged();
        });
    }
    if (first == QLatin1String("CREATE") && w.size() >= 2 && (w[1] == QLatin1String("INDEX") || w[1] == QLatin1String("UNIQUE"))) {
        // An index of a session table is kept with the table, so that every session's copy has it.
        DialectCatalog catalog;
        catalog.target = DialectTarget::Postgres;
        sqlite::IndexStatement index;
        // An index on an ordinary table falls through to the general DDL branch. The session
        // tables are consulted while preparing, so the table has to exist by then.
        if (sqlite::parseCreateIndex(sql, catalog, index) && sessionTables_.contains(index.table)) {
            return std::make_unique<CommandStatement>(sql, [this, index, sql] {
                beforeStatement();
                storeSessionDdl(index.table + u'#' + index.index, sql);
                executeRaw(index.sessionSql);
                schemaChanged();
            });
        }
    }
    if (first == QLatin1String("ALTER") && w.size() >= 2 && w[1] == QLatin1String("SESSION")) {
        // ALTER SESSION SET NAME = 'value' ...: the session's settings the dialect's functions read.
        return std::make_unique<CommandStatement>(sql, [this, sql] {
            const std::vector<Token> t = significant(sql);
            // After ALTER SESSION SET the tokens come in threes: name, "=", value. NLS_DATE_FORMAT
            // = 'DD/MM/YYYY' sets quira.nls_date_format, with the quotes removed and doubled ones
            // halved.
            for (size_t k = 3; k + 2 < t.size(); k += 3) {
                if (t[k + 1].text != QLatin1String("="))
                    throw EDatabaseError(QStringLiteral("ORA-00922: missing or invalid option"), sql);
                const QString name = t[k].text.toLower();
                QString value = t[k + 2].text;
                if (value.startsWith(u'\''))
                    value = value.mid(1, value.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
                // The name is placed inside the setting's quoted name as it is, so only letters
                // and underscores pass; the value is escaped instead.
                static const QRegularExpression valid(QStringLiteral("^[a-z_]+$"));
                if (!valid.match(name).hasMatch())
                    throw EDatabaseError(QStringLiteral("ORA-00922: missing or invalid option"), sql);
                const QByteArray v = value.toUtf8();
                char* e = PQescapeLiteral(conn_, v.constData(), size_t(v.size()));
                const QString set = QStringLiteral("SELECT set_config('quira.%1', %2, false)").arg(name, QString::fromUtf8(e));
                PQfreemem(e);
                executeRaw(set);
            }
        });
    }
    return nullptr;
}

void PgConnection::storeSessionDdl(const QString& name, const QString& ddl)
{
    const QByteArray nome = name.toUtf8();
    const QByteArray texto = ddl.toUtf8();
    char* n = PQescapeLiteral(conn_, nome.constData(), size_t(nome.size()));
    char* d = PQescapeLiteral(conn_, texto.constData(), size_t(texto.size()));
    // Storing a name again replaces its DDL, so a table defined anew does not fail on the existing
    // row.
    const QString ins = QStringLiteral("INSERT INTO quira_meta.session_table (name, ddl) VALUES (%1, %2) "
                                       "ON CONFLICT (name) DO UPDATE SET ddl = EXCLUDED.ddl")
                            .arg(QString::fromUtf8(n), QString::fromUtf8(d));
    PQfreemem(n);
    PQfreemem(d);
    executeRaw(ins);
}

void PgConnection::loadSessionTables()
{
    Result r(PQexec(conn_, "SELECT ddl FROM quira_meta.session_table WHERE to_regclass('quira_meta.session_table') IS NOT NULL ORDER BY name"));
    if (!r.ok()) {
        // A database without the dialect's library has no session tables yet.
        return;
    }
    QStringList ddl;
    for (int k = 0; k < PQntuples(r.r); ++k)
        ddl << QString::fromUtf8(PQgetvalue(r.r, k, 0));
    // Tables first: each table's indexes sort after it (TABLE#INDEX).
    DialectCatalog catalog;
    catalog.target = DialectTarget::Postgres;
    for (const QString& d : ddl) {
        sqlite::IndexStatement index;
        // A text that does not parse as an index is taken for a table. An index is created only if
        // its table was registered earlier in this loop.
        if (!sqlite::parseCreateIndex(d, catalog, index))
            createSessionTable(d);
        else if (sessionTables_.contains(index.table))
            executeRaw(index.sessionSql);
    }
}

// The session's own copy of a session table.
void PgConnection::createSessionTable(const QString& oracleDdl)
{
    const std::vector<Token> all = tokenize(oracleDdl);
    QString rest;
    int words = 0;
    bool started = false;
    for (size_t k = 0; k < all.size(); ++k) {
        const Token& tok = all[k];
        if (!started) {
            // Only identifiers are counted, so comments and line breaks between the four words do
            // not matter. What follows TABLE is collected in `rest`.
            if (tok.kind == TokenKind::Identifier && ++words == 4)   // CREATE GLOBAL TEMPORARY TABLE
                started = true;
            continue;
        }
        // ON ends the text only before COMMIT; an ON DELETE of a foreign key remains part of the
        // definition.
        if (tok.isWord("ON")) {
            size_t j = k + 1;
            while (j < all.size() && all[j].kind == TokenKind::Whitespace)
                ++j;
            if (j < all.size() && all[j].isWord("COMMIT"))
                break;
        }
        rest += tok.text;
    }
    rest = rest.trimmed();
    while (rest.endsWith(u';'))
        rest = rest.chopped(1).trimmed();
    const std::vector<Token> nameToks = significant(rest);
    size_t i = 0;
    const QString dotted = dottedName(nameToks, i);
    const QString flat = sqlite::flatName(dotted);
    const int open = int(rest.indexOf(u'('));
    if (open < 0)
        throw EDatabaseError(QStringLiteral("ORA-00906: missing left parenthesis"), oracleDdl);
    DialectCatalog catalog;
    catalog.target = DialectTarget::Postgres;
    // The adapter is given an ordinary CREATE TABLE under the flat name, so column types are
    // translated as for other tables.
    const Rewritten rw = sqlite::rewriteSql(QStringLiteral("CREATE TABLE ") + flat + u' ' + rest.mid(open), catalog);
    QString sql = rw.sql;
    // Replaces the first twelve characters, which requires the translated text still to begin with
    // CREATE TABLE. IF NOT EXISTS keeps a table the session already has, together with its rows.
    sql.replace(0, int(QStringLiteral("CREATE TABLE").size()), QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS"));
    executeRaw(sql);
    sessionTables_.insert(flat);
}

QString PgConnection::callProcedure(const QString& routine, std::vector<Value>& args)
{
    // Called for its side effect: it refreshes routines_ when the schema has changed, and the
    // catalog it returns is not needed.
    dialectCatalog();
    if (!routines_.contains(routine.toUpper()))
        return QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(routine);
    // The server's form of a procedure is a function returning nothing.
    QString sql = QStringLiteral("SELECT ") + routine + u'(';
    // The arguments are bound by position under made-up names; two of them give "(:QUIRA_ARG1,
    // :QUIRA_ARG2) FROM DUAL". An error inside the procedure is thrown, unlike the unknown name
    // above, which is returned as text.
    BindList binds;
    for (size_t k = 0; k < args.size(); ++k) {
        const QString name = QStringLiteral("QUIRA_ARG%1").arg(k + 1);
        sql += (k ? QStringLiteral(", :") : QStringLiteral(":")) + name;
        binds.emplace_back(name, args[k]);
    }
    sql += QStringLiteral(") FROM DUAL");
    queryValue(sql, binds);
    return {};
}

bool PgConnection::transactionWrote()
{
    // The server gives a transaction its id at the first write, so a null id means nothing has
    // been written so far. A failed query counts as not written.
    Result r(PQexec(conn_, "SELECT pg_current_xact_id_if_assigned() IS NOT NULL"));
    return r.ok() && PQntuples(r.r) == 1 && PQgetvalue(r.r, 0, 0)[0] == 't';
}

bool PgConnection::inTransaction() const
{
    // A transaction in error still counts as open, since it has to be ended by a rollback before
    // the session can go on.
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void PgConnection::begin()
{
    // Has to precede BEGIN: clock and package state are then set outside the transaction and
    // survive its rollback.
    beforeStatement();
    executeRaw(QStringLiteral("BEGIN"));
    trace(QStringLiteral("BEGIN"));
}

void PgConnection::commit()
{
    if (!inTransaction())
        return;
    // Listeners hear of the commit before it is sent, so both failure paths below follow up with
    // reportRollback().
    reportCommit();
    Result r(PQexec(conn_, "COMMIT"));
    if (!r.ok()) {
        reportRollback();
        fail(QStringLiteral("COMMIT"), r.r);
    }
    // A transaction in error ends in a rollback, which the server reports as such.
    if (QByteArray(PQcmdStatus(r.r)) == "ROLLBACK") {
        reportRollback();
        throw EDatabaseError(QStringLiteral("The transaction was rolled back"), QStringLiteral("COMMIT"));
    }
    trace(QStringLiteral("COMMIT"));
}

void PgConnection::rollback()
{
    if (!inTransaction())
        return;
    executeRaw(QStringLiteral("ROLLBACK"));
    reportRollback();
    trace(QStringLiteral("ROLLBACK"));
}

QDateTime PgConnection::serverNow() const
{
    // A clock that has been set takes precedence over the server's time. Otherwise the server
    // gives its local time in whole seconds, in the session's zone.
    if (clock_)
        return clock_();
    Result r(PQexec(conn_, "SELECT to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS')"));
    if (!r.ok() || PQntuples(r.r) != 1)
        fail(QStringLiteral("SYSDATE"), r.r);
    return parseTimestamp(PQgetvalue(r.r, 0, 0), PQgetlength(r.r, 0, 0));
}

void PgConnection::setServerClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

void PgConnection::setTrace(std::function<void(const QString&)> trace) { trace_ = std::move(trace); }

void PgConnection::executeScript(const QString& script)
{
    // A counter rather than a flag, so that a script run from within another does not end the
    // outer one's state. While it is above zero, DDL does not commit the running transaction. The
    // catch block restores it before passing the error on.
    ++scriptDepth_;
    try {
        forEachScriptStatement(script, [this](const QString& stmt) { execute(stmt); });
    } catch (...) {
        --scriptDepth_;
        throw;
    }
    --scriptDepth_;
}

std::unique_ptr<PgConnection> openPostgres(const PgOptions& options) { return std::make_unique<PgConnection>(options); }

void installOracleLibrary(PgConnection& connection)
{
    connection.executeRaw(oracleLibrarySql());
    // Set again after the library's script, so the session continues with its own search path
    // whatever the script left behind.
    connection.executeRaw(QStringLiteral("SELECT set_config('search_path', '%1', false)").arg(QLatin1String(sessionSearchPath())));
}

bool isPostgresUri(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

PgOptions optionsFromUri(const QString& uri)
{
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(uri.toUtf8().constData(), &err);
    if (!opts) {
        // The message is copied before libpq's buffer is freed; it can be null when memory ran
        // out.
        const QString message = err ? QString::fromUtf8(err).trimmed() : QStringLiteral("invalid connection URI");
        PQfreemem(err);
        throw EDatabaseError(message);
    }
    PgOptions o;
    bool password = false;
    // The list covers the options libpq knows and ends with a null keyword; those the URI does not
    // mention have a null value and keep the defaults of PgOptions.
    for (PQconninfoOption* k = opts; k->keyword; ++k) {
        if (!k->val)
            continue;
        const QByteArray key(k->keyword);
        const QString val = QString::fromUtf8(k->val);
        if (key == "password" && !val.isEmpty())
            password = true;
        else if (key == "host")
            o.host = val;
        else if (key == "port")
            o.port = val;
        else if (key == "dbname")
            o.database = val;
        else if (key == "user")
            o.user = val;
    }
    PQconninfoFree(opts);
    // Raised only after the list has been freed. An empty password in the URI is let through.
    if (password)
        throw EDatabaseError(QStringLiteral("the database password belongs in the installation setting DATABASE PASSWORD"));
    return o;
}

void registerPostgresDriver(std::function<void(PgConnection&)> onOpen)
{
    registerDriver(QStringLiteral("POSTGRES"), [onOpen](const QStringList& params) -> std::unique_ptr<Connection> {
        PgOptions options;
        for (const QString& line : params) {
            // Splits at the first "=", so a value may contain more of them, as a URI with query
            // options does. Lines without one are skipped.
            const int eq = int(line.indexOf(u'='));
            if (eq < 0)
                continue;
            const QString key = line.left(eq).trimmed().toUpper();
            const QString value = line.mid(eq + 1).trimmed();
            if (key == QLatin1String("DATABASE NAME") || key == QLatin1String("DATABASE")) {
                if (isPostgresUri(value)) {
                    // Host, port and user of the URI replace earlier lines only when present, but
                    // the database is taken over even if empty. Lines that come later override
                    // these in turn.
                    const PgOptions fromUri = optionsFromUri(value);
                    options.host = fromUri.host.isEmpty() ? options.host : fromUri.host;
                    options.port = fromUri.port.isEmpty() ? options.port : fromUri.port;
                    options.database = fromUri.database;
                    options.user = fromUri.user.isEmpty() ? options.user : fromUri.user;
                } else {
                    options.database = value;
                }
            } else if (key == QLatin1String("HOST") || key == QLatin1String("SERVER NAME")) {
                options.host = value;
            } else if (key == QLatin1String("PORT")) {
                options.port = value;
            } else if (key == QLatin1String("USER NAME") || key == QLatin1String("USER")) {
                options.user = value;
            } else if (key == QLatin1String("PASSWORD") && !value.isEmpty()) {
                throw EDatabaseError(QStringLiteral("the database password belongs in the installation setting DATABASE PASSWORD"));
            }
        }
        if (options.database.isEmpty())
            throw EDatabaseError(QStringLiteral("The connection parameters name no database (DATABASE NAME)"));
        auto connection = openPostgres(options);
        // The callback gets the connection fully set up. If it throws, the owning pointer closes
        // the connection and the caller receives none.
        if (onOpen)
            onOpen(*connection);
        return connection;
    });
}

} // namespace quira::db::postgres

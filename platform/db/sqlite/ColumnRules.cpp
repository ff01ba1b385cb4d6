/*
 * Enforces declared number precision and text length inside SQLite through two generated triggers
 * per table, one after INSERT and one after UPDATE. applyColumnRules reads the declared column
 * types, turns them into a WHEN expression and creates the triggers. At write time that expression
 * calls the two registered SQL functions, which either raise an Oracle-style error or show that a
 * number needs rounding. Only in the second case does the trigger body run and rewrite the row.
 * The functions must be registered on a connection before it runs a statement that fires these
 * triggers.
 */
#include "platform/db/sqlite/ColumnRules.h"

#include "platform/base/Rounding.h"
#include "platform/db/sqlite/Dialect.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "platform/db/sqlite/Statements.h"

#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace quira::db::sqlite {

namespace {

// The function names the triggers call; a prefix no product object uses.
constexpr const char* FitNumber = "QUIRA_FIT_NUMBER";
constexpr const char* CheckLengths = "QUIRA_CHECK_LENGTHS";
// Each column takes three arguments and the table name one more, so 40 columns make 121.
constexpr int ColumnsPerCheck = 40;   // SQLite takes at most 127 arguments
// Both the creation and the removal of triggers in applyColumnRules rely on this prefix; changing
// it would leave triggers already stored under the old name in place.
const QString TriggerPrefix = QStringLiteral("QUIRA_RULES_");

QString quoted(const QString& identifier)
{
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString literal(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

double powerOfTen(int exponent)
{
    return std::pow(10.0, exponent);
}

// SQLite copies the message, so the local buffer may go away on return. Callers must return
// straight after this, without setting another result.
void raise(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

QString columnArg(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)));
}

void tooPrecise(sqlite3_context* ctx, sqlite3_value* column)
{
    raise(ctx, QStringLiteral("ORA-01438: value larger than specified precision allowed for this column %1").arg(columnArg(column)));
}

// QUIRA_FIT_NUMBER(value, precision, scale, column): the value as NUMBER(precision, scale) keeps it.
void fnFitNumber(sqlite3_context* ctx, int, sqlite3_value** a)
{
    const int type = sqlite3_value_type(a[0]);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
        sqlite3_result_value(ctx, a[0]);   // NULL; a text is the conversion's business, not ours
        return;
    }
    const int precision = sqlite3_value_int(a[1]);
    const int scale = sqlite3_value_int(a[2]);
    // The first magnitude that no longer fits: NUMBER(5,2) gives 10^3, so 999.99 passes. Rounding
    // comes before the comparison, so 999.996 becomes 1000 and is refused.
    const double limit = powerOfTen(precision - scale);
    if (type == SQLITE_INTEGER) {
        std::int64_t i = sqlite3_value_int64(a[0]);
        // An integer needs rounding only for a negative scale: with scale -2 the unit is 100 and
        // 1250 becomes 1300. The exponent stops at 18 because 10^19 does not fit in 64 bits.
        if (scale < 0) {
            const std::int64_t unit = std::int64_t(powerOfTen(std::min(-scale, 18)));
            i = divideRounded(i, unit, RoundingMode::HalfAwayFromZero) * unit;
        }
        if (std::fabs(double(i)) >= limit)
            return tooPrecise(ctx, a[3]);
        sqlite3_result_int64(ctx, i);
        return;
    }
    const double f = sqlite3_value_double(a[0]);
    if (!std::isfinite(f))
        return tooPrecise(ctx, a[3]);
    // Most amounts arrive with no more decimals than the column keeps: no decimal rounding then.
    const double scaled = scale >= 0 && scale <= 15 ? f * powerOfTen(scale) : 0.5;
    const bool fits = scaled == std::nearbyint(scaled) && std::fabs(scaled) < 9e15;
    const double r = fits || scale > 15 ? f : roundHalfAwayFromZero(f, std::max(scale, -15));
    if (std::fabs(r) >= limit)
        return tooPrecise(ctx, a[3]);
    // Whole results go back as integers. The bound lies just under the 64-bit maximum, beyond
    // which the cast would be undefined.
    if (scale <= 0 && std::fabs(r) < 9.2e18)
        sqlite3_result_int64(ctx, std::int64_t(r));
    else
        sqlite3_result_double(ctx, r);
}

// QUIRA_CHECK_LENGTHS(table, column, value, maximum, column, value, maximum, ...): raises
// ORA-12899 for the first text longer than its column allows; NULL otherwise. One call checks
// many columns, which keeps the triggers short to compile into every statement that writes.
void fnCheckLengths(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    // a[0] is the table, and triples of column, value and maximum follow from index 1. Values that
    // are not text, NULL included, are skipped.
    for (int k = 1; k + 2 < argc; k += 3) {
        sqlite3_value* v = a[k + 1];
        if (sqlite3_value_type(v) != SQLITE_TEXT)
            continue;
        const int maximum = sqlite3_value_int(a[k + 2]);
        const int bytes = sqlite3_value_bytes(v);
        if (bytes <= maximum)
            continue;   // never more characters than bytes
        const auto* p = sqlite3_value_text(v);
        // The maximum counts characters, not bytes: "ação" takes 6 bytes but counts as 4.
        int actual = 0;
        for (int i = 0; i < bytes; ++i)
            actual += (p[i] & 0xC0) != 0x80;   // the lead bytes of UTF-8
        if (actual > maximum)
            return raise(ctx, QStringLiteral("ORA-12899: value too large for column %1.%2 (actual: %3, maximum: %4)")
                                  .arg(columnArg(a[0]), quoted(columnArg(a[k])))
                                  .arg(actual)
                                  .arg(maximum));
    }
    // NULL is not true in the WHEN expression, so a passed length check never starts the trigger
    // body by itself.
    sqlite3_result_null(ctx);
}

// "QUIRA_FIN"."TITULO_PAGAR", as Oracle names a table in its messages.
QString displayTable(const QString& table)
{
    // Splits at the first double underscore, and only when the left part is a product schema;
    // otherwise the whole name is shown as one identifier.
    const int sep = int(table.indexOf(QLatin1String("__")));
    if (sep > 0 && isProductSchema(table.left(sep)))
        return quoted(table.left(sep)) + u'.' + quoted(table.mid(sep + 2));
    return quoted(table.toUpper());
}

// A statement of SQLite's own SQL with text parameters; the rows' first two columns.
QList<QStringList> rows(sqlite3* db, const QString& sql, const QStringList& params)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
        throwSqlite(db, sql);
    for (int i = 0; i < params.size(); ++i)
        bindValue(st, i + 1, Value::text(params[i]));
    // Rows are collected in full and the statement finalized before returning, so callers can run
    // DDL while looping over the result. A NULL column becomes an empty string.
    QList<QStringList> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        out << row;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throwSqlite(db, sql);
    return out;
}

} // namespace

bool declaredPrecision(const QString& declType, int& precision, int& scale)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:NUMBER|NUMERIC|DECIMAL)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(declType);
    if (!m.hasMatch())
        return false;
    precision = m.captured(1).toInt();
    scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    // Rejects a precision of 0, which is also what toInt gives for digits too long for an int. A
    // bare NUMBER does not match at all and stays unrestricted.
    return precision > 0;
}

int declaredLength(const QString& declType)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:N?VARCHAR2|VARCHAR|N?CHAR|CHARACTER)\\s*\\(\\s*(\\d+)\\s*(?:BYTE|CHAR)?\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(declType);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void registerColumnRuleFunctions(SqliteConnection& connection)
{
    // Deterministic holds because both results depend on the arguments alone. The -1 below lets
    // the length check take a varying number of arguments.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(connection.handle(), FitNumber, 4, flags, nullptr, fnFitNumber, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(connection.handle(), CheckLengths, -1, flags, nullptr, fnCheckLengths, nullptr, nullptr, nullptr);
}

void applyColumnRules(SqliteConnection& connection, const QString& schema, const QString& table)
{
    sqlite3* db = connection.handle();
    const QString qualifiedSchema = quoted(schema);
    // Old triggers go first, so a table whose columns no longer carry rules ends up with none.
    for (const QStringList& old : rows(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 "
                                                          "COLLATE NOCASE AND name LIKE ?2").arg(qualifiedSchema),
                                       {table, TriggerPrefix + u'%'}))
        connection.executeRaw(QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(qualifiedSchema, quoted(old[0])));

    const QString shownTable = displayTable(table);
    QStringList conditions, sets, columns, lengths;
    for (const QStringList& col : rows(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"), {table, schema})) {
        const QString name = col[0];
        // The number function receives the full display name ready for its message; the length
        // function gets the table once and bare column names, which it quotes itself.
        const QString shown = literal(shownTable + u'.' + quoted(name.toUpper()));
        const QString value = QStringLiteral("NEW.") + quoted(name);
        int precision = 0, scale = 0;
        if (declaredPrecision(col[1], precision, scale)) {
            // A text ('3,335' bound as a string) is read with the session's characters first, as
            // Oracle converts it; one that is no number is refused.
            const QString number = QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN QUIRA_TEXT_TO_NUMBER(%1) ELSE %1 END").arg(value);
            const QString fit = QStringLiteral("%1(%2, %3, %4, %5)").arg(QLatin1String(FitNumber), number).arg(precision).arg(scale).arg(shown);
            // Whole numbers that fit need no call; only decimals, texts and large values are looked at.
            QString worth;
            // For NUMBER(5,2) the limit is 1e3, so the integer 500 skips the call. A negative
            // scale gets no such shortcut, since small integers may need rounding too.
            if (scale >= 0) {
                const QString limit = QStringLiteral("1e%1").arg(precision - scale);
                worth = QStringLiteral("(typeof(%1) IN ('real', 'text') OR %1 >= %2 OR %1 <= -%2) AND ").arg(value, limit);
            }
            // IS NOT treats NULL as equal to NULL, so an empty column yields false instead of an
            // unknown result.
            conditions << QStringLiteral("(%1%2 IS NOT %3)").arg(worth, fit, value);
            // The rewrite sets every number column that has a rule, not just the one that
            // triggered it.
            sets << quoted(name) + QStringLiteral(" = ") + fit;
            columns << quoted(name);
        } else if (const int length = declaredLength(col[1]); length > 0) {
            lengths << QStringLiteral("%1, %2, %3").arg(literal(name.toUpper()), value).arg(length);
            columns << quoted(name);
        }
    }
    // Ninety text columns, for example, become three calls of 40, 40 and 10.
    for (qsizetype k = 0; k < lengths.size(); k += ColumnsPerCheck)
        conditions << QStringLiteral("%1(%2, %3)").arg(QLatin1String(CheckLengths), literal(shownTable),
                                                       lengths.mid(k, ColumnsPerCheck).join(QStringLiteral(", ")));
    if (conditions.isEmpty())
        return;
    // The body needs NEW.rowid, hence the test. Its UPDATE names the table without a schema
    // because SQLite forbids a qualified name there. SELECT NULL only satisfies the need for a
    // statement in the body; errors come from evaluating WHEN.
    const bool rowid = rows(db, QStringLiteral("SELECT 1 FROM pragma_table_list WHERE name = ?1 COLLATE NOCASE AND schema = ?2 AND wr = 0"), {table, schema}).size() == 1;
    // Rounding rewrites the row just written; a table without rowid only gets the checks.
    const QString body = sets.isEmpty() || !rowid
        ? QStringLiteral("SELECT NULL;")
        : QStringLiteral("UPDATE %1 SET %2 WHERE rowid = NEW.rowid;").arg(quoted(table), sets.join(QStringLiteral(", ")));
    const QString when = conditions.join(QStringLiteral(" OR "));
    connection.executeRaw(QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON %3 WHEN %4 BEGIN %5 END")
                              .arg(qualifiedSchema, quoted(TriggerPrefix + QStringLiteral("I_") + table), quoted(table), when, body));
    // Limited to updates that name a column with a rule; the list cannot be empty here, since each
    // condition came with a column. The insert trigger's rewrite fires this one too, and it does
    // nothing more once the values equal their fitted form.
    connection.executeRaw(QStringLiteral("CREATE TRIGGER %1.%2 AFTER UPDATE OF %3 ON %4 WHEN %5 BEGIN %6 END")
                              .arg(qualifiedSchema, quoted(TriggerPrefix + QStringLiteral("U_") + table),
                                   columns.join(QStringLiteral(", ")), quoted(table), when, body));
}

} // namespace quira::db::sqlite

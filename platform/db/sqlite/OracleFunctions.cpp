// The Oracle function library of the embedded engine, with Oracle's semantics: an empty text is
// NULL wherever it appears, numbers and dates convert to text as Oracle converts them, and
// dates are day counts (marked with a subtype so that TO_CHAR knows a date from a number).

#include "platform/db/sqlite/OracleFunctions.h"

#include "platform/base/Rounding.h"
#include "platform/db/sqlite/DayCount.h"
#include "platform/db/sqlite/Dialect.h"
#include "platform/db/sqlite/OracleFormat.h"
#include "platform/db/sqlite/ServerRoutines.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace quira::db::sqlite {

namespace {

constexpr unsigned int kDateSubtype = 'D';

SqliteConnection& session(sqlite3_context* ctx) { return *static_cast<SqliteConnection*>(sqlite3_user_data(ctx)); }

bool isNull(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}
bool isNumeric(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}
bool isDate(sqlite3_value* v) { return sqlite3_value_subtype(v) == kDateSubtype; }

QString rawText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

Value valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return Value::real(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return sqlite3_value_bytes(v) == 0 ? Value::null() : Value::text(rawText(v));
    case SQLITE_BLOB:
        return Value::blob(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return Value::null();
    }
}

// Implicit conversion to text, as Oracle does it.
QString textOf(sqlite3_context* ctx, sqlite3_value* v)
{
    if (isNull(v))
        return {};
    if (isNumeric(v)) {
        if (isDate(v))
            return formatDate(sqlite3_value_double(v), session(ctx).nls().dateFormat, session(ctx).nls());
        return numberText(valueOf(v), session(ctx).nls());
    }
    return rawText(v);
}

// Implicit conversion to a number.
Value numberOf(sqlite3_context* ctx, sqlite3_value* v)
{
    if (isNumeric(v))
        return valueOf(v);
    return parseNumber(rawText(v), {}, session(ctx).nls());
}
double doubleOf(sqlite3_context* ctx, sqlite3_value* v)
{
    const Value n = numberOf(ctx, v);
    return n.type == ValueType::Integer ? double(n.i) : n.f;
}
qint64 intOf(sqlite3_context* ctx, sqlite3_value* v)
{
    const Value n = numberOf(ctx, v);
    return n.type == ValueType::Integer ? n.i : qint64(std::trunc(n.f));
}
// A date argument: a day count, or a text in the session's date format.
double dateOf(sqlite3_context* ctx, sqlite3_value* v)
{
    if (isNumeric(v))
        return sqlite3_value_double(v);
    SqliteConnection& s = session(ctx);
    return parseDate(rawText(v), s.nls().dateFormat, s.nls(), s.serverNow().date());
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}
void resultNumber(sqlite3_context* ctx, const Value& n)
{
    if (n.type == ValueType::Integer)
        sqlite3_result_int64(ctx, n.i);
    else
        sqlite3_result_double(ctx, n.f);
}
// A whole double becomes an integer when it fits.
void resultWhole(sqlite3_context* ctx, double d)
{
    if (std::fabs(d) < 9.2e18)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}
void resultDate(sqlite3_context* ctx, double days)
{
    sqlite3_result_double(ctx, wholeSeconds(days));
    sqlite3_result_subtype(ctx, kDateSubtype);
}
void resultValue(sqlite3_context* ctx, sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_value(ctx, v);
    if (isDate(v))
        sqlite3_result_subtype(ctx, kDateSubtype);
}

// Comparison as Oracle does it for DECODE, GREATEST and LEAST: numerically when the first
// operand is a number, else as texts.
int compareValues(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, bool numeric)
{
    if (numeric) {
        const Value x = numberOf(ctx, a);
        const Value y = numberOf(ctx, b);
        if (x.type == ValueType::Integer && y.type == ValueType::Integer)
            return x.i < y.i ? -1 : (x.i > y.i ? 1 : 0);
        const double dx = x.type == ValueType::Integer ? double(x.i) : x.f;
        const double dy = y.type == ValueType::Integer ? double(y.i) : y.f;
        return dx < dy ? -1 : (dx > dy ? 1 : 0);
    }
    return textOf(ctx, a).compare(textOf(ctx, b));
}

using Impl = void (*)(sqlite3_context*, int, sqlite3_value**);

// Every function body runs inside this guard, so our exceptions become SQL errors.
template <Impl F>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    try {
        F(ctx, argc, argv);
    } catch (const quira::Exception& e) {
        const QByteArray m = e.message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// --- NULL handling -----------------------------------------------------------------------

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** a) { resultValue(ctx, isNull(a[0]) ? a[1] : a[0]); }
void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** a) { resultValue(ctx, isNull(a[0]) ? a[2] : a[1]); }

void fnDecode(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    const bool numeric = isNumeric(a[0]);
    for (int k = 1; k + 1 < argc; k += 2) {
        const bool match = (isNull(a[0]) && isNull(a[k])) || (!isNull(a[0]) && !isNull(a[k]) && compareValues(ctx, a[0], a[k], numeric) == 0);
        if (match) {
            resultValue(ctx, a[k + 1]);
            return;
        }
    }
    if (argc % 2 == 0)
        resultValue(ctx, a[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

// --- numbers -----------------------------------------------------------------------------

bool isDateFormatArg(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    bool ok = false;
    rawText(v).trimmed().toDouble(&ok);
    return !ok;
}

double truncDate(double days, const QString& fmtIn)
{
    const QString fmt = fmtIn.trimmed().toUpper();
    const QDateTime dt = fromDayCount(days);
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (fmt == QLatin1String("DD") || fmt == QLatin1String("DDD") || fmt == QLatin1String("J"))
        return toDayCount(d);
    if (fmt == QLatin1String("MM") || fmt == QLatin1String("MON") || fmt == QLatin1String("MONTH") || fmt == QLatin1String("RM"))
        return toDayCount(QDate(d.year(), d.month(), 1));
    if (fmt == QLatin1String("YYYY") || fmt == QLatin1String("YYY") || fmt == QLatin1String("YY") || fmt == QLatin1String("Y")
        || fmt == QLatin1String("YEAR") || fmt == QLatin1String("SYYYY") || fmt == QLatin1String("RRRR") || fmt == QLatin1String("RR"))
        return toDayCount(QDate(d.year(), 1, 1));
    if (fmt == QLatin1String("Q"))
        return toDayCount(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1));
    if (fmt == QLatin1String("HH") || fmt == QLatin1String("HH24") || fmt == QLatin1String("HH12"))
        return toDayCount(QDateTime(d, QTime(t.hour(), 0)));
    if (fmt == QLatin1String("MI"))
        return toDayCount(QDateTime(d, QTime(t.hour(), t.minute())));
    if (fmt == QLatin1String("D") || fmt == QLatin1String("DY") || fmt == QLatin1String("DAY"))
        return toDayCount(d.addDays(-(d.dayOfWeek() % 7)));   // the week starts on Sunday
    if (fmt == QLatin1String("IW"))
        return toDayCount(d.addDays(-(d.dayOfWeek() - 1)));
    throw EDatabaseError(QStringLiteral("ORA-01898: too many precision specifiers"));
}

double roundDate(double days, const QString& fmtIn)
{
    const QString fmt = fmtIn.trimmed().toUpper();
    const QDateTime dt = fromDayCount(days);
    const QDate d = dt.date();
    if (fmt == QLatin1String("DD") || fmt == QLatin1String("DDD") || fmt == QLatin1String("J"))
        return toDayCount(dt.time().hour() >= 12 ? d.addDays(1) : d);
    if (fmt == QLatin1String("MM") || fmt == QLatin1String("MON") || fmt == QLatin1String("MONTH"))
        return toDayCount(d.day() >= 16 ? QDate(d.year(), d.month(), 1).addMonths(1) : QDate(d.year(), d.month(), 1));
    if (fmt == QLatin1String("YYYY") || fmt == QLatin1String("YY") || fmt == QLatin1String("YEAR") || fmt == QLatin1String("RRRR"))
        return toDayCount(d.month() >= 7 ? QDate(d.year() + 1, 1, 1) : QDate(d.year(), 1, 1));
    return truncDate(days, fmt);
}

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc > 1 && isDateFormatArg(a[1])) {
        resultDate(ctx, truncDate(dateOf(ctx, a[0]), rawText(a[1])));
        return;
    }
    const Value n = numberOf(ctx, a[0]);
    const int places = argc > 1 ? int(intOf(ctx, a[1])) : 0;
    if (n.type == ValueType::Integer) {
        if (places >= 0) {
            sqlite3_result_int64(ctx, n.i);
        } else {
            qint64 p = 1;
            for (int k = 0; k < -places && k < 18; ++k)
                p *= 10;
            sqlite3_result_int64(ctx, n.i / p * p);
        }
        return;
    }
    if (places <= 0 && argc == 1) {
        resultWhole(ctx, std::trunc(n.f));
        if (isDate(a[0]))
            sqlite3_result_subtype(ctx, kDateSubtype);
        return;
    }
    const double r = truncateTo(n.f, std::min(places, 15));
    if (places <= 0)
        resultWhole(ctx, r);
    else
        sqlite3_result_double(ctx, r);
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc > 1 && isDateFormatArg(a[1])) {
        resultDate(ctx, roundDate(dateOf(ctx, a[0]), rawText(a[1])));
        return;
    }
    const Value n = numberOf(ctx, a[0]);
    const int places = argc > 1 ? int(intOf(ctx, a[1])) : 0;
    if (n.type == ValueType::Integer) {
        if (places >= 0) {
            sqlite3_result_int64(ctx, n.i);
        } else {
            qint64 p = 1;
            for (int k = 0; k < -places && k < 18; ++k)
                p *= 10;
            sqlite3_result_int64(ctx, divideRounded(n.i, p, RoundingMode::HalfAwayFromZero) * p);
        }
        return;
    }
    const double r = roundTo(n.f, std::min(places, 15), RoundingMode::HalfAwayFromZero);
    if (places <= 0)
        resultWhole(ctx, r);
    else
        sqlite3_result_double(ctx, r);
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const Value m = numberOf(ctx, a[0]);
    const Value n = numberOf(ctx, a[1]);
    if (m.type == ValueType::Integer && n.type == ValueType::Integer) {
        if (n.i == 0 || n.i == -1)
            sqlite3_result_int64(ctx, n.i == 0 ? m.i : 0);
        else
            sqlite3_result_int64(ctx, m.i % n.i);
        return;
    }
    const double x = m.type == ValueType::Integer ? double(m.i) : m.f;
    const double y = n.type == ValueType::Integer ? double(n.i) : n.f;
    sqlite3_result_double(ctx, y == 0 ? x : std::fmod(x, y));
}

void fnAbs(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const Value n = numberOf(ctx, a[0]);
    if (n.type == ValueType::Integer && n.i != std::numeric_limits<qint64>::min())
        sqlite3_result_int64(ctx, n.i < 0 ? -n.i : n.i);
    else
        sqlite3_result_double(ctx, std::fabs(n.type == ValueType::Integer ? double(n.i) : n.f));
}

void fnSign(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const double d = doubleOf(ctx, a[0]);
    sqlite3_result_int64(ctx, d > 0 ? 1 : (d < 0 ? -1 : 0));
}

void fnCeil(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const Value n = numberOf(ctx, a[0]);
    if (n.type == ValueType::Integer)
        sqlite3_result_int64(ctx, n.i);
    else
        resultWhole(ctx, std::ceil(n.f));
}

void fnFloor(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const Value n = numberOf(ctx, a[0]);
    if (n.type == ValueType::Integer)
        sqlite3_result_int64(ctx, n.i);
    else
        resultWhole(ctx, std::floor(n.f));
}

// a / b that never truncates: whole results of whole operands stay exact integers.
void fnDiv(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    const Value x = numberOf(ctx, a[0]);
    const Value y = numberOf(ctx, a[1]);
    const double dy = y.type == ValueType::Integer ? double(y.i) : y.f;
    if (dy == 0)
        throw EDatabaseError(QStringLiteral("ORA-01476: divisor is equal to zero"));
    if (x.type == ValueType::Integer && y.type == ValueType::Integer && !(x.i == std::numeric_limits<qint64>::min() && y.i == -1)
        && x.i % y.i == 0) {
        sqlite3_result_int64(ctx, x.i / y.i);
        return;
    }
    const double dx = x.type == ValueType::Integer ? double(x.i) : x.f;
    sqlite3_result_double(ctx, dx / dy);
}

void fnGreatestLeast(sqlite3_context* ctx, int argc, sqlite3_value** a, bool greatest)
{
    for (int k = 0; k < argc; ++k)
        if (isNull(a[k]))
            return sqlite3_result_null(ctx);
    const bool numeric = isNumeric(a[0]);
    int best = 0;
    for (int k = 1; k < argc; ++k) {
        const int c = compareValues(ctx, a[k], a[best], numeric);
        if (greatest ? c > 0 : c < 0)
            best = k;
    }
    resultValue(ctx, a[best]);
    if (isDate(a[0]))
        sqlite3_result_subtype(ctx, kDateSubtype);
}
void fnGreatest(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnGreatestLeast(ctx, argc, a, true); }
void fnLeast(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnGreatestLeast(ctx, argc, a, false); }

// --- conversions -------------------------------------------------------------------------

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    SqliteConnection& s = session(ctx);
    if (argc == 1 || isNull(a[1])) {
        if (argc > 1)
            return sqlite3_result_null(ctx);
        resultText(ctx, textOf(ctx, a[0]));
        return;
    }
    const QString mask = rawText(a[1]);
    if (isNumberMask(mask)) {
        resultText(ctx, formatNumber(numberOf(ctx, a[0]), mask, s.nls()));
        return;
    }
    const QString language = argc > 2 && !isNull(a[2]) ? languageOf(rawText(a[2])) : QString();
    resultText(ctx, formatDate(dateOf(ctx, a[0]), mask, s.nls(), language));
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    SqliteConnection& s = session(ctx);
    if (isNumeric(a[0]) && (argc == 1 || isNull(a[1]))) {
        resultDate(ctx, sqlite3_value_double(a[0]));
        return;
    }
    const QString text = isNumeric(a[0]) ? numberText(valueOf(a[0]), s.nls()) : rawText(a[0]);
    const QString mask = argc > 1 && !isNull(a[1]) ? rawText(a[1]) : s.nls().dateFormat;
    const QString language = argc > 2 && !isNull(a[2]) ? languageOf(rawText(a[2])) : QString();
    resultDate(ctx, parseDate(text, mask, s.nls(), s.serverNow().date(), language));
}

void fnToNumber(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    if (isNumeric(a[0]))
        return resultNumber(ctx, valueOf(a[0]));
    const QString mask = argc > 1 && !isNull(a[1]) ? rawText(a[1]) : QString();
    resultNumber(ctx, parseNumber(rawText(a[0]), mask, session(ctx).nls()));
}

// --- dates -------------------------------------------------------------------------------

void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]))
        return sqlite3_result_null(ctx);
    const QDateTime dt = fromDayCount(dateOf(ctx, a[0]));
    const QDate d = dt.date();
    const int months = int(intOf(ctx, a[1]));
    QDate first = QDate(d.year(), d.month(), 1).addMonths(months);
    // The last day of a month goes to the last day of the other month.
    const int day = d.day() == d.daysInMonth() ? first.daysInMonth() : std::min(d.day(), first.daysInMonth());
    resultDate(ctx, toDayCount(QDateTime(QDate(first.year(), first.month(), day), dt.time())));
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const QDateTime dt = fromDayCount(dateOf(ctx, a[0]));
    const QDate d = dt.date();
    resultDate(ctx, toDayCount(QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), dt.time())));
}

// --- texts -------------------------------------------------------------------------------

void fnConcat(sqlite3_context* ctx, int, sqlite3_value** a) { resultText(ctx, textOf(ctx, a[0]) + textOf(ctx, a[1])); }

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || (argc > 2 && isNull(a[2])))
        return sqlite3_result_null(ctx);
    const QString s = textOf(ctx, a[0]);
    const int len = int(s.size());
    qint64 pos = intOf(ctx, a[1]);
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = len + pos + 1;
    if (pos < 1 || pos > len)
        return sqlite3_result_null(ctx);
    if (argc > 2) {
        const double n = doubleOf(ctx, a[2]);
        if (n < 1)
            return sqlite3_result_null(ctx);
        resultText(ctx, s.mid(int(pos - 1), int(std::min<double>(n, len))));
    } else {
        resultText(ctx, s.mid(int(pos - 1)));
    }
}

void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    for (int k = 0; k < argc; ++k)
        if (isNull(a[k]))
            return sqlite3_result_null(ctx);
    const QString s = textOf(ctx, a[0]);
    const QString sub = textOf(ctx, a[1]);
    const qint64 pos = argc > 2 ? intOf(ctx, a[2]) : 1;
    const qint64 occurrence = argc > 3 ? intOf(ctx, a[3]) : 1;
    if (occurrence < 1)
        throw EDatabaseError(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occurrence));
    if (pos == 0)
        return sqlite3_result_int64(ctx, 0);
    qint64 found = 0;
    if (pos > 0) {
        qsizetype from = pos - 1;
        for (qint64 k = 0; k < occurrence; ++k) {
            const qsizetype at = s.indexOf(sub, from);
            if (at < 0)
                return sqlite3_result_int64(ctx, 0);
            found = at + 1;
            from = at + 1;
        }
    } else {
        qsizetype from = s.size() + pos;
        for (qint64 k = 0; k < occurrence; ++k) {
            if (from < 0)
                return sqlite3_result_int64(ctx, 0);
            const qsizetype at = s.lastIndexOf(sub, from);
            if (at < 0)
                return sqlite3_result_int64(ctx, 0);
            found = at + 1;
            from = at - 1;
        }
    }
    sqlite3_result_int64(ctx, found);
}

void fnPad(sqlite3_context* ctx, int argc, sqlite3_value** a, bool left)
{
    if (isNull(a[0]) || isNull(a[1]) || (argc > 2 && isNull(a[2])))
        return sqlite3_result_null(ctx);
    const QString s = textOf(ctx, a[0]);
    const qint64 n = intOf(ctx, a[1]);
    if (n < 1)
        return sqlite3_result_null(ctx);
    if (s.size() >= n)
        return resultText(ctx, s.left(int(n)));
    const QString fill = argc > 2 ? textOf(ctx, a[2]) : QStringLiteral(" ");
    QString padding;
    while (padding.size() < n - s.size())
        padding += fill;
    padding.truncate(int(n - s.size()));
    resultText(ctx, left ? padding + s : s + padding);
}
void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnPad(ctx, argc, a, true); }
void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnPad(ctx, argc, a, false); }

void fnTrimSide(sqlite3_context* ctx, int argc, sqlite3_value** a, bool leading, bool trailing)
{
    if (isNull(a[0]) || (argc > 1 && isNull(a[1])))
        return sqlite3_result_null(ctx);
    const QString s = textOf(ctx, a[0]);
    const QString set = argc > 1 ? textOf(ctx, a[1]) : QStringLiteral(" ");
    int from = 0, to = int(s.size());
    if (leading)
        while (from < to && set.contains(s[from]))
            ++from;
    if (trailing)
        while (to > from && set.contains(s[to - 1]))
            --to;
    resultText(ctx, s.mid(from, to - from));
}
void fnLtrim(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnTrimSide(ctx, argc, a, true, false); }
void fnRtrim(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnTrimSide(ctx, argc, a, false, true); }
void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnTrimSide(ctx, argc, a, true, true); }

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** a) { resultText(ctx, textOf(ctx, a[0]).toUpper()); }
void fnLower(sqlite3_context* ctx, int, sqlite3_value** a) { resultText(ctx, textOf(ctx, a[0]).toLower()); }

void fnLength(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(a[0]) == SQLITE_BLOB)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(a[0]));
    sqlite3_result_int64(ctx, textOf(ctx, a[0]).size());
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    QString s = textOf(ctx, a[0]);
    const QString search = textOf(ctx, a[1]);
    if (search.isEmpty())
        return resultText(ctx, s);
    const QString with = argc > 2 ? textOf(ctx, a[2]) : QString();
    resultText(ctx, s.replace(search, with));
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, QString(QChar(char16_t(intOf(ctx, a[0])))));
}

// --- the session -------------------------------------------------------------------------

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) { resultDate(ctx, toDayCount(session(ctx).serverNow())); }
void fnUser(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, session(ctx).user()); }
void fnUid(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int64(ctx, session(ctx).userId()); }

void fnNextval(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    sqlite3_result_int64(ctx, session(ctx).nextSequenceValue(rawText(a[0]), argc > 1 ? rawText(a[1]) : QString()));
}
void fnCurrval(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    sqlite3_result_int64(ctx, session(ctx).currentSequenceValue(rawText(a[0]), argc > 1 ? rawText(a[1]) : QString()));
}

// LIMIT for ROWNUM <= :n (sub 0) and ROWNUM < :n (sub 1).
void fnRowLimit(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_int64(ctx, 0);
    const double n = doubleOf(ctx, a[0]);
    const qint64 sub = sqlite3_value_int64(a[1]);
    const qint64 rows = sub ? qint64(std::ceil(n)) - 1 : qint64(std::floor(n));
    sqlite3_result_int64(ctx, std::max<qint64>(rows, 0));
}

// Texts written into DATE and number columns of the session tables, converted as Oracle would.
void fnTextToDate(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) != SQLITE_TEXT)
        return resultValue(ctx, a[0]);
    SqliteConnection& s = session(ctx);
    QString mask = s.nls().dateFormat;
    if (!mask.contains(QLatin1String("HH"), Qt::CaseInsensitive))
        mask += QStringLiteral(" HH24:MI:SS");
    resultDate(ctx, parseDate(rawText(a[0]), mask, s.nls(), s.serverNow().date()));
}
void fnTextToNumber(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) != SQLITE_TEXT)
        return resultValue(ctx, a[0]);
    resultNumber(ctx, parseNumber(rawText(a[0]), {}, session(ctx).nls()));
}

struct FunctionDef {
    const char* name;
    int minArgs;
    int maxArgs;   // -1: any number from minArgs on
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const FunctionDef kFunctions[] = {
    {"NVL", 2, 2, true, guarded<fnNvl>},
    {"NVL2", 3, 3, true, guarded<fnNvl2>},
    {"DECODE", 3, -1, true, guarded<fnDecode>},
    {"TRUNC", 1, 2, true, guarded<fnTrunc>},
    {"ROUND", 1, 2, true, guarded<fnRound>},
    {"MOD", 2, 2, true, guarded<fnMod>},
    {"ABS", 1, 1, true, guarded<fnAbs>},
    {"SIGN", 1, 1, true, guarded<fnSign>},
    {"CEIL", 1, 1, true, guarded<fnCeil>},
    {"FLOOR", 1, 1, true, guarded<fnFloor>},
    {"GREATEST", 1, -1, true, guarded<fnGreatest>},
    {"LEAST", 1, -1, true, guarded<fnLeast>},
    {"TO_CHAR", 1, 3, false, guarded<fnToChar>},
    {"TO_DATE", 1, 3, false, guarded<fnToDate>},
    {"TO_NUMBER", 1, 3, false, guarded<fnToNumber>},
    {"ADD_MONTHS", 2, 2, true, guarded<fnAddMonths>},
    {"LAST_DAY", 1, 1, true, guarded<fnLastDay>},
    {"CONCAT", 2, 2, false, guarded<fnConcat>},
    {"SUBSTR", 2, 3, false, guarded<fnSubstr>},
    {"INSTR", 2, 4, false, guarded<fnInstr>},
    {"LPAD", 2, 3, false, guarded<fnLpad>},
    {"RPAD", 2, 3, false, guarded<fnRpad>},
    {"LTRIM", 1, 2, false, guarded<fnLtrim>},
    {"RTRIM", 1, 2, false, guarded<fnRtrim>},
    {"TRIM", 1, 1, false, guarded<fnTrim>},
    {"UPPER", 1, 1, false, guarded<fnUpper>},
    {"LOWER", 1, 1, false, guarded<fnLower>},
    {"LENGTH", 1, 1, false, guarded<fnLength>},
    {"REPLACE", 2, 3, false, guarded<fnReplace>},
    {"CHR", 1, 1, true, guarded<fnChr>},
    {"QUIRA_CONCAT", 2, 2, false, guarded<fnConcat>},
    {"QUIRA_DIV", 2, 2, false, guarded<fnDiv>},
    {"QUIRA_SYSDATE", 0, 0, false, guarded<fnSysdate>},
    {"QUIRA_USER", 0, 0, false, guarded<fnUser>},
    {"QUIRA_UID", 0, 0, false, guarded<fnUid>},
    {"QUIRA_NEXTVAL", 1, 2, false, guarded<fnNextval>},
    {"QUIRA_CURRVAL", 1, 2, false, guarded<fnCurrval>},
    {"QUIRA_ROW_LIMIT", 2, 2, true, guarded<fnRowLimit>},
    {"QUIRA_TEXT_TO_DATE", 1, 1, false, guarded<fnTextToDate>},
    {"QUIRA_TEXT_TO_NUMBER", 1, 1, false, guarded<fnTextToNumber>},
};

// --- server routines ---------------------------------------------------------------------

struct RoutineContext {
    SqliteConnection* connection;
    ServerRoutine routine;
};

void callRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* rc = static_cast<RoutineContext*>(sqlite3_user_data(ctx));
    try {
        if (argc < rc->routine.minArgs || (rc->routine.maxArgs >= 0 && argc > rc->routine.maxArgs))
            throw EDatabaseError(QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(rc->routine.name));
        std::vector<Value> args;
        args.reserve(argc);
        for (int k = 0; k < argc; ++k)
            args.push_back(valueOf(argv[k]));
        const Value r = rc->routine.function(*rc->connection, args);
        switch (r.type) {
        case ValueType::Null:
            sqlite3_result_null(ctx);
            break;
        case ValueType::Integer:
            sqlite3_result_int64(ctx, r.i);
            break;
        case ValueType::Float:
            sqlite3_result_double(ctx, r.f);
            break;
        case ValueType::Text:
            resultText(ctx, r.s);
            break;
        case ValueType::Blob:
            sqlite3_result_blob(ctx, r.b.constData(), int(r.b.size()), SQLITE_TRANSIENT);
            break;
        case ValueType::DateTime:
            if (r.dt.isValid())
                resultDate(ctx, toDayCount(r.dt));
            else
                sqlite3_result_null(ctx);
            break;
        }
    } catch (const quira::Exception& e) {
        const QByteArray m = e.message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void dropRoutineContext(void* p) { delete static_cast<RoutineContext*>(p); }

} // namespace

void registerOracleFunctions(SqliteConnection& connection)
{
    sqlite3* db = connection.handle();
    for (const FunctionDef& f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (f.maxArgs < 0) {
            sqlite3_create_function_v2(db, f.name, -1, flags, &connection, f.fn, nullptr, nullptr, nullptr);
        } else {
            for (int n = f.minArgs; n <= f.maxArgs; ++n)
                sqlite3_create_function_v2(db, f.name, n, flags, &connection, f.fn, nullptr, nullptr, nullptr);
        }
    }
}

void registerServerFunctions(SqliteConnection& connection)
{
    for (const ServerRoutine& r : serverRoutines()) {
        if (!r.isFunction())
            continue;
        auto* ctx = new RoutineContext{&connection, r};
        const QByteArray name = routineFunctionName(r.name).toUtf8();
        sqlite3_create_function_v2(connection.handle(), name.constData(), -1, SQLITE_UTF8, ctx, callRoutine, nullptr, nullptr,
                                   dropRoutineContext);
    }
}

} // namespace quira::db::sqlite

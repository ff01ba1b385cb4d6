// The Oracle function library of the embedded engine, with Oracle's semantics: an empty text is
// NULL wherever it appears, numbers and dates convert to text as Oracle converts them, and
// dates are day counts (marked with a subtype so that TO_CHAR knows a date from a number).

#include "platform/db/sqlite/OracleFunctions.h"

#include "platform/base/Decimal.h"
#include "platform/base/Rounding.h"
#include "platform/db/sqlite/DayCount.h"
#include "platform/db/sqlite/Dialect.h"
#include "platform/db/sqlite/OracleFormat.h"
#include "platform/db/sqlite/ServerRoutines.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <limits>
#include <memory>

namespace quira::db::sqlite {

namespace {

// SQLite passes a subtype from one function's result to the next function's argument but does not
// store it, so a date read from a table comes without this mark.
constexpr unsigned int kDateSubtype = 'D';

// The functions of kFunctions are registered with the connection as user data. Server routines
// carry a RoutineContext there and SUM nothing, so the helpers that ask for the session must not
// be called from those.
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

// A date comes out as a plain Integer or Float: the subtype is not carried over, so callers that
// care test isDate on the SQLite value.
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
    // Callers rule out NULL first, since parseNumber throws on an empty text. A text is read with
    // the session's decimal character.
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
    // A number is taken as a day count with or without the date mark, so that a value read from a
    // table works too.
    if (isNumeric(v))
        return sqlite3_value_double(v);
    SqliteConnection& s = session(ctx);
    return parseDate(rawText(v), s.nls().dateFormat, s.nls(), s.serverNow().date());
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    // An empty result becomes NULL here, so the functions can build it as an ordinary empty text.
    // SQLITE_TRANSIENT below makes SQLite copy the bytes before u goes out of scope.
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
    // The limit lies just under 2^63, about 9.22e18, because casting a double beyond the range of
    // qint64 is undefined. NaN fails the test as well and goes out as a double, which SQLite turns
    // into NULL.
    if (std::fabs(d) < 9.2e18)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}
// Gives a day count back as a date: without the mark textOf would print it as a number.
void resultDate(sqlite3_context* ctx, double days)
{
    sqlite3_result_double(ctx, wholeSeconds(days));
    sqlite3_result_subtype(ctx, kDateSubtype);
}
// Returns an argument unchanged, except that an empty text becomes NULL. The date mark is set
// again, so NVL, DECODE and the like hand a date on as a date.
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

// --- texts without QString ------------------------------------------------------------------
// Most texts the functions see are plain, and converting each to UTF-16 and back costs more than
// the function itself. Text whose every character is one UTF-16 unit counts the same in bytes
// walked as code points as in QString, so those texts are worked on as the engine keeps them.

// Whether the bytes are well-formed UTF-8 of characters below U+10000, with no byte-order mark.
bool isPlainUtf8(std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        // The lead byte gives the length: C2 to DF open two bytes and E0 to EF three. A bare
        // continuation byte, C0, C1 and everything from F0 up fall to the last branch and are
        // refused. The bounds are tested before the following bytes are read.
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80)
                return false;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 2 >= n || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80)
                return false;
            const unsigned cp = ((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
            // Refused are codes that would fit in fewer bytes, such as E0 80 80, surrogate halves
            // and the byte-order mark. What passes has one UTF-16 unit for each character, which
            // the byte-walking functions rely on.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF)
                return false;
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

qint64 charCount(std::string_view s)
{
    qint64 n = 0;
    for (const char c : s)
        n += isContinuation(c) ? 0 : 1;
    return n;
}

// The byte offset `chars` characters into s (its end when it has fewer).
size_t charOffset(std::string_view s, qint64 chars)
{
    // For "ação" and 2 it passes the a and the two bytes of the ç and returns 3. Zero or a
    // negative count gives 0.
    size_t i = 0;
    for (; chars > 0 && i < s.size(); --chars) {
        ++i;
        while (i < s.size() && isContinuation(s[i]))
            ++i;
    }
    return i;
}

// The byte length of the character that starts at i.
size_t charLength(std::string_view s, size_t i)
{
    size_t e = i + 1;
    while (e < s.size() && isContinuation(s[e]))
        ++e;
    return e - i;
}

// An argument as plain UTF-8 when it is a plain text or a whole number (written as textOf writes
// it); false for what needs Oracle's conversion (fractions, dates) or the general path.
struct PlainText {
    // text points either into SQLite's own value or into digits below, so a copy of the struct
    // would still point at the first one's digits, and neither may outlive the function call. The
    // longest 64-bit number has 20 characters with its sign, so 24 are enough.
    std::string_view text;
    char digits[24];
};
bool plainText(sqlite3_value* v, PlainText& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_TEXT:
        out.text = std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v)));
        return isPlainUtf8(out.text);
    case SQLITE_INTEGER: {
        // A date that happens to be whole, such as midnight, must go through the date format and
        // not be written as its day number.
        if (isDate(v))
            return false;
        const auto r = std::to_chars(out.digits, out.digits + sizeof out.digits, sqlite3_value_int64(v));
        out.text = std::string_view(out.digits, size_t(r.ptr - out.digits));
        return true;
    }
    // NULL succeeds with an empty view, which suits concatenation; callers for which NULL matters
    // test isNull first.
    case SQLITE_NULL:
        out.text = {};
        return true;
    default:
        return false;
    }
}

void resultUtf8(sqlite3_context* ctx, std::string_view s)
{
    if (s.empty())
        return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// Comparison as Oracle does it for DECODE, GREATEST and LEAST: numerically when the first
// operand is a number, else as texts.
int compareValues(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, bool numeric)
{
    if (numeric) {
        const Value x = numberOf(ctx, a);
        const Value y = numberOf(ctx, b);
        // Two integers are compared as integers, since as doubles 9007199254740992 and
        // 9007199254740993 would come out equal.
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
    // F is a template argument, so each body gets a wrapper of its own with the plain signature
    // SQLite calls. An exception must not travel through SQLite's C code; its message becomes the
    // error of the statement.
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

bool decodeMatches(sqlite3_context* ctx, sqlite3_value* expr, sqlite3_value* search, bool numeric)
{
    // DECODE treats two NULLs as equal, unlike a comparison in SQL, so NULLs are settled before a
    // value is converted.
    if (isNull(expr) || isNull(search))
        return isNull(expr) && isNull(search);
    return compareValues(ctx, expr, search, numeric) == 0;
}

// Oracle converts the expression and every search to the type of the first search
// (decode('01', 1, ...) compares numbers); without a first search value, the expression's type.
bool decodeNumeric(sqlite3_value* expr, sqlite3_value* firstSearch)
{
    return isNull(firstSearch) ? isNumeric(expr) : isNumeric(firstSearch);
}

void fnDecode(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    const bool numeric = decodeNumeric(a[0], a[1]);
    // Searches and results come in pairs after the expression, and the first match ends the loop.
    // With an even argument count one value is left over, the default: DECODE(x, 1, 'a', 'b') has
    // four arguments and a[3] is the default. With an odd count a miss gives NULL.
    for (int k = 1; k + 1 < argc; k += 2) {
        if (decodeMatches(ctx, a[0], a[k], numeric)) {
            resultValue(ctx, a[k + 1]);
            return;
        }
    }
    if (argc % 2 == 0)
        resultValue(ctx, a[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

// One search of a DECODE the adapter wrote as CASE WHEN QUIRA_DECODE_MATCH(expr, search[, first search]) THEN ...
void fnDecodeMatch(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    // The optional third argument is the first search of the whole DECODE; passing it keeps each
    // test in the type that fnDecode would choose. Without it, the one search decides.
    sqlite3_result_int(ctx, decodeMatches(ctx, a[0], a[1], decodeNumeric(a[0], argc > 2 ? a[2] : a[1])) ? 1 : 0);
}

// --- numbers -----------------------------------------------------------------------------

bool isDateFormatArg(sqlite3_value* v)
{
    // Tells ROUND(d, 'MM') from ROUND(n, '2'): a text that reads as a number is a count of places,
    // other text a date unit.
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
    // The quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7, so July.
    if (fmt == QLatin1String("Q"))
        return toDayCount(QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1));
    if (fmt == QLatin1String("HH") || fmt == QLatin1String("HH24") || fmt == QLatin1String("HH12"))
        return toDayCount(makeDateTime(d, QTime(t.hour(), 0)));
    if (fmt == QLatin1String("MI"))
        return toDayCount(makeDateTime(d, QTime(t.hour(), t.minute())));
    // For a Wednesday dayOfWeek is 3, so D goes back three days to Sunday and IW below two days to
    // Monday; a Sunday stays put under D because 7 % 7 is 0.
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
    // Noon, the 16th and July are the turning points for day, month and year. addDays and
    // addMonths carry past the end of a month or year, so 31 December at noon becomes 1 January.
    if (fmt == QLatin1String("DD") || fmt == QLatin1String("DDD") || fmt == QLatin1String("J"))
        return toDayCount(dt.time().hour() >= 12 ? d.addDays(1) : d);
    if (fmt == QLatin1String("MM") || fmt == QLatin1String("MON") || fmt == QLatin1String("MONTH"))
        return toDayCount(d.day() >= 16 ? QDate(d.year(), d.month(), 1).addMonths(1) : QDate(d.year(), d.month(), 1));
    if (fmt == QLatin1String("YYYY") || fmt == QLatin1String("YY") || fmt == QLatin1String("YEAR") || fmt == QLatin1String("RRRR"))
        return toDayCount(d.month() >= 7 ? QDate(d.year() + 1, 1, 1) : QDate(d.year(), 1, 1));
    return truncDate(days, fmt);
}

// TRUNC and ROUND alike: a NULL argument gives NULL, and a date with a format string is cut or
// rounded to that unit by `onDate`. True when the result is set.
bool nullOrDateResult(sqlite3_context* ctx, int argc, sqlite3_value** a, double (*onDate)(double, const QString&))
{
    if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) {
        sqlite3_result_null(ctx);
        return true;
    }
    if (argc > 1 && isDateFormatArg(a[1])) {
        resultDate(ctx, onDate(dateOf(ctx, a[0]), rawText(a[1])));
        return true;
    }
    return false;
}

// 10^exponent for the whole-number paths of TRUNC and ROUND, capped where qint64 ends.
qint64 powerOfTen(int exponent)
{
    qint64 p = 1;
    for (int k = 0; k < exponent && k < 18; ++k)
        p *= 10;
    return p;
}

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (nullOrDateResult(ctx, argc, a, truncDate))
        return;
    const Value n = numberOf(ctx, a[0]);
    const int places = argc > 1 ? int(intOf(ctx, a[1])) : 0;
    if (n.type == ValueType::Integer) {
        if (places >= 0) {
            sqlite3_result_int64(ctx, n.i);
        } else {
            // Integer division cuts toward zero: 1278 with -2 places gives 1278 / 100 * 100 =
            // 1200, and -1278 gives -1200.
            const qint64 p = powerOfTen(-places);
            sqlite3_result_int64(ctx, n.i / p * p);
        }
        return;
    }
    // TRUNC of a date without a unit ends here: the whole part of a day count is its day at
    // midnight, so the result keeps the mark.
    if (places <= 0 && argc == 1) {
        resultWhole(ctx, truncateTo(n.f, 0));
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
    if (nullOrDateResult(ctx, argc, a, roundDate))
        return;
    const Value n = numberOf(ctx, a[0]);
    const int places = argc > 1 ? int(intOf(ctx, a[1])) : 0;
    if (n.type == ValueType::Integer) {
        if (places >= 0) {
            sqlite3_result_int64(ctx, n.i);
        } else {
            const qint64 p = powerOfTen(-places);
            // The quotient is rounded and scaled back: 1250 with -2 places is 12.5 hundreds, which
            // goes to 13 and gives 1300.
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
        // MOD by zero returns the first number, as in Oracle. -1 is answered without dividing
        // because the lowest qint64 % -1 overflows; the remainder is 0 in that case whatever the
        // number.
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
    // The lowest qint64 has no positive 64-bit counterpart, so it goes on as a double.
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

// CEIL and FLOOR: a whole number stays the exact integer it is; a fraction goes to `toWhole`.
void resultWholeOf(sqlite3_context* ctx, sqlite3_value* v, double (*toWhole)(double))
{
    if (isNull(v))
        return sqlite3_result_null(ctx);
    const Value n = numberOf(ctx, v);
    if (n.type == ValueType::Integer) {
        sqlite3_result_int64(ctx, n.i);
        return;
    }
    // Taken at its decimal digits, as Oracle's NUMBER holds it: 8.2 * 100 is 820, not 819.99...
    const detail::Decimal d = detail::decimalFromDouble(n.f);
    resultWhole(ctx, toWhole(detail::toDouble(d.negative, d.digits, d.exponent)));
}

void fnCeil(sqlite3_context* ctx, int, sqlite3_value** a)
{
    resultWholeOf(ctx, a[0], [](double x) { return std::ceil(x); });
}

void fnFloor(sqlite3_context* ctx, int, sqlite3_value** a)
{
    resultWholeOf(ctx, a[0], [](double x) { return std::floor(x); });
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
    // The remainder shows whether the division is exact: 6 / 2 stays the integer 3, 7 / 2 goes on
    // as 3.5. Zero was refused above, and the lowest qint64 by -1 is tested before %, because both
    // % and / would overflow on it.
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
    // When the first argument is a date, the winner can still be an unmarked day count, so the
    // mark is set for the result as a whole.
    if (isDate(a[0]))
        sqlite3_result_subtype(ctx, kDateSubtype);
}
void fnGreatest(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnGreatestLeast(ctx, argc, a, true); }
void fnLeast(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnGreatestLeast(ctx, argc, a, false); }

// --- conversions -------------------------------------------------------------------------

// A mask parsed once per statement: SQLite keeps it with a constant argument between rows.
struct CompiledMask {
    bool number = false;
    NumberMask numberMask;
    DateMask dateMask;
};

void dropCompiledMask(void* p) { delete static_cast<CompiledMask*>(p); }

const CompiledMask& maskArg(sqlite3_context* ctx, sqlite3_value** a, int arg, bool toChar)
{
    // A mask kept from an earlier row is returned without looking at the argument again, since
    // SQLite drops it when the argument may have changed.
    if (auto* kept = static_cast<CompiledMask*>(sqlite3_get_auxdata(ctx, arg)))
        return *kept;
    auto compiled = std::make_unique<CompiledMask>();
    const QString mask = rawText(a[arg]);
    compiled->number = toChar && isNumberMask(mask);
    if (compiled->number)
        compiled->numberMask = compileNumberMask(mask);
    else
        compiled->dateMask = compileDateMask(mask);
    // Ownership passes to SQLite, which calls dropCompiledMask. It may do so inside
    // sqlite3_set_auxdata, so p must not be used afterwards, and the mask is fetched again.
    CompiledMask* p = compiled.release();
    sqlite3_set_auxdata(ctx, arg, p, dropCompiledMask);
    // SQLite keeps the data past this call only for a constant argument, and frees it at once
    // when it cannot keep it at all.
    if (auto* kept = static_cast<CompiledMask*>(sqlite3_get_auxdata(ctx, arg)))
        return *kept;
    throw EDatabaseError(QStringLiteral("Out of memory keeping a format mask"));
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    SqliteConnection& s = session(ctx);
    // A mask that is given but NULL gives NULL; with no mask at all the value is converted as it
    // would be implicitly.
    if (argc == 1 || isNull(a[1])) {
        if (argc > 1)
            return sqlite3_result_null(ctx);
        resultText(ctx, textOf(ctx, a[0]));
        return;
    }
    const CompiledMask& mask = maskArg(ctx, a, 1, true);
    if (mask.number) {
        // The mask decides how the value is read, not the date mark: a number mask writes a date's
        // day count, and a date mask takes an unmarked number as a day count, which is how a date
        // from a table arrives.
        resultText(ctx, formatNumber(numberOf(ctx, a[0]), mask.numberMask, s.nls()));
        return;
    }
    const QString language = argc > 2 && !isNull(a[2]) ? languageOf(rawText(a[2])) : QString();
    resultText(ctx, formatDate(dateOf(ctx, a[0]), mask.dateMask, s.nls(), language));
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    SqliteConnection& s = session(ctx);
    // A number without a mask is already a day count. With a mask it is first written as text, so
    // TO_DATE(20240315, 'YYYYMMDD') reads the digits as year, month and day.
    if (isNumeric(a[0]) && (argc == 1 || isNull(a[1]))) {
        resultDate(ctx, sqlite3_value_double(a[0]));
        return;
    }
    const QString text = isNumeric(a[0]) ? numberText(valueOf(a[0]), s.nls()) : rawText(a[0]);
    const QString language = argc > 2 && !isNull(a[2]) ? languageOf(rawText(a[2])) : QString();
    if (argc > 1 && !isNull(a[1]))
        resultDate(ctx, parseDate(text, maskArg(ctx, a, 1, false).dateMask, s.nls(), s.serverNow().date(), language));
    else
        resultDate(ctx, parseDate(text, s.nls().dateFormat, s.nls(), s.serverNow().date(), language));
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
    // Months are added to the first of the month, which exists in each month, so addMonths has
    // nothing to clip; the day is chosen afterwards. 30 January 2023 plus one month gives 28
    // February, and 28 February 2023 plus one gives 31 March, because it was the last day. The
    // time of day is kept.
    QDate first = QDate(d.year(), d.month(), 1).addMonths(months);
    // The last day of a month goes to the last day of the other month.
    const int day = d.day() == d.daysInMonth() ? first.daysInMonth() : std::min(d.day(), first.daysInMonth());
    resultDate(ctx, toDayCount(makeDateTime(QDate(first.year(), first.month(), day), dt.time())));
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    const QDateTime dt = fromDayCount(dateOf(ctx, a[0]));
    const QDate d = dt.date();
    resultDate(ctx, toDayCount(makeDateTime(QDate(d.year(), d.month(), d.daysInMonth()), dt.time())));
}

// --- texts -------------------------------------------------------------------------------

void fnConcat(sqlite3_context* ctx, int, sqlite3_value** a)
{
    PlainText x, y;
    if (plainText(a[0], x) && plainText(a[1], y)) {
        // NULL joins as an empty text, so with nothing on the right the left side is the result
        // and no buffer is needed.
        if (y.text.empty())
            return x.text.empty() ? sqlite3_result_null(ctx) : resultUtf8(ctx, x.text);
        std::string out;
        out.reserve(x.text.size() + y.text.size());
        out.append(x.text).append(y.text);
        return resultUtf8(ctx, out);
    }
    resultText(ctx, textOf(ctx, a[0]) + textOf(ctx, a[1]));
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || (argc > 2 && isNull(a[2])))
        return sqlite3_result_null(ctx);
    PlainText plain;
    // fast picks between two ways to the same result: byte offsets in the plain text or positions
    // in a QString. len is in characters either way, so the position rules below serve both.
    const bool fast = plainText(a[0], plain);
    const QString s = fast ? QString() : textOf(ctx, a[0]);
    const qint64 len = fast ? charCount(plain.text) : s.size();
    // Position 0 counts as 1, and a negative one counts from the end: with length 5, -2 becomes 4.
    // A start outside the text gives NULL.
    qint64 pos = intOf(ctx, a[1]);
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = len + pos + 1;
    if (pos < 1 || pos > len)
        return sqlite3_result_null(ctx);
    qint64 count = len;
    if (argc > 2) {
        const double n = doubleOf(ctx, a[2]);
        if (n < 1)
            return sqlite3_result_null(ctx);
        // The count is limited to the length before the cast, so a huge one does not leave the
        // range of qint64; a fraction is cut, 2.9 to 2.
        count = qint64(std::min<double>(n, double(len)));
    }
    if (!fast)
        return resultText(ctx, s.mid(pos - 1, count));
    // SUBSTR('ação', 2, 2) starts at byte 1 and takes four bytes, "çã".
    const size_t from = charOffset(plain.text, pos - 1);
    const std::string_view rest = plain.text.substr(from);
    resultUtf8(ctx, rest.substr(0, charOffset(rest, count)));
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
            // The next search starts one character after the last match, so matches can overlap:
            // INSTR('aaa', 'aa', 1, 2) is 2.
            from = at + 1;
        }
    } else {
        // A negative position counts from the end and searches backwards: for INSTR('abcabc', 'b',
        // -1) from is 5 and the match at index 4 gives 5.
        qsizetype from = s.size() + pos;
        for (qint64 k = 0; k < occurrence; ++k) {
            // lastIndexOf takes a negative start as counted from the end, so without this test a
            // search that has run off the front would begin again at the back.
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
    const qint64 n = intOf(ctx, a[1]);
    if (n < 1)
        return sqlite3_result_null(ctx);
    PlainText text, fill;
    if (plainText(a[0], text) && (argc < 3 || plainText(a[2], fill))) {
        if (argc < 3)
            fill.text = " ";
        const qint64 len = charCount(text.text);
        if (len >= n)
            return resultUtf8(ctx, text.text.substr(0, charOffset(text.text, n)));
        std::string out;
        out.reserve(size_t(n - len) * 3 + text.text.size());
        if (!left)
            out.append(text.text);
        const qint64 fillChars = charCount(fill.text);
        // The filler is repeated and its last copy cut to what is missing: LPAD('7', 4, 'ab')
        // needs three characters and gives "aba7". An empty filler would loop for ever; the isNull
        // test at the top rules it out.
        for (qint64 missing = n - len; missing > 0; missing -= fillChars)
            out.append(fill.text.substr(0, charOffset(fill.text, missing)));
        if (left)
            out.append(text.text);
        return resultUtf8(ctx, out);
    }
    const QString s = textOf(ctx, a[0]);
    if (s.size() >= n)
        return resultText(ctx, s.left(int(n)));
    const QString fillText = argc > 2 ? textOf(ctx, a[2]) : QStringLiteral(" ");
    QString padding;
    while (padding.size() < n - s.size())
        padding += fillText;
    padding.truncate(int(n - s.size()));
    resultText(ctx, left ? padding + s : s + padding);
}
void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnPad(ctx, argc, a, true); }
void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnPad(ctx, argc, a, false); }

void fnTrimSide(sqlite3_context* ctx, int argc, sqlite3_value** a, bool leading, bool trailing)
{
    if (isNull(a[0]) || (argc > 1 && isNull(a[1])))
        return sqlite3_result_null(ctx);
    PlainText text, set;
    if (plainText(a[0], text) && (argc < 2 || plainText(a[1], set))) {
        if (argc < 2)
            set.text = " ";
        const std::string_view s = text.text;
        size_t from = 0, to = s.size();
        if (leading)
            while (from < to && set.text.find(s.substr(from, charLength(s, from))) != std::string_view::npos)
                from += charLength(s, from);
        if (trailing) {
            while (to > from) {
                // Steps back from the last byte to the first byte of the same character, so the
                // end moves by whole characters.
                size_t start = to - 1;
                while (start > from && isContinuation(s[start]))
                    --start;
                if (set.text.find(s.substr(start, to - start)) == std::string_view::npos)
                    break;
                to = start;
            }
        }
        // With nothing trimmed the argument itself is returned and no text is built. A whole
        // number has to go out as text, hence the type test.
        if (from == 0 && to == s.size() && sqlite3_value_type(a[0]) == SQLITE_TEXT)
            return sqlite3_result_value(ctx, a[0]);
        return resultUtf8(ctx, s.substr(from, to - from));
    }
    const QString s = textOf(ctx, a[0]);
    const QString setText = argc > 1 ? textOf(ctx, a[1]) : QStringLiteral(" ");
    int from = 0, to = int(s.size());
    if (leading)
        while (from < to && setText.contains(s[from]))
            ++from;
    if (trailing)
        while (to > from && setText.contains(s[to - 1]))
            --to;
    resultText(ctx, s.mid(from, to - from));
}
void fnLtrim(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnTrimSide(ctx, argc, a, true, false); }
void fnRtrim(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnTrimSide(ctx, argc, a, false, true); }
void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** a) { fnTrimSide(ctx, argc, a, true, true); }

// Upper and lower case go through QString for the accented letters; SQLite's own functions change
// just ASCII letters.
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** a) { resultText(ctx, textOf(ctx, a[0]).toUpper()); }
void fnLower(sqlite3_context* ctx, int, sqlite3_value** a) { resultText(ctx, textOf(ctx, a[0]).toLower()); }

void fnLength(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(a[0]) == SQLITE_BLOB)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(a[0]));
    PlainText plain;
    if (plainText(a[0], plain))
        return sqlite3_result_int64(ctx, charCount(plain.text));
    sqlite3_result_int64(ctx, textOf(ctx, a[0]).size());
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** a)
{
    if (isNull(a[0]))
        return sqlite3_result_null(ctx);
    PlainText text, search, with;
    if (plainText(a[0], text) && plainText(a[1], search) && (argc < 3 || plainText(a[2], with))) {
        const std::string_view s = text.text;
        // An empty search replaces nothing. It is caught here because find would match it on the
        // spot and the counting loop would not advance.
        size_t at = search.text.empty() ? std::string_view::npos : s.find(search.text);
        if (at == std::string_view::npos)
            return sqlite3_value_type(a[0]) == SQLITE_TEXT ? sqlite3_result_value(ctx, a[0]) : resultUtf8(ctx, s);
        // Built in a buffer that SQLite takes over as it is, not copied again.
        size_t matches = 0;
        // Matches are counted first because the buffer is allocated at its exact size. The copying
        // loop below must find the same matches, so both go on after the end of the last one.
        // REPLACE('a-b-c', '-') has two, and 5 - 2 + 0 gives 3 bytes.
        for (size_t i = at; i != std::string_view::npos; i = s.find(search.text, i + search.text.size()))
            ++matches;
        const size_t size = s.size() - matches * search.text.size() + matches * with.text.size();
        // A text replaced away completely is NULL. The test must come before the allocation, as
        // sqlite3_malloc64(0) returns a null pointer and would look like lack of memory.
        if (size == 0)
            return sqlite3_result_null(ctx);
        char* out = static_cast<char*>(sqlite3_malloc64(size));
        if (!out)
            return sqlite3_result_error_nomem(ctx);
        char* p = out;
        size_t from = 0;
        for (; at != std::string_view::npos; at = s.find(search.text, from)) {
            p = std::copy(s.begin() + from, s.begin() + at, p);
            p = std::copy(with.text.begin(), with.text.end(), p);
            from = at + search.text.size();
        }
        std::copy(s.begin() + from, s.end(), p);
        // sqlite3_free is passed as the destructor, so SQLite owns the buffer from here on.
        return sqlite3_result_text64(ctx, out, size, sqlite3_free, SQLITE_UTF8);
    }
    QString s = textOf(ctx, a[0]);
    const QString searchText = textOf(ctx, a[1]);
    if (searchText.isEmpty())
        return resultText(ctx, s);
    const QString withText = argc > 2 ? textOf(ctx, a[2]) : QString();
    resultText(ctx, s.replace(searchText, withText));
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
    // ROWNUM < 5 allows ceil(5) - 1 = 4 rows and ROWNUM < 4.5 also 4; ROWNUM <= 4.5 allows
    // floor(4.5) = 4. A limit below zero is raised to 0 because SQLite takes a negative LIMIT as
    // no limit.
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
    // The time is added to the mask so that texts with one are read too. A text with just a date
    // still works, as parseDate stops at the end of the text and leaves the time at midnight.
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

// --- implicit conversions the adapter writes in ------------------------------------------

// A text where Oracle wants a number: read with the session's characters ('1,5'); a text in the
// plain form with a decimal point ('1.5') reads as the engine always read it.
Value implicitNumber(sqlite3_context* ctx, const QString& text)
{
    try {
        return parseNumber(text, {}, session(ctx).nls());
    } catch (const EDatabaseError&) {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return Value::real(d);
        throw;
    }
}

double implicitDate(sqlite3_context* ctx, const QString& text)
{
    SqliteConnection& s = session(ctx);
    return parseDate(text, s.nls().dateFormat, s.nls(), s.serverNow().date());
}

void fnNumberArg(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNumeric(a[0]) || sqlite3_value_type(a[0]) != SQLITE_TEXT)
        return resultValue(ctx, a[0]);
    resultNumber(ctx, implicitNumber(ctx, rawText(a[0])));
}

void fnDateArg(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || sqlite3_value_type(a[0]) == SQLITE_BLOB)
        return resultValue(ctx, a[0]);
    // A number gets the date mark here, which is how a DATE column's day count becomes known as a
    // date to the functions around it.
    resultDate(ctx, isNumeric(a[0]) ? sqlite3_value_double(a[0]) : implicitDate(ctx, rawText(a[0])));
}

// A DATE column where a text is wanted: its text in the session's date format.
void fnDateText(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (!isNumeric(a[0]))
        return resultValue(ctx, a[0]);
    SqliteConnection& s = session(ctx);
    resultText(ctx, formatDate(sqlite3_value_double(a[0]), s.nls().dateFormat, s.nls()));
}

// A text compared with a computed value (a[1]) takes the value's type: a number, or a date when
// the value is one (a text that is no number but a date is taken as the date a computation on a
// DATE column gave).
void fnArgAs(sqlite3_context* ctx, int, sqlite3_value** a)
{
    if (isNull(a[0]) || sqlite3_value_type(a[0]) != SQLITE_TEXT || !isNumeric(a[1]))
        return resultValue(ctx, a[0]);
    const QString text = rawText(a[0]);
    if (isDate(a[1]))
        return resultDate(ctx, implicitDate(ctx, text));
    // The number is tried first and a date second; when both fail the error is the one for
    // numbers, not the date error caught last.
    try {
        resultNumber(ctx, implicitNumber(ctx, text));
    } catch (const EDatabaseError&) {
        try {
            resultDate(ctx, implicitDate(ctx, text));
        } catch (const EDatabaseError&) {
            throw EDatabaseError(QStringLiteral("ORA-01722: invalid number"));
        }
    }
}

struct FunctionDef {
    const char* name;
    int minArgs;
    int maxArgs;   // -1: any number from minArgs on
    // Allows SQLite to reuse a result for equal arguments. The clock, the user and the sequences
    // must leave it false, or NEXTVAL could be worked out once for many rows.
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// These replace SQLite's own functions of the same name and argument count, such as ROUND, ABS and
// REPLACE. A count not listed keeps the built-in version: TRIM is given here with one argument, so
// the form with two stays SQLite's. Entries are wrapped in guarded, since these bodies throw their
// errors as exceptions.
const FunctionDef kFunctions[] = {
    {"NVL", 2, 2, true, guarded<fnNvl>},
    {"NVL2", 3, 3, true, guarded<fnNvl2>},
    {"DECODE", 3, -1, true, guarded<fnDecode>},
    {"QUIRA_DECODE_MATCH", 2, 3, true, guarded<fnDecodeMatch>},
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
    {"QUIRA_NUMBER_ARG", 1, 1, false, guarded<fnNumberArg>},
    {"QUIRA_DATE_ARG", 1, 1, false, guarded<fnDateArg>},
    {"QUIRA_DATE_TEXT", 1, 1, false, guarded<fnDateText>},
    {"QUIRA_ARG_AS", 2, 2, false, guarded<fnArgAs>},
};

// --- server routines ---------------------------------------------------------------------

struct RoutineContext {
    SqliteConnection* connection;
    // A copy, so it does not depend on the list it came from; the connection is a pointer and is
    // not owned.
    ServerRoutine routine;
};

void callRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* rc = static_cast<RoutineContext*>(sqlite3_user_data(ctx));
    try {
        // Routines are registered for any number of arguments, so the count is checked here. A
        // maxArgs below zero means no upper limit.
        if (argc < rc->routine.minArgs || (rc->routine.maxArgs >= 0 && argc > rc->routine.maxArgs))
            throw EDatabaseError(QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(rc->routine.name));
        std::vector<Value> args;
        args.reserve(argc);
        // A date reaches the routine as a number, its day count, because valueOf drops the mark.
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

// SUM as Oracle's over NUMBER: the decimal sum of what is stored. Whole numbers add as whole
// numbers; anything else adds with the rounding error carried along (Neumaier) and the result is
// read at 15 significant digits, the digits a stored amount has, so that cents add up to cents.
struct ExactSum {
    // SQLite hands out the aggregate's memory zeroed and no constructor runs, so each default must
    // be the value of all zero bits. rows counts the values that are not NULL, which tells an
    // empty frame from a sum of 0.
    qint64 rows = 0;
    qint64 whole = 0;
    double sum = 0.0, carry = 0.0;
    bool real = false;       // a value that is not a whole number was met
    bool overflow = false;   // the whole numbers went past 64 bits: they add as reals too
};

void addReal(ExactSum& s, double x)
{
    const double t = s.sum + x;
    // What the addition lost is worked out from the larger operand and kept in carry: adding 1 to
    // 1e16 leaves the sum at 1e16, and (1e16 - 1e16) + 1 puts the lost 1 into carry.
    s.carry += std::fabs(s.sum) >= std::fabs(x) ? (s.sum - t) + x : (x - t) + s.sum;
    s.sum = t;
}

void sumAdd(sqlite3_context* ctx, sqlite3_value* v, bool takeOut)
{
    // The numeric type is asked for, so a text that looks like a number is added as one; NULL does
    // not count as a row.
    const int type = sqlite3_value_numeric_type(v);
    auto* s = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, sizeof(ExactSum)));
    if (!s || type == SQLITE_NULL)
        return;
    s->rows += takeOut ? -1 : 1;
    if (type == SQLITE_INTEGER && !s->overflow) {
        const qint64 i = sqlite3_value_int64(v);
        qint64 r;
        // The builtins report overflow without undefined behaviour, and whole is left as it was.
        // On the first overflow the total so far moves to the real sum and whole goes to 0, so it
        // is not counted twice; this value and the later ones are added as reals.
        if (!(takeOut ? __builtin_sub_overflow(s->whole, i, &r) : __builtin_add_overflow(s->whole, i, &r))) {
            s->whole = r;
            return;
        }
        s->overflow = true;
        addReal(*s, double(s->whole));
        s->whole = 0;
    }
    if (type != SQLITE_INTEGER)
        s->real = true;
    const double x = sqlite3_value_double(v);
    addReal(*s, takeOut ? -x : x);
}

void sumStep(sqlite3_context* ctx, int, sqlite3_value** a) { sumAdd(ctx, a[0], false); }
// Takes a value out again when it leaves a sliding window frame, so the sum need not be started
// over.
void sumInverse(sqlite3_context* ctx, int, sqlite3_value** a) { sumAdd(ctx, a[0], true); }

void sumValue(sqlite3_context* ctx)
{
    // A size of 0 asks for the memory without creating it, so a group without rows gives a null
    // pointer and the result NULL.
    auto* s = static_cast<ExactSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->rows <= 0)
        return sqlite3_result_null(ctx);
    if (!s->real && !s->overflow)
        return sqlite3_result_int64(ctx, s->whole);
    // This runs as both the value and the final callback, so between rows of a window the state
    // must stay as it is; the parts are put together in a copy.
    ExactSum total = *s;
    addReal(total, double(s->whole));
    double r = total.sum + total.carry;
    // Below 1e13 there are at most 13 digits before the point, which leaves two of the 15 for
    // cents. A total of 0.30000000000000004 is written as "0.3" and read back as that; larger
    // totals stay as added.
    if (std::isfinite(r) && std::fabs(r) < 1e13) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, r, std::chars_format::general, 15).ptr;
        std::from_chars(text, end, r);
    }
    sqlite3_result_double(ctx, r);
}

} // namespace

void registerOracleFunctions(SqliteConnection& connection)
{
    sqlite3* db = connection.handle();
    // SUM gets no user data as it needs no session. sumValue stands twice, for the final result
    // and for the current row of a window; sumInverse lets SQLite slide the frame.
    sqlite3_create_window_function(db, "SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep, sumValue, sumValue,
                                   sumInverse, nullptr);
    // Each registration keeps the address of connection, so the object must stay where it is while
    // the handle is open.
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
        // SQLite owns ctx from the call below and frees it through dropRoutineContext, also when
        // the registration fails. No deterministic flag is given, so SQLite does not assume that
        // equal arguments give equal results.
        auto* ctx = new RoutineContext{&connection, r};
        const QByteArray name = routineFunctionName(r.name).toUtf8();
        sqlite3_create_function_v2(connection.handle(), name.constData(), -1, SQLITE_UTF8, ctx, callRoutine, nullptr, nullptr,
                                   dropRoutineContext);
    }
}

} // namespace quira::db::sqlite

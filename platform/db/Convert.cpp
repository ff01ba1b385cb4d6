/*
 * Converts field values between the engine's Value, the QVariant kept for a field, and plain C++
 * types. Values read pass through fromEngine, which falls back on toStorage when the engine's type
 * does not suit the field; values written pass through toEngine and the as... functions. toStorage
 * turns blank text into null for numeric and date fields, a step toEngine does not take itself.
 * The rest compares values, maps date-times to milliseconds and back, and reads declared column
 * types. fromWallMsecs and asDeclaredKeepsIt each keep a cache per thread.
 */
#include "platform/db/Convert.h"

#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Rounding.h"

#include <QHash>
#include <QRegularExpression>

#include <array>
#include <limits>
#include <cmath>

namespace quira::db::detail {

QVariant fromEngine(const Value& value)
{
    switch (value.type) {
    case ValueType::Null: return {};
    case ValueType::Integer: return QVariant(qint64(value.i));
    case ValueType::Float: return QVariant(value.f);
    case ValueType::Text: return QVariant(value.s);
    case ValueType::Blob: return QVariant(value.b);
    case ValueType::DateTime: return QVariant(value.dt);
    }
    return {};
}

// Takes the value straight over when the engine's type already suits the field. Other pairs, such
// as text "12" for an Integer field, go through the untyped fromEngine and toStorage, which gives
// 12, or EConvertError when the text is no number.
QVariant fromEngine(const Value& value, FieldType type)
{
    if (value.type == ValueType::Null)
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        if (value.type == ValueType::Text)
            return QVariant(value.s);
        break;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
        if (value.type == ValueType::Integer)
            return QVariant(qint64(value.i));
        break;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        if (value.type == ValueType::Float)
            return QVariant(value.f);
        if (value.type == ValueType::Integer)
            return QVariant(double(value.i));
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        if (value.type == ValueType::DateTime)
            return QVariant(value.dt);
        break;
    case FieldType::Blob:
        if (value.type == ValueType::Blob)
            return QVariant(value.b);
        break;
    default:
        break;
    }
    return toStorage(fromEngine(value), type);
}

// Null goes out as null whatever the field type, so the zeros that asLargeInt and asFloat give for
// null do not reach the engine.
Value toEngine(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return Value::null();
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return Value::text(asString(value, type));
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
        return Value::integer(asLargeInt(value));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        return Value::real(asFloat(value));
    case FieldType::Date:
    case FieldType::DateTime:
        return Value::dateTime(asDateTime(value));
    case FieldType::Blob:
        return Value::blob(asBytes(value));
    case FieldType::Boolean:
        return Value::integer(asBoolean(value) ? 1 : 0);
    case FieldType::Unknown:
        break;
    }
    return toEngine(value, typeOfVariant(value));
}

FieldType typeOfVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return FieldType::String;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort: return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::Bool: return FieldType::Boolean;
    default: break;
    }
    if (value.canConvert<quira::Currency>())
        return FieldType::Currency;
    return FieldType::Unknown;
}

namespace {

bool isTextVariant(const QVariant& v) { return v.typeId() == QMetaType::QString; }

} // namespace

// Brings a value to the form its field type keeps: qint64 for the integer types, double for Float,
// Currency and BCD, QDateTime for both date types. Values stored this way have the same variant
// type, so sameValue compares them directly.
QVariant toStorage(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        if (isTextVariant(value))
            return value;
        return QVariant(asString(value, typeOfVariant(value)));
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
        // Blank text is stored as null, so clearing a number ends neither in a conversion error
        // nor in a 0.
        if (isTextVariant(value) && value.toString().trimmed().isEmpty())
            return {};
        return QVariant(asLargeInt(value));
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
        if (isTextVariant(value) && value.toString().trimmed().isEmpty())
            return {};
        return QVariant(asFloat(value));
    case FieldType::Date:
    case FieldType::DateTime: {
        if (isTextVariant(value) && value.toString().trimmed().isEmpty())
            return {};
        QDateTime dt = asDateTime(value);
        if (!dt.isValid())
            return {};
        if (type == FieldType::Date)
            dt.setTime(QTime(0, 0));
        return QVariant(dt);
    }
    case FieldType::Blob:
        return QVariant(asBytes(value));
    case FieldType::Boolean:
        return QVariant(asBoolean(value));
    case FieldType::Unknown:
        return value;
    }
    return value;
}

// `type` matters for a QDateTime alone: with FieldType::Date the time is left off.
QString asString(const QVariant& value, FieldType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return quira::floatToStr(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return QString::number(value.toLongLong());
    case QMetaType::QDateTime:
        if (type == FieldType::Date)
            return quira::dateToStr(value.toDateTime().date());
        return quira::dateTimeToStr(value.toDateTime());
    case QMetaType::QDate:
        return quira::dateToStr(value.toDate());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (value.canConvert<quira::Currency>())
        return quira::floatToStr(value.value<quira::Currency>().toDouble());
    return value.toString();
}

// Fractions are rounded with nearbyint, which in the default floating-point mode takes halves to
// the even neighbour: 2.5 gives 2, 3.5 gives 4. Null gives 0, so a caller that must tell the two
// apart has to test for null first.
qint64 asLargeInt(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        std::int64_t i = 0;
        // Tried before the double, which holds every whole number exactly only up to 2^53:
        // 9007199254740993 would become 9007199254740992.
        if (quira::tryStrToInt64(text, i))
            return i;
        // A number with decimals put into an integer: the class library rounds it.
        double d = 0;
        if (quira::tryStrToFloat(text, d) && std::isfinite(d))
            return qint64(std::nearbyint(d));
        throw quira::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return qint64(std::nearbyint(value.toDouble()));
    case QMetaType::QDateTime:
        return qint64(std::floor(quira::dateTimeToValue(value.toDateTime())));
    case QMetaType::QDate:
        return qint64(quira::dateToValue(value.toDate()));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        break;
    }
    if (value.canConvert<quira::Currency>())
        return qint64(std::nearbyint(value.value<quira::Currency>().toDouble()));
    bool ok = false;
    const qint64 i = value.toLongLong(&ok);
    if (!ok)
        throw quira::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
    return i;
}

double asFloat(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0.0;
    switch (value.typeId()) {
    case QMetaType::QString:
        // Throws on text that is no number; toStorage takes out blank text before it calls this.
        return quira::strToFloat(value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDateTime:
        return quira::dateTimeToValue(value.toDateTime());
    case QMetaType::QDate:
        return quira::dateToValue(value.toDate());
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    default:
        break;
    }
    if (value.canConvert<quira::Currency>())
        return value.value<quira::Currency>().toDouble();
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        throw quira::EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
    return d;
}

// Null and blank text give an invalid QDateTime rather than an exception, and toStorage turns that
// into null. Numbers are read as day counts.
QDateTime asDateTime(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // Dates are kept by their reading, so one typed on a day whose midnight the local zone
        // skips is stored and compared like any other.
        return quira::asWallClock(value.toDateTime());
    case QMetaType::QDate:
        return quira::makeDateTime(value.toDate());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        return quira::strToDateTime(text);
    }
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return quira::valueToDateTime(value.toDouble());
    default:
        break;
    }
    throw quira::EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(value.toString()));
}

bool asBoolean(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        // Accepted are true and 1, false, 0 and blank, with case ignored for the words. Other text
        // throws, so "yes" is not silently taken as false.
        const QString t = value.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0") || t.isEmpty())
            return false;
        throw quira::EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(t));
    }
    if (value.typeId() == QMetaType::Double)
        return value.toDouble() != 0.0;
    return value.toLongLong() != 0 || value.toBool();
}

QByteArray asBytes(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return asString(value, FieldType::Unknown).toUtf8();
}

// Two nulls are the same and a null differs from a value, 0 included, so going from null to 0
// counts as a change.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    if (a.typeId() == b.typeId())
        return a == b;
    // Different types are compared by value: an Int 1 and a Double 1.0 are the same. Values that
    // cannot be ordered against each other count as different.
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

namespace {
const QDate kWallEpoch(1899, 12, 30);
constexpr qint64 kMsecsPerDay = 86400000;
} // namespace

// Turns the clock reading into one number with no time zone applied, so each day is exactly
// 86400000 long. 1 January 1900 06:00 is 2 * 86400000 + 21600000 = 194400000; dates before the
// epoch come out negative.
qint64 wallMsecs(const QDateTime& moment)
{
    return kWallEpoch.daysTo(moment.date()) * kMsecsPerDay + moment.time().msecsSinceStartOfDay();
}

// The inverse of wallMsecs, through a cache with one slot per hash value: another number that
// falls on the same slot replaces what was there.
QDateTime fromWallMsecs(qint64 msecs)
{
    struct Entry {
        // Marks an unused slot. With 0 instead, an untouched slot would match the epoch and return
        // an invalid QDateTime.
        qint64 msecs = std::numeric_limits<qint64>::min();
        QDateTime value;
    };
    thread_local std::array<Entry, 1024> recent;
    // The multiplication spreads neighbouring numbers over the slots, and the shift by 54 leaves
    // the top 10 bits, 0 to 1023. Shift and array size must change together.
    Entry& entry = recent[size_t((quint64(msecs) * 0x9E3779B97F4A7C15ull) >> 54)];
    if (entry.msecs == msecs)
        return entry.value;
    qint64 days = msecs / kMsecsPerDay;
    qint64 rest = msecs % kMsecsPerDay;
    // Division truncates toward zero, so times before the epoch need a borrow: -1 gives days 0 and
    // rest -1, which become -1 and 86399999, the last millisecond of 29 December 1899.
    if (rest < 0) {
        rest += kMsecsPerDay;
        --days;
    }
    // A reading without a zone: a day whose midnight the local zone skips is still valid.
    entry.value = quira::makeDateTime(kWallEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest)));
    // Set after the value, so an exception while building it cannot leave the new key on an old
    // value.
    entry.msecs = msecs;
    return entry.value;
}

// The fraction is the time of day, rounded to whole seconds, and counts forward from midnight on
// negative counts too: -1.25 is day -1 at 06:00, that is -86400000 + 21600000 = -64800000.
qint64 wallMsecsFromDayCount(double days)
{
    double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
    // A fraction can round up to a full day: 1.999999 gives 86400 seconds, which become day 2 at 0
    // seconds.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += days >= 0 ? 1 : -1;
    }
    return qint64(whole) * kMsecsPerDay + seconds * 1000;
}

// Compares the type name in front of the parenthesis in upper case. `size` receives the declared
// length for String types; it is 0 for the others and when no length is given.
FieldType typeFromDeclared(const QString& declType, int& size)
{
    size = 0;
    QString t = declType.trimmed().toUpper();
    if (t.isEmpty())
        return FieldType::Unknown;
    QString args;
    const int paren = int(t.indexOf(u'('));
    if (paren >= 0) {
        const int close = int(t.indexOf(u')', paren));
        args = t.mid(paren + 1, close < 0 ? -1 : close - paren - 1);
        t = t.left(paren).trimmed();
    }
    // VARCHAR2(20 CHAR) leaves "20" and NUMBER(10,2) leaves "10".
    const QString firstArg = args.section(u',', 0, 0).trimmed().section(u' ', 0, 0);
    if (t == QLatin1String("VARCHAR2") || t == QLatin1String("VARCHAR") || t == QLatin1String("NVARCHAR2")
        || t == QLatin1String("NVARCHAR") || t == QLatin1String("CHAR") || t == QLatin1String("NCHAR")
        || t == QLatin1String("CHARACTER") || t == QLatin1String("TEXT") || t == QLatin1String("VARYING CHARACTER")
        || t == QLatin1String("CHARACTER VARYING")) {
        size = firstArg.toInt();
        return FieldType::String;
    }
    if (t == QLatin1String("CLOB") || t == QLatin1String("NCLOB") || t == QLatin1String("LONG") || t == QLatin1String("MEMO"))
        return FieldType::Memo;
    if (t == QLatin1String("BLOB") || t == QLatin1String("LONG RAW") || t == QLatin1String("RAW") || t == QLatin1String("BFILE"))
        return FieldType::Blob;
    // DATE maps to DateTime, so a time of day in such a column is kept. The prefix test also takes
    // in TIMESTAMP WITH TIME ZONE.
    if (t == QLatin1String("DATE") || t.startsWith(QLatin1String("TIMESTAMP")) || t == QLatin1String("DATETIME"))
        return FieldType::DateTime;
    if (t == QLatin1String("SMALLINT"))
        return FieldType::SmallInt;
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT"))
        return FieldType::Integer;
    if (t == QLatin1String("BIGINT"))
        return FieldType::LargeInt;
    if (t == QLatin1String("MONEY") || t == QLatin1String("CURRENCY"))
        return FieldType::Currency;
    if (t == QLatin1String("BOOLEAN"))
        return FieldType::Boolean;
    // Float whatever the precision and scale, NUMBER(10,0) included; asDeclaredKeepsIt is what
    // applies the scale to values.
    if (t == QLatin1String("NUMBER") || t == QLatin1String("NUMERIC") || t == QLatin1String("DECIMAL")
        || t == QLatin1String("FLOAT") || t == QLatin1String("REAL") || t == QLatin1String("DOUBLE")
        || t == QLatin1String("DOUBLE PRECISION"))
        return FieldType::Float;
    return FieldType::Unknown;
}

// Rounds a double to the scale of its declared column: 12.345 under NUMBER(10,2) becomes 12.35.
// Variants of another type pass unchanged.
QVariant asDeclaredKeepsIt(const QString& declType, const QVariant& value)
{
    if (value.typeId() != QMetaType::Double || declType.isEmpty())
        return value;
    // Spares repeated parsing of the same declared text; -1 stands for no rounding.
    thread_local QHash<QString, int> scales;
    auto it = scales.constFind(declType);
    if (it == scales.cend()) {
        static const QRegularExpression declared(QStringLiteral("^\\s*(?:NUMBER|NUMERIC|DECIMAL)\\s*\\(\\s*\\d+\\s*(?:,\\s*(\\d+)\\s*)?\\)\\s*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = declared.match(declType);
        // NUMBER(10) matches with an empty second part, which toInt reads as 0, so 2.5 becomes 3.
        // Plain NUMBER does not match and gets -1.
        const int scale = m.hasMatch() ? m.captured(1).toInt() : -1;
        it = scales.insert(declType, scale >= 0 && scale <= 15 ? scale : -1);
    }
    return *it < 0 ? value : QVariant(roundHalfAwayFromZero(value.toDouble(), *it));
}

} // namespace quira::db::detail

/*
 * Converts dates and times between text, Qt values and the day-count double whose day zero is
 * 30/12/1899. Formatting and parseDateTime both walk the tokens that tokenize cuts from a format
 * string, while the strTo functions use the fixed day/month/year and hour:minute:second scanners.
 * Date-times are built by makeDateTime as wall-clock readings labelled UTC, so no zone shifts
 * them. Clock supplies the current year for dates typed without one and for placing two-digit
 * years, so those results depend on the day they are read. Text that cannot be read throws
 * EConvertError, except in tryStrToDate, which returns false.
 */
#include "platform/base/DateTime.h"

#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"

#include <QList>
#include <cmath>

namespace quira {

namespace {

// Day zero of the double values, and also the date carried by a value that has only a time.
const QDate Epoch(1899, 12, 30);
constexpr qint64 MsecsPerDay = 86400000;
// 01/01/0100 and 31/12/9999 23:59:59.999, the range the class library accepts.
constexpr double MinValue = -657434.0;
// Exclusive bound: 31/12/9999 is day 2958465, so every time within that day lies below it.
constexpr double MaxValue = 2958466.0;

// One piece of a format: a run of the same letter, with its length in count, or literal text,
// whose count stays 0.
struct Token {
    enum Kind { Literal, Day, Month, Year, Hour, Minute, Second, Milli } kind = Literal;
    int count = 0;
    QString text;   // literal text
};

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Cuts a format into tokens, ignoring letter case and merging neighbouring literals. "dd/mm/yyyy
// hh:mm" gives day, "/", month, "/", year, a space, hour, ":" and minute; the two "mm" differ only
// by the letter run before them.
QList<Token> tokenize(const QString& format)
{
    QList<Token> tokens;
    auto literal = [&](const QString& text) {
        if (!tokens.isEmpty() && tokens.back().kind == Token::Literal)
            tokens.back().text += text;
        else
            tokens.append(Token{Token::Literal, 0, text});
    };
    QChar lastLetter;   // an "m" right after an hour token means minutes
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the format as literal text. Quoted
            // text does not touch lastLetter, so an "m" after a quoted word that follows the hour
            // is still minutes.
            const qsizetype stop = end < 0 ? format.size() : end;
            literal(format.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        const QString letters = QStringLiteral("dmyhnsz");
        if (c.unicode() < 0x80 && letters.contains(lower)) {
            int count = 0;
            while (i < format.size() && format[i].toLower() == lower) {
                ++count;
                ++i;
            }
            Token token;
            token.count = count;
            switch (lower.unicode()) {
            case u'd':
                if (count > 2)
                    throw EConvertError(QStringLiteral("Date format \"%1\": day names are not supported").arg(format));
                token.kind = Token::Day;
                break;
            case u'm':
                if (lastLetter == u'h') {
                    token.kind = Token::Minute;
                } else {
                    if (count > 2)
                        throw EConvertError(QStringLiteral("Date format \"%1\": month names are not supported").arg(format));
                    token.kind = Token::Month;
                }
                break;
            case u'y': token.kind = Token::Year; break;
            case u'h': token.kind = Token::Hour; break;
            case u'n': token.kind = Token::Minute; break;
            case u's': token.kind = Token::Second; break;
            default: token.kind = Token::Milli; break;
            }
            tokens.append(token);
            lastLetter = lower;
            continue;
        }
        // Any other unquoted ASCII letter is a literal but still ends the hour context, so an "m"
        // after it is a month. Separators such as ":" leave the context alone.
        if (c.unicode() < 0x80 && c.isLetter())
            lastLetter = lower;
        literal(QString(c));
        ++i;
    }
    return tokens;
}

// Pads with zeros on the left and never cuts: a value wider than the width is written whole.
QString number(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// What the caller tried to read; it only selects the error message.
enum class Want { Date, Time, DateTime };

[[noreturn]] void invalid(const QString& text, Want want)
{
    switch (want) {
    case Want::Date: throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    case Want::Time: throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    default: throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    }
}

// Reads between minDigits and maxDigits digits at `pos`.
bool readNumber(const QString& text, qsizetype& pos, int minDigits, int maxDigits, int& value, int* digitCount = nullptr)
{
    // Stops at maxDigits and leaves the rest to the caller: a day typed as "123" reads as 12, and
    // the check for the following separator then fails on the "3". On failure `pos` may already
    // have moved.
    int count = 0;
    value = 0;
    while (pos < text.size() && count < maxDigits && isAsciiDigit(text[pos])) {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++count;
    }
    if (digitCount)
        *digitCount = count;
    return count >= minDigits;
}

// The defaults stand for the parts a text or format leaves out: a missing month or day is 1, a
// missing time is midnight, and year -1 means "not given", which makeDate replaces with the
// current year.
struct Parts {
    int year = -1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

QDate makeDate(const Parts& p)
{
    const int year = p.year < 0 ? Clock::today().year() : p.year;
    // QDate itself refuses days that do not exist, so "29/2" without a year is valid only while
    // the current year is a leap year.
    return year >= 1 ? QDate(year, p.month, p.day) : QDate();
}

QTime makeTime(const Parts& p)
{
    if (p.hour > 23 || p.minute > 59 || p.second > 59 || p.msec > 999)
        return {};
    return QTime(p.hour, p.minute, p.second, p.msec);
}

// Reads "h[:n[:s[,z]]]" from `pos` to the end.
bool scanTime(const QString& text, qsizetype pos, QTime& time)
{
    Parts p;
    if (!readNumber(text, pos, 1, 2, p.hour))
        return false;
    if (pos < text.size() && text[pos] == u':') {
        ++pos;
        if (!readNumber(text, pos, 1, 2, p.minute))
            return false;
        if (pos < text.size() && text[pos] == u':') {
            ++pos;
            if (!readNumber(text, pos, 1, 2, p.second))
                return false;
            if (pos < text.size() && (text[pos] == u',' || text[pos] == u'.')) {
                ++pos;
                int digits = 0;
                if (!readNumber(text, pos, 1, 3, p.msec, &digits))
                    return false;
                // The digits are a decimal fraction of a second, so short ones are scaled up: ",5"
                // is 500 milliseconds and ",05" is 50.
                for (; digits < 3; ++digits)
                    p.msec *= 10;
            }
        }
    }
    // Everything must be consumed; a fourth fraction digit or trailing text makes the whole time
    // invalid.
    if (pos != text.size())
        return false;
    time = makeTime(p);
    return time.isValid();
}

// Reads "d/m[/y]" from `pos` up to `end`.
bool scanDate(const QString& text, qsizetype pos, qsizetype end, QDate& date)
{
    // Cutting at `end` keeps the positions unchanged and lets the final check refuse leftovers of
    // the date without seeing the time behind it.
    const QString part = text.left(end);
    Parts p;
    if (!readNumber(part, pos, 1, 2, p.day) || pos >= part.size() || part[pos] != u'/')
        return false;
    ++pos;
    if (!readNumber(part, pos, 1, 2, p.month))
        return false;
    if (pos < part.size() && part[pos] == u'/') {
        ++pos;
        int digits = 0;
        if (!readNumber(part, pos, 1, 4, p.year, &digits))
            return false;
        // Only one or two typed digits are placed in a century; "099" is taken as the year 99.
        if (digits <= 2)
            p.year = expandTwoDigitYear(p.year);
    }
    if (pos != part.size())
        return false;
    date = makeDate(p);
    return date.isValid();
}

} // namespace

QString formatDateTime(const QString& format, const QDateTime& value)
{
    // The reading counts, not the zone: a local time in a daylight-saving gap is still its date.
    if (!value.date().isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    for (const Token& t : tokenize(format)) {
        switch (t.kind) {
        case Token::Literal: out += t.text; break;
        case Token::Day: out += number(date.day(), t.count); break;
        case Token::Month: out += number(date.month(), t.count); break;
        // One or two letters print the last two digits of the year, three or more print at least
        // four.
        case Token::Year: out += t.count <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4); break;
        case Token::Hour: out += number(time.hour(), std::min(t.count, 2)); break;
        case Token::Minute: out += number(time.minute(), std::min(t.count, 2)); break;
        case Token::Second: out += number(time.second(), std::min(t.count, 2)); break;
        // "zzz" prints 7 milliseconds as "007"; a shorter run prints plain "7".
        case Token::Milli: out += number(time.msec(), t.count >= 3 ? 3 : 1); break;
        }
    }
    return out;
}

QString formatDateTime(const QString& format, const QDate& value)
{
    return value.isValid() ? formatDateTime(format, makeDateTime(value)) : QString();
}

QString dateToStr(const QDate& date)
{
    return formatDateTime(ShortDateFormat, date);
}

QString timeToStr(const QTime& time)
{
    // The date is only a carrier: formatDateTime returns an empty text when the date is invalid.
    return time.isValid() ? formatDateTime(LongTimeFormat, makeDateTime(Epoch, time)) : QString();
}

QString dateTimeToStr(const QDateTime& value)
{
    if (!value.date().isValid())
        return {};
    // Midnight is left out of the text; strToDateTime in turn gives midnight to a date typed
    // without a time.
    if (value.time() == QTime(0, 0))
        return dateToStr(value.date());
    return formatDateTime(ShortDateFormat + u' ' + LongTimeFormat, value);
}

// Reads the trimmed text token by token with one shared position; each token must match and
// nothing may be left at the end. Parts not in the format keep their defaults, and a format
// without date parts yields the epoch date.
QDateTime parseDateTime(const QString& original, const QString& format)
{
    const QList<Token> tokens = tokenize(format);
    bool hasDate = false, hasTime = false;
    for (const Token& t : tokens) {
        hasDate = hasDate || t.kind == Token::Day || t.kind == Token::Month || t.kind == Token::Year;
        hasTime = hasTime || t.kind == Token::Hour || t.kind == Token::Minute || t.kind == Token::Second
                  || t.kind == Token::Milli;
    }
    const Want want = hasDate && hasTime ? Want::DateTime : (hasTime ? Want::Time : Want::Date);
    const QString text = original.trimmed();
    Parts p;
    qsizetype pos = 0;
    for (const Token& t : tokens) {
        // A doubled letter demands two digits: "dd" refuses "5", while "d" takes "5" or "05".
        const int exact = t.count >= 2 ? 2 : 0;
        bool ok = true;
        switch (t.kind) {
        case Token::Literal:
            // Past the end of the text mid() returns a shorter piece, so the comparison fails and
            // the advanced position is never used.
            ok = text.mid(pos, t.text.size()).compare(t.text, Qt::CaseInsensitive) == 0;
            pos += t.text.size();
            break;
        case Token::Day: ok = readNumber(text, pos, exact ? 2 : 1, 2, p.day); break;
        case Token::Month: ok = readNumber(text, pos, exact ? 2 : 1, 2, p.month); break;
        case Token::Hour: ok = readNumber(text, pos, exact ? 2 : 1, 2, p.hour); break;
        case Token::Minute: ok = readNumber(text, pos, exact ? 2 : 1, 2, p.minute); break;
        case Token::Second: ok = readNumber(text, pos, exact ? 2 : 1, 2, p.second); break;
        // Here the digits are a plain count, unlike in scanTime: "z" reads "5" as 5 milliseconds,
        // matching how formatDateTime writes it.
        case Token::Milli: ok = t.count >= 3 ? readNumber(text, pos, 3, 3, p.msec) : readNumber(text, pos, 1, 3, p.msec); break;
        case Token::Year:
            if (t.count >= 3) {
                ok = readNumber(text, pos, 4, 4, p.year);
            } else {
                ok = readNumber(text, pos, t.count, 2, p.year);
                p.year = expandTwoDigitYear(p.year);
            }
            break;
        }
        if (!ok)
            invalid(original, want);
    }
    if (pos != text.size())
        invalid(original, want);
    const QDate date = hasDate ? makeDate(p) : Epoch;
    const QTime time = makeTime(p);
    if (!date.isValid() || !time.isValid())
        invalid(original, want);
    return makeDateTime(date, time);
}

QDate parseDate(const QString& text, const QString& format)
{
    return parseDateTime(text, format).date();
}

QTime parseTime(const QString& text, const QString& format)
{
    return parseDateTime(text, format).time();
}

// When this returns false, `date` is not necessarily untouched: "1-2" leaves it as it was, while
// "31/2/2024" has set it to an invalid date.
bool tryStrToDate(const QString& original, QDate& date)
{
    const QString text = original.trimmed();
    return scanDate(text, 0, text.size(), date);
}

QDate strToDate(const QString& text)
{
    QDate date;
    if (!tryStrToDate(text, date))
        invalid(text, Want::Date);
    return date;
}

QTime strToTime(const QString& original)
{
    QTime time;
    if (!scanTime(original.trimmed(), 0, time))
        invalid(original, Want::Time);
    return time;
}

QDateTime strToDateTime(const QString& original)
{
    const QString text = original.trimmed();
    QDate date = Epoch;
    QTime time(0, 0);
    qsizetype timeStart = 0;
    // The slash decides whether a date is present; without one the whole text must be a time, on
    // the epoch date.
    if (text.contains(u'/')) {
        qsizetype end = 0;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        if (!scanDate(text, 0, end, date))
            invalid(original, Want::DateTime);
        timeStart = end;
        while (timeStart < text.size() && text[timeStart].isSpace())
            ++timeStart;
    }
    // A date alone ends here with timeStart past 0 and keeps midnight. The test for 0 sends a text
    // without a date to scanTime even when it is empty, so an empty text is refused.
    if (timeStart < text.size() || timeStart == 0) {
        if (!scanTime(text, timeStart, time))
            invalid(original, Want::DateTime);
    }
    return makeDateTime(date, time);
}

// Places the year in the hundred years that start 50 before the current one. With 2024 on the
// clock the base is 1974: 74 becomes 1974, while 73 first gives 1973, falls below the base and
// becomes 2073. Years outside 0 to 99 come back unchanged.
int expandTwoDigitYear(int year)
{
    if (year < 0 || year > 99)
        return year;
    const int base = Clock::today().year() - 50;
    int full = base / 100 * 100 + year;
    if (full < base)
        full += 100;
    return full;
}

QDateTime makeDateTime(const QDate& date, const QTime& time)
{
    // UTC has no daylight-saving gaps, so every date and time of day can be represented as it was
    // read.
    return QDateTime(date, time, Qt::UTC);
}

QDateTime asWallClock(const QDateTime& value)
{
    // Keeps the clock reading and changes only its label: 10:00 local becomes 10:00 UTC, with no
    // conversion.
    return value.timeSpec() == Qt::UTC || value.isNull() ? value : makeDateTime(value.date(), value.time());
}

double dateTimeToValue(const QDateTime& value)
{
    if (!value.date().isValid())
        return 0.0;
    const double days = double(Epoch.daysTo(value.date()));
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(MsecsPerDay);
    // The fraction counts forward from midnight even on negative days, so it is subtracted there:
    // 29/12/1899 18:00 is -1.75, and 30/12/1899 06:00 is 0.25.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime valueToDateTime(double value)
{
    // Zero means "no date", as dateTimeToValue writes it for an invalid one; midnight of day zero
    // therefore does not survive a round trip.
    if (value == 0.0)
        return {};
    // The finite test is needed for NaN, which would pass both range comparisons.
    if (!std::isfinite(value) || value < MinValue || value >= MaxValue)
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(floatToStr(value)));
    double whole = std::trunc(value);
    qint64 msecs = std::llround(std::fabs(value - whole) * double(MsecsPerDay));
    // Rounding to milliseconds can fill the day, which QTime cannot hold: 1.999999999999 becomes
    // day 2 at 00:00.
    if (msecs >= MsecsPerDay) {
        msecs = 0;
        whole += value < 0 ? -1 : 1;
    }
    return makeDateTime(Epoch.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

double dateToValue(const QDate& date)
{
    return date.isValid() ? double(Epoch.daysTo(date)) : 0.0;
}

QDate valueToDate(double value)
{
    return valueToDateTime(value).date();
}

double timeToValue(const QTime& time)
{
    return time.isValid() ? double(time.msecsSinceStartOfDay()) / double(MsecsPerDay) : 0.0;
}

QTime valueToTime(double value)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(floatToStr(value)));
    // The whole days and the sign are dropped, so 2.25 and -2.25 both give 06:00. With no date to
    // carry into, a fraction that rounds up to a full day wraps to 00:00.
    qint64 msecs = std::llround(std::fabs(value - std::trunc(value)) * double(MsecsPerDay));
    return QTime::fromMSecsSinceStartOfDay(int(msecs % MsecsPerDay));
}

} // namespace quira

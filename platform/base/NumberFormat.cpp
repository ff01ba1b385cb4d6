/*
 * Writes numbers as text by a picture and reads numbers back from text. For writing, a double or
 * Currency becomes a Decimal, its sign picks a section of the picture, scan measures that section,
 * the digits are rounded to its decimals, and render walks the section again to place them. An
 * empty picture takes the general notation instead. Reading is separate: floats are rebuilt as
 * C-locale text for from_chars, and integers are accumulated digit by digit with a range test.
 */
#include "platform/base/NumberFormat.h"

#include "platform/base/Decimal.h"
#include "platform/base/Errors.h"

#include <QStringList>
#include <charconv>
#include <climits>
#include <cmath>

namespace quira {

namespace {

// These are the characters of the result and of the text read, whatever the locale. Inside a
// picture the roles are the other way round: "." marks the decimal point and "," asks for
// grouping.
constexpr QChar DecimalSeparator = u',';
constexpr QChar ThousandSeparator = u'.';

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

// The picture's sections, split on ";" outside quotes.
QStringList sections(const QString& picture)
{
    QStringList result;
    QString current;
    // Null means outside quotes; otherwise it holds the opening character, so the other kind of
    // quote inside is plain text. scan and render track quotes the same way, and the three must
    // agree on what is literal.
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == u';') {
            result << current;
            current.clear();
            continue;
        }
        // The quotes stay in the section because scan and render still need them to tell literals
        // from placeholders.
        current += c;
    }
    // The last piece is added even when empty, so the list has at least one entry and
    // formatDecimal can fall back to index 0.
    result << current;
    return result;
}

// What scan learns about one section. "#,##0.00" gives four integer and two decimal placeholders,
// at least one integer digit, at least two decimals, and grouping.
struct SectionLayout {
    int integerPlaceholders = 0;
    int decimalPlaceholders = 0;
    int minimumIntegerDigits = 0;   // from the first "0" before the point
    int minimumDecimals = 0;        // up to the last "0" after the point
    bool thousands = false;
};

SectionLayout scan(const QString& section)
{
    SectionLayout layout;
    QChar quote;
    bool afterPoint = false;
    int firstZero = -1;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            layout.thousands = true;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++layout.decimalPlaceholders;
                // Overwritten at each "0", so the last one counts: "0.0#" demands one decimal,
                // "0.#0" two.
                if (c == u'0')
                    layout.minimumDecimals = layout.decimalPlaceholders;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = layout.integerPlaceholders;
                ++layout.integerPlaceholders;
            }
        }
    }
    // Every placeholder from the first "0" up to the point must show a digit: "#00" demands two,
    // "0##" three.
    if (firstZero >= 0)
        layout.minimumIntegerDigits = layout.integerPlaceholders - firstZero;
    return layout;
}

// Expects `scaled` to be already rounded to the section's decimals, with no point in it. For
// 1234.5 in "#,##0.00" it gets "123450", splits it into "1234" and "50", and writes "1.234,50".
QString render(const QString& section, const SectionLayout& layout, const std::string& scaled, bool minus)
{
    // Split the rounded digits into integer and decimal parts.
    const int decimals = layout.decimalPlaceholders;
    std::string integer, fraction;
    if (int(scaled.size()) > decimals) {
        integer = scaled.substr(0, scaled.size() - std::size_t(decimals));
        fraction = scaled.substr(scaled.size() - std::size_t(decimals));
    } else {
        // Too few digits for an integer part: 0.05 at two places arrives as "5" and needs the zero
        // in front to become "05". The integer part stays empty unless the next step pads it.
        fraction = std::string(std::size_t(decimals) - scaled.size(), '0') + scaled;
    }
    if (int(integer.size()) < layout.minimumIntegerDigits)
        integer.insert(0, std::size_t(layout.minimumIntegerDigits) - integer.size(), '0');
    // Only zeros beyond the demanded decimals go: 1.5 in "0.0##" arrives as "1500" and keeps the
    // fraction "5".
    while (int(fraction.size()) > layout.minimumDecimals && fraction.back() == '0')
        fraction.pop_back();

    QString out;
    // The sign comes before the whole section, quoted text included.
    if (minus)
        out += u'-';
    const int length = int(integer.size());
    auto emitIntegerDigit = [&](int index) {
        out += QLatin1Char(integer[std::size_t(index)]);
        // Grouping counts the digits still to come, so "1234567" gets a separator after the 1 and
        // after the 4. Padding zeros are grouped too.
        const int remaining = length - 1 - index;
        if (layout.thousands && remaining > 0 && remaining % 3 == 0)
            out += ThousandSeparator;
    };
    auto emitWholeInteger = [&] {
        for (int i = 0; i < length; ++i)
            emitIntegerDigit(i);
    };

    QChar quote;
    bool afterPoint = false;
    int integerIndex = 0;
    int decimalIndex = 0;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == u'.') {
            if (afterPoint)
                continue;
            afterPoint = true;
            // With no placeholder before the point, the integer digits would otherwise be lost:
            // 12.5 in ".00" gives "12,50".
            if (layout.integerPlaceholders == 0)
                emitWholeInteger();
            // No separator is left dangling when all decimals were trimmed: 3 in "0.##" gives "3".
            if (!fraction.empty())
                out += DecimalSeparator;
        } else if (c == u',') {
            // a flag, not a character of the result
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                if (decimalIndex < int(fraction.size()))
                    out += QLatin1Char(fraction[std::size_t(decimalIndex)]);
                ++decimalIndex;
            } else {
                // Placeholder k shows digit k + (length - placeholders); the first shows every surplus digit.
                const int index = integerIndex + length - layout.integerPlaceholders;
                // 12345 in "000" starts at index 2, so digits 0 and 1 are written here first.
                if (integerIndex == 0)
                    for (int i = 0; i < index; ++i)
                        emitIntegerDigit(i);
                // A negative index is a placeholder with no digit: 7 in "###" gives -2, -1 and 0,
                // and only the last one writes.
                if (index >= 0)
                    emitIntegerDigit(index);
                ++integerIndex;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// The shortest text of the digits: fixed notation while the integer part fits the precision and
// the value is at least 0.00001, else "d,dddE[-]x".
QString generalText(const detail::Decimal& d)
{
    if (d.isZero())
        return QStringLiteral("0");
    const int count = int(d.digits.size());
    const int pointPosition = count + d.exponent;   // digits before the decimal point
    QString out = d.negative ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(d.digits.data(), count);
    // 0.00001 has point position -4 and is written "0,00001"; 0.000001 has -5 and becomes "1E-6".
    if (pointPosition <= detail::DoublePrecision && pointPosition >= -4) {
        if (pointPosition <= 0)
            out += QStringLiteral("0") + DecimalSeparator + QString(-pointPosition, u'0') + digits;
        else if (pointPosition >= count)
            out += digits + QString(pointPosition - count, u'0');
        else
            out += digits.left(pointPosition) + DecimalSeparator + digits.mid(pointPosition);
        return out;
    }
    out += digits.left(1);
    if (count > 1)
        out += DecimalSeparator + digits.mid(1);
    out += u'E' + QString::number(pointPosition - 1);
    return out;
}

// Sections stand for positive, negative and zero values in that order; one that is missing or
// empty is replaced by the first.
QString formatDecimal(const QString& picture, const detail::Decimal& value)
{
    if (picture.isEmpty())
        return generalText(value);
    const QStringList parts = sections(picture);
    auto usable = [&](int index) { return index < parts.size() && !parts[index].isEmpty(); };

    int index = value.isZero() ? 2 : (value.negative ? 1 : 0);
    if (!usable(index))
        index = 0;
    SectionLayout layout = scan(parts[index]);
    std::string scaled = detail::scaledDigits(value, layout.decimalPlaceholders, RoundingMode::HalfAwayFromZero);
    // Emptiness is known only after rounding with the chosen section's decimals. For -0.001 in
    // "0.00;(0.00)" nothing remains, so the value moves to the first section and prints "0,00".
    // The new section needs its own scan because its placeholders may differ.
    if (scaled.empty() && index != 2) {
        // Rounded to nothing: this is a zero, written without a sign.
        index = usable(2) ? 2 : 0;
        layout = scan(parts[index]);
        return render(parts[index], layout, {}, false);
    }
    // A negative section supplies its own sign, so -5 in "0;(0)" gives "(5)"; only the first
    // section gets an automatic minus.
    const bool minus = value.negative && index == 0;
    return render(parts[index], layout, scaled, minus);
}

[[noreturn]] void notFloat(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

[[noreturn]] void notInteger(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Parses "[blanks][sign]digits[,digits][E[sign]digits][blanks]" into a C-locale text for from_chars.
bool parseFloatText(const QString& text, double& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    // A leading plus is read but not copied, because from_chars does not accept one there.
    std::string plain;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            plain += '-';
        ++i;
    }
    // Counts the digits on both sides of the comma, so "5," and ",5" are read while "," alone is
    // refused.
    int mantissaDigits = 0;
    for (; i < n && isAsciiDigit(text[i]); ++i, ++mantissaDigits)
        plain += char(text[i].unicode());
    if (i < n && text[i] == DecimalSeparator) {
        plain += '.';
        for (++i; i < n && isAsciiDigit(text[i]); ++i, ++mantissaDigits)
            plain += char(text[i].unicode());
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            plain += char(text[i++].unicode());
        int exponentDigits = 0;
        for (; i < n && isAsciiDigit(text[i]); ++i, ++exponentDigits)
            plain += char(text[i].unicode());
        if (exponentDigits == 0)
            return false;
    }
    while (i < n && text[i].isSpace())
        ++i;
    // Anything left over refuses the text. A grouped number such as "1.234,5" ends here, because
    // the scan stops at its point.
    if (i != n)
        return false;
    const char* begin = plain.data();
    if (*begin == '-')
        ++begin;
    double magnitude = 0.0;
    const auto res = std::from_chars(begin, plain.data() + plain.size(), magnitude);
    // A number outside the range of double, such as "1E999", is refused, and `value` is written
    // only on success.
    if (res.ec != std::errc() || res.ptr != plain.data() + plain.size() || !std::isfinite(magnitude))
        return false;
    value = plain.front() == '-' ? -magnitude : magnitude;
    return true;
}

} // namespace

QString formatFloat(const QString& picture, double value)
{
    // NaN and the infinities must be caught first, because decimalFromDouble turns them into zero.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return formatDecimal(picture, detail::decimalFromDouble(value));
}

QString formatFloat(const QString& picture, Currency value)
{
    // The raw integer carries four decimals and goes to digits directly, without passing through a
    // double and its 15-digit limit.
    return formatDecimal(picture, detail::decimalFromScaled(value.raw(), 4));
}

// The negative section writes its minus before the currency sign: -1234.5 gives "-R$ 1.234,50".
// Zero uses the first section, and so does an amount that rounds to zero.
static const QString CurrencyPicture = QStringLiteral("\"R$ \",0.00;\"-R$ \",0.00");

QString formatCurrency(double value)
{
    return formatFloat(CurrencyPicture, value);
}

QString formatCurrency(Currency value)
{
    return formatFloat(CurrencyPicture, value);
}

QString floatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // At 15 digits binary noise disappears: 0.1 + 0.2 is written "0,3".
    return generalText(detail::decimalFromDouble(value));
}

double strToFloat(const QString& text)
{
    double value = 0.0;
    if (!parseFloatText(text, value))
        notFloat(text);
    return value;
}

bool tryStrToFloat(const QString& text, double& value)
{
    return parseFloatText(text, value);
}

bool tryStrToInt64(const QString& text, std::int64_t& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Refuses empty text, blanks alone and a bare sign. Unlike the float reading, blanks after the
    // digits are refused too.
    if (i == n)
        return false;
    std::uint64_t magnitude = 0;
    // The negative side reaches one further, so the lowest 64-bit value can be read.
    const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    for (; i < n; ++i) {
        if (!isAsciiDigit(text[i]))
            return false;
        const unsigned digit = text[i].unicode() - u'0';
        // Tests before multiplying, so the magnitude never passes the limit. For a positive number
        // at 922337203685477580 a next digit 7 is accepted and an 8 refused.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
    return true;
}

std::int64_t strToInt64(const QString& text)
{
    std::int64_t value = 0;
    if (!tryStrToInt64(text, value))
        notInteger(text);
    return value;
}

int strToInt(const QString& text)
{
    const std::int64_t value = strToInt64(text);
    // A number that fits 64 bits but not int fails with the same message as text that is no
    // number.
    if (value < INT_MIN || value > INT_MAX)
        notInteger(text);
    return int(value);
}

} // namespace quira

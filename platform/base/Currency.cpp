/*
 * Reads money from typed text, rounds it and multiplies or divides it. Parsing, products and
 * quotients work in 128 bits and narrow to the 64-bit raw count only after a range check, so a
 * result that does not fit throws EConvertError instead of wrapping. Both operators share
 * divideRounded128 and its check; parse tests the range itself so that its error quotes the typed
 * text.
 */
#include "platform/base/Currency.h"

#include "platform/base/Errors.h"
#include "platform/base/Int128.h"
#include "platform/base/Rounding.h"

namespace quira {

namespace {

[[noreturn]] void badCurrency(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

std::int64_t checked(Int128 value, const char* what)
{
    if (value > INT64_MAX || value < INT64_MIN)
        throw EConvertError(QStringLiteral("Currency overflow in %1").arg(QLatin1String(what)));
    return std::int64_t(value);
}

// Integer division cuts toward zero, so the remainder decides the last step: doubled, it is
// compared with the divisor, and a tie moves only an odd quotient. 15000 / 10000 gives 1 with 5000
// left, a tie, hence 2; 5000 / 10000 stays 0. The step's sign comes from the operands because a
// quotient of 0 has none.
std::int64_t divideRounded128(Int128 n, Int128 d)
{
    Int128 q = n / d;
    const Int128 r = n % d;
    if (r != 0) {
        const Int128 twiceR = r < 0 ? -2 * r : 2 * r;
        const Int128 absD = d < 0 ? -d : d;
        const bool negative = (n < 0) != (d < 0);
        if (twiceR > absD || (twiceR == absD && q % 2 != 0))
            q += negative ? -1 : 1;
    }
    return checked(q, "division");
}

} // namespace

Currency Currency::fromDouble(double value)
{
    return fromRaw(scaledInteger(value, 4, RoundingMode::HalfToEven));
}

Currency Currency::parse(const QString& original)
{
    const QString text = original.trimmed();
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Integer part: plain digits, or groups of three separated by dots ("1.234.567").
    QString intDigits;
    int groupLength = 0;
    bool grouped = false;
    for (; i < text.size() && (text[i].isDigit() || text[i] == u'.'); ++i) {
        if (text[i] == u'.') {
            // A dot needs digits before it, one to three in the first group and exactly three in
            // later ones: "1234.567" and "1..234" are refused here, "1.23" after the loop.
            if (intDigits.isEmpty() || (grouped && groupLength != 3) || (!grouped && groupLength > 3))
                badCurrency(original);
            grouped = true;
            groupLength = 0;
        } else {
            if (text[i].unicode() > 0x7f)
                badCurrency(original);
            intDigits += text[i];
            ++groupLength;
        }
    }
    if (grouped && groupLength != 3)
        badCurrency(original);
    QString fraction;
    if (i < text.size() && text[i] == u',') {
        for (++i; i < text.size() && text[i].isDigit() && text[i].unicode() <= 0x7f; ++i)
            fraction += text[i];
    }
    if (i != text.size() || (intDigits.isEmpty() && fraction.isEmpty()))
        badCurrency(original);

    Int128 raw = 0;
    for (QChar c : intDigits) {
        raw = raw * 10 + (c.unicode() - '0');
        // Checked at each digit, so that even a very long number cannot overflow the 128 bits.
        if (raw > Int128(INT64_MAX))
            badCurrency(original);
    }
    // Places beyond the fourth are rounded half to even, as a conversion from the typed value would.
    Int128 scaled = raw;
    for (int k = 0; k < 4; ++k)
        scaled = scaled * 10 + (k < fraction.size() ? fraction[k].unicode() - '0' : 0);
    if (fraction.size() > 4) {
        const QString rest = fraction.mid(4);
        const int first = rest[0].unicode() - '0';
        bool beyond = false;
        for (int k = 1; k < rest.size(); ++k)
            beyond = beyond || rest[k] != u'0';
        // "0,00015" is a tie on an odd 1 and becomes 0,0002; "0,00005" stays 0, but "0,000051" has
        // more beyond the 5 and becomes 0,0001. The sign is applied later, so negatives round
        // alike.
        if (first > 5 || (first == 5 && (beyond || scaled % 2 != 0)))
            ++scaled;
    }
    if (negative)
        scaled = -scaled;
    if (scaled > INT64_MAX || scaled < INT64_MIN)
        badCurrency(original);
    return fromRaw(std::int64_t(scaled));
}

std::int64_t Currency::cents() const
{
    // Raw 10050 (1,005) gives 101 cents, and -10050 gives -101.
    return divideRounded(raw_, 100, RoundingMode::HalfAwayFromZero);
}

Currency Currency::operator*(Currency o) const
{
    // The raw product carries the scale twice, so one is divided out: 15000 * 20000 / 10000 =
    // 30000, which is 3.
    return fromRaw(divideRounded128(Int128(raw_) * o.raw_, Scale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.raw_ == 0)
        throw EConvertError(QStringLiteral("Division by zero"));
    return fromRaw(divideRounded128(Int128(raw_) * Scale, o.raw_));
}

} // namespace quira

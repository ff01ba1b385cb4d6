#include "platform/base/Decimal.h"

#include <charconv>
#include <cmath>

namespace quira::detail {

namespace {

void normalize(Decimal& d)
{
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    d.digits.erase(0, first);
    const auto last = d.digits.find_last_not_of('0');
    // Each zero cut from the end raises the exponent by one, so the value stays: "1200" with
    // exponent -2 becomes "12" with 0. This must run before the erase, because it needs the old
    // size.
    d.exponent += int(d.digits.size() - 1 - last);
    d.digits.erase(last + 1);
}

bool roundsUp(const std::string& kept, const std::string& dropped, RoundingMode mode)
{
    if (dropped.empty() || mode == RoundingMode::Truncate)
        return false;
    const char first = dropped.front();
    if (first != '5')
        return first > '5';
    // A half is a 5 followed by zeros or nothing; "51" is above it and rounds up in either
    // remaining mode.
    const bool exactHalf = dropped.find_first_not_of('0', 1) == std::string::npos;
    if (!exactHalf || mode == RoundingMode::HalfAwayFromZero)
        return true;
    // The half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. With nothing kept the
    // digit counts as an even 0.
    const int last = kept.empty() ? 0 : kept.back() - '0';
    return last % 2 == 1;
}

void increment(std::string& digits)
{
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        if (digits[std::size_t(i)] != '9') {
            ++digits[std::size_t(i)];
            return;
        }
        digits[std::size_t(i)] = '0';
    }
    // Reached when every digit was 9 ("99" gives "100") or the string was empty, which turns 0.5
    // at no places into "1".
    digits.insert(digits.begin(), '1');
}

} // namespace

Decimal decimalFromDouble(double value, int significantDigits)
{
    Decimal d;
    if (value == 0.0 || !std::isfinite(value))
        return d;
    char buf[64];
    // to_chars ignores the C locale, so "1.5e+00" has a point whatever LC_NUMERIC says.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   significantDigits - 1);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    int exp = 0;
    const char* expBegin = text.data() + e + 1;
    if (*expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, text.data() + text.size(), exp);
    // The text has one digit before its point, the string has none: 1.5 is read as 15 digits with
    // exponent -14, which normalize shortens to "15" and -1.
    d.exponent = exp - int(d.digits.size() - 1);
    d.negative = value < 0;
    normalize(d);
    return d;
}

Decimal decimalFromScaled(std::int64_t raw, int scale)
{
    Decimal d;
    d.negative = raw < 0;
    // Negating as unsigned keeps the lowest 64-bit value in range; its magnitude does not fit the
    // signed type.
    const std::uint64_t magnitude = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
    d.digits = std::to_string(magnitude);
    d.exponent = -scale;
    normalize(d);
    if (d.isZero())
        d.negative = false;
    return d;
}

std::string scaledDigits(const Decimal& value, int places, RoundingMode mode)
{
    if (value.isZero())
        return {};
    const int shift = value.exponent + places;
    if (shift >= 0)
        return value.digits + std::string(std::size_t(shift), '0');
    const int keepCount = int(value.digits.size()) + shift;
    std::string kept, dropped;
    if (keepCount > 0) {
        kept = value.digits.substr(0, std::size_t(keepCount));
        dropped = value.digits.substr(std::size_t(keepCount));
    } else {
        // The padding keeps the first dropped digit honest: 0.0005 at two places drops "05", not
        // "5", and so does not round up.
        dropped = std::string(std::size_t(-keepCount), '0') + value.digits;
    }
    if (roundsUp(kept, dropped, mode))
        increment(kept);
    const auto first = kept.find_first_not_of('0');
    return first == std::string::npos ? std::string() : kept.substr(first);
}

double toDouble(bool negative, const std::string& digits, int exponent)
{
    if (digits.empty())
        return 0.0;
    const std::string text = digits + "e" + std::to_string(exponent);
    double result = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), result);
    // from_chars leaves result unchanged when out of range, so the exponent's sign picks infinity
    // or zero.
    if (res.ec == std::errc::result_out_of_range)
        result = exponent > 0 ? HUGE_VAL : 0.0;
    return negative && result != 0.0 ? -result : result;
}

} // namespace quira::detail

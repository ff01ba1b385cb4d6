#include "platform/base/Rounding.h"

#include "platform/base/Errors.h"
#include "platform/base/Int128.h"

#include <charconv>
#include <cmath>
#include <string>

namespace quira {

namespace {

// A finite double as sign, decimal digits and a power of ten: |value| == digits * 10^exponent,
// taken from the shortest text that reads back as the same double.
struct DecimalForm {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

DecimalForm decimalForm(double value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string text(buf, res.ptr);
    DecimalForm form;
    form.negative = std::signbit(value) && value != 0.0;
    const auto e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    const int exp = std::stoi(text.substr(e + 1));
    for (char c : mantissa)
        if (c != '.')
            form.digits += c;
    // "d.ddd" has (digits - 1) places after the point.
    form.exponent = exp - int(form.digits.size() - 1);
    return form;
}

bool roundsUp(const std::string& kept, const std::string& dropped, RoundingMode mode)
{
    if (dropped.empty() || mode == RoundingMode::Truncate)
        return false;
    const char first = dropped.front();
    if (first != '5')
        return first > '5';
    const bool exactHalf = dropped.find_first_not_of('0', 1) == std::string::npos;
    if (!exactHalf || mode == RoundingMode::HalfAwayFromZero)
        return true;
    const int last = kept.empty() ? 0 : kept.back() - '0';
    return last % 2 == 1;
}

void incrementDigits(std::string& digits)
{
    int i = int(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return;
        }
    }
    digits.insert(digits.begin(), '1');
}

// value * 10^decimals rounded to a whole number, as a digit string (no sign; may be "0" or empty).
std::string scaledDigits(const DecimalForm& form, int decimals, RoundingMode mode)
{
    const int shift = form.exponent + decimals;
    if (shift >= 0)
        return form.digits + std::string(std::size_t(shift), '0');
    const int keepCount = int(form.digits.size()) + shift;
    std::string kept, dropped;
    if (keepCount > 0) {
        kept = form.digits.substr(0, std::size_t(keepCount));
        dropped = form.digits.substr(std::size_t(keepCount));
    } else {
        dropped = std::string(std::size_t(-keepCount), '0') + form.digits;
    }
    if (roundsUp(kept, dropped, mode)) {
        if (kept.empty())
            kept = "0";
        incrementDigits(kept);
    }
    return kept.empty() ? std::string("0") : kept;
}

} // namespace

double roundTo(double value, int decimals, RoundingMode mode)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    const DecimalForm form = decimalForm(value);
    const std::string scaled = scaledDigits(form, decimals, mode);
    std::string text = (form.negative ? "-" : "") + scaled + "e" + std::to_string(-decimals);
    double result = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result == 0.0 ? 0.0 : result;   // no negative zero
}

std::int64_t scaledInteger(double value, int decimals, RoundingMode mode)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("Invalid floating point operation"));
    if (value == 0.0)
        return 0;
    const DecimalForm form = decimalForm(value);
    const std::string scaled = scaledDigits(form, decimals, mode);
    std::uint64_t magnitude = 0;
    auto res = std::from_chars(scaled.data(), scaled.data() + scaled.size(), magnitude);
    const std::uint64_t limit = form.negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    if (res.ec != std::errc() || magnitude > limit)
        throw EConvertError(QStringLiteral("Floating point overflow converting %1").arg(value, 0, 'g', 17));
    return form.negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
}

std::int64_t divideRounded(std::int64_t a, std::int64_t b, RoundingMode mode)
{
    const Int128 n = a, d = b;
    Int128 q = n / d;
    const Int128 r = n % d;
    if (r == 0 || mode == RoundingMode::Truncate)
        return std::int64_t(q);
    const Int128 twiceR = r < 0 ? -2 * r : 2 * r;
    const Int128 absD = d < 0 ? -d : d;
    const bool negative = (n < 0) != (d < 0);
    bool up = twiceR > absD;
    if (twiceR == absD)
        up = mode == RoundingMode::HalfAwayFromZero || (q % 2 != 0);
    if (up)
        q += negative ? -1 : 1;
    return std::int64_t(q);
}

Currency roundTo(Currency value, int decimals, RoundingMode mode)
{
    if (decimals >= 4)
        return value;
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    return Currency::fromRaw(divideRounded(value.raw(), unit, mode) * unit);
}

} // namespace quira

/*
 * Rounds doubles, fixed-point amounts and integer quotients by an explicit mode. The double
 * functions work on decimal digits from decimalFromDouble and scaledDigits, so the binary form
 * does not decide a tie; the Currency version stays in integers through divideRounded.
 * apportionCents builds on scaledInteger to split a total.
 */
#include "platform/base/Rounding.h"

#include "platform/base/Decimal.h"
#include "platform/base/Errors.h"
#include "platform/base/Int128.h"

#include <charconv>
#include <cmath>

namespace quira {

double roundTo(double value, int decimals, RoundingMode mode)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    const detail::Decimal d = detail::decimalFromDouble(value);
    return detail::toDouble(d.negative, detail::scaledDigits(d, decimals, mode), -decimals);
}

std::int64_t scaledInteger(double value, int decimals, RoundingMode mode)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("Invalid floating point operation"));
    const detail::Decimal d = detail::decimalFromDouble(value);
    const std::string digits = detail::scaledDigits(d, decimals, mode);
    if (digits.empty())
        return 0;
    std::uint64_t magnitude = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // The negative side reaches one further, so INT64_MIN is accepted while the same magnitude
    // without a sign overflows.
    const std::uint64_t limit = d.negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    if (res.ec != std::errc() || magnitude > limit)
        throw EConvertError(QStringLiteral("Floating point overflow"));
    return d.negative ? std::int64_t(0 - magnitude) : std::int64_t(magnitude);
}

std::int64_t divideRounded(std::int64_t a, std::int64_t b, RoundingMode mode)
{
    // 128 bits leave room to double the remainder, which can overflow 64 bits for a large divisor.
    const Int128 n = a, d = b;
    Int128 q = n / d;
    const Int128 r = n % d;
    if (r == 0 || mode == RoundingMode::Truncate)
        return std::int64_t(q);
    const Int128 twiceR = r < 0 ? -2 * r : 2 * r;
    const Int128 absD = d < 0 ? -d : d;
    const bool negative = (n < 0) != (d < 0);
    bool up = twiceR > absD;
    // Exactly half: 5 / 2 has q = 2, which HalfToEven keeps and HalfAwayFromZero raises to 3; 7 /
    // 2 gives 4 in both.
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
    // Raw units are ten-thousandths: 1.2350 to 2 places has unit 100, 12350 / 100 rounds half away
    // to 124, and 124 * 100 is 1.2400.
    std::int64_t unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    return Currency::fromRaw(divideRounded(value.raw(), unit, mode) * unit);
}

std::vector<std::int64_t> apportionCents(std::int64_t total, const std::vector<double>& weights, double base)
{
    std::vector<std::int64_t> parts;
    parts.reserve(weights.size());
    std::int64_t given = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        std::int64_t cents = 0;
        // The last part absorbs the rounding: total 100, weights 1, 1, 1 and base 3 give 33, 33,
        // 34.
        if (i + 1 == weights.size())
            cents = total - given;
        else if (base != 0)
            cents = scaledInteger(double(total) * weights[i] / base, 0, RoundingMode::HalfAwayFromZero);
        given += cents;
        parts.push_back(cents);
    }
    return parts;
}

} // namespace quira

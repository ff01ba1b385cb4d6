#pragma once
// Explicit rounding. The double versions round the value's decimal digits (taken at 15 significant
// digits, see Decimal.h), so round2(1.005) is 1.01 half away from zero although 1.005 is stored as
// 1.00499999999999989...: a value is rounded as the user typed it, not as the FPU holds it.

#include "platform/base/Currency.h"

#include <cstdint>
#include <vector>

namespace quira {

enum class RoundingMode {
    HalfAwayFromZero,   // 2.5 -> 3, -2.5 -> -3
    HalfToEven,         // 2.5 -> 2, 3.5 -> 4
    Truncate            // toward zero
};

// Rounds to `decimals` places (0..15; negative rounds to tens, hundreds, ...).
double roundTo(double value, int decimals, RoundingMode mode);
inline double roundHalfAwayFromZero(double value, int decimals) { return roundTo(value, decimals, RoundingMode::HalfAwayFromZero); }
inline double roundHalfToEven(double value, int decimals) { return roundTo(value, decimals, RoundingMode::HalfToEven); }
inline double truncateTo(double value, int decimals) { return roundTo(value, decimals, RoundingMode::Truncate); }
inline double round2(double value) { return roundHalfAwayFromZero(value, 2); }

// Rounds a Currency to `decimals` places (0..4).
Currency roundTo(Currency value, int decimals, RoundingMode mode);
inline Currency roundHalfAwayFromZero(Currency value, int decimals) { return roundTo(value, decimals, RoundingMode::HalfAwayFromZero); }
inline Currency roundHalfToEven(Currency value, int decimals) { return roundTo(value, decimals, RoundingMode::HalfToEven); }
inline Currency truncateTo(Currency value, int decimals) { return roundTo(value, decimals, RoundingMode::Truncate); }

// The value scaled by 10^decimals and rounded to a whole number, decimal-correct (amounts in files:
// scaledInteger(12.345, 2, HalfAwayFromZero) == 1235). Throws EConvertError when it does not fit 64 bits.
std::int64_t scaledInteger(double value, int decimals, RoundingMode mode);

// Integer division of a by b rounded by `mode` (b != 0).
std::int64_t divideRounded(std::int64_t a, std::int64_t b, RoundingMode mode);

// An amount in cents split by weights: each part but the last is total x weight / base rounded half
// away from zero, the last takes what is left, so the parts always add up to the total (percentages
// of a value: base 100; shares scaled to a new total: base = the sum of the old shares). Empty
// without weights; base 0 gives every part 0 but the last.
std::vector<std::int64_t> apportionCents(std::int64_t total, const std::vector<double>& weights, double base);

} // namespace quira

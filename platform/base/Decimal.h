#pragma once
// Decimal digits of a number, the common ground of rounding, picture formatting and Currency.
// A double is taken at 15 significant digits, the precision the class library formats with: the
// noise of binary storage and of earlier arithmetic (1.005 stored as 1.00499999999999989...,
// 1.005 * 3 giving 3.0149999999999997) stays below that precision and is dropped before any
// rounding to a given number of places.

#include "platform/base/Rounding.h"

#include <cstdint>
#include <string>

namespace quira::detail {

struct Decimal {
    bool negative = false;
    std::string digits;   // significant digits without leading or trailing zeros; empty for zero
    int exponent = 0;     // |value| == digits * 10^exponent

    bool isZero() const { return digits.empty(); }
};

constexpr int DoublePrecision = 15;

Decimal decimalFromDouble(double value, int significantDigits = DoublePrecision);   // finite values only
Decimal decimalFromScaled(std::int64_t raw, int scale);   // raw * 10^-scale, exact

// |value| * 10^places rounded to a whole number by `mode`, as a digit string without leading zeros
// (empty for zero).
std::string scaledDigits(const Decimal& value, int places, RoundingMode mode);

// The double nearest to sign * digits * 10^exponent.
double toDouble(bool negative, const std::string& digits, int exponent);

} // namespace quira::detail

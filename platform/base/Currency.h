#pragma once
// Fixed-point money: a 64-bit integer count of ten-thousandths, as the class library's Currency.
// Conversions from double round half to even (the FPU's default mode the original relied on);
// every other rounding is an explicit call (see Rounding.h).

#include <cstdint>
#include <compare>
#include <QString>

namespace quira {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t raw) { Currency c; c.raw_ = raw; return c; }
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(units * Scale); }
    static Currency fromDouble(double value);          // half to even at the fourth decimal
    // Parses "1234,56", "1.234,56", "-0,5" (Brazilian separators); throws EConvertError otherwise.
    static Currency parse(const QString& text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return double(raw_) / double(Scale); }
    // Whole cents, rounded half away from zero (what files and slips print).
    std::int64_t cents() const;

    constexpr Currency operator+(Currency o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Currency operator-() const { return fromRaw(-raw_); }
    Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
    Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }
    // Products and quotients are rounded half to even at the fourth decimal, as the original did.
    Currency operator*(Currency o) const;
    Currency operator*(std::int64_t n) const { return fromRaw(raw_ * n); }
    Currency operator/(Currency o) const;
    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool isZero() const { return raw_ == 0; }

private:
    std::int64_t raw_ = 0;
};

} // namespace quira

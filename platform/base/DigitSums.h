#pragma once
// The weighted digit sums behind the modulo 10 and modulo 11 check digits of bank documents. Both
// read the digits from the right, the rightmost with weight 2. What a modulo 11 remainder becomes
// (0, 1, "P", 11 - r, ...) differs from document to document and stays with each caller; the
// modulo 10 digit is the same everywhere and is offered here.
//
// Inline: the barcode and typeable line of every slip go through these.

#include "platform/base/Errors.h"

#include <QStringView>

namespace quira {

enum class NonDigit {
    Refuse,   // throws EConvertError ("'x' is not a valid integer value")
    Skip,     // passed over without taking a weight
};

[[noreturn]] inline void throwNotAnInteger(QChar c)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
}

namespace digitsums {
// The value of a digit, or -1 for a character that is skipped.
inline int valueOf(QChar c, NonDigit nonDigit)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (nonDigit == NonDigit::Refuse)
        throwNotAnInteger(c);
    return -1;
}
} // namespace digitsums

// Weights 2, 1, 2, 1 ...; the two digits of a product above 9 are added.
inline int modulo10Sum(QStringView digits, NonDigit nonDigit = NonDigit::Refuse)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int value = digitsums::valueOf(digits[i], nonDigit);
        if (value < 0)
            continue;
        const int product = value * weight;
        sum += product / 10 + product % 10;
        weight = 3 - weight;
    }
    return sum;
}

// 10 minus the remainder of the modulo 10 sum; 0 for 10.
inline int modulo10Digit(QStringView digits, NonDigit nonDigit = NonDigit::Refuse)
{
    const int r = modulo10Sum(digits, nonDigit) % 10;
    return r == 0 ? 0 : 10 - r;
}

// Weights 2, 3, ... up to `maxWeight`, then 2 again.
inline int modulo11Sum(QStringView digits, int maxWeight = 9, NonDigit nonDigit = NonDigit::Refuse)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int value = digitsums::valueOf(digits[i], nonDigit);
        if (value < 0)
            continue;
        sum += value * weight;
        weight = weight >= maxWeight ? 2 : weight + 1;
    }
    return sum;
}

} // namespace quira

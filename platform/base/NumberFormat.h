#pragma once
// Numbers as text with Brazilian separators (decimal comma, thousand dot), whatever the operating
// system's locale says.

#include "platform/base/Currency.h"

#include <QString>
#include <cstdint>

namespace quira {

// Picture formatting with the class library's rules:
// - up to three sections separated by ";": positive; negative; zero. A missing or empty negative
//   section formats negatives with the positive one and a leading "-"; a missing or empty zero
//   section formats zero with the positive one. A value that rounds to zero counts as zero.
// - "0" is a digit that is always shown, "#" a digit shown only when significant; integer digits
//   beyond the placeholders come out at the first one.
// - "." marks the decimal point (written as ","), shown only when a decimal digit follows;
//   a "," anywhere in the section asks for thousand dots in the integer part.
// - Text in double or single quotes and any other character are written where they stand.
// Rounding to the placeholders is half away from zero on the value's decimal digits; an empty
// picture gives the text of floatToStr.
// formatFloat("#.##", 1.5) == "1,5"; formatFloat(",0.00;-R$ ,0.00", -1234.5) == "-R$ 1.234,50".
QString formatFloat(const QString& picture, double value);
QString formatFloat(const QString& picture, Currency value);   // exact, no binary detour

// "R$ 1.234,56", "-R$ 1.234,56".
QString formatCurrency(double value);
QString formatCurrency(Currency value);

// Shortest text with up to 15 significant digits: "1,5", "-0,25", "1234567", "1E20", "1,5E-6".
QString floatToStr(double value);
// "1,5", "-1234", " 2,5E3 "; no thousand separators. Throws EConvertError
// ("'x' is not a valid floating point value").
double strToFloat(const QString& text);
bool tryStrToFloat(const QString& text, double& value);

// Decimal integers with an optional sign; leading blanks are allowed. Throws EConvertError
// ("'x' is not a valid integer value"), also when the value does not fit.
int strToInt(const QString& text);
std::int64_t strToInt64(const QString& text);
bool tryStrToInt64(const QString& text, std::int64_t& value);

} // namespace quira

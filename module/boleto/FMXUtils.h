#pragma once
// Text conversions on the way to and from the boleto-registration service.

#include <QString>

namespace quira::boleto {

class TFMXUtils {
public:
    // Every "\uXXXX" escape replaced by the character of its whole code; a high and a low
    // surrogate escape in a row give one character. Anything else, an incomplete escape too,
    // stays as it is.
    static QString ReplaceHexToString(const QString& text);
    // The characters (Latin-1) of the hexadecimal digit pairs, the first one dropped, at most 100.
    static QString HexToString(const QString& hex);
    // The text in 7-bit ASCII: accented letters become their plain letters, any other character
    // without an ASCII counterpart becomes "?".
    static QString RemoveAcento(const QString& text);
    // Two-digit upper-case hexadecimal of each character's Latin-1 code.
    static QString StringToHex(const QString& text);
    // The text without its double quotes.
    static QString RemoveAspas(const QString& text);
};

} // namespace quira::boleto

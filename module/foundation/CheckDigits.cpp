#include "module/foundation/CheckDigits.h"

#include "module/foundation/TextHelpers.h"
#include "platform/base/DigitSums.h"
#include "platform/base/Errors.h"
#include "platform/base/Trim.h"

#include <algorithm>

namespace quira {

namespace {

constexpr int BarcodeLength = 44;
constexpr int LineLength = 47;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int digitValue(QChar c)
{
    if (!isDigit(c))
        throwNotAnInteger(c);
    return c.unicode() - u'0';
}

// Reads up to `length` characters as digits (raising on a non-digit); false when the text does not
// have exactly `length` characters.
bool hasDigits(const QString& text, int length)
{
    const qsizetype available = std::min<qsizetype>(text.size(), length);
    for (qsizetype i = 0; i < available; ++i)
        digitValue(text[i]);
    return text.size() == length;
}

// The general digit over positions 1-4 and 6-44 of a 44-digit barcode: modulo 11 with weights 2 to
// 9 from the right; 0, 1 and 10 give 1.
int barcodeDigit(QStringView code)
{
    char16_t others[BarcodeLength - 1];
    std::copy_n(code.utf16(), 4, others);
    std::copy_n(code.utf16() + 5, BarcodeLength - 5, others + 4);
    const int r = modulo11Sum(QStringView(others, BarcodeLength - 1)) % 11;
    return (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
}

} // namespace

int DigitoModulo(const QString& texto, int modulo)
{
    if (modulo == 10)
        return modulo10Digit(texto, NonDigit::Skip);
    if (modulo != 11)
        return 0;
    const int r = modulo11Sum(texto, 9, NonDigit::Skip) % 11;
    return r <= 1 ? 0 : 11 - r;
}

int DigitoCodigoBarras(const QString& codigoBarras)
{
    QString text = trimControls(codigoBarras).left(BarcodeLength).leftJustified(BarcodeLength, u'0');
    for (QChar& c : text)
        if (!isDigit(c))
            c = u'0';
    return barcodeDigit(text);
}

bool ValidaCodigoBarras(const QString& codigoBarras)
{
    if (!hasDigits(codigoBarras, BarcodeLength))
        return false;
    return codigoBarras[4].unicode() - u'0' == barcodeDigit(codigoBarras);
}

bool ValidaLinhaDigitavel(const QString& linhaDigitavel)
{
    if (!hasDigits(linhaDigitavel, LineLength))
        return false;
    // Fields 1-9, 11-20 and 22-31 with their digits at 10, 21 and 32 (1-based).
    const QStringView line(linhaDigitavel);
    const auto fieldMatches = [&line](qsizetype first, qsizetype length) {
        return modulo10Digit(line.mid(first, length)) == line[first + length].unicode() - u'0';
    };
    return fieldMatches(0, 9) && fieldMatches(10, 10) && fieldMatches(21, 10);
}

QString DigitoContaBanco237(const QString& numero)
{
    const QString filled = ZerosEsquerda(numero, 7);
    QString significant;
    for (QChar c : filled) {
        digitValue(c);
        if (!significant.isEmpty() || c != u'0')
            significant += c;
    }
    if (significant.size() > 7)
        throw EConvertError(QStringLiteral("O número \"%1\" tem mais de 7 dígitos e não é agência ou conta do banco 237")
                                .arg(TiraEspacos(numero)));
    const QString seven = significant.rightJustified(7, u'0');
    // Weights 2, 7, 6, 5, 4, 3, 2 from the left: modulo 11 with weights up to 7.
    const int r = modulo11Sum(seven, 7) % 11;
    return QString::number(r <= 1 ? 0 : 11 - r);
}

} // namespace quira

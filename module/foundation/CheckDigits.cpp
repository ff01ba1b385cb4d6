#include "module/foundation/CheckDigits.h"

#include "module/foundation/TextHelpers.h"
#include "platform/base/Errors.h"

namespace quira {

namespace {

constexpr int BarcodeLength = 44;
constexpr int LineLength = 47;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int digitValue(QChar c)
{
    if (!isDigit(c))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(c));
    return c.unicode() - u'0';
}

// Reads up to `length` characters as digits (raising on a non-digit); false when the text does not
// have exactly `length` characters.
bool readDigits(const QString& text, int length, QList<int>& digits)
{
    const qsizetype available = std::min<qsizetype>(text.size(), length);
    digits.clear();
    for (qsizetype i = 0; i < available; ++i)
        digits.append(digitValue(text[i]));
    return text.size() == length;
}

// The general digit over positions 1-4 and 6-44: weights 2 to 9 from the right, 0, 1 and 10 give 1.
int barcodeDigit(const QList<int>& digits)
{
    int sum = 0;
    int weight = 2;
    for (int position = BarcodeLength; position >= 1; --position) {
        if (position == 5)
            continue;
        sum += digits[position - 1] * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
}

// Modulo 10 over digits [first, last] (0-based, inclusive), weights 2, 1, ... from the right.
int fieldDigit(const QList<int>& digits, int first, int last)
{
    int sum = 0;
    int weight = 2;
    for (int i = last; i >= first; --i) {
        const int product = digits[i] * weight;
        sum += product / 10 + product % 10;
        weight = weight == 2 ? 1 : 2;
    }
    return sum % 10 == 0 ? 0 : 10 - sum % 10;
}

// Delphi's Trim: every character up to the space goes at both ends.
QString trimControls(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

} // namespace

int DigitoModulo(const QString& texto, int modulo)
{
    if (modulo != 10 && modulo != 11)
        return 0;
    int sum = 0;
    int weight = 2;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        if (!isDigit(texto[i]))
            continue;
        const int product = (texto[i].unicode() - u'0') * weight;
        if (modulo == 10) {
            sum += product / 10 + product % 10;
            weight = weight == 2 ? 1 : 2;
        } else {
            sum += product;
            weight = weight == 9 ? 2 : weight + 1;
        }
    }
    const int r = sum % modulo;
    if (r == 0)
        return 0;
    if (modulo == 11 && r == 1)
        return 0;
    return modulo - r;
}

int DigitoCodigoBarras(const QString& codigoBarras)
{
    const QString text = trimControls(codigoBarras).left(BarcodeLength).leftJustified(BarcodeLength, u'0');
    QList<int> digits;
    for (QChar c : text)
        digits.append(isDigit(c) ? c.unicode() - u'0' : 0);
    return barcodeDigit(digits);
}

bool ValidaCodigoBarras(const QString& codigoBarras)
{
    QList<int> digits;
    if (!readDigits(codigoBarras, BarcodeLength, digits))
        return false;
    return digits[4] == barcodeDigit(digits);
}

bool ValidaLinhaDigitavel(const QString& linhaDigitavel)
{
    QList<int> digits;
    if (!readDigits(linhaDigitavel, LineLength, digits))
        return false;
    // Fields 1-9, 11-20 and 22-31 with their digits at 10, 21 and 32 (1-based).
    return fieldDigit(digits, 0, 8) == digits[9]
        && fieldDigit(digits, 10, 19) == digits[20]
        && fieldDigit(digits, 21, 30) == digits[31];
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
    static const int weights[7] = {2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += (seven[i].unicode() - u'0') * weights[i];
    const int r = sum % 11;
    return QString::number(r <= 1 ? 0 : 11 - r);
}

} // namespace quira

#include "module/foundation/CheckDigits.h"
#include "platform/base/Errors.h"

#include <gtest/gtest.h>

using namespace quira;

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

const char* const Barcode = "00194100000000100000000001234567000000001718";
const char* const Line = "00190000090123456700400000017186410000000010000";

// The text with the digit at 1-based `position` changed to the next digit.
QString withWrongDigit(const char* text, int position)
{
    QString changed = q(text);
    const int digit = changed[position - 1].unicode() - u'0';
    changed[position - 1] = QChar(u'0' + (digit + 1) % 10);
    return changed;
}

template <typename F>
QString conversionError(F&& f)
{
    try {
        f();
    } catch (const EConvertError& e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

TEST(DigitoModuloTest, Modulus10And11)
{
    struct Case { const char* text; int modulus; int expected; };
    const Case cases[] = {
        {"261533", 10, 4}, {"261533", 11, 9},
        {"1009", 11, 0},                       // remainder 1
        {"0", 10, 0}, {"0", 11, 0}, {"", 10, 0}, {"", 11, 0},
        {"5", 10, 9},                          // 5 * 2 = 10 adds 1 + 0
        {"9", 11, 4},                          // 18 mod 11 = 7
        {"123456789", 11, 7},                  // weights 2..9, then 2 again for the 1: 202 mod 11 = 4
        {"1234567890", 11, 0},                 // 231 mod 11 = 0
        {"2.6-15 33", 10, 4}, {"26a15b33", 11, 9},   // non-digits skipped without using a weight
        {"261533", 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DigitoModulo(q(c.text), c.modulus), c.expected) << c.text << " mod " << c.modulus;
}

TEST(Barcode, WorkedBoletoAndOneWrongDigit)
{
    EXPECT_EQ(DigitoCodigoBarras(q(Barcode)), 4);
    EXPECT_TRUE(ValidaCodigoBarras(q(Barcode)));
    for (int position : {1, 5, 10, 20, 44})
        EXPECT_FALSE(ValidaCodigoBarras(withWrongDigit(Barcode, position))) << position;

    // The general digit ignores what stands at position 5, and a 43-character text gets a zero at the end.
    QString other = q(Barcode);
    other[4] = u'x';
    EXPECT_EQ(DigitoCodigoBarras(other), 4);
    const QString short43 = q(Barcode).left(43);
    EXPECT_EQ(DigitoCodigoBarras(short43), DigitoCodigoBarras(short43 + u'0'));
    EXPECT_EQ(DigitoCodigoBarras(u' ' + q(Barcode) + u' '), 4);
    EXPECT_EQ(DigitoCodigoBarras(q(Barcode) + q("99")), 4);     // cut to 44
    QString letters = q(Barcode);
    letters[43] = u'A';
    EXPECT_EQ(DigitoCodigoBarras(letters), DigitoCodigoBarras(q(Barcode).left(43) + u'0'));
}

TEST(Barcode, ValidationRefusesNonDigitsAndWrongLengths)
{
    QString letter = q(Barcode);
    letter[30] = u'X';
    EXPECT_EQ(conversionError([&] { ValidaCodigoBarras(letter); }), q("'X' is not a valid integer value"));
    EXPECT_FALSE(ValidaCodigoBarras(q(Barcode).left(43)));
    EXPECT_FALSE(ValidaCodigoBarras(q("0019")));
    EXPECT_FALSE(ValidaCodigoBarras(QString()));
    EXPECT_FALSE(ValidaCodigoBarras(q(Barcode) + u'0'));
    // A short text is read only as far as it goes: its non-digit still raises.
    EXPECT_THROW(ValidaCodigoBarras(q("0019 ")), EConvertError);
}

TEST(TypeableLine, WorkedBoletoAndOneWrongDigit)
{
    EXPECT_TRUE(ValidaLinhaDigitavel(q(Line)));
    // Each field and its check digit; the second wrong alone is enough.
    for (int position : {1, 9, 10, 11, 20, 21, 22, 31, 32})
        EXPECT_FALSE(ValidaLinhaDigitavel(withWrongDigit(Line, position))) << position;
    // The general digit, the due factor and the value are not examined.
    for (int position : {33, 34, 47})
        EXPECT_TRUE(ValidaLinhaDigitavel(withWrongDigit(Line, position))) << position;

    QString letter = q(Line);
    letter[40] = u'-';
    EXPECT_EQ(conversionError([&] { ValidaLinhaDigitavel(letter); }), q("'-' is not a valid integer value"));
    EXPECT_FALSE(ValidaLinhaDigitavel(q(Line).left(46)));
    EXPECT_FALSE(ValidaLinhaDigitavel(q(Line).left(31)));
    EXPECT_FALSE(ValidaLinhaDigitavel(q(Line) + u'0'));
    EXPECT_FALSE(ValidaLinhaDigitavel(QString()));
}

TEST(Bank237, BranchAndAccountDigits)
{
    struct Case { const char* number; const char* digit; };
    const Case cases[] = {
        {"12", "4"},          // computed on 0000012: 1*3 + 2*2 = 7, 11 - 7
        {"0000012", "4"}, {" 12 ", "4"}, {"0012", "4"},
        {"", "0"}, {"0", "0"},
        {"1234567", "4"},     // 2+14+18+20+20+18+14 = 106, remainder 7
        {"14", "0"},          // 3+8 = 11, remainder 0
        {"6", "0"},           // 12, remainder 1
        {"104", "0"}, {"120", "1"}, {"1", "9"},
        {"00001234567", "4"}, // leading zeros beyond seven are harmless
    };
    for (const Case& c : cases)
        EXPECT_EQ(DigitoContaBanco237(q(c.number)), q(c.digit)) << c.number;
}

TEST(Bank237, RefusesNonDigitsAndLongNumbers)
{
    EXPECT_EQ(conversionError([] { DigitoContaBanco237(q("12-3")); }), q("'-' is not a valid integer value"));
    EXPECT_THROW(DigitoContaBanco237(q("1 2")), EConvertError);
    const QString tooLong = conversionError([] { DigitoContaBanco237(q("12345678")); });
    EXPECT_TRUE(tooLong.contains(q("12345678"))) << tooLong.toStdString();
}

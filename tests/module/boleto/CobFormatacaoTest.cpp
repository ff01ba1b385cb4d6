/*
 * Checks the text and number routines that bank titles and slips are built from: fixed-width
 * fields, masks, the due date factor and the check digits. Most tests run a table of inputs
 * against exact texts, where a blank or a zero in the wrong place counts as a failure. The check
 * digit table covers the ordinary result as well as the remainders 0, 1 and 10, where the routines
 * differ. Separate tests require an exception for texts that are not numbers.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobFormatacao.h"
#include "module/boleto/Cobranca.h"
#include "platform/base/Errors.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::boleto;

namespace {

// One call of Formatar with its result. The texts are UTF-16 literals, so accented letters reach
// the routine unchanged.
struct CasoFormatar {
    const char16_t* texto;
    int largura;
    // True keeps the text at the left, padding and cutting on the right: 123456 in four places
    // gives 1234. False does the opposite and gives 3456.
    bool esquerda;
    char16_t preenchimento;
    const char16_t* esperado;
};

TEST(CobFormatacao, FormatarPadsCutsAndCleans)
{
    // Outer blanks go before signs without a plain equivalent become blanks; otherwise the five
    // blanks before NU would be lost. The fill character is cleaned too: '*' and the null
    // character pad with blanks, and 'x' pads with X.
    const CasoFormatar casos[] = {
        {u"", 8, true, u' ', u"        "},
        {u"", 13, false, u'0', u"0000000000000"},
        {u"12", 5, false, u'0', u"00012"},
        {u"ação", 6, true, u' ', u"ACAO  "},
        {u"123456", 4, false, u'0', u"3456"},
        {u"123456", 4, true, u'0', u"1234"},
        {u"123", 0, false, u'0', u""},
        {u"São João", 10, true, u' ', u"SAO JOAO  "},
        {u"a\nb", 3, true, u' ', u"A B"},
        {u"  12 \t", 4, false, u'0', u"0012"},
        {u"7", 3, false, u'*', u"  7"},
        {u"7", 3, false, u'x', u"XX7"},
        {u"7", 3, false, u'\0', u"  7"},
        {u"ÀÉÎÕÇÑÜ", 7, true, u' ', u"AEIOCNU"},
        {u"Å?Æ×Øñü", 7, true, u' ', u"     NU"},
        {u"a-b/c.d", 7, true, u' ', u"A-B/C.D"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Formatar(QString::fromUtf16(c.texto), c.largura, c.esquerda, QChar(c.preenchimento)),
                  QString::fromUtf16(c.esperado))
            << QString::fromUtf16(c.texto).toStdString() << " / " << c.largura;
}

TEST(CobFormatacao, FormatarMascaraLaysTheDigitsIntoTheMask)
{
    // A mask has three parts separated by semicolons: the pattern, 0 or 1 for whether the text
    // already includes the literals, and the character shown for empty places. A leading "!"
    // decides on which side the empty places fall.
    const struct {
        const char* mascara;
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"!000\\.000\\.000\\-00;0; ", "12345678901", "123.456.789-01"},
        {"!00\\.000\\.000\\/0000\\-00;0; ", "12345678000195", "12.345.678/0001-95"},
        {"00000-000;0; ", "01310100", "01310-100"},
        {"#####\\-##;0; ", "0131010", "01310-10"},
        // More places than digits: blanks at the end, or at the front when laid in from the right.
        {"00000-000;0; ", "0131", "0131 -   "},
        {"!###\\.###\\.###\\.###\\-##;0; ", "12345678901", "   .123.456.789-01"},
        // A text that already carries the literals is taken as it stands.
        {"00/00;1;_", "12/34", "12/34"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatarMascara(QString::fromLatin1(c.mascara), QString::fromLatin1(c.texto)),
                  QString::fromLatin1(c.esperado))
            << c.mascara;
}

TEST(CobFormatacao, RemoveZerosEsquerda)
{
    // Leading blanks go along with the zeros, a minus sign stops the removal, and a text of zeros
    // ends up empty.
    const std::pair<const char*, const char*> casos[] = {
        {"000123", "123"}, {"00-5", "-5"}, {"0A1", "1"}, {"0000", ""}, {"", ""}, {"  7", "7"}};
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(RemoveZerosEsquerda(QString::fromLatin1(texto)), QString::fromLatin1(esperado)) << texto;
}

TEST(CobFormatacao, FatorVencimentoRestartsAt1000On22February2025)
{
    // The factor counts days up to 9999 and then goes back to 1000, so a cycle lasts 9000 days:
    // from 22/02/2025 to 13/10/2049. The result is not padded, and a day before the start gives a
    // negative number; the bar code tests expect 0001 and a refusal for such dates.
    const std::pair<QDate, const char*> casos[] = {
        {QDate(1997, 10, 8), "1"},     {QDate(2000, 7, 3), "1000"},   {QDate(2025, 2, 21), "9999"},
        {QDate(2025, 2, 22), "1000"},  {QDate(2025, 2, 23), "1001"},  {QDate(2026, 12, 17), "1663"},
        {QDate(2049, 10, 13), "9999"}, {QDate(2049, 10, 14), "1000"}, {QDate(1997, 10, 6), "-1"},
        {QDate(), "0000"},
    };
    for (const auto& [data, esperado] : casos)
        EXPECT_EQ(CalculaFatorVencimento(data), QLatin1String(esperado)) << data.toString(Qt::ISODate).toStdString();
}

TEST(CobFormatacao, CheckDigits)
{
    // The results are worked out while the table is built, so an exception from one routine would
    // end the test before any row is compared. Modulo11 of 0123456789 sums to 202 with weights 2
    // to 9 from the right; the remainder is 4, returned as such when the last argument is true,
    // and otherwise 11 - 4 = 7.
    const struct {
        const char* rotina;
        QString valor;
        const char* esperado;
    } casos[] = {
        {"Modulo10 vazio", Modulo10(u""), "0"},
        {"Modulo10 0", Modulo10(u"0"), "0"},
        {"Modulo10 5", Modulo10(u"5"), "9"},
        {"Modulo10", Modulo10(u"261533"), "4"},
        {"Modulo11", Modulo11(u"0123456789", 9, false), "7"},
        {"Modulo11 resto", Modulo11(u"0123456789", 9, true), "4"},
        {"Modulo11 resto 10", Modulo11(u"5", 9, true), "10"},
        {"Modulo11 r=10", Modulo11(u"5", 9, false), "1"},
        {"Modulo11 r=0", Modulo11(u"0", 9, false), "0"},
        {"Modulo11 r=1", Modulo11(u"6", 9, false), "0"},
        {"Modulo11 base 7", Modulo11(u"12345678", 7, false), "5"},
        {"Modulo11 base 7 resto", Modulo11(u"12345678", 7, true), "6"},
        {"Modulo11Base9", Modulo11Base9(u"0123456789"), "7"},
        {"Modulo11Alternativo", Modulo11Alternativo(u"12345678", 9, false), "9"},
        {"Modulo11Alternativo resto", Modulo11Alternativo(u"12345678", 9, true), "2"},
        {"Modulo11Alternativo r=0", Modulo11Alternativo(u"0", 9, false), "1"},
        {"Modulo11Alternativo r=1", Modulo11Alternativo(u"6", 9, false), "0"},
        {"DigitoBancoRural", DigitoBancoRural(u"000000000000000000001"), "3"},
        {"DigitoBancoRural peso 0", DigitoBancoRural(u"1"), "0"},
        {"DigitoBancoRural 11", DigitoBancoRural(u"11"), "1"},
        {"DuploDigitoBanestes zeros", DuploDigitoBanestes(u"00000123"), "00"},
        {"DuploDigitoBanestes", DuploDigitoBanestes(u"12345678"), "25"},
        // The first digit gives remainder 1 and moves on from 6 to 7.
        {"DuploDigitoBanestes ajusta", DuploDigitoBanestes(u"10000006"), "78"},
        {"CalculaDigitoSicoob", TCobBanco756::CalculaDigitoSicoob("3069", "0000123457", "21"), "6"},
        {"CalculaDigitoSicoob r<=1", TCobBanco756::CalculaDigitoSicoob("1", "1", "1"), "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.valor, QLatin1String(c.esperado)) << c.rotina;

    // Not const, because DigitoBanestes2 may change the first digit: it goes from 6 to 7 here and
    // the second digit is 8, which together make the 78 of the table.
    int d1 = DigitoBanestes1(u"10000006");
    EXPECT_EQ(d1, 6);
    EXPECT_EQ(DigitoBanestes2(u"10000006", d1), 8);
    EXPECT_EQ(d1, 7);
}

TEST(CobFormatacao, CheckDigitsRefuseNonDigits)
{
    EXPECT_THROW(Modulo10(u"12a"), EConvertError);
    // A blank inside the number is refused as well, not skipped.
    EXPECT_THROW(Modulo11(u"1 2"), EConvertError);
    EXPECT_THROW(Modulo11Alternativo(u"-1"), EConvertError);
    EXPECT_THROW(DuploDigitoBanestes(u"1234567X"), EConvertError);
    EXPECT_THROW(TCobBanco756::CalculaDigitoSicoob("12A4", "1", "1"), EConvertError);
    // The table above has a text of 21 digits that is accepted; one digit more is refused.
    EXPECT_THROW(DigitoBancoRural(u"0000000000000000000000"), Exception);   // 22 digits
}

TEST(CobFormatacao, ModuloHsbcAddsDecimalTexts)
{
    const TCobTitulo titulo;
    EXPECT_EQ(titulo.ModuloHsbc("12", "3", "4"), "19");
    // The comma is the decimal mark: 1,5 + 2 + 0,25 = 3,75. A dot is refused, and an empty text is
    // an error and does not count as zero.
    EXPECT_EQ(titulo.ModuloHsbc("1,5", "2", "0,25"), "3,75");
    EXPECT_THROW(titulo.ModuloHsbc("1.5", "2", "3"), EConvertError);
    EXPECT_THROW(titulo.ModuloHsbc("", "2", "3"), EConvertError);
}

} // namespace

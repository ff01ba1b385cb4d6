/*
 * Checks amounts and plain numbers written out in Portuguese words, both through the free
 * functions and through the Extenso component. The cases fix the rules that are easy to break:
 * singular and plural, the joining "e" and comma, "de" after round millions, zero and negative
 * amounts.
 */
#include "platform/report/Extenso.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::report;

TEST(Extenso, AmountsInWords)
{
    const struct {
        std::int64_t cents;
        const char* words;
    } cases[] = {
        {1, "um centavo"},
        {100, "um real"},
        {201, "dois reais e um centavo"},
        {100000, "mil reais"},
        {100000000, "um milhão de reais"},
        {100000000000, "um bilhão de reais"},
        {200000000000, "dois bilhões de reais"},
        {300000001, "três milhões de reais e um centavo"},
        {150000000, "um milhão e quinhentos mil reais"},
        {123450, "mil duzentos e trinta e quatro reais e cinquenta centavos"},
        {10000, "cem reais"},
        {10100, "cento e um reais"},
        {1999, "dezenove reais e noventa e nove centavos"},
        {0, "zero reais"},
        {123456789, "um milhão, duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e oitenta e nove centavos"},
        {100100000, "um milhão e mil reais"},
        {-250, "menos dois reais e cinquenta centavos"},
    };
    // The raw value is the amount in ten-thousandths, hence the factor of 100: 201 cents become
    // 20100, which reads "dois reais e um centavo". Working from whole numbers keeps rounding out
    // of these cases.
    for (const auto& c : cases)
        EXPECT_EQ(valorPorExtenso(Currency::fromRaw(c.cents * 100)), QString::fromUtf8(c.words)) << c.cents;
    // Doubles from the database are rounded to cents first.
    EXPECT_EQ(valorPorExtenso(1234.5), QStringLiteral("mil duzentos e trinta e quatro reais e cinquenta centavos"));
    // Half a cent rounds up, not down to zero.
    EXPECT_EQ(valorPorExtenso(0.005), QStringLiteral("um centavo"));
}

TEST(Extenso, PlainNumbersAndTheComponentWithBlankCurrencyWords)
{
    EXPECT_EQ(numeroPorExtenso(2025), QStringLiteral("dois mil e vinte e cinco"));
    EXPECT_EQ(numeroPorExtenso(5), QStringLiteral("cinco"));
    EXPECT_EQ(numeroPorExtenso(31), QStringLiteral("trinta e um"));
    // A last group of whole hundreds is joined with "e", while 1234 above goes without it after
    // "mil".
    EXPECT_EQ(numeroPorExtenso(1900), QStringLiteral("mil e novecentos"));
    EXPECT_EQ(numeroPorExtenso(0), QStringLiteral("zero"));
    EXPECT_EQ(numeroPorExtenso(14), QStringLiteral("quatorze"));

    Extenso plain;
    // With all four currency words blank, the component gives the bare number, the same text as
    // numeroPorExtenso(2025); left alone, as in the next case, it speaks of reais and centavos.
    plain.moedaSingular = plain.moedaPlural = plain.centavoSingular = plain.centavoPlural = QString();
    plain.setValor(2025.0);
    EXPECT_EQ(plain.texto(), QStringLiteral("dois mil e vinte e cinco"));
    Extenso money;
    money.setValor(2.01);
    EXPECT_EQ(money.texto(), QStringLiteral("dois reais e um centavo"));
}

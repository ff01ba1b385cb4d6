// The number cleaning and the net value of a payable title, on pinned days.

#include "module/payables/ValorTituloPagar.h"

#include <gtest/gtest.h>

namespace quira::test {
namespace {

Currency r(const char* texto) { return Currency::parse(QString::fromLatin1(texto)); }
QDate d(int dia, int mes) { return QDate(2026, mes, dia); }

TEST(NumeroTituloPagar, CleaningKeepsEveryOtherCharacter)
{
    const struct {
        const char* digitado;
        const char* limpo;
    } casos[] = {
        {"Nº 12ª-ã-ç", "N. 12.-a-ç"},
        {"$@^`~´", "......"},
        {"ÀÉÎÕÜ àéîõü", "AEIOU aeiou"},
        {"ÁÂÃÄ ÈÊË ÌÍÏ ÒÓÔÖ ÙÚÛ", "AAAA EEE III OOOO UUU"},
        {"Ç Ñ ñ ç", "Ç Ñ ñ ç"},
        {"NF-001/2026 #3", "NF-001/2026 #3"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LimpaNumeroTitulo(QString::fromUtf8(c.digitado)), QString::fromUtf8(c.limpo)) << c.digitado;
}

TEST(ValorLiquidoTituloPagar, WeekendDueDateFineInterestAndSettlement)
{
    ValoresTituloPagar t;
    t.valor = r("1000");
    t.multa = r("20");
    t.moraDiaria = r("0,5");
    t.vencimentoOriginal = d(12, 12);   // a Saturday
    EXPECT_EQ(ValorLiquidoTitulo(t, d(14, 12)), r("1000"));      // the Monday after it: no charges
    EXPECT_EQ(ValorLiquidoTitulo(t, d(15, 12)), r("1021,5"));    // Tuesday: the fine and 3 days
    t.vencimentoOriginal = d(13, 12);   // a Sunday
    EXPECT_EQ(ValorLiquidoTitulo(t, d(14, 12)), r("1000"));
    EXPECT_EQ(ValorLiquidoTitulo(t, d(12, 12)), r("1000"));
    t.valorJuros = r("7,25");
    EXPECT_EQ(ValorLiquidoTitulo(t, d(15, 12)), r("1028,25"));   // fixed interest on top of 2 days
    t.dataBaixa = d(15, 12);
    EXPECT_EQ(ValorLiquidoTitulo(t, d(15, 12)), Currency());

    ValoresTituloPagar sem;   // no agreed due date: nothing to count charges from
    sem.valor = r("10");
    sem.multa = r("1");
    sem.moraDiaria = r("1");
    sem.descontoDiario = r("1");
    EXPECT_EQ(ValorLiquidoTitulo(sem, d(15, 12)), r("10"));
}

TEST(ValorLiquidoTituloPagar, DiscountsRebateAndBoletoFee)
{
    ValoresTituloPagar t;
    t.valor = r("1000");
    t.desconto = r("10");
    t.descontoPercentual = true;
    t.dataDesconto = d(17, 12);
    t.vencimentoOriginal = d(20, 12);
    EXPECT_EQ(ValorLiquidoTitulo(t, d(17, 12)), r("900"));
    EXPECT_EQ(ValorLiquidoTitulo(t, d(18, 12)), r("1000"));

    ValoresTituloPagar a;
    a.valor = r("1000");
    a.abatimento = r("100");
    a.desconto = r("50");
    a.dataDesconto = d(20, 12);
    a.descontoDiario = r("2");
    a.vencimentoOriginal = d(22, 12);
    EXPECT_EQ(ValorLiquidoTitulo(a, d(17, 12)), r("850"));   // with a rebate only the discount
    a.taxaBoleto = r("3,5");
    EXPECT_EQ(ValorLiquidoTitulo(a, d(17, 12)), r("853,5"));
    a.abatimento = Currency();
    EXPECT_EQ(ValorLiquidoTitulo(a, d(17, 12)), r("943,5"));   // both discounts
    a.taxaBoleto = Currency();
    EXPECT_EQ(ValorLiquidoTitulo(a, d(17, 12)), r("940"));
    a.abatimento = r("100");
    a.desconto = Currency();
    EXPECT_EQ(ValorLiquidoTitulo(a, d(17, 12)), r("890"));   // a rebate and no discount: the daily one
    // The daily discount counts to the agreed due date itself even on a Monday after a weekend.
    a.vencimentoOriginal = d(19, 12);   // Saturday
    EXPECT_EQ(ValorLiquidoTitulo(a, d(14, 12)), r("890"));
}

} // namespace
} // namespace quira::test

/*
 * Checks how bank return lines are read: fields cut by position, amounts in cents, dates in
 * several layouts and item numbers, each turned into a typed value. Bad amounts throw, while bad
 * dates and item numbers come back empty. The date test fixes the shared clock and must release it
 * afterwards.
 */
#include "module/bank_returns/RetornoPagamento.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::bank_returns;

TEST(RetornoPagamento, PlacesPastTheLineEndReadAsEmptyOrShortText)
{
    // Positions count from 1 and the third argument is a length: place 4 with length 6 covers
    // places 4 to 9, two blanks, AB and two blanks, trimmed to AB.
    const QString linha = QStringLiteral("341  AB  ");
    EXPECT_EQ(Campo(linha, 1, 3), QStringLiteral("341"));
    EXPECT_EQ(Campo(linha, 4, 6), QStringLiteral("AB"));
    EXPECT_EQ(Campo(linha, 8, 10), QString());
    EXPECT_EQ(Campo(linha, 231, 2), QString());
    // Control characters pad a field as blanks do (binary zeros of some banks' programs).
    EXPECT_EQ(Campo(QString::fromLatin1("X\0\t1001\0\0\r\x1a", 10), 2, 9), QStringLiteral("1001"));
}

TEST(RetornoPagamento, AmountsAreWholeCentsExactly)
{
    EXPECT_EQ(ValorCentavos(QStringLiteral("000000000083040")), 830.40);
    // Fifteen nines stay below 2 to the 53rd, so the cents fit a double exactly before the
    // division by 100.
    EXPECT_EQ(ValorCentavos(QStringLiteral("999999999999999")), 9999999999999.99);
    EXPECT_EQ(ValorCentavos(QStringLiteral(" 000000000000001 ")), 0.01);
    EXPECT_EQ(ValorPartes(QStringLiteral("0001234"), QStringLiteral("56")), 1234.56);
    for (const char* ruim : {"", "12A4", "-100", "1.000", "99999999999999999999"}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(ValorCentavos(QString::fromLatin1(ruim)), EConvertError);
    }
    EXPECT_THROW(ValorPartes(QStringLiteral("1"), QStringLiteral("x")), EConvertError);
}

TEST(RetornoPagamento, DatesOfEveryLayoutEmptyWhenZeroOrInvalid)
{
    // Two-digit years depend on today: from 2025, 74 is 49 years ahead and stays 2074, while 75
    // would be 50 ahead and becomes 1975.
    Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
    struct Caso {
        const char* texto;
        FormatoData formato;
        QDate esperado;
    };
    const Caso casos[] = {
        {"10032025", FormatoData::DDMMAAAA, QDate(2025, 3, 10)},
        {"20250310", FormatoData::AAAAMMDD, QDate(2025, 3, 10)},
        {"100375", FormatoData::DDMMAA, QDate(1975, 3, 10)},
        {"100374", FormatoData::DDMMAA, QDate(2074, 3, 10)},
        {"750310", FormatoData::AAMMDD, QDate(1975, 3, 10)},
        {"00000000", FormatoData::DDMMAAAA, QDate()},
        {"000000", FormatoData::DDMMAA, QDate()},
        {"31022026", FormatoData::DDMMAAAA, QDate()},
        {"1003202", FormatoData::DDMMAAAA, QDate()},
        {"10 32025", FormatoData::DDMMAAAA, QDate()},
        {"", FormatoData::DDMMAAAA, QDate()},
        {"01010000", FormatoData::DDMMAAAA, QDate()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DataRetorno(QString::fromLatin1(c.texto), c.formato), c.esperado) << c.texto;
    Clock::reset();
}

TEST(RetornoPagamento, AnItemThatIsNoWholeNumberOrTooLongIsNoMatch)
{
    EXPECT_EQ(NumeroItem(QStringLiteral("00001001")), 1001);
    // The largest 64-bit value still matches; the twenty nines below overflow and give no number.
    EXPECT_EQ(NumeroItem(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
    for (const char* ruim : {"", "10A1", "-5", "1e3", "99999999999999999999"})
        EXPECT_FALSE(NumeroItem(QString::fromLatin1(ruim)).has_value()) << ruim;
}

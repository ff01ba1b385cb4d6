/*
 * Checks the base value types against fixed expected results: text to and from single-byte
 * Windows-1252, money held as a scaled integer, rounding of doubles and money, the replaceable
 * clock, and dates stored as day counts. Most tests walk a table of input and expected output and
 * append the input to the failure text, so one failing row does not hide the rows after it.
 * Refusals are checked by exception type, and messageOf captures the wording where that matters
 * too. The clock is process-wide state, so the test that replaces it has to put it back before it
 * returns.
 */
#include "platform/base/Clock.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/Rounding.h"
#include "platform/base/Windows1252.h"

#include <gtest/gtest.h>

using namespace quira;

namespace {

// Runs f and hands back the message of the E it throws. An exception of another type is not caught
// and fails the test by itself. When nothing is thrown the marker text comes back, so a comparison
// with the expected wording fails visibly.
template <typename E, typename F>
QString messageOf(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

// The euro is the telling character here: it is byte 0x80, outside the range where Windows-1252
// and Latin-1 agree. The accented letters have the same codes in both.
TEST(Windows1252, PortugueseLettersAndEuroRoundTripByteForByte)
{
    const QString text = QStringLiteral("ÇÃÕÉÍÓÚÂÊÔÀÜçãõéíóúâêôàü€");
    const QByteArray expected("\xC7\xC3\xD5\xC9\xCD\xD3\xDA\xC2\xCA\xD4\xC0\xDC"
                              "\xE7\xE3\xF5\xE9\xED\xF3\xFA\xE2\xEA\xF4\xE0\xFC\x80");
    EXPECT_EQ(encodeWindows1252(text), expected);
    EXPECT_EQ(decodeWindows1252(expected), text);
}

// Windows-1252 leaves a few bytes without a character, 0x81 among them. Those must still decode to
// one distinct character each and encode back, or reading and rewriting a file would alter it.
TEST(Windows1252, EveryByteReadsBackUnchanged)
{
    QByteArray all;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeWindows1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(encodeWindows1252(text), all);
    // A Latin-1 decoder would also pass the size and round-trip checks above; these two positions
    // tell the tables apart.
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x8A], QChar(0x0160));
}

TEST(Windows1252, RefusesACharacterItCannotHoldAndNamesIt)
{
    const QString arrow = QStringLiteral("a→b");
    EXPECT_FALSE(canEncodeWindows1252(arrow));
    EXPECT_EQ(firstCharacterOutsideWindows1252(arrow), QStringLiteral("→"));
    const QString message = messageOf<EEncodingError>([&] { encodeWindows1252(arrow); });
    EXPECT_TRUE(message.contains(QStringLiteral("\"→\""))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("U+2192"))) << message.toStdString();

    // A character outside the basic plane is named whole, and the field when the caller gives it.
    const QString withField = messageOf<EEncodingError>([] { encodeWindows1252(QStringLiteral("ok 😀"), QStringLiteral("NOME_FORNECEDOR")); });
    // This character takes two UTF-16 units, so a message built from a single QChar would show
    // half of it and the wrong code point.
    EXPECT_TRUE(withField.contains(QStringLiteral("\"😀\" (U+1F600)"))) << withField.toStdString();
    EXPECT_TRUE(withField.contains(QStringLiteral("NOME_FORNECEDOR"))) << withField.toStdString();

    // U+0080 is a control character, not the euro sign.
    EXPECT_THROW(encodeWindows1252(QString(QChar(0x80))), EEncodingError);
    // These three lie in the 0x80 to 0x9F block, so an encoder that accepted only Latin-1 would
    // refuse them.
    EXPECT_TRUE(canEncodeWindows1252(QStringLiteral("plain ASCII and Ÿ œ ‰")));
}

// raw() counts ten-thousandths, so "1234,56" is 12345600. A dot is accepted only where it
// separates groups of three digits.
TEST(CurrencyTest, ParsesBrazilianText)
{
    struct Case { const char* text; std::int64_t raw; };
    const Case cases[] = {
        {"1234,56", 12345600}, {"1.234,56", 12345600}, {"-0,5", -5000}, {"  12 ", 120000},
        {"1.234.567", 12345670000}, {",25", 2500}, {"+3,1415", 31415},
        {"0,00005", 0}, {"0,00015", 2}, {"0,000051", 1},   // beyond four places: half to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency::parse(QString::fromUtf8(c.text)).raw(), c.raw) << c.text;

    // Spaces are tolerated around the number but not inside it, and a digit from another script is
    // refused even though Unicode classes it as a digit.
    for (const char* bad : {"", "-", "abc", "1,2,3", "12.34", "1.2345,6", "1 234", "1e3", "٣"})
        EXPECT_THROW(Currency::parse(QString::fromUtf8(bad)), EConvertError) << bad;
    EXPECT_EQ(messageOf<EConvertError>([] { Currency::parse(QStringLiteral("x1")); }),
              QStringLiteral("'x1' is not a valid floating point value"));
}

// A product of raw values carries the scale twice and is brought back with rounding: 3 * 5000 /
// 10000 is 1.5, which goes to the even 2, while 1 * 5000 / 10000 is 0.5 and goes to 0.
TEST(CurrencyTest, ArithmeticRoundsHalfToEvenAtTheFourthPlace)
{
    const auto c = [](const char* text) { return Currency::parse(QString::fromUtf8(text)); };
    EXPECT_EQ((c("0,0001") * c("0,5")).raw(), 0);          // 0,00005 -> 0
    EXPECT_EQ((c("0,0003") * c("0,5")).raw(), 2);          // 0,00015 -> 0,0002
    EXPECT_EQ((c("-0,0003") * c("0,5")).raw(), -2);
    EXPECT_EQ((c("10") / c("3")).raw(), 33333);
    EXPECT_EQ((c("2") / c("3")).raw(), 6667);
    EXPECT_EQ((c("1,5") + c("2,25") - c("0,75")), c("3"));
    EXPECT_EQ((c("1,25") * 3).raw(), 37500);
    EXPECT_EQ(-c("1"), c("-1"));
    EXPECT_THROW(c("1") / c("0"), EConvertError);
    // The true product is about one and a half times the largest 64-bit raw value, so it must
    // throw instead of wrapping round.
    EXPECT_THROW(Currency::fromRaw(INT64_MAX / 2) * c("3"), EConvertError);

    // The tie is judged on the decimal digits: 1.00005 is 10000.5 ten-thousandths and goes down to
    // the even 10000.
    EXPECT_EQ(Currency::fromDouble(1.00005).raw(), 10000);
    EXPECT_EQ(Currency::fromDouble(1.00015).raw(), 10002);
    EXPECT_EQ(Currency::fromDouble(-2.5).raw(), -25000);
    EXPECT_DOUBLE_EQ(c("1234,5678").toDouble(), 1234.5678);

    // Cents for files: half away from zero.
    EXPECT_EQ(c("1,005").cents(), 101);
    // The raw value -10050 is -100.5 cents. Half to even would give -100, so this row separates
    // the cents rule from the arithmetic rule.
    EXPECT_EQ(c("-1,005").cents(), -101);
    EXPECT_EQ(c("1,0049").cents(), 100);
}

// 1.005 is stored slightly below its decimal value, so rounding the binary number would give 1.00.
// Truncation has the same trap: 0.29 * 100 falls just short of 29. A negative count of decimals
// rounds to the left of the point, so -1 turns 1235 into 1240.
TEST(RoundingTest, DoublesRoundOnTheirDecimalDigits)
{
    struct Case { double value; int decimals; RoundingMode mode; double expected; };
    const auto away = RoundingMode::HalfAwayFromZero, even = RoundingMode::HalfToEven, trunc = RoundingMode::Truncate;
    const Case cases[] = {
        {1.005, 2, away, 1.01}, {-1.005, 2, away, -1.01}, {2.675, 2, away, 2.68},
        {1.005 * 3, 2, away, 3.02},   // 3.0149999999999997 in binary, 3,015 in decimal
        {0.285, 2, away, 0.29}, {1.004999, 2, away, 1.0},
        {2.5, 0, even, 2.0}, {3.5, 0, even, 4.0}, {-2.5, 0, even, -2.0}, {0.125, 2, even, 0.12},
        {0.135, 2, even, 0.14}, {1.0051, 2, even, 1.01},
        {-1.999, 2, trunc, -1.99}, {2.9999, 0, trunc, 2.0}, {0.29, 2, trunc, 0.29},
        {1235.0, -1, away, 1240.0}, {1225.0, -1, even, 1220.0},
        {99.995, 2, away, 100.0}, {0.0, 2, away, 0.0}, {1e20, 2, away, 1e20},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(roundTo(c.value, c.decimals, c.mode), c.expected) << c.value << " to " << c.decimals;
    EXPECT_DOUBLE_EQ(round2(1.005), 1.01);
    // Negative zero compares equal to zero, so only the sign bit shows that no minus is left to be
    // printed.
    EXPECT_FALSE(std::signbit(round2(-0.001)));

    EXPECT_EQ(scaledInteger(12.345, 2, away), 1235);
    // The scaled value -1234.5 is a tie, and half to even picks -1234 where rounding away would
    // pick -1235.
    EXPECT_EQ(scaledInteger(-12.345, 2, even), -1234);
    EXPECT_EQ(scaledInteger(123.45 * 100, 0, away), 12345);
    EXPECT_THROW(scaledInteger(1e300, 2, away), EConvertError);

    // Integer operands make the ties exact: 7/2 is 3.5 and goes to 4, 5/2 is 2.5 and goes to 2.
    EXPECT_EQ(divideRounded(7, 2, even), 4);
    EXPECT_EQ(divideRounded(5, 2, even), 2);
    EXPECT_EQ(divideRounded(-5, 2, away), -3);
    EXPECT_EQ(divideRounded(-5, 2, trunc), -2);
}

// In the last row the fifth decimal is already gone before roundTo runs: parse turns 1,23456 into
// 1,2346, and rounding to four places leaves it alone.
TEST(RoundingTest, CurrencyRoundsToPlaces)
{
    const auto c = [](const char* text) { return Currency::parse(QString::fromUtf8(text)); };
    struct Case { const char* value; int decimals; RoundingMode mode; const char* expected; };
    const auto away = RoundingMode::HalfAwayFromZero, even = RoundingMode::HalfToEven, trunc = RoundingMode::Truncate;
    const Case cases[] = {
        {"1,2345", 2, away, "1,23"}, {"1,235", 2, away, "1,24"}, {"1,225", 2, away, "1,23"},
        {"1,225", 2, even, "1,22"}, {"1,235", 2, even, "1,24"}, {"-1,225", 2, away, "-1,23"},
        {"-1,2399", 2, trunc, "-1,23"}, {"2,5", 0, even, "2"}, {"1,23456", 4, away, "1,2346"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(roundTo(c(k.value), k.decimals, k.mode), c(k.expected)) << k.value;
}

TEST(ClockTest, CanBePinnedAndReleased)
{
    const QDateTime moment = makeDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
    Clock::setFixed(moment);
    EXPECT_EQ(Clock::now(), moment);
    EXPECT_EQ(Clock::today(), QDate(2024, 2, 29));
    // A moment given in the workstation's zone reads as the same wall clock, never shifted by it.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    EXPECT_EQ(Clock::now(), makeDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    int calls = 0;
    // The counter goes up before the moment is returned, so the first reading is moment plus one
    // second. That also shows that now() asks the source once per call and that the source
    // replaces the fixed moment.
    Clock::setSource([&] { ++calls; return moment.addSecs(calls); });
    EXPECT_EQ(Clock::now(), moment.addSecs(1));
    // The source refers to local variables, so it must be removed before they go out of scope.
    Clock::reset();
    // The two readings are taken one after the other, hence a tolerance of a few seconds.
    EXPECT_LE(std::llabs(Clock::now().secsTo(asWallClock(QDateTime::currentDateTime()))), 5);
}

// The whole part selects the day and the size of the fraction gives the time forward from its
// midnight, for negative values too. So -1.25 is 29 December at 06:00, not a day and a quarter
// before 30 December.
TEST(DateTimeValue, DaysSince30December1899WithTheTimeAsFraction)
{
    struct Case { double value; QDateTime moment; };
    const Case cases[] = {
        {45356.0, makeDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {45356.5, makeDateTime(QDate(2024, 3, 5), QTime(12, 0))},
        {35710.0, makeDateTime(QDate(1997, 10, 7), QTime(0, 0))},   // base of the boleto due-date factor
        {1.0, makeDateTime(QDate(1899, 12, 31), QTime(0, 0))},
        {2.75, makeDateTime(QDate(1900, 1, 1), QTime(18, 0))},
        {-1.25, makeDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {45356.0 + (12 * 3600 + 34 * 60 + 56.789) / 86400.0, makeDateTime(QDate(2024, 3, 5), QTime(12, 34, 56, 789))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valueToDateTime(c.value), c.moment) << c.value;
        // The tolerance is in days: 1e-9 is under a tenth of a millisecond, finer than QDateTime
        // can hold.
        EXPECT_NEAR(dateTimeToValue(c.moment), c.value, 1e-9) << c.value;
    }
    // 0 is the empty date of the original.
    EXPECT_FALSE(valueToDateTime(0.0).isValid());
    EXPECT_EQ(dateTimeToValue(QDateTime()), 0.0);
    EXPECT_FALSE(valueToDate(0.0).isValid());
    EXPECT_EQ(dateToValue(QDate()), 0.0);

    // Taking only the date drops the fraction without rounding, so 0.99 of a day stays on the same
    // day.
    EXPECT_EQ(valueToDate(45356.99), QDate(2024, 3, 5));
    EXPECT_EQ(dateToValue(QDate(2025, 2, 22)), 45710.0);
    EXPECT_EQ(valueToTime(45356.25), QTime(6, 0));
    // The sign belongs to the day alone, so 0.75 reads as 18:00 on either side of zero.
    EXPECT_EQ(valueToTime(-1.75), QTime(18, 0));
    EXPECT_DOUBLE_EQ(timeToValue(QTime(18, 0)), 0.75);
    // A fraction a hair below the next day rounds into it.
    EXPECT_EQ(valueToDateTime(45356.9999999999), makeDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    // A day count beyond the supported range and a NaN are errors, unlike 0, which quietly means
    // no date.
    EXPECT_THROW(valueToDateTime(1e9), EConvertError);
    EXPECT_THROW(valueToDateTime(std::nan("")), EConvertError);
}

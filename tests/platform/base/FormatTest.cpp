// Numbers and dates as text. Registered once per process locale (C, en_US.UTF-8, pt_BR.UTF-8):
// every result must be the Brazilian one whatever the locale says.
#include "platform/base/Clock.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <clocale>
#include <cmath>
#include <cstdlib>

using namespace quira;

namespace {

// Puts the C library and Qt under the locale named in the environment and pins the clock to 15
// June 2025, because reading a short or missing year depends on the current date. All three
// settings are process-wide, so TearDown restores them for the next test.
class BrazilianText : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* wanted = std::getenv("QUIRA_FORMAT_LOCALE");
        // An unset or empty variable leaves the locale as it is, so the tests also run outside
        // CTest.
        if (wanted && *wanted) {
            // A fatal failure here keeps the test body from running, so a missing locale is
            // reported as such and does not pass as a run under C. TearDown still runs.
            ASSERT_NE(std::setlocale(LC_ALL, wanted), nullptr) << "locale not installed: " << wanted;
            // Qt keeps its own default locale, so setlocale alone would leave QLocale-based code
            // untested.
            QLocale::setDefault(QLocale(QString::fromLatin1(wanted)));
        }
        Clock::setFixed(makeDateTime(QDate(2025, 6, 15), QTime(10, 0)));
    }
    void TearDown() override
    {
        Clock::reset();
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
};

// Returns the text of the EConvertError thrown by f, or a marker no real message equals when
// nothing is thrown. Other exceptions pass through and fail the test.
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

// Guards the whole suite: if the locale had not taken effect, the other tests would pass without
// proving independence from it.
TEST_F(BrazilianText, TheRequestedLocaleIsInForce)
{
    const char* wanted = std::getenv("QUIRA_FORMAT_LOCALE");
    if (!wanted || !*wanted)
        GTEST_SKIP() << "QUIRA_FORMAT_LOCALE is not set; CTest sets it";
    // A null name only queries the current setting and changes nothing.
    const char* active = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(active, nullptr);
    EXPECT_STREQ(active, wanted);
    // Copied at once, because later locale calls may overwrite the buffer localeconv returns.
    const std::string point = std::localeconv()->decimal_point;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(point, std::string(wanted).rfind("pt_BR", 0) == 0 ? "," : ".");
}

// Pictures use the point for decimals and the comma for grouping, while the output uses the
// Brazilian signs. Sections are positive;negative;zero, chosen after rounding: 0.001 at two places
// takes the zero section. A negative section supplies its own sign, and an empty one falls back to
// the first section with a minus. Digits beyond the placeholders go out at the first one, and
// literals between placeholders keep their place from the right, so 123 in "0-0" is 12-3.
TEST_F(BrazilianText, PictureFormatting)
{
    struct Case { const char* picture; double value; const char* expected; };
    const Case cases[] = {
        {"#.##", 0, ""}, {"#.##", 1.5, "1,5"}, {"#.##", 1024, "1024"},
        {"Total:,0", 1234, "Total:1.234"},
        {",0.00;-R$ ,0.00", -1234.5, "-R$ 1.234,50"}, {",0.00;-R$ ,0.00", 1234.5, "1.234,50"},
        {"##,###,##0.00", 1234567.891, "1.234.567,89"}, {"##,###,##0.00", 0.5, "0,50"},
        {"#,0.00;-#,0.00", -0.004, "0,00"},               // rounds to zero: no sign
        {"000000", 42, "000042"}, {"000000", 1234567, "1234567"},
        {"0000000000", 123.45 * 100, "0000012345"},
        {"0.00", 1.005, "1,01"}, {"0", -2.5, "-3"}, {"0", 2.5, "3"},
        {"#,##0.00", 999.999, "1.000,00"}, {"#,##0.00", -1234567.5, "-1.234.567,50"},
        {"0.00;(0.00);\"zero\"", -5, "(5,00)"}, {"0.00;(0.00);\"zero\"", 0, "zero"},
        {"0.00;(0.00);\"zero\"", 0.001, "zero"}, {"0.00;;\"nada\"", -5, "-5,00"},
        {"\"R$\" 0.00", 5, "R$ 5,00"}, {"'#'0", 7, "#7"}, {"0-0", 123, "12-3"}, {".00", 12.5, "12,50"},
        {"0.##", 2, "2"}, {"0.0#", 2.5, "2,5"}, {"0.0#", 2.255, "2,26"}, {"0.00", 0.1 + 0.2, "0,30"},
        {"", 1.5, "1,5"}, {"#,##0", 1e15, "1.000.000.000.000.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.picture), c.value), QString::fromUtf8(c.expected))
            << c.picture << " " << c.value;
    // Values that are not finite ignore the picture and come out as fixed words.
    EXPECT_EQ(formatFloat(QStringLiteral("0.00"), std::nan("")), QStringLiteral("NAN"));
    EXPECT_EQ(formatFloat(QStringLiteral("0.00"), -HUGE_VAL), QStringLiteral("-INF"));
}

TEST_F(BrazilianText, CurrencyFormatting)
{
    EXPECT_EQ(formatFloat(QStringLiteral("#,##0.0000"), Currency::parse(QStringLiteral("1234,5678"))), QStringLiteral("1.234,5678"));
    // Display rounds half away from zero, although Currency arithmetic rounds half to even, which
    // would give 0,00 here.
    EXPECT_EQ(formatFloat(QStringLiteral("0.00"), Currency::parse(QStringLiteral("0,005"))), QStringLiteral("0,01"));
    // The largest raw value stands for 922337203685477,5807, so rounding to whole units carries
    // into the last digit.
    EXPECT_EQ(formatFloat(QStringLiteral("0"), Currency::fromRaw(INT64_MAX)), QStringLiteral("922337203685478"));
    EXPECT_EQ(formatCurrency(1234.5), QStringLiteral("R$ 1.234,50"));
    // The minus goes before the currency sign, not between it and the digits.
    EXPECT_EQ(formatCurrency(-0.5), QStringLiteral("-R$ 0,50"));
    EXPECT_EQ(formatCurrency(0.0), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(formatCurrency(Currency::parse(QStringLiteral("1,23"))), QStringLiteral("R$ 1,23"));
}

// Very large and very small values switch to an exponent: 0.00001 is still written out, 1.5e-6 is
// not. Every text in the table must also read back to its value.
TEST_F(BrazilianText, PlainNumbersBothWays)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {1.5, "1,5"}, {-0.25, "-0,25"}, {1234567, "1234567"}, {0, "0"}, {100, "100"},
        {0.00001, "0,00001"}, {1e20, "1E20"}, {1.5e-6, "1,5E-6"}, {123456789012345.0, "123456789012345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floatToStr(c.value), QString::fromUtf8(c.text)) << c.value;
        EXPECT_DOUBLE_EQ(strToFloat(QString::fromUtf8(c.text)), c.value) << c.text;
    }
    // The sum is really 0.30000000000000004; the output stops at fewer digits than a double can
    // carry, so it need not read back to the identical bits.
    EXPECT_EQ(floatToStr(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_DOUBLE_EQ(strToFloat(QStringLiteral(" 2,5E3 ")), 2500.0);
    EXPECT_DOUBLE_EQ(strToFloat(QStringLiteral("+,5")), 0.5);

    // Reading is stricter than Currency::parse: grouping dots are refused, so "1.234,5" fails
    // here. A value too large for a double is an error, not infinity.
    for (const char* bad : {"1.5", "", " ", "abc", "1,2,3", "1e", "1.234,5", "--1", "1e999"})
        EXPECT_THROW(strToFloat(QString::fromUtf8(bad)), EConvertError) << bad;
    EXPECT_EQ(conversionError([] { strToFloat(QStringLiteral("1.5")); }), QStringLiteral("'1.5' is not a valid floating point value"));
    double untouched = 7;
    // On failure the output argument keeps its old value, so a caller can preload a default.
    EXPECT_FALSE(tryStrToFloat(QStringLiteral("x"), untouched));
    EXPECT_EQ(untouched, 7);

    EXPECT_EQ(strToInt(QStringLiteral("42")), 42);
    EXPECT_EQ(strToInt(QStringLiteral("  -7")), -7);
    // The lowest value has no positive counterpart in 64 bits, so a reader that negates after
    // parsing would overflow on it.
    EXPECT_EQ(strToInt64(QStringLiteral("-9223372036854775808")), INT64_MIN);
    // Leading spaces are accepted but trailing ones are not, and 2147483648 is one past the 32-bit
    // maximum.
    for (const char* bad : {"x", "12 ", "", "+", "2147483648", "1,0", "9223372036854775808"})
        EXPECT_THROW(strToInt(QString::fromUtf8(bad)), EConvertError) << bad;
    EXPECT_EQ(conversionError([] { strToInt(QStringLiteral("x")); }), QStringLiteral("'x' is not a valid integer value"));
}

// Letters work in either case. "mm" is the month unless it follows an hour, where it means
// minutes, so "mm/yyyy hh:mm" uses both senses; "nn" is minutes. Quoted text is copied as it
// stands.
TEST_F(BrazilianText, DateFormatting)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
    struct Case { const char* format; const char* expected; };
    const Case cases[] = {
        {"dd/mm/yyyy", "05/03/2024"}, {"d/m/yy", "5/3/24"}, {"DDMMYYYY", "05032024"}, {"yyyymmdd", "20240305"},
        {"ddmmyy", "050324"}, {"hh:nn:ss", "07:08:09"}, {"h:n:s", "7:8:9"}, {"hh:mm", "07:08"},
        {"mm/yyyy hh:mm", "03/2024 07:08"}, {"dd/mm/yyyy hh:nn", "05/03/2024 07:08"},
        {"hh:nn:ss.zzz", "07:08:09.045"}, {"z", "45"}, {"\"dia\" dd", "dia 05"}, {"hh'h'nn", "07h08"},
        {"dd-mm-yyyy", "05-03-2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDateTime(QString::fromUtf8(c.format), moment), QString::fromUtf8(c.expected)) << c.format;
    EXPECT_EQ(formatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(987, 1, 2)), QStringLiteral("02/01/0987"));
    // No date gives empty text, not an error, so an empty field shows as blank.
    EXPECT_EQ(formatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime()), QString());
    // Forms that would need day or month names are refused.
    EXPECT_THROW(formatDateTime(QStringLiteral("dddd"), moment), EConvertError);
    EXPECT_THROW(formatDateTime(QStringLiteral("mmm"), moment), EConvertError);

    EXPECT_EQ(dateToStr(QDate(2024, 12, 31)), QStringLiteral("31/12/2024"));
    EXPECT_EQ(dateToStr(QDate()), QString());
    EXPECT_EQ(timeToStr(QTime(23, 5, 0)), QStringLiteral("23:05:00"));
    EXPECT_EQ(dateTimeToStr(moment), QStringLiteral("05/03/2024 07:08:09"));
    // A time of exactly midnight is left out, so the text alone does not tell a plain date from a
    // moment at 00:00.
    EXPECT_EQ(dateTimeToStr(makeDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2024"));
}

TEST_F(BrazilianText, TwoDigitYearWindowFollowsTheClock)
{
    // Clock in 2025: the window is 1975..2074.
    EXPECT_EQ(expandTwoDigitYear(75), 1975);
    // The window starts fifty years before the clock's year, which makes 74 the last year placed
    // in the 2000s.
    EXPECT_EQ(expandTwoDigitYear(74), 2074);
    EXPECT_EQ(expandTwoDigitYear(0), 2000);
    EXPECT_EQ(expandTwoDigitYear(2024), 2024);
    // Moving the clock moves the window to 2020..2119, so 19 now lands in the next century.
    Clock::setFixed(makeDateTime(QDate(2070, 1, 1), QTime(0, 0)));
    EXPECT_EQ(expandTwoDigitYear(20), 2020);
    EXPECT_EQ(expandTwoDigitYear(19), 2119);
}

// A missing year comes from the pinned clock, so "5/3" is in 2025. Only short years are expanded:
// "0099" has four digits and stays the year 99.
TEST_F(BrazilianText, DateReading)
{
    struct Case { const char* text; QDate expected; };
    const Case cases[] = {
        {"05/03/2024", QDate(2024, 3, 5)}, {"5/3/24", QDate(2024, 3, 5)}, {" 1/1/75 ", QDate(1975, 1, 1)},
        {"1/1/74", QDate(2074, 1, 1)}, {"5/3", QDate(2025, 3, 5)}, {"29/02/2024", QDate(2024, 2, 29)},
        {"01/01/0099", QDate(99, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strToDate(QString::fromUtf8(c.text)), c.expected) << c.text;
    for (const char* bad : {"", "31/02/2024", "2024-03-05", "05/03/2024x", "05/13/2024", "123/1/2024", "05/03/0000", "5"})
        EXPECT_THROW(strToDate(QString::fromUtf8(bad)), EConvertError) << bad;
    EXPECT_EQ(conversionError([] { strToDate(QStringLiteral("31/02/2024")); }), QStringLiteral("'31/02/2024' is not a valid date"));

    EXPECT_EQ(strToTime(QStringLiteral("7:08")), QTime(7, 8));
    // The digits after the comma are a decimal fraction of a second, so 5 means 500 milliseconds.
    EXPECT_EQ(strToTime(QStringLiteral("07:08:09,5")), QTime(7, 8, 9, 500));
    EXPECT_EQ(strToTime(QStringLiteral("23")), QTime(23, 0));
    EXPECT_THROW(strToTime(QStringLiteral("24:00")), EConvertError);
    EXPECT_THROW(strToTime(QStringLiteral("10:60")), EConvertError);
    EXPECT_EQ(strToDateTime(QStringLiteral("05/03/2024 07:08:09")), makeDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    EXPECT_EQ(strToDateTime(QStringLiteral("05/03/2024")), makeDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // A time without a date falls on 30 December 1899, day zero of the numeric date values.
    EXPECT_EQ(strToDateTime(QStringLiteral("10:30")), makeDateTime(QDate(1899, 12, 30), QTime(10, 30)));
    EXPECT_EQ(conversionError([] { strToDateTime(QStringLiteral("05/03/2024 7h")); }),
              QStringLiteral("'05/03/2024 7h' is not a valid date and time"));
}

// Here the format decides how many digits each part takes, so text without separators can be
// split. "yy" uses the same sliding window: 24 becomes 2024 and 80 becomes 1980. Literals match in
// either case, and a format without a year takes the clock's.
TEST_F(BrazilianText, ReadingWithAFormat)
{
    EXPECT_EQ(parseDate(QStringLiteral("05032024"), QStringLiteral("ddmmyyyy")), QDate(2024, 3, 5));
    EXPECT_EQ(parseDate(QStringLiteral("240305"), QStringLiteral("yymmdd")), QDate(2024, 3, 5));
    EXPECT_EQ(parseDate(QStringLiteral("800305"), QStringLiteral("YYMMDD")), QDate(1980, 3, 5));
    EXPECT_EQ(parseDateTime(QStringLiteral("20240305 0708"), QStringLiteral("yyyymmdd hhnn")),
              makeDateTime(QDate(2024, 3, 5), QTime(7, 8)));
    // Single-letter parts accept one digit, and "mm" after the hour is read as minutes, as in
    // formatting.
    EXPECT_EQ(parseDateTime(QStringLiteral("5/3/2024 7:08:09.045"), QStringLiteral("d/m/yyyy h:mm:ss.zzz")),
              makeDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)));
    EXPECT_EQ(parseDate(QStringLiteral("Dia 05 de 03"), QStringLiteral("\"dia\" dd \"de\" mm")), QDate(2025, 3, 5));
    EXPECT_EQ(parseTime(QStringLiteral("07:08:09"), QStringLiteral("hh:nn:ss")), QTime(7, 8, 9));

    EXPECT_EQ(conversionError([] { parseDate(QStringLiteral("0503202"), QStringLiteral("ddmmyyyy")); }),
              QStringLiteral("'0503202' is not a valid date"));
    EXPECT_EQ(conversionError([] { parseTime(QStringLiteral("25:00"), QStringLiteral("hh:nn")); }),
              QStringLiteral("'25:00' is not a valid time"));
    // A well-formed text still has to name a real day, separators must match the format, and
    // leftover characters are an error.
    EXPECT_THROW(parseDate(QStringLiteral("30022024"), QStringLiteral("ddmmyyyy")), EConvertError);
    EXPECT_THROW(parseDate(QStringLiteral("05-03-2024"), QStringLiteral("dd/mm/yyyy")), EConvertError);
    EXPECT_THROW(parseDate(QStringLiteral("05/03/20245"), QStringLiteral("dd/mm/yyyy")), EConvertError);
}

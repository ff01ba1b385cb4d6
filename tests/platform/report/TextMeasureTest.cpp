#include "platform/report/TextMeasure.h"

#include <gtest/gtest.h>

using namespace quira::report;

TEST(TextMeasure, WidthsScaleWithTheFontAndAreTheSameForEveryCall)
{
    const FontSpec arial10 = FontSpec::arial(10);
    const FontSpec arial20 = FontSpec::arial(20);
    const double w10 = TextMeasure::width(QStringLiteral("Vencimento"), arial10);
    EXPECT_GT(w10, 10);
    EXPECT_LT(w10, 25);
    EXPECT_NEAR(TextMeasure::width(QStringLiteral("Vencimento"), arial20), 2 * w10, 0.01);
    EXPECT_GT(TextMeasure::width(QStringLiteral("Vencimento"), FontSpec::arial(10, true)), w10);
    // Arial's metrics: "0" is 0.556 em (Liberation Sans has the same advance widths).
    EXPECT_NEAR(TextMeasure::width(QStringLiteral("0000000000"), arial10), 10 * 0.556 * 10 * 25.4 / 72, 0.05);
    EXPECT_NEAR(TextMeasure::lineHeight(arial10), TextMeasure::lineHeight(arial20) / 2, 1e-3);
}

TEST(TextMeasure, BreakLinesAtSpacesKeepsInnerSpacingAndBreaksLongWords)
{
    const FontSpec font = FontSpec::arial(10);
    const double oneWord = TextMeasure::width(QStringLiteral("palavra"), font);
    // Three words per line when the width holds exactly three and the spaces between them.
    const double width = TextMeasure::width(QStringLiteral("palavra palavra palavra"), font);
    EXPECT_EQ(TextMeasure::breakLines(QStringLiteral("palavra palavra palavra palavra palavra"), font, width),
              (QStringList{"palavra palavra palavra", "palavra palavra"}));
    // Runs of spaces inside a line stay; the run at a break is dropped.
    EXPECT_EQ(TextMeasure::breakLines(QStringLiteral("a     b"), font, 100), QStringList{QStringLiteral("a     b")});
    EXPECT_EQ(TextMeasure::breakLines(QStringLiteral("palavra     palavra"), font, oneWord * 1.5),
              (QStringList{"palavra", "palavra"}));
    // Hard breaks are kept, also empty lines.
    EXPECT_EQ(TextMeasure::breakLines(QStringLiteral("um\r\ndois\n\ntres"), font, 100),
              (QStringList{"um", "dois", "", "tres"}));
    // A word wider than the line is cut between characters and nothing is lost.
    const QStringList parts = TextMeasure::breakLines(QStringLiteral("palavrapalavrapalavra"), font, oneWord);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts.join(QString()), QStringLiteral("palavrapalavrapalavra"));
    for (const QString& p : parts)
        EXPECT_LE(TextMeasure::width(p, font), oneWord + 1e-6);
    // The fill of the promissory note: words then " *" to the end of two lines.
    QString text = QStringLiteral("cinco dia(s) do mês de Março do ano de dois mil e vinte e cinco");
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral(" *");
    const QStringList lines = TextMeasure::breakLines(text, font, 171.7);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("cinco dia(s) do mês de Março do ano de dois mil e vinte e cinco *")));
    EXPECT_LE(TextMeasure::width(lines[0], font), 171.7 + 1e-6);
    EXPECT_GT(TextMeasure::width(lines[0] + QStringLiteral(" *"), font), 171.7);
}

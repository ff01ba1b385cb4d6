/*
 * Prints a small in-memory dataset through a report and compares the texts on the finished page.
 * The report reads its rows through a DatasetSource, the detail band repeats for each row, and the
 * summary band follows with the total. Each value takes its format from the text item if that has
 * one, otherwise from the dataset field.
 */
#include "platform/db/Field.h"
#include "platform/db/MemoryDataset.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::report;

TEST(DatasetSource, ReportWalksADatasetWithTheFieldsDisplayFormats)
{
    db::MemoryDataset titles;
    titles.AddField(QStringLiteral("NUMERO_TITULO"), db::FieldType::String, 20);
    titles.AddField(QStringLiteral("VALOR"), db::FieldType::Float);
    titles.AddField(QStringLiteral("VENCIMENTO"), db::FieldType::Date);
    titles.CreateDataSet();
    const QList<QVariantList> rows{{QStringLiteral("T-1"), 1234.5, QDate(2025, 3, 5)},
                                   {QStringLiteral("T-2"), 10.0, QDate(2025, 4, 1)}};
    for (const QVariantList& r : rows) {
        // Append starts a new record and Post stores it, so the values have to be set between the
        // two.
        titles.Append();
        titles.FieldByName(QStringLiteral("NUMERO_TITULO"))->SetValue(r[0]);
        titles.FieldByName(QStringLiteral("VALOR"))->SetValue(r[1]);
        titles.FieldByName(QStringLiteral("VENCIMENTO"))->SetValue(r[2]);
        titles.Post();
    }
    // The part after the semicolon formats negative values. In a format the comma stands for
    // grouping and the point for decimals, whatever separators the output uses.
    titles.FieldByName(QStringLiteral("VALOR"))->SetDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));

    DatasetSource source(&titles);
    Report report;
    report.setDataSource(&source);
    Band* detail = report.addBand(BandType::Detail, QStringLiteral("DetailBand1"));
    detail->setHeight(5);
    detail->addDataText(QStringLiteral("numero"), QStringLiteral("NUMERO_TITULO"), 0, 0, 30, 5);
    detail->addDataText(QStringLiteral("valor"), QStringLiteral("VALOR"), 40, 0, 30, 5);
    detail->addDataText(QStringLiteral("venc"), QStringLiteral("VENCIMENTO"), 80, 0, 30, 5);
    // The item's own format wins over the field's: the same 1234.5 prints as 1.234,50 in the
    // second column and as 1234,500 here.
    detail->addDataText(QStringLiteral("valorProprio"), QStringLiteral("VALOR"), 120, 0, 30, 5)->setDisplayFormat(QStringLiteral("0.000"));
    Band* summary = report.addBand(BandType::Summary, QStringLiteral("Summary"));
    summary->setHeight(5);
    summary->addSum(QStringLiteral("total"), QStringLiteral("VALOR"), 40, 0, 30, 5)->setDisplayFormat(QStringLiteral("#,0.00"));

    const Document& doc = report.prepare();
    ASSERT_EQ(doc.pageCount(), 1);
    // The texts come in the order the bands print: four for each row, then the summary with 1234.5
    // + 10 = 1244.5.
    EXPECT_EQ(doc.page(0).texts(), (QStringList{"T-1", "1.234,50", "05/03/2025", "1234,500",
                                                "T-2", "10,00", "01/04/2025", "10,000", "1.244,50"}));

    // An empty dataset, and a closed one that the report opens.
    titles.EmptyDataSet();
    // Without rows there is still a page: the detail band prints nothing, and the summary shows a
    // total of zero.
    EXPECT_EQ(report.prepare().page(0).texts(), QStringList{QStringLiteral("0,00")});
}

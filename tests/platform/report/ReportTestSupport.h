/*
 * Starts command-line tools under a time limit and collects what they print, and builds a complete
 * client report over rows held in memory. A test asks hasProgram first and then passes the tool to
 * runProgram, which reports a failed start through its result and throws nothing itself. Listing
 * fills its data and lays out its bands in the constructor, so a test just picks the number of
 * rows and calls prepare() on the report.
 */
#pragma once
// Helpers of the report tests: external checkers run as programs, and a small listing.

#include "platform/report/Report.h"

#include <QProcess>
#include <QStandardPaths>
#include <memory>

namespace quira::report::test {

// The initial values describe a program that did not start; -1 makes a comparison with exit code 0
// fail.
struct ProgramResult {
    bool started = false;
    int exitCode = -1;
    QString out;
    QString err;
};

inline ProgramResult runProgram(const QString& program, const QStringList& args)
{
    ProgramResult r;
    QProcess p;
    p.start(program, args);
    // Ten seconds to start; on failure the result goes back with its initial values.
    if (!p.waitForStarted(10000))
        return r;
    r.started = true;
    p.waitForFinished(60000);
    // After a crash the exit code has no meaning, so -1 replaces it.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline bool hasProgram(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// A conference listing: page header with title and page number, column titles, one detail row
// per record, a grand total in the summary and a footer with "Página N de M".
struct Listing {
    // The report is given the address of this member. Members are destroyed in reverse order, so
    // declaring the data first keeps it alive until the report is gone.
    MemoryDataSource data;
    Report report;

    explicit Listing(int rows)
    {
        data.setFields({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
        // Row 3 is {3, "Cliente 0003", 31.5}, in the order of the fields above; zero rows leave
        // the source empty.
        for (int i = 1; i <= rows; ++i)
            data.addRow({i, QStringLiteral("Cliente %1").arg(i, 4, 10, QLatin1Char('0')), i * 10.5});
        report.setTitle(QStringLiteral("Listagem de Clientes"));
        report.setDataSource(&data);
        // On paper 210 mm wide these margins leave 190 mm, the width of the lines and the right
        // edge of the value column, 150 + 40.
        report.setMarginsMm(10, 10, 10, 10);

        Band* header = report.addBand(BandType::PageHeader, QStringLiteral("QRBand2"));
        header->setHeight(15);
        auto* title = header->addLabel(QStringLiteral("QRLabel1"), QStringLiteral("Listagem de Clientes"), 0, 2, 190, 8);
        title->setFont(FontSpec{QStringLiteral("Tahoma"), 14});
        title->setAlignment(HAlign::Right);
        header->addShape(QStringLiteral("QRShape1"), Shape::Kind::HorizontalLine, 0, 13, 190, 0);

        Band* columns = report.addBand(BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"));
        columns->setHeight(6);
        // font() gives access to the label's own font, so one attribute changes and the rest
        // stays.
        columns->addLabel(QStringLiteral("TitCodigo"), QStringLiteral("Código"), 0, 0, 20, 5)->font().bold = true;
        columns->addLabel(QStringLiteral("TitNome"), QStringLiteral("Nome"), 25, 0, 100, 5)->font().bold = true;
        auto* tv = columns->addLabel(QStringLiteral("TitValor"), QStringLiteral("Valor"), 150, 0, 40, 5);
        tv->font().bold = true;
        tv->setAlignment(HAlign::Right);

        Band* detail = report.addBand(BandType::Detail, QStringLiteral("DetailBand1"));
        detail->setHeight(5);
        // The three fields repeat the positions and widths of the column titles, so each value
        // stands under its title.
        detail->addDataText(QStringLiteral("dbCodigo"), QStringLiteral("CODIGO"), 0, 0, 20, 5);
        detail->addDataText(QStringLiteral("dbNome"), QStringLiteral("NOME"), 25, 0, 100, 5);
        auto* v = detail->addDataText(QStringLiteral("dbValor"), QStringLiteral("VALOR"), 150, 0, 40, 5);
        v->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
        v->setAlignment(HAlign::Right);

        Band* summary = report.addBand(BandType::Summary, QStringLiteral("SummaryBand1"));
        summary->setHeight(8);
        summary->addLabel(QStringLiteral("lblTotal"), QStringLiteral("Total:"), 100, 2, 40, 5);
        // Adds up the VALOR field: 10 rows give 10.5 * 55 = 577.50. It shares the place and format
        // of the detail values.
        auto* sum = summary->addSum(QStringLiteral("sumValor"), QStringLiteral("VALOR"), 150, 2, 40, 5);
        sum->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
        sum->setAlignment(HAlign::Right);

        Band* footer = report.addBand(BandType::PageFooter, QStringLiteral("QRBand4"));
        footer->setHeight(10);
        footer->addShape(QStringLiteral("QRShape2"), Shape::Kind::HorizontalLine, 0, 1, 190, 0);
        footer->addLabel(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"), 90, 3, 18, 5);
        footer->addSystemData(QStringLiteral("QRSysData1"), SystemData::Kind::DateTime, 108, 3, 40, 5);
        // The total is not known until the last page has been laid out, so this text depends on
        // the whole report.
        auto* page = footer->addSystemData(QStringLiteral("QRSysData2"), SystemData::Kind::PageNumberOfCount, 150, 3, 40, 5);
        page->setPrefix(QStringLiteral("Página: "));
        page->setAlignment(HAlign::Right);
    }
};

} // namespace quira::report::test

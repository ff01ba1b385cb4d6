// A 1 000-page listing laid out and written to PDF; the figure is pages per second.
// QUIRA_BENCH_KEEP_PDF=<path> keeps the last PDF written (to look at it).

#include "platform/report/PdfOutput.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace quira::report;

namespace {

// Rows that fit one page once the 15 mm page header, 6 mm column header and 10 mm footer are taken
// off. buildListing's band heights and this number belong together: BM_ListingToPdf asks for pages
// * 49 rows (1,000 pages make 49,000) and reports an error if the page count differs.
constexpr int kRowsPerPage = 49;   // 5 mm rows between a 21 mm header and a 10 mm footer on A4

void buildListing(Report& report, MemoryDataSource& data, int rows)
{
    // The order of these names is the order of the values in addRow below; the detail band then
    // finds its columns by name.
    data.setFields({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VENCIMENTO"), QStringLiteral("VALOR")});
    // Values follow from the row number alone, so every run lays out the same text. Row 1 is due
    // on 2 January 2025 with 10.25, row 364 on 31 December, and row 365 wraps to 1 January.
    for (int i = 1; i <= rows; ++i)
        data.addRow({i, QStringLiteral("Cliente de teste número %1").arg(i), QDate(2025, 1, 1).addDays(i % 365), i * 10.25});
    report.setDataSource(&data);
    Band* header = report.addBand(BandType::PageHeader, QStringLiteral("QRBand2"));
    header->setHeight(15);
    header->addLabel(QStringLiteral("QRLabel1"), QStringLiteral("Relação de Títulos"), 0, 2, 190, 8)->setAlignment(HAlign::Right);
    header->addShape(QStringLiteral("QRShape1"), Shape::Kind::HorizontalLine, 0, 13, 190, 0);
    Band* columns = report.addBand(BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"));
    columns->setHeight(6);
    columns->addLabel(QStringLiteral("t1"), QStringLiteral("Código"), 0, 0, 20, 5)->font().bold = true;
    columns->addLabel(QStringLiteral("t2"), QStringLiteral("Nome"), 22, 0, 100, 5)->font().bold = true;
    columns->addLabel(QStringLiteral("t3"), QStringLiteral("Vencimento"), 125, 0, 25, 5)->font().bold = true;
    columns->addLabel(QStringLiteral("t4"), QStringLiteral("Valor"), 150, 0, 40, 5)->font().bold = true;
    Band* detail = report.addBand(BandType::Detail, QStringLiteral("DetailBand1"));
    detail->setHeight(5);
    detail->addDataText(QStringLiteral("d1"), QStringLiteral("CODIGO"), 0, 0, 20, 5);
    detail->addDataText(QStringLiteral("d2"), QStringLiteral("NOME"), 22, 0, 100, 5);
    detail->addDataText(QStringLiteral("d3"), QStringLiteral("VENCIMENTO"), 125, 0, 25, 5);
    auto* v = detail->addDataText(QStringLiteral("d4"), QStringLiteral("VALOR"), 150, 0, 40, 5);
    // The part after the semicolon formats negative values; the listing's amounts are all positive
    // and use the first part.
    v->setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
    v->setAlignment(HAlign::Right);
    Band* footer = report.addBand(BandType::PageFooter, QStringLiteral("QRBand4"));
    footer->setHeight(10);
    footer->addShape(QStringLiteral("QRShape2"), Shape::Kind::HorizontalLine, 0, 1, 190, 0);
    footer->addSystemData(QStringLiteral("QRSysData1"), SystemData::Kind::DateTime, 90, 3, 50, 5)->setPrefix(QStringLiteral("Emissão: "));
    // The total in this text is known only when the last page has been laid out.
    auto* page = footer->addSystemData(QStringLiteral("QRSysData2"), SystemData::Kind::PageNumberOfCount, 150, 3, 40, 5);
    page->setPrefix(QStringLiteral("Página: "));
    page->setAlignment(HAlign::Right);
}

void BM_ListingToPdf(benchmark::State& state)
{
    const int pages = int(state.range(0));
    Report report;
    MemoryDataSource data;
    // Filled before the timed loop, so making the rows is not part of the figure.
    buildListing(report, data, pages * kRowsPerPage);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/listagem.pdf");
    int produced = 0;
    for (auto _ : state) {
        const Document& doc = report.prepare();
        writePdf(doc, path);
        produced = doc.pageCount();
    }
    // A different page count would make the rate describe another listing, so the run is marked as
    // failed.
    if (produced != pages)
        state.SkipWithError("unexpected page count");
    state.counters["pages"] = produced;
    // kIsRate divides by the elapsed time: 1,000 pages in 3 iterations count as 3,000 pages over
    // the seconds they took.
    state.counters["pages/s"] = benchmark::Counter(double(produced) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Copied here because the temporary folder, with the PDF in it, is deleted when the function
    // returns.
    if (const char* keep = std::getenv("QUIRA_BENCH_KEEP_PDF")) {
        // QFile::copy does not overwrite, so a PDF kept by an earlier run has to go first.
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(path, QString::fromLocal8Bit(keep));
    }
}
BENCHMARK(BM_ListingToPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The layout alone (the page model), without the PDF writer.
void BM_ListingPrepare(benchmark::State& state)
{
    const int pages = int(state.range(0));
    Report report;
    MemoryDataSource data;
    buildListing(report, data, pages * kRowsPerPage);
    for (auto _ : state)
        benchmark::DoNotOptimize(report.prepare().pageCount());
    state.counters["pages/s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListingPrepare)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    // Offscreen needs no display; a value already set by the user is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Sends report pages through the three outputs, a PDF file, a picture and a QPrinter, and checks
 * what comes out instead of how it was made. Pages come either from a Report laid out by prepare()
 * or from Page objects filled by hand, which then go to writePdf, renderPage or printDocument. PDF
 * files are read back with command-line tools, pictures by their size and single pixels, and
 * printers by the page layout left on the QPrinter. Checks that need a tool are skipped when it is
 * not installed, and printer checks adapt to the machine, so results do not depend on its setup.
 */
#include "platform/base/Clock.h"
#include "platform/report/Fonts.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/PrintSetup.h"
#include "platform/ui/Dialogs.h"
#include "platform/report/ReportErrors.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFontInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::report;
using namespace quira::report::test;

TEST(ReportPdf, ListingPdfPassesQpdfCheckAndEveryRowIsFoundByPdftotext)
{
    // The first test reads nearly all its results through these two tools, so without them it is
    // marked as skipped instead of passing with nothing checked.
    if (!hasProgram(QStringLiteral("qpdf")) || !hasProgram(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "qpdf and pdftotext (install-deps) are needed to read the PDF back";
    // On a sheet 297 mm high, 20 mm of margins and 31 mm of header, column titles and footer leave
    // 246 mm, which is 49 detail rows of 5 mm. 120 rows then fill 49 + 49 + 22, the three pages
    // expected below.
    Listing listing(120);
    const Document& doc = listing.report.prepare();
    const QString path = quira::test::makeTempDir() + QStringLiteral("/listagem.pdf");
    writePdf(doc, path);

    const ProgramResult check = runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    const ProgramResult pages = runProgram(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
    EXPECT_EQ(pages.out.trimmed(), QStringLiteral("3"));

    // The final "-" sends the text to standard output, and -layout keeps texts of one row on one
    // line.
    const ProgramResult text = runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0);
    // pdftotext ends each page with a form feed, so piece p is page p counted from zero.
    const QStringList pdfPages = text.out.split(QLatin1Char('\f'));
    // The number is padded to four digits so that one name cannot match inside another: unpadded,
    // "Cliente 1" would also be found in "Cliente 12".
    for (int i = 1; i <= 120; ++i)
        EXPECT_TRUE(text.out.contains(QStringLiteral("Cliente %1").arg(i, 4, 10, QLatin1Char('0')))) << i;
    // The same texts as the page model, page by page.
    for (int p = 0; p < doc.pageCount(); ++p) {
        // value(p) gives an empty string when a page is missing, so a short PDF fails the check
        // instead of reading past the list.
        for (const QString& t : doc.page(p).texts())
            EXPECT_TRUE(pdfPages.value(p).contains(t)) << "page " << p + 1 << ": " << t.toStdString();
    }

    // Content streams are compressed and every font is embedded.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("/FlateDecode"));
    if (hasProgram(QStringLiteral("pdffonts"))) {
        const ProgramResult fonts = runProgram(QStringLiteral("pdffonts"), {path});
        // pdffonts prints two heading lines before the fonts; mid(2) drops them.
        const QStringList rows = fonts.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        ASSERT_FALSE(rows.isEmpty());
        for (const QString& row : rows) {
            // A type such as "CID TrueType" contains a space, so columns are counted from the end.
            // The object ID takes two of them: in "yes yes yes 12 0" the first "yes", at size - 5,
            // is "emb".
            const QStringList cols = row.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // name type [encoding] emb sub uni object ID: "emb" is the fifth column from the end.
            ASSERT_GE(cols.size(), 6);
            EXPECT_EQ(cols.at(cols.size() - 5), QStringLiteral("yes")) << row.toStdString();
        }
    }
}

TEST(ReportPdf, LandscapeAndCustomPagesKeepTheirSizeAndUnwritablePathIsReported)
{
    Document doc;
    Page a4Landscape;
    a4Landscape.sizeMm = QSizeF(297, 210);
    // The size above is already the turned one. The flag must not swap it again, as the 842 x 595
    // points expected below show.
    a4Landscape.landscape = true;
    Page note;
    note.sizeMm = QSizeF(210.1, 137.6);
    doc.pages << a4Landscape << note;
    const QString path = quira::test::makeTempDir() + QStringLiteral("/paginas.pdf");
    writePdf(doc, path);
    if (hasProgram(QStringLiteral("pdfinfo"))) {
        // With a page range pdfinfo prints one "Page N size" line per page, which lets the two
        // different sizes be checked apart.
        const ProgramResult info = runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                          QStringLiteral("-l"), QStringLiteral("2"), path});
        // 297 x 210 mm = 841.89 x 595.28 pt; 210.1 x 137.6 mm = 595.56 x 390.05 pt (whole points in the file).
        EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? "))))
            << info.out.toStdString();
        // 595.56 may be cut to 595 or rounded to 596, so both are accepted.
        EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+59[56](\\.\\d+)? x 390(\\.\\d+)? "))))
            << info.out.toStdString();
    }
    // A try block is used because the message must name the path; EXPECT_THROW would check the
    // type alone.
    try {
        writePdf(doc, QStringLiteral("/nao/existe/relatorio.pdf"));
        FAIL() << "expected an error";
    } catch (const EReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nao/existe/relatorio.pdf")));
    }
    // A document without pages is refused even though this path could be written a moment ago.
    EXPECT_THROW(writePdf(Document(), path), EReportError);
}

TEST(ReportPicture, A4At96DpiInColourAndMonochromeWithItemsWhereTheModelPutsThem)
{
    Page page;
    page.sizeMm = QSizeF(210, 297);
    PageItem box;
    box.kind = PageItem::Kind::Rectangle;
    box.rect = QRectF(20, 30, 10, 10);   // 75.6 .. 113.4 px, 113.4 .. 151.2 px
    box.brush = Qt::black;
    page.items << box;
    PageItem rule;
    rule.kind = PageItem::Kind::Line;
    // Two points of equal height make a rectangle of height zero, which stands for a horizontal
    // line over the full page width.
    rule.rect = QRectF(QPointF(0, 100), QPointF(210, 100));
    rule.pen.style = LineStyle::Dot;
    page.items << rule;

    const QImage colour = renderPage(page);
    // 210 / 25.4 * 96 = 793.7 and 297 / 25.4 * 96 = 1122.5, rounded to whole pixels.
    EXPECT_EQ(colour.size(), QSize(794, 1123));
    EXPECT_EQ(QColor(colour.pixel(95, 130)), QColor(Qt::black));
    // x = 60 lies left of the box, which begins at 75.6, so this shows that the box is placed and
    // not merely drawn.
    EXPECT_EQ(QColor(colour.pixel(60, 130)), QColor(Qt::white));
    const QImage mono = renderPage(page, 96, ColorMode::Monochrome);
    // One bit per pixel; pixel() still returns a full colour through the colour table, so the same
    // comparison works for both pictures.
    EXPECT_EQ(mono.format(), QImage::Format_Mono);
    EXPECT_EQ(mono.size(), QSize(794, 1123));
    EXPECT_EQ(QColor(mono.pixel(95, 130)), QColor(Qt::black));
    // A caller crops a part of the picture as it is.
    const QImage part = mono.copy(QRect(35, 720, 727, 403));
    // The crop ends at 720 + 403 = 1123, exactly the bottom edge of the page.
    EXPECT_EQ(part.size(), QSize(727, 403));
    // A dotted rule: some pixels of its row are black, some white.
    int black = 0;
    // 100 mm is 377.95 pixels, rounded to 378. A thin line there may fall on row 378 or 377, so
    // the loop accepts black in either.
    const int y = qRound(100 / 25.4 * 96);
    for (int x = 0; x < colour.width(); ++x)
        black += QColor(colour.pixel(x, y)) == QColor(Qt::black) || QColor(colour.pixel(x, y - 1)) == QColor(Qt::black) ? 1 : 0;
    // A solid line would blacken about 794 columns and a missing one none; both limits together
    // prove the gaps.
    EXPECT_GT(black, 100);
    EXPECT_LT(black, 700);
}

TEST(ReportFonts, LayoutFamiliesMapToFixedMetricCompatibleFonts)
{
    EXPECT_EQ(resolvedFamily(QStringLiteral("Arial")), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(resolvedFamily(QStringLiteral("Courier New")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(resolvedFamily(QStringLiteral("Verdana")), QStringLiteral("DejaVu Sans"));
    for (const char* family : {"Arial", "Courier New", "Tahoma", "Verdana", "MS Sans Serif"}) {
        const QString resolved = resolvedFamily(QString::fromLatin1(family));
        // QFontInfo tells which font was really matched, so this fails when the mapped family is
        // not installed and Qt substitutes another.
        const QFontInfo info(makeFont(FontSpec{QString::fromLatin1(family), 10}, 7200));
        EXPECT_EQ(info.family(), resolved) << family;
    }
}

TEST(ReportPrinter, PrintsOnAConfiguredPrinterAndReportsMissingPrinters)
{
    Listing listing(60);
    const Document& doc = listing.report.prepare();
    // By the same count of 49 rows to a page, 60 rows take two pages. The ranges below rely on
    // that.
    ASSERT_EQ(doc.pageCount(), 2);

    // A configured printer (here one that writes PDF) receives every page, or the range asked.
    const QString path = quira::test::makeTempDir() + QStringLiteral("/impressora.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Both ends of the range are included, so {2, 2} is one page.
    printDocument(doc, printer, PrintRange{2, 2});
    if (hasProgram(QStringLiteral("qpdf"))) {
        EXPECT_EQ(runProgram(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path}).out.trimmed(), QStringLiteral("1"));
    }
    // Page 3 lies past the end of this document, and such a range is refused instead of printing
    // nothing.
    EXPECT_THROW(printDocument(doc, printer, PrintRange{3, 0}), EPrinterError);

    // A named printer that does not exist, or none at all, is a clear error, never a silent no-op.
    try {
        printToPrinter(doc, QStringLiteral("Impressora Inexistente 123"));
        FAIL() << "expected an error";
    } catch (const EPrinterError& e) {
        // With no printer installed the error says so and leaves the requested name out, hence the
        // two expectations.
        if (availablePrinters().isEmpty())
            EXPECT_EQ(e.message(), QStringLiteral("Nenhuma impressora está instalada neste computador."));
        else
            EXPECT_TRUE(e.message().contains(QStringLiteral("Impressora Inexistente 123")));
    }
}

TEST(ReportPrinter, PaperTakesTheLayoutsOwnOrientation)
{
    // The promissory note: a form wider than tall in portrait goes as that custom size, unturned;
    // an A4 layout in landscape stays A4 turned.
    struct Case {
        QSizeF paper;
        Orientation orientation;
        // QPageSize describes the unturned sheet and QPageLayout keeps the orientation apart, so
        // the landscape case still expects 210 x 297 here.
        QSizeF sentMm;
        QPageLayout::Orientation sentOrientation;
        QPageSize::PageSizeId id;
    };
    for (const Case& c : {Case{{210.1, 137.6}, Orientation::Portrait, {210.1, 137.6}, QPageLayout::Portrait, QPageSize::Custom},
                          Case{{210, 297}, Orientation::Landscape, {210, 297}, QPageLayout::Landscape, QPageSize::A4}}) {
        Report report;
        report.setCustomPaperSizeMm(c.paper.width(), c.paper.height());
        report.setOrientation(c.orientation);
        report.addBand(BandType::Title)->addLabel(QStringLiteral("l"), QStringLiteral("Nota Promissória"), 0, 0, 50, 5);
        const Document& doc = report.prepare();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(quira::test::makeTempDir() + QStringLiteral("/nota.pdf"));
        printDocument(doc, printer);
        // Read after printing, because printDocument is what sets the layout on the printer.
        const QPageLayout sent = printer.pageLayout();
        EXPECT_EQ(sent.orientation(), c.sentOrientation);
        EXPECT_EQ(sent.pageSize().id(), c.id);
        const QSizeF mm = sent.pageSize().size(QPageSize::Millimeter);
        // The tolerance is below the 0.1 mm between 210.1 and 210, so a note sent at A4 width
        // would fail.
        EXPECT_NEAR(mm.width(), c.sentMm.width(), 0.05);
        EXPECT_NEAR(mm.height(), c.sentMm.height(), 0.05);
    }
}

TEST(ReportPicture, ImagesLoadFromJpegPngAndBmpAndDrawStretchedOrAtTheirOwnSize)
{
    const QString dir = quira::test::makeTempDir();
    QImage logo(40, 20, QImage::Format_RGB32);
    // One flat colour lets the pixels be compared exactly, even after JPEG compression.
    logo.fill(Qt::black);
    Report report;
    // Pixel units and zero margins make control positions equal to pixel positions in the rendered
    // page.
    report.setUnits(Units::Pixels);
    report.setMarginsMm(0, 0, 0, 0);
    Band* title = report.addBand(BandType::Title, QStringLiteral("Title"));
    title->setHeight(200);
    int x = 0;
    for (const char* format : {"jpg", "png", "bmp"}) {
        const QString path = dir + QStringLiteral("/logo.") + QLatin1String(format);
        ASSERT_TRUE(logo.save(path)) << format;
        // The boxes start at x = 0, 100 and 200, each 80 wide, which leaves white gaps of 20
        // between them.
        auto* image = title->addImage(QString::fromLatin1(format), x, 0, 80, 60);
        image->loadFromFile(path);
        x += 100;
    }
    // Stretched to 80 x 60, at its own size (40 x 20, cut at the box), and a box sized by the picture.
    title->find<ImageControl>(QStringLiteral("png"))->setMode(ImageMode::Normal);
    // Switched on after loading, this resizes the control at once; the width and height are
    // checked before prepare() runs.
    title->find<ImageControl>(QStringLiteral("bmp"))->setAutoSize(true);
    EXPECT_NEAR(title->find<ImageControl>(QStringLiteral("bmp"))->width(), 40, 1e-9);
    EXPECT_NEAR(title->find<ImageControl>(QStringLiteral("bmp"))->height(), 20, 1e-9);
    const QImage page = renderPage(report.prepare().page(0));
    // (70, 50) is outside the 40 x 20 picture but inside its 80 x 60 box, so black there proves
    // the stretching.
    EXPECT_EQ(QColor(page.pixel(70, 50)), QColor(Qt::black));      // jpg stretched
    EXPECT_EQ(QColor(page.pixel(135, 15)), QColor(Qt::black));     // png natural
    // 50 right and 40 down from the box corner at x = 100: within the box, beyond the unstretched
    // picture.
    EXPECT_EQ(QColor(page.pixel(150, 40)), QColor(Qt::white));     // ... not stretched
    EXPECT_EQ(QColor(page.pixel(235, 15)), QColor(Qt::black));     // bmp
    EXPECT_EQ(QColor(page.pixel(245, 25)), QColor(Qt::white));

    EXPECT_THROW(title->find<ImageControl>(QStringLiteral("png"))->loadFromFile(dir + QStringLiteral("/nao-existe.png")),
                 EReportError);
}

TEST(ReportPrinter, PrintingWithSetupAsksTheDialogsServiceOnlyWhenThereIsAPrinter)
{
    Listing listing(10);
    const Document& doc = listing.report.prepare();
    ui::TScopedDialogs dialogs;
    if (availablePrinters().isEmpty()) {
        // The error must come before any dialog is shown, which the empty list confirms.
        EXPECT_THROW(printWithSetup(doc), EPrinterError);
        EXPECT_TRUE(dialogs->Shown().isEmpty());
    } else {
        // The empty answer makes printWithSetup return false, and a pending count of zero proves
        // that the setup was really asked for.
        dialogs->ExpectPrinterSetup(std::nullopt);
        EXPECT_FALSE(printWithSetup(doc));
        EXPECT_EQ(dialogs->PendingCount(), 0);
    }
}

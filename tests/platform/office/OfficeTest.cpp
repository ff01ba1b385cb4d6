/*
 * Writes workbooks and merged PDFs into temporary folders and checks the files themselves rather
 * than the objects that made them. For a workbook, unzipMember pulls one XML member out of the
 * package and cellXml cuts a single cell from it, so types, serial dates and styles are seen as a
 * spreadsheet program would see them. Merged PDFs are judged by their page count and, where the
 * tools are installed, by a structure check and the text of their pages. The error cases also
 * check that a failed or abandoned output leaves no file behind.
 */
#include "platform/office/PdfMerge.h"
#include "platform/office/Xlsx.h"
#include "platform/report/PdfOutput.h"
#include "tests/support/TestEnv.h"
#include "tests/support/SamplePdf.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::office;

namespace {

// One member of the xlsx (a zip) as text, read by an independent tool.
QString unzipMember(const QString& zip, const QString& member)
{
    // With -p the member goes to standard output and nothing is unpacked on disk. A missing member
    // gives an empty string, which the callers' checks then catch.
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The <c> element of a cell in a sheet's XML.
QString cellXml(const QString& sheetXml, const QString& ref)
{
    // The quote right after the reference keeps A2 from matching A20. The cell may close itself or
    // run to the first </c>; a cell that is not there gives an empty string, which is how the
    // empty date is checked.
    const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]*?(/>|>.*?</c>)").arg(ref));
    return re.match(sheetXml).captured(0);
}

} // namespace

TEST(Xlsx, TypedCellsSheetNamesAndWidthsReadBackWithAZipAndXmlReader)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip (install-deps) is needed to read the workbook back";
    const QString path = quira::test::makeTempDir() + QStringLiteral("/export.xlsx");
    {
        // The inner block destroys the workbook before the file is read back. Rows and columns
        // count from zero, so (1, 0) is cell A2.
        XlsxWorkbook book(path);
        XlsxSheet& sheet = book.addSheet(QStringLiteral("Relatório"));
        sheet.writeText(0, 0, QStringLiteral("CODIGO"));
        sheet.writeText(1, 0, QStringLiteral("00123"));
        sheet.writeNumber(1, 1, 1234.5);
        sheet.writeInteger(1, 2, 42);
        sheet.writeDate(1, 3, QDate(2025, 3, 5));
        sheet.writeDateTime(1, 4, QDateTime(QDate(2025, 3, 5), QTime(12, 0)));
        sheet.writeDate(1, 5, QDate());   // empty: no cell
        // Before the first serial date: the text the cell would show.
        sheet.writeDate(1, 6, QDate(1899, 12, 31));
        sheet.writeDateTime(1, 7, QDateTime(QDate(1850, 7, 4), QTime(8, 30)));
        sheet.writeDate(1, 8, QDate(1900, 1, 1));
        // A day whose local midnight does not exist in São Paulo: still a whole day.
        sheet.writeDate(1, 9, QDate(2017, 10, 15));
        sheet.setColumnWidth(0, 20);
        book.addSheet(QStringLiteral("Outra"));
        book.save();
    }
    const QString workbook = unzipMember(path, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"Relatório\""))) << workbook.toStdString();
    EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"Outra\"")));

    const QString sheet = unzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QString strings = unzipMember(path, QStringLiteral("xl/sharedStrings.xml"));
    // "00123" is a string cell (t="s") pointing at the shared string "00123", not the number 123.
    const QString a2 = cellXml(sheet, QStringLiteral("A2"));
    EXPECT_TRUE(a2.contains(QStringLiteral("t=\"s\""))) << a2.toStdString();
    // A text cell holds only a position in the shared string table. The table is rebuilt below in
    // file order, so the position finds the text again; value() gives an empty string instead of
    // failing when the position is out of range.
    const int index = QRegularExpression(QStringLiteral("<v>(\\d+)</v>")).match(a2).captured(1).toInt();
    const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    QStringList shared;
    for (auto it = si.globalMatch(strings); it.hasNext();)
        shared << it.next().captured(1);
    EXPECT_EQ(shared.value(index), QStringLiteral("00123"));

    EXPECT_TRUE(cellXml(sheet, QStringLiteral("B2")).contains(QStringLiteral("<v>1234.5</v>")));
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("C2")).contains(QStringLiteral("<v>42</v>")));
    // Dates are serial numbers with a date format: 05/03/2025 is day 45721, noon is .5.
    const QString d2 = cellXml(sheet, QStringLiteral("D2"));
    EXPECT_TRUE(d2.contains(QStringLiteral("<v>45721</v>"))) << d2.toStdString();
    // The cell's style must be present, or the serial would be shown as a plain number; the date
    // format it needs is looked for in styles.xml further down.
    EXPECT_TRUE(d2.contains(QStringLiteral(" s=\"")));
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("E2")).contains(QStringLiteral("<v>45721.5</v>")));
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("F2")).isEmpty());
    // Follows a text cell to its shared string, as done for A2 above, and fails if the cell is not
    // of the string type.
    auto sharedText = [&](const QString& ref) {
        const QString cell = cellXml(sheet, ref);
        EXPECT_TRUE(cell.contains(QStringLiteral("t=\"s\""))) << ref.toStdString() << ": " << cell.toStdString();
        return shared.value(QRegularExpression(QStringLiteral("<v>(\\d+)</v>")).match(cell).captured(1).toInt());
    };
    EXPECT_EQ(sharedText(QStringLiteral("G2")), QStringLiteral("31/12/1899"));
    EXPECT_EQ(sharedText(QStringLiteral("H2")), QStringLiteral("04/07/1850 08:30:00"));
    // Serial 1 is 01/01/1900, the first day that can be a number; the day before it had to be
    // text. The numbering also counts a 29 February 1900 that never existed, so from March 1900 on
    // a serial is one more than a plain count of days: 05/03/2025 is the 45720th day but has
    // serial 45721.
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("I2")).contains(QStringLiteral("<v>1</v>")));
    // A time made from a missing midnight could slip by an hour and leave a fraction; the serial
    // must be the whole number 43023.
    EXPECT_TRUE(cellXml(sheet, QStringLiteral("J2")).contains(QStringLiteral("<v>43023</v>")))
        << cellXml(sheet, QStringLiteral("J2")).toStdString();
    // The file counts columns from one, so column 0 becomes 1. The pattern accepts a fraction
    // because the stored width may include some padding.
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<col min=\"1\" max=\"1\" width=\"20[.0-9]*\""))));
    const QString styles = unzipMember(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));
    // The temporary file beside the target must be gone once save has finished.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}

TEST(Xlsx, BadSheetNamesAndUnwritablePathsAreClearErrorsAndLeaveNoFile)
{
    const QString dir = quira::test::makeTempDir();
    {
        XlsxWorkbook book(dir + QStringLiteral("/a.xlsx"));
        book.addSheet(QStringLiteral("Dados"));
        EXPECT_THROW(book.addSheet(QStringLiteral("Dados")), EOfficeError);
        EXPECT_THROW(book.addSheet(QStringLiteral("a/b")), EOfficeError);
        // One character more than the 31 that a sheet name may have.
        EXPECT_THROW(book.addSheet(QString(32, u'x')), EOfficeError);
        // A sheet has 1048576 rows, numbered here from 0 to 1048575, so this is the first row past
        // the end.
        EXPECT_THROW(book.sheet(0).writeText(1048576, 0, QStringLiteral("x")), EOfficeError);
        // dropped without save()
    }
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/a.xlsx")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/a.xlsx.part")));
    // Creating the workbook and filling it work even though the folder is missing; the failure
    // comes from save, with the file's name in it.
    XlsxWorkbook book(dir + QStringLiteral("/nao/existe/b.xlsx"));
    book.addSheet(QStringLiteral("Dados")).writeText(0, 0, QStringLiteral("x"));
    try {
        book.save();
        FAIL() << "expected an error";
    } catch (const EOfficeError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("b.xlsx")));
    }
    // Once the workbook is closed its sheets take no more cells.
    EXPECT_THROW(book.sheet(0).writeText(1, 0, QStringLiteral("y")), EOfficeError);
    // The failed save has closed the workbook as well, so it cannot be saved again.
    EXPECT_THROW(book.save(), EOfficeError);
}

TEST(PdfMerge, ThreeFilesGiveOneWithTheSumOfTheirPagesInOrder)
{
    const QString dir = quira::test::makeTempDir();
    const QStringList inputs{test::pdfWithPages(dir, QStringLiteral("um"), 1), test::pdfWithPages(dir, QStringLiteral("dois"), 2),
                             test::pdfWithPages(dir, QStringLiteral("tres"), 3)};
    const QString out = dir + QStringLiteral("/juntos.pdf");
    mergePdfs(inputs, out);
    EXPECT_EQ(pdfPageCount(out), 6);
    if (!QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        QProcess check;
        check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), out});
        check.waitForFinished(30000);
        EXPECT_EQ(check.exitCode(), 0);
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
        text.waitForFinished(30000);
        // The tool ends each page with a form feed, so piece n is page n + 1. The order is one
        // page of "um", two of "dois" and three of "tres", which makes index 2 the second page of
        // "dois" and index 5 the last of "tres".
        const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
        EXPECT_TRUE(pages.value(0).contains(QStringLiteral("um página 1")));
        EXPECT_TRUE(pages.value(2).contains(QStringLiteral("dois página 2")));
        EXPECT_TRUE(pages.value(5).contains(QStringLiteral("tres página 3")));
    }
    // The output may be one of the inputs.
    mergePdfs({inputs[0], out}, inputs[0]);
    // The input's 1 page and the 6 already merged make 7. This works only if the inputs are read
    // before the output replaces one of them.
    EXPECT_EQ(pdfPageCount(inputs[0]), 7);
}

TEST(PdfMerge, MissingOrDamagedInputsAreNamed)
{
    const QString dir = quira::test::makeTempDir();
    const QString good = test::pdfWithPages(dir, QStringLiteral("bom"), 1);
    const QString damaged = dir + QStringLiteral("/ruim.pdf");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um PDF");
    f.close();
    // The good file comes first, so the merge fails after accepting an input and still must not
    // leave an output. The message has to name the bad file, not just report a failure.
    for (const QString& bad : {dir + QStringLiteral("/falta.pdf"), damaged}) {
        try {
            mergePdfs({good, bad}, dir + QStringLiteral("/saida.pdf"));
            FAIL() << "expected an error";
        } catch (const EOfficeError& e) {
            EXPECT_TRUE(e.message().contains(bad)) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/saida.pdf")));
    }
    EXPECT_THROW(mergePdfs({}, dir + QStringLiteral("/saida.pdf")), EOfficeError);
}

#pragma once
// Small PDFs for the tests that merge, open or print them.

#include "platform/report/PdfOutput.h"

#include <QString>

namespace quira::test {

// Writes dir/name.pdf with `pages` A4 pages; page i reads pageText with %1 = name and %2 = i, so
// a reader can tell which file and page a merged page came from.
inline QString pdfWithPages(const QString& dir, const QString& name, int pages,
                            const QString& pageText = QStringLiteral("%1 página %2"))
{
    report::Document doc;
    for (int i = 1; i <= pages; ++i) {
        report::Page page;
        page.sizeMm = QSizeF(210, 297);
        report::PageItem text;
        text.rect = QRectF(20, 20, 150, 10);
        text.lines = {report::TextLine{pageText.arg(name).arg(i), true}};
        page.items << text;
        doc.pages << page;
    }
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".pdf");
    report::writePdf(doc, path);
    return path;
}

} // namespace quira::test

#pragma once
// PDF files of prepared pages: one PDF page per page, each at the page's own paper size, content
// streams compressed and the fonts embedded (subsets), so the file shows the same anywhere.

#include "platform/report/Page.h"

#include <QString>

namespace quira::report {

struct PdfOptions {
    QString title;                    // document information; the document's title when empty
    QString creator = QStringLiteral("Quira");
    int resolution = 1200;            // device units per inch of the PDF writer
};

// Writes the document to `path` (replaced when it exists). Throws EReportError naming the file
// and the cause when it cannot be written, or when the document has no page.
void writePdf(const Document& document, const QString& path, const PdfOptions& options = {});

} // namespace quira::report

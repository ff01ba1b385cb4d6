#pragma once
// PDF files joined page by page, in the order given (qpdf's library).

#include "platform/office/OfficeErrors.h"

#include <QStringList>

namespace quira::office {

// Writes `output` with every page of `inputs` in order. The output may be one of the inputs: it
// is replaced only once the merged file is complete. Throws EOfficeError naming the file that
// cannot be read or written.
void mergePdfs(const QStringList& inputs, const QString& output);

// Number of pages of a PDF file; throws EOfficeError when it cannot be read.
int pdfPageCount(const QString& path);

} // namespace quira::office

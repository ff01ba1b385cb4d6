/*
 * Writes a document to a PDF file, drawing its pages in order with one painter on one QPdfWriter.
 * The page layout has to be set before the page it applies to is started: before the painter
 * begins for the first page, before newPage for the later ones.
 */
#include "platform/report/PdfOutput.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace quira::report {

void writePdf(const Document& document, const QString& path, const PdfOptions& options)
{
    ensureFonts();
    if (document.isEmpty())
        throw EReportError(QStringLiteral("O relatório não tem páginas para gravar em \"%1\".").arg(path));
    {
        // QPdfWriter does not tell why it cannot write; open the file first for a clear cause.
        QFile probe(path);
        // Truncates an existing file, so its old content is gone even if a later step fails. The
        // block closes the file before the writer opens the same path.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setResolution(options.resolution);
    writer.setTitle(options.title.isEmpty() ? document.title : options.title);
    writer.setCreator(options.creator);
    writer.setPageLayout(pageLayout(document.page(0)));

    QPainter painter;
    if (!painter.begin(&writer))
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
    // At 1200 units per inch this is about 47.24 units per millimetre.
    const double dotsPerMm = options.resolution / 25.4;
    for (int i = 0; i < document.pageCount(); ++i) {
        const Page& page = document.page(i);
        if (i > 0) {
            writer.setPageLayout(pageLayout(page));
            if (!writer.newPage()) {
                painter.end();
                throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
            }
        }
        paintPage(painter, page, dotsPerMm);
    }
    // A file left empty counts as a failure even when the painter ends normally.
    if (!painter.end() || QFileInfo(path).size() == 0)
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
}

} // namespace quira::report

/*
 * Prints a range of a document's pages on a QPrinter, either one given by the caller or one looked
 * up by name. The named route checks that the printer is installed, sets the copies and then joins
 * the common route. There the paper is set before each page is started, since the printer applies
 * it to the next page and not to the one in progress.
 */
#include "platform/report/PrinterOutput.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportErrors.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace quira::report {

namespace {

void applyPage(QPrinter& printer, const Page& page)
{
    const QPageLayout layout = pageLayout(page);
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
}

} // namespace

QStringList availablePrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

void printDocument(const Document& document, QPrinter& printer, const PrintRange& range)
{
    ensureFonts();
    if (document.isEmpty())
        throw EPrinterError(QStringLiteral("O relatório não tem páginas para imprimir."));
    // Of 5 pages, a range of 3 to 9 prints 3 to 5, while 7 to 0 becomes 7 to 5 and throws.
    const int first = range.fromPage > 0 ? range.fromPage : 1;
    const int last = range.toPage > 0 ? std::min(range.toPage, document.pageCount()) : document.pageCount();
    if (first > last)
        throw EPrinterError(QStringLiteral("O intervalo de páginas %1 a %2 não existe no relatório de %3 páginas.")
                                .arg(first).arg(last).arg(document.pageCount()));
    // Puts the painter's origin at the corner of the paper instead of the printable area, as
    // paintPage expects.
    printer.setFullPage(true);
    if (!document.title.isEmpty())
        printer.setDocName(document.title);
    // The first page starts with begin, so its paper must be known by then. It is the first page
    // of the range, not of the document.
    applyPage(printer, document.page(first - 1));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EPrinterError(QStringLiteral("A impressora \"%1\" não aceitou o trabalho de impressão.").arg(printer.printerName()));
    for (int n = first; n <= last; ++n) {
        const Page& page = document.page(n - 1);
        if (n > first) {
            applyPage(printer, page);
            if (!printer.newPage()) {
                painter.end();
                throw EPrinterError(QStringLiteral("A impressora \"%1\" não aceitou o trabalho de impressão.").arg(printer.printerName()));
            }
        }
        // Pixels per millimetre: a printer at 600 dpi gives about 23.62.
        paintPage(painter, page, printer.resolution() / 25.4);
    }
    if (!painter.end())
        throw EPrinterError(QStringLiteral("A impressora \"%1\" não aceitou o trabalho de impressão.").arg(printer.printerName()));
}

void printToPrinter(const Document& document, const QString& printerName, int copies, const PrintRange& range)
{
    const QStringList printers = availablePrinters();
    if (printers.isEmpty())
        throw EPrinterError(QStringLiteral("Nenhuma impressora está instalada neste computador."));
    QString name = printerName;
    if (name.isEmpty()) {
        name = defaultPrinter();
        if (name.isEmpty())
            throw EPrinterError(QStringLiteral("Não há impressora padrão definida neste computador."));
    }
    if (!printers.contains(name))
        throw EPrinterError(QStringLiteral("A impressora \"%1\" não está instalada neste computador.").arg(name));
    QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    // Zero or negative copies print once.
    printer.setCopyCount(std::max(1, copies));
    printDocument(document, printer, range);
}

} // namespace quira::report

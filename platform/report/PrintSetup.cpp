/*
 * Asks the user for printer, copies and pages, then hands the document to printToPrinter with
 * those answers.
 */
#include "platform/report/PrintSetup.h"

#include "platform/report/ReportErrors.h"
#include "platform/ui/Dialogs.h"

namespace quira::report {

bool printWithSetup(const Document& document)
{
    if (document.isEmpty())
        throw EPrinterError(QStringLiteral("O relatório não tem páginas para imprimir."));
    const QStringList printers = availablePrinters();
    if (printers.isEmpty())
        throw EPrinterError(QStringLiteral("Nenhuma impressora está instalada neste computador."));
    ui::TPrintSetup setup;
    // The dialog starts on the system's default printer, or on the first installed one when there
    // is no default.
    setup.printer = defaultPrinter().isEmpty() ? printers.first() : defaultPrinter();
    setup.allowPageNums = true;
    setup.minPage = 1;
    setup.maxPage = document.pageCount();
    setup.fromPage = 1;
    setup.toPage = document.pageCount();
    if (!ui::Dialogs().PrinterSetup(setup))
        return false;
    // Stays 0 to 0, the whole document, unless the user chose page numbers.
    PrintRange range;
    if (setup.printRange == ui::prPageNums) {
        range.fromPage = setup.fromPage;
        range.toPage = setup.toPage;
    }
    printToPrinter(document, setup.printer, setup.copies, range);
    return true;
}

} // namespace quira::report

#pragma once
// Printing prepared pages: on a QPrinter the caller configured (the printer-setup dialog of the
// dialogs service hands one over), or on a printer named in the settings without any dialog.

#include "platform/report/Page.h"

#include <QStringList>

class QPrinter;

namespace quira::report {

struct PrintRange {
    int fromPage = 0;   // 1-based; 0 means from the first page
    int toPage = 0;     // 1-based; 0 means to the last page
};

// Names of the installed printers, and the system's default (empty when there is none).
QStringList availablePrinters();
QString defaultPrinter();

// Prints on an already configured printer (a PDF-format QPrinter works too). Each page takes its
// own paper size and orientation. Throws EPrinterError when the printer refuses the job.
void printDocument(const Document& document, QPrinter& printer, const PrintRange& range = {});

// Prints on the named printer (the default printer when the name is empty) without a dialog.
// Throws EPrinterError when no printer is installed or the name is unknown.
void printToPrinter(const Document& document, const QString& printerName, int copies = 1,
                    const PrintRange& range = {});

} // namespace quira::report

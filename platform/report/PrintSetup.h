#pragma once
// Printing with the user's choices: the printer setup of the dialogs service (printer, copies,
// pages), then the chosen printer without further dialogs.

#include "platform/report/PrinterOutput.h"

namespace quira::report {

// Returns false when the user cancels. Throws EPrinterError before any dialog when the machine
// has no printer, and when the chosen printer refuses the job.
bool printWithSetup(const Document& document);

} // namespace quira::report

#pragma once
// The host standing in for the boleto issuing: a boleto title read from a description file
// (erp/BoletoDemoTitle.h) is written as a PDF through the slip library, and then printed or
// previewed, as the issuing does for each receivable title.

#include "erp/HostSession.h"

#include <QStringList>
#include <QTextStream>

class QWidget;

namespace quira::erp {

struct ModuleEntry;

// "boleto FILE [I|V]": prints the PDF's path (exit 0), or the cause (exit 2). A relative FILE is
// the current folder's, failing that the database's folder's (the demo's boleto/341.txt).
int runBoletoDemo(HostSession& session, const QStringList& arguments, QTextStream& out);

// The main window's "Boleto de demonstração": the demo title of bank 341 in the preview.
void openBoletoDemo(HostSession& session, const ModuleEntry& entry, QWidget* parent);

} // namespace quira::erp

#pragma once
// The one way into the module: every screen and job the host offers is one row of this table,
// with its menu entry, the export (or the host's screen opener) it calls and its batch command.
// The main window builds its menu from it, `--batch` finds its commands in it, and "Sobre o
// módulo" lists the library's entry points. Adding a screen or job is adding one row.

#include "erp/HostSession.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

class QWidget;

namespace quira::erp {

struct ModuleEntry;

// Opens the entry's screen (or runs its job) from the main window.
using EntryOpener = void (*)(HostSession& session, const ModuleEntry& entry, QWidget* parent);
// Runs the entry's batch command on a started session; returns the exit code.
using BatchRunner = int (*)(HostSession& session, const QStringList& arguments, QTextStream& out);

struct ModuleEntry {
    const char* menu;          // "Financeiro/Pagamentos Eletrônicos": the menu path of the entry
    const char* caption;       // the entry's text in the menu
    const char* exportName;    // the export it calls; a trailing '*' means any export of the table with that
                               // beginning; null: the host's own screen
    EntryOpener open;          // null while the host lacks the screen the export needs
    const char* batch;         // the batch command, or null
    BatchRunner run;
    const char* batchHelp;
};

const std::vector<ModuleEntry>& moduleEntries();

// The areas of the "Financeiro" menu, in the order the ERP shows them; an area without entries
// is shown disabled.
const QStringList& financeAreas();

// The entry points of the export table an entry calls (one, or every one its pattern names).
QStringList entryExports(const ModuleEntry& entry);
// Whether the entry can be used: its screen opener exists and this build of the library has
// (one of) its exports.
bool entryAvailable(const HostSession& session, const ModuleEntry& entry);

// The tooltip of an entry this build lacks.
inline const QString NotAvailableTip = QStringLiteral("Não disponível nesta versão");
// The tooltip of an entry that has no screen but runs as a batch command (its exports present):
// the command lines that run it, one per form of its arguments. Empty for any other entry.
QString batchOnlyTip(const HostSession& session, const ModuleEntry& entry);

} // namespace quira::erp

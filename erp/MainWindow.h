#pragma once
// The host's main window, as the ERP around the module presents it: a menu bar by area built from
// the host's entry table (an entry this build lacks is disabled, with a tooltip saying so), a
// status bar with the company, the user and the database, and the title "Quira ERP - " + the
// company's name.

#include "erp/HostSession.h"

#include <QMainWindow>

class QAction;

namespace quira::erp {

struct ModuleEntry;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(HostSession& session, QWidget* parent = nullptr);

    // The menu action of an entry, found by its menu path and caption (null when there is none).
    QAction* entryAction(const QString& menu, const QString& caption) const;

private:
    HostSession& session_;
};

// "Ajuda > Sobre o módulo": the library, and every entry point of the export table with whether
// this build has it.
void openAboutModule(HostSession& session, const ModuleEntry& entry, QWidget* parent);

} // namespace quira::erp

#pragma once
// The host's main window: every entry point of the module with whether this build has it.

#include "erp/HostSession.h"

#include <QWidget>

namespace quira::erp {

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(HostSession& session, QWidget* parent = nullptr);

private:
    HostSession& session_;
};

} // namespace quira::erp

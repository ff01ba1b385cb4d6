#pragma once
// The host's main window: every entry point of the module with whether this build has it, and the
// approved electronic-payment batches of the host's company, each sent through its bank's
// remittance routine.

#include "erp/HostSession.h"
#include "erp/PaymentBatches.h"

#include <QWidget>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace quira::erp {

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(HostSession& session, QWidget* parent = nullptr);

    // Re-reads the approved batches.
    void refreshPaymentBatches();

private:
    void sendSelectedBatch();
    void updateSendButton();

    HostSession& session_;
    QTreeWidget* batchList_ = nullptr;
    QPushButton* send_ = nullptr;
    std::vector<PaymentBatch> batches_;
};

} // namespace quira::erp

#pragma once
// "Pagamentos Eletrônicos > Enviar ao banco": the approved electronic-payment batches of the host's
// company, each sent through its bank's remittance routine with the host's remittance screens.

#include "erp/HostSession.h"
#include "erp/PaymentBatches.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace quira::erp {

struct ModuleEntry;

class SendToBankWindow : public QDialog {
    Q_OBJECT
public:
    explicit SendToBankWindow(HostSession& session, QWidget* parent = nullptr);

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

// The menu entry's opener: shows the window (one per main window), not modal.
void openSendToBank(HostSession& session, const ModuleEntry& entry, QWidget* parent);

} // namespace quira::erp

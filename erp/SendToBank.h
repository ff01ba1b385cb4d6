#pragma once
// "Pagamentos Eletrônicos > Enviar ao banco": the approved electronic-payment batches of the host's
// company, each sent through its bank's remittance routine with the host's remittance screens.

#include "erp/HostSession.h"
#include "erp/PaymentBatches.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QDateEdit;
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

// "Pagamentos Eletrônicos > Aprovar pagamento...": the company's open payment instructions for the
// chosen account's bank, checked ones approved into one batch for the payment date (which then
// shows among the approved batches of "Enviar ao banco").
class ApprovePaymentsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ApprovePaymentsWindow(HostSession& session, QWidget* parent = nullptr);

    void refreshInstructions();
    // Approves the checked instructions; the batch's number, or 0 when nothing was approved.
    double approveChecked();

    QComboBox* accounts() const { return accounts_; }
    QDateEdit* paymentDate() const { return date_; }
    QTreeWidget* instructions() const { return list_; }

private:
    HostSession& session_;
    QComboBox* accounts_ = nullptr;
    QDateEdit* date_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* approve_ = nullptr;
};

void openApprovePayments(HostSession& session, const ModuleEntry& entry, QWidget* parent);

} // namespace quira::erp

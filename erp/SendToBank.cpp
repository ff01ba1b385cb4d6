#include "erp/SendToBank.h"

#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/ui/Forms.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quira::erp {

SendToBankWindow::SendToBankWindow(HostSession& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("EnviarAoBanco"));
    setWindowTitle(QStringLiteral("Enviar ao banco"));
    resize(760, 360);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Pagamentos eletrônicos aprovados de %1").arg(session.companyName()), this));
    batchList_ = new QTreeWidget(this);
    batchList_->setObjectName(QStringLiteral("PaymentBatches"));
    batchList_->setHeaderLabels({QStringLiteral("Lote"), QStringLiteral("Número"), QStringLiteral("Data de pagamento"),
                                 QStringLiteral("Banco"), QStringLiteral("Valor"), QStringLiteral("Remessa")});
    batchList_->setRootIsDecorated(false);
    batchList_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(batchList_, 1);

    auto* buttons = new QHBoxLayout;
    send_ = new QPushButton(QStringLiteral("Enviar ao banco"), this);
    send_->setObjectName(QStringLiteral("B_Enviar"));
    buttons->addWidget(send_);
    buttons->addStretch();
    auto* quit = new QPushButton(QStringLiteral("Fechar"), this);
    quit->setObjectName(QStringLiteral("B_Sair"));
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    connect(send_, &QPushButton::clicked, this, &SendToBankWindow::sendSelectedBatch);
    connect(batchList_, &QTreeWidget::currentItemChanged, this, &SendToBankWindow::updateSendButton);
    connect(batchList_, &QTreeWidget::itemDoubleClicked, this, &SendToBankWindow::sendSelectedBatch);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    refreshPaymentBatches();
}

void SendToBankWindow::refreshPaymentBatches()
{
    batchList_->clear();
    batches_ = approvedPaymentBatches(session_);
    for (const PaymentBatch& b : batches_) {
        auto* item = new QTreeWidgetItem(
            batchList_, {QString::number(qint64(b.sequencial)), QString::number(qint64(b.numero)),
                         formatDateTime(QStringLiteral("dd/mm/yyyy"), b.dataPagamento),
                         QString::number(b.codigoBanco).rightJustified(3, u'0') + QStringLiteral(" - ") + b.banco,
                         formatFloat(QStringLiteral(",0.00"), b.valor), paymentBatchState(b)});
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (!batches_.empty())
        batchList_->setCurrentItem(batchList_->topLevelItem(0));
    updateSendButton();
}

void SendToBankWindow::updateSendButton()
{
    const int row = batchList_->currentItem() ? batchList_->indexOfTopLevelItem(batchList_->currentItem()) : -1;
    send_->setEnabled(row >= 0 && batches_.at(size_t(row)).available);
}

void SendToBankWindow::sendSelectedBatch()
{
    const int row = batchList_->currentItem() ? batchList_->indexOfTopLevelItem(batchList_->currentItem()) : -1;
    if (row < 0 || !batches_.at(size_t(row)).available)
        return;
    try {
        sendPaymentBatch(session_, batches_.at(size_t(row)));
    } catch (...) {
        ui::Application().HandleException(this);
    }
    // Sent or not, the list shows what the database holds now.
    refreshPaymentBatches();
}

void openSendToBank(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    auto* window = parent ? parent->findChild<SendToBankWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new SendToBankWindow(session, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        window->refreshPaymentBatches();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace quira::erp

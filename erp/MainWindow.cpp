#include "erp/MainWindow.h"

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

MainWindow::MainWindow(HostSession& session, QWidget* parent) : QWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Quira ERP"));
    resize(820, 760);

    auto* layout = new QVBoxLayout(this);
    auto* info = new QLabel(QStringLiteral("Database: %1\nLibrary: %2")
                                .arg(session.databasePath(), session.libraryPath()),
                            this);
    info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(info);

    auto* list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("Exports"));
    list->setHeaderLabels({QStringLiteral("Entry point"), QStringLiteral("Kind"), QStringLiteral("State")});
    list->setRootIsDecorated(false);
    for (const ExportEntry& e : ExportTable) {
        const bool present = session.available(e.name);
        auto* item = new QTreeWidgetItem(list, {QString::fromLatin1(e.name), exportKindDescription(e.kind),
                                                present ? QStringLiteral("available")
                                                        : QStringLiteral("not available in this build")});
        item->setDisabled(!present);
    }
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list, 2);

    layout->addWidget(new QLabel(QStringLiteral("Approved electronic payments of company %1").arg(session.options().company),
                                 this));
    batchList_ = new QTreeWidget(this);
    batchList_->setObjectName(QStringLiteral("PaymentBatches"));
    batchList_->setHeaderLabels({QStringLiteral("Batch"), QStringLiteral("Number"), QStringLiteral("Payment date"),
                                 QStringLiteral("Bank"), QStringLiteral("Amount"), QStringLiteral("Remittance")});
    batchList_->setRootIsDecorated(false);
    batchList_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(batchList_, 1);

    auto* buttons = new QHBoxLayout;
    send_ = new QPushButton(QStringLiteral("Enviar ao banco"), this);
    send_->setObjectName(QStringLiteral("B_Enviar"));
    buttons->addWidget(send_);
    buttons->addStretch();
    auto* quit = new QPushButton(QStringLiteral("Sair"), this);
    quit->setObjectName(QStringLiteral("B_Sair"));
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    connect(send_, &QPushButton::clicked, this, &MainWindow::sendSelectedBatch);
    connect(batchList_, &QTreeWidget::currentItemChanged, this, &MainWindow::updateSendButton);
    connect(batchList_, &QTreeWidget::itemDoubleClicked, this, &MainWindow::sendSelectedBatch);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    refreshPaymentBatches();
}

void MainWindow::refreshPaymentBatches()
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

void MainWindow::updateSendButton()
{
    const int row = batchList_->currentItem() ? batchList_->indexOfTopLevelItem(batchList_->currentItem()) : -1;
    send_->setEnabled(row >= 0 && batches_.at(size_t(row)).available);
}

void MainWindow::sendSelectedBatch()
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

} // namespace quira::erp

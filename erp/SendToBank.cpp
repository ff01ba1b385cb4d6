/*
 * Lists a company's approved payment batches and sends the chosen one, and turns ticked payment
 * instructions into a new batch. Each window copies what the database helpers return into a tree,
 * then reads the user's choice back from that tree. After an attempt to send or approve, whether
 * it worked or threw, the lists are read again. An approval also refreshes the sending window when
 * both have the same parent, so the new batch can be sent at once. The two openers keep one window
 * of each kind per parent and refresh it when it is already open.
 */
#include "erp/SendToBank.h"

#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quira::erp {

// The signals are connected before the first refresh, so selecting the first row there already
// drives the button.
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
    // A double click does not pass through the button, so its disabled state does not stop it;
    // sendSelectedBatch checks the batch's availability itself for this reason.
    connect(batchList_, &QTreeWidget::itemDoubleClicked, this, &SendToBankWindow::sendSelectedBatch);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    refreshPaymentBatches();
}

// Row i of the tree stands for batches_[i], and the other methods rely on that match: the tree
// must not be sorted or filtered on its own. batches_ is replaced before the rows are added, so a
// signal raised meanwhile finds an entry for its row.
void SendToBankWindow::refreshPaymentBatches()
{
    batchList_->clear();
    batches_ = approvedPaymentBatches(session_);
    for (const PaymentBatch& b : batches_) {
        // The casts print the identifiers as whole digits, without fraction or exponent. The bank
        // code is padded to three places: code 1 shows as "001 - " and the bank's name.
        auto* item = new QTreeWidgetItem(
            batchList_, {QString::number(qint64(b.sequencial)), QString::number(qint64(b.numero)),
                         formatDateTime(QStringLiteral("dd/mm/yyyy"), b.dataPagamento),
                         QString::number(b.codigoBanco).rightJustified(3, u'0') + QStringLiteral(" - ") + b.banco,
                         formatFloat(QStringLiteral(",0.00"), b.valor), paymentBatchState(b)});
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (!batches_.empty())
        batchList_->setCurrentItem(batchList_->topLevelItem(0));
    // Needed for an empty list, where no row becomes current and the button must still be
    // disabled.
    updateSendButton();
}

void SendToBankWindow::updateSendButton()
{
    // Without a current row the index is -1. The row test then has to come before at(), because
    // size_t(-1) is out of range and would throw.
    const int row = batchList_->currentItem() ? batchList_->indexOfTopLevelItem(batchList_->currentItem()) : -1;
    send_->setEnabled(row >= 0 && batches_.at(size_t(row)).available);
}

void SendToBankWindow::sendSelectedBatch()
{
    const int row = batchList_->currentItem() ? batchList_->indexOfTopLevelItem(batchList_->currentItem()) : -1;
    if (row < 0 || !batches_.at(size_t(row)).available)
        return;
    // Qt does not support exceptions passing through its signal delivery, so errors end here,
    // shown for this window, and the refresh below still runs.
    try {
        sendPaymentBatch(session_, batches_.at(size_t(row)));
    } catch (...) {
        ui::Application().HandleException(this);
    }
    // Sent or not, the list shows what the database holds now.
    refreshPaymentBatches();
}

// Without a parent there is nowhere to look for an open window, so a new one is made on every
// call.
void openSendToBank(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    auto* window = parent ? parent->findChild<SendToBankWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new SendToBankWindow(session, parent);
        // A closed window is deleted, so the next call finds none and builds a fresh one instead
        // of showing a stale list.
        window->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        // A new window has read its batches in the constructor; one left open has to read them
        // again.
        window->refreshPaymentBatches();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// The accounts are read once, here. Later refreshes re-read only the instructions of the chosen
// account.
ApprovePaymentsWindow::ApprovePaymentsWindow(HostSession& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("AprovarPagamento"));
    setWindowTitle(QStringLiteral("Aprovar pagamento"));
    resize(760, 380);
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Conta"), this));
    accounts_ = new QComboBox(this);
    accounts_->setObjectName(QStringLiteral("Conta"));
    topo->addWidget(accounts_, 1);
    topo->addWidget(new QLabel(QStringLiteral("Data de pagamento"), this));
    date_ = new QDateEdit(Clock::now().date(), this);
    date_->setObjectName(QStringLiteral("DataPagamento"));
    // This is Qt's pattern, in which MM is the month and mm the minutes, unlike the lower-case
    // month in the formatDateTime pattern of the batch list.
    date_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date_->setCalendarPopup(true);
    topo->addWidget(date_);
    layout->addLayout(topo);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("Instrucoes"));
    list_->setHeaderLabels({QStringLiteral("Instrução"), QStringLiteral("Título"), QStringLiteral("Fornecedor"), QStringLiteral("Valor")});
    list_->setRootIsDecorated(false);
    layout->addWidget(list_, 1);
    auto* botoes = new QHBoxLayout;
    approve_ = new QPushButton(QStringLiteral("Aprovar"), this);
    approve_->setObjectName(QStringLiteral("B_Aprovar"));
    botoes->addWidget(approve_);
    botoes->addStretch();
    auto* sair = new QPushButton(QStringLiteral("Fechar"), this);
    botoes->addWidget(sair);
    layout->addLayout(botoes);

    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().SetText(QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE, A.CODIGO_BANCO, B.NOME, A.CODIGO_AGENCIA, C.NUMERO_CONTA"
                                   "  FROM QUIRA_FIN.CONTA_CORRENTE C"
                                   "  JOIN QUIRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                                   "  JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"
                                   " WHERE C.CODIGO_EMPRESA = :empresa ORDER BY C.SEQUENCIAL_CONTA_CORRENTE"));
    q.ParamByName(QStringLiteral("empresa")).SetAsInteger(session.options().company);
    q.Open();
    // Account 7 at bank 1 reads "7 - 001 NAME ag. AGENCY c/c NUMBER". The three texts go into one
    // arg() call so that a percent sign and digit inside a name is not taken for a place marker.
    // The account's key travels as the item's data, which refreshInstructions and approveChecked
    // read back.
    for (q.First(); !q.Eof(); q.Next())
        accounts_->addItem(QStringLiteral("%1 - %2 %3 ag. %4 c/c %5")
                               .arg(q.Fields(0)->AsInteger())
                               .arg(q.Fields(1)->AsInteger(), 3, 10, QLatin1Char('0'))
                               .arg(q.Fields(2)->AsString(), q.Fields(3)->AsString(), q.Fields(4)->AsString()),
                           q.Fields(0)->AsFloat());
    // Connected only after the accounts are in: the first addItem makes its item current and would
    // otherwise load the instructions early. The call below then loads them once.
    connect(accounts_, &QComboBox::currentIndexChanged, this, &ApprovePaymentsWindow::refreshInstructions);
    connect(approve_, &QPushButton::clicked, this, [this] { approveChecked(); });
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    refreshInstructions();
}

// Rebuilds the list for the chosen account, which drops all ticks. The payment date plays no part
// in what is listed. Without an account the list stays empty.
void ApprovePaymentsWindow::refreshInstructions()
{
    list_->clear();
    if (accounts_->currentIndex() < 0)
        return;
    for (const OpenInstruction& i : openInstructions(session_, accounts_->currentData().toDouble())) {
        auto* item = new QTreeWidgetItem(list_, {QString::number(qint64(i.id)), i.numeroTitulo, i.fornecedor,
                                                 formatFloat(QStringLiteral(",0.00"), i.valor)});
        // The key is kept beside the text, so approveChecked need not parse what is displayed.
        item->setData(0, Qt::UserRole, i.id);
        // Setting a state, even unchecked, is what makes the tree draw a check box for the row.
        item->setCheckState(0, Qt::Unchecked);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Returns 0 when nothing is ticked, no account is chosen or approvePayments throws; in the first
// two cases the list and its ticks stay as they are.
double ApprovePaymentsWindow::approveChecked()
{
    QList<double> ids;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->checkState(0) == Qt::Checked)
            ids << list_->topLevelItem(i)->data(0, Qt::UserRole).toDouble();
    if (ids.isEmpty() || accounts_->currentIndex() < 0)
        return 0;
    double lote = 0;
    try {
        const ApprovedBatch b = approvePayments(session_, accounts_->currentData().toDouble(), date_->date(), ids);
        // Stored before the message is shown, so an error raised while showing it does not lose
        // the number of a batch already approved.
        lote = b.sequencial;
        ui::MessageDlg(QStringLiteral("Lote %1 aprovado (número %2, %3 instrução(ões), %4).")
                           .arg(qint64(b.sequencial))
                           .arg(qint64(b.numero))
                           .arg(b.itens)
                           .arg(formatFloat(QStringLiteral(",0.00"), b.valor)),
                       ui::mtInformation, ui::mbOKOnly);
    } catch (...) {
        ui::Application().HandleException(this);
    }
    refreshInstructions();
    // The sending window is a sibling here, found through the common parent; if it is not open
    // there is nothing to refresh.
    if (auto* envio = parentWidget() ? parentWidget()->findChild<SendToBankWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        envio->refreshPaymentBatches();
    return lote;
}

// Works as openSendToBank does. A window already open keeps its account and date, but its ticks
// are lost with the refresh.
void openApprovePayments(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    auto* window = parent ? parent->findChild<ApprovePaymentsWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new ApprovePaymentsWindow(session, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        window->refreshInstructions();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace quira::erp

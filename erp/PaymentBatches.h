#pragma once
// The electronic-payment batches the host can send, and sending one from the main window: the
// host's two remittance screens are made on the host's session, positioned on the batch, and
// handed to the remittance routine the batch's bank names ("Gera Remessa"); and the approval that
// puts payment instructions into a batch.

#include "erp/HostSession.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

namespace quira::erp {

struct PaymentBatch {
    double sequencial = 0;      // SEQUENCIAL_PAGAMENTO
    double numero = 0;          // NUMERO_PAGAMENTO
    QDate dataPagamento;
    int codigoBanco = 0;
    QString banco;              // the bank's name
    double valor = 0;
    QString rotina;             // the bank's remittance routine, trimmed and in lower case; empty when none
    bool available = false;     // this build of the library has the routine
};

// The approved batches of the host's company, in payment-date order.
std::vector<PaymentBatch> approvedPaymentBatches(const HostSession& session);

// "disponível", "ex_...: não disponível nesta versão" or "banco sem rotina de remessa".
QString paymentBatchState(const PaymentBatch& batch);

// Sends one batch through its bank's routine with the dialogs in use (the user answers the
// routine's messages and file dialog). True when the batch is sent afterwards. A silent abort
// ends quietly; any other error reaches the caller.
bool sendPaymentBatch(const HostSession& session, const PaymentBatch& batch);

// The host's approval of payments, the least of it: approved payment instructions put into one
// electronic-payment batch of an account, as the product's approval does before the batch is sent.
struct OpenInstruction {
    double id = 0;              // ID_TITULO_PAGAR_MODALIDADE
    QString numeroTitulo;
    QString fornecedor;
    double valor = 0;
};
// The instructions of the account's company for the account's bank whose title is open and that no
// batch without a bank answer holds, by due date.
std::vector<OpenInstruction> openInstructions(const HostSession& session, double account);

struct ApprovedBatch {
    double sequencial = 0;      // SEQUENCIAL_PAGAMENTO
    double numero = 0;          // NUMERO_PAGAMENTO: the account's next
    int itens = 0;
    double valor = 0;
};
// Writes one approved batch (SITUACAO "A", TIPO "E") of the account for the date, with one item per
// instruction at its VALOR, in one transaction. An unknown instruction, one of a settled title, of
// another company, of a bank other than the account's, or already in a batch without a bank answer
// is refused with an Exception naming it and why; nothing is written then.
ApprovedBatch approvePayments(const HostSession& session, double account, const QDate& date, const QList<double>& instructions);

} // namespace quira::erp

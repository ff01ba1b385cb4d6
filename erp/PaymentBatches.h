#pragma once
// The electronic-payment batches the host can send, and sending one from the main window: the
// host's two remittance screens are made on the host's session, positioned on the batch, and
// handed to the remittance routine the batch's bank names ("Gera Remessa").

#include "erp/HostSession.h"

#include <QDate>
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

} // namespace quira::erp

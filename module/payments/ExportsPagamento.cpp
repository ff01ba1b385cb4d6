// The payment remittance entry points of the module library, each forwarding to its writer.

#include "module/host/Exports.h"
#include "module/payments/RemessaPagamento.h"

QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_itau, quira::payments::GeraPagamentoEletronicoItau)

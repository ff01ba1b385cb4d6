// The payment return entry points of the module library, each forwarding to its reader.

#include "module/bank_returns/U_ProcessarRetornoItau.h"
#include "module/host/Exports.h"

QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_itau, quira::bank_returns::ProcessarRetornoItau)

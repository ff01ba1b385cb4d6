// The payment return entry points of the module library, each forwarding to its reader.

#include "module/bank_returns/U_ProcessarRetornoBradesco.h"
#include "module/bank_returns/U_ProcessarRetornoBradescoCNAB240.h"
#include "module/bank_returns/U_ProcessarRetornoCNAB240.h"
#include "module/bank_returns/U_ProcessarRetornoHSBC.h"
#include "module/bank_returns/U_ProcessarRetornoItau.h"
#include "module/bank_returns/U_ProcessarRetornoREAL.h"
#include "module/bank_returns/U_ProcessarRetornoSafra.h"
#include "module/bank_returns/U_ProcessarRetornoSantander.h"
#include "module/bank_returns/U_ProcessarRetornoUnibanco.h"
#include "module/host/Exports.h"

// Gives the bank readers their C-linkage export names, pairing each name with one function that
// reads that bank's return file. There are ten names but nine readers, because the cnab240 and
// brasil names lead to the same function, so a change to that reader reaches both. Bradesco has
// two separate readers, one for its CNAB240 layout and one under the plain name, and the caller
// picks the layout by the name it calls. The lines share no state and their order has no effect.
QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_itau, quira::bank_returns::ProcessarRetornoItau)
// Banco do Brasil answers in the generic layout: the same reader under its own name.
QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_cnab240, quira::bank_returns::ProcessarRetornoCNAB240)
QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_brasil, quira::bank_returns::ProcessarRetornoCNAB240)
QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_bradescocnab240, quira::bank_returns::ProcessarRetornoBradescoCNAB240)
QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_real, quira::bank_returns::ProcessarRetornoReal)
QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_santander, quira::bank_returns::ProcessarRetornoSantander)
QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_hsbc, quira::bank_returns::ProcessarRetornoHSBC)
QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_bradesco, quira::bank_returns::ProcessarRetornoBradesco)
QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_safra, quira::bank_returns::ProcessarRetornoSafra)
QUIRA_PAYMENT_RETURN_EXPORT(ex_processar_retorno_unibanco, quira::bank_returns::ProcessarRetornoUnibanco)

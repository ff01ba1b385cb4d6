// The payment remittance entry points of the module library, each forwarding to its writer.

#include "module/host/Exports.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_GeraPagamentoEletronicoBradescoCNAB240.h"

// Exposes the payment writers as entry points of the library, each line pairing an exported name
// with the function that does the work. No logic lives here, so a change to a bank's records
// belongs in its writer. Similar names are separate routes: the bradesco and bradescocnab240
// entries forward to different functions, and swapping them would change which writer runs for a
// caller that still uses the same exported name.
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_itau, quira::payments::GeraPagamentoEletronicoItau)
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_bradescocnab240,
                          quira::payments::GeraPagamentoEletronicoBradescoCNAB240)
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_brasil, quira::payments::GeraPagamentoEletronicoBrasil)
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_santander, quira::payments::GeraPagamentoEletronicoSantander)
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_real, quira::payments::GeraPagamentoEletronicoReal)
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_cnab240, quira::payments::GeraPagamentoEletronicoCNAB240)
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_hsbc, quira::payments::GeraPagamentoEletronicoHSBC)
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_safra, quira::payments::GeraPagamentoEletronicoSafra)
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_unibanco, quira::payments::GeraPagamentoEletronicoUnibanco)
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_citibank, quira::payments::GeraPagamentoEletronicoCitiBank)
QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_bradesco, quira::payments::GeraPagamentoEletronicoBradesco)

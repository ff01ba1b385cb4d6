// The page of bank 399 titles without registration: the older wording (cedente, sacado), no CIP
// box, the instalment box beside the due date and the beneficiary's address lines on the payer's
// receipt. Drawn by DesenhoBoleto with its layout.

#include "module/boleto/CobBoleto5.h"

namespace quira::boleto {

TBoletoSemRegistro::TBoletoSemRegistro() : TBoleto(Layout::SemRegistro) {}

} // namespace quira::boleto

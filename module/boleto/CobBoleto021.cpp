// The page of bank 021: the general layout with the bank's mark in every part (no name labels)
// and the ASBACE key line under each instruction memo. Drawn by DesenhoBoleto with its layout.

#include "module/boleto/CobBoleto5.h"

namespace quira::boleto {

TBoleto021::TBoleto021() : TBoleto(Layout::Banco021) {}

} // namespace quira::boleto

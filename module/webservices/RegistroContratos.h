#pragma once
// The SOAP contracts of the library's contract units, registered while the library loads: unit by
// unit in the library's unit order, each unit once (a second run adds nothing). The namespace
// hosts are installation settings read once, at the first run; an absent one leaves its part of
// the URI empty. Registration has no failure path: nothing calls these services.

#include "platform/soap/ContractTables.h"

#include <QString>

// The tables written from module/webservices/contracts.
extern const quira::soap::tables::Tables ContratosWebServices;

namespace quira::webservices {

// Registers every contract unit with the process's registries (on the calling thread).
void RegistraContratos();

} // namespace quira::webservices

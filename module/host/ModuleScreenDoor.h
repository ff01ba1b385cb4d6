#pragma once
// The door to the module's own screens (erp/objects/ModuleScreens.h): a screen of the module by
// its class name, created into its instance and shown modally through MostraFormulario, which
// frees it.

#include <QString>

namespace quira::host {

// Throws "Tela não disponível nesta versão: " + the name for a class the door does not know.
void AbreTelaModulo(const QString& className);

} // namespace quira::host

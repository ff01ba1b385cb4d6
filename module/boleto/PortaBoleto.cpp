// The boleto generation run through the module's door (module/host/Porta.h).

#include "module/boleto/TarefaBoletos.h"
#include "module/host/Porta.h"

namespace {

const bool tarefaRegistrada = quira::host::RegistraTarefa(QStringLiteral("boletos"), quira::TarefaBoletos);

} // namespace

#include "module/host/ModuleScreenDoor.h"

#include "module/host/K30516_TR70249.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "platform/base/Errors.h"
#include "platform/ui/Forms.h"

namespace quira::host {

namespace {

// Creates the screen into its instance (which the screens it opens read) and shows it modally;
// the instance is unset once the show has freed it.
template <class Form>
void mostraModal(Form*& instance)
{
    ui::Application().CreateForm(instance);
    try {
        MostraFormulario(instance, true);
    } catch (...) {
        instance = nullptr;
        throw;
    }
    instance = nullptr;
}

struct Tela {
    const char* className;
    void (*abre)();
};

const Tela Telas[] = {
    {"TF_Titulo_Receber_Novo", [] { mostraModal(F_Titulo_Receber_Novo); }},
};

} // namespace

void AbreTelaModulo(const QString& className)
{
    for (const Tela& t : Telas)
        if (className == QLatin1String(t.className)) {
            t.abre();
            return;
        }
    throw Exception(QStringLiteral("Tela não disponível nesta versão: ") + className);
}

} // namespace quira::host

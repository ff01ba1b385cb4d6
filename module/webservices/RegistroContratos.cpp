#include "module/webservices/RegistroContratos.h"

#include "platform/base/InstallationSettings.h"
#include "platform/soap/TableRegistration.h"

#include <cstdio>
#include <exception>

namespace quira::webservices {

namespace {

// A setting the installation cannot give (an unreadable or unsafe settings file) leaves its part
// empty like an absent one; the cause is told, never the value.
QString configuracao(const QString& name)
{
    try {
        return installationSetting(name).value_or(QString());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "libK30516_TR70249: setting %s not read: %s\n", name.toLocal8Bit().constData(),
                     error.what());
        return QString();
    }
}

} // namespace

void RegistraContratos()
{
    static soap::TableRegistration registro(ContratosWebServices, configuracao);
    registro.registerAll(soap::InvokableRegistry::instance(), soap::RemotableRegistry::instance());
}

} // namespace quira::webservices

#include "database/Database.h"
#include "database/packages/Packages.h"

#include <mutex>

namespace quira::database {

void registerPackages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        packages::registerPkgQuira();
        packages::registerPkgErro();
        packages::registerPkgInconsistenciaContabil();
        packages::registerPkgTituloReceber();
        packages::registerPkgTituloPagar();
        packages::registerPkgFinanceiro();
        packages::registerPkgContaContabil();
        packages::registerPkgTituloPagarValores();
    });
}

} // namespace quira::database

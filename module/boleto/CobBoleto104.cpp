// The page of bank 104: its captions, no CIP box, one mark per part, the typeable line on the
// payer's receipt and the customer-service box. Drawn by DesenhoBoleto with its layout.

#include "module/boleto/CobBoleto5.h"

#include "platform/base/InstallationSettings.h"

namespace quira::boleto {

TBoleto104::TBoleto104() : TBoleto(Layout::Banco104) {}

QStringList LinhasSac104()
{
    // The bank's contact data belongs to the installation: none of it is built in.
    auto ajuste = [](const char* nome) { return installationSetting(QLatin1String(nome)).value_or(QString()); };
    return {
        QStringLiteral("SAC CAIXA: ") + ajuste("BOLETO 104 SAC")
            + QStringLiteral(" (informações, reclamações, sugestões e elogios)"),
        QStringLiteral("Para pessoas com deficiência auditiva ou de fala: ") + ajuste("BOLETO 104 SAC DEFICIENTE"),
        QStringLiteral("Ouvidoria: ") + ajuste("BOLETO 104 OUVIDORIA") + u' ' + ajuste("BOLETO 104 SITE"),
    };
}

} // namespace quira::boleto

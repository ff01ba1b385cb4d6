// The registration of receivable titles with the boleto-registration service as a job of the
// module's door (module/host/Porta.h): "registra-boletos PASTA TITULO...". Each title takes the
// print dialog's service road with its own value (option 0), the server's date, no justification,
// and the action "Salvar", which keeps the print batch's PDF in PASTA.

#include "erp/objects/DialogosTexto.h"
#include "module/boleto/TarefaBoletos.h"
#include "module/boleto/U_PlugBoleto.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/host/Porta.h"
#include "platform/base/DateTime.h"

#include <QDir>

namespace {

int registraBoletos(const QStringList& argumentos, QTextStream& out)
{
    using namespace quira;
    if (argumentos.size() < 2) {
        out << "registra-boletos: informe a pasta e ao menos um título" << Qt::endl;
        return 2;
    }
    QList<double> titulos;
    for (int i = 1; i < argumentos.size(); ++i) {
        bool ok = false;
        const double t = argumentos[i].toDouble(&ok);
        if (!ok || t <= 0) {
            out << "registra-boletos: título inválido: " << argumentos[i] << Qt::endl;
            return 2;
        }
        titulos << t;
    }
    DialogosTexto dialogos(out);
    bool recusados = false;
    DialogosInstalados instalados(&dialogos);
    try {
        boleto::LeConfiguracaoPlugBoleto();
        const QString pasta = PreparaPastaBoletos(argumentos[0]);
        for (double titulo : titulos) {
            // The road goes on to the print batch after the service refused a title, having said
            // so in a box: that title was not registered.
            const int avisos = dialogos.AvisosMostrados();
            boleto::TConsultasPlugBoleto consultas;
            consultas.Parametros.titulo = titulo;
            consultas.Parametros.opcaoValor = 0;
            consultas.Parametros.dataBase = quira::makeDateTime(DataServidor().date(), QTime(0, 0));
            boleto::EmiteBoletosPlugBoleto(consultas, boleto::ModuloPlugBoleto::Financeiro(), QString(),
                                           boleto::AcaoPlugBoleto(QStringLiteral("Salvar")), pasta);
            if (dialogos.AvisosMostrados() > avisos) {
                out << "título " << QString::number(titulo, 'f', 0) << ": não concluído (veja as mensagens acima)" << Qt::endl;
                recusados = true;
            } else {
                out << "título " << QString::number(titulo, 'f', 0) << ": registrado" << Qt::endl;
            }
        }
        out << "boletos: " << boleto::ArquivoImpressaoPlugBoleto(pasta) << Qt::endl;
    } catch (const EAbort&) {
        return 1;
    } catch (const boleto::EConfiguracaoPlugBoleto& e) {
        out << e.message() << Qt::endl;
        return 1;
    } catch (const Exception& e) {
        out << e.message() << Qt::endl;
        return 2;
    } catch (const std::exception& e) {
        out << e.what() << Qt::endl;
        return 2;
    }
    return recusados || dialogos.ErrosMostrados() > 0 ? 1 : 0;
}

const bool registrada = quira::host::RegistraTarefa(QStringLiteral("registra-boletos"), registraBoletos);

} // namespace

// Laser printing of the boletos of the outgoing invoices in key list 9 through the engine's own
// preview or print: every title draws its our number and is shown or printed at once; nothing is
// stored, e-mailed or sealed.

#include "module/boleto/GeracaoBoletoInterna.h"

#include "module/boleto/CobSaida.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

using G = GeracaoBoletoInterna;

void TF_eDocImpressaoBoleto::B_ImpressaoLaserClick(QObject*)
{
    db::Query& q = *Q_Impressao_Boleto_Laser;
    // The host's e-document form, which would choose the variant text, is absent here.
    boleto::PreparaImpressaoBoleto(q, sql_boleto_laser.split(u'\n'), boleto::SelecaoBoleto::NotasSaida,
                                   boleto::OpcaoValor::Original, DataServidor(), QStringLiteral(" ORDER BY t.nota_saida "));
    G::verificaPrimeiraLinha(*this, true);
    G::abreParametros(*this);

    for (; !q.Eof(); q.Next()) {
        G::limpaTitulo(*this);
        G::numeraTitulo(*this);

        // The delivery receipt follows each row's own company.
        G::abreParametrosFinanceiro(*this);
        G::preencheCobBoleto(*this, 0, true);
        if (Imprimir)
            boleto::Imprimir(*CobBoleto);
        else
            boleto::Visualizar(*CobBoleto);
    }
}

void TF_eDocImpressaoBoleto::b_SairClick(QObject*)
{
    Close();
}

} // namespace quira

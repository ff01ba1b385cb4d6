/*
 * Supplies what is particular to Banco Safra on a boleto: the check digit, the barcode's free
 * field and the printed texts. The free field and the printed number both call the digit method,
 * so the two agree. The methods are const and hold no state between calls.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco422::GetNomeBanco() const
{
    return QStringLiteral("Banco Safra");
}

QString TCobBanco422::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    return Modulo11Alternativo(F(titulo.NossoNumero, 8), 9, false);
}

QString TCobBanco422::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The widths 1 + 5 + 8 + 1 + 8 + 1 + 1 fill the 25 positions of the free field, so widening
    // one part means narrowing another.
    return u'7' + F(c.AG, 5) + F(c.CC, 8) + F(c.DCED, 1) + F(c.NN, 8) + F(CalcularDigitoNossoNumero(titulo), 1)
        + u'2';
}

void TCobBanco422::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 5) + u'/' + F(c.CED, 8) + u'-' + F(c.DCED, 1);
    nossoNumero = F(c.NN, 8) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 2);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

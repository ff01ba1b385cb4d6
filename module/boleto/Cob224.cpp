/*
 * Builds the check digit, barcode free field and printed texts of a Banco Fibra boleto, with the
 * same digit closing both the barcode field and the printed number.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco224::GetNomeBanco() const
{
    return QStringLiteral("BANCO FIBRA");
}

QString TCobBanco224::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // AG and CART are covered along with NN, so a change in either can change the digit.
    return M10(F(c.AG, 4) + F(c.CART, 3) + F(c.NN, 10));
}

QString TCobBanco224::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // 4 + 3 + 7 + 10 make 24 positions, and the digit completes the 25. CONV is the one part the
    // digit does not cover.
    return F(c.AG, 4) + F(c.CART, 3) + F(c.CONV, 7) + F(c.NN, 10) + CalcularDigitoNossoNumero(titulo);
}

void TCobBanco224::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CED, 9) + c.DCED;
    nossoNumero = F(c.AG, 4) + u'/' + F(c.CART, 3) + u'/' + F(c.NN, 10) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 3);
    especieDocumento = QStringLiteral("DM");
    usoBanco = c.USO;
}

} // namespace quira::boleto

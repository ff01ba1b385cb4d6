/*
 * Supplies the check digit, the barcode's free field and the printed texts for DAYCOVAL. The digit
 * is calculated over three fields at fixed widths, and the barcode and the printed number both ask
 * the same method for it. No state is kept between calls.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco707::GetNomeBanco() const
{
    return QStringLiteral("DAYCOVAL");
}

QString TCobBanco707::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    return M10(F(c.AG, 4) + F(c.CART, 3) + F(c.NN, 10));
}

QString TCobBanco707::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The widths 4 + 3 + 7 + 10 + 1 make 25, and c.CONV takes no part in the digit.
    return F(c.AG, 4) + F(c.CART, 3) + F(c.CONV, 7) + F(c.NN, 10) + CalcularDigitoNossoNumero(titulo);
}

void TCobBanco707::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'-' + c.DA + u'/' + F(c.CED, 7) + u'-' + c.DCED;
    nossoNumero = F(c.AG, 4) + c.DA + u'/' + F(c.CART, 3) + u'/' + F(c.NN, 10) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 3);
    especieDocumento = QStringLiteral("DM");
    usoBanco = c.USO;
}

} // namespace quira::boleto

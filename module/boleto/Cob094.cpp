/*
 * Builds the check digit, barcode free field and printed texts of a Banco Finaxis boleto, all
 * three from the number at 10 positions.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco094::GetNomeBanco() const
{
    return QStringLiteral("Banco FINAXIS");
}

QString TCobBanco094::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    // The digit covers Carteira as well as NossoNumero, so the same number can take another digit
    // under another Carteira.
    return DigitoPouZero(M11r(F(titulo.Carteira, 2) + F(titulo.NossoNumero, 10), 7));
}

QString TCobBanco094::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // 12 + 10 + 2 and the closing 3 fill the 25 positions. The check digit has no place here and
    // appears only in print.
    return F(c.CED, 12) + F(c.NN, 10) + F(c.CART, 2) + u'3';
}

void TCobBanco094::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'-' + c.DA + u'/' + F(c.CED, c.max7()) + u'-' + c.DCED;
    nossoNumero = F(c.NN, 10) + u'-' + CalcularDigitoNossoNumero(titulo);   // as the barcode carries it
    carteira = F(c.CART, 2);
    especieDocumento = QStringLiteral("DM");
    c.usoPreenchido(usoBanco, 7);
}

} // namespace quira::boleto

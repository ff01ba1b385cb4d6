/*
 * Builds the check digits, barcode free field and printed texts of a Banestes boleto, whose free
 * field ends in a check computed over everything before it.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco021::GetNomeBanco() const
{
    return QStringLiteral("BANESTES");
}

QString TCobBanco021::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const QString nn = F(titulo.NossoNumero, 8);
    const QString d1 = M11(nn, 9);
    // The second digit runs over nn with the first one appended, so d1 must be known before it.
    return d1 + M11(nn + d1, 10);
}

// Also the title's ASBACE key.
QString TCobBanco021::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // 8 + 11 + 4 make 23, which leaves two of the free field's 25 positions for
    // DuploDigitoBanestes. CC and DC are joined before the cut, so an overlong pair loses its end.
    const QString s = F(c.NN, 8) + F(Copy(Trim(c.CC) + Trim(c.DC), 1, 11), 11) + QStringLiteral("4021");
    return s + DuploDigitoBanestes(s);
}

void TCobBanco021::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CED, 11) + u'-' + c.DCED;
    nossoNumero = F(c.NN, 8) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 2);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

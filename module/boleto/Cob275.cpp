/*
 * Builds the check digit, barcode free field and printed texts of a Banco Real boleto.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco275::GetNomeBanco() const
{
    return QStringLiteral("Banco Real S.A.");
}

QString TCobBanco275::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The digit covers 15 + 4 + 7 = 26 positions, so the same NN can take another digit under
    // another AG or CC.
    return M10(F(c.NN, 15) + F(c.AG, 4) + F(c.CC, 7));
}

QString TCobBanco275::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // 4 + 7 + 1 + 13 fill the 25 positions, with DC and not the number's digit among them.
    return F(c.AG, 4) + F(c.CC, 7) + F(c.DC, 1) + F(c.NN, 13);
}

void TCobBanco275::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CC, 7) + u'-' + c.DC;
    nossoNumero = F(c.NN, 15) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 1);
    // This layout prints no document kind, and clearing drops any text the caller's string held.
    especieDocumento.clear();
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

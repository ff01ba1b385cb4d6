/*
 * Builds the check digit, barcode free field and printed texts of a Banco Itaú boleto, with the
 * number's digit shared by barcode and print.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco341::GetNomeBanco() const
{
    return QStringLiteral("Banco Itaú S.A.");
}

QString TCobBanco341::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The digit covers 4 + 5 + 3 + 8 = 20 positions, so it depends on AG, CC and CART as well as
    // NN.
    return M10(F(c.AG, 4) + F(c.CC, 5) + F(c.CART, 3) + F(c.NN, 8));
}

QString TCobBanco341::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    const QString agenciaConta = F(c.AG, 4) + F(c.CC, 5);
    // 3 + 8 + 4 + 5 + 3 make 23 positions, and two digits complete the 25: the number's own, then
    // one over AG and CC alone.
    return F(c.CART, 3) + F(c.NN, 8) + CalcularDigitoNossoNumero(titulo) + agenciaConta + M10(agenciaConta)
        + QStringLiteral("000");
}

void TCobBanco341::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CED, 5) + u'-' + c.DCED;
    nossoNumero = F(c.CART, 3) + u'/' + F(c.NN, 8) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 3);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

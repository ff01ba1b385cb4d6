/*
 * Supplies the check digit, the barcode's free field and the printed texts for Banco Indusval.
 * Unlike a layout that carries the digit, the free field and the printed number here use the
 * number alone. A change to the digit method therefore leaves both as they are.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco653::GetNomeBanco() const
{
    return QStringLiteral("Banco Indusval S. A. - Voiter");
}

QString TCobBanco653::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    return M10(F(titulo.NossoNumero, 8));
}

QString TCobBanco653::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // Constants at both ends complete the 25 positions: 5 + 8 + 8 + 4.
    return QStringLiteral("30000") + F(c.NN, 8) + F(c.EMP, 8) + QStringLiteral("0000");
}

void TCobBanco653::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CED, 9) + u'-' + c.DCED;
    nossoNumero = F(c.NN, 8);
    carteira = F(c.CART, 3);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

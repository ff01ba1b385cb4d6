/*
 * Supplies the check digit, the barcode's free field and the printed texts for CITIBANK. The digit
 * is calculated over the number at width 11, as in the barcode, even when the printed number has
 * ten positions. Barcode and print call the same digit method.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco745::GetNomeBanco() const
{
    return QStringLiteral("CITIBANK");
}

QString TCobBanco745::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    return Modulo11Base9(F(titulo.NossoNumero, 11));
}

QString TCobBanco745::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The widths 1 + 3 + 9 + 11 + 1 make 25.
    return u'3' + F(c.CART, 3) + F(Trim(c.CONV), 9) + F(c.NN, 11) + CalcularDigitoNossoNumero(titulo);
}

void TCobBanco745::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(Trim(c.CONV), 9);
    // Ten digits, or the barcode's eleven when the our number needs them.
    nossoNumero = F(c.NN, Trim(c.NN).size() > 10 ? 11 : 10) + u'-' + CalcularDigitoNossoNumero(titulo);
    // For other document kinds especieDocumento keeps the value the caller passed in, and carteira
    // is left untouched in the same way.
    if (titulo.EspecieDocumento == edDuplicataMercantil)
        especieDocumento = QStringLiteral("DM");
    else if (titulo.EspecieDocumento == edDuplicataMercantialIndicacao)
        especieDocumento = QStringLiteral("DMI");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

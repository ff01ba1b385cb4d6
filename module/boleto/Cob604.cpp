/*
 * Supplies the check digit, the barcode's free field, the printed texts and one message for BANCO
 * INDUSTRIAL DO BRASIL. Barcode and printed number get their digit from the same method, which
 * joins three title fields at fixed widths. Those fields appear with the same widths in both
 * outputs, so the printed digit can be checked against the printed text.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco604::GetNomeBanco() const
{
    return QStringLiteral("BANCO INDUSTRIAL DO BRASIL");
}

QString TCobBanco604::MensagemRetornoIndisponivel() const
{
    // The text is returned with its %1 and %2 markers still in place.
    return QStringLiteral("Processamento de arquivo remessa não está disponível para o banco %1 - %2");
}

QString TCobBanco604::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    return M10(F(c.AG, 4) + F(c.CART, 3) + F(c.NN, 10));
}

QString TCobBanco604::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The widths 4 + 3 + 7 + 10 + 1 make 25. c.CONV is in the barcode but not in the digit
    // calculation.
    return F(c.AG, 4) + F(c.CART, 3) + F(c.CONV, 7) + F(c.NN, 10) + CalcularDigitoNossoNumero(titulo);
}

void TCobBanco604::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + F(c.DA, 1) + u'/' + F(c.CED, 8) + F(c.DCED, 1);
    carteira = F(c.CART, 3);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
    nossoNumero = F(c.AG, 4) + F(c.DA, 1) + u'/' + F(c.CART, 3) + u'/' + F(c.NN, 10) + u'-'
        + CalcularDigitoNossoNumero(titulo);
}

} // namespace quira::boleto

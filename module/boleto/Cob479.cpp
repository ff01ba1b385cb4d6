/*
 * Supplies the check digit, the barcode's free field and the printed texts for Bank Boston. The
 * digit is worked out from the title itself on each call and goes into both the free field and the
 * printed number. Nothing is stored between calls.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco479::GetNomeBanco() const
{
    return QStringLiteral("Bank Boston");
}

QString TCobBanco479::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    return M11(F(titulo.NossoNumero, 8), 9);
}

QString TCobBanco479::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The free field is 9 + 14 + 1 + 1 = 25 positions, with a constant 8 at the end.
    return F(c.CED, 9) + F(c.NN, 14) + CalcularDigitoNossoNumero(titulo) + u'8';
}

void TCobBanco479::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = c.AG + u'/' + c.CED;
    nossoNumero = FS(c.NN, 14) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = FL(c.CART, 3, u' ');
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

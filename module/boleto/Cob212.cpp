/*
 * Supplies the names of three banks together with the check digit, barcode free field and print
 * layouts of their boletos. One method computes the digit, and the free field and the printed
 * number both call it. The 212 and 643 layouts are separate, so a change to one has to be weighed
 * for the other.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

// 212, 246 and 643 share the digit and the free field.

QString TCobBanco212::GetNomeBanco() const
{
    return QStringLiteral(" Banco Original S/A");
}

QString TCobBanco246::GetNomeBanco() const
{
    return QStringLiteral("ABC do Brasil");
}

QString TCobBanco643::GetNomeBanco() const
{
    return QStringLiteral("Banco Pine S/A");
}

QString TCobBanco212::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The digit covers 4 + 3 + 10 = 17 positions. CONV stays out of it, although the free field
    // carries CONV.
    return M10(F(c.AG, 4) + F(c.CART, 3) + F(c.NN, 10));
}

QString TCobBanco212::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // 4 + 3 + 7 + 10 make 24 positions, and the digit completes the 25.
    return F(c.AG, 4) + F(c.CART, 3) + F(c.CONV, 7) + F(c.NN, 10) + CalcularDigitoNossoNumero(titulo);
}

void TCobBanco212::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 5) + u'/' + F(c.CED, 8) + c.DCED;
    carteira = F(c.CART, 3);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
    // DA is printed next to AG but takes no part in the digit.
    nossoNumero = F(c.AG, 4) + F(c.DA, 1) + u'/' + F(c.CART, 3) + u'/' + F(c.NN, 10) + u'-'
        + CalcularDigitoNossoNumero(titulo);
}

void TCobBanco643::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CED, 7);
    // Unlike the 212 layout, this one leaves DA out and puts no dash before the digit.
    nossoNumero = F(c.AG, 4) + u'/' + F(c.CART, 3) + u'/' + F(c.NN, 10) + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 3);
    especieDocumento = QStringLiteral("DM");
    usoBanco = c.USO;
}

} // namespace quira::boleto

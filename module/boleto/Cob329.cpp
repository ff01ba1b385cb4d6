/*
 * Supplies the names of two banks together with the check digit, barcode free field and print
 * layouts of their boletos. One digit method serves both layouts, which differ in how they show
 * the number and CART. The number is taken at 11 positions in the digit, the barcode and the
 * print.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

// 329 and 457 share the digit and the free field.

QString TCobBanco329::GetNomeBanco() const
{
    return QStringLiteral("QI SCD");
}

QString TCobBanco457::GetNomeBanco() const
{
    return QStringLiteral("UY3");
}

QString TCobBanco329::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    // The digit covers 2 + 11 = 13 positions, Carteira first.
    return DigitoPouZero(M11r(F(titulo.Carteira, 2) + F(titulo.NossoNumero, 11), 7));
}

QString TCobBanco329::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // 4 + 2 + 11 + 7 and the closing zero fill the 25 positions; the digit is left to the print.
    return F(c.AG, 4) + F(c.CART, 2) + F(c.NN, 11) + F(c.CC, 7) + u'0';
}

void TCobBanco329::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CED, c.max7()) + u'-' + c.DCED;
    nossoNumero = F(c.NN, 11) + u'-' + CalcularDigitoNossoNumero(titulo);   // as the barcode carries it
    // CART is printed at 3 here, while the digit and the barcode take it at 2.
    carteira = F(c.CART, 3);
    especieDocumento = QStringLiteral("DM");
    c.usoPreenchido(usoBanco, 7);
}

void TCobBanco457::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'-' + c.DA + u'/' + F(c.CED, c.max7()) + u'-' + c.DCED;
    // This layout shows CART before NN, the two parts the digit is computed from.
    nossoNumero = F(c.CART, 2) + u'/' + F(c.NN, 11) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 2);
    especieDocumento = QStringLiteral("DM");
    usoBanco = c.USO;
}

} // namespace quira::boleto

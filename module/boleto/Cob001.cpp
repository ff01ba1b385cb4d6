/*
 * Builds the number's check digit, the barcode free field and the printed texts of a Banco do
 * Brasil boleto, taking the width of NN from largura throughout so that print and barcode agree.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

namespace {
// A 7-character agreement code carries the 17-digit our number.
int largura(const Campos& c)
{
    // A CONV of any other length, empty included, gives 11.
    return Trim(c.CONV).size() == 7 ? 17 : 11;
}
} // namespace

QString TCobBanco001::GetNomeBanco() const
{
    return QStringLiteral("Banco do Brasil SA");
}

QString TCobBanco001::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    return M11(F(c.NN, largura(c)), 9);
}

QString TCobBanco001::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // Both layouts fill the 25 positions of the free field: 6 + 17 + 2, or 11 + 4 + 8 + 2. The
    // longer number leaves no room for AG and CED.
    if (largura(c) == 17)
        return QStringLiteral("000000") + F(c.NN, 17) + F(c.CART, 2);
    return F(c.NN, 11) + F(c.AG, 4) + F(c.CED, 8) + F(c.CART, 2);
}

void TCobBanco001::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'-' + c.DA + u'/' + F(c.CED, 8) + u'-' + c.DCED;
    nossoNumero = F(c.NN, largura(c));
    // The digit is optional in print, and the free field does not carry it.
    if (c.conta.ImprimirDigitoBoleto == 1)
        nossoNumero += u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 2);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

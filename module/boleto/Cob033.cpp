/*
 * Builds the check digit, barcode free field and printed texts of a Santander boleto, with largura
 * choosing between a short and a long number for all of them.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

namespace {
// Our numbers longer than seven characters take twelve digits.
int largura(const Campos& c)
{
    // Exactly 7 characters still gives 7 and an eighth moves to 12; blanks around NN do not count.
    return Trim(c.NN).size() > 7 ? 12 : 7;
}
} // namespace

QString TCobBanco033::GetNomeBanco() const
{
    return QStringLiteral("Santander");
}

QString TCobBanco033::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    return M11(F(c.NN, largura(c)), 9);
}

QString TCobBanco033::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    const QString dv = CalcularDigitoNossoNumero(titulo);
    // Both layouts take 24 positions plus dv: 1 + 7 + 12 + 1 + 3, or 1 + 7 + 5 + 7 + 1 + 3, where
    // five zeros make up for the shorter number.
    if (largura(c) == 12)
        return u'9' + F(c.CED, 7) + F(c.NN, 12) + dv + u'0' + F(c.CART, 3);
    return u'9' + F(c.CED, 7) + QStringLiteral("00000") + F(c.NN, 7) + dv + u'0' + F(c.CART, 3);
}

void TCobBanco033::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    // CED is printed at 7 or 9, while the free field takes it at 7 in both layouts.
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CED, Trim(c.CED).size() > 7 ? 9 : 7);
    nossoNumero = F(c.NN, largura(c)) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 3);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

/*
 * Builds the check digits, barcode free field and printed texts of a Unibanco boleto, whose number
 * carries two digits, the second computed over the first.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

namespace {
// The second digit, over "1" + our number + its digit.
QString segundoDigito(const QString& nossoNumero, const QString& dv)
{
    // The leading 1 is the one printed before the number, so the two have to change together.
    return M11(u'1' + F(nossoNumero, 10) + dv, 9);
}
} // namespace

QString TCobBanco409::GetNomeBanco() const
{
    return QStringLiteral("UNIBANCO");
}

QString TCobBanco409::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    return M11(F(titulo.NossoNumero, 10), 9);
}

QString TCobBanco409::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // Needed before the free field is put together, as segundoDigito takes it as input.
    const QString dv = CalcularDigitoNossoNumero(titulo);
    // A title without due date writes zeros, not the date zero of the calendar.
    const QString vencimento = titulo.DataVencimento.isValid() ? titulo.DataVencimento.toString(u"yyMMdd")
                                                                : QStringLiteral("000000");
    // 2 + 6 + 4 + 1 + 10 make 23 positions, and the two digits complete the 25. A due date of 2
    // March 2024 goes in as 240302.
    return QStringLiteral("04") + vencimento + F(c.AG, 4) + F(c.DA, 1) + F(c.NN, 10) + dv + segundoDigito(c.NN, dv);
}

void TCobBanco409::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    const QString dv = CalcularDigitoNossoNumero(titulo);
    agenciaCodigoCedente = FS(c.AG, 4) + u'-' + F(c.DA, 1) + u'/' + F(c.CED, 6) + u'-' + F(c.DCED, 1);
    // Shows the same two digits as the barcode, the second set apart by a slash.
    nossoNumero = QStringLiteral("1/") + F(c.NN, 10) + dv + u'/' + segundoDigito(c.NN, dv);
    carteira = FL(c.CART, 3, u' ');
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

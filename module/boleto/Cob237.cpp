/*
 * Builds the check digit, barcode free field and printed texts of a Bradesco boleto, whose number
 * takes other forms for some correspondents. The digit, free field and print methods each trim
 * CORR and choose their own branch, so a new correspondent has to be considered in all three. For
 * 422, the year and an inner digit become part of the number, and the two helpers keep them alike
 * everywhere.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"
#include "platform/base/Clock.h"

namespace quira::boleto {

using namespace campos;

namespace {

// Correspondent 422 writes the two-digit year of the day the boleto is made.
QString anoCorrente()
{
    // The padding matters early in a century: 2005 gives 5, then 05. The clock is read on each
    // call, so the text follows the day of the call and not a date of the title.
    return QString::number(Clock::today().year() % 100).rightJustified(2, u'0');
}

QString digitoNossoNumero422(const QString& nossoNumero)
{
    return Modulo11Alternativo(nossoNumero, 9, false);
}

} // namespace

QString TCobBanco237::GetNomeBanco() const
{
    return QStringLiteral("BRADESCO S.A.");
}

QString TCobBanco237::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    const QString corr = Trim(c.CORR);
    int resto;
    if (corr == u"320") {
        resto = M11r(F(c.CART, 2) + F(c.AGCORR, 2) + F(c.NN, 9), 7);
    } else if (corr == u"422") {
        const QString nn = F(c.NN, 8);
        // Year, 8 positions and the inner digit stand where the default form has NN at 11.
        resto = M11r(F(c.CART, 2) + anoCorrente() + nn + digitoNossoNumero422(nn), 7);
    } else {
        resto = M11r(F(c.CART, 2) + F(c.NN, 11), 7);
    }
    return DigitoPouZero(resto);
}

QString TCobBanco237::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    const QString corr = Trim(c.CORR);
    // 229 and 707 put CED where the default form has CC. Either way 4 + 2 + 11 + 7 and the closing
    // zero fill the 25 positions.
    if (corr == u"229" || corr == u"707")
        return F(c.AG, 4) + F(c.CART, 2) + F(c.NN, 11) + F(c.CED, 7) + u'0';
    if (corr == u"422") {
        const QString nn = F(c.NN, 8);
        return F(c.AG, 4) + F(c.CART, 2) + anoCorrente() + nn + digitoNossoNumero422(nn) + F(c.CC, 7) + u'0';
    }
    return F(c.AG, 4) + F(c.CART, 2) + F(c.NN, 11) + F(c.CC, 7) + u'0';
}

void TCobBanco237::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'-' + c.DA + u'/' + F(c.CED, c.max7()) + u'-' + c.DCED;
    especieDocumento = QStringLiteral("DM");
    const QString corr = Trim(c.CORR);
    // An empty CORR whose NossoNumeroRegraPadrao is not 1 falls through to the next layout,
    // together with the correspondents other than 422.
    if (corr.isEmpty() && c.conta.NossoNumeroRegraPadrao == 1) {
        nossoNumero = F(c.CART, 3) + u'/' + F(Copy(Trim(c.NN), 1, 4), 4) + u'/' + F(c.NN, 7) + u'-'
            + CalcularDigitoNossoNumero(titulo);
        carteira = F(c.CART, 3);
        c.usoPreenchido(usoBanco, 7);
    } else if (corr != u"422") {
        nossoNumero = F(c.CART, 2) + u'/' + F(c.NN, 11) + u'-' + CalcularDigitoNossoNumero(titulo);
        carteira = F(c.CART, 2);
        usoBanco = c.USO;
    } else {
        // The printed our number is the one the barcode carries, its digit included.
        const QString nn = F(c.NN, 8);
        nossoNumero = F(c.CART, 2) + u'/' + F(anoCorrente(), 2) + nn + digitoNossoNumero422(nn) + u'-'
            + CalcularDigitoNossoNumero(titulo);
        carteira = F(c.CART, 2);
        usoBanco = Trim(c.USO);
        // Only 422 gets this default text, and only when USO is blank.
        if (usoBanco.isEmpty())
            usoBanco = QStringLiteral("CIP130");
    }
}

} // namespace quira::boleto

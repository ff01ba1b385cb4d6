/*
 * Supplies the check digit, the barcode's free field and the printed texts for SICOOB. The digit
 * is a weighted modulo 11 over 21 digits, done here instead of in a shared helper. The barcode
 * carries it in all cases, while the printed number shows it only when the account asks for it.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

namespace {
QString codigoSeisDigitos(const Campos& c)
{
    // Leading zeros go first, so that a code stored with more than six positions fits: 000123456
    // becomes 123456.
    return F(RemoveZerosEsquerda(c.CED), 6);
}
} // namespace

QString TCobBanco756::GetNomeBanco() const
{
    return QStringLiteral("SICOOB");
}

QString TCobBanco756::CalculaDigitoSicoob(const QString& agencia, const QString& codigoComDigito,
                                          const QString& nossoNumero)
{
    static constexpr int pesos[] = {3, 1, 9, 7};
    const QString texto = F(agencia, 4) + F(codigoComDigito, 10) + F(nossoNumero, 7);
    int soma = 0;
    // The weights 3, 1, 9, 7 repeat from the left across the joined text, so the widths 4, 10 and
    // 7 decide which weight a digit meets. With 0001, 0000000019 and 0000021 the sum is 7 + 3 + 9
    // + 14 + 3 = 36.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto[i];
        // The plain range test admits only ASCII digits, as the subtraction of '0' below requires.
        if (ch.unicode() < u'0' || ch.unicode() > u'9')
            detail::naoNumerico(ch);
        soma += (ch.unicode() - u'0') * pesos[i % 4];
    }
    const int r = soma % 11;
    // A sum of 36 leaves 3 and gives 8. Remainders 0 and 1 would give 11 and 10, which do not fit
    // one position, so they become 0.
    return detail::digito(r > 1 ? 11 - r : 0);
}

QString TCobBanco756::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    return CalculaDigitoSicoob(F(c.AG, 4), F(c.CED, 9) + F(c.DCED, 1), F(c.NN, 7));
}

QString TCobBanco756::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The instalment is left-aligned: 1 becomes 100.
    return F(c.CART, 1) + F(c.AG, 4) + F(c.CART, 2) + codigoSeisDigitos(c) + F(c.DCED, 1) + F(c.NN, 7)
        + F(CalcularDigitoNossoNumero(titulo), 1) + FL(titulo.Parcela, 3, u'0');
}

void TCobBanco756::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + codigoSeisDigitos(c) + c.DCED;
    nossoNumero = F(c.NN, 7);
    if (c.conta.ImprimirDigitoBoleto == 1)
        nossoNumero += u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 1);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

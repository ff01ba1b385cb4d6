#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

// HSBC: registered collection, or CNR (collection without registration, CobrancaRegistrada = 0).

namespace {
// Correspondent 637 with a one-character account digit prints a six-digit account.
bool contaSeisDigitos(const Campos& c)
{
    return Trim(c.CORR) == u"637" && Trim(c.DC).size() == 1;
}
} // namespace

QString TCobBanco399::GetNomeBanco() const
{
    return QStringLiteral("HSBC");
}

QString TCobBanco399::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    if (titulo.CobrancaRegistrada != 0)
        return M11(F(titulo.NossoNumero, 10), 7);
    return M11(Trim(titulo.NossoNumero), 9);
}

QString TCobBanco399::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    if (titulo.CobrancaRegistrada != 0) {
        const QString nn = F(c.NN, 10);
        return nn + M11(nn, 7) + F(c.AG, 4) + F(c.CC, contaSeisDigitos(c) ? 6 : 5) + Trim(c.DC) + QStringLiteral("001");
    }
    // The last three characters of a CNR our number (its digits and type) stay out of the barcode.
    const QString nn = Trim(c.NN);
    return F(c.CED, 7) + F(Copy(nn, 1, int(nn.size()) - 3), 13) + F(titulo.DataJuliana, 4) + u'2';
}

void TCobBanco399::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    especieDocumento.clear();
    if (titulo.CobrancaRegistrada != 1)
        return;
    const Campos c(titulo);
    if (contaSeisDigitos(c))
        agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CC, 6) + u'-' + Trim(c.DC);
    else
        agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CC, 5) + u'-' + F(c.DC, 2);
    nossoNumero = F(c.NN, 10) + u'-' + CalcularDigitoNossoNumero(titulo);
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

/*
 * Supplies the check digit, the barcode's free field and the printed texts for BANCO RURAL. The
 * digit covers contract data as well as the number, so a change in the account's contract fields
 * changes it too. Barcode and printed number both take it from the same method.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco453::GetNomeBanco() const
{
    return QStringLiteral("BANCO RURAL");
}

QString TCobBanco453::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    const QString contratoNossoNumero = F(c.AG, 4) + F(c.conta.TipoContrato, 2) + F(c.conta.NumeroContrato, 7)
        + F(c.conta.DigitoContrato, 1) + F(c.NN, 7);
    // The helper's result is turned into its complement to 10: 3 gives 7. Zero is kept as 0, since
    // 10 - 0 would give two characters where one is expected.
    const int r = DigitoBancoRural(contratoNossoNumero).toInt();
    return QString::number(r == 0 ? 0 : 10 - r);
}

QString TCobBanco453::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The widths 1 + 3 + 2 + 7 + 1 + 7 + 1 + 3 make 25. c.AG takes 3 positions here but 4 in the
    // digit calculation.
    return u'0' + F(c.AG, 3) + F(c.conta.TipoContrato, 2) + F(c.conta.NumeroContrato, 7)
        + F(c.conta.DigitoContrato, 1) + F(c.NN, 7) + F(CalcularDigitoNossoNumero(titulo), 1) + QStringLiteral("000");
}

void TCobBanco453::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u' ' + F(c.conta.TipoConta, 2) + u'.' + F(c.CC, 7) + u'-' + c.DC;
    nossoNumero = F(c.NN, 7) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = QStringLiteral("CV");
    especieDocumento = QStringLiteral("DM");
    usoBanco = F(c.USO, 10);
}

} // namespace quira::boleto

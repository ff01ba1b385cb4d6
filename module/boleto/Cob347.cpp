/*
 * Builds the check digits, barcode free field and printed texts of a Sudameris boleto. The digit
 * in the barcode and in the printed agency text comes from digitoCampoLivre, not from
 * CalcularDigitoNossoNumero.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

namespace {
QString digitoCampoLivre(const Campos& c)
{
    // Covers 13 + 4 + 7 = 24 positions, which is the whole free field but the digit itself. NN
    // comes first here, although the field ends with it.
    return M10(F(c.NN, 13) + F(c.AG, 4) + F(c.CED, 7));
}
} // namespace

QString TCobBanco347::GetNomeBanco() const
{
    return QStringLiteral("SUDAMERIS");
}

QString TCobBanco347::MensagemRetornoIndisponivel() const
{
    // The text is returned with %1 and %2 still in it, to be filled in before it is shown.
    return QStringLiteral("Processamento de arquivo remessa não está disponível para o banco %1 - %2");
}

QString TCobBanco347::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    return M11(F(titulo.Carteira, 2) + F(titulo.NossoNumero, 6), 9);
}

QString TCobBanco347::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    return F(c.AG, 4) + F(c.CED, 7) + digitoCampoLivre(c) + F(c.NN, 13);
}

void TCobBanco347::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    nossoNumero = F(c.NN, 13);
    agenciaCodigoCedente = F(c.AG, 4) + u'.' + F(c.CED, 7) + u'.' + digitoCampoLivre(c);
    carteira = FL(c.CART, 2, u' ');
    switch (titulo.EspecieDocumento) {
    // Each plain kind shares its code with its Indicacao variant.
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: especieDocumento = QStringLiteral("01"); break;
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: especieDocumento = QStringLiteral("08"); break;
    case edNotaSeguro: especieDocumento = QStringLiteral("03"); break;
    case edRecibo: especieDocumento = QStringLiteral("05"); break;
    // Any other kind prints nothing, and no earlier text is left in the caller's string.
    default: especieDocumento.clear();
    }
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

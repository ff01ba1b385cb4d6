/*
 * Turns a title into the check digit, barcode free field and printed texts of a Caixa boleto. The
 * number is taken at 17 positions for all of them, so the digit, the barcode and the print refer
 * to the same text. Cedente7posicoes chooses between two forms of the beneficiary, and the barcode
 * and the print both have to follow it.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco104::GetNomeBanco() const
{
    return QStringLiteral("Caixa Econ. Federal");
}

QString TCobBanco104::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    return M11(F(titulo.NossoNumero, 17), 9);
}

QString TCobBanco104::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    const QString n = F(c.NN, 17);
    // Both forms take 7 positions, CED at 7 or CED at 6 followed by DCED, so the parts after them
    // keep their places.
    const QString beneficiario = titulo.Cedente.Cedente7posicoes ? F(c.CED, 7) : F(c.CED, 6) + F(c.DCED, 1);
    // The number is rearranged, not copied: 24123456789012345 goes in as 123, 2, 456, 4,
    // 789012345. Its first two characters move in between the groups and none is lost. The indexes
    // count on n having all 17 characters.
    const QString s = beneficiario + QStringView(n).mid(2, 3) + n[0] + QStringView(n).mid(5, 3) + n[1]
        + QStringView(n).mid(8, 9);
    // The closing digit covers all 7 + 17 = 24 positions before it, so it can only be computed
    // once s is complete.
    return s + M11(s, 9);
}

void TCobBanco104::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + (titulo.Cedente.Cedente7posicoes ? F(c.CED, 7) : F(c.CED, 6))
        + u'-' + c.DCED;
    nossoNumero = F(c.NN, 17) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = FL(c.CART, 2, u' ');
    switch (titulo.EspecieDocumento) {
    case edApoliceSeguro: especieDocumento = QStringLiteral("AP"); break;
    case edCheque: especieDocumento = QStringLiteral("CH"); break;
    case edDuplicataMercantil: especieDocumento = QStringLiteral("DM"); break;
    case edDuplicataMercantialIndicacao: especieDocumento = QStringLiteral("DMI"); break;
    case edDuplicataRural: especieDocumento = QStringLiteral("DR"); break;
    case edDuplicataServico: especieDocumento = QStringLiteral("DS"); break;
    case edDuplicataServicoIndicacao: especieDocumento = QStringLiteral("DSI"); break;
    case edFatura: especieDocumento = QStringLiteral("FAT"); break;
    case edLetraCambio: especieDocumento = QStringLiteral("LC"); break;
    case edMensalidadeEscolar: especieDocumento = QStringLiteral("ME"); break;
    case edNotaCreditoComercial: especieDocumento = QStringLiteral("NCC"); break;
    case edNotaCreditoExportacao: especieDocumento = QStringLiteral("NCE"); break;
    case edNotaCreditoIndustrial: especieDocumento = QStringLiteral("NCI"); break;
    case edNotaCreditoRural: especieDocumento = QStringLiteral("NCR"); break;
    case edNotaDebito: especieDocumento = QStringLiteral("ND"); break;
    case edNotaPromissoria: especieDocumento = QStringLiteral("NP"); break;
    case edNotaPromissoriaRural: especieDocumento = QStringLiteral("NPR"); break;
    case edNotaSeguro: especieDocumento = QStringLiteral("NS"); break;
    case edParcelaConsorcio: especieDocumento = QStringLiteral("PC"); break;
    case edRecibo: especieDocumento = QStringLiteral("RC"); break;
    case edTriplicataMercantil: especieDocumento = QStringLiteral("TM"); break;
    case edTriplicataServico: especieDocumento = QStringLiteral("TS"); break;
    // A kind without a code here prints nothing; clearing also drops whatever text the caller's
    // string held before.
    default: especieDocumento.clear();
    }
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

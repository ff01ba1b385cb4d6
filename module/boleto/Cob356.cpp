/*
 * Builds the check digit, barcode free field and printed texts of a Banco Real ABN AMRO boleto,
 * where the barcode and the print share a digit over NN at 13.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

#include <algorithm>

namespace quira::boleto {

using namespace campos;

QString TCobBanco356::GetNomeBanco() const
{
    return QStringLiteral("Banco Real ABN AMRO");
}

QString TCobBanco356::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // This digit takes NN at 15, so it can differ from the one in the free field.
    return M10(F(c.NN, 15) + F(c.AG, 4) + F(c.CC, 7));
}

QString TCobBanco356::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    const QString agenciaConta = F(c.AG, 4) + F(c.CC, 7);
    // 4 + 7 + 13 make 24 positions, and the digit in the middle completes the 25.
    return agenciaConta + M10(F(c.NN, 13) + agenciaConta) + F(c.NN, 13);
}

void TCobBanco356::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    const QString agenciaConta = F(c.AG, 4) + F(c.CC, 7);
    // The our number and the collection digit as the barcode carries them: seven digits at least,
    // the barcode's thirteen at most.
    agenciaCodigoCedente = F(c.AG, 4) + u'/' + F(c.CC, 7) + u'-' + M10(F(c.NN, 13) + agenciaConta);
    // A 5-character NN prints at 7, one of 10 at 10 and one of 15 at 13. The cast gives clamp
    // three arguments of one type.
    nossoNumero = F(c.NN, std::clamp(int(Trim(c.NN).size()), 7, 13));
    carteira = F(c.CART, 2);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

/*
 * Builds the check digit, barcode free field and printed texts of a Banco do Nordeste boleto, with
 * one digit method serving both the barcode and the printed number.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

QString TCobBanco004::GetNomeBanco() const
{
    return QStringLiteral("BANCO DO NORDESTE");
}

QString TCobBanco004::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    return M11(F(titulo.NossoNumero, 7), 9);
}

QString TCobBanco004::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // The widths 4 + 7 + 1 + 7 + 1 + 2 and the three closing zeros fill the 25 positions of the
    // free field, so widening one part means narrowing another.
    return F(c.AG, 4) + F(c.CC, 7) + F(c.DC, 1) + F(c.NN, 7) + F(CalcularDigitoNossoNumero(titulo), 1)
        + F(c.CART, 2) + QStringLiteral("000");
}

void TCobBanco004::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'-' + c.DA + u'/' + F(c.CED, 7) + u'-' + c.DCED;
    // NN keeps the width 7 that the digit was computed over.
    nossoNumero = F(c.NN, 7) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 2);
    especieDocumento = QStringLiteral("DM");
    usoBanco = Trim(c.USO);
}

} // namespace quira::boleto

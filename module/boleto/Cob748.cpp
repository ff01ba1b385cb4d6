/*
 * Supplies the check digits, the barcode's free field and the printed texts for SICREDI. The
 * beneficiary code, with its fallback to the account, enters both the number's digit and the free
 * field, so both must take it from the same helper. The free field then closes with a second digit
 * of its own.
 */
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"

namespace quira::boleto {

using namespace campos;

namespace {
// The beneficiary code, or the account when the code is all zeros.
QString codigoBeneficiario(const Campos& c)
{
    const QString codigo = F(c.CED, 5);
    return codigo == u"00000" ? F(c.CC, 5) : codigo;
}
} // namespace

QString TCobBanco748::GetNomeBanco() const
{
    return QStringLiteral("SICREDI");
}

QString TCobBanco748::CalcularDigitoNossoNumero(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    return M11(F(c.AG, 4) + F(c.POSTO, 2) + codigoBeneficiario(c) + F(c.NN, 8), 9);
}

QString TCobBanco748::GetCampoLivreCodigoBarra(const TCobTitulo& titulo) const
{
    const Campos c(titulo);
    // These parts make 24 positions: 1 + 1 + 9 + 4 + 2 + 5 + 2. The number is trimmed before its
    // digit is appended, so that no blank comes between them: 07200003 with digit 5 gives
    // 072000035.
    const QString s = (titulo.CobrancaRegistrada == 1 ? u'1' : u'3') + F(c.CART, 1)
        + F(Trim(c.NN) + CalcularDigitoNossoNumero(titulo), 9) + F(c.AG, 4) + F(c.POSTO, 2) + codigoBeneficiario(c)
        + QStringLiteral("10");
    // The closing digit covers the 24 positions before it and is the 25th, so it must be
    // calculated last.
    return s + M11(s, 9);
}

void TCobBanco748::FormatarBoleto(const TCobTitulo& titulo, QString& agenciaCodigoCedente, QString& nossoNumero,
                                  QString& carteira, QString& especieDocumento, QString& usoBanco) const
{
    const Campos c(titulo);
    agenciaCodigoCedente = F(c.AG, 4) + u'.' + c.POSTO + u'.' + F(c.CED, 5);
    // The eight digits the barcode carries, split as the bank prints them.
    const QString nn = F(c.NN, 8);
    // For example, 07200003 is printed as 07/200003 followed by a dash and the digit.
    nossoNumero = nn.left(2) + u'/' + nn.mid(2) + u'-' + CalcularDigitoNossoNumero(titulo);
    carteira = F(c.CART, 3);
    especieDocumento = QStringLiteral("DM");
    c.usoPreenchido(usoBanco, 7);
}

} // namespace quira::boleto

#pragma once
// Shorthands of the bank classes (internal to module/boleto): the fields of a title by the names
// the banks' manuals use, and the usual forms of Formatar and of the check digits.

#include "module/boleto/CobFormatacao.h"
#include "module/boleto/Cobranca.h"
#include "platform/base/Trim.h"

namespace quira::boleto::campos {

// Right-aligned, zero-filled.
inline QString F(const QString& x, int n) { return Formatar(x, n, false, u'0'); }
// Left-aligned, filled with c.
inline QString FL(const QString& x, int n, QChar c) { return Formatar(x, n, true, c); }
// Right-aligned, blank-filled.
inline QString FS(const QString& x, int n) { return Formatar(x, n, false, u' '); }
inline QString M10(const QString& s) { return detail::digito(detail::modulo10(s)); }
inline QString M11(const QString& s, int base) { return detail::digito(detail::modulo11(s, base)); }
inline int M11r(const QString& s, int base) { return detail::modulo11Resto(s, base); }
inline QString Copy(const QString& x, int inicio, int n) { return x.mid(inicio - 1, std::max(n, 0)); }
// Without blanks and control characters at both ends. Every test of a field's length or value
// is made on its trimmed text: a blank typed around a code must not choose another layout.
inline QString Trim(const QString& x) { return trimControls(x); }

// The digit of banks that print "P" for remainder 1.
inline QString DigitoPouZero(int resto)
{
    return resto == 1 ? QStringLiteral("P") : resto == 0 ? QStringLiteral("0") : QString::number(11 - resto);
}

struct Campos {
    explicit Campos(const TCobTitulo& t)
        : NN(t.NossoNumero), CART(t.Carteira), CED(t.Cedente.CodigoCedente),
          DCED(t.Cedente.DigitoCodigoCedente), CONV(t.Cedente.CodigoConvenio),
          EMP(t.Cedente.CodigoEmpresaBanco), AG(t.Cedente.ContaBancaria.CodigoAgencia),
          DA(t.Cedente.ContaBancaria.DigitoAgencia), POSTO(t.Cedente.ContaBancaria.PostoAgencia),
          CC(t.Cedente.ContaBancaria.NumeroConta), DC(t.Cedente.ContaBancaria.DigitoConta),
          CORR(t.Cedente.ContaBancaria.BancoCorrespondente),
          AGCORR(t.Cedente.ContaBancaria.CodigoAgenciaCorrespondente),
          USO(t.Cedente.ContaBancaria.UsoBanco), conta(t.Cedente.ContaBancaria)
    {
    }
    const QString &NN, &CART, &CED, &DCED, &CONV, &EMP, &AG, &DA, &POSTO, &CC, &DC, &CORR, &AGCORR, &USO;
    const TCobContaBancaria& conta;

    // The width of a beneficiary code printed with at least seven digits.
    int max7() const { return std::max(int(Trim(CED).size()), 7); }
    // Uso do banco as most banks print it: padded to n when there is any.
    void usoPreenchido(QString& usoBanco, int n) const
    {
        if (!Trim(USO).isEmpty())
            usoBanco = F(USO, n);
    }
};

} // namespace quira::boleto::campos

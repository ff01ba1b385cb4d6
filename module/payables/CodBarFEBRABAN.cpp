#include "module/payables/CodBarFEBRABAN.h"

#include "module/foundation/CheckDigits.h"

namespace quira {

namespace {

constexpr int Tamanho = 44;

QString s(const char* t) { return QString::fromUtf8(t); }

int digito(const QChar c) { return c.isDigit() && c.unicode() < 128 ? c.unicode() - u'0' : 0; }

// The date the free field starts with (YYYYMMDD): at position 24 on segment 6, at 20 on the others.
QDate vencimento(const QString& codigoBarra, const QDate& emissao)
{
    const int inicio = codigoBarra.mid(1, 1) == QLatin1String("6") ? 23 : 19;
    const QString texto = codigoBarra.mid(inicio, 8);
    if (texto.size() != 8)
        return {};
    for (const QChar c : texto)
        if (!c.isDigit() || c.unicode() >= 128)
            return {};
    const QDate d(texto.left(4).toInt(), texto.mid(4, 2).toInt(), texto.mid(6, 2).toInt());
    if (!d.isValid() || (emissao.isValid() && d < emissao))
        return {};
    return d;
}

} // namespace

int ModuloCodBarFEBRABAN(const QString& codigo)
{
    const QString tipo = codigo.mid(2, 1);
    return tipo == QLatin1String("6") || tipo == QLatin1String("7") ? 10 : 11;
}

QString DigitoBlocoFEBRABAN(const QString& bloco, int modulo) { return QString::number(DigitoModulo(bloco.left(11), modulo)); }

TCodBarFEBRABAN DecodificaCodBarFEBRABAN(const QString& codigoBarra, const QDate& emissao)
{
    // A shorter barcode would be cut into incomplete blocks and an amount read from the wrong
    // places; it is refused with the same text as a longer one.
    if (codigoBarra.size() != Tamanho)
        throw ECodBarFEBRABAN(s("Atenção! Quantidade de dígitos do Código de Barra Incorreta!"));
    TCodBarFEBRABAN r;
    r.codigoBarra = codigoBarra;
    bool numero = false;
    const qlonglong centavos = codigoBarra.mid(4, 11).toLongLong(&numero);
    r.Valor = numero ? double(centavos) / 100.0 : 0.0;
    r.DataVencimento = vencimento(codigoBarra, emissao);
    const int modulo = ModuloCodBarFEBRABAN(codigoBarra);
    if (DigitoModulo(codigoBarra.left(3) + codigoBarra.mid(4), modulo) != digito(codigoBarra[3]))
        throw ECodBarFEBRABAN(s("Atenção! Dígito Verificador não confere!"));
    QString* blocos[] = {&r.linhaDigitavelBloco1, &r.linhaDigitavelBloco2, &r.linhaDigitavelBloco3, &r.linhaDigitavelBloco4};
    for (int k = 0; k < 4; ++k) {
        const QString bloco = codigoBarra.mid(11 * k, 11);
        *blocos[k] = bloco + DigitoBlocoFEBRABAN(bloco, modulo);
    }
    return r;
}

bool CodBarFEBRABANComVencimento(const QString& codigoBarra, const QDate& emissao)
{
    return codigoBarra.size() == Tamanho && vencimento(codigoBarra, emissao).isValid();
}

} // namespace quira

/*
 * Cleans and pads field texts to fixed widths, lays texts into edit masks, and computes due-date
 * factors and modulo 10 and 11 check digits. The integer routines in detail do the arithmetic, and
 * the public functions turn their results into text. Formatting replaces characters it cannot
 * carry, whereas the check digits throw on a non-digit, so their input must be digits beforehand.
 * The two Banestes digits depend on each other and have to be computed together.
 */
#include "module/boleto/CobFormatacao.h"

#include "platform/base/DigitSums.h"
#include "platform/base/Errors.h"
#include "platform/base/Trim.h"

#include <QList>
#include <algorithm>

namespace quira::boleto {

namespace detail {

[[noreturn]] void naoNumerico(QChar c)
{
    throwNotAnInteger(c);
}

// Holds for 0 to 9 alone; a remainder of 10 has no single character, which is why the
// remainder-only forms use QString::number instead.
QString digito(int d)
{
    return QString(QChar(char16_t(u'0' + d)));
}

int modulo10(QStringView digitos)
{
    return modulo10Digit(digitos);
}

int modulo11Resto(QStringView digitos, int base)
{
    return modulo11Sum(digitos, base) % 11;
}

int modulo11(QStringView digitos, int base)
{
    // The difference runs from 1 to 11. Remainder 0 gives 11 and remainder 1 gives 10, and both
    // become 0; remainder 4 gives 7.
    const int d = 11 - modulo11Resto(digitos, base);
    return d > 9 ? 0 : d;
}

int modulo11Alternativo(QStringView digitos, int base)
{
    const int r = modulo11Resto(digitos, base);
    return r == 0 ? 1 : r == 1 ? 0 : 11 - r;
}

} // namespace detail

using detail::digito;

namespace {

// The printable ASCII characters a bank field may carry: all of 32..126 except '?'.
inline bool permitido(char16_t c)
{
    return c >= 32 && c <= 126 && c != u'?';
}

// Maps one UTF-16 unit to exactly one, so Formatar can count its widths before cleaning. For
// example 'ã' (227) is raised to 195 and becomes 'A', while 'º' has no entry and becomes a blank.
inline char16_t limpa(char16_t c)
{
    if (c < 128) {
        if (c >= u'a' && c <= u'z')
            return char16_t(c - 32);
        return permitido(c) ? c : u' ';
    }
    const char16_t u = QChar::toUpper(c);
    // A few characters beyond ASCII have an ASCII capital, such as the dotless i, whose capital is
    // 'I'.
    if (permitido(u))
        return u;
    if (u >= 192 && u <= 196)
        return u'A';
    if (u == 199)
        return u'C';
    if (u >= 200 && u <= 203)
        return u'E';
    if (u >= 204 && u <= 207)
        return u'I';
    if (u == 209)
        return u'N';
    if (u >= 210 && u <= 214)
        return u'O';
    if (u >= 217 && u <= 220)
        return u'U';
    return u' ';
}

} // namespace

QString Formatar(QStringView texto, int largura, bool alinharEsquerda, QChar preenchimento)
{
    largura = std::max(largura, 0);
    char16_t fill = preenchimento.unicode();
    // A lower-case fill is raised as the text is, so 'x' pads with 'X'.
    if (fill >= u'a' && fill <= u'z')
        fill = char16_t(fill - 32);
    else if (!((fill >= u'0' && fill <= u'9') || (fill >= u'A' && fill <= u'Z')))
        fill = u' ';

    // Trimming comes before measuring, so outer blanks neither use up the width nor push out real
    // characters.
    const QStringView aparado = trimControls(texto);
    const qsizetype mantidos = std::min<qsizetype>(aparado.size(), largura);
    const qsizetype preenchidos = largura - mantidos;
    // With "12345" and width 3, right alignment starts at 2 and keeps "345"; left alignment starts
    // at 0 and keeps "123".
    const qsizetype origem = alinharEsquerda ? 0 : aparado.size() - mantidos;

    // The buffer starts without contents. Fill and kept characters add up to largura, so each
    // position is written once, on whichever side the fill goes.
    QString resultado(largura, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(resultado.data());
    if (!alinharEsquerda)
        out = std::fill_n(out, preenchidos, fill);
    const QChar* in = aparado.data() + origem;
    for (qsizetype i = 0; i < mantidos; ++i)
        *out++ = limpa(in[i].unicode());
    if (alinharEsquerda)
        std::fill_n(out, preenchidos, fill);
    return resultado;
}

// Parses the mask into places and literals, then walks them against the text. "00000-000;0;_"
// turns "12345678" into "12345-678" and "1234" into "1234_-___".
QString FormatarMascara(QStringView mascara, QStringView texto)
{
    // A position of the mask: a place for one character of the text, or a literal.
    struct Posicao {
        bool lugar;
        QChar literal;
    };
    QList<Posicao> posicoes;
    bool reverso = false;
    bool salvaLiterais = true;
    QChar branco = u' ';

    qsizetype i = 0;
    for (; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        if (c == u';')
            break;
        switch (c.unicode()) {
        case u'\\':
            // The escaped character is taken as a literal, even a ';', which would otherwise end
            // the section. A backslash at the very end adds nothing.
            if (++i < mascara.size())
                posicoes.append({false, mascara[i]});
            break;
        case u'!':
            reverso = true;
            break;
        // The case marks are consumed without effect: the text keeps its own case.
        case u'>':
        case u'<':
            break;
        case u'0': case u'9': case u'#': case u'L': case u'l':
        case u'A': case u'a': case u'C': case u'c':
            posicoes.append({true, QChar()});
            break;
        case u'_':
            posicoes.append({false, QChar(u' ')});
            break;
        default:
            posicoes.append({false, c});
        }
    }
    if (i < mascara.size()) {
        const qsizetype fimSalva = mascara.indexOf(u';', i + 1);
        const QStringView salva = fimSalva < 0 ? mascara.mid(i + 1) : mascara.mid(i + 1, fimSalva - i - 1);
        // Literals are left out of the saved value only when this section is exactly "0"; a mask
        // without the section counts as saving them.
        salvaLiterais = !(salva.size() == 1 && salva[0] == u'0');
        if (fimSalva >= 0 && fimSalva + 1 < mascara.size())
            branco = mascara[fimSalva + 1];
    }
    if (salvaLiterais)
        return texto.toString();

    QString resultado;
    resultado.reserve(posicoes.size() + texto.size());
    if (!reverso) {
        qsizetype t = 0;
        for (const Posicao& p : posicoes) {
            if (!p.lugar)
                resultado.append(p.literal);
            else
                resultado.append(t < texto.size() ? texto[t++] : branco);
        }
        // Text beyond the last place is appended, not cut.
        resultado.append(texto.mid(std::min(t, texto.size())));
        return resultado;
    }
    // Laid in from the right: the text's last character takes the mask's last place.
    qsizetype t = texto.size();
    // The result is built back to front and reversed afterwards; characters left over go in front.
    // "!000-0;0" with "12345" collects "5-432", reverses it to "234-5" and returns "1234-5".
    for (qsizetype k = posicoes.size() - 1; k >= 0; --k) {
        const Posicao& p = posicoes[k];
        if (!p.lugar)
            resultado.append(p.literal);
        else
            resultado.append(t > 0 ? texto[--t] : branco);
    }
    std::reverse(resultado.begin(), resultado.end());
    return texto.left(t).toString() + resultado;
}

QString RemoveZerosEsquerda(QStringView texto)
{
    // Whatever is not '-' or 1 to 9 is skipped, letters included: "A012" gives "12".
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c == u'-' || (c >= u'1' && c <= u'9'))
            return texto.mid(i).toString();
    }
    return QString();
}

namespace detail {
qint64 fatorVencimento(const QDate& vencimento)
{
    // 07/10/1997 as a Julian day number.
    constexpr qint64 base = 2450729;
    qint64 dias = vencimento.toJulianDay() - base;
    // The factor cycles through the 9000 values 1000 to 9999: day 9999 stays, day 10000 gives
    // 1000, day 18999 gives 9999 and day 19000 gives 1000 again.
    if (dias >= 10000)
        dias = 1000 + (dias - 1000) % 9000;
    return dias;
}
} // namespace detail

QString CalculaFatorVencimento(const QDate& vencimento)
{
    // Tested first because an unset QDate has no Julian day that could be counted from the base.
    if (!vencimento.isValid())
        return QStringLiteral("0000");
    return QString::number(detail::fatorVencimento(vencimento));
}

QString Modulo10(QStringView digitos)
{
    return digito(detail::modulo10(digitos));
}

QString Modulo11(QStringView digitos, int base, bool somenteResto)
{
    if (somenteResto)
        return QString::number(detail::modulo11Resto(digitos, base));
    return digito(detail::modulo11(digitos, base));
}

QString Modulo11Base9(QStringView digitos)
{
    return Modulo11(digitos, 9, false);
}

QString Modulo11Alternativo(QStringView digitos, int base, bool somenteResto)
{
    // The remainder is the same as in Modulo11; the alternative rule affects only the digit
    // derived from it.
    if (somenteResto)
        return QString::number(detail::modulo11Resto(digitos, base));
    return digito(detail::modulo11Alternativo(digitos, base));
}

QString DigitoBancoRural(QStringView digitos)
{
    static constexpr char16_t pesos[] = u"019731973197319731973";
    // The array also holds the terminating null, which is no weight.
    constexpr qsizetype maximo = std::size(pesos) - 1;
    if (digitos.size() > maximo)
        throw Exception(QStringLiteral("O dígito do Banco Rural aceita no máximo %1 dígitos; \"%2\" tem %3")
                            .arg(maximo).arg(digitos).arg(digitos.size()));
    int soma = 0;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        const QChar c = digitos[i];
        if (c.unicode() < u'0' || c.unicode() > u'9')
            detail::naoNumerico(c);
        // Weights are assigned from the left, so a leading zero shifts all the others. "123" gives
        // 1*0 + 2*1 + 3*9 = 29, digit 9.
        soma += (c.unicode() - u'0') * (pesos[i] - u'0');
    }
    return digito(soma % 10);
}

int DigitoBanestes1(QStringView digitos)
{
    // Subtracting 9 from a product above 9 adds its two digits: plain modulo 10.
    return detail::modulo10(digitos);
}

// Appends digito1 to the digits and takes modulo 11 with weights 2 to 7. Remainder 1 would need
// the digit 10, so digito1 is raised and the sum taken again. Its weight is 2, so the remainder
// moves from 1 to 3, or to 5 when 9 wraps to 0, and the second pass ends the loop.
int DigitoBanestes2(QStringView digitos, int& digito1)
{
    QString texto = digitos.toString() + QChar(u'0');
    for (;;) {
        texto.back() = QChar(char16_t(u'0' + digito1));
        const int r = detail::modulo11Resto(texto, 7);
        if (r != 1)
            return r == 0 ? 0 : 11 - r;
        digito1 = (digito1 + 1) % 10;
    }
}

QString DuploDigitoBanestes(QStringView digitos)
{
    int d1 = DigitoBanestes1(digitos);
    // d1 may be changed here, so it is turned into text only afterwards. For "16" it starts as 6,
    // the sum 34 leaves remainder 1, d1 becomes 7, the sum 36 leaves 3, and the result is "78".
    const int d2 = DigitoBanestes2(digitos, d1);
    return digito(d1) + digito(d2);
}

} // namespace quira::boleto

/*
 * Spells numbers and money amounts in Portuguese. A number is cut into groups of three digits,
 * each group is spelled and given its scale word, and the pieces are joined by rules that depend
 * on the last group. Amounts are first rounded to cents, then the whole part and the cents are
 * spelled separately, each followed by the currency word held in the Extenso object. The free
 * functions for amounts use a default object, so they always speak of reais and centavos.
 */
#include "platform/report/Extenso.h"

#include "platform/base/Rounding.h"

#include <QStringList>

namespace quira::report {

namespace {

const char* const kUnits[] = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove",
                              "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete",
                              "dezoito", "dezenove"};
// The first two entries are never read: values below 20 come whole from kUnits.
const char* const kTens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
                             "noventa"};
const char* const kHundreds[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos",
                                 "setecentos", "oitocentos", "novecentos"};

struct Scale {
    const char* singular;
    const char* plural;
};
// Index 0 is the units group; "mil" has no "um" before it.
const Scale kScales[] = {{"", ""}, {"mil", "mil"}, {"milhão", "milhões"}, {"bilhão", "bilhões"},
                         {"trilhão", "trilhões"}, {"quatrilhão", "quatrilhões"}, {"quintilhão", "quintilhões"}};

// The word tables hold UTF-8, and words such as "três" and "milhão" need it decoded.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// 1..999
QString group(int n)
{
    // Exactly 100 is "cem"; from 101 on the table's "cento" applies, as in "cento e um".
    if (n == 100)
        return QStringLiteral("cem");
    QStringList parts;
    if (n >= 100)
        parts << u8(kHundreds[n / 100]);
    const int rest = n % 100;
    if (rest >= 20) {
        parts << u8(kTens[rest / 10]);
        if (rest % 10)
            parts << u8(kUnits[rest % 10]);
    } else if (rest > 0) {
        parts << u8(kUnits[rest]);
    }
    // 342 gives "trezentos", "quarenta" and "dois", joined as "trezentos e quarenta e dois".
    return parts.join(QStringLiteral(" e "));
}

// Whole number in words. The last group is joined with "e" when it is below one hundred or a
// round hundred ("mil e cinco", "mil e quinhentos", "mil duzentos e trinta"); larger groups are
// separated by commas ("um milhão, duzentos mil").
QString wholeNumber(std::uint64_t n)
{
    if (n == 0)
        return QStringLiteral("zero");
    // A 64-bit value has at most seven groups, which is the length of kScales.
    QList<int> groups;   // least significant first
    while (n > 0) {
        groups << int(n % 1000);
        n /= 1000;
    }
    // Zero groups are dropped, so each part carries its scale index; its place in the list no
    // longer tells it.
    struct Part {
        QString words;
        int index;   // 0 units, 1 thousands, 2 millions...
        int value;
    };
    QList<Part> parts;   // non-zero groups, most significant first
    for (int i = int(groups.size()) - 1; i >= 0; --i) {
        const int g = groups[i];
        if (g == 0)
            continue;
        QString w;
        if (i == 0)
            w = group(g);
        else if (i == 1)
            w = g == 1 ? u8(kScales[1].singular) : group(g) + QStringLiteral(" mil");
        else
            w = group(g) + u8(" ") + u8(g == 1 ? kScales[i].singular : kScales[i].plural);
        parts.append({w, i, g});
    }
    // There is at least one part, since zero returned earlier.
    QString out = parts.first().words;
    // 1234567 becomes "um milhão, duzentos e trinta e quatro mil quinhentos e sessenta e sete": a
    // comma before the thousands, and a bare space before the units because 567 is neither below
    // 100 nor a round hundred.
    for (int k = 1; k < parts.size(); ++k) {
        const Part& p = parts[k];
        if (k == parts.size() - 1 && (p.value < 100 || p.value % 100 == 0))
            out += QStringLiteral(" e ") + p.words;
        else if (p.index == 0 && parts[k - 1].index == 1)
            out += QStringLiteral(" ") + p.words;
        else
            out += QStringLiteral(", ") + p.words;
    }
    return out;
}

// "de" goes between a round million (billion, ...) and the currency: "um milhão de reais".
bool needsDe(std::uint64_t n)
{
    return n >= 1000000 && n % 1000000 == 0;
}

QString amountWords(Currency value, const Extenso& e)
{
    // Rounding comes first, so the division to cents drops nothing and the sign is taken from the
    // rounded amount: -0.004 is "zero reais", without "menos".
    const std::int64_t totalCents = roundHalfAwayFromZero(value, 2).raw() / (Currency::Scale / 100);
    const bool negative = totalCents < 0;
    const std::uint64_t abs = negative ? std::uint64_t(-totalCents) : std::uint64_t(totalCents);
    const std::uint64_t whole = abs / 100;
    const int cents = int(abs % 100);

    QString out;
    // The whole part is left out when it is zero and there are cents, so 0.50 reads "cinquenta
    // centavos".
    if (whole > 0 || cents == 0) {
        out = wholeNumber(whole);
        const QString& currency = whole == 1 ? e.moedaSingular : e.moedaPlural;
        // With an empty currency word neither the space nor "de" is added, which leaves a plain
        // number.
        if (!currency.isEmpty())
            out += (needsDe(whole) ? QStringLiteral(" de ") : QStringLiteral(" ")) + currency;
    }
    if (cents > 0) {
        QString c = wholeNumber(std::uint64_t(cents));
        const QString& word = cents == 1 ? e.centavoSingular : e.centavoPlural;
        if (!word.isEmpty())
            c += QStringLiteral(" ") + word;
        if (!out.isEmpty())
            out += QStringLiteral(" e ");
        out += c;
    }
    if (negative)
        out = QStringLiteral("menos ") + out;
    return out;
}

} // namespace

QString valorPorExtenso(Currency amount)
{
    return Extenso().porExtenso(amount);
}

QString valorPorExtenso(double amount)
{
    return valorPorExtenso(Currency::fromDouble(amount));
}

QString numeroPorExtenso(std::int64_t number)
{
    const bool negative = number < 0;
    // Negating in unsigned arithmetic also covers the smallest int64, whose positive counterpart
    // does not fit in the signed type.
    const std::uint64_t abs = negative ? std::uint64_t(0) - std::uint64_t(number) : std::uint64_t(number);
    const QString words = wholeNumber(abs);
    return negative ? QStringLiteral("menos ") + words : words;
}

void Extenso::setValor(double value)
{
    valor_ = Currency::fromDouble(value);
}

QString Extenso::texto() const
{
    return porExtenso(valor_);
}

QString Extenso::porExtenso(Currency value) const
{
    return amountWords(value, *this);
}

} // namespace quira::report

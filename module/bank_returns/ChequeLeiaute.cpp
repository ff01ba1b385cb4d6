#include "module/bank_returns/ChequeLeiaute.h"

#include "module/bank_returns/ImpressaoFormulario.h"
#include "module/foundation/TextHelpers.h"

#include <algorithm>

namespace quira::bank_returns {

QString ValorCheque(double valor)
{
    return TextoFormato(QStringLiteral("###,###,##0.00"), valor);
}

QString ValorChequeEntreParenteses(double valor)
{
    return u'(' + ValorCheque(valor) + u')';
}

namespace {

// One line of the words over the positions i to `ultima` of the words (1-based): the words'
// characters, and once they have ended (an empty position, then another), asterisks up to
// `fimAsteriscos` and ")". Returns whether the line was closed that way.
bool MontaLinha(const QString& w, QString& linha, int& i, int ultima, int fimAsteriscos)
{
    int brancos = 0;
    bool fechada = false;
    while (i <= ultima && brancos <= 1) {
        if (i <= w.size()) {
            brancos = 0;
            linha += w.at(i - 1);
            ++i;
        } else if (brancos == 0) {
            brancos = 1;
            ++i;
        } else {
            if (i + 1 <= fimAsteriscos) {
                linha += QString(fimAsteriscos - i, u'*');
                i = fimAsteriscos + 2;
            } else {
                ++i;
            }
            linha += u')';
            fechada = true;
            brancos = 2;
        }
    }
    return fechada;
}

} // namespace

LinhasExtenso ExtensoCheque(const QString& palavras, double valor, bool valorNaLinha)
{
    const QString w = MaiusculasAscii(palavras);
    const int n = valorNaLinha ? int(ValorCheque(valor).size()) : 0;
    // Without the figures the first line ends at position 55 and the second runs from 56 to 110;
    // the figures take their length and three characters from both lines' filler.
    const int ultimaPrimeira = valorNaLinha ? 52 - n : 55;
    const int inicioSegunda = valorNaLinha ? 53 - n : 56;
    const int fimAsteriscosSegunda = valorNaLinha ? 107 - n : 110;

    LinhasExtenso r;
    r.primeira = valorNaLinha ? ValorChequeEntreParenteses(valor) + u'(' : QStringLiteral("(");
    int i = 1;
    const bool fechada = MontaLinha(w, r.primeira, i, ultimaPrimeira, ultimaPrimeira);
    if (fechada) {
        const int asteriscos = 111 - n - i;
        r.segunda = u'(' + QString(std::max(0, asteriscos), u'*') + u')';
    } else {
        i = inicioSegunda;
        MontaLinha(w, r.segunda, i, 110, fimAsteriscosSegunda);
    }
    return r;
}

qint64 ProximoNumeroCheque(const QStringList& documentos)
{
    qint64 maior = 0;
    for (const QString& d : documentos) {
        const QString t = d.trimmed();
        if (t.isEmpty() || t.size() > 18 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        maior = std::max(maior, t.toLongLong());
    }
    return maior + 1;
}

QString NominalCheque(const QString& nominal)
{
    return nominal + QString(std::max<qsizetype>(0, 55 - nominal.size()), u'*');
}

QString DataCheque(const QString& cidade, const QDate& data)
{
    return cidade + QStringLiteral(", ") + QStringLiteral("%1").arg(data.day(), 2, 10, QLatin1Char('0')) + QStringLiteral("    ")
           + NomeMes(data.month());
}

QString AnoCheque(const QDate& data)
{
    return QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
}

QString ListaTitulosVerso(const QList<TituloVerso>& titulos)
{
    QStringList itens;
    for (const TituloVerso& t : titulos) {
        const bool semNumeroBanco = t.numeroBanco == QLatin1String(".") || t.numeroBanco == QLatin1String("-");
        itens << t.especie + u'-' + (semNumeroBanco ? t.numero : t.numeroBanco);
    }
    return itens.join(QStringLiteral(", "));
}

QStringList FatiasVerso(const QString& lista)
{
    QStringList fatias{lista.left(20)};
    for (int k = 0; k < 5; ++k)
        fatias << lista.mid(20 + 60 * k, 60);
    return fatias;
}

} // namespace quira::bank_returns

#include "tests/support/RetornoFicticio.h"

#include <QList>

namespace quira::test {

namespace {

QByteArray em(const QByteArray& linha, int inicio, int tamanho)
{
    return linha.mid(inicio - 1, tamanho);
}

void poe(QByteArray& linha, int inicio, const QByteArray& texto)
{
    if (linha.size() < inicio - 1 + texto.size())
        linha = linha.leftJustified(inicio - 1 + texto.size(), ' ');
    linha.replace(inicio - 1, texto.size(), texto);
}

} // namespace

namespace {

// The item places of a layout's segments A, J, O and N, and whether the A's payment date and paid
// amount are filled in only where the remittance left them empty (zeros or blanks).
struct Lugares {
    int a, j, o, n;
    bool soVazios;
    int i = 0;          // segment I (Santander's), 0 where the layout has none
    bool hsbc = false;  // HSBC: header 181/1 "0" (payments), A (item 74/16) and J only, nothing filled in
};

bool vazio(const QByteArray& texto)
{
    for (char c : texto)
        if (c != '0' && c != ' ')
            return false;
    return true;
}

QByteArray Responde(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos, const Lugares& lugares)
{
    QByteArray saida;
    const QList<QByteArray> linhas = remessa.split('\n');
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        QByteArray linha = linhas[n];
        if (n == linhas.size() - 1 && linha.isEmpty())
            break;
        const bool cr = linha.endsWith('\r');
        if (cr)
            linha.chop(1);
        const char tipo = linha.size() >= 8 ? linha[7] : ' ';
        const char segmento = linha.size() >= 14 ? linha[13] : ' ';
        if (tipo == '0') {
            poe(linha, 143, "2");
            if (lugares.hsbc)
                poe(linha, 181, "0");
        } else if (tipo == '3' && (QByteArray(lugares.hsbc ? "AJ" : "AJON").contains(segmento) || (segmento == 'I' && lugares.i > 0))
                   && !(segmento == 'J' && em(linha, 18, 2) == "52")) {
            const int lugarItem = segmento == 'A'   ? lugares.a
                                  : segmento == 'J' ? lugares.j
                                  : segmento == 'O' ? lugares.o
                                  : segmento == 'I' ? lugares.i
                                                    : lugares.n;
            const QByteArray item = em(linha, lugarItem, lugares.hsbc && segmento == 'A' ? 16 : 20).trimmed();
            if (!item.isEmpty()) {
                poe(linha, 231, codigos.value(item, "00").leftJustified(10, ' ', true));
                if (segmento == 'A' && !lugares.hsbc) {
                    if (!lugares.soVazios || vazio(em(linha, 155, 8)))
                        poe(linha, 155, em(linha, 94, 8));
                    if (!lugares.soVazios || vazio(em(linha, 163, 15)))
                        poe(linha, 163, em(linha, 120, 15));
                }
            }
        }
        saida += linha;
        saida += cr ? "\r\n" : "\n";
    }
    return saida;
}

} // namespace

QByteArray RetornoItau(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos)
{
    return Responde(remessa, codigos, {74, 183, 175, 196, false});
}

QByteArray RetornoCNAB240(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos)
{
    return Responde(remessa, codigos, {74, 183, 123, 18, true});
}

QByteArray RetornoHSBC(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos)
{
    return Responde(remessa, codigos, {74, 183, 0, 0, true, 0, true});
}

QByteArray RetornoSantander(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos)
{
    return Responde(remessa, codigos, {74, 183, 123, 18, true, 136});
}

} // namespace quira::test

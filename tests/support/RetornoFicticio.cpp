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

QByteArray RetornoItau(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos)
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
        } else if (tipo == '3' && QByteArray("AJON").contains(segmento)
                   && !(segmento == 'J' && em(linha, 18, 2) == "52")) {
            const int lugarItem = segmento == 'A' ? 74 : segmento == 'J' ? 183 : segmento == 'O' ? 175 : 196;
            const QByteArray item = em(linha, lugarItem, 20).trimmed();
            if (!item.isEmpty()) {
                poe(linha, 231, codigos.value(item, "00").leftJustified(10, ' ', true));
                if (segmento == 'A') {
                    poe(linha, 155, em(linha, 94, 8));
                    poe(linha, 163, em(linha, 120, 15));
                }
            }
        }
        saida += linha;
        saida += cr ? "\r\n" : "\n";
    }
    return saida;
}

} // namespace quira::test

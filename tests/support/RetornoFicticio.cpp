/*
 * Builds a bank's answer by rewriting a remittance line by line as fixed columns. The exported
 * functions each hand a lambda to `CadaLinha`, which strips the line ends, calls it and joins the
 * results; `em` and `poe` read and write columns counted from 1. The CNAB 240 banks share
 * `Responde` and differ just in the `Lugares` they pass. PAGFOR also edits the line it received,
 * while Safra and Unibanco write payment lines afresh from the untouched input. No state passes
 * from one line to the next.
 */
#include "tests/support/RetornoFicticio.h"

#include <QList>

namespace quira::test {

namespace {

// Columns count from 1, so 74/20 reads bytes 73 to 92. On a line that ends early the result is
// shorter, or empty.
QByteArray em(const QByteArray& linha, int inicio, int tamanho)
{
    return linha.mid(inicio - 1, tamanho);
}

// Replaces as many bytes as it writes, so the columns after it do not shift. A line too short is
// first filled with blanks. The text goes in whole, so callers cut it to the field's width.
void poe(QByteArray& linha, int inicio, const QByteArray& texto)
{
    if (linha.size() < inicio - 1 + texto.size())
        linha = linha.leftJustified(inicio - 1 + texto.size(), ' ');
    linha.replace(inicio - 1, texto.size(), texto);
}

// Each line of a file (without its end) through `responde`, joined again with the end it had.
template <typename F>
QByteArray CadaLinha(const QByteArray& remessa, F responde)
{
    QByteArray saida;
    const QList<QByteArray> linhas = remessa.split('\n');
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        QByteArray linha = linhas[n];
        // A file ending in a line feed splits into one extra empty piece: "a\nb\n" gives three.
        // Dropping it keeps the answer from growing by a blank line.
        if (n == linhas.size() - 1 && linha.isEmpty())
            break;
        // The CR is taken off before the callback, because a line padded by `poe` would otherwise
        // keep it in the middle of the data.
        const bool cr = linha.endsWith('\r');
        if (cr)
            linha.chop(1);
        saida += responde(linha, n);
        saida += cr ? "\r\n" : "\n";
    }
    return saida;
}

// Empty text counts as empty too, so a field beyond the end of a short line is treated as one the
// remittance left blank.
bool vazio(const QByteArray& texto)
{
    for (char c : texto)
        if (c != '0' && c != ' ')
            return false;
    return true;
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

// Column 8 gives the record type and column 14 the segment. Lines too short to have them read as
// blank and pass unchanged, as does a J record with "52" at 18/2.
QByteArray Responde(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos, const Lugares& lugares)
{
    return CadaLinha(remessa, [&](QByteArray linha, qsizetype) {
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
            // The trimmed text is the key into `codigos`. Zeros stay, so "000123" and "123" are
            // different items.
            const QByteArray item = em(linha, lugarItem, lugares.hsbc && segmento == 'A' ? 16 : 20).trimmed();
            if (!item.isEmpty()) {
                // Padded or cut to exactly ten bytes, filling columns 231 to 240: "00" becomes
                // "00" and eight blanks.
                poe(linha, 231, codigos.value(item, "00").leftJustified(10, ' ', true));
                if (segmento == 'A' && !lugares.hsbc) {
                    // With `soVazios`, a date of "00000000" at 155/8 takes the one at 94/8 and a
                    // date already there stays. Without it, both fields are overwritten.
                    if (!lugares.soVazios || vazio(em(linha, 155, 8)))
                        poe(linha, 155, em(linha, 94, 8));
                    if (!lugares.soVazios || vazio(em(linha, 163, 15)))
                        poe(linha, 163, em(linha, 120, 15));
                }
            }
        }
        return linha;
    });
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
    // The zeros for O and N are not read, as the `hsbc` flag lets just A and J through.
    return Responde(remessa, codigos, {74, 183, 0, 0, true, 0, true});
}

QByteArray RetornoSantander(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos)
{
    return Responde(remessa, codigos, {74, 183, 123, 18, true, 136});
}

} // namespace quira::test

namespace quira::test {

QByteArray RetornoBradescoPagfor(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos)
{
    return CadaLinha(remessa, [&](QByteArray linha, qsizetype n) {
        if (n == 0) {
            poe(linha, 106, "1");
            poe(linha, 68, "2");
        } else if (linha.startsWith('1')) {
            poe(linha, 279, codigos.value(em(linha, 120, 16).trimmed(), "BW").leftJustified(10, ' ', true));
            if (vazio(em(linha, 266, 8)))
                poe(linha, 266, em(linha, 166, 8));
            if (vazio(em(linha, 205, 15))) {
                // The ten digits at 195 are spread over 15 columns: "0000012345" gives
                // "0000000000123" at 205/13 and "45" at 218/2.
                poe(linha, 205, "00000" + em(linha, 195, 8));
                poe(linha, 218, em(linha, 203, 2));
            }
        }
        return linha;
    });
}

QByteArray RetornoSafra(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos)
{
    return CadaLinha(remessa, [&](const QByteArray& remessaLinha, qsizetype n) {
        QByteArray linha = remessaLinha;
        if (n == 0) {
            poe(linha, 2, "2");
            return linha;
        }
        if (!linha.startsWith('1'))
            return linha;
        const QByteArray modalidade = em(remessaLinha, 140, 3);
        const bool boleto = modalidade == "COB" || modalidade == "CAB";
        const QByteArray item = em(remessaLinha, 39, 24);
        const QByteArray valor = em(remessaLinha, 127, 13);
        const QByteArray valorPago = em(remessaLinha, 367, 13);
        const QByteArray pago = em(remessaLinha, 361, 6);
        // Everything after column 107 is blanked, so the fields below must be read from
        // `remessaLinha`, and a column not written here comes out blank.
        linha = remessaLinha.left(107).leftJustified(400, ' ');
        poe(linha, 108, boleto ? "K" : "L");
        poe(linha, 109, codigos.value(item.trimmed(), "01").left(2));
        poe(linha, 111, em(remessaLinha, 111, 10));
        // The last 15 of the item's 24 columns, untrimmed: an item aligned to the left would lose
        // its start.
        poe(linha, 121, item.right(15));
        poe(linha, 147, em(remessaLinha, 121, 6));
        poe(linha, 153, valor);
        poe(linha, 296, em(remessaLinha, 264, 30));
        if (boleto) {
            poe(linha, 358, valorPago);
            poe(linha, 371, pago);
        } else {
            poe(linha, 218, valorPago);
            poe(linha, 247, em(remessaLinha, 143, 3));
            poe(linha, 250, em(remessaLinha, 146, 7));
            poe(linha, 260, em(remessaLinha, 156, 10));
            poe(linha, 385, pago);
        }
        poe(linha, 395, em(remessaLinha, 395, 6));
        return linha;
    });
}

QByteArray RetornoUnibanco(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos)
{
    return CadaLinha(remessa, [&](const QByteArray& remessaLinha, qsizetype n) {
        const char tipo = remessaLinha.isEmpty() ? ' ' : remessaLinha[0];
        // These lines keep their text and are just padded; one longer than 500 is not cut.
        if (n == 0 || (tipo != '1' && tipo != '2'))
            return remessaLinha.leftJustified(500, ' ');
        QByteArray linha(500, ' ');
        if (tipo == '1') {
            // Of the 25 columns at 44, the last ten are kept, 59 to 68. `codigos` is not consulted
            // for this record type.
            const QByteArray item = em(remessaLinha, 44, 25).right(10);
            const QByteArray data = em(remessaLinha, 84, 6);
            poe(linha, 1, "1");
            poe(linha, 215, "409");
            poe(linha, 273, item);
            poe(linha, 376, "17");
            poe(linha, 378, data);
            poe(linha, 399, data);
            poe(linha, 405, em(remessaLinha, 90, 13));
            poe(linha, 488, em(remessaLinha, 142, 13));
            return linha;
        }
        // Taxes carry their item at 248/11 and no favoured account; the other records, at 68/15.
        const bool tributo = !vazio(em(remessaLinha, 248, 11));
        // Both kinds of item end up 15 wide for 79/15: a tax item "00000001234" becomes
        // "000000000001234".
        const QByteArray item = tributo ? em(remessaLinha, 248, 11).rightJustified(15, '0') : em(remessaLinha, 68, 15);
        const QByteArray data = em(remessaLinha, 89, 6);
        poe(linha, 1, "2");
        if (!tributo) {
            poe(linha, 44, em(remessaLinha, 33, 4));
            poe(linha, 48, em(remessaLinha, 37, 4));
            poe(linha, 52, em(remessaLinha, 41, 10));
            poe(linha, 324, em(remessaLinha, 313, 1));
            poe(linha, 325, em(remessaLinha, 314, 1));
        }
        poe(linha, 65, "0");
        poe(linha, 66, em(remessaLinha, 55, 13));
        poe(linha, 79, item);
        poe(linha, 106, em(remessaLinha, 95, 30));
        poe(linha, 253, data);
        poe(linha, 351, data);
        poe(linha, 376, "52");
        // The key is the number without leading zeros: "000000000001234" is looked up as "1234".
        // An item that is not a number is looked up as "0".
        poe(linha, 384, codigos.value(QByteArray::number(item.toLongLong()), "  ").left(2));
        return linha;
    });
}

} // namespace quira::test

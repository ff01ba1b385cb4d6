#pragma once
// What the record tests of the CNAB 240 writers read their output with: the clock pinned for a
// test, the lines one layout writes for an in-memory batch (without CR LF), a field by its 1-based
// positions, the lines of one lote, the segments of a lote with their numbers, and a valid boleto.

#include "module/payments/LeiauteRemessa.h"
#include "platform/base/Clock.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace quira::test {

struct RelogioFixo {
    explicit RelogioFixo(const QDateTime& momento) { Clock::setFixed(momento); }
    ~RelogioFixo() { Clock::reset(); }
};

template <class Leiaute>
QList<QByteArray> EscreveLinhas(payments::FonteRemessaMemoria& fonte, payments::TotaisRemessa* totais = nullptr)
{
    payments::SaidaMemoria saida;
    payments::TotaisRemessa t;
    Leiaute().escreve(fonte, saida, totais ? *totais : t);
    QList<QByteArray> linhas = saida.conteudo().split('\n');
    linhas.removeLast();
    for (QByteArray& l : linhas)
        l.chop(1);
    return linhas;
}

inline QByteArray Em(const QByteArray& linha, int inicio, int fim)
{
    return linha.mid(inicio - 1, fim - inicio + 1);
}

// The lines of the (last) lote of a modality, its header first and its trailer last.
inline QList<QByteArray> LoteDaModalidade(const QList<QByteArray>& linhas, const char* modalidade)
{
    QList<QByteArray> r;
    for (const QByteArray& l : linhas) {
        if (l[7] == '1' && Em(l, 12, 13) == modalidade)
            r = {l};
        else if (!r.isEmpty() && r.back()[7] != '5')
            r << l;
    }
    return r;
}

// "A00001", "B00002"...: the segment and number of each detail record of a lote.
inline QStringList Segmentos(const QList<QByteArray>& lote)
{
    QStringList r;
    for (const QByteArray& l : lote.mid(1, lote.size() - 2))
        r << QString::fromLatin1(Em(l, 14, 14) + Em(l, 9, 13));
    return r;
}

// A boleto of bank 756 whose stored parts make a valid barcode (VALOR_DOCUMENTO 980,00, factor 1020).
inline void DefineCodigoBarrasValido(payments::LinhaMemoria& item)
{
    item.define("CODIGO_BANCO_FORNECEDOR", 756);
    item.define("DIGITO_CODIGO_BARRA", "9");
    item.define("FATOR_VENCIMENTO", 1020);
    item.define("VALOR_DOCUMENTO", 980.0);
    item.define("CAMPO_LIVRE", "1402701062145600006261001");
}

} // namespace quira::test

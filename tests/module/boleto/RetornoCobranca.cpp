/*
 * Plays the bank's side of a collection exchange: from the lines of a remittance file it builds
 * the return file that would answer it. Each title's identifying fields are copied from their
 * remittance positions to their return positions, while occurrence, fee, interest and credit date
 * come from the caller's answers, matched to the titles by order. Both builders lay every new line
 * through Linha, which keeps its width fixed.
 */
#include "tests/module/boleto/RetornoCobranca.h"

#include <stdexcept>

namespace quira::test {

namespace {

// A blank line of `largura` with texts laid at 1-based positions.
class Linha {
public:
    explicit Linha(int largura) : texto_(largura, u' ') {}
    // Position 1 is index 0. A text may end exactly at the line's end: six characters at 395 fill
    // a line of 400, and a seventh throws. Without that check replace() would lengthen the line.
    // Texts laid later overwrite earlier ones where they overlap.
    Linha& poe(int inicio, const QString& valor)
    {
        if (inicio - 1 + valor.size() > texto_.size())
            throw std::logic_error("campo além do fim da linha");
        texto_.replace(inicio - 1, valor.size(), valor);
        return *this;
    }
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

// Takes the same 1-based positions as poe. A line that ends early gives a shorter text, and the
// rest of the target field stays blank.
QString de(const QString& linha, int inicio, int tamanho)
{
    return linha.mid(inicio - 1, tamanho);
}

// The amount is already in cents: 250 in width 13 gives 0000000000250. It must fit the width,
// since longer numbers aren't cut.
QString centavos(qint64 valor, int largura)
{
    return QString::number(valor).rightJustified(largura, u'0');
}

// An invalid date, such as that of a title without credit, becomes zeros so the field keeps its
// width. 17 December 2026 gives 171226 or 17122026.
QString data(const QDate& d, bool seisDigitos)
{
    if (!d.isValid())
        return QString(seisDigitos ? 6 : 8, u'0');
    return d.toString(seisDigitos ? QStringLiteral("ddMMyy") : QStringLiteral("ddMMyyyy"));
}

// Answers may be fewer than the titles, or none at all; the remaining titles get the default
// occurrence with the other fields as RespostaTitulo sets them.
RespostaTitulo resposta(const std::vector<RespostaTitulo>& respostas, size_t i, const char* padrao)
{
    if (i < respostas.size())
        return respostas[i];
    RespostaTitulo r;
    r.ocorrencia = QString::fromLatin1(padrao);
    return r;
}

} // namespace

// Expects a header first, a trailer last and one line per title between them. The header must
// exist, as first() needs a non-empty list.
QStringList RetornoCNAB400Itau(const QStringList& remessa, int numeroArquivo, const std::vector<RespostaTitulo>& respostas)
{
    const QString& h = remessa.first();
    QStringList retorno;
    retorno << Linha(400)
                   .poe(1, QStringLiteral("02RETORNO01COBRANCA"))
                   .poe(27, de(h, 27, 12))
                   .poe(47, de(h, 47, 30))
                   .poe(77, de(h, 77, 3))
                   .poe(80, de(h, 80, 15))
                   .poe(95, de(h, 95, 6))
                   .poe(109, QString::number(numeroArquivo).rightJustified(5, u'0'))
                   .poe(395, QStringLiteral("000001"))
                   .texto();
    size_t i = 0;
    // Stops before the trailer: with four lines, n takes 1 and 2. The answer index i runs one
    // behind n.
    for (qsizetype n = 1; n + 1 < remessa.size(); ++n, ++i) {
        const QString& d = remessa[n];
        const RespostaTitulo r = resposta(respostas, i, "02");
        // Some fields keep their place and others move, for instance the due date from 121 to 147
        // and the amount from 127 to 153. The line number is n + 1, so the first title gets 000002
        // after the header's 000001.
        retorno << Linha(400)
                       .poe(1, QStringLiteral("1"))
                       .poe(2, de(d, 2, 28))   // inscription, document, agency, account and digit
                       .poe(38, de(d, 38, 25))
                       .poe(63, de(d, 63, 8))
                       .poe(83, de(d, 84, 3))
                       .poe(108, QStringLiteral("I"))
                       .poe(109, r.ocorrencia)
                       .poe(111, de(h, 95, 6))   // occurrence date: the day of the file
                       .poe(147, de(d, 121, 6))
                       .poe(153, de(d, 127, 13))
                       .poe(166, de(d, 140, 3))
                       .poe(174, de(d, 148, 2))
                       .poe(176, centavos(r.despesa, 13))
                       .poe(215, centavos(0, 13))
                       .poe(228, de(d, 206, 13))
                       .poe(241, centavos(0, 13))
                       .poe(254, centavos(0, 13))
                       .poe(267, centavos(r.juros, 13))
                       .poe(280, centavos(0, 13))
                       .poe(296, data(r.credito, true))
                       .poe(325, de(d, 235, 30))
                       .poe(395, QString::number(n + 1).rightJustified(6, u'0'))
                       .texto();
    }
    // The size is taken before this line is added, so with two titles it is 3 and the trailer is
    // numbered 000004.
    retorno << Linha(400)
                   .poe(1, QStringLiteral("9201"))
                   .poe(5, de(h, 77, 3))
                   .poe(395, QString::number(retorno.size() + 1).rightJustified(6, u'0'))
                   .texto();
    return retorno;
}

// Expects the file header, the batch header and then two lines per title, P followed by Q.
QStringList RetornoCNAB240Caixa(const QStringList& remessa, const std::vector<RespostaTitulo>& respostas)
{
    QStringList retorno;
    QString header = remessa[0];
    // Index 142 is position 143; the rest of the file header is returned as it was sent.
    header.replace(142, 1, u'2');
    retorno << header;
    const QString& lote = remessa[1];
    retorno << Linha(240)
                   .poe(1, QStringLiteral("10400011T01  030 "))
                   .poe(18, de(lote, 18, 86))   // beneficiary, account and name
                   .poe(184, de(lote, 184, 16))   // file number and date
                   .texto();
    size_t i = 0;
    int sequencia = 0;
    // Ends at the first line without a P at position 14, normally the batch trailer. Steps of two
    // rely on each P having just its Q behind it; a further segment would end the loop early.
    for (qsizetype n = 2; n + 1 < remessa.size() && de(remessa[n], 14, 1) == u"P"; n += 2, ++i) {
        const QString& p = remessa[n];
        const QString& q = remessa[n + 1];
        const RespostaTitulo r = resposta(respostas, i, "02");
        // The T line takes the title's data from P and the payer's from Q. The sequence counts
        // lines, not titles: the first title gets 1 and 2, the second 3 and 4.
        retorno << Linha(240)
                       .poe(1, QStringLiteral("10400013"))
                       .poe(9, QString::number(++sequencia).rightJustified(5, u'0'))
                       .poe(14, QStringLiteral("T"))
                       .poe(16, r.ocorrencia)
                       .poe(18, de(p, 18, 20))   // agency and account
                       .poe(47, de(p, 48, 10))
                       .poe(58, QStringLiteral("1"))
                       .poe(59, de(p, 63, 11))
                       .poe(74, de(p, 78, 8))
                       .poe(82, de(p, 86, 15))
                       .poe(97, QStringLiteral("104"))
                       .poe(133, de(q, 18, 1))
                       .poe(134, de(q, 19, 15))
                       .poe(149, de(q, 34, 40))
                       .poe(199, centavos(r.despesa, 15))
                       .poe(214, QString(10, u'0'))
                       .texto();
        // The U line carries the amounts and dates of the same title, so it repeats the occurrence
        // of its T line.
        retorno << Linha(240)
                       .poe(1, QStringLiteral("10400013"))
                       .poe(9, QString::number(++sequencia).rightJustified(5, u'0'))
                       .poe(14, QStringLiteral("U"))
                       .poe(16, r.ocorrencia)
                       .poe(18, centavos(r.juros, 15))
                       .poe(33, centavos(0, 15))
                       .poe(48, de(p, 181, 15))
                       .poe(63, centavos(0, 15))
                       .poe(78, centavos(0, 15))
                       .poe(93, centavos(0, 15))
                       .poe(108, centavos(0, 15))
                       .poe(123, centavos(0, 15))
                       .poe(138, data(r.credito, false))
                       .poe(146, data(r.credito, false))
                       .texto();
    }
    retorno << Linha(240)
                   .poe(1, QStringLiteral("10400015"))
                   .poe(18, QString::number(retorno.size() + 1).rightJustified(6, u'0'))
                   .texto();
    // Counts the whole file including this line: one title makes 5 lines before it and 000006
    // here.
    retorno << Linha(240)
                   .poe(1, QStringLiteral("10499999"))
                   .poe(18, QStringLiteral("000001"))
                   .poe(24, QString::number(retorno.size() + 1).rightJustified(6, u'0'))
                   .texto();
    return retorno;
}

} // namespace quira::test

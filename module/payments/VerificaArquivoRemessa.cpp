/*
 * Reads a finished remittance file back and compares it with the bank's framing rules and with the
 * totals passed in. The content is cut into lines and their widths are tested, then come headers,
 * trailer, item counts and last the amount. Faults gather as messages in one result, but a bad
 * header ends the check at once, and a field that is no number returns through erroConversao. The
 * header step starts contagem and the trailer step completes it, so the order of the steps
 * matters.
 */
#include "module/payments/VerificaArquivoRemessa.h"

#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Windows1252.h"

#include <QByteArrayView>
#include <algorithm>
#include <vector>

namespace quira::payments {

namespace {

const QString MsgHeaderArquivo = QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!");
const QString MsgHeaderLote = QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!");
const QString MsgHeader409 = QStringLiteral("Problemas com o Header do arquivo(linha 1). Tente gerá-lo novamente!");
const QString MsgFaltaTrailler = QStringLiteral(
    "Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!");
const QString MsgFaltandoLinhas = QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!");

QString msgTrailler(long long contagem)
{
    return QStringLiteral("Problemas com o registro Trailler(linha %1)! Tente gerá-lo novamente!").arg(contagem);
}

QString msgTamanho(long long linha)
{
    return QStringLiteral("Arquivo com erro na linha %1 (Tamanho inválido).").arg(linha) + QLatin1Char('\r')
           + QStringLiteral("Tente gerá-lo novamente!");
}

const QString MsgQuantidade1 = QStringLiteral("A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,")
                               + QLatin1Char('\r') + QStringLiteral("não confere com a quantidade gerada!");
const QString MsgQuantidade = QStringLiteral("A quantidade de títulos que deveriam ser enviados ao banco,")
                              + QLatin1Char('\r') + QStringLiteral("não confere com a quantidade gerada!");
const QString MsgValor = QStringLiteral("O Valor Total a Pagar não confere com a soma ") + QLatin1Char('\r')
                         + QStringLiteral("dos valores de pagamento de cada título!");

// The lines are views into conteudo, which must outlive them. An empty line in the middle is kept
// and counts, while a terminator at the very end adds none: AB, CR LF, CD, CR LF gives two lines.
std::vector<QByteArrayView> divideLinhas(const QByteArray& conteudo)
{
    std::vector<QByteArrayView> linhas;
    const char* p = conteudo.constData();
    const char* fim = p + conteudo.size();
    const char* inicio = p;
    while (p < fim) {
        if (*p == '\r' || *p == '\n') {
            linhas.emplace_back(inicio, p - inicio);
            // CR LF is one ending; without this step the LF would yield an extra empty line.
            if (*p == '\r' && p + 1 < fim && p[1] == '\n')
                ++p;
            inicio = ++p;
        } else {
            ++p;
        }
    }
    if (inicio < fim)
        linhas.emplace_back(inicio, fim - inicio);
    return linhas;
}

// The characters at 1-based `inicio` read as an integer; beyond the end of a short line the
// text is shorter (or empty), which is no number.
long long numeroEm(QByteArrayView linha, int inicio, int tamanho)
{
    QByteArrayView trecho;
    // The slice must stay inside the line, so its length is cut to what is left: 6 characters from
    // position 315 of a 317-character line give 3.
    if (inicio - 1 < linha.size())
        trecho = linha.sliced(inicio - 1, std::min<qsizetype>(tamanho, linha.size() - (inicio - 1)));
    // Text that is no number raises EConvertError, which VerificaArquivoRemessa turns into
    // erroConversao.
    return strToInt64(decodeWindows1252(trecho.toByteArray()));
}

bool eh(const QString& leiaute, const char* nome)
{
    return leiaute.trimmed() == QLatin1StringView(nome);
}

} // namespace

// The order of the tests decides: bank 409 is 320 wide whatever its layout says, because its test
// comes before the general layout names.
int LarguraRegistro(int banco, const QString& leiaute)
{
    if (banco == 1)
        return 240;
    if (banco == 237 && eh(leiaute, "CNAB 500"))
        return 500;
    if (banco == 237 && eh(leiaute, "CNAB 240"))
        return 240;
    if (banco == 341 || banco == 356 || banco == 399 || banco == 33 || banco == 756)
        return 240;
    if (banco == 409)
        return 320;
    if (eh(leiaute, "CNAB 240"))
        return 240;
    // -1 tells the caller that the width depends on the record. The "CNAB 240" test above comes
    // first, so with that layout this bank gets 240.
    if (banco == 745)
        return -1;
    if (eh(leiaute, "CNAB 320"))
        return 320;
    if (eh(leiaute, "CNAB 400"))
        return 400;
    if (eh(leiaute, "CNAB 500"))
        return 500;
    if (eh(leiaute, "CNAB 600"))
        return 600;
    // 0 marks an unknown combination; the first line that is not empty then fails the width test.
    return 0;
}

ResultadoVerificacao VerificaArquivoRemessa(const QByteArray& conteudo, const DadosVerificacao& dados)
{
    ResultadoVerificacao r;
    const int banco = dados.codigoBanco;
    const TotaisRemessa& t = dados.totais;
    const std::vector<QByteArrayView> linhas = divideLinhas(conteudo);

    // Width of every line; the first bad one is reported.
    const int largura = LarguraRegistro(banco, dados.leiaute);
    for (size_t i = 0; i < linhas.size(); ++i) {
        qsizetype esperada = largura;
        if (largura < 0) {
            // Payment records are 600 wide and the trailer 100; other lines of this file are not
            // measured.
            if (linhas[i].startsWith("PAY"))
                esperada = 600;
            else if (linhas[i].startsWith("TRL"))
                esperada = 100;
            else
                continue;
        }
        // A wrong width does not end the check, so the steps below still run and can add their own
        // messages.
        if (linhas[i].size() != esperada) {
            r.mensagens << msgTamanho((long long)(i + 1));
            break;
        }
    }

    const bool cnab500 = banco == 237 && eh(dados.leiaute, "CNAB 500");
    // Narrower than the set of 240-wide banks in LarguraRegistro: 33 and 756 are absent, so for
    // them the checks are the line widths and the amount.
    const bool cnab240 = banco == 1 || banco == 341 || banco == 356 || banco == 399
                         || (banco == 237 && eh(dados.leiaute, "CNAB 240"));
    // A line beyond the end reads as empty, so an absent header ends as a conversion error and not
    // as a read past the vector.
    auto linha = [&](size_t i) { return i < linhas.size() ? linhas[i] : QByteArrayView(); };

    try {
        // File header (and, in CNAB 240, the first lote header). A fault here ends the check.
        size_t proxima = 1;
        long long contagem = 0;
        const QByteArrayView primeira = linha(0);
        if (cnab240) {
            // Position 8 is the record type in CNAB 240: 0 for the file header, 1 for a lote
            // header, 9 for the file trailer.
            if (numeroEm(primeira, 1, 3) != banco || numeroEm(primeira, 8, 1) != 0) {
                r.mensagens << MsgHeaderArquivo;
                return r;
            }
            const QByteArrayView segunda = linha(1);
            proxima = 2;
            if (numeroEm(segunda, 1, 3) != banco || numeroEm(segunda, 8, 1) != 1) {
                r.mensagens << MsgHeaderLote;
                return r;
            }
            contagem = 1;
        } else if (cnab500) {
            // Positions 495 to 500 must hold 1 on the first line; the trailer's same field is
            // compared with contagem below.
            if (numeroEm(primeira, 1, 1) != 0 || numeroEm(primeira, 495, 6) != 1) {
                r.mensagens << MsgHeaderArquivo;
                return r;
            }
            // The header counts as record 1, so contagem ends as the number expected in the
            // trailer: 10 lines give 1 + 9 = 10.
            contagem = 1;
        } else if (banco == 409) {
            if (numeroEm(primeira, 1, 1) != 0 || numeroEm(primeira, 315, 6) != 1) {
                r.mensagens << MsgHeader409;
                return r;
            }
            contagem = 1;
        }

        // Trailer and line count. Without a line after the headers the record type counts as 0.
        const bool temUltima = linhas.size() > proxima;
        if (temUltima)
            contagem += (long long)(linhas.size() - proxima);
        const QByteArrayView ultima = temUltima ? linhas.back() : QByteArrayView();
        // The last line is parsed when a branch below calls one of these, so a bank without such a
        // branch skips it. The 0 for no last line leads to the trailer message instead of a
        // conversion error.
        auto tipoEm8 = [&] { return temUltima ? numeroEm(ultima, 8, 1) : 0; };
        auto tipoEm1 = [&] { return temUltima ? numeroEm(ultima, 1, 1) : 0; };

        if (banco == 1 || banco == 399) {
            if (tipoEm8() != 9)
                r.mensagens << MsgFaltaTrailler;
        } else if (cnab500) {
            if (tipoEm1() != 9)
                r.mensagens << MsgFaltaTrailler;
            else if (contagem != numeroEm(ultima, 495, 6))
                r.mensagens << MsgFaltandoLinhas;
        } else if (cnab240) {   // 237 "CNAB 240", 341, 356
            if (tipoEm8() != 9)
                r.mensagens << msgTrailler(contagem);
        } else if (banco == 409) {
            if (tipoEm1() != 9)
                r.mensagens << msgTrailler(contagem);
            else if (contagem != numeroEm(ultima, 315, 6))
                r.mensagens << MsgFaltandoLinhas;
        } else if (banco == 745) {
            // The Citibank file is its payment records and the trailer, which counts the payments:
            // the lines after the first number exactly what the trailer says.
            if (!ultima.startsWith("TRL"))
                r.mensagens << msgTrailler(contagem);
            else if (contagem != numeroEm(ultima, 4, 15))
                r.mensagens << MsgFaltandoLinhas;
        }

        // Item records.
        if (banco == 1) {
            // Records less control records are the items: 12 records with 4 of control must match
            // 8 titles.
            if (t.qtdeRegistros - t.qtdeRegistrosControle != t.qtdeTitulosGerados)
                r.mensagens << MsgQuantidade1;
        } else if (cnab500) {
            // Header and trailer are taken off the count: 10 lines leave 8 items.
            if (double(contagem - 2) != t.qtdeTitulosGerados)
                r.mensagens << MsgQuantidade;
        } else if (cnab240) {
            if (t.qtdeRegistros - t.qtdeRegistrosControle != t.qtdeTitulosGerados)
                r.mensagens << MsgQuantidade;
        } else if (banco == 409) {
            if (t.qtdeRegistros + t.qtdeRegistrosControle != t.qtdeTitulosGerados)
                r.mensagens << MsgQuantidade;
        }
    } catch (const EConvertError& e) {
        // Messages already gathered stay in the result; the steps after the failed field, the
        // amount included, are skipped.
        r.erroConversao = e.message();
        return r;
    }

    // Compared as text with two decimals so that binary residue does not matter: 0.1 + 0.2 and 0.3
    // both give 0.30.
    if (formatFloat(QStringLiteral("0.00"), t.valorGerado) != formatFloat(QStringLiteral("0.00"), t.valorPagamento))
        r.mensagens << MsgValor;
    return r;
}

} // namespace quira::payments

/*
 * Checks the inspection of a finished remittance file against the totals kept for it. Small files
 * are assembled as raw bytes and passed to VerificaArquivoRemessa with a DadosVerificacao, and the
 * messages that come back are compared in full and in order. Bank and layout choose the record
 * width and which structural checks apply. Some faults let later checks run and others end them,
 * while text found where a number is needed is reported apart from the messages, in erroConversao.
 */
#include "module/payments/VerificaArquivoRemessa.h"

#include <gtest/gtest.h>

using namespace quira::payments;

namespace {

// Pads with blanks on the right, so a case writes just the leading columns that identify a record.
// inicio must not be longer than largura, since nothing here cuts it.
QByteArray linha(const QByteArray& inicio, int largura)
{
    return inicio + QByteArray(largura - inicio.size(), ' ');
}

// A CNAB 240 file: header, lote header, `detalhes` details, lote trailer and file trailer.
QByteArray cnab240(const QByteArray& banco, int detalhes = 1, const QByteArray& fim = "\r\n")
{
    // After the three bank digits come four of lote and, at offset 7, the record type: 0, 1, 3, 5
    // or 9. Tests below overwrite that offset to break a record's identity. With the default
    // ending a line takes 242 bytes, which their offsets rely on.
    QByteArray f = linha(banco + "00000", 240) + fim + linha(banco + "00011", 240) + fim;
    for (int i = 0; i < detalhes; ++i)
        f += linha(banco + "00013", 240) + fim;
    f += linha(banco + "00015", 240) + fim + linha(banco + "99999", 240) + fim;
    return f;
}

// In the passing CNAB 240 cases regs is the line count and ctrl the number of header and trailer
// records, so titulos is their difference, such as 6 - 4 = 2. The two amounts default to the same
// value, which keeps the amount check quiet unless a case sets them apart.
DadosVerificacao dados(int banco, const char* leiaute, double regs, double ctrl, double titulos,
                       double gerado = 10, double pagamento = 10)
{
    DadosVerificacao d;
    d.codigoBanco = banco;
    d.leiaute = QString::fromLatin1(leiaute);
    d.totais.qtdeRegistros = regs;
    d.totais.qtdeRegistrosControle = ctrl;
    d.totais.qtdeTitulosGerados = titulos;
    d.totais.valorGerado = gerado;
    d.totais.valorPagamento = pagamento;
    return d;
}

// Expected texts are compared character by character, including the lone carriage return that
// breaks the line and the space before it in Valor.
const QString Tamanho3 = QStringLiteral("Arquivo com erro na linha 3 (Tamanho inválido).\rTente gerá-lo novamente!");
const QString Tamanho1 = QStringLiteral("Arquivo com erro na linha 1 (Tamanho inválido).\rTente gerá-lo novamente!");
const QString Valor = QStringLiteral("O Valor Total a Pagar não confere com a soma \rdos valores de pagamento de cada título!");
const QString Quantidade = QStringLiteral("A quantidade de títulos que deveriam ser enviados ao banco,\rnão confere com a quantidade gerada!");
const QString FaltandoLinhas = QStringLiteral("Faltando linhas no arquivo, tente gerá-lo novamente!");
const QString FinalArquivo = QStringLiteral("Problemas com o final do arquivo, faltando o registro Trailler! Tente gerá-lo novamente!");

} // namespace

TEST(VerificaArquivoRemessa, CorrectFilesPass)
{
    // These three files end their lines with CR LF, LF and CR in turn, and each ending is
    // accepted.
    EXPECT_TRUE(VerificaArquivoRemessa(cnab240("341", 2), dados(341, "CNAB 240", 6, 4, 2)).aprovado());
    EXPECT_TRUE(VerificaArquivoRemessa(cnab240("001", 1, "\n"), dados(1, "", 5, 4, 1)).aprovado());
    EXPECT_TRUE(VerificaArquivoRemessa(cnab240("237", 3, "\r"), dados(237, "CNAB 240", 7, 4, 3)).aprovado());
    // Amounts that differ by less than half a cent agree.
    EXPECT_TRUE(VerificaArquivoRemessa(cnab240("356"), dados(356, "", 5, 4, 1, 10.004, 10.0)).aprovado());
}

TEST(VerificaArquivoRemessa, FaultsOfACnab240File)
{
    QByteArray larguraErrada = cnab240("341", 2);
    larguraErrada.remove(2 * 242 + 10, 1);   // line 3 one column short

    QByteArray semTrailer = cnab240("341", 2);
    semTrailer.chop(242);                     // 4 lines: the last one is the lote trailer

    QByteArray bancoErrado = cnab240("341");
    // Only the file header changes bank, so it disagrees with the 341 in the case's data. That
    // case also carries unequal amounts, 1 and 2, which would add Valor if checking went on.
    bancoErrado.replace(0, 3, "237");
    QByteArray loteErrado = cnab240("341");
    // Offset 7 of the second line: the lote header now claims to be a detail record.
    loteErrado[242 + 7] = '3';

    struct Caso {
        const char* nome;
        QByteArray arquivo;
        DadosVerificacao dados;
        QStringList esperadas;
    } casos[] = {
        // The width fault does not stop the other checks.
        {"largura", larguraErrada, dados(341, "CNAB 240", 6, 4, 2, 10, 11), {Tamanho3, Valor}},
        {"trailer", semTrailer, dados(341, "CNAB 240", 5, 3, 2),
         {QStringLiteral("Problemas com o registro Trailler(linha 4)! Tente gerá-lo novamente!")}},
        // A header fault ends the check.
        {"header", bancoErrado, dados(341, "CNAB 240", 5, 4, 1, 1, 2),
         {QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!")}},
        {"header de lote", loteErrado, dados(341, "CNAB 240", 5, 4, 1, 1, 2),
         {QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!")}},
        {"quantidade", cnab240("399"), dados(399, "", 5, 4, 2), {Quantidade}},
        {"banco 1", cnab240("001").chopped(242), dados(1, "", 4, 3, 2),
         {FinalArquivo,
          QStringLiteral("A quantidade de títulos/lançamentos que deveriam ser enviados ao banco,\rnão confere com a quantidade gerada!")}},
        // Unknown bank and layout: every line has the wrong width; only the amount follows.
        {"banco desconhecido", cnab240("999"), dados(999, "CNAB 999", 5, 4, 9, 1, 2), {Tamanho1, Valor}},
        // Santander and 756: widths and amount only.
        {"santander", linha("lixo", 240) + "\r\n", dados(33, "", 0, 0, 7), {}},
        {"756", linha("lixo", 241) + "\r\n", dados(756, "", 0, 0, 7), {Tamanho1}},
    };
    for (const Caso& c : casos) {
        const ResultadoVerificacao r = VerificaArquivoRemessa(c.arquivo, c.dados);
        EXPECT_EQ(r.mensagens, c.esperadas) << c.nome;
        EXPECT_FALSE(r.erroConversao) << c.nome;
    }
}

TEST(VerificaArquivoRemessa, ANumberThatIsNotThereEndsTheCheckWithAConversionError)
{
    // A bank 1 file with its file header only: the lote header cannot be read.
    const ResultadoVerificacao r = VerificaArquivoRemessa(linha("00100000", 240) + "\r\n", dados(1, "", 1, 1, 0));
    EXPECT_TRUE(r.mensagens.isEmpty());
    // ASSERT stops the test here, because the next line dereferences erroConversao.
    ASSERT_TRUE(r.erroConversao);
    EXPECT_TRUE(r.erroConversao->contains(QStringLiteral("is not a valid integer value")));

    // Messages found before the error are kept.
    QByteArray arquivo = cnab240("341");
    arquivo.replace(4 * 242 + 7, 1, "X");
    arquivo.insert(10, ' ');
    const ResultadoVerificacao r2 = VerificaArquivoRemessa(arquivo, dados(341, "CNAB 240", 5, 4, 1));
    EXPECT_EQ(r2.mensagens, QStringList{Tamanho1});
    EXPECT_TRUE(r2.erroConversao);
}

TEST(VerificaArquivoRemessa, CitibankFilesAreCountedAsTheirWriterWritesThem)
{
    // Three payment records and the trailer that counts them.
    auto citibank = [](const QByteArray& quantidade) {
        // Payment lines have 600 columns and the trailer 100, so one width cannot serve the whole
        // file. The count follows TRL as 15 zero-filled digits.
        QByteArray f;
        for (int i = 0; i < 3; ++i)
            f += linha("PAY", 600) + "\r\n";
        return f + linha("TRL" + quantidade, 100) + "\r\n";
    };
    // These totals pass with 4 titles, which 3 - 1 would not give, so the subtraction seen in the
    // CNAB 240 cases does not carry over to this bank.
    EXPECT_TRUE(VerificaArquivoRemessa(citibank("000000000000003"), dados(745, "", 3, 1, 4)).aprovado());
    EXPECT_EQ(VerificaArquivoRemessa(citibank("000000000000005"), dados(745, "", 3, 1, 4)).mensagens,
              QStringList{FaltandoLinhas});
    // Lines that are neither payments nor the trailer are not measured; the last must be the trailer.
    const QByteArray semTrailer = linha("PAY", 600) + "\r\n" + "OUTRA\r\n" + linha("PAY", 600) + "\r\n";
    EXPECT_EQ(VerificaArquivoRemessa(semTrailer, dados(745, "", 2, 0, 2)).mensagens,
              QStringList{QStringLiteral("Problemas com o registro Trailler(linha 2)! Tente gerá-lo novamente!")});
}

TEST(VerificaArquivoRemessa, SequenceNumberedLayouts)
{
    // Bradesco PAGFOR (500 columns): header sequence 1, the trailer's sequence is the line count.
    auto pagfor = [](const QByteArray& sequenciaTrailer) {
        // 494 columns plus a six-digit sequence make 500. The first column tells header (0),
        // detail (1) and trailer (9) apart.
        return linha("0", 494) + "000001\r\n" + linha("1", 494) + "000002\r\n" + linha("9", 494) + sequenciaTrailer + "\r\n";
    };
    EXPECT_TRUE(VerificaArquivoRemessa(pagfor("000003"), dados(237, "CNAB 500", 0, 0, 1)).aprovado());
    // Sequence 4 against three lines reports missing lines, and the count check still runs: one
    // detail line against the 2 titles expected.
    EXPECT_EQ(VerificaArquivoRemessa(pagfor("000004"), dados(237, "CNAB 500", 0, 0, 2)).mensagens,
              (QStringList{FaltandoLinhas, Quantidade}));

    // Unibanco (320 columns).
    const QByteArray unibanco = linha("0", 314) + "000001\r\n" + linha("1", 314) + "000002\r\n" + linha("9", 314) + "000003\r\n";
    EXPECT_TRUE(VerificaArquivoRemessa(unibanco, dados(409, "", 1, 2, 3)).aprovado());
    // A first record starting with 1 instead of 0 gives the header message alone, although the
    // file has no trailer either.
    EXPECT_EQ(VerificaArquivoRemessa(linha("1", 314) + "000001\r\n", dados(409, "", 0, 0, 0)).mensagens,
              QStringList{QStringLiteral("Problemas com o Header do arquivo(linha 1). Tente gerá-lo novamente!")});
    // Bank 237 with a layout other than CNAB 240 and 500: widths and amount only.
    EXPECT_TRUE(VerificaArquivoRemessa(linha("x", 400) + "\r\n", dados(237, "CNAB 400", 0, 0, 9)).aprovado());
}

TEST(VerificaArquivoRemessa, WidthTable)
{
    // For some banks the layout text does not matter: bank 1 stays at 240 with CNAB 500, and 409
    // at 320 with CNAB 240. Banks 237 and 104 follow the layout's number. 745 with CNAB 600 gives
    // -1 instead of a width, and 104 with an empty layout gives 0.
    const std::tuple<int, const char*, int> casos[] = {
        {1, "CNAB 500", 240}, {237, "CNAB 500", 500}, {237, "CNAB 240", 240}, {237, "CNAB 400", 400},
        {341, "", 240}, {33, "", 240}, {756, "CNAB 400", 240}, {409, "CNAB 240", 320}, {104, "CNAB 240", 240},
        {745, "CNAB 240", 240}, {745, "CNAB 600", -1}, {104, "CNAB 600", 600}, {104, "", 0}};
    for (const auto& [banco, leiaute, largura] : casos)
        EXPECT_EQ(LarguraRegistro(banco, QString::fromLatin1(leiaute)), largura) << banco << " " << leiaute;
}

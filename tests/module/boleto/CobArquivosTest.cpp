// The collection files of banks 341, 653 and 104 and the collection that writes, reads and reports
// them.

#include "module/boleto/CobBancos.h"
#include "module/boleto/CobRegistro.h"
#include "module/boleto/Cobranca.h"
#include "platform/base/Errors.h"
#include "tests/module/boleto/MensagemDe.h"
#include "tests/module/boleto/RetornoCobranca.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <ctime>
#include <functional>

using namespace quira;
using namespace quira::boleto;
using quira::test::RespostaTitulo;

namespace {

using quira::boleto::teste::mensagemDe;

// 1-based position and length, as the banks' manuals give them.
QString campo(const QString& linha, int inicio, int tamanho)
{
    // QString counts from 0, hence the minus one: campo(linha, 77, 18) takes the indexes 76 to 93.
    // A line that is too short gives a shorter text, which then differs from the expected one.
    return linha.mid(inicio - 1, tamanho);
}

// One expected field. The length stands apart from the text, so an expected value typed with too
// few or too many blanks fails instead of checking less of the line.
struct Posicao {
    int linha;   // 0-based line of the file
    int inicio;
    int tamanho;
    const char* esperado;
};

// Checks a list of fields against a file. A missing line ends this helper, not the test that
// called it. The failure text counts lines from 1, as the messages of the classes do, although
// Posicao::linha counts from 0.
void confere(const QStringList& arquivo, std::initializer_list<Posicao> posicoes)
{
    for (const Posicao& p : posicoes) {
        ASSERT_LT(p.linha, arquivo.size());
        EXPECT_EQ(campo(arquivo[p.linha], p.inicio, p.tamanho), QString::fromUtf8(p.esperado))
            << "linha " << p.linha + 1 << ", posições " << p.inicio << "-" << p.inicio + p.tamanho - 1;
    }
}

// Fills a complete title that each bank class here accepts once the bank code fits. The accents,
// the long payer name and the five-digit CEP are there to show how the files strip, cut and fill
// up texts.
void preencheTitulo(TCobTitulo& t, const char* banco, const char* nossoNumero, const char* seuNumero, qint64 centavos)
{
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    t.Cedente.Nome = QStringLiteral("Quira Comércio de Ferragens Ltda");
    t.Cedente.CodigoCedente = QStringLiteral("123456");
    t.Cedente.DigitoCodigoCedente = QStringLiteral("7");
    t.Cedente.ContaBancaria.Banco.SetCodigo(QString::fromLatin1(banco));
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("1234");
    t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345");
    t.Cedente.ContaBancaria.DigitoConta = QStringLiteral("6");
    t.Carteira = QStringLiteral("109");
    t.NossoNumero = QString::fromLatin1(nossoNumero);
    t.SeuNumero = QString::fromLatin1(seuNumero);
    t.NumeroDocumento = QString::fromLatin1(seuNumero);
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = QDate(2026, 12, 1);
    t.DataVencimento = QDate(2026, 12, 31);
    // Currency holds four decimals and the parameter has two, so 10000 centavos become the raw
    // value 1000000, which is 100,00.
    t.ValorDocumento = Currency::fromRaw(centavos * 100);
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = QStringLiteral("12345678909");
    t.Sacado.Nome = QStringLiteral("José Antônio da Conceição Figueiredo Neto");
    t.Sacado.Endereco.Rua = QStringLiteral("Rua das Palmeiras");
    t.Sacado.Endereco.Numero = QStringLiteral("1500");
    t.Sacado.Endereco.Complemento = QStringLiteral("Sala 12");
    t.Sacado.Endereco.Bairro = QStringLiteral("Jardim América");
    t.Sacado.Endereco.Cidade = QStringLiteral("São José dos Campos");
    t.Sacado.Endereco.Estado = QStringLiteral("SP");
    t.Sacado.Endereco.CEP = QStringLiteral("12230");
}

// A collection of titles of one bank, dated 17/12/2026 10:30:00, file number 7.
struct Colecao {
    TCobranca cobranca;

    // Title i gets nosso número 101 + i, seu número NF1001 + i and 10000 + i centavos, so
    // neighbours differ in each of these and a swap of titles shows. Tests rely on these numbers
    // in their expected texts.
    explicit Colecao(const char* banco, int quantidade = 0)
    {
        cobranca.DataArquivo = QDateTime(QDate(2026, 12, 17), QTime(10, 30));
        cobranca.NumeroArquivo = 7;
        for (int i = 0; i < quantidade; ++i)
            adiciona(banco, QString::number(101 + i).toLatin1().constData(),
                     QStringLiteral("NF%1").arg(1001 + i).toLatin1().constData(), 10000 + i);
    }
    TCobTitulo& adiciona(const char* banco, const char* nossoNumero, const char* seuNumero, qint64 centavos)
    {
        TCobTitulo t;
        preencheTitulo(t, banco, nossoNumero, seuNumero, centavos);
        // Add returns the index of the stored title. The reference must come from the collection,
        // since t ends with this method and changes to it would not reach the file.
        return cobranca.Titulos()[cobranca.Titulos().Add(t)];
    }
    TCobTitulo& operator[](int i) { return cobranca.Titulos()[i]; }
};

// Calls the bank's class directly. This leaves out what TCobranca::GerarRemessa does around it:
// choosing the class by the bank code, setting the movement type and writing the file to disk.
QStringList remessaDe(const TCobBancoBase& banco, TCobranca& cobranca)
{
    QStringList linhas;
    EXPECT_TRUE(banco.GerarRemessa(cobranca, linhas));
    return linhas;
}

// The result of the search is dereferenced at once, so this is meant for codes that have a
// registered class, such as 341, 653 and 104.
const TCobBancoBase& classe(const char* codigo)
{
    return *CobRegistro::Localizar(QString::fromLatin1(codigo));
}

// ---- CNAB 400 of 341 and 653 ----

TEST(CobArquivo400, ThreeTitlesGiveFiveNumberedLinesOfFourHundred)
{
    Colecao c("341", 3);
    // Title 1 changes the acceptance and the discount, title 2 the kind of payer; title 0 keeps
    // the defaults. Title i stands on line i + 1, after the header.
    c[1].AceiteDocumento = adSim;
    c[1].DataDesconto = QDate(2026, 12, 20);
    c[1].ValorDesconto = Currency::fromRaw(150 * 100);
    c[2].Sacado.TipoInscricao = tiPessoaJuridica;
    const QStringList r = remessaDe(classe("341"), c.cobranca);

    // Header, three details and trailer. The number in the last six characters counts the header
    // too, so the first title carries 000002 and the trailer 000005.
    ASSERT_EQ(r.size(), 5);
    for (const QString& l : r)
        EXPECT_EQ(l.size(), 400);
    EXPECT_TRUE(r[0].endsWith(u"000001"));
    EXPECT_EQ(r[4], u'9' + QString(393, u' ') + QStringLiteral("000005"));
    // Some values are several fields read at once. Position 121 of the first title holds the due
    // date 311226 and 13 digits of centavos, 0000000010000. Position 315 holds the district cut to
    // 12 characters, the CEP 12230 filled with zeros to 12230000, the city cut to 15 and the state
    // SP, 37 in all.
    confere(r, {
                   {0, 1, 26, "01REMESSA01COBRANCA       "},
                   {0, 27, 12, "123400123456"},
                   {0, 47, 30, "QUIRA COMERCIO DE FERRAGENS LT"},
                   {0, 77, 18, "341BANCO ITAU S.A."},
                   {0, 95, 6, "171226"},
                   {1, 1, 37, "10212345678000195123400123456        "},
                   {1, 38, 25, "NF1001                   "},
                   {1, 63, 8, "00000101"},
                   {1, 84, 3, "109"},
                   {1, 108, 3, "I01"},
                   {1, 121, 19, "3112260000000010000"},
                   {1, 140, 17, "34100000" "01N011226"},
                   {1, 174, 6, "000000"},   // no discount date
                   {1, 219, 16, "0100012345678909"},
                   {1, 235, 30, "JOSE ANTONIO DA CONCEICAO FIGU"},
                   {1, 275, 40, "RUA DAS PALMEIRAS 1500 SALA 12          "},
                   {1, 315, 37, "JARDIM AMERI12230000SAO JOSE DOS CASP"},
                   {1, 395, 6, "000002"},
                   {2, 150, 1, "A"},
                   {2, 174, 19, "2012260000000000150"},
                   {2, 395, 6, "000003"},
                   {3, 219, 2, "02"},
                   {3, 395, 6, "000004"},
               });
}

TEST(CobArquivo400, RemittanceRefusesAnUnknownCommandAndAnotherBanksTitle)
{
    Colecao c("341");
    TCobTitulo& t = c.adiciona("341", "123", "ABC", 100);
    // Granting a discount is a known value of the type but not a command this file can carry, so
    // the title is refused by its numbers.
    t.TipoOcorrencia = toRemessaConcederDesconto;
    QStringList r;
    EXPECT_EQ(mensagemDe([&] { classe("341").GerarRemessa(c.cobranca, r); }),
              QStringLiteral("Ocorrência inválida em remessa - Nosso número: 123 / Seu número: ABC"));
    EXPECT_EQ(r.size(), 1) << "the header written before the refusal stays";

    // The first title is made valid again, otherwise its command would be refused before the
    // second title's bank is looked at.
    t.TipoOcorrencia = toRemessaRegistrar;
    c.adiciona("237", "124", "ABD", 100);
    EXPECT_EQ(mensagemDe([&] { classe("341").GerarRemessa(c.cobranca, r); }),
              QStringLiteral("Titulo não pertence ao banco 341 - Banco Itaú S.A."));

    // Bank 653 writes the same layout; the name after its code fills 15 characters, here with one
    // blank at the end.
    Colecao indusval("653", 1);
    EXPECT_EQ(campo(remessaDe(classe("653"), indusval.cobranca)[0], 77, 18), QStringLiteral("653BANCO INDUSVAL "));
}

TEST(CobArquivo400, ANegativeAmountStopsTheFileNamingTheTitle)
{
    Colecao c("341");
    // The raw value -100 is minus one centavo, the smallest negative amount the file could
    // express. A minus sign has no place in a field of digits, so the whole file stops.
    c.adiciona("341", "55", "NEG", 100).ValorAbatimento = Currency::fromRaw(-100);
    // The message must give both the positions of the field and the title's numbers, so that the
    // user finds the title without counting characters.
    const QString m = mensagemDe([&] { remessaDe(classe("341"), c.cobranca); });
    EXPECT_TRUE(m.contains(u"206-218")) << m.toStdString();
    EXPECT_TRUE(m.contains(u"Nosso número: 55 / Seu número: NEG")) << m.toStdString();
}

// A CNAB 400 return of bank 341 of the given details, header dated "ddmmyy".
QStringList retorno341(const char* data, const QStringList& detalhes)
{
    // The line is filled to 400 first and each replace puts in as many characters as it takes out,
    // so the later positions do not move. The indexes count from 0: 94 is position 95, the file
    // date, and 108 is position 109, the file number.
    QString header = QStringLiteral("02RETORNO01COBRANCA").leftJustified(400, u' ');
    header.replace(46, 30, QStringLiteral("QUIRA COMERCIO").leftJustified(30));
    header.replace(76, 3, QStringLiteral("341"));
    header.replace(94, 6, QString::fromLatin1(data));
    header.replace(108, 5, QStringLiteral("00042"));
    QStringList linhas{header};
    linhas << detalhes;
    linhas << QStringLiteral("9").leftJustified(400, u' ');
    return linhas;
}

TEST(CobArquivo400, ReturnHeaderChecksDatesAndSkippedLines)
{
    TCobranca c;
    c.NomeArquivo = QStringLiteral("x.ret");
    EXPECT_EQ(mensagemDe([&] { classe("341").LerRetorno(c, {}); }),
              QStringLiteral("O retorno está vazio. Não há dados para processar"));
    // The text is as long as the right one and differs in the service name alone, so it is the
    // content that is refused here.
    EXPECT_EQ(mensagemDe([&] { classe("341").LerRetorno(c, {QStringLiteral("02RETORNO01PAGAMENT")}); }),
              QStringLiteral("x.ret não é um arquivo de retorno de cobrança"));
    // The header is a good return, but of bank 341. A class reads returns of its own bank and
    // refuses the rest.
    EXPECT_EQ(mensagemDe([&] { classe("653").LerRetorno(c, retorno341("010170", {})); }),
              QStringLiteral("Este não é um retorno de cobrança do banco 653 - Banco Indusval S. A. - Voiter"));

    // The header has a two-digit year: 70 is read as 1970 and 69 as 2069, the two sides of the
    // turn. A CNAB 400 header carries no time, so midnight is stored.
    EXPECT_TRUE(classe("341").LerRetorno(c, retorno341("311270", {})));
    EXPECT_EQ(c.DataArquivo.date(), QDate(1970, 12, 31));
    EXPECT_EQ(c.DataArquivo.time(), QTime(0, 0));
    EXPECT_EQ(c.NumeroArquivo, 42);
    EXPECT_EQ(c.Titulos().Count(), 0);
    EXPECT_TRUE(classe("341").LerRetorno(c, retorno341("010169", {})));
    EXPECT_EQ(c.DataArquivo.date(), QDate(2069, 1, 1));

    const QString nove = QStringLiteral("9").leftJustified(400, u'0');
    const QString zero = QStringLiteral("0").leftJustified(400, u'0');
    // Lines between header and trailer that start with 9 or 0 are no details. They are passed over
    // without an error and without adding a title.
    EXPECT_TRUE(classe("341").LerRetorno(c, retorno341("171226", {nove, zero})));
    EXPECT_EQ(c.Titulos().Count(), 0);
}

TEST(CobArquivo400, RoundTripAndFieldsTheTitleDoesNotCarry)
{
    Colecao c("341", 2);
    c[0].ValorAbatimento = Currency::fromRaw(1000 * 100);
    const QStringList remessa = remessaDe(classe("341"), c.cobranca);
    // The helper turns the remittance into the bank's answer, one response per title: occurrence
    // code, credit date, interest and charge in centavos. The 42 is the file number. The second
    // response has no date and no amounts.
    const QStringList retorno = quira::test::RetornoCNAB400Itau(
        remessa, 42, {{QStringLiteral("06"), QDate(2026, 12, 18), 250, 180}, {QStringLiteral("02"), {}, 0, 0}});

    TCobranca lida;
    ASSERT_TRUE(classe("341").LerRetorno(lida, retorno));
    ASSERT_EQ(lida.Titulos().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        // Compared as numbers because the file fills the field with zeros: 101 is written as
        // 00000101.
        EXPECT_EQ(lida.Titulos()[i].NossoNumero.toInt(), c[i].NossoNumero.toInt());
        EXPECT_EQ(lida.Titulos()[i].SeuNumero, c[i].SeuNumero);
        EXPECT_EQ(lida.Titulos()[i].ValorDocumento, c[i].ValorDocumento);
        EXPECT_EQ(lida.Titulos()[i].Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("341"));
        EXPECT_EQ(lida.Titulos()[i].Cedente.Nome, QStringLiteral("QUIRA COMERCIO DE FERRAGENS LT"));
        EXPECT_EQ(lida.Titulos()[i].Cedente.TipoInscricao, tiPessoaJuridica);
        EXPECT_EQ(lida.Titulos()[i].EspecieDocumento, edDuplicataMercantil);
    }
    const TCobTitulo& pago = lida.Titulos()[0];
    EXPECT_EQ(pago.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(pago.DataCredito, QDate(2026, 12, 18));
    EXPECT_EQ(pago.ValorMoraJuros, Currency::fromRaw(250 * 100));
    EXPECT_EQ(pago.ValorDespesaCobranca, Currency::fromRaw(180 * 100));
    EXPECT_EQ(pago.ValorAbatimento, Currency::fromRaw(1000 * 100));
    // The title left with 123456 and comes back with 12345, and the payer's kind comes back as
    // tiOutro. These fields must not be expected to survive the round trip.
    EXPECT_EQ(pago.Cedente.CodigoCedente, QStringLiteral("12345"));
    EXPECT_EQ(pago.Sacado.TipoInscricao, tiOutro);

    // The second line carries no credit date ("000000") and no interest: it keeps none of the first's.
    const TCobTitulo& registrado = lida.Titulos()[1];
    EXPECT_EQ(registrado.TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_FALSE(registrado.DataCredito.isValid());
    EXPECT_TRUE(registrado.ValorMoraJuros.isZero());
    // With the paid title removed, the report shows the second one alone. A title without a credit
    // date gets neither the date line nor the credited amount.
    lida.Titulos().Remove(&lida.Titulos()[0]);
    const QString relatorio = lida.GerarRelatorio().join(u'\n');
    EXPECT_FALSE(relatorio.contains(u"Data crédito")) << relatorio.toStdString();
    EXPECT_FALSE(relatorio.contains(u"Valor do crédito")) << relatorio.toStdString();
}

TEST(CobArquivo400, ABadNumberInAReturnNamesTheLine)
{
    Colecao c("341", 1);
    QStringList retorno = quira::test::RetornoCNAB400Itau(remessaDe(classe("341"), c.cobranca), 1);
    // Index 160 is the ninth digit of the amount, which starts at position 153: 0000000010000
    // becomes 00000000x9000. The message quotes the whole field and counts the line from 1, header
    // included.
    retorno[1].replace(160, 2, QStringLiteral("x9"));
    TCobranca lida;
    EXPECT_EQ(mensagemDe([&] { classe("341").LerRetorno(lida, retorno); }),
              QStringLiteral("'00000000x9000' is not a valid integer value (linha 2, posições 153-165)"));
    // Built again from the start, otherwise the bad amount above would still be there and could be
    // reported instead of the date.
    retorno = quira::test::RetornoCNAB400Itau(remessaDe(classe("341"), c.cobranca), 1);
    // Six digits but month 13: a field can be a number and still be refused as a date.
    retorno[1].replace(295, 6, QStringLiteral("311326"));
    EXPECT_EQ(mensagemDe([&] { classe("341").LerRetorno(lida, retorno); }),
              QStringLiteral("'311326' is not a valid date (linha 2, posições 296-301)"));
}

// ---- Bank 104 ----

TEST(CobArquivo104, CNAB240OfTwoTitles)
{
    Colecao c("104", 2);
    c.cobranca.LayoutArquivo = laCNAB240;
    c.cobranca.TipoMovimento = tmRemessa;
    // The first title has interest without a date, the second a date without interest. The amount
    // decides whether the group is written; a missing date just becomes eight zeros.
    c[0].ValorMoraJuros = Currency::fromRaw(250 * 100);
    c[0].EmissaoBoleto = ebBancoEmite;
    c[1].ValorDesconto = Currency::fromRaw(500 * 100);
    c[1].DataDesconto = QDate(2026, 12, 20);
    c[1].DataMoraJuros = QDate(2027, 1, 1);   // no interest: the date is not written
    const QStringList r = remessaDe(classe("104"), c.cobranca);

    // Two headers, a P and a Q line for each title, and two trailers: 2 + 2 x 2 + 2 = 8.
    ASSERT_EQ(r.size(), 8);
    for (const QString& l : r)
        EXPECT_EQ(l.size(), 240);
    confere(r, {
                   {0, 1, 8, "10400000"},
                   {0, 18, 15, "212345678000195"},
                   {0, 33, 16, "0000000000123456"},
                   {0, 53, 20, "01234" "0" "000000012345" "6" "1"},   // account digit: 01234000000012345 sums 120
                   {0, 73, 30, "QUIRA COMERCIO DE FERRAGENS LT"},
                   {0, 103, 30, "CAIXA ECONOMICA FEDERAL       "},
                   {0, 143, 24, "117122026103000000007030"},
                   {0, 192, 20, "                    "},
                   {1, 1, 17, "10400011R0100020 "},
                   {1, 184, 16, "0000000717122026"},
                   {2, 1, 17, "1040001300001P 01"},
                   {2, 18, 20, "01234000000001234561"},
                   {2, 47, 16, "00000000101111" "11"},
                   {2, 63, 11, "00000NF1001"},
                   {2, 78, 23, "31122026000000000010000"},
                   {2, 107, 11, "02N01122026"},
                   {2, 118, 24, "100000000000000000000250"},   // interest without date
                   {2, 142, 24, "000000000000000000000000"},
                   {2, 196, 25, "NF1001                   "},
                   {2, 221, 9, "3002000" "09"},
                   {3, 1, 17, "1040001300002Q 01"},
                   {3, 18, 16, "1000012345678909"},
                   {3, 34, 40, "JOSE ANTONIO DA CONCEICAO FIGUEIREDO NET"},
                   {3, 129, 25, "12230000SAO JOSE DOS CASP"},
                   {4, 9, 6, "00003P"},
                   {4, 61, 2, "22"},
                   {4, 118, 24, "400000000000000000000000"},   // no interest: "4" and 23 zeros
                   {4, 142, 24, "120122026000000000000500"},
                   {5, 9, 6, "00004Q"},
                   {6, 1, 23, "10400015         000006"},
                   {7, 1, 29, "10499999         000001000008"},
               });
}

TEST(CobArquivo104, ProtestAndWriteOffDays)
{
    // The seven characters are a protest code with two digits of days and a write-off code with
    // three. 10 and 0 give 1, 10, 2, 000; 99 and 30 give 1, 99, 1, 030. The limits are the widths
    // of the fields, so 120 or 1000 days are refused, not cut. A protest date before the due date
    // counts as none.
    const struct {
        int diasProtesto;   // 0: no protest date; negative: before the due date
        int diasBaixa;
        const char* esperado;   // 221-227, or the refusal
    } casos[] = {
        {0, 0, "3002000"},
        {-5, 0, "3002000"},
        {10, 0, "1102000"},
        {99, 30, "1991030"},
        {120, 0, "Prazo de protesto maior que 99 dias em remessa - Nosso número: 101 / Seu número: NF1001"},
        {0, 999, "3001999"},
        {0, 1000, "Prazo de baixa maior que 999 dias em remessa - Nosso número: 101 / Seu número: NF1001"},
    };
    for (const auto& caso : casos) {
        // A new collection for each case, so that no date set by an earlier one remains.
        Colecao c("104", 1);
        c.cobranca.LayoutArquivo = laCNAB240;
        // The title stores dates, not days. Zero leaves the date unset, and the class works out
        // the days from the due date.
        if (caso.diasProtesto != 0)
            c[0].DataProtesto = c[0].DataVencimento.addDays(caso.diasProtesto);
        if (caso.diasBaixa != 0)
            c[0].DataBaixa = c[0].DataVencimento.addDays(caso.diasBaixa);
        QStringList r;
        QString obtido = mensagemDe([&] { classe("104").GerarRemessa(c.cobranca, r); });
        // mensagemDe gives this text when nothing was thrown. Then the file exists and r[2], the
        // first title's P line after the two headers, holds the result to compare.
        if (obtido == u"<nenhuma falha>")
            obtido = campo(r[2], 221, 7);
        EXPECT_EQ(obtido, QString::fromUtf8(caso.esperado)) << caso.diasProtesto << " / " << caso.diasBaixa;
    }
}

TEST(CobArquivo104, CNAB240RefusalsAndTheTestRemittance)
{
    Colecao c("104", 1);
    c.cobranca.LayoutArquivo = laCNAB240;
    c.cobranca.TipoMovimento = tmRemessaTeste;
    // The test remittance differs by this mark in the file header; a normal one has 20 blanks
    // there.
    EXPECT_EQ(campo(remessaDe(classe("104"), c.cobranca)[0], 192, 20), QStringLiteral("REMESSA-TESTE       "));

    c[0].TipoOcorrencia = toRemessaAlterarNumeroControle;
    QStringList r;
    EXPECT_EQ(mensagemDe([&] { classe("104").GerarRemessa(c.cobranca, r); }),
              QStringLiteral("Ocorrência inválida em remessa - Nosso número: 101 / Seu número: NF1001"));
    // The command is put back so that the next refusal comes from the emission field. The cast
    // gives that field a value the class has no code for.
    c[0].TipoOcorrencia = toRemessaRegistrar;
    c[0].EmissaoBoleto = TEmissaoBoleto(7);
    EXPECT_EQ(mensagemDe([&] { classe("104").GerarRemessa(c.cobranca, r); }),
              QStringLiteral("Identificação inválida de emissão de boleto em remessa - Nosso número: 101 / Seu número: NF1001"));

    // The same fault, a title of another bank, has a different wording in each layout. For CNAB
    // 400 the first title is moved to bank 104, so it is the second that is refused.
    Colecao outro("341", 1);
    outro.cobranca.LayoutArquivo = laCNAB240;
    EXPECT_EQ(mensagemDe([&] { classe("104").GerarRemessa(outro.cobranca, r); }),
              QStringLiteral("O título (Nosso Número: 101) não pertence ao banco 104 (Caixa Econ. Federal)"));
    outro.cobranca.LayoutArquivo = laCNAB400;
    outro.cobranca.Titulos()[0].Cedente.ContaBancaria.Banco.SetCodigo(QStringLiteral("104"));
    outro.adiciona("341", "9", "X", 1);
    EXPECT_EQ(mensagemDe([&] { classe("104").GerarRemessa(outro.cobranca, r); }),
              QStringLiteral("Titulo não pertence ao banco 104 - Caixa Econ. Federal"));

    // An empty CNAB 240 collection is refused by the bank's class itself, before any check of a
    // title.
    TCobranca vazia;
    vazia.LayoutArquivo = laCNAB240;
    EXPECT_EQ(mensagemDe([&] { classe("104").GerarRemessa(vazia, r); }), QStringLiteral("Não há títulos para gerar remessa"));

    c[0].EmissaoBoleto = ebClienteEmite;
    c.cobranca.LayoutArquivo = laOutro;
    // An unsupported layout is no error but a plain false. The line put in beforehand shows that
    // the caller's list is neither cleared nor extended.
    r = QStringList{QStringLiteral("antes")};
    EXPECT_FALSE(classe("104").GerarRemessa(c.cobranca, r));
    EXPECT_EQ(r, QStringList{QStringLiteral("antes")});
}

TEST(CobArquivo104, CNAB400Remittance)
{
    Colecao c("104", 2);
    // A nosso número of ten digits, written as it stands at position 63. The digit after it, at
    // 73, is compared with the class's own calculation, so the file and the printed number cannot
    // drift apart.
    c[0].NossoNumero = QStringLiteral("1400000101");
    c[0].Carteira = QStringLiteral("14");
    c[0].SetInstrucoes({QStringLiteral("Não receber após"), QStringLiteral("o vencimento")});
    const QStringList r = remessaDe(classe("104"), c.cobranca);
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(campo(r[1], 73, 1), classe("104").CalcularDigitoNossoNumero(c[0]));
    for (const QString& l : r)
        EXPECT_EQ(l.size(), 400);
    // The two instructions are joined by a blank, stripped of accents and fitted into 30
    // characters. The file ends its lines with a sequence number, as the other CNAB 400 layout
    // does. The text of 58 zeros comes from a temporary that lives until this whole call ends, so
    // its pointer is valid while confere reads it.
    confere(r, {
                   {0, 1, 46, "01REMESSA01COBRANCA       1234000000123456    "},
                   {0, 77, 18, "104C ECON FEDERAL "},
                   {0, 95, 6, "171226"},
                   {0, 390, 11, "00007000001"},
                   {1, 18, 20, "1234000000123456  00"},
                   {1, 63, 10, "1400000101"},
                   {1, 77, 30, "NAO RECEBER APOS O VENCIMENTO "},
                   {1, 107, 4, "1401"},
                   {1, 111, 10, "NF1001    "},
                   {1, 140, 11, "10400000" "09N"},
                   {1, 161, 58, QString(58, u'0').toLatin1().constData()},
                   {1, 235, 40, "JOSE ANTONIO DA CONCEICAO FIGUEIREDO NET"},
                   {1, 352, 16, "0000000000000000"},
                   {1, 368, 33, "                      00001000002"},
                   {2, 395, 6, "000003"},
                   {3, 1, 1, "9"},
                   {3, 395, 6, "000004"},
               });
}

TEST(CobArquivo104, CNAB240ReturnWalksTAndUPairs)
{
    Colecao c("104", 2);
    c.cobranca.LayoutArquivo = laCNAB240;
    const QStringList remessa = remessaDe(classe("104"), c.cobranca);
    // A title comes back as a T line followed by a U line, in the places of P and Q, so the file
    // again has eight lines. The second answer has neither credit date nor interest.
    QStringList retorno = quira::test::RetornoCNAB240Caixa(
        remessa, {{QStringLiteral("06"), QDate(2026, 12, 17), 250, 0}, {QStringLiteral("02"), {}, 0, 0}});
    ASSERT_EQ(retorno.size(), 8);

    TCobranca lida;
    ASSERT_TRUE(classe("104").LerRetorno(lida, retorno));
    EXPECT_EQ(lida.LayoutArquivo, laCNAB240);
    EXPECT_EQ(lida.NumeroArquivo, 7);
    EXPECT_EQ(lida.DataArquivo.date(), QDate(2026, 12, 17));
    ASSERT_EQ(lida.Titulos().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TCobTitulo& t = lida.Titulos()[i];
        EXPECT_EQ(t.NossoNumero.toInt(), c[i].NossoNumero.toInt());
        // The remittance fills this field to 11 characters with zeros on the left, and the reader
        // does not take them off: NF1001 returns as 00000NF1001. The account number keeps its
        // zeros in the same way.
        EXPECT_EQ(t.SeuNumero, QStringLiteral("00000NF100%1").arg(i + 1).right(11));
        EXPECT_EQ(t.ValorDocumento, c[i].ValorDocumento);
        EXPECT_EQ(t.DataVencimento, c[i].DataVencimento);
        EXPECT_EQ(t.Cedente.NumeroCPFCGC, QStringLiteral("12345678000195"));
        EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, QStringLiteral("000000012345"));
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), QStringLiteral("104"));
        EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
        EXPECT_EQ(t.Sacado.Nome, QStringLiteral("JOSE ANTONIO DA CONCEICAO FIGUEIREDO NET"));
    }
    EXPECT_EQ(lida.Titulos()[0].TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(lida.Titulos()[0].DataCredito, QDate(2026, 12, 17));
    EXPECT_EQ(lida.Titulos()[0].ValorMoraJuros, Currency::fromRaw(250 * 100));

    // Another segment between the pairs is skipped; a T without its U takes nothing of the title before.
    QStringList variado = retorno;
    QString outro = variado[2];
    outro.replace(13, 1, u'Y');
    variado.insert(4, outro);
    variado.removeAt(6);   // the second title's U
    ASSERT_TRUE(classe("104").LerRetorno(lida, variado));
    // The same collection is read a second time and holds two titles, not four: a new read
    // replaces the earlier titles.
    ASSERT_EQ(lida.Titulos().Count(), 2);
    EXPECT_EQ(lida.Titulos()[1].TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_FALSE(lida.Titulos()[1].DataCredito.isValid());
    EXPECT_TRUE(lida.Titulos()[1].ValorMoraJuros.isZero());
    // The beneficiary's name is there although the U line is missing, so it does not depend on
    // that line.
    EXPECT_EQ(lida.Titulos()[1].Cedente.Nome, QStringLiteral("QUIRA COMERCIO DE FERRAGENS LT"));
}

TEST(CobArquivo104, ReturnRefusals)
{
    Colecao c("104", 1);
    c.cobranca.LayoutArquivo = laCNAB240;
    const QStringList retorno = quira::test::RetornoCNAB240Caixa(remessaDe(classe("104"), c.cobranca));
    TCobranca lida;
    lida.NomeArquivo = QStringLiteral("caixa.ret");
    // Damages one field of a fresh copy, so the faults do not add up. Line counts from 0 and
    // position from 1. The number of characters replaced is the length of the text, which keeps
    // the line at 240.
    const auto com = [&](int linha, int posicao, const char* texto) {
        QStringList l = retorno;
        l[linha].replace(posicao - 1, int(qstrlen(texto)), QString::fromLatin1(texto));
        return mensagemDe([&] { classe("104").LerRetorno(lida, l); });
    };
    // Position 143 tells a remittance, 1, from a return, 2. The next ones change the bank code,
    // the record type of the file header and, on the batch header, put back the mark that the
    // remittance has there.
    EXPECT_EQ(com(0, 143, "1"), QStringLiteral("caixa.ret não é um arquivo de retorno de cobrança com layout CNAB240"));
    EXPECT_EQ(com(0, 1, "341"), QStringLiteral("Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal"));
    EXPECT_EQ(com(0, 8, "1"),
              QStringLiteral("Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"));
    EXPECT_EQ(com(1, 9, "R01"), QStringLiteral("Este não é um lote de retorno de cobrança"));

    // The length of the first line chooses the layout. 239 fits neither, so the layout becomes
    // laOutro before the refusal.
    EXPECT_EQ(mensagemDe([&] { classe("104").LerRetorno(lida, {QString(239, u'0'), QString(), QString()}); }),
              QStringLiteral("Tamanho de registro inválido: 239"));
    EXPECT_EQ(lida.LayoutArquivo, laOutro);
    EXPECT_EQ(mensagemDe([&] { classe("104").LerRetorno(lida, {}); }),
              QStringLiteral("O retorno está vazio. Não há dados para processar"));
}

// A return dated on a day whose midnight the workstation's zone skips (15/10/2017 in Sao Paulo)
// keeps its date: the file date is a wall-clock reading, not a local moment that does not exist.
TEST(CobArquivo104, AReturnDatedOnADaylightSavingGapDayKeepsItsDate)
{
    // Changes the time zone for this test and puts it back in the destructor, which also runs when
    // an ASSERT leaves the test early. A null copy means TZ was not set, so it is removed rather
    // than set to an empty text. tzset makes the C library read the variable again.
    struct Zona {
        QByteArray antes = qgetenv("TZ");
        Zona() { qputenv("TZ", "America/Sao_Paulo"), tzset(); }
        ~Zona() { (antes.isNull() ? qunsetenv("TZ") : qputenv("TZ", antes)), tzset(); }
    } saoPaulo;
    Colecao caixa("104", 1);
    caixa.cobranca.LayoutArquivo = laCNAB240;
    QStringList cnab240 = quira::test::RetornoCNAB240Caixa(remessaDe(classe("104"), caixa.cobranca));
    // In CNAB 240 the date that counts comes from the batch header, positions 192 to 199, with a
    // four-digit year. In CNAB 400 it is in the file header, positions 95 to 100, with two digits.
    cnab240[1].replace(191, 8, QStringLiteral("15102017"));
    Colecao itau("341", 1);
    QStringList cnab400 = quira::test::RetornoCNAB400Itau(remessaDe(classe("341"), itau.cobranca), 1);
    cnab400[0].replace(94, 6, QStringLiteral("151017"));
    for (const auto& [banco, retorno] : {std::pair{"104", cnab240}, std::pair{"341", cnab400}}) {
        TCobranca lida;
        ASSERT_TRUE(classe(banco).LerRetorno(lida, retorno)) << banco;
        // Validity is checked apart from the date, because a local midnight that the clock skips
        // could give an invalid moment that still shows the right day.
        EXPECT_TRUE(lida.DataArquivo.isValid()) << banco;
        EXPECT_EQ(lida.DataArquivo.date(), QDate(2017, 10, 15)) << banco;
    }
}

TEST(CobArquivo104, CNAB400ReturnReadsTheOccurrenceAt80)
{
    QString header = QStringLiteral("02RETORNO01COBRANCA").leftJustified(400, u' ');
    // Name and bank code in one step: 30 characters and 3 fill the positions 47 to 79.
    header.replace(46, 33, QStringLiteral("QUIRA COMERCIO").leftJustified(30) + QStringLiteral("104"));
    header.replace(94, 6, QStringLiteral("171226"));
    header.replace(389, 5, QStringLiteral("00012"));
    // Record type, kind of registration, CNPJ, agency 1234, account 00000012345 and digit 6. The
    // rest is zeros, not blanks, so that numeric fields not set below can be read and dates not
    // set count as absent.
    QString d = QStringLiteral("102123456780001951234000000123456").leftJustified(400, u'0');
    d.replace(37, 25, QStringLiteral("NF1001").leftJustified(25));
    d.replace(62, 10, QStringLiteral("1400000101"));
    // Index 79 is position 80. The three characters 021 decide the occurrence, read as paid, and
    // are also kept as they are in MotivoRejeicaoComando.
    d.replace(79, 3, QStringLiteral("021"));
    d.replace(106, 2, QStringLiteral("14"));
    d.replace(152, 13, QStringLiteral("0000000012345"));
    d.replace(293, 6, QStringLiteral("181226"));
    d.replace(324, 30, QStringLiteral("JOSE").leftJustified(30));
    TCobranca lida;
    ASSERT_TRUE(classe("104").LerRetorno(lida, {header, d, QStringLiteral("9").leftJustified(400)}));
    EXPECT_EQ(lida.LayoutArquivo, laCNAB400);
    EXPECT_EQ(lida.NumeroArquivo, 12);
    ASSERT_EQ(lida.Titulos().Count(), 1);
    const TCobTitulo& t = lida.Titulos()[0];
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(t.MotivoRejeicaoComando, QStringLiteral("021"));
    EXPECT_EQ(t.NossoNumero, QStringLiteral("1400000101"));
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, QStringLiteral("00000012345"));
    EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, QStringLiteral("6"));
    EXPECT_EQ(t.Carteira, QStringLiteral("14"));
    // Thirteen digits of centavos: 0000000012345 is 123,45.
    EXPECT_EQ(t.ValorDocumento, Currency::fromRaw(12345 * 100));
    EXPECT_EQ(t.DataCredito, QDate(2026, 12, 18));
    EXPECT_EQ(t.Cedente.Nome, QStringLiteral("QUIRA COMERCIO"));
}

// ---- The collection ----

class CobrancaArquivos : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString caminho(const char* nome) const { return pasta.filePath(QString::fromLatin1(nome)); }
    // Writes the bytes as given, without changing line ends, so a test decides between CR LF, LF
    // or a cut line. The file is closed when f goes out of scope, before the test reads it.
    void grava(const char* nome, const QByteArray& conteudo) const
    {
        QFile f(caminho(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
};

TEST_F(CobrancaArquivos, RemittanceFile)
{
    TCobranca vazia;
    EXPECT_EQ(mensagemDe([&] { vazia.GerarRemessa(); }),
              QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));

    Colecao c("341", 2);
    c.cobranca.NomeArquivo = caminho("itau.rem");
    // Starts from a movement type that does not fit. Writing a remittance turns tmRetorno into
    // tmRemessa, while tmRemessaTeste further down is kept, since it is a remittance already.
    c.cobranca.TipoMovimento = tmRetorno;
    ASSERT_TRUE(c.cobranca.GerarRemessa());
    EXPECT_EQ(c.cobranca.TipoMovimento, tmRemessa);
    QFile f(c.cobranca.NomeArquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Three sizes in one number: header, two titles and trailer, each of 400 characters and two of
    // line end. The last line has its line end too. The file is opened without text mode so that
    // the CR characters are counted.
    EXPECT_EQ(bytes.size(), 4 * 402);
    EXPECT_EQ(bytes.count("\r\n"), 4);
    EXPECT_TRUE(bytes.endsWith("000004\r\n"));

    c.cobranca.TipoMovimento = tmRemessaTeste;
    ASSERT_TRUE(c.cobranca.GerarRemessa());
    EXPECT_EQ(c.cobranca.TipoMovimento, tmRemessaTeste);

    // A file that cannot be written fails naming it; an earlier file of that name stays whole.
    c.cobranca.NomeArquivo = caminho("nao/existe/itau.rem");
    const QString falha = mensagemDe([&] { c.cobranca.GerarRemessa(); });
    EXPECT_TRUE(falha.startsWith(QStringLiteral("Não foi possível gravar o arquivo remessa ") + c.cobranca.NomeArquivo))
        << falha.toStdString();

    // Bank 237 has a class, but it writes no remittance: the answer is false and no empty file is
    // left behind. A code without any class, such as 999 below, is an error instead.
    Colecao bradesco("237", 1);
    bradesco.cobranca.NomeArquivo = caminho("bradesco.rem");
    EXPECT_FALSE(bradesco.cobranca.GerarRemessa());
    EXPECT_FALSE(QFile::exists(bradesco.cobranca.NomeArquivo));

    Colecao semClasse("999", 1);
    EXPECT_EQ(mensagemDe([&] { semClasse.cobranca.GerarRemessa(); }),
              QStringLiteral("Processamento de arquivos remessa / retorno para o banco 999 não está disponível"));
}

TEST_F(CobrancaArquivos, ReturnFile)
{
    TCobranca c;
    c.NomeArquivo = caminho("nada.ret");
    EXPECT_EQ(mensagemDe([&] { c.LerRetorno(); }), QStringLiteral("O arquivo ") + c.NomeArquivo + QStringLiteral(" não foi localizado"));

    // Two lines: nothing read, nothing changed.
    grava("curto.ret", QByteArray(240, '0') + "\r\n" + QByteArray(240, '0') + "\r\n");
    c.NomeArquivo = caminho("curto.ret");
    // Values that a CNAB 240 return would overwrite. That they are still there shows that the read
    // gave up before touching the collection.
    c.LayoutArquivo = laCNAB400;
    c.TipoMovimento = tmRemessa;
    EXPECT_FALSE(c.LerRetorno());
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.TipoMovimento, tmRemessa);
    EXPECT_EQ(c.Titulos().Count(), 0);

    // Three lines, the fewest that are looked at. The length of the first chooses the layout and
    // the other two are filler, so the error comes from the first line. Returns the message of the
    // refusal.
    const auto tresLinhas = [&](const char* nome, const QString& primeira) {
        grava(nome, (primeira + QStringLiteral("\r\nx\r\ny\r\n")).toLatin1());
        c.NomeArquivo = caminho(nome);
        return mensagemDe([&] { c.LerRetorno(); });
    };
    EXPECT_EQ(tresLinhas("a.ret", QString(240, u'0')), caminho("a.ret") + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
    EXPECT_EQ(tresLinhas("b.ret", QString(400, u'0')), caminho("b.ret") + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
    EXPECT_EQ(tresLinhas("c.ret", QString(300, u'0')),
              caminho("c.ret") + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
    // A length that is neither 240 nor 400 leaves the layout at laOutro; the earlier value is not
    // kept.
    EXPECT_EQ(c.LayoutArquivo, laOutro);
    QString semBanco = QString(240, u' ');
    // The bank code is taken as text from positions 1 to 3, and the 2 at position 143 passes the
    // check for a return. The search for a class then fails and quotes the code with its blank.
    semBanco.replace(0, 3, QStringLiteral("1 4"));
    semBanco.replace(142, 1, u'2');
    EXPECT_EQ(tresLinhas("d.ret", semBanco), QStringLiteral("Processamento de arquivos remessa / retorno para o banco 1 4 não está disponível"));

    // A bank whose class reads nothing: false, however valid the file.
    QString bradesco = QStringLiteral("02RETORNO01COBRANCA").leftJustified(400);
    bradesco.replace(76, 3, QStringLiteral("237"));
    // The filler lines x and y are no trailer, yet no error appears: the class of 237 answers
    // false without looking at them. The movement type is tmRetorno all the same.
    EXPECT_EQ(tresLinhas("e.ret", bradesco), QStringLiteral("<nenhuma falha>"));
    EXPECT_FALSE(c.LerRetorno());
    EXPECT_EQ(c.TipoMovimento, tmRetorno);

    // A return with LF line ends reads as one with CR LF.
    Colecao itau("341", 2);
    const QStringList retorno = quira::test::RetornoCNAB400Itau(remessaDe(classe("341"), itau.cobranca), 5);
    // Joined with LF alone, and one at the end. Both titles and the file number must come out as
    // they do with CR LF.
    grava("itau.ret", (retorno.join(u'\n') + u'\n').toLatin1());
    c.NomeArquivo = caminho("itau.ret");
    ASSERT_TRUE(c.LerRetorno());
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.NumeroArquivo, 5);
    EXPECT_EQ(c.Titulos().Count(), 2);
}

// A return that ends before its trailer lost the titles after the cut: it is refused as a whole
// instead of being read as if the last title's line were the trailer. Blank lines or an end-of-file
// mark after the trailer are no cut.
TEST_F(CobrancaArquivos, AReturnCutShortIsRefusedWhole)
{
    Colecao itau("341", 2);
    Colecao caixa("104", 2);
    caixa.cobranca.LayoutArquivo = laCNAB240;
    // Whole files as bytes, so that the cases can cut at an exact place. A line takes 402 bytes in
    // this file and 242 in the other.
    const QByteArray cnab400 =
        (quira::test::RetornoCNAB400Itau(remessaDe(classe("341"), itau.cobranca), 3).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            .toLatin1();
    const QByteArray cnab240 =
        (quira::test::RetornoCNAB240Caixa(remessaDe(classe("104"), caixa.cobranca)).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            .toLatin1();
    // Cutting after 3 x 402 bytes leaves the header and both titles; after 6 x 242, the two
    // headers and four segments. The cuts by 150 and 100 bytes more end inside the last of these
    // lines, which still counts, so the line number in the message is the same.
    const struct {
        const char* caso;
        QByteArray conteudo;
        const char* mensagem;   // null: read whole
    } casos[] = {
        {"400 inteiro, linha em branco e fim de arquivo depois", cnab400 + "\r\n\x1a", nullptr},
        {"400 sem o trailer", cnab400.left(3 * 402), "O retorno está incompleto: a última linha (3) não é o registro trailer do arquivo"},
        {"400 cortado no último detalhe", cnab400.left(3 * 402 - 150), "O retorno está incompleto: a última linha (3) não é o registro trailer do arquivo"},
        {"240 inteiro, linha em branco depois", cnab240 + "\r\n", nullptr},
        {"240 sem os trailers", cnab240.left(6 * 242), "O retorno está incompleto: a última linha (6) não é o registro trailer do arquivo"},
        {"240 cortado no segmento U", cnab240.left(6 * 242 - 100), "O retorno está incompleto: a última linha (6) não é o registro trailer do arquivo"},
    };
    for (const auto& caso : casos) {
        grava("cortado.ret", caso.conteudo);
        TCobranca c;
        c.NomeArquivo = caminho("cortado.ret");
        // Stays false when LerRetorno throws, which is the expected answer for the refused cases.
        bool lido = false;
        EXPECT_EQ(mensagemDe([&] { lido = c.LerRetorno(); }),
                  caso.mensagem ? QString::fromUtf8(caso.mensagem) : QStringLiteral("<nenhuma falha>"))
            << caso.caso;
        EXPECT_EQ(lido, caso.mensagem == nullptr) << caso.caso;
        // A refused file leaves no title behind, not even those read in full before the cut.
        EXPECT_EQ(c.Titulos().Count(), caso.mensagem ? 0 : 2) << caso.caso;
    }
}

// Cut and changed copies of both returns: each read ends normally or with an error; a field that is
// not a number or a date names its line and positions.
TEST_F(CobrancaArquivos, FuzzedReturnsEndCleanly)
{
    Colecao itau("341", 3);
    Colecao caixa("104", 3);
    caixa.cobranca.LayoutArquivo = laCNAB240;
    const std::vector<RespostaTitulo> respostas{{QStringLiteral("06"), QDate(2026, 12, 18), 250, 180}};
    const QStringList originais[] = {
        quira::test::RetornoCNAB400Itau(remessaDe(classe("341"), itau.cobranca), 3, respostas),
        quira::test::RetornoCNAB240Caixa(remessaDe(classe("104"), caixa.cobranca), respostas),
    };
    // A fixed seed gives the same variants in each run, so the number i in a failure message leads
    // back to the same bytes.
    QRandomGenerator aleatorio(20261217);
    TCobranca c;
    c.NomeArquivo = caminho("fuzz.ret");
    int erros = 0;
    for (const QStringList& original : originais) {
        const QByteArray bytes = (original.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
        for (int i = 0; i < 500; ++i) {
            // The upper bound is exclusive, hence the + 1: the cut can keep anything from no bytes
            // to the whole file. One to seven bytes are then overwritten with any value, possibly
            // the same place twice.
            QByteArray variante = bytes.left(aleatorio.bounded(int(bytes.size()) + 1));
            const int trocas = aleatorio.bounded(1, 8);
            for (int t = 0; t < trocas && !variante.isEmpty(); ++t)
                variante[aleatorio.bounded(int(variante.size()))] = char(aleatorio.bounded(256));
            grava("fuzz.ret", variante);
            // A normal end counts, whatever LerRetorno returns. Conversion errors are caught first
            // because they have a stricter rule: the message must name the line. Any other type of
            // exception is not caught and fails the test.
            try {
                c.LerRetorno();
            } catch (const EConvertError& e) {
                ++erros;
                ASSERT_TRUE(e.message().contains(QStringLiteral(" (linha "))) << i << ": " << e.message().toStdString();
            } catch (const Exception&) {
                ++erros;
            }
        }
    }
    // Without this the test would also pass if no variant ever reached a check that refuses.
    EXPECT_GT(erros, 0);
}

TEST(CobrancaRelatorio, EmptyCollectionAndOneTitle)
{
    TCobranca c;
    c.NomeArquivo = QStringLiteral("itau.ret");
    c.NumeroArquivo = 42;
    c.DataArquivo = QDateTime(QDate(2026, 12, 17), QTime(10, 30, 5));
    const QStringList vazio = c.GerarRelatorio();
    // The heading alone takes nine lines, indexes 0 to 8, which is why the title's part is
    // compared from index 9 on. A new collection reports CNAB 400 and Retorno.
    ASSERT_EQ(vazio.size(), 9);
    EXPECT_EQ(vazio[0], QString(80, u'='));
    EXPECT_EQ(vazio[4], QStringLiteral("Data do arquivo  : 17/12/2026 10:30:05"));
    EXPECT_EQ(vazio[5], QStringLiteral("Layout do arquivo: CNAB400"));
    EXPECT_EQ(vazio[6], QStringLiteral("Tipo de movimento: Retorno"));

    TCobTitulo t;
    // The credited amount follows from the three values: 100,00 less 10,00 plus 2,50 is 92,50.
    // Charges and discount stay at zero.
    preencheTitulo(t, "341", "101", "NF1001", 10000);
    t.TipoOcorrencia = toRetornoLiquidado;
    t.DataCredito = QDate(2026, 12, 18);
    t.ValorAbatimento = Currency::fromRaw(1000 * 100);
    t.ValorMoraJuros = Currency::fromRaw(250 * 100);
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    t.Sacado.NumeroCPFCGC = QStringLiteral("12345678909");
    t.Sacado.Endereco.CEP = QStringLiteral("1223000");
    t.SetInstrucoes({QStringLiteral("Não receber após o vencimento")});
    c.Titulos().Add(t);
    c.Titulos()[0].Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;   // not copied by Add
    const QStringList r = c.GerarRelatorio();
    // The whole block in its order, so a line too many fails as well. There is none for the
    // discount or the charge, which are zero here.
    const QStringList esperado{
        QString(),
        QStringLiteral("Tipo ocorrência  : O título foi liquidado"),
        QStringLiteral("Seu número       : NF1001"),
        QStringLiteral("Nosso número     : 101-") + c.Titulos()[0].CalcularDigitoNossoNumero(),
        QStringLiteral("Carteira         : 109"),
        QStringLiteral("Número documento : NF1001"),
        QStringLiteral("Data documento   : 01/12/2026"),
        QStringLiteral("Data vencimento  : 31/12/2026"),
        QStringLiteral("Data crédito     : 18/12/2026"),
        QStringLiteral("Valor documento  : 100,00"),
        QStringLiteral("Valor abatimento : 10,00"),
        QStringLiteral("Valor mora/juros : 2,50"),
        QStringLiteral("Valor do crédito : 92,50"),
        QStringLiteral("CEDENTE"),
        QStringLiteral(" Nome / CNPJ     : Quira Comércio de Ferragens Ltda / 12.345.678/0001-95"),
        QStringLiteral(" Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 1234 / 12345-6"),
        QStringLiteral(" Código cedente  : 123456-7"),
        QStringLiteral("SACADO"),
        QStringLiteral(" Nome / CPF      : José Antônio da Conceição Figueiredo Neto /    .123.456.789-09"),
        QStringLiteral(" Endereço        : Rua das Palmeiras 1500 Sala 12 - Jardim América - São José dos Campos - SP - 12230-00"),
        QStringLiteral("<INSTRUÇÕES>     :"),
        QStringLiteral("Não receber após o vencimento"),
        QString(),
        QString(80, u'-'),
    };
    EXPECT_EQ(r.mid(9), esperado);

    // With an amount and a date the two discount lines appear. The value 123456 centavos also
    // shows the thousands separator, 1.234,56.
    c.Titulos()[0].ValorDesconto = Currency::fromRaw(123456 * 100);
    c.Titulos()[0].DataDesconto = QDate(2026, 12, 20);
    const QString texto = c.GerarRelatorio().join(u'\n');
    EXPECT_TRUE(texto.contains(QStringLiteral("Desconto até     : 20/12/2026\nVr. desconto/dia : 1.234,56"))) << texto.toStdString();
}

} // namespace

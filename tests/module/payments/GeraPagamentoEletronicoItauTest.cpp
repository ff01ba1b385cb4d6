/*
 * Writes a fixture batch through the layout into memory and judges the bytes that come out. The
 * path is the same in the writing tests: the clock is frozen, a FonteRemessaMemoria is filled,
 * escreve runs the layout into a SaidaMemoria and the totals, and linhasDe cuts the result into
 * records that em and texto read at 1-based positions. One test compares the whole file, another
 * adds it up again without the writer's help, and others read chosen fields or odd batches. The
 * item checks skip the writing and collect the messages that checaItem reports.
 */
#include "module/payments/U_GeraPagamentoEletronicoItau.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "tests/module/payments/LinhasRemessaTeste.h"
#include "tests/module/payments/LoteItauFixture.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

// Holds the global Clock at one moment while the object lives. The destructor resets it even when
// an ASSERT leaves the test early, so the frozen time cannot leak into the next test.
struct RelogioFixo {
    explicit RelogioFixo(const QDateTime& momento) { Clock::setFixed(momento); }
    ~RelogioFixo() { Clock::reset(); }
};

// Uses EXPECT because an ASSERT can only be used in a function that returns void. A file that does
// not open yields an empty array, so the comparison that follows fails too.
QByteArray esperado(const char* nome)
{
    QFile f(test::dataFile(QStringLiteral("payments/") + QLatin1String(nome)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
}

// Splits at LF and drops the empty piece that a closing LF leaves, so the size of the list is the
// number of records. The CR is checked and then removed, which makes each size the plain record
// width.
QList<QByteArray> linhasDe(const QByteArray& conteudo)
{
    QList<QByteArray> linhas = conteudo.split('\n');
    if (!linhas.isEmpty() && linhas.back().isEmpty())
        linhas.removeLast();
    // The loop works on references because the CR is cut off in place. A line without CR still
    // loses its last byte, so a 240-byte line would then also fail a width check, at 239.
    for (QByteArray& l : linhas) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    return linhas;
}

// Both ends are 1-based and inclusive: em(l, 4, 7) takes mid(3, 4). Text that is not a number
// gives 0, so a blank field cannot be told from a zero one here; texto can tell them apart.
long long em(const QByteArray& linha, int inicio, int fim)
{
    return linha.mid(inicio - 1, fim - inicio + 1).toLongLong();
}

// Latin-1 maps one byte to one character, so the positions in the string stay those of the record
// even with accented text.
QString texto(const QByteArray& linha, int inicio, int fim)
{
    return QString::fromLatin1(linha.mid(inicio - 1, fim - inicio + 1));
}

// The bytes and the totals of one run travel together, so a test can compare what the file says
// with what the writer counted.
struct Escrita {
    SaidaMemoria saida;
    TotaisRemessa totais;
};

// The items are opened before VALOR_TOTAL is read, since it comes from the item row. It becomes
// the approved amount that the written total is later compared with.
Escrita escreve(FonteRemessaMemoria& fonte)
{
    Escrita e;
    fonte.abreItens();
    e.totais.valorPagamento = fonte.item().numero(QStringLiteral("VALOR_TOTAL"));
    LeiauteItau().escreve(fonte, e.saida, e.totais);
    return e;
}

} // namespace

// Two judgements on the same bytes: equality with the stored file, which catches a change in a
// single character, and the checker's approval, which uses the totals of this very run. The
// checker's messages are printed if it refuses.
TEST(GeraPagamentoEletronicoItau, FixtureBatchGivesExactlyTheExpectedFile)
{
    RelogioFixo relogio(test::RelogioLoteItau);
    FonteRemessaMemoria fonte;
    test::PreencheLoteItau(fonte);
    const Escrita e = escreve(fonte);

    EXPECT_EQ(e.saida.conteudo(), esperado("itau_lote.REM"));

    DadosVerificacao dados;
    dados.codigoBanco = 341;
    dados.leiaute = QStringLiteral("CNAB 240");
    dados.totais = e.totais;
    const ResultadoVerificacao r = VerificaArquivoRemessa(e.saida.conteudo(), dados);
    EXPECT_TRUE(r.aprovado()) << r.mensagens.join(" | ").toStdString();
}

// The structure of the file, read back at the bank's positions, independently of the writer.
TEST(GeraPagamentoEletronicoItau, RecordNumbersLoteCountsAndTotalsAddUp)
{
    RelogioFixo relogio(test::RelogioLoteItau);
    FonteRemessaMemoria fonte;
    test::PreencheLoteItau(fonte);
    const Escrita e = escreve(fonte);
    const QList<QByteArray> linhas = linhasDe(e.saida.conteudo());

    // A header, something between and a trailer are the least that the code below can index, hence
    // ASSERT and not EXPECT.
    ASSERT_GE(linhas.size(), 3);
    for (const QByteArray& l : linhas)
        EXPECT_EQ(l.size(), 240) << l.constData();
    EXPECT_EQ(linhas.front().mid(0, 8), "34100000");
    // The small letters among the capitals are part of the expected bytes, so a change in how
    // accented letters are folded shows up here.
    EXPECT_EQ(texto(linhas.front(), 73, 102).trimmed(), QStringLiteral("INDuSTRIA AcaO LTDA"));
    // The frozen clock as day, month, year, hour, minute and second: 07/03/2025 14:30:15.
    EXPECT_EQ(texto(linhas.front(), 144, 157), QStringLiteral("07032025143015"));

    int lotes = 0, detalhes = 0;
    long long somaTrailers = 0;
    // Each turn takes one whole lote. It starts on the lote header, the inner loop moves i on to
    // the lote trailer, and this loop's own ++i then steps to the next header. The file header and
    // trailer are left out by the bounds.
    for (int i = 1; i < linhas.size() - 1; ++i) {
        ASSERT_EQ(linhas[i][7], '1') << "header de lote esperado na linha " << i + 1;
        ++lotes;
        EXPECT_EQ(em(linhas[i], 4, 7), lotes);
        const QString modalidade = texto(linhas[i], 12, 13);
        int n = 0;
        long long soma = 0;
        ++i;
        // Stops at the first record that is not a detail. The file trailer has 9 in this place, so
        // a lote without its trailer ends the loop there and fails the check for '5' below.
        for (; linhas[i][7] == '3'; ++i) {
            ++n;
            ++detalhes;
            EXPECT_EQ(em(linhas[i], 4, 7), lotes);
            // Record numbers start again at 1 in each lote and run over all its segments, not over
            // items.
            EXPECT_EQ(em(linhas[i], 9, 13), n);
            const char segmento = linhas[i][13];
            // A J-52 is a companion record without an amount to add. It shares the letter J, so
            // the two characters at 18-19 are needed to tell it from the J that pays. A J of
            // modality 47 is not added either, so the lote trailer must leave it out as well.
            const bool j52 = segmento == 'J' && linhas[i].mid(17, 2) == "52";
            if (segmento == 'A')
                soma += em(linhas[i], 120, 134);
            else if (segmento == 'J' && !j52 && modalidade != QLatin1String("47"))
                soma += em(linhas[i], 153, 167);
            else if (segmento == 'O')
                soma += em(linhas[i], 122, 136);
            else if (segmento == 'N') {
                // The place of the amount in an N record depends on the tax kind at 18-19. Each
                // branch reads 14 digits, one fewer than the other segments.
                const QString tributo = texto(linhas[i], 18, 19);
                if (tributo == QLatin1String("01"))
                    soma += em(linhas[i], 86, 99);
                else if (tributo == QLatin1String("05"))
                    soma += em(linhas[i], 125, 138);
                else if (tributo == QLatin1String("07") || tributo == QLatin1String("08"))
                    soma += em(linhas[i], 95, 108);
                else
                    soma += em(linhas[i], 106, 119);
            }
        }
        ASSERT_EQ(linhas[i][7], '5');
        EXPECT_EQ(em(linhas[i], 4, 7), lotes);
        // The trailer counts itself and the lote header too: three details give 5.
        EXPECT_EQ(em(linhas[i], 18, 23), n + 2) << "lote " << lotes;
        // Tax lotes write a 14-digit total at 24-37 and start another amount at 38; the others use
        // 18 digits, 24-41. Reading a tax trailer with 18 would pull in the first four digits of
        // its neighbour.
        const bool tributo = QStringList{"16", "17", "18", "22", "25", "27"}.contains(modalidade);
        const int largura = tributo ? 14 : 18;
        EXPECT_EQ(em(linhas[i], 24, 23 + largura), soma) << "lote " << lotes;
        somaTrailers += em(linhas[i], 24, 23 + largura);
    }
    // The bank is asked to pay what was approved: the items' VALOR_BRUTO, to the cent.
    EXPECT_EQ(somaTrailers, std::llround(e.totais.valorPagamento * 100));
    const QByteArray& trailer = linhas.back();
    EXPECT_EQ(trailer.mid(0, 8), "34199999");
    EXPECT_EQ(em(trailer, 18, 23), lotes);
    // The record count takes in the file header and this trailer, unlike the lote count before it.
    EXPECT_EQ(em(trailer, 24, 29), linhas.size());
    EXPECT_EQ(lotes, 13);
    // Despite its name, this total counts detail records: a credit written as A and B adds two.
    EXPECT_EQ(e.totais.qtdeTitulosGerados, detalhes);
    EXPECT_EQ(e.totais.qtdeRegistros, linhas.size());
    // Header and trailer of each lote plus those of the file: 13 lotes give 28.
    EXPECT_EQ(e.totais.qtdeRegistrosControle, 2 * lotes + 2);
    EXPECT_DOUBLE_EQ(e.totais.valorGerado, e.totais.valorPagamento);
}

TEST(GeraPagamentoEletronicoItau, SubtleFieldsSitWhereTheBankReadsThem)
{
    RelogioFixo relogio(test::RelogioLoteItau);
    FonteRemessaMemoria fonte;
    test::PreencheLoteItau(fonte);
    const QList<QByteArray> l = linhasDe(escreve(fonte).saida.conteudo());
    // The record numbers used below hold for this fixture only. An item added to it shifts them,
    // and this check then stops the test before wrong lines are read.
    ASSERT_EQ(l.size(), 61);
    // Takes the record number as an editor shows it, so linha(1) is the file header.
    auto linha = [&](int n) { return l[n - 1]; };
    // Same-bank account: "0", four-digit branch, blank, seven zeros, five-digit account, blank, digit.
    const QByteArray aItau = linha(3);
    EXPECT_EQ(texto(aItau, 21, 43), QStringLiteral("34100123 000000004567 8"));
    // Another bank: five-digit branch, blank, twelve-digit account, blank and the one-character digit.
    const QByteArray aOutro = linha(5);
    EXPECT_EQ(texto(aOutro, 21, 43), QStringLiteral("23703456 000000123456 7"));
    // A two-character digit also fills the place that is otherwise blank: X at 42 and 1 at 43. An
    // account without a digit, as in the next check, leaves both blank.
    EXPECT_EQ(texto(linha(19), 21, 43), QStringLiteral("00104321 000000098765X1"));
    EXPECT_EQ(texto(linha(21), 21, 43), QStringLiteral("03301000 000000055555  "));
    // PIX by key: camera 009, no bank data, the ISPB; B carries the key kind and the key.
    const QByteArray aPix = linha(25);
    EXPECT_EQ(texto(linha(26), 15, 18), QStringLiteral("02 1"));
    EXPECT_EQ(texto(aPix, 18, 43), QStringLiteral("009") + QString(23, u' '));
    EXPECT_EQ(texto(aPix, 105, 119), QStringLiteral("607469480400000"));
    // The boleto's J: barcode rebuilt from its parts; what is paid is VALOR_BRUTO, the face value
    // = paid + deductions - additions.
    const QByteArray jItau = linha(9);
    // The ten digits after the due-date factor 1020 are 0000120000, the face value 1 200,00,
    // although 1 193,00 is paid: 119300 + 700 = 120000. In the other bank's title below, 33333 +
    // 680 - 250 = 33763.
    EXPECT_EQ(texto(jItau, 18, 61), QStringLiteral("34197102000001200001091234567812345678901230"));
    EXPECT_EQ(em(jItau, 100, 114), 120000);
    EXPECT_EQ(em(jItau, 115, 129), 700);
    EXPECT_EQ(em(jItau, 153, 167), 119300);
    const QByteArray jOutro = linha(14);
    EXPECT_EQ(texto(jOutro, 18, 61), QStringLiteral("2379310350000033763ACAO123456789012345678901"));
    EXPECT_EQ(em(jOutro, 100, 114), 33763);
    EXPECT_EQ(em(jOutro, 115, 129), 680);
    EXPECT_EQ(em(jOutro, 130, 144), 250);   // the title's expenses
    EXPECT_EQ(em(jOutro, 153, 167), 33333);
    // DARF Simples: the rate of 1 234,56 over 250 000,00 is 0049 (0,49 %).
    const QByteArray simples = linha(46);
    // Nine digits of revenue, 025000000, then four of rate, 0049: 1 234,56 / 250 000,00 is 0,4938
    // %, written with two decimals.
    EXPECT_EQ(texto(simples, 47, 59), QStringLiteral("0250000000049"));
    // Tax lote trailers: the IPVA lote carries its deductions at 38-51, the DPVAT lote zeros.
    EXPECT_EQ(em(linha(56), 38, 51), 9000);
    EXPECT_EQ(em(linha(60), 38, 51), 0);
    // The GPS lote repeats its amount there; the GARE lote sums its additions at 52-65.
    EXPECT_EQ(em(linha(44), 38, 51), 83040);
    EXPECT_EQ(em(linha(52), 52, 65), 1000);
}

TEST(GeraPagamentoEletronicoItau, ItemChecks)
{
    RelogioFixo relogio(test::RelogioLoteItau);
    LinhaMemoria pagamento(FonteRemessaMemoria::colunasPagamento());
    pagamento.define("DATA_PAGAMENTO", QDate(2025, 3, 10));
    const QString modalidadeLancamento = QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!");
    const QString modalidade = QStringLiteral("Modalidade de pagamento inválida ou não preenchida!");
    const QString tipoServico = QStringLiteral("\"Tipo de Serviço\" inválido ou não preenchido!");
    // One row per rule, with the exact messages in the order they are reported. The rate of a DARF
    // Simples is VALOR_BRUTO over the revenue, and its field has four digits: 100 / 100 gives
    // 100,00 % and does not fit, while 100 / 100,01 gives 99,99 % and does.
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* finalidade;
        const char* modalidade;
        std::function<void(LinhaMemoria&)> define;
        QStringList mensagens;
    } casos[] = {
        {"completo", "D", "20", "01", {}, {}},
        {"sem modalidade: duas mensagens", "D", "20", "", {}, {modalidadeLancamento, modalidade}},
        {"transferência sem modalidade", "T", "20", " ", {}, {modalidade}},
        {"sem tipo de serviço", "D", "", "01", {}, {tipoServico}},
        {"transferência sem finalidade", "T", "", "41", {}, {QStringLiteral("Finalidade do documento não preenchida!")}},
        {"conta sem linha digitável", "D", "22", "19", {},
         {QStringLiteral("\"Pagamento\" obriga que seja informado a linha digitável do boleto!")}},
        {"conta com linha digitável", "D", "22", "28", [](LinhaMemoria& i) { i.define("LINHA_DIGITAVEL_BOLETO", "8"); }, {}},
        {"modalidade que o leiaute não grava", "D", "20", "99", {},
         {QStringLiteral("Modalidade de pagamento 99 não é gerada neste leiaute!")}},
        {"DARF Simples sem receita", "D", "22", "18", {},
         {QStringLiteral("É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!")}},
        {"DARF Simples de 100 %", "D", "22", "18", [](LinhaMemoria& i) { i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 100.0); },
         {QStringLiteral("O percentual da DARF Simples não cabe no campo do arquivo!")}},
        {"DARF Simples de 99,99 %", "D", "22", "18", [](LinhaMemoria& i) { i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 100.01); }, {}},
        {"boleto cujo valor nominal seria negativo", "D", "20", "31",
         [](LinhaMemoria& i) {
             // The blanks around the number are there to show that the message trims it. The face
             // value would be 100 - 150 = -50; the valid barcode set below keeps other complaints
             // out of the list.
             i.define("NUMERO_TITULO", " NF 77 ");
             i.define("DESPESAS", 150.0);
             test::DefineCodigoBarrasValido(i);
         },
         {QStringLiteral("O título NF 77 resulta em valor negativo no arquivo de remessa!")}},
        {"crédito com as mesmas despesas: o valor nominal não vai ao arquivo", "D", "20", "01",
         [](LinhaMemoria& i) { i.define("DESPESAS", 150.0); }, {}},
        {"tributo com multa negativa", "D", "22", "22", [](LinhaMemoria& i) { i.define("NUMERO_TITULO", "GARE 1"); i.define("MULTA", -1.0); },
         {QStringLiteral("O título GARE 1 resulta em valor negativo no arquivo de remessa!")}},
    };
    for (const Caso& c : casos) {
        // A new row for each case, so nothing a case defines reaches the next one.
        LinhaMemoria item(FonteRemessaMemoria::colunasItem());
        item.define("TIPO", c.tipo);
        item.define("SEQUENCIAL_TITULO_PAGAR", 42);
        item.define("CODIGO_FORNECEDOR", 7);
        item.define("FINALIDADE_DOC", c.finalidade);
        item.define("MODALIDADE_PAGAMENTO", c.modalidade);
        item.define("VALOR_BRUTO", 100.0);
        // Calling an empty std::function throws, and the rows with {} have none.
        if (c.define)
            c.define(item);
        QStringList registradas;
        // The callback also proves that title and supplier keys arrive with each message; 42 and 7
        // are set above on the row.
        LeiauteItau().checaItem(item, pagamento, [&](const QString& m, double titulo, double fornecedor) {
            EXPECT_EQ(titulo, 42);
            EXPECT_EQ(fornecedor, 7);
            registradas << m;
        });
        EXPECT_EQ(registradas, c.mensagens) << c.nome;
    }
}

TEST(GeraPagamentoEletronicoItau, EdgeBatches)
{
    RelogioFixo relogio(test::RelogioLoteItau);
    // No lote at all: only the file trailer, which the checker refuses at the header.
    FonteRemessaMemoria vazia;
    // Filled completely in spite of its name: only its payment and parameter rows are borrowed,
    // and its items are left behind.
    test::PreencheLoteItau(vazia);
    FonteRemessaMemoria soTransferencia;
    soTransferencia.definePagamento() = vazia.definePagamento();
    soTransferencia.defineParametro() = vazia.defineParametro();
    // The single item, a transfer with modality 01, ends up in no lote, so the file has neither
    // header nor lote.
    LinhaMemoria& t = soTransferencia.adicionaItem();
    t.define("TIPO", "T");
    t.define("MODALIDADE_PAGAMENTO", "01");
    t.define("VALOR_BRUTO", 1.0);
    const Escrita e = escreve(soTransferencia);
    ASSERT_EQ(e.saida.linhas(), 1);
    // Zero lotes and one record, the trailer counting itself.
    EXPECT_TRUE(e.saida.conteudo().startsWith("34199999         000000000001"));
    DadosVerificacao dados;
    dados.codigoBanco = 341;
    dados.totais = e.totais;
    EXPECT_EQ(VerificaArquivoRemessa(e.saida.conteudo(), dados).mensagens,
              QStringList{QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!")});

    // An over-long value of a field that is never cut lengthens its record.
    FonteRemessaMemoria longa;
    test::PreencheLoteItau(longa);
    LinhaMemoria& pix = longa.adicionaItem();
    pix = LinhaMemoria(FonteRemessaMemoria::colunasItem());
    pix.define("TIPO", "D");
    pix.define("FINALIDADE_DOC", "98");
    pix.define("MODALIDADE_PAGAMENTO", "47");
    // One character more than the 77 that fit, so exactly one record grows from 240 to 241 while
    // the others keep their width.
    pix.define("PIX_QRCODE", QString(78, u'Q'));
    const QList<QByteArray> linhas = linhasDe(escreve(longa).saida.conteudo());
    int longas = 0;
    for (const QByteArray& l : linhas)
        longas += l.size() == 241;
    EXPECT_EQ(longas, 1);
}

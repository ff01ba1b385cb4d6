// The Santander layout on batches built in memory: the records of each modality, the lote
// headers' version and payment form, the item amount and the positions whose rule is subtle.

#include "module/payments/U_GeraPagamentoEletronicoSantander.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Clock.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

// Builds small batches in memory, has the Santander layout write them and compares columns of the
// resulting lines with fixed text. A test pins the clock first, fills a source through
// preparaLote() and item(), then calls escreve(), whose lines are read with em() and tipo(). The
// clock is shared state: this guard sets it in its constructor and resets it in its destructor, so
// it must be a named local that outlives the writing. An unnamed temporary would release the clock
// at once.
struct RelogioFixo {
    explicit RelogioFixo(const QDateTime& momento) { Clock::setFixed(momento); }
    ~RelogioFixo() { Clock::reset(); }
};

// Two days after the original due date that item() sets (15/12) and seven after the payment date;
// the -2 days of the daily discount case depend on that gap.
const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 20, 30));

// A batch of company 1 paid on 10/12/2026, with an empty branch and account check digit.
void preparaLote(FonteRemessaMemoria& fonte)
{
    LinhaMemoria& g = fonte.definePagamento();
    g.define("DATA_PAGAMENTO", QDate(2026, 12, 10));
    g.define("NUMERO_PAGAMENTO", 7);
    LinhaMemoria& p = fonte.defineParametro();
    p.define("CODIGO_BANCO", 33);
    p.define("TIPO_INSCRICAO_EMPRESA", "02");
    p.define("CNPJ_EMPRESA", "11.222.333/0001-81");
    p.define("CODIGO_CONVENIO_SANTANDER", "33321000987654321012");
    p.define("IDENTIFICACAO_EMPRESA", "987654321012");
    p.define("CODIGO_AGENCIA", "3210");
    p.define("NUMERO_CONTA", "13000561");
    p.define("RAZAO_SOCIAL_EMPRESA", "Empresa Teste");
}

// Adds a detail with the fields shared by the tests and returns a reference to it, so that a
// caller can go on defining what its own case needs.
LinhaMemoria& item(FonteRemessaMemoria& fonte, int sequencial, const char* modalidade, double valor)
{
    LinhaMemoria& i = fonte.adicionaItem();
    i.define("TIPO", "D");
    i.define("SEQUENCIAL_ITEM_PAGAMENTO", sequencial);
    i.define("NUMERO_TITULO", QStringLiteral("NF %1").arg(sequencial));
    // Modalities beginning with 1 or 2 get purpose 22 and the others 20: "17" gives 22, "30" gives
    // 20. This value decides which lotes come first in the expected order.
    i.define("FINALIDADE_DOC", QString::fromLatin1(modalidade).startsWith(u'1') || QString::fromLatin1(modalidade).startsWith(u'2') ? "22" : "20");
    i.define("MODALIDADE_PAGAMENTO", modalidade);
    i.define("VALOR_BRUTO", valor);
    i.define("DATA_PAGAMENTO_SEM_FORMATO", QDate(2026, 12, 10));
    i.define("DATA_VENCIMENTO_SEM_FORMATO", QDate(2026, 12, 15));
    i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 15));
    i.define("CNPJ_FAVORECIDO", "11.222.333/0001-81");
    i.define("TIPO_PESSOA_FAVORECIDO", "J");
    return i;
}

// Runs the layout over the source and returns its lines without their endings. The totals go to
// the caller when a pointer is passed.
std::vector<QByteArray> escreve(FonteRemessaMemoria& fonte, TotaisRemessa* totais = nullptr)
{
    SaidaMemoria saida;
    TotaisRemessa t;
    // The items are opened before the total is read from the current one, and the total is in
    // place before the layout receives t.
    fonte.abreItens();
    t.valorPagamento = fonte.item().numero(QStringLiteral("VALOR_TOTAL"));
    LeiauteSantander().escreve(fonte, saida, t);
    if (totais)
        *totais = t;
    std::vector<QByteArray> linhas;
    // Splitting at LF leaves a CR on each record and an empty piece after the last one:
    // "A\r\nB\r\n" gives "A\r", "B\r" and "". The empty piece is skipped and the CR chopped off.
    for (QByteArray l : saida.conteudo().split('\n'))
        if (!l.isEmpty()) {
            l.chop(1);
            linhas.push_back(l);
        }
    return linhas;
}

// Both positions are 1-based and inclusive, as in a record layout: em(l, 12, 13) is mid(11, 2). On
// a line that is too short the result is shorter, so the comparison fails.
QByteArray em(const QByteArray& linha, int inicio, int fim)
{
    return linha.mid(inicio - 1, fim - inicio + 1);
}

// "1" for a lote header, "A" for a segment A..., "5" and "9" for the trailers.
QByteArray tipo(const QByteArray& linha)
{
    // Index 7 is position 8, the record type, and index 13 is position 14, the segment letter. A J
    // record with "52" in positions 18-19 is told apart as "J52".
    if (linha[7] == '3')
        return linha.mid(13, 1) + (linha.mid(17, 2) == "52" && linha[13] == 'J' ? "52" : "");
    return linha.mid(7, 1);
}

} // namespace

// The items are added out of lote order on purpose of the check: 30 comes before 17 and 11, and 35
// comes last, yet the file must group them by service type and modality.
TEST(GeraPagamentoEletronicoSantander, RecordsOfEachModalityAndTheirLoteHeaders)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    item(fonte, 1, "01", 100.00);
    item(fonte, 2, "01", 50.25);
    item(fonte, 3, "30", 80.00).define("CODIGO_BARRA_BOLETO", "03395102000002350009123456700000012345670101");
    item(fonte, 4, "17", 70.00);
    item(fonte, 5, "11", 30.00);
    item(fonte, 6, "11", 31.00);
    item(fonte, 7, "35", 20.00);
    TotaisRemessa totais;
    const std::vector<QByteArray> linhas = escreve(fonte, &totais);

    // Lotes ordered by service type and modality: 20/01, 20/30, 20/35, 22/11, 22/17.
    QList<QByteArray> tipos;
    for (const QByteArray& l : linhas) {
        EXPECT_EQ(l.size(), 240) << l.constData();
        tipos << tipo(l);
    }
    EXPECT_EQ(tipos, (QList<QByteArray>{"0", "1", "A", "B", "A", "B", "5", "1", "J", "J52", "5", "1", "I", "5",
                                        "1", "O", "O", "5", "1", "N", "B", "5", "9"}));
    // header is an index into linhas, so it moves whenever a record is added to an earlier lote.
    // registros includes the lote's own header and trailer: the first has 1, A, B, A, B, 5, hence
    // 6.
    struct Lote { int header; const char* forma; const char* versao; const char* registros; };
    const Lote esperados[] = {{1, "01", "031", "000006"}, {7, "30", "030", "000004"}, {11, "35", "030", "000003"},
                              {14, "11", "010", "000004"}, {18, "17", "010", "000004"}};
    for (const Lote& e : esperados) {
        SCOPED_TRACE(e.forma);
        const QByteArray& header = linhas[e.header];
        EXPECT_EQ(em(header, 12, 13), e.forma);
        EXPECT_EQ(em(header, 14, 16), e.versao);
        EXPECT_EQ(em(header, 58, 58), "0");   // empty branch check digit
        EXPECT_EQ(em(header, 71, 71), "0");   // empty account check digit
        int trailer = e.header + 1;
        // Walks the details, whose numbers must run from 1 without gaps within the lote, and stops
        // at the first other record. That leaves trailer on the line the next check reads.
        for (int n = 1; linhas[trailer][7] == '3'; ++trailer, ++n)
            EXPECT_EQ(em(linhas[trailer], 9, 13).toInt(), n);
        EXPECT_EQ(em(linhas[trailer], 18, 23), e.registros);
    }
    // Trailer of the first lote: 100.00 + 50.25 = 150.25, written as 15025 cents over 18 columns.
    EXPECT_EQ(em(linhas[6], 24, 41), "000000000000015025");
    EXPECT_EQ(em(linhas[0], 58, 58), "0");
    EXPECT_EQ(em(linhas[0], 71, 71), "0");
    // The B records of the two credits and of the tax item. The 1020 in positions 211-214 agrees
    // with the pinned time, 10:20.
    for (int b : {3, 5, 20}) {
        EXPECT_EQ(em(linhas[b], 211, 214), "1020");
        EXPECT_EQ(em(linhas[b], 226, 229), "0183");
    }
    // Five lotes and 23 records, the file header and this trailer being counted too.
    EXPECT_EQ(em(linhas.back(), 18, 29), "000005000023");
    // 100.00 + 50.25 + 80.00 + 70.00 + 30.00 + 31.00 + 20.00.
    EXPECT_DOUBLE_EQ(totais.valorGerado, 381.25);
    EXPECT_EQ(totais.qtdeRegistros, 23);

    DadosVerificacao dados;
    dados.codigoBanco = 33;
    dados.leiaute = QStringLiteral("CNAB 240");
    dados.totais = totais;
    QByteArray conteudo;
    // escreve() removed the line endings, so they are put back before the content goes to the
    // verifier together with the totals of the same run.
    for (const QByteArray& l : linhas)
        conteudo += l + "\r\n";
    const ResultadoVerificacao r = VerificaArquivoRemessa(conteudo, dados);
    EXPECT_TRUE(r.aprovado()) << r.mensagens.join(" | ").toStdString();
}

TEST(GeraPagamentoEletronicoSantander, VehicleTaxesAndSegmentIKeepTheirWidth)
{
    RelogioFixo relogio(Agora);
    struct Caso { const char* modalidade; const char* opcao; const char* retirada; };
    // The parcel defined below is 3 in the three cases. Modality 25 expects that same 3 as its
    // option, while 26 and 27 expect 5.
    for (const Caso& c : {Caso{"25", "3", " "}, Caso{"26", "5", "1"}, Caso{"27", "5", " "}}) {
        SCOPED_TRACE(c.modalidade);
        FonteRemessaMemoria fonte;
        preparaLote(fonte);
        LinhaMemoria& i = item(fonte, 1, c.modalidade, 100.00);
        i.define("NUMERO_PARCELA_NOTIFICACAO", "3");
        i.define("NOVO_RENAVAM", "12345678901");
        // Index 2 is the first detail, after the file header and the lote header.
        const QByteArray n = escreve(fonte)[2];
        EXPECT_EQ(n.size(), 240);
        EXPECT_EQ(em(n, 133, 134), c.modalidade);
        EXPECT_EQ(em(n, 162, 162), c.opcao);
        EXPECT_EQ(em(n, 163, 163), c.retirada);
        // The eleven digits of NOVO_RENAVAM are padded on the left to twelve columns.
        EXPECT_EQ(em(n, 164, 175), "012345678901");
    }
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    item(fonte, 1, "35", 100.00);
    const QByteArray i = escreve(fonte)[2];
    EXPECT_EQ(i.size(), 240);
    // The company identification fills twenty columns with leading zeros, and the nine columns
    // after it repeat its last nine digits.
    EXPECT_EQ(em(i, 156, 175), "00000000987654321012");
    EXPECT_EQ(em(i, 176, 184), "654321012");
}

TEST(GeraPagamentoEletronicoSantander, ItemAmountAndDarfSimplesRate)
{
    RelogioFixo relogio(Agora);
    {
        FonteRemessaMemoria fonte;
        preparaLote(fonte);
        item(fonte, 1, "18", 150.00).define("VALOR_RECEITA_BRUTA_ACUMULADA", 100000.00);
        const QByteArray n = escreve(fonte)[2];
        EXPECT_EQ(em(n, 143, 157), "000000010000000");
        // 150.00 over a gross revenue of 100,000.00 is 0.15%, which appears as 15 with two implied
        // decimals.
        EXPECT_EQ(em(n, 158, 164), "0000015");
    }
    // Today (17/12) after the original due date (15/12): without an abatement no daily discount;
    // with one, the daily discount counts the days from today, here -2.
    struct Caso { double abatimento; const char* documento; const char* pago; };
    // With the abatement the document amount is 100.00 + 10.00 - 2 × 1.00 = 108.00. The paid
    // amount in segment A stays at 100.00 in both cases.
    for (const Caso& c : {Caso{0, "000000000010000", "000000000010000"}, Caso{10, "000000000010800", "000000000010000"}}) {
        SCOPED_TRACE(c.abatimento);
        FonteRemessaMemoria fonte;
        preparaLote(fonte);
        LinhaMemoria& i = item(fonte, 1, "01", 100.00);
        i.define("ABATIMENTO", c.abatimento);
        i.define("DESCONTO_DIARIO", 1.00);
        const std::vector<QByteArray> linhas = escreve(fonte);
        EXPECT_EQ(em(linhas[2], 120, 134), c.pago);
        EXPECT_EQ(em(linhas[3], 136, 150), c.documento);
    }
}

// Segment I carries the only amount of the payment: what the bank is asked to pay, VALOR_BRUTO,
// whatever the title's additions and deductions, as the lote trailer sums it.
TEST(GeraPagamentoEletronicoSantander, SegmentIAsksForTheAmountApproved)
{
    // Six days before the original due date, so unlike the previous test the daily discount has a
    // positive number of days to count.
    RelogioFixo relogio(QDateTime(QDate(2026, 12, 9), QTime(10, 20, 30)));
    struct Caso { double abatimento, despesas, descontoDiario; };
    // The last case has expenses above the amount itself: taking 150.00 off 100.00 would give a
    // negative figure, yet 100.00 is expected.
    for (const Caso& c : {Caso{0, 0, 0}, Caso{10, 0, 0}, Caso{0, 2, 0}, Caso{10, 2, 1}, Caso{0, 150, 0}}) {
        SCOPED_TRACE(testing::Message() << c.abatimento << " " << c.despesas << " " << c.descontoDiario);
        FonteRemessaMemoria fonte;
        preparaLote(fonte);
        LinhaMemoria& i = item(fonte, 1, "35", 100.00);
        i.define("ABATIMENTO", c.abatimento);
        i.define("DESPESAS", c.despesas);
        i.define("DESCONTO_DIARIO", c.descontoDiario);
        const std::vector<QByteArray> linhas = escreve(fonte);
        ASSERT_EQ(tipo(linhas[2]), "I");
        EXPECT_EQ(em(linhas[2], 113, 127), "000000000010000");
        EXPECT_EQ(em(linhas[3], 24, 41), "000000000000010000");
        // The source is opened again after the writing, before the check reads its current item.
        // An empty log means that the item raised no message.
        fonte.abreItens();
        QStringList log;
        LeiauteSantander().checaItem(fonte.item(), fonte.pagamento(), [&](const QString& m, double, double) { log << m; });
        EXPECT_TRUE(log.isEmpty()) << log.join(" | ").toStdString();
    }
}

/*
 * Checks this bank's layout on small batches built field by field, so each expected amount can be
 * worked out from the test itself. preparaLote sets the payment and account rows, item adds one
 * neutral title, a test changes the few fields it is about, and escreve returns the finished
 * lines. The lote of a modality is then picked out and read at 1-based positions. The clock is
 * frozen before writing because the header's timestamp and the daily discount depend on it; rules
 * that refuse an item are run through checaItem without writing a file.
 */
#include "module/payments/U_GeraPagamentoEletronicoReal.h"
#include "platform/base/Clock.h"
#include "tests/module/payments/LinhasRemessaTeste.h"

#include <functional>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

using test::RelogioFixo;

// The same day as the default payment date and the due date that item sets. A title is therefore
// on time unless a test says otherwise.
const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 20, 30));

// A batch paid on `pagamento` by an account with the given branch, number and digit.
void preparaLote(FonteRemessaMemoria& fonte, const QDate& pagamento = QDate(2026, 12, 17), const char* agencia = "1234",
                 const char* conta = "567890", const char* digito = "5")
{
    LinhaMemoria& p = fonte.definePagamento();
    p.define("SEQUENCIAL_PAGAMENTO", 9);
    p.define("DATA_PAGAMENTO", pagamento);
    p.define("NUMERO_PAGAMENTO", 7);
    LinhaMemoria& par = fonte.defineParametro();
    par.define("TIPO_INSCRICAO_EMPRESA", "02");
    par.define("CNPJ_EMPRESA", "11.222.333/0001-81");
    par.define("CODIGO_AGENCIA", agencia);
    par.define("DIGITO_AGENCIA", "7");
    par.define("NUMERO_CONTA", conta);
    par.define("DIGITO_CONTA", digito);
    par.define("RAZAO_SOCIAL_EMPRESA", "Empresa");
}

// Returns the row inside the source, so a test can go on defining fields after the call. The
// sequence number also forms the title number: 1 gives "T 1", which the messages quote.
LinhaMemoria& item(FonteRemessaMemoria& fonte, const char* finalidade, const char* modalidade, double bruto, int sequencial)
{
    LinhaMemoria& i = fonte.adicionaItem();
    i.define("TIPO", "D");
    i.define("SEQUENCIAL_ITEM_PAGAMENTO", sequencial);
    i.define("NUMERO_TITULO", QStringLiteral("T %1").arg(sequencial));
    i.define("FINALIDADE_DOC", finalidade);
    i.define("MODALIDADE_PAGAMENTO", modalidade);
    i.define("VALOR_BRUTO", bruto);
    // V makes DESCONTO an amount; a test that wants a percentage overrides it with P.
    i.define("TIPO_DESCONTO", "V");
    // Amounts start at zero so that each test sees only the additions and deductions it defines
    // itself.
    for (const char* zero : {"DESCONTO", "DESCONTO_DIARIO", "DESPESAS", "ABATIMENTO", "MULTA", "MORA_DIARIA", "DIAS_ATRASO",
                             "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA"})
        i.define(zero, 0.0);
    // The bank code that opens the rebuilt barcode in the boleto test.
    i.define("CODIGO_BANCO_FORNECEDOR", "237");
    i.define("DATA_VENCIMENTO_SEM_FORMATO", QDate(2026, 12, 17));
    return i;
}

QList<QByteArray> escreve(FonteRemessaMemoria& fonte, TotaisRemessa* totais = nullptr)
{
    return test::EscreveLinhas<LeiauteReal>(fonte, totais);
}

// Returns the text of the field and not a number, so the expected values below carry their leading
// zeros and also check the padding.
const auto em = test::Em;
// Gives the lines of one lote, header first and trailer last: front() is the header, [1] the first
// detail, back() the trailer.
const auto lote = test::LoteDaModalidade;
// Lists the details as segment letter plus five-digit record number, so one comparison checks both
// the kind and the numbering.
const auto segmentos = test::Segmentos;

} // namespace

// Eleven items fall into seven lotes, chosen so that items with one record, with two, and with an
// optional second one all occur.
TEST(GeraPagamentoEletronicoReal, RecordsOfEachLoteAreNumberedWithoutGapsAndCounted)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte, QDate(2026, 12, 17), "1234", "567890", "5");
    item(fonte, "20", "01", 100.00, 1);
    item(fonte, "20", "01", 50.25, 2);
    item(fonte, "20", "03", 10.00, 3);
    item(fonte, "20", "20", 10.00, 4);
    for (int i = 5; i <= 7; ++i)
        item(fonte, "20", "30", 10.00, i);
    // The flag alone separates these two bills: "1" adds a W record after the O, "0" does not. The
    // lote therefore reads O, W, O, numbered 1 to 3.
    item(fonte, "22", "11", 10.00, 8).define("PAGAMENTO_FGTS", "1");
    item(fonte, "22", "11", 10.00, 9).define("PAGAMENTO_FGTS", "0");
    item(fonte, "22", "16", 10.00, 10);
    item(fonte, "22", "26", 10.00, 11);
    TotaisRemessa totais;
    const QList<QByteArray> linhas = escreve(fonte, &totais);

    for (const QByteArray& l : linhas)
        EXPECT_EQ(l.size(), 240) << l.constData();
    // The numbering runs on across items: the second credit starts at 3, not at 1 again.
    EXPECT_EQ(segmentos(lote(linhas, "01")), (QStringList{"A00001", "B00002", "A00003", "B00004"}));
    // Four details plus the lote's header and trailer make 6. The amount is 100,00 + 50,25, in
    // cents over 18 digits.
    EXPECT_EQ(em(lote(linhas, "01").back(), 18, 23), "000006");
    EXPECT_EQ(em(lote(linhas, "01").back(), 24, 41), "000000000000015025");
    EXPECT_EQ(segmentos(lote(linhas, "30")), (QStringList{"J00001", "J00002", "J00003"}));
    EXPECT_EQ(em(lote(linhas, "30").back(), 18, 23), "000005");
    EXPECT_EQ(segmentos(lote(linhas, "11")), (QStringList{"O00001", "W00002", "O00003"}));
    EXPECT_EQ(segmentos(lote(linhas, "20")), (QStringList{"A00001", "B00002"}));
    EXPECT_EQ(segmentos(lote(linhas, "26")), (QStringList{"N00001"}));
    EXPECT_EQ(em(lote(linhas, "26")[1], 163, 230), "1" + QByteArray(67, ' '));

    // The layout version depends on the modality and is read here from the lotes actually written.
    struct { const char* modalidade; const char* versao; } versoes[] = {
        {"11", "010"}, {"16", "010"}, {"20", "010"}, {"26", "010"}, {"01", "030"}, {"03", "030"}, {"30", "030"},
    };
    for (const auto& v : versoes)
        EXPECT_EQ(em(lote(linhas, v.modalidade).front(), 14, 16), v.versao) << v.modalidade;
    // These modalities have no lote in this batch, so the function that chooses the version is
    // asked directly, here and in the next loop.
    for (const char* m : {"17", "18", "19", "22", "23", "24", "25", "27"})
        EXPECT_EQ(real::VersaoLote(QLatin1String(m)), QStringLiteral("010")) << m;
    for (const char* m : {"02", "10", "21", "28", "31", "41"})
        EXPECT_EQ(real::VersaoLote(QLatin1String(m)), QStringLiteral("030")) << m;

    // Both headers: the agreement code and a one-character account digit with 72 blank.
    EXPECT_EQ(em(linhas.front(), 1, 8), "35600000");
    EXPECT_EQ(em(linhas[1], 1, 9), "35600011C");
    for (const QByteArray& cabecalho : {linhas[0], linhas[1]}) {
        // Branch 1234, the account padded to seven digits as 0567890, then PG, filled with blanks
        // to 20.
        EXPECT_EQ(em(cabecalho, 33, 52), "12340567890PG       ");
        // Here the same account is written in other widths: branch 01234, its digit 7, account
        // 000000567890, digit 5 and one blank.
        EXPECT_EQ(em(cabecalho, 53, 72), "0123470000005678905 ");
    }
    // Date and time of the frozen clock, then NUMERO_PAGAMENTO 7 in six digits.
    EXPECT_EQ(em(linhas.front(), 144, 163), "17122026102030000007");

    const QByteArray& trailer = linhas.back();
    // Seven lotes, then all records of the file including this one, then six zeros.
    EXPECT_EQ(em(trailer, 1, 35), "35699999         000007" + QByteArray::number(linhas.size()).rightJustified(6, '0') + "000000");
    EXPECT_EQ(totais.qtdeRegistros, linhas.size());
    // What is left after taking away the control records are the details, which is what
    // qtdeTitulosGerados counts.
    EXPECT_EQ(totais.qtdeRegistros - totais.qtdeRegistrosControle, totais.qtdeTitulosGerados);
    EXPECT_DOUBLE_EQ(totais.valorGerado, 100.00 + 50.25 + 9 * 10.00);
}

// What each record carries of an item's amounts: the bank pays VALOR_BRUTO; the boleto's nominal
// value is worked back from it with the additions and discounts written beside it.
TEST(GeraPagamentoEletronicoReal, AmountsOfAnItem)
{
    RelogioFixo relogio(Agora);
    // Each case gives the expected additions and discounts in cents. Late by three days: 5,00 +
    // 2,00 = 7,00. On time, the fine of 2,00 is left out and only the expenses of 5,00 remain.
    struct Caso {
        const char* nome;
        std::function<void(LinhaMemoria&)> define;
        QByteArray acrescimos, descontos;
    } casos[] = {
        {"despesas e multa de título atrasado", [](LinhaMemoria& i) { i.define("DESPESAS", 5.0); i.define("DIAS_ATRASO", 3.0); i.define("MULTA", 2.0); },
         "000000000000700", "000000000000000"},
        {"multa e mora sem despesas", [](LinhaMemoria& i) {
             // A fine of 2,00 plus two days at 0,50 gives 3,00.
             i.define("DIAS_ATRASO", 2.0); i.define("MULTA", 2.0); i.define("MORA_DIARIA", 0.5); },
         "000000000000300", "000000000000000"},
        {"em dia: as despesas sós", [](LinhaMemoria& i) { i.define("DESPESAS", 5.0); i.define("MULTA", 2.0); },
         "000000000000500", "000000000000000"},
        {"desconto percentual até a data", [](LinhaMemoria& i) {
             // Ten per cent of 200,00 is 20,00. The limit is the payment day itself, so this also
             // shows that the last day still earns the discount.
             i.define("TIPO_DESCONTO", "P"); i.define("DESCONTO", 10.0); i.define("DATA_DESCONTO1", QDate(2026, 12, 17)); },
         "000000000000000", "000000000002000"},
    };
    for (const Caso& c : casos) {
        FonteRemessaMemoria fonte;
        preparaLote(fonte);
        LinhaMemoria& i = item(fonte, "20", "30", 200.00, 1);
        i.define("VALOR_DOCUMENTO", 200.0);
        c.define(i);
        const QByteArray j = lote(escreve(fonte), "30")[1];
        EXPECT_EQ(em(j, 130, 144), c.acrescimos) << c.nome;
        EXPECT_EQ(em(j, 115, 129), c.descontos) << c.nome;
        EXPECT_EQ(em(j, 153, 167), "000000000020000") << c.nome;
        // The nominal value is worked back from the amount paid: 20000 - 700 = 19300 in the first
        // case, 20000 + 2000 = 22000 with the discount.
        EXPECT_EQ(em(j, 100, 114).toLongLong(), 20000 - em(j, 130, 144).toLongLong() + em(j, 115, 129).toLongLong()) << c.nome;
    }

    // A transfer pays its VALOR_BRUTO, without additions or discounts.
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    LinhaMemoria& t = item(fonte, "20", "41", 321.09, 1);
    t.define("TIPO", "T");
    const QList<QByteArray> ted = lote(escreve(fonte), "41");
    EXPECT_EQ(em(ted[1], 120, 134), "000000000032109");
    EXPECT_EQ(em(ted[2], 151, 210), QByteArray(60, '0'));
    EXPECT_EQ(em(ted.back(), 24, 41), "000000000000032109");

    // DARF Simples: 150,00 on a revenue of 100 000,00 is 0,15 %.
    FonteRemessaMemoria simples;
    preparaLote(simples);
    item(simples, "22", "18", 150.00, 1).define("VALOR_RECEITA_BRUTA_ACUMULADA", 100000.0);
    const QByteArray n = lote(escreve(simples), "18")[1];
    // Fifteen digits of revenue, seven of rate with two decimals, so 0,15 becomes 0000015, and
    // fifteen of principal. The literals are split at those borders.
    EXPECT_EQ(em(n, 143, 179), "000000010000000" "0000015" "000000000015000");
}

TEST(GeraPagamentoEletronicoReal, DailyDiscountCountsFromTodayAndNeverGoesNegative)
{
    // The return type is spelled out because a plain lambda would return a copy of the row, and
    // later changes would miss the batch.
    auto monta = [](FonteRemessaMemoria& fonte) -> LinhaMemoria& {
        preparaLote(fonte, QDate(2026, 12, 10));
        LinhaMemoria& i = item(fonte, "20", "01", 100.00, 1);
        i.define("NUMERO_TITULO", "NF 78");
        i.define("DESCONTO_DIARIO", 1.0);
        i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 15));
        return i;
    };
    {
        // Payment on the 10th, today the 12th, due on the 15th: counting from today gives three
        // days and counting from the payment would give five. The expected 300 cents tell the two
        // apart.
        RelogioFixo relogio(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        FonteRemessaMemoria fonte;
        monta(fonte);
        const QList<QByteArray> l = lote(escreve(fonte), "01");
        EXPECT_EQ(em(l[1], 120, 134), "000000000010000");   // what the bank pays
        EXPECT_EQ(em(l[2], 166, 180), "000000000000300");   // three days of 1,00
    }
    // The earlier clock ended with its block. Were it still alive, its destructor would reset this
    // one.
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    LinhaMemoria& i = monta(fonte);
    QStringList mensagens;
    // Now today is the 17th, two days past the due date, so the daily discount would be -2,00. The
    // check refuses the title before it could be written.
    LeiauteReal().checaItem(i, fonte.pagamento(), [&](const QString& m, double, double) { mensagens << m; });
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("O título NF 78 resulta em valor negativo no arquivo de remessa!")});
}

TEST(GeraPagamentoEletronicoReal, BoletoBarcodeRebuiltWithTheFactorAfterTheRollover)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    LinhaMemoria& i = item(fonte, "20", "31", 100.00, 1);
    i.define("CAMPO_LIVRE", "1234567890123456789012345");
    i.define("DIGITO_CODIGO_BARRA", "0");
    // Bank 237, currency 9, check digit 9, factor 1663, amount 0000010000, free field. The factor
    // restarted at 1000 on 22/02/2025, and 17/12/2026 is 663 days later. The stored digit 0 does
    // not reach the file: 9 is the modulo-11 digit of the other 43.
    EXPECT_EQ(em(lote(escreve(fonte), "31")[1], 18, 61), "23799166300000100001234567890123456789012345");
}

TEST(GeraPagamentoEletronicoReal, FgtsComplementAndOverlongFields)
{
    LinhaMemoria i(FonteRemessaMemoria::colunasItem());
    i.define("CODIGO_RECEITA_TRIBUTO", "0181");
    i.define("TIPO_CONTRIBUINTE", "1");
    i.define("ID_CONTRIBUINTE", "11.222.333/0001-81");
    // Nineteen digits for a field of 16: the expected record keeps the first sixteen, so this
    // field is cut, unlike the payment number below.
    i.define("ID_FGTS", "1234567890123456789");
    i.define("NUMERO_LACRE_CONECT_SOCIAL", "123456789");
    i.define("DIGITO_LACRE_CONECT_SOCIAL", "7");
    // The arguments are the lote and the record number: 3 becomes 0003 at 4-7 and 12 becomes 00012
    // at 9-13.
    const QByteArray w = real::EscreveSegmentoTributo(i, 3, 12).toLatin1();
    ASSERT_EQ(w.size(), 240);
    EXPECT_EQ(em(w, 1, 16), "3560003300012W11");
    EXPECT_EQ(em(w, 17, 176), QByteArray(160, ' '));
    // The taxpayer number loses its punctuation, and the one-digit seal digit 7 is written as 07.
    EXPECT_EQ(em(w, 177, 240), "010181  1 112223330001811234567890123456123456789" "07" + QByteArray(13, ' '));

    // A field that is never cut lengthens its record, which the checker refuses.
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    // Seven digits where the header has six, so the header comes out at 241.
    fonte.definePagamento().define("NUMERO_PAGAMENTO", 1234567);
    item(fonte, "20", "01", 1.00, 1);
    EXPECT_EQ(escreve(fonte).front().size(), 241);
}

TEST(GeraPagamentoEletronicoReal, ItemChecks)
{
    RelogioFixo relogio(Agora);
    LinhaMemoria pagamento(FonteRemessaMemoria::colunasPagamento());
    pagamento.define("DATA_PAGAMENTO", QDate(2026, 12, 17));
    // The rate of a DARF Simples has seven digits here, up to 99999,99 %: 100 over a revenue of
    // 0,1 is 100000,00 % and needs eight. A negative amount is refused only if the modality writes
    // it, so the same fine passes in an IPVA and stops a DARF.
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* finalidade;
        const char* modalidade;
        std::function<void(LinhaMemoria&)> define;
        QStringList mensagens;
    } casos[] = {
        {"completo", "D", "20", "01", {}, {}},
        {"título sem modalidade", "D", "20", "", {}, {QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!")}},
        {"transferência sem modalidade", "T", "20", " ", {}, {QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!")}},
        {"sem tipo de serviço", "D", "", "01", {}, {QStringLiteral("Finalidade do documento não preenchida!")}},
        {"modalidade 19", "D", "22", "19", {}, {QStringLiteral("Modalidade de pagamento 19 não é gerada neste leiaute!")}},
        {"DARF Simples sem receita", "D", "22", "18", {},
         {QStringLiteral("É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!")}},
        {"DARF Simples cujo percentual não cabe", "D", "22", "18", [](LinhaMemoria& i) { i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 0.1); },
         {QStringLiteral("O percentual da DARF Simples não cabe no campo do arquivo!")}},
        {"boleto com despesas acima do valor", "D", "20", "30",
         [](LinhaMemoria& i) { i.define("DESPESAS", 150.0); i.define("CAMPO_LIVRE", "1234567890123456789012345"); },
         {QStringLiteral("O título T 1 resulta em valor negativo no arquivo de remessa!")}},
        {"crédito com as mesmas despesas: o valor nominal não vai ao arquivo", "D", "20", "01",
         [](LinhaMemoria& i) { i.define("DESPESAS", 150.0); }, {}},
        {"DARF com multa negativa", "D", "22", "16", [](LinhaMemoria& i) { i.define("MULTA", -1.0); },
         {QStringLiteral("O título T 1 resulta em valor negativo no arquivo de remessa!")}},
        {"IPVA com multa negativa: a multa não vai ao arquivo", "D", "22", "25", [](LinhaMemoria& i) { i.define("MULTA", -1.0); }, {}},
    };
    for (const Caso& c : casos) {
        FonteRemessaMemoria fonte;
        LinhaMemoria& i = item(fonte, c.finalidade, c.modalidade, 100.00, 1);
        // Replaces the "D" that item has just set. The case's own changes come last, so they win
        // over the zeros of the helper.
        i.define("TIPO", c.tipo);
        i.define("SEQUENCIAL_TITULO_PAGAR", 42);
        i.define("CODIGO_FORNECEDOR", 7);
        if (c.define)
            c.define(i);
        QStringList registradas;
        LeiauteReal().checaItem(i, pagamento, [&](const QString& m, double titulo, double fornecedor) {
            EXPECT_EQ(titulo, 42);
            EXPECT_EQ(fornecedor, 7);
            registradas << m;
        });
        // The comparison covers the order and number of messages, so a second complaint about the
        // same fault would fail the case.
        EXPECT_EQ(registradas, c.mensagens) << c.nome;
    }
}

TEST(GeraPagamentoEletronicoReal, TaxRecordsAddUpToWhatThePaymentPays)
{
    // The principal, the fine and the interest a tax record carries make up what it pays (96-110),
    // whatever the title's expenses and whether the fine counted: a fine kept on a title paid on
    // time, expenses beside a late fine.
    RelogioFixo relogio(Agora);
    // The three fields touch one another, but their order differs: 16 and 18 write the fine before
    // the interest, 22 and 24 after it.
    struct Bloco {
        const char* modalidade;
        int principal, multa, mora, largura;   // where the three amounts start, and their width
    } blocos[] = {{"16", 160, 175, 190, 15}, {"18", 165, 180, 195, 15}, {"22", 187, 216, 202, 14}, {"24", 187, 216, 202, 14}};
    // Late by five days, the interest is 5 x 6,00 = 30,00 and the fine 20,00, which leaves 950,00
    // of principal out of 1 000,00. On time there is no interest, but the fine is still written,
    // so the principal is 980,00.
    struct Caso {
        const char* nome;
        double despesas, multa, moraDiaria, dias;
    } casos[] = {
        {"em dia com multa cadastrada", 0, 20, 6, 0},
        {"atrasado com despesas, multa e mora", 5, 20, 6, 5},
        {"atrasado com multa e mora", 0, 20, 6, 5},
    };
    for (const Bloco& b : blocos) {
        for (const Caso& c : casos) {
            FonteRemessaMemoria fonte;
            preparaLote(fonte);
            LinhaMemoria& i = item(fonte, "22", b.modalidade, 1000.00, 1);
            i.define("DESPESAS", c.despesas);
            i.define("MULTA", c.multa);
            i.define("MORA_DIARIA", c.moraDiaria);
            i.define("DIAS_ATRASO", c.dias);
            i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 100000.0);
            const QByteArray n = lote(escreve(fonte), b.modalidade)[1];
            // The principal is 15 digits wide in all four blocks; only the fine and the interest
            // follow largura.
            const qint64 partes = em(n, b.principal, b.principal + 14).toLongLong()
                                  + em(n, b.multa, b.multa + b.largura - 1).toLongLong()
                                  + em(n, b.mora, b.mora + b.largura - 1).toLongLong();
            EXPECT_EQ(em(n, 96, 110), "000000000100000") << b.modalidade << " " << c.nome;
            EXPECT_EQ(partes, 100000) << b.modalidade << " " << c.nome;
            // The fine is written as registered even when the title is on time. The case values
            // are whole, so the conversion to cents is exact.
            EXPECT_EQ(em(n, b.multa, b.multa + b.largura - 1).toLongLong(), qint64(c.multa * 100)) << b.modalidade << " " << c.nome;
        }
    }
}

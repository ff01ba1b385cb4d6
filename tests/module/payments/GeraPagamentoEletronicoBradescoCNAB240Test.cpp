/*
 * Builds payment batches in memory, has the Bradesco CNAB 240 layout write them and compares the
 * bytes at given positions with the text expected there. A Lote fills the payment and parameter
 * rows when constructed; a test then adds or changes items, calls escreve and picks records by
 * segment letter. Messages about an item take a second path, through checa, which writes no file.
 * The layout takes its date and time from the shared Clock, so a RelogioFixo has to be alive
 * before either path runs. Some tests also hand the bytes and the writer's totals to
 * VerificaArquivoRemessa, which sets writer and checker against each other.
 */
#include "module/foundation/CheckDigits.h"
#include "module/payments/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"

#include <functional>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

const QDate Hoje(2026, 12, 17);
// Built from Hoje, so it has to stay below it: constants of one file are initialised in the order
// they are defined. The file header shows the two together as 17122026102030.
const QDateTime Agora(Hoje, QTime(10, 20, 30));

// The clock is shared by the whole program, so the destructor gives it back even when an ASSERT
// leaves the test early or an exception passes. Two of these must not overlap, as the end of the
// first would release the time the second still needs.
struct RelogioFixo {
    explicit RelogioFixo(const QDateTime& momento) { Clock::setFixed(momento); }
    ~RelogioFixo() { Clock::reset(); }
};

// Splits the file into records without their CR LF: "AB\r\nCD\r\n" splits into "AB\r", "CD\r" and
// an empty piece, which is dropped, and then loses the CRs. The last byte goes unseen, so a record
// ended by LF alone would lose data and fail the length checks.
QList<QByteArray> linhasDe(const QByteArray& conteudo)
{
    QList<QByteArray> linhas = conteudo.split('\n');
    if (!linhas.isEmpty() && linhas.back().isEmpty())
        linhas.removeLast();
    for (QByteArray& l : linhas)
        l.chop(1);
    return linhas;
}

// Positions count from 1 and include both ends, as in a bank's layout: 9 to 13 becomes mid(8, 5).
// Latin-1 turns one byte into one character, so positions hold after accented letters too. Beyond
// the end of a short record the result is shorter, not an error.
QString em(const QByteArray& linha, int inicio, int fim)
{
    return QString::fromLatin1(linha.mid(inicio - 1, fim - inicio + 1));
}

// A batch of company 1 paid today on its Bradesco account; items are added by the tests.
struct Lote {
    // The agreement has twelve digits on purpose for the header test, which expects it whole in
    // one header and cut to nine in the other. The payment number 42 comes back there as 000042.
    Lote()
    {
        LinhaMemoria& p = fonte.definePagamento();
        p.define("SEQUENCIAL_PAGAMENTO", 521);
        p.define("DATA_PAGAMENTO", Hoje);
        p.define("NUMERO_PAGAMENTO", 42);
        p.define("REMESSA_PIX", 1);
        LinhaMemoria& par = fonte.defineParametro();
        par.define("DIRETORIO_ARQUIVO_REMESSA", "/remessa/");
        par.define("RAZAO_SOCIAL_EMPRESA", QStringLiteral("Indústria Ação Ltda"));
        par.define("ENDERECO", QStringLiteral("Rua das Palmeiras 100"));
        par.define("CIDADE", QStringLiteral("Campinas"));
        par.define("UF", "SP");
        par.define("CEP", "13010");
        par.define("COMPLEMENTO_CEP", "000");
        par.define("TIPO_INSCRICAO_EMPRESA", "02");
        par.define("CODIGO_AGENCIA", "5678");
        par.define("DIGITO_AGENCIA", "2");
        par.define("NUMERO_CONTA", "765432");
        par.define("DIGITO_CONTA", "4");
        par.define("CNPJ_EMPRESA", "11.222.333/0001-81");
        par.define("CODIGO_CONVENIO_PAGAMENTO", "123456789012");
    }

    // With its defaults an item of modality 01 passes the checks without a message, so a test
    // changes just what it is about. Tests hold several of the returned references while they add
    // more items, and so rely on adicionaItem leaving earlier rows in place.
    LinhaMemoria& item(const char* modalidade, double valor, const char* finalidade = "20")
    {
        LinhaMemoria& i = fonte.adicionaItem();
        i.define("TIPO", "D");
        // Incremented here and reused in the lines below, so the first item is 101 throughout:
        // item number, title number and the text "NF 101".
        i.define("SEQUENCIAL_ITEM_PAGAMENTO", ++sequencial);
        i.define("SEQUENCIAL_TITULO_PAGAR", sequencial);
        i.define("CODIGO_FORNECEDOR", 7);
        i.define("NUMERO_TITULO", QStringLiteral("NF %1").arg(sequencial));
        i.define("FINALIDADE_DOC", finalidade);
        i.define("MODALIDADE_PAGAMENTO", modalidade);
        i.define("VALOR_BRUTO", valor);
        i.define("RAZAO_SOCIAL_FAVORECIDO", QStringLiteral("Fornecedor Único"));
        i.define("CNPJ_FAVORECIDO", "22.333.444/0001-81");
        i.define("TIPO_PESSOA_FAVORECIDO", "J");
        i.define("CODIGO_BANCO_FORNECEDOR", 237);
        i.define("CODIGO_AGENCIA_FORNECEDOR", "1234");
        i.define("DIGITO_AGENCIA_FORNECEDOR", "5");
        i.define("CONTA_CORRENTE", "12345");
        i.define("DIGITO_CONTA_CORRENTE", "6");
        i.define("CODIGO_INDICE", 9);
        i.define("DATA_VENCIMENTO_ORIGINAL", Hoje);
        i.define("DATA_VENCIMENTO_SEM_FORMATO", Hoje);
        return i;
    }

    // Columns have to be defined before this call. Besides the lines returned, it leaves the raw
    // bytes in saida and the counts in totais, which the checker needs afterwards.
    QList<QByteArray> escreve()
    {
        fonte.abreItens();
        LeiauteBradescoCNAB240().escreve(fonte, saida, totais);
        return linhasDe(saida.conteudo());
    }

    // The first item record of segment `segmento` (and, for J, of J-52 or not).
    static QByteArray registro(const QList<QByteArray>& linhas, char segmento, int ordem = 0)
    {
        // Index 7 is position 8, the record type, and index 13 is position 14, the segment letter.
        // A J record with 52 at positions 18 and 19 is passed over. The decrement stands last in
        // the condition, so ordem counts matching records alone: 2 skips two of them and returns
        // the third.
        for (const QByteArray& l : linhas)
            if (l.size() > 14 && l[7] == '3' && l[13] == segmento && !(segmento == 'J' && l.mid(17, 2) == "52") && ordem-- == 0)
                return l;
        // A failure added here does not stop the test; the empty record returned makes the
        // comparisons that follow fail as well, without reading out of bounds.
        ADD_FAILURE() << "segmento " << segmento << " ausente";
        return {};
    }

    FonteRemessaMemoria fonte;
    SaidaMemoria saida;
    TotaisRemessa totais;
    int sequencial = 100;
};

// Runs the checks on one item and returns the messages in the order they were raised; the two
// amounts passed with them are ignored. The payment row has its date and nothing else.
QStringList checa(const LinhaRemessa& item)
{
    LinhaMemoria pagamento(FonteRemessaMemoria::colunasPagamento());
    pagamento.define("DATA_PAGAMENTO", Hoje);
    QStringList logadas;
    LeiauteBradescoCNAB240().checaItem(item, pagamento, [&](const QString& m, double, double) { logadas << m; });
    return logadas;
}

} // namespace

// One item of every modality: lote versions, record numbers, counts and totals, read back at the
// bank's positions; the checker accepts the file.
TEST(GeraPagamentoEletronicoBradescoCNAB240, LotesRecordsAndTotalsAddUp)
{
    RelogioFixo relogio(Agora);
    Lote lote;
    // The modalities all differ, so eighteen items have to give eighteen lotes of one item.
    for (const char* m : {"01", "02", "03", "41", "43", "44", "45", "47", "30", "31", "11", "16", "17", "18", "21", "22", "23", "24"}) {
        LinhaMemoria& i = lote.item(m, 100.0);
        i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 100000.0);
    }
    const QList<QByteArray> linhas = lote.escreve();

    const QMap<QString, QString> versoes = {{"01", "045"}, {"02", "045"}, {"03", "045"}, {"41", "045"}, {"43", "045"}, {"44", "045"},
                                            {"45", "045"}, {"47", "045"}, {"30", "040"}, {"31", "040"}, {"11", "012"}, {"16", "012"},
                                            {"17", "012"}, {"18", "012"}, {"21", "012"}, {"22", "012"}, {"23", "012"}, {"24", "012"}};
    // A sample: modalities missing from this map have their record numbers and totals checked, but
    // not their segment letters. Both J-52 and plain J records show as J.
    const QMap<QString, QString> segmentos = {{"01", "AB"}, {"45", "ABJJ"}, {"47", "ABJJ"}, {"30", "JJ"}, {"11", "O"}, {"16", "N"}};
    ASSERT_GE(linhas.size(), 3);
    for (const QByteArray& l : linhas)
        EXPECT_EQ(l.size(), 240) << l.constData();
    EXPECT_EQ(em(linhas.front(), 1, 8), QStringLiteral("23700000"));
    int lotes = 0, itens = 0;
    long long total = 0;
    // At the top of a turn i stands on a lote header; the inner loop takes it to the lote trailer
    // and the increment to the next header. The file trailer is left out, and its type 9 also ends
    // the inner loop if a lote trailer were absent.
    for (int i = 1; i < linhas.size() - 1; ++i) {
        ASSERT_EQ(linhas[i][7], '1');
        ++lotes;
        const QString modalidade = em(linhas[i], 12, 13);
        EXPECT_EQ(em(linhas[i], 14, 16), versoes.value(modalidade)) << modalidade.toStdString();
        EXPECT_EQ(em(linhas[i], 223, 224), QStringLiteral("01"));
        QString vistos;
        int n = 0;
        for (++i; linhas[i][7] == '3'; ++i) {
            // Record numbers start again at 1 in every lote.
            EXPECT_EQ(em(linhas[i], 9, 13).toInt(), ++n);
            vistos += QLatin1Char(linhas[i][13]);
            ++itens;
        }
        if (segmentos.contains(modalidade))
            EXPECT_EQ(vistos, segmentos.value(modalidade)) << modalidade.toStdString();
        ASSERT_EQ(linhas[i][7], '5');
        // The trailer counts its own lote's header and itself: four item records of a PIX payment
        // give 6.
        EXPECT_EQ(em(linhas[i], 18, 23).toInt(), n + 2);
        // Amounts are in cents without a separator, so 100.00 reads 10000.
        EXPECT_EQ(em(linhas[i], 24, 41).toLongLong(), 10000);   // what its one item pays
        total += em(linhas[i], 24, 41).toLongLong();
    }
    EXPECT_EQ(lotes, 18);
    EXPECT_EQ(total, 18 * 10000);
    // Type 9 in lote 9999, then the number of lotes and the number of lines, with the file header
    // and this trailer counted in.
    EXPECT_EQ(em(linhas.back(), 1, 35), QStringLiteral("23799999         000018") + QStringLiteral("%1").arg(linhas.size(), 6, 10, QLatin1Char('0')) + "000000");
    EXPECT_EQ(lote.totais.qtdeRegistros, linhas.size());
    // In this layout the count of titles is that of the item records, so a PIX payment adds four
    // to it.
    EXPECT_EQ(lote.totais.qtdeTitulosGerados, itens);
    // A header and a trailer for each lote plus those of the file: 2 * 18 + 2 = 38.
    EXPECT_EQ(lote.totais.qtdeRegistrosControle, 2 * lotes + 2);
    // The layout leaves both amounts at zero, and the checker below still has to approve the file.
    EXPECT_EQ(lote.totais.valorGerado, 0);
    EXPECT_EQ(lote.totais.valorPagamento, 0);

    DadosVerificacao dados;
    dados.codigoBanco = 237;
    dados.leiaute = QStringLiteral("CNAB 240");
    dados.totais = lote.totais;
    const ResultadoVerificacao r = VerificaArquivoRemessa(lote.saida.conteudo(), dados);
    EXPECT_TRUE(r.aprovado()) << r.mensagens.join(" | ").toStdString();
}

TEST(GeraPagamentoEletronicoBradescoCNAB240, FieldsSitWhereTheBankReadsThem)
{
    RelogioFixo relogio(Agora);
    Lote lote;
    // The row filled by the constructor comes back with its other columns kept, since the
    // agreement is still expected in the headers. The lower-case digit has to come out as X.
    lote.fonte.defineParametro().define("DIGITO_CONTA", "x");
    lote.item("01", 10.0);                                  // at 237
    LinhaMemoria& pix = lote.item("45", 20.0);              // at 237
    pix.define("INFORMACAO_PIX", "22333444000181 60746948 CC");
    pix.define("TIPO_CHAVE", "03");
    pix.define("CHAVE_PIX", "+5519999990000");
    lote.item("45", 21.0);
    LinhaMemoria& doc = lote.item("03", 30.0, "20");
    doc.define("CODIGO_BANCO_FORNECEDOR", 341);
    LinhaMemoria& ted = lote.item("41", 40.0, "20");
    ted.define("CODIGO_BANCO_FORNECEDOR", 341);
    ted.define("TIPO_CONTA_TITULO_PAGAR", "12");
    ted.define("DIGITO_CONTA_CORRENTE", "X1");
    LinhaMemoria& fgts = lote.item("11", 50.0);
    fgts.define("PAGAMENTO_FGTS", 1);
    fgts.define("CODIGO_BARRA_BOLETO", "85800000000500002391234567890123456789012345");
    fgts.define("ID_CONTRIBUINTE", "11.222.333/0001-81");
    fgts.define("ID_FGTS", "1234567890123456");
    lote.item("11", 51.0);
    const QList<QByteArray> l = lote.escreve();

    // Both headers: the account digit's second character (a blank here), the agreement whole in
    // the file header and its first nine characters in each lote header, "PIX" for a PIX batch.
    EXPECT_EQ(em(l[0], 71, 72), QStringLiteral("X "));
    EXPECT_EQ(em(l[0], 33, 52), QStringLiteral("123456789012        "));
    EXPECT_EQ(em(l[0], 144, 157), QStringLiteral("17122026102030"));
    EXPECT_EQ(em(l[0], 158, 171), QStringLiteral("00004208901600"));
    EXPECT_EQ(em(l[0], 172, 191), QStringLiteral("PIX") + QString(17, u' '));
    EXPECT_EQ(em(l[1], 71, 72), QStringLiteral("X "));
    EXPECT_EQ(em(l[1], 33, 52), QStringLiteral("123456789           "));

    const QByteArray a01 = Lote::registro(l, 'A', 0);
    // Read in pieces: 000, bank 237, branch 01234 with digit 5, account 000000012345 with digit 6,
    // and a blank for a second digit.
    EXPECT_EQ(em(a01, 18, 43), QStringLiteral("0002370123450000000123456 "));   // clearing, bank, branch, account
    // The item's TIPO followed by its number, D and 101.
    EXPECT_EQ(em(a01, 74, 93).trimmed(), QStringLiteral("D101"));
    EXPECT_EQ(em(a01, 218, 229), QString(12, u' '));
    // The A records follow the modality and not the order of adding: 01, 03, 41, then the first
    // item of 45, although that one was added second.
    const QByteArray a03 = Lote::registro(l, 'A', 1);
    EXPECT_EQ(em(a03, 18, 20), QStringLiteral("700"));
    EXPECT_EQ(em(a03, 218, 226), QStringLiteral("20     CC"));
    const QByteArray a41 = Lote::registro(l, 'A', 2);
    EXPECT_EQ(em(a41, 18, 20), QStringLiteral("018"));
    EXPECT_EQ(em(a41, 42, 43), QStringLiteral("X1"));
    // The purpose 20 moves with the modality: two digits at 218 for 03, but five digits, 00020, at
    // 220 for 41.
    EXPECT_EQ(em(a41, 218, 226), QStringLiteral("  00020PP"));
    const QByteArray aPix = Lote::registro(l, 'A', 3);
    // A PIX item leaves bank, branch and account blank, even though the item has them, and carries
    // INFORMACAO_PIX further on.
    EXPECT_EQ(em(aPix, 18, 43), QStringLiteral("009") + QString(23, u' '));
    EXPECT_EQ(em(aPix, 178, 217).trimmed(), QStringLiteral("22333444000181 60746948 CC"));

    // A PIX item takes records n to n+3 of its lote; the next item starts at n+4.
    int pixLote = -1;
    QString sequencia;
    // A lote header sets or clears pixLote, so that item records of other lotes are passed over;
    // trailers match neither branch.
    for (const QByteArray& r : l)
        if (r[7] == '1')
            pixLote = em(r, 12, 13) == QLatin1String("45") ? em(r, 4, 7).toInt() : -1;
        else if (r[7] == '3' && pixLote > 0)
            sequencia += QLatin1Char(r[13]) + QString::number(em(r, 9, 13).toInt());
    EXPECT_EQ(sequencia, QStringLiteral("A1B2J3J4A5B6J7J8"));
    // The three B records before this one belong to 01, 03 and 41.
    const QByteArray bPix = Lote::registro(l, 'B', 3);
    EXPECT_EQ(em(bPix, 15, 17), QStringLiteral("03 "));
    EXPECT_EQ(em(bPix, 128, 141), QStringLiteral("+5519999990000"));
    // There is no bill in this batch, so the first plain J is that of the PIX item, which has
    // zeros in place of a barcode.
    EXPECT_EQ(em(Lote::registro(l, 'J', 0), 18, 61), QString(44, u'0'));

    // The FGTS bill: O numbered n, W n + 1; an empty bill due date is zeros.
    const QByteArray o = Lote::registro(l, 'O', 0);
    const QByteArray w = Lote::registro(l, 'W', 0);
    EXPECT_EQ(em(w, 9, 13).toInt(), em(o, 9, 13).toInt() + 1);
    EXPECT_EQ(em(o, 92, 99), QStringLiteral("00000000"));
    // The CNPJ loses its punctuation and is aligned to the right in sixteen positions, hence two
    // blanks before its fourteen digits.
    EXPECT_EQ(em(w, 177, 216), QStringLiteral("01") + QString(6, u' ') + QStringLiteral("  11222333000181") + QStringLiteral("1234567890123456"));
    EXPECT_EQ(em(Lote::registro(l, 'O', 1), 9, 13).toInt(), em(w, 9, 13).toInt() + 1);   // no W for the other bill
}

TEST(GeraPagamentoEletronicoBradescoCNAB240, ItemAmounts)
{
    RelogioFixo relogio(Agora);   // today is the payment date
    Lote lote;
    LinhaMemoria& desconto = lote.item("31", 200.0);
    desconto.define("TIPO_DESCONTO", "P");
    desconto.define("DESCONTO", 10.0);
    desconto.define("DATA_DESCONTO1", Hoje);
    LinhaMemoria& diario = lote.item("31", 200.0);
    diario.define("DESCONTO_DIARIO", 1.5);
    diario.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 20));
    LinhaMemoria& hoje = lote.item("31", 200.0);
    hoje.define("DESCONTO_DIARIO", 1.5);
    LinhaMemoria& acrescimos = lote.item("30", 200.0);
    acrescimos.define("DESPESAS", 1.0);
    acrescimos.define("TAXA_BOLETO", 2.5);
    acrescimos.define("MULTA", 4.0);
    LinhaMemoria& simples = lote.item("18", 150.0);
    simples.define("VALOR_RECEITA_BRUTA_ACUMULADA", 100000.0);
    // A document value of zero leaves VALOR_BRUTO as the amount for the barcode; the free field
    // supplies its last 25 digits.
    for (LinhaMemoria* b : {&desconto, &diario, &hoje, &acrescimos}) {
        b->define("CAMPO_LIVRE", "1234567890123456789012345");
        b->define("VALOR_DOCUMENTO", 0.0);
    }
    const QList<QByteArray> l = lote.escreve();

    const QByteArray jDesconto = Lote::registro(l, 'J', 1);
    // The face value is worked back from what is paid: 10 % of 200.00 is 20.00, so 220.00 less
    // 20.00 gives the 200.00 at 153.
    EXPECT_EQ(em(jDesconto, 100, 114), QStringLiteral("000000000022000"));
    EXPECT_EQ(em(jDesconto, 115, 129), QStringLiteral("000000000002000"));
    EXPECT_EQ(em(jDesconto, 153, 167), QStringLiteral("000000000020000"));
    // Three days from today to the due date at 1.50 a day make 4.50; the next bill is due today,
    // so its discount is zero.
    EXPECT_EQ(em(Lote::registro(l, 'J', 2), 115, 129), QStringLiteral("000000000000450"));
    EXPECT_EQ(em(Lote::registro(l, 'J', 3), 115, 129), QStringLiteral("000000000000000"));
    const QByteArray jAcrescimos = Lote::registro(l, 'J', 0);   // lote 30 comes first
    // Charges work the other way: 1.00 + 2.50 + 4.00 = 7.50 is added to the bill, so its face
    // value is 200.00 - 7.50 = 192.50.
    EXPECT_EQ(em(jAcrescimos, 100, 114), QStringLiteral("000000000019250"));
    EXPECT_EQ(em(jAcrescimos, 130, 144), QStringLiteral("000000000000750"));
    EXPECT_EQ(em(jAcrescimos, 223, 224), QStringLiteral("09"));
    // The barcodes rebuilt from VALOR_BRUTO and the original due date, after the 2025 rollover.
    for (int i = 0; i < 4; ++i) {
        const QString barcode = em(Lote::registro(l, 'J', i), 18, 61);
        EXPECT_TRUE(ValidaCodigoBarras(barcode)) << barcode.toStdString();
    }
    // Bank 237, currency 9, check digit 2, due date factor 1663, amount 0000020000 and the free
    // field. The factor restarted at 1000 and the due date lies 663 days later. The amount is the
    // 200.00 paid, not the face value of 220.00.
    EXPECT_EQ(em(Lote::registro(l, 'J', 1), 18, 61), QStringLiteral("23792166300000200001234567890123456789012345"));
    // DARF Simples: 150,00 on 100 000,00 is 0,15 %.
    const QByteArray n = Lote::registro(l, 'N', 0);
    // Gross revenue, rate and principal side by side; the rate has two decimals, so 0.15 is
    // written 0000015.
    EXPECT_EQ(em(n, 143, 179), QStringLiteral("000000010000000") + QStringLiteral("0000015") + QStringLiteral("000000000015000"));
}

TEST(GeraPagamentoEletronicoBradescoCNAB240, ItemChecks)
{
    RelogioFixo relogio(Agora);
    const QString codigoBarras = QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!");
    struct Caso {
        const char* nome;
        const char* modalidade;
        std::function<void(LinhaMemoria&)> define;
        // The whole list is compared, in order, so an extra message fails a case as much as a
        // missing one; an empty list means the item is accepted.
        QStringList mensagens;
    } casos[] = {
        {"crédito completo", "01", {}, {}},
        {"número de título que não é número", "01",
         [](LinhaMemoria& i) { i.define("TIPO_DOCUMENTO", "03"); i.define("NUMERO_TITULO", "A12"); },
         {QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!")}},
        {"número com hífen e barra", "01", [](LinhaMemoria& i) { i.define("TIPO_DOCUMENTO", "03"); i.define("NUMERO_TITULO", "12-3/4"); }, {}},
        {"transferência: número não checado", "01",
         [](LinhaMemoria& i) { i.define("TIPO", "T"); i.define("TIPO_DOCUMENTO", "01"); i.define("NUMERO_TITULO", "TRF"); }, {}},
        {"sem modalidade", "", {}, {QStringLiteral("Modalidade de pagamento inválida ou não preenchida!")}},
        {"DOC sem banco nem conta", "03",
         [](LinhaMemoria& i) { i.define("CODIGO_BANCO_FORNECEDOR", QVariant()); i.define("CONTA_CORRENTE", QVariant()); },
         {QStringLiteral("Código banco fornecedor incorreto!"), QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!")}},
        {"cheque sem dígito da agência", "02", [](LinhaMemoria& i) { i.define("DIGITO_AGENCIA_FORNECEDOR", QVariant()); },
         {QStringLiteral("Verifique a Agencia e dígito da Agência!")}},
        {"boleto do próprio banco sem nosso número", "31",
         [](LinhaMemoria& i) {
             i.define("CARTEIRA", "09"); i.define("DIGITO_CODIGO_BARRA", "1"); i.define("FATOR_VENCIMENTO", 1663);
             i.define("CAMPO_LIVRE", "1234567890123456789012345");
         },
         {QStringLiteral("O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"), codigoBarras}},
        {"boleto de outro banco sem campo livre nem fator", "31",
         [](LinhaMemoria& i) { i.define("CODIGO_BANCO_FORNECEDOR", 341); i.define("DIGITO_CODIGO_BARRA", "1"); i.define("CAMPO_LIVRE", "1234"); },
         {codigoBarras, QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!")}},
        {"sem tipo de serviço", "01", [](LinhaMemoria& i) { i.define("FINALIDADE_DOC", QVariant()); },
         {QStringLiteral("Finalidade do documento não preenchida!")}},
        {"modalidade 05", "05", {}, {QStringLiteral("Modalidade de pagamento 05 não é gerada neste leiaute!")}},
        {"DARF Simples sem receita", "18", [](LinhaMemoria& i) { i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 0.0); },
         {QStringLiteral("É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!")}},
        {"boleto cujo valor nominal seria negativo", "31",
         [](LinhaMemoria& i) {
             // The barcode fields are filled in so that the amount is the one thing refused:
             // 100.00 paid less 150.00 of expenses would leave a face value of -50.00.
             i.define("CODIGO_BANCO_FORNECEDOR", 341); i.define("DIGITO_CODIGO_BARRA", "1"); i.define("FATOR_VENCIMENTO", 1663);
             i.define("CAMPO_LIVRE", "1234567890123456789012345"); i.define("NUMERO_TITULO", "NF 77"); i.define("DESPESAS", 150.0);
         },
         {QStringLiteral("O título NF 77 resulta em valor negativo no arquivo de remessa!")}},
    };
    for (const Caso& c : casos) {
        Lote lote;
        LinhaMemoria& item = lote.item(c.modalidade, 100.0);
        // Cases without a change hold an empty function, and calling one would throw.
        if (c.define)
            c.define(item);
        EXPECT_EQ(checa(item), c.mensagens) << c.nome;
    }
}

// No lote at all (every item without a service type): the file trailer alone, which the checker
// refuses at the header.
TEST(GeraPagamentoEletronicoBradescoCNAB240, ABatchWithoutLotesGivesTheTrailerAlone)
{
    RelogioFixo relogio(Agora);
    Lote lote;
    lote.item("01", 10.0, "");
    const QList<QByteArray> l = lote.escreve();
    ASSERT_EQ(l.size(), 1);
    // No lotes and one line, since the trailer counts itself.
    EXPECT_EQ(em(l[0], 1, 35), QStringLiteral("23799999         000000000001000000"));
    DadosVerificacao dados;
    dados.codigoBanco = 237;
    dados.leiaute = QStringLiteral("CNAB 240");
    dados.totais = lote.totais;
    EXPECT_EQ(VerificaArquivoRemessa(lote.saida.conteudo(), dados).mensagens,
              QStringList{QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!")});
}

// Fields the layout writes whole are not cut: an over-long PIX QR code lengthens its segment B
// (and its J-52), which the checker then refuses.
TEST(GeraPagamentoEletronicoBradescoCNAB240, AnOverLongWholeFieldLengthensItsRecord)
{
    RelogioFixo relogio(Agora);
    Lote lote;
    lote.item("47", 10.0).define("PIX_QRCODE", QString(31, u'Q'));
    const QList<QByteArray> l = lote.escreve();
    // The code is one character longer than its field, so what follows moves one position to the
    // right and the record ends at 241.
    EXPECT_EQ(Lote::registro(l, 'B').size(), 241);
    DadosVerificacao dados;
    dados.codigoBanco = 237;
    dados.leiaute = QStringLiteral("CNAB 240");
    dados.totais = lote.totais;
    EXPECT_FALSE(VerificaArquivoRemessa(lote.saida.conteudo(), dados).aprovado());
}

// A PIX text Windows-1252 cannot hold is refused naming the column it came from, wherever the
// record puts it (a QR code sits where other lotes put the address).
TEST(GeraPagamentoEletronicoBradescoCNAB240, APixTextOutsideWindows1252IsRefusedNamingItsColumn)
{
    struct Caso {
        const char* modalidade;
        const char* coluna;
    };
    for (const Caso c : {Caso{"47", "PIX_QRCODE"}, Caso{"47", "CHAVE_PIX"}, Caso{"45", "CHAVE_PIX"}, Caso{"45", "INFORMACAO_PIX"}}) {
        RelogioFixo relogio(Agora);
        Lote lote;
        // The check mark between the digits has no code in Windows-1252, so the text cannot be
        // turned into bytes.
        lote.item(c.modalidade, 10.0).define(c.coluna, QStringLiteral("0002\u27130014"));
        try {
            lote.escreve();
            // Reached when nothing was thrown, which would otherwise let the case pass unnoticed.
            ADD_FAILURE() << c.coluna << " aceito";
        } catch (const quira::Exception& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral(", %1 (posições").arg(QLatin1String(c.coluna))))
                << c.modalidade << " " << e.message().toStdString();
        }
    }
}

// A tax block adds up to what is paid: the amount for other entities it writes beside the
// principal (with the interest, or on its own in a GPS) is taken out of the principal.
TEST(GeraPagamentoEletronicoBradescoCNAB240, TaxBlocksAddUpToWhatIsPaid)
{
    struct Caso {
        const char* modalidade;
        std::vector<std::pair<int, int>> valores;   // the block's amounts: principal first
    };
    const Caso casos[] = {
        {"16", {{160, 174}, {175, 189}, {190, 204}}},
        {"17", {{141, 155}, {156, 170}}},
        {"18", {{165, 179}, {180, 194}, {195, 209}}},
        {"22", {{187, 201}, {202, 215}, {216, 229}}},
    };
    for (const Caso& c : casos) {
        RelogioFixo relogio(Agora);
        Lote lote;
        LinhaMemoria& i = lote.item(c.modalidade, 1000.0);
        i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 100000.0);
        i.define("VALOR_OUTRAS_ENTIDADES", 50.0);
        // Late charges go to the blocks with three amounts; the block of 17 has two, so there the
        // amount for other entities stands alone beside the principal.
        if (c.valores.size() == 3) {
            i.define("MULTA", 20.0);
            i.define("DIAS_ATRASO", 2);
            i.define("MORA_DIARIA", 5.0);
        }
        // Checked before writing, because the amounts taken out must still leave a principal the
        // layout accepts.
        EXPECT_TRUE(checa(i).isEmpty()) << c.modalidade;
        const QByteArray n = Lote::registro(lote.escreve(), 'N');
        EXPECT_EQ(em(n, 96, 110), QStringLiteral("000000000100000"));
        qint64 soma = 0;
        for (const auto& [inicio, fim] : c.valores)
            soma += em(n, inicio, fim).toLongLong();
        EXPECT_EQ(soma, 100000) << c.modalidade;
        // With charges: 20.00 + 2 * 5.00 = 30.00, and 1000.00 - 30.00 - 50.00 = 920.00. Without
        // them: 1000.00 - 50.00 = 950.00.
        EXPECT_EQ(em(n, c.valores[0].first, c.valores[0].second).toLongLong(), c.valores.size() == 3 ? 92000 : 95000) << c.modalidade;
    }
    // The rate of a DARF Simples is that of its principal.
    RelogioFixo relogio(Agora);
    Lote lote;
    LinhaMemoria& i = lote.item("18", 150.0);
    i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 100000.0);
    i.define("VALOR_OUTRAS_ENTIDADES", 50.0);
    // The principal is 150.00 - 50.00 = 100.00, which is 0.10 % of 100 000.00; the amount paid
    // would have given 0.15 %.
    EXPECT_EQ(em(Lote::registro(lote.escreve(), 'N'), 158, 164), QStringLiteral("0000010"));
}

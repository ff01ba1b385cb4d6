/*
 * Runs the HSBC writer and its item checks on batches held in memory and compares the records
 * column by column. A test fixes the clock, fills the payment and parameter rows, adds items and
 * adjusts their columns, then writes and picks records by lote and segment. The checks take
 * another path: they judge a single item row against the payment row and return their messages
 * without writing anything. The expected columns depend on the shared default values, so changing
 * a default alters the results of several tests.
 */
#include "module/payments/U_GeraPagamentoEletronicoHSBC.h"
#include "module/payments/MensagensRemessa.h"
#include "platform/base/Clock.h"
#include "tests/module/payments/LinhasRemessaTeste.h"
#include "platform/base/Errors.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

using test::RelogioFixo;

// The clock's day is two days after the items' default due date, 15/12. A test that needs a
// payment on time passes another payment date, and the clock then differs from it.
const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 20, 30));

// Fills the rows that a batch needs before items are added. Branch and account are shorter than
// their fields, so the headers show the zero filling: 512 becomes 00512, and 123456 with digit 7
// becomes 0000001234567.
void preparaLote(FonteRemessaMemoria& fonte, const QDate& pagamento = QDate(2026, 12, 17))
{
    LinhaMemoria& p = fonte.definePagamento();
    p.define("SEQUENCIAL_PAGAMENTO", 9);
    p.define("DATA_PAGAMENTO", pagamento);
    p.define("NUMERO_PAGAMENTO", 7);
    LinhaMemoria& par = fonte.defineParametro();
    par.define("CNPJ_EMPRESA", "11.222.333/0001-81");
    par.define("IDENTIFICACAO_EMPRESA", "654321");
    par.define("CODIGO_AGENCIA", "512");
    par.define("NUMERO_CONTA_HSBC", "123456");
    par.define("DIGITO_CONTA_HSBC", "7");
    par.define("RAZAO_SOCIAL_EMPRESA", "Empresa");
    par.define("BANCO", "HSBC Bank Brasil S.A.");
    par.define("CIDADE", "São José dos Campos Norte");   // 25 characters
}

// Adds a supplier's title that passes the checks and returns its row for a test to change. The
// sequence is given by the caller and also names the title, as in "T 1".
LinhaMemoria& item(FonteRemessaMemoria& fonte, const char* finalidade, const char* modalidade, double bruto, int sequencial)
{
    LinhaMemoria& i = fonte.adicionaItem();
    i.define("TIPO", "D");
    i.define("SEQUENCIAL_ITEM_PAGAMENTO", sequencial);
    i.define("NUMERO_TITULO", QStringLiteral("T %1").arg(sequencial));
    i.define("FINALIDADE_DOC", finalidade);
    i.define("MODALIDADE_PAGAMENTO", modalidade);
    i.define("VALOR_BRUTO", bruto);
    i.define("TIPO_DESCONTO", "V");
    // With every addition and deduction at zero the amount to pay equals the gross value, and a
    // test sets only the amounts it is about.
    for (const char* zero : {"DESCONTO", "DESCONTO_DIARIO", "DESPESAS", "ABATIMENTO", "MULTA", "MORA_DIARIA", "DIAS_ATRASO",
                             "VALOR_MORA", "VALOR_DOCUMENTO"})
        i.define(zero, 0.0);
    i.define("CODIGO_BANCO_FORNECEDOR", "399");
    i.define("CODIGO_AGENCIA_FORNECEDOR", "512");
    i.define("CONTA_CORRENTE", "98765");
    i.define("DIGITO_CONTA_CORRENTE", "4");
    i.define("CONTA_CORRENTE_HSBC", "98765");
    // The leading blank must not reach the record: the account is expected as 987654 with no gap
    // before the digit.
    i.define("DIGITO_CONTA_CORRENTE_HSBC", " 4");
    i.define("CARTEIRA", "CSB");
    i.define("NOSSO_NUMERO", "123");
    i.define("DIGITO_CODIGO_BARRA", "5");
    i.define("FATOR_VENCIMENTO", "1020");
    i.define("CAMPO_LIVRE", "1234567890123456789012345");
    // The due date is held as text, already in the order the record uses, and again as real dates
    // in the two columns below.
    i.define("DATA_VENCIMENTO", "15122026");
    i.define("DATA_VENCIMENTO_SEM_FORMATO", QDate(2026, 12, 15));
    i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 15));
    i.define("CEP_FORNECEDOR", "12345-678");
    return i;
}

// Pass totais when the writer's counts and amounts are to be compared as well as the records.
QList<QByteArray> escreve(FonteRemessaMemoria& fonte, TotaisRemessa* totais = nullptr)
{
    return test::EscreveLinhas<LeiauteHSBC>(fonte, totais);
}

const auto em = test::Em;
const auto lote = test::LoteDaModalidade;
const auto segmentos = test::Segmentos;

// Returns the messages in the order in which they are raised, so a test can compare the whole
// list; the two amounts passed with each message are dropped.
QStringList checa(const LinhaRemessa& item, const LinhaRemessa& pagamento)
{
    QStringList mensagens;
    LeiauteHSBC().checaItem(item, pagamento, [&](const QString& m, double, double) { mensagens << m; });
    return mensagens;
}

} // namespace

TEST(GeraPagamentoEletronicoHSBC, EverySegmentOfAnItemBearsItsNumberAndTheLoteCountsEach)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    item(fonte, "20", "01", 100.00, 1);
    item(fonte, "20", "01", 50.25, 2);
    // Expenses on this item alone, so that its D record has something to separate from the 80.00
    // paid.
    item(fonte, "22", "34", 80.00, 3).define("DESPESAS", 5.00);
    item(fonte, "22", "34", 20.00, 4);
    item(fonte, "20", "31", 30.00, 5).define("CODIGO_BANCO_FORNECEDOR", "237");
    TotaisRemessa totais;
    const QList<QByteArray> linhas = escreve(fonte, &totais);

    for (const QByteArray& l : linhas)
        EXPECT_EQ(l.size(), 240) << l.constData();
    // The number belongs to the item and not to the record: A and B of one item share it, and it
    // starts again at 1 in each lote.
    EXPECT_EQ(segmentos(lote(linhas, "01")), (QStringList{"A00001", "B00001", "A00002", "B00002"}));
    // Four item records plus the lote's header and trailer give 6, and 100.00 + 50.25 gives 15025
    // cents. The last fifteen columns are blank here, whereas a boleto lote has zeros.
    EXPECT_EQ(em(lote(linhas, "01").back(), 18, 57), "000006   000000000015025 " + QByteArray(15, ' '));
    EXPECT_EQ(segmentos(lote(linhas, "34")), (QStringList{"A00001", "B00001", "D00001", "A00002", "B00002", "D00002"}));
    EXPECT_EQ(em(lote(linhas, "34").back(), 18, 23), "000008");
    // D: the contribution and the additions add up to what A pays; the competence of the due date.
    const QByteArray d = lote(linhas, "34")[3];
    // After the competence 12/2026 come 75.00, zero and 5.00, which add up to the 80.00 of the
    // item's A record.
    EXPECT_EQ(em(d, 54, 108), "0000122026" "000000000007500" "000000000000000" "000000000000500");
    EXPECT_EQ(em(lote(linhas, "34")[1], 122, 134), "0000000008000");
    // A boleto lote: J alone, service type "01" whatever the lote's, zeros for the currency quantity.
    const QList<QByteArray> boletos = lote(linhas, "31");
    EXPECT_EQ(segmentos(boletos), QStringList{"J00001"});
    EXPECT_EQ(em(boletos.front(), 10, 13), "0131");
    EXPECT_EQ(em(boletos.back(), 18, 57), "000003   000000000003000 000000000000000");
    EXPECT_EQ(em(lote(linhas, "01").front(), 10, 13), "2001");

    // Three lotes, and 19 records: the two of the file and 6 + 8 + 3 of the lotes.
    EXPECT_EQ(em(linhas.back(), 18, 29), "000003000019");
    EXPECT_EQ(totais.qtdeRegistros, 19);
    // The file's header and trailer and two for each of the three lotes: 2 + 6 = 8.
    EXPECT_EQ(totais.qtdeRegistrosControle, 8);
    EXPECT_DOUBLE_EQ(totais.valorGerado, 280.25);

    // The company: CNPJ in 14, its code, branch without digit, account with its last digit at 71.
    for (const QByteArray& cabecalho : {linhas[0], linhas[1]})
        EXPECT_EQ(em(cabecalho, 18, 72), "211222333000181654321" + QByteArray(14, ' ') + "00512 0000001234567 ");
    // The field holds 20 columns, so the name is cut after "Campos " and "Norte" is dropped. The
    // two accented letters come out as plain lower-case letters among capitals.
    EXPECT_EQ(em(linhas[1], 193, 212), "SaO JOSe DOS CAMPOS ");
}

TEST(GeraPagamentoEletronicoHSBC, AccountFieldsOfSegmentAByModality)
{
    // Columns 24-43 hold a branch of 5, a blank, the account with its digit in 13, and a blank.
    // The same supplier gives a different result by modality: 05 drops the branch, 02 drops the
    // account, 07 fills the account with ones, and 34 has zeros in both.
    struct Caso {
        const char* modalidade;
        QByteArray campos;   // 24-43
    } casos[] = {
        {"01", "00512 0000000987654 "},
        {"03", "00512 0000000987654 "},
        {"05", "00000 0000000987654 "},
        {"07", "00000 1111111111111 "},
        {"02", "00512 0000000000000 "},
        {"34", "00000 0000000000000 "},
    };
    RelogioFixo relogio(Agora);
    for (const Caso& c : casos) {
        FonteRemessaMemoria fonte;
        preparaLote(fonte);
        item(fonte, "20", c.modalidade, 10.00, 1);
        const QList<QByteArray> linhas = escreve(fonte);
        // Index 2 is the first item record, after the file header and the lote header.
        EXPECT_EQ(em(linhas[2], 24, 43), c.campos) << c.modalidade;
        EXPECT_EQ(em(linhas[2], 94, 104), "15122026R$ ") << c.modalidade;
    }
}

TEST(GeraPagamentoEletronicoHSBC, PostalCodeWithOrWithoutItsHyphen)
{
    RelogioFixo relogio(Agora);
    for (const char* cep : {"12345678", "12345-678"}) {
        FonteRemessaMemoria fonte;
        preparaLote(fonte);
        item(fonte, "20", "01", 10.00, 1).define("CEP_FORNECEDOR", cep);
        // Index 3 is the item's B record. The eight digits stand together and two blanks fill the
        // ten columns, so a hyphen that was kept would shift the last three digits.
        EXPECT_EQ(em(escreve(fonte)[3], 118, 127), "12345678  ") << cep;
    }
}

TEST(GeraPagamentoEletronicoHSBC, AmountsOfSegmentsAAndJ)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    // Paid on 10/12 and due on 15/12, so no title here is late, while the clock stays at 17/12.
    preparaLote(fonte, QDate(2026, 12, 10));
    // A title not late with expenses: A pays what was approved.
    item(fonte, "20", "01", 110.00, 1).define("DESPESAS", 10.00);
    // A boleto with deductions 5.00 and additions 2.00: the discount alone is written.
    LinhaMemoria& boleto = item(fonte, "20", "30", 97.00, 2);
    // The nominal value follows from the gross one: 97.00 + 5.00 - 2.00 = 100.00.
    boleto.define("ABATIMENTO", 5.00);
    boleto.define("DESPESAS", 2.00);
    boleto.define("VALOR_DOCUMENTO", 100.00);
    // The daily discount counted from today (17/12) to the due date (15/12): -2.00.
    LinhaMemoria& diario = item(fonte, "20", "31", 100.00, 3);
    diario.define("DESCONTO_DIARIO", 1.00);
    diario.define("CODIGO_BANCO_FORNECEDOR", "237");
    diario.define("VALOR_DOCUMENTO", 100.00);
    const QList<QByteArray> linhas = escreve(fonte);

    // The 10.00 of expenses are already within the 110.00 and are neither added nor taken off.
    EXPECT_EQ(em(lote(linhas, "01")[1], 122, 135), "0000000011000N");
    const QList<QByteArray> j = lote(linhas, "30");
    ASSERT_EQ(j.size(), 3);
    // Bank 399, currency 9, the stored digit 5, factor 1020 and 100.00, the document's amount,
    // before the free field. The 97.00 to be paid does not enter the barcode.
    EXPECT_EQ(em(j[1], 18, 61), "3999510200000010000" "1234567890123456789012345");
    // In order: due date, nominal 100.00, discount 5.00, additions at zero, payment date and 97.00
    // to pay.
    EXPECT_EQ(em(j[1], 92, 167), "15122026  0000000010000  0000000000500  000000000000010122026  0000000009700");
    const QList<QByteArray> j2 = lote(linhas, "31");
    ASSERT_EQ(j2.size(), 3);
    // The discount of -2.00 brings the nominal value to 100.00 - 2.00 = 98.00 and leaves the
    // discount field at zero; the amount paid stays at 100.00.
    EXPECT_EQ(em(j2[1], 102, 144), "0000000009800  0000000000000  0000000000000");
    EXPECT_EQ(em(j2[1], 155, 167), "0000000010000");
}

// Without a barcode check digit the record is one character short, for the checker to name.
TEST(GeraPagamentoEletronicoHSBC, ABoletoWithoutCheckDigitIsOneCharacterShort)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    item(fonte, "20", "30", 10.00, 1).define("DIGITO_CODIGO_BARRA", "");
    const QList<QByteArray> linhas = escreve(fonte);
    EXPECT_EQ(linhas[2].size(), 239);
    // The factor 1020 stands directly after 3999, where the digit would be, so everything after it
    // moves one column to the left.
    EXPECT_EQ(em(linhas[2], 18, 25), "39991020");
}

TEST(GeraPagamentoEletronicoHSBC, AnEmptyBatchGetsTheFileHeaderAndTrailer)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    const QList<QByteArray> linhas = escreve(fonte);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(em(linhas[0], 1, 8), "39900000");
    // The trailer counts no lotes and two records, itself and the header.
    EXPECT_EQ(em(linhas[1], 1, 29), "39999999         000000000002");
}

TEST(GeraPagamentoEletronicoHSBC, AValueWindows1252CannotHoldIsRefusedNamingItsField)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    // The last character of the district has no place in the Windows-1252 code page. The writer
    // must throw, and the message has to name the column so that the user can find the value.
    item(fonte, "20", "01", 10.00, 1).define("BAIRRO_FORNECEDOR", QStringLiteral("Jardim \u4E2D"));
    try {
        escreve(fonte);
        FAIL() << "written";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("BAIRRO_FORNECEDOR"))) << e.message().toStdString();
    }
}

TEST(GeraPagamentoEletronicoHSBC, ChecksOfAnItem)
{
    struct Caso {
        const char* nome;
        std::function<void(LinhaMemoria&)> altera;
        QStringList mensagens;
    };
    const QString agenciaConta = MsgAgenciaContaDigitos;
    const QString carteira =
        QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!");
    // Builds a case's change from pairs of column and value. They are copied into a vector because
    // the array behind an initializer_list ends with the expression that created it, and the
    // returned lambda runs much later.
    auto define = [](std::initializer_list<std::pair<const char*, QVariant>> lista) {
        return [valores = std::vector<std::pair<const char*, QVariant>>(lista)](LinhaMemoria& i) {
            for (const auto& [coluna, valor] : valores)
                i.define(coluna, valor);
        };
    };
    // Each case starts from a credit of 100.00 at bank 399. For the account's digit blank and
    // empty differ: " " passes and "" is refused, while a blank account is refused. An expense of
    // 150.00 gives -50.00, and the message cites the title without its trailing blank. A modality
    // unknown to the layout raises nothing, even with a blank bank.
    const Caso casos[] = {
        {"sound", define({}), {}},
        {"no modality", define({{"MODALIDADE_PAGAMENTO", " "}}), {MsgModalidade}},
        {"no service type", define({{"FINALIDADE_DOC", QVariant()}}), {MsgFinalidade}},
        {"blank bank", define({{"CODIGO_BANCO_FORNECEDOR", "  "}}), {MsgCodigoBanco}},
        {"blank bank, unknown modality", define({{"MODALIDADE_PAGAMENTO", "41"}, {"CODIGO_BANCO_FORNECEDOR", " "}}), {}},
        {"399 credit, empty branch", define({{"CODIGO_AGENCIA_FORNECEDOR", ""}}), {agenciaConta}},
        {"399 credit, blank account", define({{"CONTA_CORRENTE", " "}}), {agenciaConta}},
        {"399 credit, empty digit", define({{"DIGITO_CONTA_CORRENTE", ""}}), {agenciaConta}},
        {"399 credit, blank digit passes", define({{"DIGITO_CONTA_CORRENTE", " "}}), {}},
        {"other bank's credit", define({{"CODIGO_BANCO_FORNECEDOR", "237"}, {"CONTA_CORRENTE", ""}}), {}},
        {"02 blank branch", define({{"MODALIDADE_PAGAMENTO", "02"}, {"CODIGO_AGENCIA_FORNECEDOR", " "}}), {MsgAgenciaDigito}},
        {"03 blank branch", define({{"MODALIDADE_PAGAMENTO", "03"}, {"CODIGO_BANCO_FORNECEDOR", "341"}, {"CODIGO_AGENCIA_FORNECEDOR", " "}}),
         {agenciaConta}},
        {"transfer of 03 without branch",
         define({{"TIPO", "T"}, {"MODALIDADE_PAGAMENTO", "03"}, {"CODIGO_AGENCIA_FORNECEDOR", QVariant()}}), {agenciaConta}},
        {"03 empty digit", define({{"MODALIDADE_PAGAMENTO", "03"}, {"DIGITO_CONTA_CORRENTE", ""}}), {agenciaConta}},
        {"399 boleto, wallet 0 passes", define({{"MODALIDADE_PAGAMENTO", "30"}, {"CARTEIRA", "0"}}), {}},
        {"399 boleto, blank wallet", define({{"MODALIDADE_PAGAMENTO", "30"}, {"CARTEIRA", " "}}), {carteira}},
        {"other bank's boleto, blank wallet",
         define({{"MODALIDADE_PAGAMENTO", "31"}, {"CODIGO_BANCO_FORNECEDOR", "237"}, {"DIGITO_CODIGO_BARRA", "9"}, {"CARTEIRA", ""},
                 {"NOSSO_NUMERO", ""}}),
         {}},
        {"399 boleto 31 without our number", define({{"MODALIDADE_PAGAMENTO", "31"}, {"NOSSO_NUMERO", " "}}),
         {msgCampoZeroModalidade31(QStringLiteral("Nosso Número"))}},
        {"399 boleto 31 of service 50 without our number",
         define({{"MODALIDADE_PAGAMENTO", "31"}, {"FINALIDADE_DOC", "50"}, {"NOSSO_NUMERO", " "}}), {}},
        {"boleto resulting below zero",
         define({{"MODALIDADE_PAGAMENTO", "30"}, {"NUMERO_TITULO", "NF 77 "}, {"DESPESAS", 150.00}}),
         {msgValorNegativo(QStringLiteral("NF 77"))}},
        {"social security resulting below zero", define({{"MODALIDADE_PAGAMENTO", "34"}, {"DESPESAS", 150.00}}),
         {msgValorNegativo(QStringLiteral("T 1"))}},
    };
    RelogioFixo relogio(Agora);
    for (const Caso& c : casos) {
        FonteRemessaMemoria fonte;
        preparaLote(fonte);
        LinhaMemoria& i = item(fonte, "20", "01", 100.00, 1);
        c.altera(i);
        EXPECT_EQ(checa(i, fonte.pagamento()), c.mensagens) << c.nome;
    }
}

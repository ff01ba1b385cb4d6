// The Bradesco PAGFOR records written from batches in memory: positions where a rule is subtle,
// the amounts, and the checks of an item.

#include "module/payments/MensagensRemessa.h"
#include "module/payments/U_GeraPagamentoEletronicoBradesco.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "tests/module/payments/LinhasRemessaTeste.h"

#include <functional>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;
using test::Em;
using test::RelogioFixo;

namespace {

const QDateTime Agora(QDate(2026, 12, 17), QTime(10, 20, 30));

// Fills the payment and parameter rows and adds no item. The payment date is stored twice, as a
// date and as yyyyMMdd text, and both come from the same argument so that they cannot differ.
void preparaLote(FonteRemessaMemoria& fonte, const QDate& pagamento = QDate(2026, 12, 17))
{
    LinhaMemoria& p = fonte.definePagamento();
    p.define("SEQUENCIAL_PAGAMENTO", 9);
    p.define("DATA_PAGAMENTO", pagamento);
    p.define("DATA_PAGAMENTO_ARQUIVO", pagamento.toString(QStringLiteral("yyyyMMdd")));
    p.define("NUMERO_PAGAMENTO", 7);
    LinhaMemoria& par = fonte.defineParametro();
    par.define("IDENTIFICACAO_EMPRESA", "123456");
    par.define("CNPJ_EMPRESA", "11.222.333/0001-81");
    par.define("RAZAO_SOCIAL_EMPRESA", "Indústria Exemplo Ltda");
    par.define("CONTA_COMPLEMENTAR", "1234");
}

// A title of a company supplier at Bradesco, due on 17/12/2026, paying `bruto`.
LinhaMemoria& titulo(FonteRemessaMemoria& fonte, const char* modalidade, double bruto, int sequencial)
{
    // As built here, a title of modality 01 passes the checks without a message; the cases below
    // start from it and change the columns they are about.
    LinhaMemoria& i = fonte.adicionaItem();
    i.define("TIPO", "D");
    i.define("SEQUENCIAL_ITEM_PAGAMENTO", sequencial);
    i.define("SEQUENCIAL_TITULO_PAGAR", sequencial);
    i.define("CODIGO_FORNECEDOR", 50);
    i.define("NUMERO_TITULO", QStringLiteral("T %1").arg(sequencial));
    i.define("MODALIDADE_PAGAMENTO", modalidade);
    i.define("VALOR_BRUTO", bruto);
    i.define("TIPO_DESCONTO", "V");
    // Amounts and days start as explicit zeros, so a charge or discount in a record comes from the
    // case that defined it.
    for (const char* zero : {"DESCONTO", "DESCONTO_DIARIO", "DESPESAS", "ABATIMENTO", "MULTA", "MORA_DIARIA", "DIAS_ATRASO",
                             "VALOR_MORA", "VALOR_DOCUMENTO"})
        i.define(zero, 0.0);
    i.define("TIPO_PESSOA", "J");
    i.define("CGC_FORNECEDOR", "11.222.333/0001-81");
    i.define("RAZAO_SOCIAL_FORNECEDOR", "Fornecedor Ação");
    i.define("ENDERECO_FORNECEDOR", "Rua São João");
    i.define("CEP_FORNECEDOR", "13025-000");
    i.define("CODIGO_BANCO_FORNECEDOR", "237");
    i.define("CODIGO_AGENCIA_FORNECEDOR", "1234");
    i.define("DIGITO_AGENCIA_FORNECEDOR", "5");
    i.define("CONTA_CORRENTE", "98765");
    i.define("DIGITO_CONTA_CORRENTE", "1");
    i.define("TIPO_CONTA", "1");
    i.define("TIPO_DOCUMENTO", "02");
    // The due date is held as text and, on the next line, as a date. The tests that move it set
    // both, since the text is what appears in the record.
    i.define("DATA_VENCIMENTO", "20261217");
    i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 17));
    i.define("DATA_EMISSAO", "20261201");
    i.define("ORIGEM", "N");
    return i;
}

// A transfer has no title number, document type, dates or charges at all. Those columns stay
// undefined, and the Transfer case shows that they are written as zeros and not refused.
LinhaMemoria& transferencia(FonteRemessaMemoria& fonte, double bruto, int sequencial)
{
    LinhaMemoria& i = fonte.adicionaItem();
    i.define("TIPO", "T");
    i.define("SEQUENCIAL_ITEM_PAGAMENTO", sequencial);
    i.define("CODIGO_FORNECEDOR", 1);
    i.define("MODALIDADE_PAGAMENTO", "01");
    i.define("VALOR_BRUTO", bruto);
    i.define("TIPO_PESSOA", "J");
    i.define("CGC_FORNECEDOR", "11.222.333/0001-81");
    i.define("RAZAO_SOCIAL_FORNECEDOR", "Empresa Filial");
    i.define("CODIGO_BANCO_FORNECEDOR", "237");
    i.define("CODIGO_AGENCIA_FORNECEDOR", "1234");
    i.define("DIGITO_AGENCIA_FORNECEDOR", "5");
    i.define("CONTA_CORRENTE", "4444");
    i.define("DIGITO_CONTA_CORRENTE", "2");
    i.define("TIPO_CONTA", "1");
    return i;
}

// May be called again on the same source: the header test adds an item after a first run and gets
// the whole batch once more, from the header on.
QList<QByteArray> escreve(FonteRemessaMemoria& fonte, TotaisRemessa* totais = nullptr)
{
    return test::EscreveLinhas<LeiauteBradescoPagfor>(fonte, totais);
}

// The one transaction record of a batch of one item.
QByteArray registroDe(const std::function<void(FonteRemessaMemoria&)>& monta, const QDate& pagamento = QDate(2026, 12, 17))
{
    // The clock is fixed before the record is built, because the discount depends on today as well
    // as on the dates of the title.
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte, pagamento);
    monta(fonte);
    const QList<QByteArray> linhas = escreve(fonte);
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value. With another
    // number of lines the caller gets an empty record, and its comparisons fail instead of reading
    // a wrong line.
    EXPECT_EQ(linhas.size(), 3);
    return linhas.size() == 3 ? linhas[1] : QByteArray();
}

// Runs the checks over the items of a batch without writing it and returns the messages in order.
// One layout object serves all the items, and abreItens has to come before the walk.
QStringList checa(const std::function<void(FonteRemessaMemoria&)>& monta)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    monta(fonte);
    QStringList mensagens;
    fonte.abreItens();
    LeiauteBradescoPagfor leiaute;
    for (; !fonte.fimItens(); fonte.proximoItem())
        leiaute.checaItem(fonte.item(), fonte.pagamento(), [&](const QString& m, double, double) { mensagens << m; });
    return mensagens;
}

} // namespace

TEST(GeraPagamentoEletronicoBradesco, HeaderTrailerSequenceAndTotal)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    titulo(fonte, "01", 10.50, 1);
    TotaisRemessa totais;
    QList<QByteArray> linhas = escreve(fonte, &totais);
    ASSERT_EQ(linhas.size(), 3);
    for (const QByteArray& l : linhas)
        EXPECT_EQ(l.size(), 500) << l.constData();
    const QByteArray& h = linhas[0];
    // The company identification 123456 is padded to eight digits, between a leading 0 for the
    // header and a 2.
    EXPECT_EQ(Em(h, 1, 10), "0" "00123456" "2");
    EXPECT_EQ(Em(h, 11, 25), "011222333000181");
    // The small u is expected: upper-casing leaves the accented letter as it was, and the accent
    // is removed afterwards. The other way round it would be a capital U.
    EXPECT_EQ(Em(h, 26, 65), "INDuSTRIA EXEMPLO LTDA                  ");
    EXPECT_EQ(Em(h, 66, 78), "20100007" "00000");
    // Date and time of writing come from the fixed clock, not from the batch.
    EXPECT_EQ(Em(h, 79, 86), "20261217");
    EXPECT_EQ(Em(h, 87, 92), "102030");
    EXPECT_EQ(Em(h, 106, 106), "0");
    // The last six positions number the lines of the file from 1, header and trailer included. The
    // trailer therefore repeats its own number as the count of lines, here 3.
    EXPECT_EQ(Em(h, 495, 500), "000001");
    EXPECT_EQ(Em(linhas[1], 495, 500), "000002");
    EXPECT_EQ(Em(linhas[2], 1, 7), "9000003");
    EXPECT_EQ(Em(linhas[2], 495, 500), "000003");
    EXPECT_EQ(totais.qtdeTitulosGerados, 1);
    // This layout counts titles but leaves the count of records at zero.
    EXPECT_EQ(totais.qtdeRegistros, 0);

    titulo(fonte, "05", 0.25, 2);
    // Fresh totals, so that the figures below belong to the second run alone.
    totais = TotaisRemessa();
    linhas = escreve(fonte, &totais);
    ASSERT_EQ(linhas.size(), 4);
    // The total has seventeen digits in cents: 10.50 + 0.25 = 10.75 is written as 1075 with zeros
    // before it.
    EXPECT_EQ(Em(linhas[3], 1, 24), "9000004" "00000000000001075");
    EXPECT_EQ(Em(linhas[3], 25, 494), QByteArray(470, ' '));
    EXPECT_DOUBLE_EQ(totais.valorGerado, 10.75);
    EXPECT_EQ(totais.qtdeTitulosGerados, 2);
}

TEST(GeraPagamentoEletronicoBradesco, AnEmptyBatchGetsHeaderAndTrailer)
{
    RelogioFixo relogio(Agora);
    FonteRemessaMemoria fonte;
    preparaLote(fonte);
    const QList<QByteArray> linhas = escreve(fonte);
    ASSERT_EQ(linhas.size(), 2);
    // Without items the trailer still counts the header and itself, and its total is zero.
    EXPECT_EQ(Em(linhas[1], 1, 24), "9000002" "00000000000000000");
    EXPECT_EQ(Em(linhas[1], 495, 500), "000002");
}

// Positions of the transaction record, case by case: (what the case builds, first, last, text).
struct Posicao {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* nome;
    std::function<void(FonteRemessaMemoria&)> monta;
    // Positions count from 1 and include both ends, so a text has to be exactly as long as its
    // range, blanks and zeros included.
    std::vector<std::tuple<int, int, QByteArray>> esperado;
};

class PosicoesPagfor : public ::testing::TestWithParam<Posicao> {};

TEST_P(PosicoesPagfor, AreWritten)
{
    // The batch is built and written anew for each case, with the header and trailer already taken
    // off.
    const QByteArray r = registroDe(GetParam().monta);
    EXPECT_EQ(r.size(), 500) << r.constData();
    for (const auto& [inicio, fim, texto] : GetParam().esperado)
        EXPECT_EQ(Em(r, inicio, fim), texto) << inicio << "-" << fim;
}

// The first case goes through nearly the whole record of a plain title; those after it list the
// positions where their own change matters. The amounts sit together: document value at 195,
// amount paid at 205, deductions at 220 and additions at 235.
INSTANTIATE_TEST_SUITE_P(
    Casos, PosicoesPagfor,
    ::testing::Values(
        Posicao{"SupplierOfModality01",
                [](FonteRemessaMemoria& f) { titulo(f, "01", 100.00, 3).define("TIPO_DOCUMENTO", "01"); },
                {{1, 17, "12011222333000181"},
                 {18, 47, "FORNECEDOR AcaO               "},   // cut, upper-cased, then plain,
                 {48, 87, "RUA SAO JOAO" + QByteArray(28, ' ')},
                 {88, 98, "13025000237"},
                 {99, 119, "012345" "0000000098765" "1 "},
                 {120, 150, "D3              " "000" "000000000000"},
                 {166, 194, "20261217" "20261201" "00000000" "0" "0000"},
                 {195, 249, "0000010000" "000000000010000" + QByteArray(30, '0')},
                 {250, 261, "01" "0000000T 3"},   // "T 3" is no number: refused by the checks
                 {264, 273, "0120261217"},
                 {277, 295, "01" + QByteArray(10, ' ') + "0" "00" "    "},
                 {374, 415, QByteArray(40, ' ') + "00"},
                 {416, 450, "T 3" + QByteArray(32, ' ')},
                 {473, 494, "00000" " " "1" "0001234" "        "}}},
        Posicao{"PersonCpf",
                [](FonteRemessaMemoria& f) {
                    // A person has 1 at position 2, where a company has 2. The default document
                    // type 02 comes out as 04 at position 250, with a number of zeros.
                    LinhaMemoria& i = titulo(f, "03", 10.00, 1);
                    i.define("TIPO_PESSOA", "F");
                    i.define("CPF_FORNECEDOR", "123456789000009");
                    i.define("CODIGO_BANCO_FORNECEDOR", "341");
                    // Defined to show that modality 03 does not write it: the forty positions at
                    // 374 are built from the purpose and the account type, 1 and 2 padded to 01
                    // and 02.
                    i.define("CAMPO_LIVRE", "ção");
                    i.define("FINALIDADE_DOC", "1");
                    i.define("TIPO_CONTA_TITULO_PAGAR", "2");
                },
                {{1, 17, "11123456789000009"},
                 {96, 98, "341"},
                 {250, 261, "040000000000"},
                 {374, 413, "C000000" "0102" + QByteArray(29, ' ')},
                 {479, 479, "0"}}},
        Posicao{"Transfer",
                [](FonteRemessaMemoria& f) { transferencia(f, 75.00, 4); },
                {{120, 135, "T4              "},
                 {174, 181, "00000000"},
                 {195, 204, "0000000000"},
                 {205, 219, "000000000007500"},
                 {220, 249, QByteArray(30, '0')},
                 {250, 261, "01" "0000000000"}}},
        Posicao{"FavouredParty",
                [](FonteRemessaMemoria& f) {
                    // A favoured party takes the supplier's place in name and registration number.
                    // The supplier's address and postal code are then left out, as they would
                    // belong to somebody else.
                    LinhaMemoria& i = titulo(f, "01", 10.00, 1);
                    i.define("RAZAO_SOCIAL_FAVORECIDO", "Favorecida Ltda");
                    i.define("TIPO_PESSOA_FAVORECIDO", "J");
                    i.define("CNPJ_FAVORECIDO", "33.445.566/0001-86");
                },
                {{1, 17, "12033445566000186"},
                 {18, 47, "FAVORECIDA LTDA               "},
                 {48, 95, QByteArray(40, ' ') + "00000000"}}},
        Posicao{"Modality30OfBradesco",
                [](FonteRemessaMemoria& f) {
                    LinhaMemoria& i = titulo(f, "30", 10.00, 1);
                    // Trimmed, this takes the sixteen positions at 120 that otherwise hold the
                    // item's type and number, such as D1.
                    i.define("CODIGO_RASTREAMENTO", " 2025031000001234 ");
                    // For Bradesco's own bill the free field is not written, and branch and
                    // account are zeros although the title has them.
                    i.define("CAMPO_LIVRE", "1234567890123456789012345");
                },
                {{96, 119, "237" "00000 0000000000000  "},
                 {120, 135, "2025031000001234"},
                 {250, 251, "04"},
                 {289, 289, "5"},
                 {374, 413, QByteArray(40, ' ')}}},
        Posicao{"Modality30OfAnotherBank",
                [](FonteRemessaMemoria& f) {
                    LinhaMemoria& i = titulo(f, "30", 10.00, 1);
                    i.define("CODIGO_BANCO_FORNECEDOR", "341");
                    // Here accents go before upper-casing, giving CAO. The 25 characters are
                    // followed by check digit, currency, debt acknowledgement and reason, padded
                    // with blanks to forty.
                    i.define("CAMPO_LIVRE", "1090000000001234567890ção");
                    i.define("DIGITO_CODIGO_BARRA", "7");
                    i.define("MOEDA", "9");
                    i.define("RECONHECIMENTO_DIVIDA", "S");
                    i.define("CODIGO_MOTIVO_ALEGACAO", "12");
                },
                {{374, 413, "1090000000001234567890CAO" "7" "9" "S " "12  " "       "}}},
        Posicao{"Modality31OfBradesco",
                [](FonteRemessaMemoria& f) {
                    LinhaMemoria& i = titulo(f, "31", 10.00, 1);
                    // For an own bill of modality 31 the wallet and the bank's number are written,
                    // as 009 and 012345678901; the next case shows zeros for another bank.
                    i.define("CARTEIRA", "9");
                    i.define("NOSSO_NUMERO", "12345678901");
                    i.define("FATOR_VENCIMENTO", "1234");
                    // 12.00 of document value less 2.00 of rebate is the 10.00 paid, and the
                    // record carries all three. With a deduction and no discount date, position
                    // 182 gets the due date.
                    i.define("VALOR_DOCUMENTO", 12.00);
                    i.define("ABATIMENTO", 2.00);
                    // In this branch the accents are kept: the expected bytes E7 and E3 are the
                    // Windows-1252 codes of the two accented letters, and the plain o alone
                    // becomes a capital.
                    i.define("CAMPO_LIVRE", "ção");
                    i.define("DIGITO_CODIGO_BARRA", "3");
                    i.define("CODIGO_INDICE", "9");
                },
                {{96, 119, "237" "012345" "0000000098765" "1 "},
                 {136, 150, "009" "012345678901"},
                 {182, 194, "20261217" "0" "1234"},
                 {195, 234, "0000001200" "000000000001000" "000000000000200"},
                 {374, 413, "\xE7\xE3O" + QByteArray(22, ' ') + "3" "9" + QByteArray(13, ' ')}}},
        Posicao{"Modality31OfAnotherBankWithoutDocumentValue",
                [](FonteRemessaMemoria& f) {
                    LinhaMemoria& i = titulo(f, "31", 10.00, 1);
                    i.define("CODIGO_BANCO_FORNECEDOR", "341");
                    i.define("CARTEIRA", "9");
                    i.define("NOSSO_NUMERO", "12345678901");
                    // Without a document value, an expense and a rebate are both ignored: the
                    // amount paid is written, with zeros for the document value, the deductions
                    // and the additions.
                    i.define("DESPESAS", 3.00);
                    i.define("ABATIMENTO", 1.00);
                },
                {{96, 119, "341" "00000 0000000000000  "},
                 {136, 150, "000" "000000000000"},
                 {182, 189, "00000000"},
                 {195, 249, "0000000000" "000000000001000" + QByteArray(30, '0')}}},
        Posicao{"RebateWithLateCharges",
                [](FonteRemessaMemoria& f) {
                    LinhaMemoria& i = titulo(f, "01", 100.00, 1);
                    i.define("ABATIMENTO", 5.00);
                    // Three days at 0.10 plus the fine of 2.00 make the 2.30. It lowers the
                    // document value, but because there is a rebate the additions at 235 stay
                    // zero. In the case after this one nothing is deducted, so 4.50 of expenses is
                    // written there and the document value is 95.50.
                    i.define("DIAS_ATRASO", 3);
                    i.define("MULTA", 2.00);
                    i.define("MORA_DIARIA", 0.10);
                    i.define("DATA_DESCONTO", "20261210");
                },
                // 100.00 - 2.30 + 5.00; the discount date as it is
                {{182, 189, "20261210"},
                 {195, 249, "0000010270" "000000000010000" "000000000000500" + QByteArray(15, '0')}}},
        Posicao{"AdditionsWithoutDeductions",
                [](FonteRemessaMemoria& f) { titulo(f, "01", 100.00, 1).define("DESPESAS", 4.50); },
                {{182, 189, "00000000"},
                 {195, 249, "0000009550" "000000000010000" + QByteArray(15, '0') + "000000000000450"}}},
        Posicao{"Modality02",
                [](FonteRemessaMemoria& f) { titulo(f, "02", 10.00, 1).define("INSTRUCAO", "Retirar na agência"); },
                {{96, 119, "237" "012345" "0000000000000" "  "},
                 {374, 413, "RETIRAR NA AGENCIA" + QByteArray(22, ' ')},
                 {479, 479, "0"}}},
        Posicao{"OrigemL",
                [](FonteRemessaMemoria& f) {
                    LinhaMemoria& i = titulo(f, "01", 10.00, 1);
                    // This origin gives 00298 at position 473, where the default N gives zeros.
                    i.define("ORIGEM", "L");
                    i.define("TIPO_DOCUMENTO", "03");
                    // The number comes out as 0012345678: its first ten characters, 123-45/678,
                    // without the separators and padded with zeros to ten again.
                    i.define("NUMERO_TITULO", "123-45/6789");
                },
                {{250, 261, "03" "0012345678"}, {473, 477, "00298"}}},
        Posicao{"TitleNumberInQuotes",   // the quotes become spaces, which are trimmed with the others
                [](FonteRemessaMemoria& f) { titulo(f, "05", 10.00, 1).define("NUMERO_TITULO", " 'NF 5\" "); },
                {{416, 450, "NF 5" + QByteArray(31, ' ')}}}),
    [](const ::testing::TestParamInfo<Posicao>& info) { return std::string(info.param.nome); });

TEST(GeraPagamentoEletronicoBradesco, DailyDiscountIsCountedFromToday)
{
    // Due 15/12, paid 10/12, today 17/12: two days of 1.00 before today, -2.00 of deductions.
    const QByteArray r = registroDe([](FonteRemessaMemoria& f) {
        LinhaMemoria& i = titulo(f, "01", 100.00, 1);
        i.define("DESCONTO_DIARIO", 1.00);
        i.define("DATA_VENCIMENTO", "20261215");
        i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 15));
    }, QDate(2026, 12, 10));
    // 100.00 - 2.00 = 98.00. Counted from the payment date, five days before the due date, the
    // discount would have raised it to 105.00.
    EXPECT_EQ(Em(r, 195, 204), "0000009800");
    // A negative deduction changes the document value but is written neither as a deduction nor as
    // an addition.
    EXPECT_EQ(Em(r, 220, 249), QByteArray(30, '0'));
}

TEST(GeraPagamentoEletronicoBradesco, NoDiscountDateButDeductionsGivesTheDueDate)
{
    const QByteArray r = registroDe([](FonteRemessaMemoria& f) {
        LinhaMemoria& i = titulo(f, "01", 100.00, 1);
        i.define("DESCONTO_DIARIO", 1.00);
        i.define("DATA_VENCIMENTO", "20261220");
        i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 20));
    });
    // No DATA_DESCONTO was defined, and a discount without a date takes the due date.
    EXPECT_EQ(Em(r, 182, 189), "20261220");
    // Three days from today to the due date at 1.00 a day.
    EXPECT_EQ(Em(r, 220, 234), "000000000000300");
}

TEST(GeraPagamentoEletronicoBradesco, ATitleNumberOfMoreThan35LengthensTheRecord)
{
    const QByteArray r = registroDe([](FonteRemessaMemoria& f) { titulo(f, "05", 10.00, 1).define("NUMERO_TITULO", QString(36, u'9')); });
    // The number is written whole into a field of 35, so the 36th character pushes what follows
    // one position to the right, the line number at the end included.
    EXPECT_EQ(r.size(), 501);
}

TEST(GeraPagamentoEletronicoBradesco, AValueOutsideWindows1252IsRefusedNamingItsField)
{
    // Each column is paired with a modality that writes it, since a column the record leaves out
    // would raise nothing.
    for (const auto& [coluna, modalidade] : {std::pair{"INSTRUCAO", "02"}, std::pair{"CODIGO_MOTIVO_ALEGACAO", "30"}}) {
        RelogioFixo relogio(Agora);
        FonteRemessaMemoria fonte;
        preparaLote(fonte);
        LinhaMemoria& i = titulo(fonte, modalidade, 10.00, 1);
        // Another bank's code is needed for modality 30: on Bradesco's own bill the positions that
        // hold the reason stay blank.
        i.define("CODIGO_BANCO_FORNECEDOR", "341");
        i.define(coluna, QStringLiteral("\u4e2d"));
        try {
            escreve(fonte);
            // Reached when the text was accepted without an exception.
            ADD_FAILURE() << coluna;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(coluna))) << e.message().toStdString();
        }
    }
}

TEST(GeraPagamentoEletronicoBradesco, ChecksOfAnItem)
{
    // Each case: what it changes on a title of modality 01 and the messages, in order.
    struct Caso {
        std::function<void(LinhaMemoria&)> altera;
        QStringList mensagens;
    };
    // Name and value are captured by copy, because the function returned is called long after this
    // one has ended. The name is a bare pointer, which is fine for the string literals passed
    // here.
    auto campo = [](const char* c, QVariant v) { return [c, v](LinhaMemoria& i) { i.define(c, v); }; };
    // Joins several changes into one, applied in the order given. They are copied into a vector
    // first, as the storage behind an initializer_list does not outlast the call.
    auto junta = [](std::initializer_list<std::function<void(LinhaMemoria&)>> fs) {
        std::vector<std::function<void(LinhaMemoria&)>> v(fs);
        return [v](LinhaMemoria& i) { for (const auto& f : v) f(i); };
    };
    // A case sets what its modality requires besides the fault it is about; the 31 ones fill in
    // wallet, numbers and factor so that no further message appears. Hyphens and slashes are
    // allowed in a title number, so 123-4/56 passes while NF-1/A fails on its letters. In the last
    // case 100.00 less 150.00 would be negative.
    const std::vector<Caso> casos = {
        {[](LinhaMemoria&) {}, {}},
        {campo("MODALIDADE_PAGAMENTO", " "), {MsgModalidade}},
        {junta({campo("MODALIDADE_PAGAMENTO", "07"), campo("CODIGO_BANCO_FORNECEDOR", "")}), {MsgCodigoBanco}},
        {junta({campo("MODALIDADE_PAGAMENTO", "08"), campo("CONTA_CORRENTE", "")}), {MsgAgenciaConta}},
        {junta({campo("MODALIDADE_PAGAMENTO", "31"), campo("DIGITO_AGENCIA_FORNECEDOR", ""), campo("CARTEIRA", "1"),
                campo("NOSSO_NUMERO", "12345"), campo("DIGITO_CODIGO_BARRA", "1"), campo("CODIGO_INDICE", "9"),
                campo("FATOR_VENCIMENTO", "1000")}),
         {MsgAgenciaContaDigitos}},
        {junta({campo("MODALIDADE_PAGAMENTO", "02"), campo("DIGITO_AGENCIA_FORNECEDOR", " ")}), {MsgAgenciaDigito}},
        {campo("DIGITO_CONTA_CORRENTE", ""), {MsgAgenciaContaDigitos}},
        {junta({campo("MODALIDADE_PAGAMENTO", "31"), campo("CODIGO_INDICE", "9"), campo("DIGITO_CODIGO_BARRA", "1")}),
         {msgCampoZeroModalidade31("carteira"), msgCampoZeroModalidade31("Nosso Número"), MsgCodigoBarras,
          msgCampoZeroModalidade31("Fator Vencimento")}},
        {junta({campo("TIPO_DOCUMENTO", "01"), campo("NUMERO_TITULO", "NF-1/A")}), {MsgNumeroTitulo}},
        {junta({campo("TIPO_DOCUMENTO", "03"), campo("NUMERO_TITULO", "123-4/56")}), {}},
        {junta({campo("MODALIDADE_PAGAMENTO", "31"), campo("CODIGO_BANCO_FORNECEDOR", "341"), campo("CAMPO_LIVRE", "1234"),
                campo("DIGITO_CODIGO_BARRA", "1"), campo("CODIGO_INDICE", "9"), campo("FATOR_VENCIMENTO", "1000")}),
         {MsgCodigoBarras}},
        {campo("MODALIDADE_PAGAMENTO", "04"), {msgModalidadeNaoGerada("04")}},
        {junta({campo("NUMERO_TITULO", "NF 77"), campo("DESPESAS", 150.00)}), {msgValorNegativo("NF 77")}},
    };
    // Cases have no name, so a failure reports their index, counted from 0. A new batch and title
    // are made for each, and no change carries over to the next.
    for (size_t n = 0; n < casos.size(); ++n) {
        const QStringList mensagens = checa([&](FonteRemessaMemoria& f) { casos[n].altera(titulo(f, "01", 100.00, 1)); });
        EXPECT_EQ(mensagens, casos[n].mensagens) << "case " << n;
    }
    // A transfer of 03 without a bank.
    EXPECT_EQ(checa([](FonteRemessaMemoria& f) {
                  // A transfer goes through the bank check as well: with modality 03 and an empty
                  // bank code it gets that one message.
                  LinhaMemoria& t = transferencia(f, 10.00, 1);
                  t.define("MODALIDADE_PAGAMENTO", "03");
                  t.define("CODIGO_BANCO_FORNECEDOR", "");
              }),
              QStringList{MsgCodigoBanco});
}

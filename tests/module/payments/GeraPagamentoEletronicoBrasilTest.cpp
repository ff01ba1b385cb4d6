// The Banco do Brasil writer on batches held in memory: the fields whose rule is subtle, at the
// positions the bank reads them.

#include "module/payments/U_GeraPagamentoEletronicoBrasil.h"
#include "module/foundation/CheckDigits.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

// Runs LeiauteBrasil on batches built in memory and compares the text it writes with literals, so
// any change of width, padding or order shows up as a wrong slice. PreencheLote sets the payment
// and the company's account, Item adds payments to the same source, and Escreve turns that source
// into 240-character lines that Segmento picks from and Em cuts by position. Checa goes another
// way: it runs the item checks and writes no file. The fixed date below is at once the clock's day
// and the payment date, and some tests also use it as due or discount date.
const QDate Pagamento(2026, 12, 17);

// Pins the clock while it lives, since the file header carries the time of generation. It must be
// declared before the writer runs. The destructor puts the clock back even when a test leaves
// early, so the fixed time can't leak into the next test.
struct RelogioFixo {
    RelogioFixo() { Clock::setFixed(QDateTime(Pagamento, QTime(10, 20, 30))); }
    ~RelogioFixo() { Clock::reset(); }
};

// A batch of the company's Banco do Brasil account, without items.
void PreencheLote(FonteRemessaMemoria& fonte, const QString& digitoConta = QStringLiteral("1"),
                  const QString& convenio = QStringLiteral("345678901"))
{
    // The values go in unpadded or punctuated on purpose, as 7 or 11.222.333/0001-81, so that the
    // expected slices also prove the writer's own padding and stripping. The account digit and the
    // agreement are parameters because the header test varies them.
    LinhaMemoria& p = fonte.definePagamento();
    p.define("DATA_PAGAMENTO", Pagamento);
    p.define("NUMERO_PAGAMENTO", 7);
    LinhaMemoria& c = fonte.defineParametro();
    c.define("TIPO_INSCRICAO_EMPRESA", "02");
    c.define("CNPJ_EMPRESA", "11.222.333/0001-81");
    c.define("CODIGO_CONVENIO_PAGAMENTO", convenio);
    c.define("CODIGO_AGENCIA", 1234);
    c.define("DIGITO_AGENCIA", "3");
    c.define("NUMERO_CONTA", "123450");
    c.define("DIGITO_CONTA", digitoConta);
    c.define("RAZAO_SOCIAL_EMPRESA", "Quira Demonstração Indústria Ltda");
    c.define("ENDERECO", "Rua das Palmeiras 100");
    c.define("CIDADE", "Campinas");
    c.define("CEP", "13010");
    c.define("COMPLEMENTO_CEP", "000");
    c.define("UF", "SP");
    c.define("CODIGO_BANCO", 1);
}

// Returns the row just added so that a test can go on to define or override fields, such as the
// payee's bank. Type "D" is the default; "T" takes another path, written without the payee's bank
// data in a payment order and exempt from some checks.
LinhaMemoria& Item(FonteRemessaMemoria& fonte, const char* modalidade, const char* finalidade, double valor,
                   const char* tipo = "D")
{
    // Being static, the counter runs on from test to test: the first item of the process is NF
    // 901, and later numbers depend on which tests ran before. No expected text may therefore
    // contain an item's number or title. Tests that compare a title build their own row with a
    // fixed NUMERO_TITULO.
    static int sequencial = 900;
    LinhaMemoria& i = fonte.adicionaItem();
    i.define("TIPO", tipo);
    i.define("SEQUENCIAL_ITEM_PAGAMENTO", ++sequencial);
    i.define("SEQUENCIAL_TITULO_PAGAR", sequencial);
    i.define("NUMERO_TITULO", QStringLiteral("NF %1").arg(sequencial));
    i.define("MODALIDADE_PAGAMENTO", modalidade);
    i.define("FINALIDADE_DOC", finalidade);
    i.define("VALOR_BRUTO", valor);
    i.define("CODIGO_BANCO_FORNECEDOR", "237");
    i.define("CODIGO_AGENCIA_FORNECEDOR", "5678");
    i.define("CONTA_CORRENTE", "12345");
    i.define("DIGITO_CONTA_CORRENTE", "7");
    i.define("RAZAO_SOCIAL_FAVORECIDO", "Fornecedor Ltda");
    i.define("CNPJ_FAVORECIDO", "54.100.000/0001-92");
    i.define("CEP_FORNECEDOR", "13035-500");
    return i;
}

// The file's lines without their CR LF.
QList<QByteArray> Escreve(FonteRemessaMemoria& fonte, TotaisRemessa* totais = nullptr)
{
    SaidaMemoria saida;
    // The writer needs a totals object in any case; the caller's is filled only when one was
    // passed.
    TotaisRemessa t;
    LeiauteBrasil().escreve(fonte, saida, t);
    if (totais)
        *totais = t;
    // A file that ends in LF splits into its lines plus one empty piece, which removeLast drops.
    // Without a final LF the last real line would be dropped instead, and the tests that look at
    // the file trailer would fail.
    QList<QByteArray> linhas = saida.conteudo().split('\n');
    linhas.removeLast();
    for (QByteArray& l : linhas) {
        // These two checks give every test that writes a file a test of its line format as well.
        // They are EXPECTs, so a bad line is reported and the test still goes on to its own
        // comparisons.
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
        EXPECT_EQ(l.size(), 240) << l.constData();
    }
    return linhas;
}

// Takes positions as the layout counts them, from 1 and with both ends included: Em(l, 59, 72)
// becomes mid(58, 14). Bytes, not characters, are counted, which holds while the file has one byte
// per character.
QByteArray Em(const QByteArray& linha, int inicio, int fim)
{
    return linha.mid(inicio - 1, fim - inicio + 1);
}

// The lines of the first segment of a kind ('A', 'J', 'N', ...).
QByteArray Segmento(const QList<QByteArray>& linhas, char segmento, int ordem = 0)
{
    // Index 7 is position 8, the record type, and 3 marks a detail; index 13 is the segment
    // letter. The decrement comes last in the condition so that it runs only on matching lines:
    // with ordem 2, two matches are passed over and the third is returned.
    for (const QByteArray& l : linhas)
        if (l[7] == '3' && l[13] == segmento && ordem-- == 0)
            return l;
    // A missing segment fails the test here, and the blank line of full width lets the caller's
    // slices run on without reading past the end.
    ADD_FAILURE() << "segmento " << segmento << " ausente";
    return QByteArray(240, ' ');
}

// Runs the checks on one row with no batch around it and returns the messages in the order
// reported. Callers compare the whole list, so an unexpected second message fails a test just as a
// missing one does.
QStringList Checa(const LinhaRemessa& item)
{
    LinhaMemoria pagamento(FonteRemessaMemoria::colunasPagamento());
    pagamento.define("DATA_PAGAMENTO", Pagamento);
    QStringList mensagens;
    // The two amounts passed with each message are ignored; only the text is tested.
    LeiauteBrasil().checaItem(item, pagamento, [&](const QString& m, double, double) { mensagens << m; });
    return mensagens;
}

} // namespace

TEST(GeraPagamentoEletronicoBrasil, CompanyAccountDigitsAndAgreementInBothHeaders)
{
    RelogioFixo relogio;
    struct Caso {
        const char* digito;
        const char* convenio;
        // Twelve digits of account, then two places for the digit. "1x" fills both, in upper case,
        // while "7" leaves the second one blank.
        QByteArray contaEDigitos;   // 59-72
        // Nine digits of agreement, the constant 0126 and seven blanks. 12345 is padded to
        // 000012345, and the ten digits of 1234567890 are cut to the first nine.
        QByteArray convenioNoArquivo;   // 33-52
    } casos[] = {
        {"1x", "12345", "0000001234501X", "0000123450126       "},
        {"7", "1234567890", "0000001234507 ", "1234567890126       "},
    };
    for (const Caso& c : casos) {
        FonteRemessaMemoria fonte;
        PreencheLote(fonte, QLatin1String(c.digito), QLatin1String(c.convenio));
        Item(fonte, "01", "20", 10.0);
        const QList<QByteArray> l = Escreve(fonte);
        for (int i : {0, 1}) {
            EXPECT_EQ(Em(l[i], 59, 72), c.contaEDigitos) << c.digito << " linha " << i + 1;
            EXPECT_EQ(Em(l[i], 33, 52), c.convenioNoArquivo) << c.convenio << " linha " << i + 1;
            EXPECT_EQ(Em(l[i], 18, 32), "211222333000181");
        }
        EXPECT_EQ(Em(l[0], 103, 132), QByteArray("BANCO DO BRASIL").leftJustified(30));
        // Holds 17122026 for the date, 102030 for the fixed clock and 000007 for NUMERO_PAGAMENTO,
        // so this slice fails if the clock isn't pinned.
        EXPECT_EQ(Em(l[0], 143, 171), "11712202610203000000703000000");
        EXPECT_EQ(Em(l[0], 226, 228), "000");
        // The item's service 20 and modality 01 appear here side by side, taken from the arguments
        // given to Item.
        EXPECT_EQ(Em(l[1], 9, 17), "C2001020 ");
    }
}

// The function is called directly on a row, with no file. Code 018 falls to 700 only when both the
// document and the gross value are under 5,000.00; exactly 5,000.00 in either keeps 018. The
// payee's bank being 001, or modality 02, 04 or 05, gives 000 whatever code is stored.
TEST(GeraPagamentoEletronicoBrasil, ClearingCodeOfSegmentA)
{
    struct Caso {
        const char* nome;
        const char* modalidade;
        const char* banco;
        const char* codigo;
        double documento, bruto;
        const char* esperado;
    } casos[] = {
        {"TED abaixo de 5 000 nos dois valores: DOC", "03", "237", "018", 4999.99, 4999.99, "700"},
        {"TED com o documento em 5 000", "03", "237", "018", 5000.00, 4999.99, "018"},
        {"TED com o valor bruto em 5 000", "03", "237", "018", 4999.99, 5000.00, "018"},
        {"favorecido no próprio banco", "03", "001", "018", 10.0, 10.0, "000"},
        {"cheque", "02", "237", "700", 10.0, 10.0, "000"},
        {"cartão salário", "04", "237", "018", 10.0, 10.0, "000"},
        {"poupança", "05", "237", "018", 10.0, 10.0, "000"},
        {"outra câmara, como está", "03", "237", "7", 10.0, 10.0, "007"},
        {"sem câmara", "01", "237", "", 10.0, 10.0, "000"},
    };
    for (const Caso& c : casos) {
        // A fresh row for each case keeps a value of one case from reaching the next.
        LinhaMemoria item(FonteRemessaMemoria::colunasItem());
        item.define("CODIGO_BANCO_FORNECEDOR", c.banco);
        item.define("CODIGO_COMPENSACAO", c.codigo);
        item.define("VALOR_DOCUMENTO", c.documento);
        item.define("VALOR_BRUTO", c.bruto);
        EXPECT_EQ(CamaraSegmentoA(item, QLatin1String(c.modalidade)), QLatin1String(c.esperado)) << c.nome;
    }
}

// Four items become three lotes: the two of modality 01 share the first although another item was
// added between them, modality 10 gets the second and the boleto the third. The indexes into l
// used below follow from that grouping, so adding or moving an item shifts them.
TEST(GeraPagamentoEletronicoBrasil, RecordNumbersCountsAndLoteTrailers)
{
    RelogioFixo relogio;
    FonteRemessaMemoria fonte;
    PreencheLote(fonte);
    Item(fonte, "01", "20", 100.0);
    Item(fonte, "10", "20", 50.25);
    Item(fonte, "01", "20", 200.0, "T");
    LinhaMemoria& boleto = Item(fonte, "30", "98", 300.0);
    boleto.define("CODIGO_BANCO_FORNECEDOR", "001");
    boleto.define("CAMPO_LIVRE", "1234567890123456789012345");
    boleto.define("DATA_VENCIMENTO_SEM_FORMATO", Pagamento);
    TotaisRemessa totais;
    const QList<QByteArray> l = Escreve(fonte, &totais);

    // Lote and record type; a detail's number and segment; a trailer's count.
    QByteArrayList resumo;
    // Reduces each line to what numbers it. A detail of lote 1 gives 0001, 3, 00001 and A; headers
    // give just lote and type.
    for (const QByteArray& linha : l)
        resumo << Em(linha, 4, 8) + (linha[7] == '3' ? Em(linha, 9, 14) : linha[7] == '5' || linha[7] == '9' ? Em(linha, 18, 23) : "");
    // Detail numbers start again at 1 in each lote and run on across items. A lote trailer counts
    // itself and its header: two items of two segments each make 4 + 2 = 6. The file trailer
    // counts 3 lotes.
    EXPECT_EQ(resumo, (QByteArrayList{"00000", "00011", "0001300001A", "0001300002B", "0001300003A", "0001300004B",
                                      "00015000006", "00021", "0002300001A", "0002300002B", "00025000004", "00031",
                                      "0003300001J", "0003300002J", "00035000004", "99999000003"}));
    // Lote totals sum what the bank pays; only the boleto lote has the debit notice number.
    EXPECT_EQ(Em(l[6], 24, 41), "000000000000030000");
    EXPECT_EQ(Em(l[6], 60, 65), "      ");
    EXPECT_EQ(Em(l[14], 60, 65), "000000");
    // Counts all lines of the file, its header and trailer included: 6 + 4 + 4 lines in lotes,
    // plus 2.
    EXPECT_EQ(Em(l[15], 24, 29), "000016");
    // A payment order has no bank, branch or account.
    EXPECT_EQ(Em(l[8], 18, 43), "000" + QByteArray(23, ' '));
    // J-52 carries the account's bank; the checker takes the file.
    EXPECT_EQ(Em(l[13], 1, 3), "001");
    // Both stay at zero although items worth 650.25 were written. The checker receives these same
    // totals below and must still approve the file.
    EXPECT_EQ(totais.valorGerado, 0);
    EXPECT_EQ(totais.valorPagamento, 0);
    DadosVerificacao dados;
    dados.codigoBanco = 1;
    dados.totais = totais;
    SaidaMemoria saida;
    // Escreve took the line ends off, so the lines go through a new output to become a file again.
    // Latin-1 maps each byte to one character, which keeps the widths at 240.
    for (const QByteArray& linha : l)
        saida.linha(QString::fromLatin1(linha));
    EXPECT_TRUE(VerificaArquivoRemessa(saida.conteudo(), dados).aprovado());
}

TEST(GeraPagamentoEletronicoBrasil, AmountsFollowTheSumRuleAndNothingNegativeIsWritten)
{
    RelogioFixo relogio;
    FonteRemessaMemoria fonte;
    PreencheLote(fonte);
    // With 1,000.00 gross, 2 percent of discount is 20.00 and the abatement is 5.00. The discount
    // date equals the payment date, so the discount still counts on its last day.
    LinhaMemoria& titulo = Item(fonte, "01", "20", 1000.0);
    titulo.define("TIPO_DESCONTO", "P");
    titulo.define("DESCONTO", 2.0);
    titulo.define("DATA_DESCONTO1", Pagamento);
    titulo.define("ABATIMENTO", 5.0);
    const QByteArray b = Segmento(Escreve(fonte), 'B');
    EXPECT_EQ(Em(b, 151, 165), "000000000000500");
    EXPECT_EQ(Em(b, 166, 180), "000000000002500");   // 20,00 of discount plus the abatement again
    // 1,000.00 + 20.00 + 5.00 = 1,025.00: the deductions are added on top of the gross value here,
    // so that taking them off again leaves what was approved.
    EXPECT_EQ(Em(b, 136, 150), "000000000102500");   // what was approved, with its deductions

    // Expenses are deducted, so 100.00 less 150.00 gives -50.00. The check must report it, as the
    // amount fields have no place for a sign.
    LinhaMemoria negativo(FonteRemessaMemoria::colunasItem());
    negativo.define("TIPO", "D");
    negativo.define("NUMERO_TITULO", "NF 77");
    negativo.define("MODALIDADE_PAGAMENTO", "31");
    negativo.define("FINALIDADE_DOC", "98");
    negativo.define("CAMPO_LIVRE", "1234567890123456789012345");
    negativo.define("VALOR_BRUTO", 100.0);
    negativo.define("DESPESAS", 150.0);
    EXPECT_EQ(Checa(negativo), QStringList{QStringLiteral("O título NF 77 resulta em valor negativo no arquivo de remessa!")});
}

// A document value of zero makes the writer build the barcode from the due date and the gross
// value; any other value, as 250.00 here, makes it use the stored digit and factor. Both items
// carry digit 4 and factor 1234, so the rebuilt code also shows that those are ignored.
TEST(GeraPagamentoEletronicoBrasil, BoletoBarcodeRebuiltWithTheRolloverOrKeptAsStored)
{
    RelogioFixo relogio;
    FonteRemessaMemoria fonte;
    PreencheLote(fonte);
    for (double documento : {0.0, 250.0}) {
        LinhaMemoria& i = Item(fonte, "31", "98", 100.0);
        i.define("CODIGO_BANCO_FORNECEDOR", "001");
        i.define("CAMPO_LIVRE", "1234567890123456789012345");
        // The time of day is there to show that it doesn't disturb the count of days.
        i.define("DATA_VENCIMENTO_SEM_FORMATO", QDateTime(QDate(2026, 12, 17), QTime(14, 30)));
        i.define("VALOR_DOCUMENTO", documento);
        i.define("DIGITO_CODIGO_BARRA", "4");
        i.define("FATOR_VENCIMENTO", 1234);
    }
    const QList<QByteArray> l = Escreve(fonte);
    const QByteArray refeito = Em(Segmento(l, 'J', 0), 18, 61);
    // Reads as 001, 9, check digit 5, factor 1663, 0000010000 and the free field. The factor
    // restarted at 1000 on 22 February 2025, and the due date is 663 days later.
    EXPECT_EQ(refeito, "00195166300000100001234567890123456789012345");
    EXPECT_TRUE(ValidaCodigoBarras(QString::fromLatin1(refeito)));
    // Each boleto writes two J lines, the second being J-52, so index 2 is the first line of the
    // second boleto. Here 4, 1234 and 250.00 come through as stored.
    EXPECT_EQ(Em(Segmento(l, 'J', 2), 18, 61), "00194123400000250001234567890123456789012345");
}

TEST(GeraPagamentoEletronicoBrasil, TaxSegments)
{
    RelogioFixo relogio;
    FonteRemessaMemoria fonte;
    PreencheLote(fonte);
    // The return type is spelled out because a lambda would otherwise return a copy, and the
    // fields defined on the result would never reach the source.
    auto tributo = [&](const char* modalidade, double valor, const char* contribuinte) -> LinhaMemoria& {
        LinhaMemoria& i = Item(fonte, modalidade, "22", valor);
        i.define("ID_CONTRIBUINTE", contribuinte);
        i.define("EXERCICIO", 28022025);
        return i;
    };
    // The percentage is the value over the accumulated revenue: 1,000 / 80,000 is 1.25 percent,
    // written 0000125 with two decimals. The next item gives 1 / 8, or 12.50 percent.
    tributo("18", 1000.0, "11.222.333/0001-81").define("VALOR_RECEITA_BRUTA_ACUMULADA", 80000.0);
    tributo("18", 1.0, "AB-12").define("VALOR_RECEITA_BRUTA_ACUMULADA", 8.0);
    tributo("22", 10.0, "11.222.333/0001-81");
    tributo("16", 10.0, "11.222.333/0001-81");
    tributo("17", 10.0, "11.222.333/0001-81");
    for (const char* contribuinte : {"11.222.333/0001-81", "AB-12"}) {
        LinhaMemoria& fgts = tributo("11", 10.0, contribuinte);
        fgts.define("PAGAMENTO_FGTS", "1");
        fgts.define("ID_FGTS", "0239112223330001");
    }
    // Without the FGTS flag the bill gets its O line and no W, which is why the list of segments
    // below ends in a lone O.
    tributo("11", 10.0, "11.222.333/0001-81").define("PAGAMENTO_FGTS", "0");
    const QList<QByteArray> l = Escreve(fonte);

    // Lotes by service and modality: 11, 16, 17, 18, 22.
    const QByteArray darf = Segmento(l, 'N', 0), gps = Segmento(l, 'N', 1);
    // The items were added in another order; these indexes follow the order of the lotes, and the
    // two of modality 18 keep their own order within one lote.
    const QByteArray simples = Segmento(l, 'N', 2), simplesLetras = Segmento(l, 'N', 3), gare = Segmento(l, 'N', 4);
    EXPECT_EQ(Em(simples, 158, 164), "0000125");
    EXPECT_EQ(Em(simplesLetras, 158, 164), "0001250");
    EXPECT_EQ(Em(simples, 119, 132), "11222333000181");
    // Segment N keeps digits alone: AB-12 becomes 12, filled with zeros on the left. Segment W
    // keeps AB12 and fills with blanks on the right.
    EXPECT_EQ(Em(simplesLetras, 119, 132), "00000000000012");
    EXPECT_EQ(Em(simples, 135, 142), "28022025");
    EXPECT_EQ(Em(gps, 135, 140), "280220");
    EXPECT_EQ(Em(gare, 155, 167), "0000000000000");
    // An empty due date is zeros.
    EXPECT_EQ(Em(darf, 205, 212), "00000000");

    // The FGTS bills: O, W, O, W, O, numbered in turn; W keeps letters and digits, space-filled.
    QByteArrayList contas;
    for (const QByteArray& linha : l)
        if (linha[7] == '3' && (linha[13] == 'O' || linha[13] == 'W'))
            contas << Em(linha, 9, 14);
    EXPECT_EQ(contas, (QByteArrayList{"00001O", "00002W", "00003O", "00004W", "00005O"}));
    EXPECT_EQ(Em(Segmento(l, 'W', 0), 177, 216), QByteArray("01") + "      " + "  " + "11222333000181" + "0239112223330001");
    EXPECT_EQ(Em(Segmento(l, 'W', 1), 187, 200), "AB12          ");

    // Calls the segment writer directly with a lote that has just its number set, to test the
    // fields the bills above leave empty. The 9 passed in must come out as detail number 00009.
    LinhaMemoria fgts(FonteRemessaMemoria::colunasItem());
    fgts.define("CODIGO_RECEITA_TRIBUTO", "0115");
    fgts.define("TIPO_CONTRIBUINTE", "1");
    fgts.define("NUMERO_LACRE_CONECT_SOCIAL", "12345");
    fgts.define("DIGITO_LACRE_CONECT_SOCIAL", "7");
    SaidaMemoria w;
    LoteRemessa lote;
    lote.numero = 3;
    EscreveSegmentoTributo(w, lote, fgts, 9);
    // Takes off the CR LF, which Escreve does for whole files.
    const QByteArray linha = w.conteudo().chopped(2);
    EXPECT_EQ(linha.size(), 240);
    EXPECT_EQ(Em(linha, 1, 16), "0010003300009W11");
    // The receipt code 0115 follows the constant 01. The two identifiers stay blank when empty,
    // rather than zero, while the seal is zero-filled to nine digits and its digit to two:
    // 000012345 and 07.
    EXPECT_EQ(Em(linha, 177, 240), QByteArray("010115  1 ") + QByteArray(30, ' ') + "00001234507" + QByteArray(13, ' '));
}

TEST(GeraPagamentoEletronicoBrasil, ItemChecks)
{
    RelogioFixo relogio;
    // The texts are compared in full, so a change of wording or spelling in the writer has to be
    // made here too.
    const QString cartao = QStringLiteral("Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!");
    const QString poupanca =
        QStringLiteral("Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de fornecedor)!");
    const QString servico = QStringLiteral("Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!");
    const QString campoLivre =
        QStringLiteral("Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!");
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* modalidade;
        const char* finalidade;
        // Extra fields for the case; an empty function means the row common to all cases is
        // enough.
        std::function<void(LinhaMemoria&)> define;
        QStringList mensagens;
    } casos[] = {
        {"cartão salário com pagamento de salários", "D", "04", "30", {}, {}},
        {"cartão salário a fornecedor", "D", "04", "20", {}, {cartao}},
        {"transferência de cartão salário a fornecedor", "T", "04", "20", {}, {}},
        {"poupança a fornecedor", "D", "05", "20", {}, {poupanca}},
        {"poupança de salários", "D", "05", "30", {}, {}},
        {"boleto fora de pagamentos diversos", "D", "30", "20", [](LinhaMemoria& i) { i.define("CAMPO_LIVRE", "1234567890123456789012345"); },
         {servico}},
        {"boleto sem campo livre", "D", "31", "98", {}, {campoLivre}},
        {"boleto completo", "D", "31", "98", [](LinhaMemoria& i) { i.define("CAMPO_LIVRE", "1234567890123456789012345"); }, {}},
        {"sem tipo de serviço", "D", "01", "", {}, {QStringLiteral("Finalidade do documento não preenchida!")}},
        {"sem modalidade", "T", " ", "20", {}, {QStringLiteral("Modalidade de pagamento inválida ou não preenchida!")}},
        {"modalidade que o leiaute não grava", "D", "41", "20", {},
         {QStringLiteral("Modalidade de pagamento 41 não é gerada neste leiaute!")}},
        {"DARF Simples sem receita", "D", "18", "22", {},
         {QStringLiteral("É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!")}},
        {"DARF Simples que não cabe em sete dígitos", "D", "18", "22",
         [](LinhaMemoria& i) { i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 0.01); },
         {QStringLiteral("O percentual da DARF Simples não cabe no campo do arquivo!")}},
        {"tributo com multa negativa", "D", "16", "22", [](LinhaMemoria& i) { i.define("MULTA", -1.0); },
         {QStringLiteral("O título NF 1 resulta em valor negativo no arquivo de remessa!")}},
        {"GPS cujas outras entidades passam do valor", "D", "17", "22",
         [](LinhaMemoria& i) { i.define("VALOR_OUTRAS_ENTIDADES", 1000.01); },
         {QStringLiteral("O título NF 1 resulta em valor negativo no arquivo de remessa!")}},
    };
    // Each row has a gross value of 1,000.00, which the numeric cases rely on. Revenue of 0.01
    // gives 10,000,000.00 percent, too long for seven digits. Other entities of 1,000.01 leave a
    // principal of -0.01. A fine of -1.00 is refused by itself, though the total stays well above
    // zero.
    for (const Caso& c : casos) {
        LinhaMemoria item(FonteRemessaMemoria::colunasItem());
        item.define("TIPO", c.tipo);
        item.define("NUMERO_TITULO", "NF 1");
        item.define("MODALIDADE_PAGAMENTO", c.modalidade);
        item.define("FINALIDADE_DOC", c.finalidade);
        item.define("VALOR_BRUTO", 1000.0);
        // Calling an empty std::function throws, so cases without extra fields must skip it.
        if (c.define)
            c.define(item);
        EXPECT_EQ(Checa(item), c.mensagens) << c.nome;
    }
}

// Guards against a part being counted twice or left out: for four kinds of tax, the amounts within
// the record must add up to the payment amount of the same record.
TEST(GeraPagamentoEletronicoBrasil, TaxRecordsAddUpWithOtherEntities)
{
    RelogioFixo relogio;
    FonteRemessaMemoria fonte;
    PreencheLote(fonte);
    // What the bank pays (96-110) is the principal plus the other amounts the record carries.
    struct Caso {
        const char* modalidade;
        // First and last position, as Em takes them. The widths differ, since the other amounts of
        // modality 22 have 14 places instead of 15.
        int principal[2];
        std::vector<std::pair<int, int>> demais;   // the record's other amounts
    } casos[] = {
        {"16", {160, 174}, {{175, 189}, {190, 204}}},
        {"17", {141, 155}, {{156, 170}, {171, 185}}},
        {"18", {165, 179}, {{180, 194}, {195, 209}}},
        {"22", {187, 201}, {{202, 215}, {216, 229}}},
    };
    for (const Caso& c : casos) {
        LinhaMemoria& i = Item(fonte, c.modalidade, "22", 1050.0);
        i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 80000.0);
        i.define("VALOR_OUTRAS_ENTIDADES", 30.40);
        // Modality 17 gets no fine or daily interest, so its deduction is the other entities
        // alone. The rest carry 20.00 plus 3 days at 3.20, which is 9.60.
        if (QLatin1String(c.modalidade) != QLatin1String("17")) {
            i.define("MULTA", 20.0);
            i.define("DIAS_ATRASO", 3);
            i.define("MORA_DIARIA", 3.20);
        }
    }
    const QList<QByteArray> l = Escreve(fonte);
    // The n-th N segment belongs to the n-th case only because the cases are listed in ascending
    // modality, the order in which the lotes are written. A new case must keep that order, and the
    // limit of 4 must grow with it.
    for (int n = 0; n < 4; ++n) {
        const Caso& c = casos[n];
        const QByteArray s = Segmento(l, 'N', n);
        // Summed as whole cents, so the comparison is exact.
        std::int64_t soma = Em(s, c.principal[0], c.principal[1]).toLongLong();
        for (auto [inicio, fim] : c.demais)
            soma += Em(s, inicio, fim).toLongLong();
        EXPECT_EQ(soma, Em(s, 96, 110).toLongLong()) << c.modalidade << ": " << s.constData();
    }
    // 1,050.00 less 30.40 is 1,019.60. Fixing both fields catches an error that the sum can't,
    // such as the whole value sitting in the principal with the other entities at zero.
    EXPECT_EQ(Em(Segmento(l, 'N', 1), 141, 170), "000000000101960000000000003040");
}

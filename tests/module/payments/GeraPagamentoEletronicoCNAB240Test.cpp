// The generic CNAB 240 writer on in-memory batches: the bank's code and register in the records,
// the lote structure and counts, the amounts at their positions, and the item checks.

#include "module/foundation/CheckDigits.h"
#include "module/payments/U_GeraPagamentoEletronicoCNAB240.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Clock.h"

#include <functional>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

// One date serves as the fixed clock's day, the payment date and the default due date, so an item
// is neither late nor early unless a test moves one of them.
const QDate Hoje(2026, 12, 17);
const QDateTime Agora(Hoje, QTime(10, 20, 30));

// Fixes the process-wide clock for the scope of a test and restores it in the destructor, so a
// failed ASSERT that returns early does not leave the fixed time to the tests that follow. Declare
// it before anything that writes or checks.
struct RelogioFixo {
    RelogioFixo() { Clock::setFixed(Agora); }
    ~RelogioFixo() { Clock::reset(); }
};

// Columns count from 1 and both ends are included, as in the layout tables, while mid() takes an
// offset from 0 and a length: columns 9 to 13 become mid(8, 5). A record that is too short gives a
// shorter string, so the comparison fails instead of reading past the end.
QString em(const QByteArray& linha, int inicio, int fim)
{
    return QString::fromLatin1(linha.mid(inicio - 1, fim - inicio + 1));
}

// A batch of company 1 paid today on its account at bank `banco`; items are added by the tests.
struct Lote {
    // Fills the payment and parameter rows with a complete set of values. A test calls
    // defineParametro() again to replace a single column and keeps the rest.
    explicit Lote(int banco = 756, const char* versao = "089")
    {
        LinhaMemoria& p = fonte.definePagamento();
        p.define("SEQUENCIAL_PAGAMENTO", 621);
        p.define("DATA_PAGAMENTO", Hoje);
        p.define("NUMERO_PAGAMENTO", 42);
        p.define("REMESSA_PIX", 0);
        // The payment row carries the bank as text with the code padded to three digits, so 41
        // gives "041 - BANCO", while the parameter row below holds the plain number.
        p.define("CODIGO_BANCO", QStringLiteral("%1 - BANCO").arg(banco, 3, 10, QLatin1Char('0')));
        LinhaMemoria& par = fonte.defineParametro();
        par.define("DIRETORIO_ARQUIVO_REMESSA", "/remessa/");
        par.define("CODIGO_BANCO", banco);
        // Mixed case is deliberate input: the file header is expected to hold "BANCO COOPERATIVO".
        par.define("BANCO", QStringLiteral("Banco Cooperativo"));
        par.define("VERSAO_LEIAUTE_ARQUIVO_PAGFOR", versao);
        par.define("DENSIDADE_GRAVACAO_PAGFOR", "01600");
        par.define("RAZAO_SOCIAL_EMPRESA", QStringLiteral("Indústria Ação Ltda"));
        par.define("ENDERECO", QStringLiteral("Rua das Palmeiras 100"));
        par.define("CIDADE", QStringLiteral("Campinas"));
        par.define("UF", "SP");
        par.define("CEP", "13010");
        par.define("COMPLEMENTO_CEP", "000");
        par.define("TIPO_INSCRICAO_EMPRESA", "02");
        par.define("CODIGO_AGENCIA", "3069");
        par.define("DIGITO_AGENCIA", "4");
        par.define("NUMERO_CONTA", "621006");
        par.define("DIGITO_CONTA", "6");
        par.define("CNPJ_EMPRESA", "11.222.333/0001-81");
        par.define("CODIGO_CONVENIO_PAGAMENTO", "1234567890AB");
    }

    // Adds a complete item and returns its row, so a test states only the columns that matter to
    // it. The tests finish one row before adding the next, so none relies on the reference after
    // another adicionaItem().
    LinhaMemoria& item(const char* modalidade, double valor, const char* finalidade = "20")
    {
        LinhaMemoria& i = fonte.adicionaItem();
        i.define("TIPO", "D");
        // Incremented before use, so the first item is 101 here, in the title's sequence and in
        // "NF 101". Tests that look for a number in a record count from there.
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
        // The supplier's bank equals the batch's default bank. Tests about boletos or credits of
        // another bank replace it with 237 or 341.
        i.define("CODIGO_BANCO_FORNECEDOR", 756);
        i.define("CODIGO_AGENCIA_FORNECEDOR", "4027");
        i.define("DIGITO_AGENCIA_FORNECEDOR", "4");
        i.define("CONTA_CORRENTE", "81234");
        i.define("DIGITO_CONTA_CORRENTE", "0");
        i.define("CODIGO_INDICE", 9);
        // These three columns are the stored parts of a boleto's barcode: check digit, due date
        // factor and a free field of exactly 25 digits. The digit "1" is not right for every bank
        // and amount, which matters when the stored barcode is used as it is.
        i.define("DIGITO_CODIGO_BARRA", "1");
        i.define("FATOR_VENCIMENTO", 1663);
        i.define("CAMPO_LIVRE", "1234567890123456789012345");
        i.define("DATA_VENCIMENTO_ORIGINAL", Hoje);
        i.define("DATA_VENCIMENTO_SEM_FORMATO", Hoje);
        i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 100000.0);
        return i;
    }

    // Writes the batch and returns its records without line endings. It also fills saida and
    // totais, which aprovado() reads, so it has to run first; the items are opened here, after the
    // test has added and adjusted them.
    QList<QByteArray> escreve()
    {
        fonte.abreItens();
        LeiauteCNAB240().escreve(fonte, saida, totais);
        QList<QByteArray> linhas = saida.conteudo().split('\n');
        // The content ends with a line terminator, so split() leaves an empty last piece that is
        // not a record.
        linhas.removeLast();
        // Splitting at '\n' leaves the other byte of the line ending on each record; without this
        // cut every length would be 241 instead of 240.
        for (QByteArray& l : linhas)
            l.chop(1);
        return linhas;
    }

    // The checker's verdict, for bank `banco`.
    bool aprovado(int banco = 756)
    {
        // The checker receives the writer's own totals beside the file's bytes, so a count that
        // differs between the two can come to light.
        DadosVerificacao dados;
        dados.codigoBanco = banco;
        dados.leiaute = QStringLiteral("CNAB 240");
        dados.totais = totais;
        const ResultadoVerificacao r = VerificaArquivoRemessa(saida.conteudo(), dados);
        // Asserted here, and not only through the returned verdict, so that a failing test prints
        // the checker's messages.
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(" | ").toStdString();
        return r.aprovado();
    }

    // The `ordem`-th item record of segment `segmento` (J: not J-52).
    static QByteArray registro(const QList<QByteArray>& linhas, char segmento, int ordem = 0)
    {
        // Index 7 is column 8, the record type, where '3' marks an item record, and index 13 is
        // column 14, the segment letter. J-52 also has J there and is told apart by "52" at
        // columns 18-19. The test on ordem comes last in the chain, so it is decremented on
        // matching records only: ordem 1 skips one match and returns the second.
        for (const QByteArray& l : linhas)
            if (l[7] == '3' && l[13] == segmento && !(segmento == 'J' && l.mid(17, 2) == "52") && ordem-- == 0)
                return l;
        // The failure is recorded but the test goes on, so a blank record of full width is
        // returned for the callers to cut columns from.
        ADD_FAILURE() << "segmento " << segmento << " ausente";
        return QByteArray(240, ' ');
    }

    FonteRemessaMemoria fonte;
    SaidaMemoria saida;
    TotaisRemessa totais;
    int sequencial = 100;
};

} // namespace

// One lote, one credit: file header, lote header, A 00001, B 00002, the lote trailer counting its
// four records, the file trailer with one lote and six records.
TEST(GeraPagamentoEletronicoCNAB240, OneCreditGivesSixRecords)
{
    RelogioFixo relogio;
    Lote lote;
    lote.item("01", 1234.56);
    const QList<QByteArray> l = lote.escreve();
    ASSERT_EQ(l.size(), 6);
    // The first 14 columns show the skeleton of the file: bank (3), lote (4), record type (1),
    // then for items the sequence (5) and the segment letter. "7560001300002B" is bank 756, lote
    // 0001, type 3, record 00002, segment B. The file trailer uses lote 9999.
    QStringList inicios;
    for (const QByteArray& r : l) {
        EXPECT_EQ(r.size(), 240) << r.constData();
        inicios << em(r, 1, 14);
    }
    EXPECT_EQ(inicios, (QStringList{"75600000      ", "75600011C20010", "7560001300001A", "7560001300002B", "75600015      ",
                                    "75699999      "}));
    // Six columns of record count followed by eighteen of amount in cents: 4 records and 1234.56.
    EXPECT_EQ(em(l[4], 18, 41), QStringLiteral("000004000000000000123456"));
    EXPECT_EQ(em(l[5], 18, 35), QStringLiteral("000001000006000000"));
    EXPECT_EQ(lote.totais.qtdeRegistros, 6);
    EXPECT_EQ(lote.totais.qtdeRegistrosControle, 4);
    // A single item gives 2 because its A and B records are counted one by one. With the 4 header
    // and trailer records this makes the 6 of qtdeRegistros.
    EXPECT_EQ(lote.totais.qtdeTitulosGerados, 2);
    EXPECT_TRUE(lote.aprovado());
}

// The file header: the agreement whole, the bank's name, the register's version and density; the
// lote header: the agreement cut to nine and zero-filled, the FEBRABAN version of its kind of
// payment, "01" at 223-224 for credits only. Two lotes: one file header, a count per lote.
TEST(GeraPagamentoEletronicoCNAB240, HeadersAndLotes)
{
    RelogioFixo relogio;
    Lote lote;
    // A five-digit agreement replaces the longer default so that the two ways of filling it show:
    // blanks on the right in the file header, zeros on the left of nine digits in the lote header.
    lote.fonte.defineParametro().define("CODIGO_CONVENIO_PAGAMENTO", "12345");
    lote.item("01", 10.0);
    lote.item("01", 20.0);
    lote.item("30", 30.0);
    const QList<QByteArray> l = lote.escreve();
    // Twelve records: the file header, a lote of 1 + 4 + 1 for two credits with A and B each, a
    // lote of 1 + 2 + 1 for a boleto with J and J-52, and the file trailer.
    ASSERT_EQ(l.size(), 12);
    EXPECT_EQ(em(l[0], 33, 52), QStringLiteral("12345") + QString(15, u' '));
    EXPECT_EQ(em(l[0], 103, 132), QStringLiteral("BANCO COOPERATIVO") + QString(13, u' '));
    // Read as 1, the date 17122026, the time 102030, the payment number 000042, the version 089
    // and the density 01600, then blanks. Date and time come from the fixed clock.
    EXPECT_EQ(em(l[0], 143, 191), QStringLiteral("11712202610203000004208901600") + QString(20, u' '));
    EXPECT_EQ(em(l[1], 9, 17), QStringLiteral("C2001045 "));
    EXPECT_EQ(em(l[1], 33, 52), QStringLiteral("000012345") + QString(11, u' '));
    EXPECT_EQ(em(l[1], 223, 224), QStringLiteral("01"));
    // The first lote's trailer: six records with its own header and trailer, and 10.00 + 20.00.
    // The second lote also adds up to 30.00, so its count of four is what tells them apart.
    EXPECT_EQ(em(l[6], 18, 41), QStringLiteral("000006000000000000003000"));
    EXPECT_EQ(em(l[7], 1, 17), QStringLiteral("75600021C2030040 "));
    EXPECT_EQ(em(l[7], 223, 224), QStringLiteral("  "));
    EXPECT_EQ(em(l[10], 18, 41), QStringLiteral("000004000000000000003000"));
    EXPECT_EQ(em(l[11], 18, 29), QStringLiteral("000002000012"));
    EXPECT_TRUE(lote.aprovado());
}

// Bank 41 with version "042" in its register: the version in the file header and in the lote
// header of its credits; boletos keep "040"; segment W takes the batch's bank code.
TEST(GeraPagamentoEletronicoCNAB240, Bank41TakesItsOwnVersionForCredits)
{
    RelogioFixo relogio;
    // The code 41 has two digits and must come out as "041" in every record, segment W included.
    Lote lote(41, "042");
    lote.item("01", 10.0);
    lote.item("30", 20.0);
    // Added last, yet its lote comes out before the boleto's: the versions collected below are in
    // the order of the modalities 01, 11, 30, not in the order of insertion.
    LinhaMemoria& fgts = lote.item("11", 30.0);
    fgts.define("PAGAMENTO_FGTS", 1);
    fgts.define("NUMERO_LACRE_CONECT_SOCIAL", "621456789");
    fgts.define("DIGITO_LACRE_CONECT_SOCIAL", "31");
    const QList<QByteArray> l = lote.escreve();
    EXPECT_EQ(em(l[0], 1, 3), QStringLiteral("041"));
    EXPECT_EQ(em(l[0], 164, 166), QStringLiteral("042"));
    // Columns 12-16 of a lote header join the modality and the layout version, so "01042" is
    // modality 01 with the register's 042. Modality 11 keeps 012 despite the register.
    QStringList versoes;
    for (const QByteArray& r : l)
        if (r[7] == '1')
            versoes << em(r, 12, 16);
    EXPECT_EQ(versoes, (QStringList{"01042", "11012", "30040"}));
    const QByteArray o = Lote::registro(l, 'O');
    const QByteArray w = Lote::registro(l, 'W');
    EXPECT_EQ(em(w, 1, 3), QStringLiteral("041"));
    // Segment W follows the O of the same item and takes the next sequence number in the lote.
    EXPECT_EQ(em(w, 9, 13).toInt(), em(o, 9, 13).toInt() + 1);
    EXPECT_EQ(em(w, 14, 16), QStringLiteral("W11"));
    // The seal's nine digits and its two check digits stand together at 217-227, between blanks: 2
    // + 38 + 11 + 13 columns fill 177-240.
    EXPECT_EQ(em(w, 177, 240), QStringLiteral("01") + QString(38, u' ') + QStringLiteral("62145678931") + QString(13, u' '));
    EXPECT_TRUE(lote.aprovado(41));
}

TEST(GeraPagamentoEletronicoCNAB240, SegmentFieldsAndAmounts)
{
    RelogioFixo relogio;   // today is the payment date
    Lote lote;
    LinhaMemoria& credito = lote.item("41", 1234.56);
    // These three columns are set on this item alone. The 01 item leaves them undefined, so the
    // same positions of the two A records can be compared below.
    credito.define("CODIGO_COMPENSACAO", "18");
    credito.define("COMP_TIPO_SERVICO", "1");
    credito.define("TIPO_CONTA_TITULO_PAGAR", "12");
    LinhaMemoria& abatido = lote.item("01", 500.0);
    abatido.define("ABATIMENTO", 10.0);
    abatido.define("TIPO_DESCONTO", "V");
    abatido.define("DESCONTO", 5.0);
    abatido.define("DATA_DESCONTO1", Hoje);
    LinhaMemoria& boleto = lote.item("31", 100.0);
    boleto.define("CODIGO_BANCO_FORNECEDOR", 237);
    // With no document amount the barcode is rebuilt instead of being taken from the stored check
    // digit and factor.
    boleto.define("VALOR_DOCUMENTO", 0.0);
    // This due date corresponds to factor 1000, unlike the stored 1663, so the barcode shows which
    // of the two was used.
    boleto.define("DATA_VENCIMENTO_ORIGINAL", QDate(2000, 7, 3));
    boleto.define("TIPO_PESSOA_PAGADOR", "F");
    boleto.define("CNPJ_CPF_PAGADOR", "622.622.622-68");
    const QList<QByteArray> l = lote.escreve();

    // The credit of modality 41 was added first, but the lotes are ordered by modality, so its A
    // record is the second one in the file.
    const QByteArray a41 = Lote::registro(l, 'A', 1);   // lote 41 after lote 01
    EXPECT_EQ(em(a41, 18, 20), QStringLiteral("018"));
    EXPECT_EQ(em(a41, 120, 134), QStringLiteral("000000000123456"));
    // "01" comes from the service complement "1" and 00020 from the service type 20, with "PP" for
    // the account type. The other item gives "00", 00020 and blanks in the same columns.
    EXPECT_EQ(em(a41, 218, 230), QStringLiteral("0100020PP   0"));
    EXPECT_EQ(em(Lote::registro(l, 'B', 1), 136, 150), QStringLiteral("000000000123456"));
    const QByteArray a01 = Lote::registro(l, 'A', 0);
    EXPECT_EQ(em(a01, 218, 226), QStringLiteral("0000020  "));
    // The abatement and the discount valid on the payment date: both among the deductions.
    const QByteArray b01 = Lote::registro(l, 'B', 0);
    // The gross amount is rebuilt as 500.00 + 10.00 + 5.00 = 515.00. The abatement of 10.00 then
    // appears twice, in its own field and within the deductions of 15.00.
    EXPECT_EQ(em(b01, 136, 180), QStringLiteral("000000000051500") + QStringLiteral("000000000001000") + QStringLiteral("000000000001500"));
    EXPECT_EQ(em(b01, 226, 240), QStringLiteral("0000000") + QString(8, u' '));

    // The boleto's barcode rebuilt from VALOR_BRUTO and the original due date's factor.
    const QByteArray j = Lote::registro(l, 'J');
    // Bank 237, currency 9, check digit 3, factor 1000, amount 0000010000 and the 25 free digits
    // make 44. The stored digit "1" is replaced: the modulo 11 sum of the other 43 digits is 635,
    // which leaves 8, and 11 - 8 = 3.
    EXPECT_EQ(em(j, 18, 61), QStringLiteral("23793100000000100001234567890123456789012345"));
    EXPECT_TRUE(ValidaCodigoBarras(em(j, 18, 61)));
    // The item's type D joined to 103, the sequence of the third item added.
    EXPECT_EQ(em(j, 183, 202).trimmed(), QStringLiteral("D103"));
    // J-52: a person as payer gives "1"; a drawer of no kind "2".
    const QByteArray j52 = l[l.indexOf(j) + 1];
    // After "52" come the kind of payer, 1, and the eleven digits of the document without
    // punctuation, zero-filled to fifteen.
    EXPECT_EQ(em(j52, 14, 35), QStringLiteral("J 00521000062262262268"));
    EXPECT_EQ(em(j52, 76, 76), QStringLiteral("2"));
    EXPECT_EQ(em(j52, 132, 147), QStringLiteral("2000000000000000"));
    EXPECT_TRUE(lote.aprovado());
}

// The item checks, in their order, with their texts; the version and density of the bank's
// register are asked of every item.
TEST(GeraPagamentoEletronicoCNAB240, ItemChecks)
{
    RelogioFixo relogio;
    const QString codigoBarras = QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!");
    const QString carteira = QStringLiteral("O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!");
    // The message names the batch's bank, 756, although the items of these cases belong to bank
    // 341.
    const QString cadastro = QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão "
                                            "preenchidos corretamente no Cadastro do Banco 756");
    // Each case changes one complete item and lists the expected messages in order; an empty list
    // means accepted. Two messages in a case show that the checks go on after the first refusal.
    // In the last case 100.00 less expenses of 150.00 gives -50.00.
    struct Caso {
        const char* nome;
        const char* modalidade;
        std::function<void(LinhaMemoria&)> define;
        QStringList mensagens;
        // The default lets a case leave the density out; only the case about the register gives an
        // empty one.
        const char* densidade = "01600";
    } casos[] = {
        {"crédito completo", "01", {}, {}},
        {"sem modalidade", "", {}, {QStringLiteral("Modalidade de pagamento inválida ou não preenchida!")}},
        {"boleto sem banco", "30", [](LinhaMemoria& i) { i.define("CODIGO_BANCO_FORNECEDOR", QVariant()); },
         {QStringLiteral("Código banco fornecedor incorreto!")}},
        {"cheque sem agência", "02", [](LinhaMemoria& i) { i.define("CODIGO_AGENCIA_FORNECEDOR", QVariant()); },
         {QStringLiteral("Verifique a Agencia e dígito da Agência!"), QStringLiteral("Modalidade de pagamento 02 não é gerada neste leiaute!")}},
        {"TED sem dígito da conta", "43", [](LinhaMemoria& i) { i.define("DIGITO_CONTA_CORRENTE", " "); },
         {QStringLiteral("Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!")}},
        {"boleto do 237 sem carteira", "31", [](LinhaMemoria& i) { i.define("CODIGO_BANCO_FORNECEDOR", 237); i.define("NOSSO_NUMERO", "12345"); },
         {carteira}},
        {"boleto do 341 sem carteira", "31", {}, {}},
        {"boleto do 237 lido pelo nosso número", "31",
         [](LinhaMemoria& i) { i.define("CODIGO_BANCO_FORNECEDOR", 237); i.define("CARTEIRA", "09"); i.define("NOSSO_NUMERO", "1234"); },
         {codigoBarras}},
        {"boleto sem índice nem fator", "31", [](LinhaMemoria& i) { i.define("CODIGO_INDICE", QVariant()); i.define("FATOR_VENCIMENTO", QVariant()); },
         {codigoBarras, QStringLiteral("O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!")}},
        {"número de título que não é número", "01",
         [](LinhaMemoria& i) { i.define("TIPO_DOCUMENTO", "01"); i.define("NUMERO_TITULO", "NF 12"); },
         {QStringLiteral("Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!")}},
        {"sem densidade no cadastro", "01", {}, {cadastro}, ""},
        {"sem tipo de serviço", "01", [](LinhaMemoria& i) { i.define("FINALIDADE_DOC", QVariant()); },
         {QStringLiteral("Finalidade do documento não preenchida!")}},
        {"PIX", "45", {}, {QStringLiteral("Modalidade de pagamento 45 não é gerada neste leiaute!")}},
        {"DARF Simples sem receita", "18", [](LinhaMemoria& i) { i.define("VALOR_RECEITA_BRUTA_ACUMULADA", 0.0); },
         {QStringLiteral("É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!")}},
        {"boleto cujo valor nominal seria negativo", "31",
         [](LinhaMemoria& i) { i.define("NUMERO_TITULO", "NF 77"); i.define("DESPESAS", 150.0); },
         {QStringLiteral("O título NF 77 resulta em valor negativo no arquivo de remessa!")}},
    };
    for (const Caso& c : casos) {
        Lote lote;
        lote.fonte.defineParametro().define("DENSIDADE_GRAVACAO_PAGFOR", c.densidade);
        LinhaMemoria& item = lote.item(c.modalidade, 100.0);
        // Set before the case's own changes so that a case can still replace or clear it. Bank 341
        // needs no wallet for modality 31, whereas the 237 case without one is refused.
        item.define("CODIGO_BANCO_FORNECEDOR", 341);
        if (c.define)
            c.define(item);
        LinhaMemoria pagamento(FonteRemessaMemoria::colunasPagamento());
        pagamento.define("DATA_PAGAMENTO", Hoje);
        QStringList logadas;
        LeiauteCNAB240 leiaute;
        // Has to come before checaItem(): it receives the bank's register, from which the version
        // and density check takes its values.
        leiaute.preparaChecagem(lote.fonte.parametro());
        // The callback also receives two amounts, which these tests ignore; only the texts and
        // their order are compared.
        leiaute.checaItem(item, pagamento, [&](const QString& m, double, double) { logadas << m; });
        EXPECT_EQ(logadas, c.mensagens) << c.nome;
    }
}

// The bank register's version and density go to numeric fields of 3 and 5 columns: a value with
// letters, or one too long for its field, is refused as an empty one is, never written.
TEST(GeraPagamentoEletronicoCNAB240, TheRegisterVersionAndDensityMustFitTheirFields)
{
    RelogioFixo relogio;
    const QString cadastro = QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão "
                                            "preenchidos corretamente no Cadastro do Banco 756");
    // Blanks around a value and a value shorter than its field are accepted, as " 89 " and "1600"
    // show. "16OO" holds two letters O, and "0890" has one digit too many even though it starts
    // with a zero.
    struct Caso {
        const char* versao;
        const char* densidade;
        bool recusado;
    } casos[] = {
        {"089", "01600", false}, {" 89 ", "1600", false}, {"v8", "01600", true}, {"0890", "01600", true},
        {"089", "16OO", true},   {"089", "016000", true}, {"8.9", "01600", true},
    };
    for (const Caso& c : casos) {
        Lote lote;
        lote.fonte.defineParametro().define("VERSAO_LEIAUTE_ARQUIVO_PAGFOR", c.versao);
        lote.fonte.defineParametro().define("DENSIDADE_GRAVACAO_PAGFOR", c.densidade);
        LinhaMemoria& item = lote.item("01", 100.0);
        item.define("CODIGO_BANCO_FORNECEDOR", 341);
        LinhaMemoria pagamento(FonteRemessaMemoria::colunasPagamento());
        pagamento.define("DATA_PAGAMENTO", Hoje);
        QStringList logadas;
        LeiauteCNAB240 leiaute;
        leiaute.preparaChecagem(lote.fonte.parametro());
        leiaute.checaItem(item, pagamento, [&](const QString& m, double, double) { logadas << m; });
        // One message covers both columns, whichever of the two is wrong.
        EXPECT_EQ(logadas, c.recusado ? QStringList{cadastro} : QStringList{}) << c.versao << " / " << c.densidade;
    }
}

// The boleto's barcode is a numeric field the checker does not read: one that would not pass as a
// barcode (a free field short of 25 digits, a stored check digit that is wrong) is refused, never
// written with blanks or a wrong digit into a file the bank cannot pay from.
TEST(GeraPagamentoEletronicoCNAB240, ABoletoWhoseBarcodeWouldNotPassIsRefused)
{
    RelogioFixo relogio;
    const QString codigoBarras = QStringLiteral("A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!");
    // The cases form two groups: without VALOR_DOCUMENTO the barcode is rebuilt and its digit
    // calculated, so only the free field can spoil it; with VALOR_DOCUMENTO the stored digit is
    // used and must agree with the rest.
    struct Caso {
        const char* nome;
        std::function<void(LinhaMemoria&)> define;
        bool recusado;
    } casos[] = {
        {"refeito do valor", {}, false},
        {"refeito com campo livre curto", [](LinhaMemoria& i) { i.define("CAMPO_LIVRE", "12345"); }, true},
        {"refeito com letras no campo livre", [](LinhaMemoria& i) { i.define("CAMPO_LIVRE", "12345678901234567890ABCDE"); }, true},
        {"informado com seu dígito",
         [](LinhaMemoria& i) { i.define("VALOR_DOCUMENTO", 980.0); i.define("FATOR_VENCIMENTO", 1020); i.define("DIGITO_CODIGO_BARRA", "9");
                               // For bank 756, factor 1020 and 980.00 with this free field the
                               // modulo 11 sum is 596, which leaves 2, so the digit must be 11 - 2
                               // = 9. The next case differs from this one in that digit alone.
                               i.define("CAMPO_LIVRE", "1402701062145600006261001"); },
         false},
        {"informado com dígito errado",
         [](LinhaMemoria& i) { i.define("VALOR_DOCUMENTO", 980.0); i.define("FATOR_VENCIMENTO", 1020); i.define("DIGITO_CODIGO_BARRA", "8");
                               i.define("CAMPO_LIVRE", "1402701062145600006261001"); },
         true},
    };
    // Both boleto modalities run every case, since the refusal must not depend on which of them
    // the item has.
    for (const char* modalidade : {"30", "31"}) {
        for (const Caso& c : casos) {
            Lote lote;
            LinhaMemoria& item = lote.item(modalidade, 980.0);
            if (c.define)
                c.define(item);
            LinhaMemoria pagamento(FonteRemessaMemoria::colunasPagamento());
            pagamento.define("DATA_PAGAMENTO", Hoje);
            QStringList logadas;
            LeiauteCNAB240 leiaute;
            leiaute.preparaChecagem(lote.fonte.parametro());
            leiaute.checaItem(item, pagamento, [&](const QString& m, double, double) { logadas << m; });
            EXPECT_EQ(logadas, c.recusado ? QStringList{codigoBarras} : QStringList{}) << modalidade << " " << c.nome;
        }
    }
}

// A batch without lotes: the file header and the file trailer, which the checker accepts.
TEST(GeraPagamentoEletronicoCNAB240, ABatchWithoutLotesGetsHeaderAndTrailer)
{
    RelogioFixo relogio;
    Lote lote;
    const QList<QByteArray> l = lote.escreve();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(em(l[0], 1, 8), QStringLiteral("75600000"));
    // Zero lotes and two records, the header and the trailer counting themselves.
    EXPECT_EQ(em(l[1], 1, 35), QStringLiteral("75699999         000000000002000000"));
    EXPECT_TRUE(lote.aprovado());
}

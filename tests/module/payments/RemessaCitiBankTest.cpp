// The Citibank remittance: its record rules on batches in memory, and the job frame running it on
// the demo database (batch 721).

#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_GeraPagamentoEletronicoCitiBank.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Errors.h"
#include "tests/module/payments/RemessaJobTest.h"
#include "tests/support/TestEnv.h"

#include <QFile>

using namespace quira;
using namespace quira::payments;

namespace {

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// The inicio counts from 1, as record positions do, so campo(l, 313, 26) reads string indexes 312
// to 337. A line that ends before the range gives a shorter or empty text, and the comparison then
// fails without a crash.
QString campo(const QString& linha, int inicio, int tamanho) { return linha.mid(inicio - 1, tamanho); }

// ---------------------------------------------------------------------------------------------
// Records of batches in memory, the clock at 17/12/2026 10:20:30, paid on 10/12/2026.

class CitiBankMemoria : public ::testing::Test {
protected:
    // Two tests also call this by hand after replacing the source, so the payment and parameter
    // rows they need must be rebuilt here and not in a constructor.
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 20, 30)));
        LinhaMemoria& p = fonte.definePagamento();
        p.define("SEQUENCIAL_PAGAMENTO", 9);
        p.define("DATA_PAGAMENTO", QDate(2026, 12, 10));
        LinhaMemoria& par = fonte.defineParametro();
        par.define("NUMERO_CONTA", "7210345");
    }
    void TearDown() override { Clock::reset(); }

    // The one source shared by item, escreve and checa. Items pile up in it in the order they are
    // added, which is also the order of the records and of the messages.
    FonteRemessaMemoria fonte;

    // Adds a complete type D item that gives no check message as it stands for a positive value,
    // and returns its row so that a test overrides the one field it is about. A later define of
    // the same name takes the place of the default, as the bank 745 in the first test does with
    // 341.
    LinhaMemoria& item(double bruto, int sequencial = 1)
    {
        LinhaMemoria& i = fonte.adicionaItem();
        i.define("TIPO", "D");
        i.define("SEQUENCIAL_ITEM_PAGAMENTO", sequencial);
        i.define("NUMERO_TITULO", "NF 79");
        i.define("MODALIDADE_PAGAMENTO", "071");
        i.define("VALOR_BRUTO", bruto);
        i.define("CODIGO_BANCO_FORNECEDOR", "341");
        i.define("CODIGO_AGENCIA_FORNECEDOR", "1234");
        i.define("CONTA_CORRENTE", "98765");
        return i;
    }
    // Writes with a fresh layout, output and totals on each call. The last line also ends in CR
    // LF, so the split leaves an empty text at the end, which is dropped. If the trailer lost its
    // CR LF, the trailer itself would be dropped here and the size checks of the tests would fail.
    QStringList escreve()
    {
        SaidaMemoria saida;
        TotaisRemessa t;
        LeiauteCitiBank().escreve(fonte, saida, t);
        QStringList linhas = QString::fromLatin1(saida.conteudo()).split(QStringLiteral("\r\n"));
        linhas.removeLast();
        return linhas;
    }
    // Walks the items as the job frame would, giving each to the layout's check. The callback
    // keeps the message and ignores the two amounts, so the result is the plain list of messages
    // in item order.
    QStringList checa()
    {
        fonte.abreItens();
        QStringList log;
        LeiauteCitiBank leiaute;
        for (; !fonte.fimItens(); fonte.proximoItem())
            leiaute.checaItem(fonte.item(), fonte.pagamento(), [&](const QString& m, double, double) { log << m; });
        return log;
    }
};

// Two items with the same branch and account, one paid at bank 745 and one at 341. For 341 the
// field 313-338 holds bank, branch, four blanks and the account padded to 15 digits, and 434-445
// is zero. For 745 it is the other way round: 313-338 carries zeros and the account goes to
// 434-445 as 0000098765 followed by 01.
TEST_F(CitiBankMemoria, PayeeBankDataByTheBank)
{
    item(10.00).define("CODIGO_BANCO_FORNECEDOR", "745");
    item(10.00, 2);
    const QStringList l = escreve();
    // Two item records of 600 characters and the trailer of 100. The count is asserted first
    // because the lines below index the list.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].size(), 600);
    EXPECT_EQ(l[2].size(), 100);
    EXPECT_EQ(campo(l[0], 313, 26), QStringLiteral("0000000    000000000000000"));
    EXPECT_EQ(campo(l[0], 434, 12), QStringLiteral("000009876501"));
    EXPECT_EQ(campo(l[1], 313, 26), QStringLiteral("3411234    000000000098765"));
    EXPECT_EQ(campo(l[1], 434, 12), QStringLiteral("000000000000"));
    // The record number starts at 2, so the record at index i carries i + 2.
    EXPECT_EQ(campo(l[0], 41, 8), QStringLiteral("00000002"));
    EXPECT_EQ(campo(l[1], 41, 8), QStringLiteral("00000003"));
}

// 449-498: the typeable line's digits, whether it is stored bare or with its dots and blanks.
TEST_F(CitiBankMemoria, TypeableLineIsItsDigits)
{
    // The 47 digits fill 50 positions, hence the three zeros in front. The last ten, 0000078090,
    // are the item's 780.90 in cents.
    const QString digitos = QStringLiteral("34191095370000310150801234580007210260000078090");
    for (const QString& guardada : {digitos, QStringLiteral("34191.09537 00003.101508 01234.580007 2 10260000078090")}) {
        // The framework runs SetUp once for the whole test. Without a new source the second pass
        // would add its item behind the first, and l[0] would still be the record of the bare
        // digits.
        fonte = FonteRemessaMemoria();
        SetUp();
        LinhaMemoria& i = item(780.90);
        i.define("MODALIDADE_PAGAMENTO", "081");
        i.define("LINHA_DIGITAVEL_BOLETO", guardada);
        const QStringList l = escreve();
        ASSERT_EQ(l[0].size(), 600) << guardada.toStdString();
        EXPECT_EQ(campo(l[0], 449, 50), QStringLiteral("000") + digitos) << guardada.toStdString();
    }
}

// The record's one amount (76-90) is what the bank pays, VALOR_BRUTO, whatever the title's additions and
// deductions; the trailer sums what the records pay.
TEST_F(CitiBankMemoria, AmountsAndTrailerTotal)
{
    // One way of dressing an item with additions or deductions. The same prepara is applied to
    // both items of a case, so the expected amounts below hold for the whole table.
    struct Caso {
        const char* nome;
        std::function<void(LinhaMemoria&)> prepara;
    };
    // The expected records are the same for each case, so an amount that leaks into the field
    // shows at once. In the first case, adding expenses, MULTA and two days of MORA_DIARIA would
    // give 100 + 5 + 2 + 1 = 108.00 where 100.00 is expected.
    const std::vector<Caso> casos = {
        {"late with expenses", [](LinhaMemoria& i) {
             i.define("DIAS_ATRASO", 2); i.define("DESPESAS", 5.00); i.define("MULTA", 2.00); i.define("MORA_DIARIA", 0.5);
         }},
        {"late without expenses", [](LinhaMemoria& i) {
             i.define("DIAS_ATRASO", 2); i.define("MULTA", 2.00); i.define("MORA_DIARIA", 0.5);
         }},
        {"abatement and discount", [](LinhaMemoria& i) {
             i.define("ABATIMENTO", 10.00); i.define("DESCONTO", 5.00); i.define("DATA_DESCONTO1", QDate(2026, 12, 12));
         }},
        {"daily discount counted from today", [](LinhaMemoria& i) {
             i.define("DESCONTO_DIARIO", 1.00); i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 15));
         }},
        {"expenses above the value", [](LinhaMemoria& i) { i.define("DESPESAS", 150.00); }},
        {"transfer", [](LinhaMemoria& i) {
             i.define("TIPO", "T"); i.define("TIPO_DOCUMENTO", "01"); i.define("DESPESAS", 5.00);
         }},
    };
    for (const Caso& c : casos) {
        fonte = FonteRemessaMemoria();
        SetUp();
        c.prepara(item(100.00));
        c.prepara(item(23.45, 2));
        const QStringList l = escreve();
        ASSERT_EQ(l.size(), 3) << c.nome;
        // Amounts are in cents: 100.00 is 10000 and 23.45 is 2345, and the trailer must give 12345
        // whatever the case added.
        EXPECT_EQ(campo(l[0], 76, 15), QStringLiteral("000000000010000")) << c.nome;
        EXPECT_EQ(campo(l[1], 76, 15), QStringLiteral("000000000002345")) << c.nome;
        EXPECT_EQ(campo(l[2], 19, 15), QStringLiteral("000000000012345")) << c.nome;
        // TIPO_DOCUMENTO is set in the transfer case alone, so its field can be compared there and
        // not in the others.
        if (QLatin1String(c.nome) == QLatin1String("transfer"))
            EXPECT_EQ(campo(l[0], 163, 2), QStringLiteral("01"));
    }
}

// Four items give three messages in item order. The item with expenses of 150.00 on 100.00 must
// stay silent, and comparing the whole list proves it: a message of its own would make a fourth
// entry.
TEST_F(CitiBankMemoria, ChecksOfTheItems)
{
    item(-100.00);
    item(100.00, 4).define("DESPESAS", 150.00);   // writes VALOR_BRUTO: nothing below zero
    LinhaMemoria& cheque = item(10.00, 2);
    cheque.define("MODALIDADE_PAGAMENTO", "073");
    cheque.define("NUMERO_TITULO", "CH 2");
    // A single blank counts as not filled in, just like a missing modality.
    item(10.00, 3).define("MODALIDADE_PAGAMENTO", " ");
    EXPECT_EQ(checa(), (QStringList{QStringLiteral("O título NF 79 resulta em valor negativo no arquivo de remessa!"),
                                    MsgFilialDestino, QStringLiteral("Modalidade de pagamento inválida ou não preenchida!")}));
}

// ---------------------------------------------------------------------------------------------
// The job on the demo database.

class RemessaCitiBankTest : public test::RemessaJobTest {
protected:
    RemessaCitiBankTest() : RemessaJobTest(721) {}

    // The batch is positioned again after the updates, because the job works on what the screens
    // have read and would otherwise run on the old rows.
    void altera(const QStringList& alteracoes)
    {
        for (const QString& sql : alteracoes)
            banco.executa(sql);
        banco.posicionaLote();
    }
    // Runs the whole job through its entry point. The dialogs it will raise must be scripted
    // before the call, since an unexpected one fails the test.
    void envia() { GeraPagamentoEletronicoCitiBank(&banco.tela, banco.senha); }
};

TEST_F(RemessaCitiBankTest, TheDemoBatchGivesItsFileAndIsMarkedSent)
{
    // The 0703 in the name is the day and month of the pinned clock, and 00 is the first number
    // for the payment date.
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();
    const QByteArray gerado = le(arquivo);
    EXPECT_EQ(gerado, le(test::dataFile(QStringLiteral("payments/citibank_demo.REM"))));
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_TRUE(relatorios.empty());

    const QList<QByteArray> linhas = gerado.split('\n');
    ASSERT_EQ(linhas.size(), 8);   // seven lines and the end after the last CR LF
    // Splitting at LF leaves the CR on the line, hence 601 for a 600 character record. The six
    // records are numbered 2 to 7, and 250310 is 10/03/2025 written year first, not the pinned
    // day.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(linhas[i].size(), 601);
        EXPECT_EQ(linhas[i].mid(40, 8), QByteArray::number(i + 2).rightJustified(8, '0'));
        EXPECT_EQ(linhas[i].mid(16, 6), QByteArray("250310"));
    }
    EXPECT_EQ(linhas[6].size(), 101);
    // Both trailer fields hold 6, which equals the number of records before it.
    EXPECT_EQ(linhas[6].mid(3, 15), QByteArray("000000000000006"));
    EXPECT_EQ(linhas[6].mid(48, 15), QByteArray("000000000000006"));

    // The checker runs once more on the bytes read back, with the totals the job left in the
    // password screen, so the published file and those totals must agree.
    DadosVerificacao dados;
    dados.codigoBanco = 745;
    dados.leiaute = QStringLiteral("CITIBANK");
    dados.totais.valorGerado = banco.senha->ValorGerado;
    dados.totais.valorPagamento = banco.senha->ValorPagamento;
    const ResultadoVerificacao r = VerificaArquivoRemessa(gerado, dados);
    EXPECT_TRUE(r.aprovado()) << r.mensagens.join(u'|').toStdString();
}

// A refused batch: the SQL that spoils it and the report rows expected, each as
// key|supplier|message. The nome becomes the last part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct Recusa {
    const char* nome;
    QStringList alteracoes;
    QStringList linhas;
};

// Joins the job fixture with the parameter, so the database, clock and dialogs are set up anew for
// each Recusa.
class RemessaCitiBankRecusa : public RemessaCitiBankTest, public ::testing::WithParamInterface<Recusa> {};

TEST_P(RemessaCitiBankRecusa, IsLoggedAndCancelsTheJob)
{
    altera(GetParam().alteracoes);
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Envio do arquivo cancelado !"), ui::mrOk);
    EXPECT_THROW(envia(), EAbort);
    // Asserted, not just expected, because front() on an empty vector is undefined.
    ASSERT_EQ(relatorios.size(), 1u);
    QStringList linhas;
    for (const LinhaLogRemessa& l : relatorios.front().linhas)
        linhas << QStringLiteral("%1|%2|%3").arg(l.sequencialTitulo).arg(l.codigoFornecedor).arg(l.observacao);
    EXPECT_EQ(linhas, GetParam().linhas);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

// Each case changes one column of a batch that otherwise passes, so exactly one row is expected.
// In InvalidCnpj the check digits worked out from 34.567.890/0001 are 30, and the 31 stored fails
// on the second digit.
INSTANTIATE_TEST_SUITE_P(
    Checks, RemessaCitiBankRecusa,
    ::testing::Values(
        Recusa{"ChequeWithoutBranch",
               {QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_FILIAL = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 723")},
               {"723|723|Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!"}},
        Recusa{"InvalidCnpj", {QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '34.567.890/0001-31' WHERE CODIGO_FORNECEDOR = 722")},
               {"722|722|CNPJ 34.567.890/0001-31 está inválido!"}},
        Recusa{"NegativeAmount", {QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR = -1320 WHERE ID_TITULO_PAGAR_MODALIDADE = 725")},
               {"725|721|O título NF 7250 resulta em valor negativo no arquivo de remessa!"}}),
    [](const ::testing::TestParamInfo<Recusa>& info) { return std::string(info.param.nome); });

// The same CNPJ that the InvalidCnpj case refuses goes through once VALIDAR_CNPJ_CPF is 0, so the
// switch alone decides.
TEST_F(RemessaCitiBankTest, ACnpjIsNotCheckedWithTheSwitchOff)
{
    altera({QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '34.567.890/0001-31' WHERE CODIGO_FORNECEDOR = 722"),
            QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET VALIDAR_CNPJ_CPF = 0")});
    dialogos->ExpectMessageContaining(QStringLiteral(" gerado !"), ui::mrOk);
    envia();
    EXPECT_TRUE(relatorios.empty());
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

// The trailer alone, which the checker refuses: the batch stays unsent.
TEST_F(RemessaCitiBankTest, AnEmptyBatchIsRefusedByTheChecker)
{
    // A batch takes its records from two tables, titles and transfers. Both are emptied, since a
    // row left in either could still give the file a record.
    altera({QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 721"),
            QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 721")});
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Problemas com o registro Trailler(linha 0)! Tente gerá-lo novamente!"),
                            ui::mrOk);
    // No EAbort here, unlike a refused check: the job shows the checker's message and returns, so
    // the outcome has to be read from the folder and the batch.
    envia();
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

} // namespace

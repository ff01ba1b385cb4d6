// The Bradesco PAGFOR remittance run by the job frame on the demo database with its variant
// "bradesco_pagfor": batch 641.

#include "platform/base/Errors.h"
#include "tests/module/payments/RemessaJobTest.h"
#include "tests/support/TestEnv.h"

using namespace quira;
using namespace quira::payments;

namespace {

// Runs the Bradesco PAGFOR job on batch 641 and checks the file, the log and the batch's status.
// Refusals are driven by a table: each Recusa pairs SQL changes with the log lines they must
// cause, and one parameterised test applies the changes, runs the job and expects EAbort. The
// remaining tests cover the demo file, a line refused by the checker after the checks have passed,
// and an empty batch, which this layout writes and marks as sent.
const QString Cancelado = QStringLiteral("Envio do arquivo cancelado !");

class RemessaBradescoPagforTest : public test::RemessaJobTest {
protected:
    RemessaBradescoPagforTest() : RemessaJobTest(641, QStringLiteral("bradesco_pagfor")) {}

    void envia() { GeraPagamentoEletronicoBradesco(&banco.tela, banco.senha); }
    // Holds the full path, so the dialog check also proves which folder the job wrote to.
    QString gerado() const { return QStringLiteral("Arquivo ") + caminho(QStringLiteral("PG070300.REM")) + QStringLiteral(" gerado !"); }
};

// One row of the refusal table, filled by position in braces, so the order of the fields matters.
struct Recusa {
    // Becomes the last part of the test's name, so it must be unique in the table and use only
    // letters, digits and underscores, as GoogleTest requires.
    const char* nome;
    QStringList alteracoes;
    // Compared in order with the whole log, so an extra line fails as well. A transfer has no
    // title and shows key 0, as in "0|2|...".
    QStringList linhas;   // key|supplier|message
};

// Joins the fixture with the parameter interface, so that TEST_P can reach both envia() and
// GetParam().
class RemessaBradescoPagforRecusa : public RemessaBradescoPagforTest, public ::testing::WithParamInterface<Recusa> {};

// Takes the SET list first and the row's key second; arg() fills the lowest marker left, so the
// calls cannot be swapped.
const QString Modalidade = QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET %1 WHERE ID_TITULO_PAGAR_MODALIDADE = %2");
const QString Transferencia = QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET %1 WHERE ID_ITEM_PAGAMENTO_TRANSF = 650");

} // namespace

TEST_F(RemessaBradescoPagforTest, TheDemoBatchGivesItsFileAndIsMarkedSent)
{
    dialogos->ExpectMessage(ui::mtInformation, gerado(), ui::mrOk);
    envia();

    const QByteArray arquivo = le(caminho(QStringLiteral("PG070300.REM")));
    EXPECT_EQ(arquivo, le(test::dataFile(QStringLiteral("payments/bradesco_pagfor_demo.REM"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_TRUE(relatorios.empty());
    const QList<QByteArray> linhas = arquivo.split('\n');
    // Fatal, because the loop and the counts below rest on this split.
    ASSERT_EQ(linhas.size(), 13);   // header, ten items, trailer and the end after the last CR LF
    for (const QByteArray& l : linhas.mid(0, 12)) {
        ASSERT_TRUE(l.endsWith('\r'));
        // 500 characters and the CR; the LF went with split().
        EXPECT_EQ(l.size(), 501);
    }

    // The checker's reading of bank 237 "CNAB 500" accepts it with the totals the job kept.
    DadosVerificacao dados;
    // The checker is called again here on the bytes read from disk, with the bank and layout set
    // by hand, so its verdict is tested apart from the job's own run.
    dados.codigoBanco = 237;
    dados.leiaute = QStringLiteral("CNAB 500");
    // This job leaves its amounts in the password screen after the run, and they are handed to the
    // checker as the totals to compare.
    dados.totais.valorGerado = banco.senha->ValorGerado;
    dados.totais.valorPagamento = banco.senha->ValorPagamento;
    dados.totais.qtdeTitulosGerados = EstadoRemessaAtual().qtdeTitulosGerados;
    EXPECT_EQ(dados.totais.qtdeTitulosGerados, 10);
    // The total is a floating-point value, so it is compared with a tolerance of a few units in
    // the last place.
    EXPECT_DOUBLE_EQ(dados.totais.valorGerado, 40457.35);
    const ResultadoVerificacao r = VerificaArquivoRemessa(arquivo, dados);
    EXPECT_TRUE(r.aprovado()) << r.mensagens.join(u'|').toStdString();
}

TEST_P(RemessaBradescoPagforRecusa, IsLoggedAndCancelsTheJob)
{
    altera(GetParam().alteracoes);
    dialogos->ExpectMessage(ui::mtInformation, Cancelado, ui::mrOk);
    // The dialog is expected before this call because the job shows it and then throws; nothing
    // after the throw may have published a file or changed the status.
    EXPECT_THROW(envia(), EAbort);
    EXPECT_EQ(linhasRelatorio(), GetParam().linhas);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

// Each row spoils the demo data for one check and lists all the lines that must follow. The second
// field is the supplier, which need not equal the title: 645 belongs to 641. The account rows
// differ by kind of payment: the order asks for the branch and its digit, the TED for branch,
// account and account digit, the credit and the bank 237 boleto for all four. Title 648 without
// its portfolio gives one line, but without NOSSO_NUMERO two, as the barcode check then fails as
// well.
INSTANTIATE_TEST_SUITE_P(
    Checks, RemessaBradescoPagforRecusa,
    ::testing::Values(
        Recusa{"SettledTitle", {QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('05/03/2025', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 642")},
               {"642|642|Título já está liquidado!"}},
        Recusa{"InvalidCpf", {QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '642.135.790-35' WHERE CODIGO_FORNECEDOR = 642")},
               {"642|642|CPF 642.135.790-35 está inválido!"}},
        Recusa{"EmptyModality", {Modalidade.arg("MODALIDADE_PAGAMENTO = ' '").arg(641)},
               {"641|641|Modalidade de pagamento inválida ou não preenchida!"}},
        Recusa{"TransferOf03WithoutAccountDigit",
               {Transferencia.arg("MODALIDADE_PAGAMENTO = '03'"), QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET DIGITO_CONTA = NULL WHERE SEQUENCIAL_CONTA_CORRENTE = 3")},
               {"0|2|Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"}},
        Recusa{"Boleto237WithoutAccount", {Modalidade.arg("CONTA_CORRENTE_FORNECEDOR = NULL").arg(648)},
               {"648|644|Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"}},
        Recusa{"OrderWithoutBranchDigit", {Modalidade.arg("DIGITO_AGENCIA_FORNECEDOR = NULL").arg(642)},
               {"642|642|Verifique a Agencia e dígito da Agência!"}},
        Recusa{"CreditWithoutAccountDigit", {Modalidade.arg("DIGITO_CONTA_FORNECEDOR = ' '").arg(644)},
               {"644|644|Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"}},
        Recusa{"TedWithoutAccount", {Modalidade.arg("CONTA_CORRENTE_FORNECEDOR = NULL").arg(645)},
               {"645|641|Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"}},
        Recusa{"BoletoWithoutPortfolio", {Modalidade.arg("CARTEIRA = NULL").arg(648)},
               {"648|644|O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"}},
        Recusa{"BoletoWithoutOurNumber", {Modalidade.arg("NOSSO_NUMERO = NULL").arg(648)},
               {"648|644|O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!",
                "648|644|A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"}},
        Recusa{"DocumentNumberNotANumber", {QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'NF-A/2025' WHERE SEQUENCIAL_TITULO_PAGAR = 641")},
               {"641|641|Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"}},
        Recusa{"BarcodeParts", {Modalidade.arg("CAMPO_LIVRE = '1096'").arg(649)},
               {"649|645|A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"}},
        Recusa{"NoDueDateFactor", {Modalidade.arg("FATOR_VENCIMENTO = NULL").arg(649)},
               {"649|645|O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"}},
        Recusa{"Modality04", {Modalidade.arg("MODALIDADE_PAGAMENTO = '04'").arg(641)},
               {"641|641|Modalidade de pagamento 04 não é gerada neste leiaute!"}},
        Recusa{"NegativeAmount", {QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DESPESAS = 900 WHERE SEQUENCIAL_TITULO_PAGAR = 644")},
               {"644|644|O título LC 2025/118 resulta em valor negativo no arquivo de remessa!"}}),
    [](const ::testing::TestParamInfo<Recusa>& info) { return std::string(info.param.nome); });

TEST_F(RemessaBradescoPagforTest, ATitleNumberOf36CharactersIsRefusedByTheChecker)
{
    // A transfer's number is its document, "/" and its complement: here 32 + 1 + 3 characters.
    altera({Transferencia.arg(QStringLiteral("DOCUMENTO = '%1'").arg(QString(32, u'7')))});
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo com erro na linha 11 (Tamanho inválido).\rTente gerá-lo novamente!"), ui::mrOk);
    // Returns without throwing: a refusal by the checker shows in erroRemessa, while a failed
    // check ends in EAbort.
    envia();
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 1);
}

TEST_F(RemessaBradescoPagforTest, AnEmptyBatchGetsHeaderAndTrailerAndIsMarkedSent)
{
    // Titles and transfers are in separate tables, and rows left in either would still give item
    // lines.
    altera({QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 641"),
            QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 641")});
    dialogos->ExpectMessage(ui::mtInformation, gerado(), ui::mrOk);
    envia();
    const QList<QByteArray> linhas = le(caminho(QStringLiteral("PG070300.REM"))).split('\n');
    // Header, trailer and the empty piece after the last LF.
    ASSERT_EQ(linhas.size(), 3);
    // Record type 9, then 000002 for the two records written, header and trailer, then 17 zeros,
    // as there is no amount to total.
    EXPECT_EQ(linhas[1].left(24), "9000002" "00000000000000000");
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

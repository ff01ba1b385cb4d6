// The HSBC remittance run by the job frame on the demo database: batch 661.

#include "module/payments/RemessaPagamento.h"
#include "platform/base/Errors.h"
#include "tests/module/payments/RemessaJobTest.h"
#include "tests/support/TestEnv.h"

using namespace quira;
using namespace quira::payments;

namespace {

const QString Cancelado = QStringLiteral("Envio do arquivo cancelado !");

class RemessaHSBCTest : public test::RemessaJobTest {
protected:
    RemessaHSBCTest() : RemessaJobTest(661) {}

    // Runs the job on batch 661 with the fixture's screens. Dialogs must be scripted before the
    // call.
    void envia() { GeraPagamentoEletronicoHSBC(&banco.tela, banco.senha); }
};

// A fault of the batch the checks refuse: the changes that make it and the log's rows
// (key|supplier|message).
struct Recusa {
    const char* nome;
    QStringList alteracoes;
    QStringList linhas;
};

// Gives each Recusa its own run of the job fixture, so a change made for one case cannot reach the
// next.
class RemessaHSBCRecusa : public RemessaHSBCTest, public ::testing::WithParamInterface<Recusa> {};

// The %1 takes the whole SET list, so one case can change several columns, and %2 takes the key.
// The arg calls must come in that order, because each fills the lowest marker left.
const QString Modalidade = QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET %1 WHERE ID_TITULO_PAGAR_MODALIDADE = %2");
// Fixed on transfer row 670, so it takes the SET list alone.
const QString Transferencia =
    QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET %1 WHERE ID_ITEM_PAGAMENTO_TRANSF = 670");

} // namespace

TEST_F(RemessaHSBCTest, TheDemoBatchGivesItsFileAndIsMarkedSent)
{
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();

    const QByteArray gerado = le(arquivo);
    // Compared byte for byte, so a change in padding, order or line ends shows as well as a wrong
    // amount.
    EXPECT_EQ(gerado, le(test::dataFile(QStringLiteral("payments/hsbc_demo.REM"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 0);
    EXPECT_TRUE(relatorios.empty());

    // 399 is the bank the checker reads the file for, and 2 is the number of segment J lines the
    // file must hold, each with a barcode that passes its check.
    confereArquivo(gerado, 399, 2);
}

// The order matters: the change, then the scripted dialog, then the job. A refusal shows the
// dialog and raises EAbort, and it must leave one report, an empty folder and the batch still at
// A.
TEST_P(RemessaHSBCRecusa, IsLoggedAndCancelsTheJob)
{
    altera(GetParam().alteracoes);
    dialogos->ExpectMessage(ui::mtInformation, Cancelado, ui::mrOk);
    EXPECT_THROW(envia(), EAbort);
    EXPECT_EQ(linhasRelatorio(), GetParam().linhas);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

// Most cases blank a single field, some with NULL and some with a blank, and both count as
// missing. Transfers report key 0, as they have no title. Boleto31Of399WithoutOurNumber sets the
// bank, branch, account, wallet and digit too, so that the missing NOSSO_NUMERO is the one fault
// left; its wallet '0' gives no row, while the blank wallet of another case does. In InvalidCnpj
// the digits worked out from 45.612.378/0001 are 84, not 85.
INSTANTIATE_TEST_SUITE_P(
    Checks, RemessaHSBCRecusa,
    ::testing::Values(
        Recusa{"EmptyModalityOfATitleAndATransfer",
               {Modalidade.arg("MODALIDADE_PAGAMENTO = NULL").arg(661), Transferencia.arg("MODALIDADE_PAGAMENTO = ' '")},
               {"661|661|Modalidade de pagamento inválida ou não preenchida!",
                "0|1|Modalidade de pagamento inválida ou não preenchida!"}},
        Recusa{"NoServiceType", {Modalidade.arg("FINALIDADE_DOC = NULL").arg(663)}, {"663|663|Finalidade do documento não preenchida!"}},
        Recusa{"BlankSupplierBank", {Modalidade.arg("CODIGO_BANCO_FORNECEDOR = NULL").arg(665)},
               {"665|666|Código banco fornecedor incorreto!"}},
        Recusa{"Credit399WithoutAccountDigit", {Modalidade.arg("DIGITO_CONTA_FORNECEDOR = NULL").arg(661)},
               {"661|661|Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"}},
        Recusa{"Boleto399WithBlankAccount", {Modalidade.arg("CONTA_CORRENTE_FORNECEDOR = ' '").arg(668)},
               {"668|667|Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"}},
        Recusa{"ChequeOrderWithoutBranch", {Modalidade.arg("CODIGO_AGENCIA_FORNECEDOR = NULL").arg(663)},
               {"663|663|Verifique a Agencia e dígito da Agência!"}},
        Recusa{"TransferOf03WithoutAccountDigit",
               {QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET DIGITO_CONTA = NULL WHERE SEQUENCIAL_CONTA_CORRENTE = 1")},
               {"0|1|Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"}},
        Recusa{"Boleto399WithBlankWallet", {Modalidade.arg("CARTEIRA = ' '").arg(668)},
               {"668|667|O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 30 ou 31!"}},
        Recusa{"Boleto31Of399WithoutOurNumber",
               {Modalidade.arg("CODIGO_BANCO_FORNECEDOR = '399', CODIGO_AGENCIA_FORNECEDOR = 512, CONTA_CORRENTE_FORNECEDOR = '1', "
                               "DIGITO_CONTA_FORNECEDOR = '2', CARTEIRA = '0', NOSSO_NUMERO = ' ', DIGITO_CODIGO_BARRA = '3'")
                    .arg(669)},
               {"669|666|O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"}},
        Recusa{"InvalidCnpj", {QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '45.612.378/0001-85' WHERE CODIGO_FORNECEDOR = 661")},
               {"661|661|CNPJ 45.612.378/0001-85 está inválido!"}},
        Recusa{"NegativeTitleValue", {QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DESPESAS = 1500 WHERE SEQUENCIAL_TITULO_PAGAR = 668")},
               {"668|667|O título DUP 668-1 resulta em valor negativo no arquivo de remessa!"}}),
    [](const ::testing::TestParamInfo<Recusa>& info) { return std::string(info.param.nome); });

TEST_F(RemessaHSBCTest, AnEmptyBatchGetsNoFile)
{
    // Titles and transfers are separate tables, and both must be emptied for the batch to have
    // nothing to write.
    altera({QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 661"),
            QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 661")});
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Problemas com o Header do Lote, tente gerá-lo novamente!"), ui::mrOk);
    // The job returns normally after the message instead of raising EAbort, so the failure shows
    // in erroRemessa, the empty folder and the unchanged SITUACAO.
    envia();
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 1);
}

// The Banco Real remittance run by the job frame on the demo database: batch 581.

#include "module/payments/RemessaPagamento.h"
#include "platform/base/Errors.h"
#include "tests/module/payments/RemessaJobTest.h"
#include "tests/support/TestEnv.h"

using namespace quira;
using namespace quira::payments;

namespace {

// Shown by the job when a check refuses the batch; the refusal test expects it ahead of the
// EAbort.
const QString Cancelado = QStringLiteral("Envio do arquivo cancelado !");

class RemessaRealTest : public test::RemessaJobTest {
protected:
    RemessaRealTest() : RemessaJobTest(581) {}

    // Set up data and expected dialogs first: the message box comes up inside this call, and a
    // refused batch leaves it as an EAbort.
    void envia() { GeraPagamentoEletronicoReal(&banco.tela, banco.senha); }
};

// A fault of the batch the checks refuse: the changes that make it and the log's rows
// (key|supplier|message).
struct Recusa {
    // Becomes the last part of the test's name, so it has to be unique in the suite and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* nome;
    QStringList alteracoes;
    // Compared as a whole list, so both the order and the number of rows count.
    QStringList linhas;
};

class RemessaRealRecusa : public RemessaRealTest, public ::testing::WithParamInterface<Recusa> {};

// %1 takes the assignment and %2 the row's key, filled by two chained arg calls in that order.
// With "FINALIDADE_DOC = NULL" and 583 it clears that column in row 583 alone.
const QString Modalidade = QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET %1 WHERE ID_TITULO_PAGAR_MODALIDADE = %2");

} // namespace

TEST_F(RemessaRealTest, TheDemoBatchGivesItsFileAndIsMarkedSent)
{
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();

    const QByteArray gerado = le(arquivo);
    // Compared byte for byte with the stored file: a deliberate change to any record of the layout
    // needs real_demo.REM changed with it.
    EXPECT_EQ(gerado, le(test::dataFile(QStringLiteral("payments/real_demo.REM"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    // Zero is the good outcome; the empty batch below leaves 1 here.
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 0);
    EXPECT_TRUE(relatorios.empty());

    confereArquivo(gerado, 356, 2);
}

TEST_P(RemessaRealRecusa, IsLoggedAndCancelsTheJob)
{
    altera(GetParam().alteracoes);
    dialogos->ExpectMessage(ui::mtInformation, Cancelado, ui::mrOk);
    // The refusal reaches the caller as an exception, so the state is examined only after it has
    // been caught here.
    EXPECT_THROW(envia(), EAbort);
    EXPECT_EQ(linhasRelatorio(), GetParam().linhas);
    EXPECT_TRUE(arquivos().isEmpty());
    // Still "A", where a sent batch has "E": a refusal must not mark the batch.
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

// The first case breaks a title and a transfer together and expects two rows, so checking goes on
// after the first fault. The transfer is logged with 0 in place of a title key. InvalidCnpj
// changes only the last check digit: 34.567.890/0001 calls for 30, and 31 is refused.
INSTANTIATE_TEST_SUITE_P(
    Checks, RemessaRealRecusa,
    ::testing::Values(
        Recusa{"EmptyModalityOfATitleAndATransfer",
               {Modalidade.arg("MODALIDADE_PAGAMENTO = NULL").arg(581),
                QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET MODALIDADE_PAGAMENTO = ' ' WHERE ID_ITEM_PAGAMENTO_TRANSF = 596")},
               {"581|581|Modalidade/Lançamento de pagamento inválida ou não preenchida!",
                "0|1|Modalidade/Lançamento de pagamento inválida ou não preenchida!"}},
        Recusa{"NoServiceType", {Modalidade.arg("FINALIDADE_DOC = NULL").arg(583)}, {"583|583|Finalidade do documento não preenchida!"}},
        Recusa{"Modality19", {Modalidade.arg("MODALIDADE_PAGAMENTO = '19'").arg(588)},
               {"588|587|Modalidade de pagamento 19 não é gerada neste leiaute!"}},
        Recusa{"DarfSimplesWithoutRevenue", {Modalidade.arg("VALOR_RECEITA_BRUTA_ACUMULADA = 0").arg(589)},
               {"589|587|É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!"}},
        Recusa{"InvalidCnpj", {QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '34.567.890/0001-31' WHERE CODIGO_FORNECEDOR = 581")},
               {"581|581|CNPJ 34.567.890/0001-31 está inválido!"}},
        Recusa{"NegativeAmount", {QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET MULTA = -1 WHERE SEQUENCIAL_TITULO_PAGAR = 587")},
               {"587|587|O título DARF 0561 resulta em valor negativo no arquivo de remessa!"}}),
    [](const ::testing::TestParamInfo<Recusa>& info) { return std::string(info.param.nome); });

// Without the configuration's answer the CNPJ/CPF check is off: the same CNPJ goes to the file.
TEST_F(RemessaRealTest, ACnpjIsNotCheckedWhenTheConfigurationSaysNothing)
{
    // The first update alone is the InvalidCnpj case, which is refused; the second one makes the
    // difference.
    altera({QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '34.567.890/0001-31' WHERE CODIGO_FORNECEDOR = 581"),
            QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET VALIDAR_CNPJ_CPF = NULL")});
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();
    EXPECT_TRUE(relatorios.empty());
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

TEST_F(RemessaRealTest, AnEmptyBatchGetsNoFile)
{
    // Titles and transfers sit in separate tables, so both must be cleared for the batch to have
    // no items.
    altera({QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 581"),
            QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 581")});
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!"), ui::mrOk);
    // No exception here, unlike a refusal: the job returns normally after its message, and the
    // failure is read from erroRemessa.
    envia();
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 1);
}

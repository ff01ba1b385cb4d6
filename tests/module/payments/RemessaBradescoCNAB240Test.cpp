// The Bradesco CNAB 240 remittance of the demo batch 521, end to end on the embedded database: the
// host's queries, the checks, the file, the checker and the post-steps.

#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/foundation/CheckDigits.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "platform/base/Errors.h"
#include "tests/module/payments/RemessaJobTest.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

// Runs the Bradesco CNAB 240 job on batch 521 and compares what it leaves behind: the output
// folder, the batch's status, the error flag and the logged reports. A test first changes the rows
// it needs, then queues the one dialog it expects, then calls envia(). Three endings are covered:
// a written file with status E, failed checks that end in EAbort, and a refusal by the checker
// that returns normally with erroRemessa at 1. The last two must leave the folder empty and the
// status at A.
class RemessaBradescoCNAB240Test : public test::RemessaJobTest {
protected:
    RemessaBradescoCNAB240Test() : RemessaJobTest(521) {}
    void envia() { GeraPagamentoEletronicoBradescoCNAB240(&banco.tela, banco.senha); }
};

// Uses EXPECT because ASSERT can only stand in a function returning void; a file that does not
// open is recorded as a failure and reads as empty.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

} // namespace

TEST_F(RemessaBradescoCNAB240Test, TheDemoBatchGivesItsFileAndIsMarkedSent)
{
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();

    const QByteArray conteudo = le(arquivo);
    EXPECT_EQ(conteudo, le(test::dataFile(QStringLiteral("payments/bradesco_cnab240_demo.REM"))));
    // Asks for a list of exactly one name, so a second file left beside the remittance fails too.
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 0);
    EXPECT_EQ(banco.senha->ValorGerado, 0);
    EXPECT_EQ(banco.senha->ValorPagamento, 0);
    EXPECT_TRUE(relatorios.empty());

    int barcodes = 0;
    QList<QByteArray> linhas = conteudo.split('\n');
    // The last line also ends in LF, so split() leaves an empty element at the end that would fail
    // the width check.
    linhas.removeLast();
    for (const QByteArray& l : linhas) {
        ASSERT_EQ(l.size(), 241) << l.constData();   // 240 and the CR
        // Indexes count from 0: l[7] is column 8, where 3 marks a detail record, and l[13] is
        // column 14, the segment letter. Columns 18 to 61 hold the barcode of a segment J; "52" in
        // columns 18 and 19 marks the optional J-52 record, which has none, and 44 zeros mean no
        // barcode was given.
        if (l[7] == '3' && l[13] == 'J' && l.mid(17, 2) != "52" && l.mid(17, 44) != QByteArray(44, '0')) {
            EXPECT_TRUE(ValidaCodigoBarras(QString::fromLatin1(l.mid(17, 44)))) << l.constData();
            ++barcodes;
        }
    }
    // Without this count the loop would pass even if no line had matched the filter.
    EXPECT_EQ(barcodes, 2);
}

TEST_F(RemessaBradescoCNAB240Test, FailedChecksAreReportedAndNothingIsWritten)
{
    // The SET list is inserted as it stands and before the key, so it must be valid SQL and hold
    // no % marker of its own, or the key would land in the wrong place.
    auto modalidade = [this](int chave, const QString& sets) {
        banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET %1 WHERE ID_TITULO_PAGAR_MODALIDADE = %2").arg(sets).arg(chave));
    };
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'A12' WHERE SEQUENCIAL_TITULO_PAGAR = 521"));
    modalidade(522, QStringLiteral("FINALIDADE_DOC = NULL"));
    modalidade(526, QStringLiteral("MODALIDADE_PAGAMENTO = '05', DIGITO_AGENCIA_FORNECEDOR = '0'"));
    // Fills in the bank, account and portfolio so that only the missing NOSSO_NUMERO is wrong;
    // that one gap gives both lines expected for 530.
    modalidade(530, QStringLiteral("CODIGO_BANCO_FORNECEDOR = '237', CODIGO_AGENCIA_FORNECEDOR = 4321, DIGITO_AGENCIA_FORNECEDOR = '4', "
                                   "CONTA_CORRENTE_FORNECEDOR = '87654', DIGITO_CONTA_FORNECEDOR = '2', CARTEIRA = '09', NOSSO_NUMERO = NULL"));
    modalidade(534, QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA = 0"));
    banco.posicionaLote();

    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Envio do arquivo cancelado !"), ui::mrOk);
    EXPECT_THROW(envia(), EAbort);

    // Must be fatal, since front() on an empty vector is undefined.
    ASSERT_EQ(relatorios.size(), 1u);
    QStringList linhas;
    for (const LinhaLogRemessa& l : relatorios.front().linhas)
        linhas << QStringLiteral("%1|%2").arg(l.sequencialTitulo).arg(l.observacao);
    // The list comparison is ordered, so the sequence of the log lines is checked along with their
    // text.
    EXPECT_EQ(linhas, (QStringList{
                          "521|Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!",
                          "522|Finalidade do documento não preenchida!",
                          "526|Modalidade de pagamento 05 não é gerada neste leiaute!",
                          "530|O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!",
                          "530|A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!",
                          "534|É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!",
                      }));
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

// A batch without items: the file trailer alone, which the checker refuses; nothing is published.
TEST_F(RemessaBradescoCNAB240Test, AnEmptyBatchIsRefusedByTheChecker)
{
    // A batch draws its items from two tables, titles and transfers; both must be cleared for it
    // to be empty.
    banco.executa(QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 521"));
    banco.executa(QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 521"));
    banco.posicionaLote();
    dialogos->ExpectMessageContaining(QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!"), ui::mrOk);
    envia();
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 1);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

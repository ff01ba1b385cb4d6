// The Banco do Brasil remittance of the demo batch 541, run through the job frame over the host's
// screens and the embedded demo database.

#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/foundation/CheckDigits.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_Relatorio_Log_Remessa_Pagfor.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/payments/RemessaTestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

// Runs the Banco do Brasil job on batch 541 and checks the file, the stored status, the account's
// counter and the log. The fixture fixes the clock, collects reports in memory, sends the output
// to the test's own folder and opens the batch; afterwards it puts the shared hooks back. A test
// that changes rows calls posiciona() again before envia(). Failed checks end in EAbort with a
// report, while a refusal by the checker returns normally and sets erroRemessa; both must leave no
// file and status A.
const QString Cancelado = QStringLiteral("Envio do arquivo cancelado !");

// A failed open is recorded and the read goes on, giving an empty array that then differs from any
// real content.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

class RemessaBrasilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file is compared byte for byte with a stored one, so any date or time taken from the
        // clock has to be the same on every run.
        Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
        // Turns a mismatch between expected and shown dialogs into a failure of the running test.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // The presenter is shared beyond this object and the lambda holds this, so the former one
        // is kept and must be put back before the fixture is destroyed.
        anterior_ = DefineApresentacaoRelatorioLogRemessa([this](const RelatorioLogRemessa& r) { relatorios.push_back(r); });
        // Changes only the row of account 541, and does so before the batch is opened.
        banco.executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = '%1' "
                                     "WHERE SEQUENCIAL_CONTA_CORRENTE = 541").arg(banco.pasta()));
        posiciona();
    }
    void TearDown() override
    {
        // Runs while relatorios still exists; left in place, the lambda would point to a destroyed
        // fixture in the next test.
        DefineApresentacaoRelatorioLogRemessa(anterior_);
        ui::SetScriptFailureHandler({});
        Clock::reset();
    }

    // The ASSERT leaves only this function. A failure during SetUp keeps the test body from
    // running, but after a call from within a test the body carries on.
    void posiciona()
    {
        banco.tela->AbrePagamentos(QStringLiteral("A"));
        ASSERT_TRUE(banco.tela->LocalizaPagamento(541));
    }
    void envia() { GeraPagamentoEletronicoBrasil(&banco.tela, banco.senha); }
    QString caminho(const QString& nome) const { return banco.pasta() + QLatin1Char('/') + nome; }
    // Includes hidden files, so a leftover with a hidden name also breaks the checks for one file
    // or none.
    QStringList arquivos() const { return QDir(banco.pasta()).entryList(QDir::Files | QDir::Hidden); }
    // Reads the table itself, so it shows what was stored and not what the screen holds.
    QString situacao()
    {
        return banco.valor(QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 541")).toString();
    }

    test::RemessaTestDatabase banco;
    ui::TScopedDialogs dialogos;
    std::vector<RelatorioLogRemessa> relatorios;

private:
    ApresentacaoRelatorioLogRemessa anterior_;
};

} // namespace

TEST_F(RemessaBrasilTest, TheDemoBatchGivesItsFileTheCheckerAcceptsAndIsMarkedSent)
{
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();

    const QByteArray conteudo = le(arquivo);
    EXPECT_EQ(conteudo, le(test::dataFile(QStringLiteral("payments/brasil_demo.REM"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 0);
    EXPECT_TRUE(relatorios.empty());
    // The account's counter moved; the Itaú account's did not.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT SEQUENCIAL_PAGA_ELETRONICO FROM QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO "
                                         "WHERE SEQUENCIAL_CONTA_CORRENTE = 541")).toInt(), 1);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT SEQUENCIAL_PAGA_ELETRONICO FROM QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO "
                                         "WHERE SEQUENCIAL_CONTA_CORRENTE = 1")).toInt(), 0);

    // Every line 240 wide; every boleto barcode (the rebuilt one too) one a bank reads.
    int barras = 0;
    QList<QByteArray> linhas = conteudo.split('\n');
    // Proves that the file ends in LF before the empty last piece is dropped; otherwise
    // removeLast() would discard a real record unseen.
    ASSERT_TRUE(linhas.back().isEmpty());
    linhas.removeLast();
    // Takes a copy of each line, so chopping the CR leaves the list as it was; its size is used
    // again below.
    for (QByteArray l : linhas) {
        ASSERT_TRUE(l.endsWith('\r'));
        l.chop(1);
        EXPECT_EQ(l.size(), 240) << l.constData();
        // Column 8 with 3 is a detail record and column 14 its segment; a J with 52 in columns 18
        // and 19 is the optional J-52 record, which carries no barcode.
        if (l[7] == '3' && l[13] == 'J' && l.mid(17, 2) != "52") {
            EXPECT_TRUE(ValidaCodigoBarras(QString::fromLatin1(l.mid(17, 44)))) << l.constData();
            ++barras;
        }
    }
    // Makes sure the barcode check really ran, once for each of the two boletos.
    EXPECT_EQ(barras, 2);

    // The checker's rule for bank 1: both headers, the trailer, the item count.
    DadosVerificacao dados;
    // Only record and item counts are passed for this bank; the amounts keep their defaults, and
    // the job's own are expected to be 0 below.
    dados.codigoBanco = 1;
    dados.leiaute = QStringLiteral("CNAB 240");
    dados.totais.qtdeRegistros = banco.senha->QtdeRegistros;
    dados.totais.qtdeRegistrosControle = banco.senha->QtdeRegistrosControle;
    dados.totais.qtdeTitulosGerados = EstadoRemessaAtual().qtdeTitulosGerados;
    const ResultadoVerificacao r = VerificaArquivoRemessa(conteudo, dados);
    EXPECT_TRUE(r.aprovado()) << r.mensagens.join(" | ").toStdString();
    // The job's counter takes in every line of the file, headers and trailers included.
    EXPECT_EQ(banco.senha->QtdeRegistros, linhas.size());
    EXPECT_EQ(banco.senha->ValorGerado, 0);
    EXPECT_EQ(banco.senha->ValorPagamento, 0);
}

TEST_F(RemessaBrasilTest, FailedChecksAreLoggedAndCancelTheJob)
{
    // The SET list is read as Latin-1 and pasted in unquoted, so any text value in it needs its
    // own SQL quotes.
    auto modalidade = [&](int id, const char* campos) {
        banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET %1 WHERE ID_TITULO_PAGAR_MODALIDADE = %2")
                          .arg(QLatin1String(campos)).arg(id));
    };
    modalidade(545, "FINALIDADE_DOC = 20");                          // salary card for suppliers
    modalidade(546, "FINALIDADE_DOC = 20");                          // savings for suppliers
    modalidade(548, "FINALIDADE_DOC = 20");                          // boleto outside sundry payments
    modalidade(549, "CAMPO_LIVRE = NULL");                           // boleto without its free field
    modalidade(547, "FINALIDADE_DOC = NULL");                        // no service type: in no lote
    modalidade(541, "MODALIDADE_PAGAMENTO = '41'");                  // a modality this layout does not write
    modalidade(553, "VALOR_RECEITA_BRUTA_ACUMULADA = 0");            // DARF Simples without revenue
    // A control case: this change must add no line to the log, so 558 is absent from the list
    // below.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET MODALIDADE_PAGAMENTO = '04' WHERE ID_ITEM_PAGAMENTO_TRANSF = 558"));
    // Opens the batch again so that the job starts from the changed rows.
    posiciona();

    dialogos->ExpectMessage(ui::mtInformation, Cancelado, ui::mrOk);
    EXPECT_THROW(envia(), EAbort);

    // Guards front() below, and shows that all the failures come in a single report and not one
    // for each title.
    ASSERT_EQ(relatorios.size(), 1u);
    QStringList linhas;
    for (const LinhaLogRemessa& l : relatorios.front().linhas)
        linhas << QStringLiteral("%1|%2").arg(l.sequencialTitulo).arg(l.observacao);
    // The transfer of modality 04 with service 20 passes: the pairings bind titles only.
    EXPECT_EQ(linhas, (QStringList{
                          "541|Modalidade de pagamento 41 não é gerada neste leiaute!",
                          "545|Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!",
                          "546|Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de fornecedor)!",
                          "547|Finalidade do documento não preenchida!",
                          "548|Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!",
                          "549|Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!",
                          "553|É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!",
                      }));
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

TEST_F(RemessaBrasilTest, ABatchWithoutLotesGetsTheTrailerAloneAndStaysUnsent)
{
    // Moves the title items to batch 1 instead of deleting them; together with the transfer
    // removed next, this leaves 541 with nothing to pay.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET SEQUENCIAL_PAGAMENTO = 1 WHERE SEQUENCIAL_PAGAMENTO = 541"));
    banco.executa(QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE ID_ITEM_PAGAMENTO_TRANSF = 558"));
    posiciona();

    // With no lote the file has no header, and that is what the checker names in its message.
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!"), ui::mrOk);
    envia();
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_NE(EstadoRemessaAtual().erroRemessa, 0);
}

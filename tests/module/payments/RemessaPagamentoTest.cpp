/*
 * Runs the Itaú remittance job on the demo database and pins down what surrounds the file: its
 * bytes and name, the batch's SITUACAO, the account's counter and the dialogs. Job tests usually
 * change the batch by SQL, position the screens again, script the dialogs and then call envia or
 * ExecutaRemessa. Faults come from layouts derived from LeiauteItau, triggers, replaced disk
 * synchronisation or a file size limit. After a fault nothing of the job may remain: no file, no
 * new name or counter. The plain TEST cases cover path joining, the CGC and CPF validators and the
 * report without running the job.
 */
#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_GeraPagamentoEletronicoItau.h"
#include "module/payments/U_Relatorio_Log_Remessa_Pagfor.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/payments/RemessaJobTest.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace quira;
using namespace quira::payments;

namespace {

const QString Cancelado = QStringLiteral("Envio do arquivo cancelado !");

class RemessaPagamentoTest : public test::RemessaJobTest {
protected:
    // Reads the counter of account 1, which a successful send raises by one and a failed job must
    // leave as it was. A null reads as 0.
    int contador()
    {
        return banco.valor(QStringLiteral("SELECT SEQUENCIAL_PAGA_ELETRONICO FROM QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO "
                                          "WHERE SEQUENCIAL_CONTA_CORRENTE = 1")).toInt();
    }
    // Goes through the Itaú entry point, which supplies its own layout. Tests that need a special
    // layout call ExecutaRemessa with the same two screens instead.
    void envia() { GeraPagamentoEletronicoItau(&banco.tela, banco.senha); }
};

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// A layout that fails with a real database error while the third lote is being written.
class LeiauteComFalha : public LeiauteItau {
public:
    // Hands the real writer a wrapped source, so the file is written normally until the fault. The
    // wrapper holds a reference to the job's source and lives just for this call.
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override
    {
        // Passes each call on to the real source unchanged; abreItensLote is the one that can fail
        // first.
        class Fonte : public FonteRemessa {
        public:
            explicit Fonte(FonteRemessa& f) : f_(f) {}
            const LinhaRemessa& pagamento() override { return f_.pagamento(); }
            const LinhaRemessa* parametro() override { return f_.parametro(); }
            void abreItens() override { f_.abreItens(); }
            void abreItensLote(const LoteRemessa& lote) override
            {
                // By the time lote 3 is opened, the earlier ones have gone to the output, so the
                // fault strikes with the file half written. Open raises the error, and the real
                // abreItensLote is not reached for this lote.
                if (lote.numero == 3) {
                    db::Query q;
                    q.SetDatabaseName(QStringLiteral("Data_Base"));
                    q.SQL().Add(QStringLiteral("SELECT VALOR FROM QUIRA_FIN.TABELA_QUE_NAO_EXISTE"));
                    q.Open();
                }
                f_.abreItensLote(lote);
            }
            bool fimItens() override { return f_.fimItens(); }
            void proximoItem() override { f_.proximoItem(); }
            const LinhaRemessa& item() override { return f_.item(); }
            std::vector<LoteRemessa> lotes() override { return f_.lotes(); }
            int proximoNumeroArquivo(const QDate& d) override { return f_.proximoNumeroArquivo(d); }

        private:
            FonteRemessa& f_;
        } falha(fonte);
        // The qualified call reaches the base writer with the wrapper in place of the source; an
        // unqualified one would call this same method again.
        LeiauteItau::escreve(falha, saida, totais);
    }
};

// A layout during whose writing another job takes the file's name.
class LeiauteConcorrente : public LeiauteItau {
public:
    explicit LeiauteConcorrente(QString ocupado) : ocupado_(std::move(ocupado)) {}
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override
    {
        // The file is written first and the name taken afterwards. By then the job has already
        // found the name free, so the clash can come to light just when the file is to be
        // published.
        LeiauteItau::escreve(fonte, saida, totais);
        QFile f(ocupado_);
        f.open(QIODevice::WriteOnly);
        f.write("de outro trabalho");
    }

private:
    QString ocupado_;
};

// A layout during whose writing another workstation sends the same batch.
// Another workstation sends the batch after this job read it, before this job takes the
// account's row (its pre-checks run then).
class LeiauteOutraEstacao : public LeiauteItau {
public:
    explicit LeiauteOutraEstacao(test::RemessaTestDatabase& banco) : banco_(banco) {}
    void preparaChecagem(const LinhaRemessa* parametro) override
    {
        // The base class prepares its checks first, then the batch changes behind the job's back.
        // The screens still hold it as unsent, so a job that relied on what it had read would send
        // it twice.
        LeiauteItau::preparaChecagem(parametro);
        banco_.executa(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'E', NOME_ARQUIVO = 'PG070300' "
                                      "WHERE SEQUENCIAL_PAGAMENTO = 501"));
    }

private:
    test::RemessaTestDatabase& banco_;
};

// Replaces the disk synchronisation for one test.
class SincronizacaoTrocada {
public:
    // DefineSincronizacao returns the functions it replaces. They are kept and put back by the
    // destructor, so the replacement ends with the scope even when the job raises. Two of these in
    // one test must end in reverse order.
    explicit SincronizacaoTrocada(SincronizacaoDisco s) : anterior_(DefineSincronizacao(std::move(s))) {}
    ~SincronizacaoTrocada() { DefineSincronizacao(anterior_); }

private:
    SincronizacaoDisco anterior_;
};

} // namespace

TEST_F(RemessaPagamentoTest, TheDemoBatchGivesItsFileAndIsMarkedSent)
{
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();

    // The whole file is compared byte for byte with the stored one, which the clock pinned by the
    // fixture makes possible.
    EXPECT_EQ(le(arquivo), le(test::dataFile(QStringLiteral("payments/itau_demo.REM"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT NOME_ARQUIVO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 501")).toString(),
              QStringLiteral("PG070300"));
    EXPECT_EQ(contador(), 1);
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 0);
    EXPECT_EQ(banco.senha->QtdeRegistros, 61);
    EXPECT_EQ(banco.senha->QtdeRegistrosControle, 28);
    // What was written must add up to what the batch was to pay.
    EXPECT_DOUBLE_EQ(banco.senha->ValorGerado, banco.senha->ValorPagamento);
    EXPECT_TRUE(relatorios.empty());

    // The next batch of the same payment date takes the next number.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'A' WHERE SEQUENCIAL_PAGAMENTO = 501"));
    // The screens must read the batch again after the update, or the job would still see it as
    // sent.
    banco.posicionaLote();
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + caminho(QStringLiteral("PG070301.REM")) + QStringLiteral(" gerado !"), ui::mrOk);
    envia();
    EXPECT_EQ(contador(), 2);
}

// Reads the amounts back from the file by position, without the layout's own code, and compares
// them with what was approved in the database.
TEST_F(RemessaPagamentoTest, TheBankIsAskedToPayWhatWasApproved)
{
    dialogos->ExpectMessageContaining(QStringLiteral(" gerado !"), ui::mrOk);
    envia();
    QList<QByteArray> linhas = le(caminho(QStringLiteral("PG070300.REM"))).split('\n');
    linhas.removeLast();
    // Positions count from 1 and include both ends, so em(l, 24, 41) reads 18 digits from index
    // 23. The result is in cents, in whole numbers, which lets the sums be compared exactly.
    auto em = [](const QByteArray& l, int inicio, int fim) { return l.mid(inicio - 1, fim - inicio + 1).toLongLong(); };
    long long trailers = 0;
    QString modalidade;
    for (const QByteArray& l : linhas) {
        // The eighth character tells the record type. A type 1 line opens a lote and gives its
        // modality, which stays in force for the details and the type 5 trailer after it. The
        // trailer's total ends at 37 for the six modalities listed and at 41 for the others, so
        // reading it with the wrong modality would take in digits of another field.
        if (l[7] == '1')
            modalidade = QString::fromLatin1(l.mid(11, 2));
        else if (l[7] == '5')
            trailers += QStringList{"16", "17", "18", "22", "25", "27"}.contains(modalidade) ? em(l, 24, 37) : em(l, 24, 41);
        else if (l[7] == '3' && l[13] == 'N' && l.mid(17, 2) == "02") {
            // The DARF: principal plus interest is its total, the amount approved.
            EXPECT_EQ(em(l, 64, 77), 100000);
            // 1,000.00 of principal and 50.00 of interest make 1,050.00, which in cents is 100000
            // + 5000 = 105000.
            EXPECT_EQ(em(l, 92, 105), 5000);
            EXPECT_EQ(em(l, 106, 119), 105000);
        } else if (l[7] == '3' && l[13] == 'N' && l.mid(17, 2) == "07") {
            // The IPVA: its value less its discount is the total approved.
            EXPECT_EQ(em(l, 67, 80) - em(l, 81, 94), em(l, 95, 108));
            // 1,800.00 in cents, after the discount.
            EXPECT_EQ(em(l, 95, 108), 180000);
        } else if (l[7] == '3' && l[13] == 'J' && l.mid(17, 2) != "52" && modalidade != QLatin1String("47")) {
            // A boleto: face value less deductions plus additions is what is paid, the amount
            // approved (the Itaú boleto: 1.200,00 less 7,00; the other bank's: 337,63 less 6,80
            // plus 2,50 of expenses).
            EXPECT_EQ(em(l, 100, 114) - em(l, 115, 129) + em(l, 130, 144), em(l, 153, 167));
            // In cents: 120000 - 700 = 119300 for modality 30, and 33763 - 680 + 250 = 33333 for
            // the other bank. Modality 47 and the J lines marked 52 are kept out by the condition
            // above.
            EXPECT_EQ(em(l, 153, 167), modalidade == QLatin1String("30") ? 119300 : 33333);
        }
    }
    // The lote trailers together make 24,020.02, the same total the view gives for the batch
    // below.
    EXPECT_EQ(trailers, 2402002);
    // The view's value comes as a double, so it is rounded after multiplying by 100; cutting it
    // off could lose a cent.
    EXPECT_EQ(std::llround(banco.valor(QStringLiteral("SELECT VALOR_PAGAMENTO FROM QUIRA_FIN.V_PAGAMENTO_ELETRONICO "
                                                      "WHERE SEQUENCIAL_PAGAMENTO = 501")).toDouble() * 100),
              2402002);
}

TEST_F(RemessaPagamentoTest, FailedChecksAreReportedAndCancelTheJobUntilCorrected)
{
    // Eight updates spoil eight different rows, and the report must show them together: the job
    // gathers the faults and does not stop at the first. The rows come in title order with the
    // transfer last, not in the order of these updates.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('06/03/2025', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 501"));
    banco.executa(QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '33.000.167/0001-02' WHERE CODIGO_FORNECEDOR = 303"));
    // A missing CNPJ is refused too. The message has two blanks in a row because the number
    // between them is empty.
    banco.executa(QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = NULL WHERE CODIGO_FORNECEDOR = 306"));
    // The one change that gives two rows: without a modality, title 502 fails two separate checks.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 502"));
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET LINHA_DIGITAVEL_BOLETO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 508"));
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET FINALIDADE_DOC = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 504"));
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '99' WHERE ID_TITULO_PAGAR_MODALIDADE = 505"));
    // The fault of a transfer, which has no title: its row shows key 0, with the title number and
    // the name left empty.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET FINALIDADE_DOC = NULL WHERE ID_ITEM_PAGAMENTO_TRANSF = 7001"));
    banco.posicionaLote();

    dialogos->ExpectMessage(ui::mtInformation, Cancelado, ui::mrOk);
    // The dialog does not end the job on its own; EAbort carries the cancellation to the caller.
    EXPECT_THROW(envia(), EAbort);

    ASSERT_EQ(relatorios.size(), 1u);
    const RelatorioLogRemessa& r = relatorios.front();
    EXPECT_EQ(r.empresa, QStringLiteral("Empresa: Quira Demonstração Indústria Ltda"));
    EXPECT_EQ(r.dataPagamento, QStringLiteral("Data Pagamento: 10/03/2025"));
    EXPECT_EQ(r.numeroPagamento, QStringLiteral("Número Pagamento: 501"));
    QStringList linhas;
    for (const LinhaLogRemessa& l : r.linhas)
        linhas << QStringLiteral("%1|%2|%3|%4|%5").arg(l.sequencialTitulo).arg(l.numeroTitulo).arg(l.codigoFornecedor).arg(l.razaoSocial, l.observacao);
    EXPECT_EQ(linhas, (QStringList{
                          "501|NF 1001|301|Papelaria Ação Ltda|Título já está liquidado!",
                          "502|RPA 77|302|José da Silva|Modalidade/Lançamento de pagamento inválida ou não preenchida!",
                          "502|RPA 77|302|José da Silva|Modalidade de pagamento inválida ou não preenchida!",
                          "503|CTE 5520|303|Transportes Rápidos S/A|CNPJ 33.000.167/0001-02 está inválido!",
                          "504|RPA 78|304|Maria Pereira|\"Tipo de Serviço\" inválido ou não preenchido!",
                          "505|NFC 9001|305|Café do Ponto ME|Modalidade de pagamento 99 não é gerada neste leiaute!",
                          "506|DUP 3310-1|306|Distribuidora Paraná Ltda|CNPJ  está inválido!",
                          "508|CONTA 02/2025|308|Companhia de Saneamento|\"Pagamento\" obriga que seja informado a linha digitável do boleto!",
                          "0||2||Finalidade do documento não preenchida!",
                      }));
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    // A job refused by its checks has not used up a number.
    EXPECT_EQ(contador(), 0);

    // Corrected, the next job in the same session goes through: the old log does not stop it.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = 501"));
    // This CNPJ differs from the refused one in the last digit alone, 01 for 02.
    banco.executa(QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '33.000.167/0001-01' WHERE CODIGO_FORNECEDOR = 303"));
    banco.executa(QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '55.666.777/0001-81' WHERE CODIGO_FORNECEDOR = 306"));
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '01' WHERE ID_TITULO_PAGAR_MODALIDADE = 502"));
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET LINHA_DIGITAVEL_BOLETO = '826100000007874300481007500000000009112233445561' "
                                 "WHERE ID_TITULO_PAGAR_MODALIDADE = 508"));
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET FINALIDADE_DOC = 20 WHERE ID_TITULO_PAGAR_MODALIDADE = 504"));
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '47' WHERE ID_TITULO_PAGAR_MODALIDADE = 505"));
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET FINALIDADE_DOC = '20' WHERE ID_ITEM_PAGAMENTO_TRANSF = 7001"));
    // Without this the second job would check the rows as they were before the corrections.
    banco.posicionaLote();
    // The fixture keeps adding reports to this list, so the first job's report has to go before
    // the list can prove that the second job showed none.
    relatorios.clear();
    dialogos->ExpectMessageContaining(QStringLiteral(" gerado !"), ui::mrOk);
    envia();
    EXPECT_TRUE(relatorios.empty());
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    // The corrections bring back the demo batch's own values, so the stored file is expected again
    // in full.
    EXPECT_EQ(le(caminho(QStringLiteral("PG070300.REM"))), le(test::dataFile(QStringLiteral("payments/itau_demo.REM"))));
}

TEST_F(RemessaPagamentoTest, AnItemWithoutAPaymentInstructionStopsTheJob)
{
    // The item query joins the instruction: such an item is in none of its rows, yet it belongs
    // to the batch and its total.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET ID_TITULO_PAGAR_MODALIDADE = NULL "
                                 "WHERE SEQUENCIAL_ITEM_PAGAMENTO IN (1003, 1009)"));
    // The updated items drop out of the screens' item query here, so the job has to find them by
    // another way.
    banco.posicionaLote();
    dialogos->ExpectMessage(ui::mtInformation, Cancelado, ui::mrOk);
    EXPECT_THROW(envia(), EAbort);

    ASSERT_EQ(relatorios.size(), 1u);
    QStringList linhas;
    for (const LinhaLogRemessa& l : relatorios.front().linhas)
        linhas << QStringLiteral("%1|%2|%3").arg(l.sequencialTitulo).arg(l.codigoFornecedor).arg(l.observacao);
    // The two rows still name title and supplier, though the items have no instruction, and give
    // the item number so that it can be found.
    EXPECT_EQ(linhas, (QStringList{"503|303|Item 1003 sem instrução de pagamento!", "509|309|Item 1009 sem instrução de pagamento!"}));
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(contador(), 0);
}

TEST_F(RemessaPagamentoTest, ADatabaseErrorWhileWritingLeavesNoFileAndTheBatchUnsent)
{
    LeiauteComFalha leiaute;
    try {
        // Calls the job frame directly, because envia would use the ordinary Itaú layout.
        ExecutaRemessa(leiaute, &banco.tela, banco.senha);
        // FAIL leaves the test at once, so the checks below run just when the error did arrive.
        FAIL() << "a falha do banco não chegou a quem chamou";
    } catch (const Exception& e) {
        // The name of the absent table shows that the database's own error reached the caller and
        // was not replaced by a general one.
        EXPECT_TRUE(e.message().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << e.message().toStdString();
    }
    // Hidden files are listed as well, so a half written file left under a temporary name would be
    // found.
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(contador(), 0);
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 1);
}

TEST_F(RemessaPagamentoTest, AnExistingFileAsksForAnotherNameAndCancellingWritesNothing)
{
    const QString existente = caminho(QStringLiteral("PG070300.REM"));
    { QFile f(existente); f.open(QIODevice::WriteOnly); f.write("anterior"); }
    // One text serves both warnings below, as it is the same existing file that is refused each
    // time.
    const QString aviso = QStringLiteral("O arquivo ") + existente + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!");

    // The nullopt plays the user closing the file dialog without a choice, which must end the job
    // as a cancellation.
    dialogos->ExpectMessage(ui::mtWarning, aviso, ui::mrOk).ExpectOpenFile(std::nullopt);
    EXPECT_THROW(envia(), EAbort);
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    // The earlier file keeps its content, so it was not even opened for writing.
    EXPECT_EQ(le(existente), QByteArray("anterior"));
    EXPECT_EQ(situacao(), QStringLiteral("A"));

    // Another existing file is refused again; a new name is taken and stored without extension.
    const QString outro = caminho(QStringLiteral("PAGAMENTO.TXT"));
    // The script runs in this order: the default name is refused, the user picks the same file and
    // is refused again, then picks a free name and the file is written there.
    dialogos->ExpectMessage(ui::mtWarning, aviso, ui::mrOk)
        .ExpectOpenFile(existente)
        .ExpectMessage(ui::mtWarning, aviso, ui::mrOk)
        .ExpectOpenFile(outro)
        .ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + outro + QStringLiteral(" gerado !"), ui::mrOk);
    envia();
    EXPECT_EQ(le(existente), QByteArray("anterior"));
    // The file header: bank 341, lote 0000 and record type 0.
    EXPECT_EQ(le(outro).left(8), QByteArray("34100000"));
    // PAGAMENTO.TXT is stored as PAGAMENTO, since the extension is not part of NOME_ARQUIVO.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT NOME_ARQUIVO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 501")).toString(),
              QStringLiteral("PAGAMENTO"));
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

TEST_F(RemessaPagamentoTest, AFileThatAppearsWhileWritingIsNeverReplaced)
{
    const QString nome = caminho(QStringLiteral("PG070300.REM"));
    const QString outro = caminho(QStringLiteral("PG070300B.REM"));
    LeiauteConcorrente leiaute(nome);
    // The name was free when the job began, so this warning comes after the writing, when the file
    // is to take its name. The user is asked for another one and the job goes on.
    dialogos->ExpectMessage(ui::mtWarning, QStringLiteral("O arquivo ") + nome + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"), ui::mrOk)
        .ExpectOpenFile(outro)
        .ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + outro + QStringLiteral(" gerado !"), ui::mrOk);
    ExecutaRemessa(leiaute, &banco.tela, banco.senha);
    EXPECT_EQ(le(nome), QByteArray("de outro trabalho"));
    // The late change of name must not alter the content: it is the same stored file, under the
    // name chosen second.
    EXPECT_EQ(le(outro), le(test::dataFile(QStringLiteral("payments/itau_demo.REM"))));
    EXPECT_EQ(arquivos().size(), 2);
}

TEST_F(RemessaPagamentoTest, AFileTheCheckerRefusesIsNeverPublishedAndTheBatchIsNotMarked)
{
    // Under its final name, a transfer program would pick it up.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET PIX_QRCODE = RPAD('Q', 78, 'Q') WHERE ID_TITULO_PAGAR_MODALIDADE = 505"));
    // The 78 character QR code reaches the job through the screens, so they have to read the
    // changed row first.
    banco.posicionaLote();
    dialogos->ExpectMessage(ui::mtInformation,
                            QStringLiteral("Arquivo com erro na linha 32 (Tamanho inválido).\rTente gerá-lo novamente!"), ui::mrOk);
    // The checker's refusal is a message and a normal return, not an exception. That is why the
    // state below is checked one by one.
    envia();
    EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(u' ').toStdString();
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(contador(), 0);
    // The one trace of the failure left for the caller, as nothing is raised.
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 1);
}

TEST_F(RemessaPagamentoTest, FolderNotSetUp)
{
    // Blanks alone count as no folder. There is no WHERE, so it holds whichever account's row the
    // job reads.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = '  '"));
    banco.posicionaLote();
    dialogos->ExpectMessage(ui::mtError, QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!"), ui::mrOk);
    EXPECT_THROW(envia(), EAbort);
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

TEST_F(RemessaPagamentoTest, AFolderThatIsNoDirectoryIsRefusedBeforeAnythingIsWritten)
{
    // Run where a folder text of the Windows product would have left its file.
    const QString trabalho = test::makeTempDir();
    const QString anterior = QDir::currentPath();
    // A relative folder, or a Windows path read as a plain name, would be resolved against the
    // current directory. Moving to an empty one makes a stray file visible.
    ASSERT_TRUE(QDir::setCurrent(trabalho));
    // A Windows path, a relative name and an absolute path that does not exist. They get the same
    // message as a folder left blank.
    for (const char* pasta : {"C:\\QUIRA\\REMESSA\\", "remessa", "/pasta/que/nao/existe/"}) {
        SCOPED_TRACE(pasta);
        banco.executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = '%1'")
                          .arg(QString::fromLatin1(pasta)));
        banco.posicionaLote();
        dialogos->ExpectMessage(ui::mtError, QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!"), ui::mrOk);
        EXPECT_THROW(envia(), EAbort);
        // Looks in the working directory, not in the batch's folder, because that is where a stray
        // file would land.
        EXPECT_TRUE(QDir(trabalho).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(situacao(), QStringLiteral("A"));
        EXPECT_EQ(contador(), 0);
    }
    // The current directory belongs to the whole process, so later tests would inherit the
    // temporary one.
    QDir::setCurrent(anterior);
}

TEST(RemessaPagamento, FolderAndNameAreJoinedWithOneSeparator)
{
    EXPECT_EQ(JuntaCaminho("/tmp/remessa", "PG.REM"), "/tmp/remessa/PG.REM");
    EXPECT_EQ(JuntaCaminho("/tmp/remessa/", "PG.REM"), "/tmp/remessa/PG.REM");
    // A backslash is no separator here: it never ends up in the file's own name.
    EXPECT_EQ(JuntaCaminho("C:\\remessa\\", "PG.REM"), "C:\\remessa\\/PG.REM");
    // An empty folder adds no separator. With one, the name would point to the root directory.
    EXPECT_EQ(JuntaCaminho("", "PG.REM"), "PG.REM");
}

TEST(RemessaPagamento, ValidatorsOfTheHostsPasswordScreen)
{
    TCheckCGC cgc;
    TCheckCPF cpf;
    // Punctuation is ignored. A text with no digits, empty or " - ", counts as nothing to check
    // and is valid, but 13 digits or a letter among them are not.
    const std::pair<const char*, bool> cnpjs[] = {{"11.222.333/0001-81", true}, {"11222333000181", true}, {"11.222.333/0001-82", false},
                                                  {"", true}, {" - ", true}, {"1122233300018", false}, {"11.222.333/0001-8A", false}};
    // One object serves all the numbers, so Valid must judge the number set last and keep nothing
    // from the one before.
    for (const auto& [numero, valido] : cnpjs) {
        cgc.CGC = QString::fromLatin1(numero);
        EXPECT_EQ(cgc.Valid(), valido) << numero;
    }
    // 987.654.321-00 covers the rule for high digits: its second sum is 375, which leaves 1 when
    // divided by 11, and 11 - 1 = 10 is written as 0.
    const std::pair<const char*, bool> cpfs[] = {{"123.456.789-09", true}, {"987.654.321-00", true}, {"123.456.789-08", false}, {"", true}};
    for (const auto& [numero, valido] : cpfs) {
        cpf.CPF = QString::fromLatin1(numero);
        EXPECT_EQ(cpf.Valid(), valido) << numero;
    }
}

TEST(RelatorioLogRemessa, ReportPageAndText)
{
    RelatorioLogRemessa r;
    r.empresa = QStringLiteral("Empresa: X");
    r.dataPagamento = QStringLiteral("Data Pagamento: 10/03/2025");
    r.numeroPagamento = QStringLiteral("Número Pagamento: 501");
    r.linhas.push_back({501, QStringLiteral("NF 1"), 301, QStringLiteral("Papelaria"), QStringLiteral("Título já está liquidado!")});
    // The row of a transfer: key 0, no title number and no name.
    r.linhas.push_back({0, {}, 2, {}, QStringLiteral("Finalidade do documento não preenchida!")});
    auto relatorio = MontaRelatorioLogRemessa(r);
    // The report is prepared without printing, and its texts are then searched regardless of their
    // place on the page.
    const QStringList textos = relatorio->Prepara().texts();
    // The default page's title and footer, then the report's own header and lines.
    for (const char* esperado : {"Inconsistências Arquivo Remessa Pag-For", "Emissão:", "Página:", "Empresa: X",
                                 "Data Pagamento: 10/03/2025", "Número Pagamento: 501", "Chave", "Título", "Fornecedor",
                                 "Observação", "501", "NF 1", "Papelaria", "Título já está liquidado!",
                                 "Finalidade do documento não preenchida!"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado;
    // The empty title number keeps its place between the separators, so the columns do not shift.
    EXPECT_TRUE(TextoRelatorioLogRemessa(r).contains(QStringLiteral("0 |  | 2 | Finalidade do documento não preenchida!")));
}

TEST_F(RemessaPagamentoTest, TheFileIsPublishedOnlyWithItsBatchMarkedSent)
{
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    // Runs the job once with a fault and checks that it left nothing behind. The batch is
    // positioned before prepara puts the fault in place, so the fault acts on the job and not on
    // reading the screens. The message must hold the given cause and the file's final name.
    auto confere = [&](const char* caso, const std::function<void()>& prepara, const QString& causa) {
        SCOPED_TRACE(caso);
        banco.posicionaLote();
        prepara();
        try {
            envia();
            ADD_FAILURE() << "a falha não chegou a quem chamou";
        } catch (const Exception& e) {
            // The database's own cause, and the file's final name (never the hidden one).
            EXPECT_TRUE(e.message().contains(causa, Qt::CaseInsensitive)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(arquivo)) << e.message().toStdString();
            // While being written the file has a hidden name, starting with a dot. That name must
            // not reach the user, who could not find such a file.
            EXPECT_FALSE(e.message().contains(QStringLiteral("/.PG"))) << e.message().toStdString();
        }
        EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(u' ').toStdString();
        EXPECT_EQ(contador(), 0);
        // SITUACAO, the name and the counter are changed together, so a failure in one must undo
        // the others.
        EXPECT_TRUE(banco.valor(QStringLiteral("SELECT NOME_ARQUIVO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 501")).isNull());
        EXPECT_EQ(situacao(), QStringLiteral("A"));
        EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 1);
    };

    // An update of the post-steps fails (the file name's): the others go back with it.
    confere("update", [&] {
        test::addRefusingTrigger(banco.sql(), QStringLiteral("recusa_nome"), QStringLiteral("QUIRA_FIN.PAGAMENTO_ELETRONICO"),
                                 QStringLiteral("UPDATE OF NOME_ARQUIVO"), QStringLiteral("nome recusado"));
    }, QStringLiteral("nome recusado"));
    // The refusing trigger has to go before the next case, which would otherwise fail on it
    // instead of at the commit.
    test::dropRefusingTrigger(banco.sql(), QStringLiteral("recusa_nome"), QStringLiteral("QUIRA_FIN.PAGAMENTO_ELETRONICO"));

    // The commit itself fails (a deferred constraint): the file already published goes away.
    const bool servidor = test::testDbEngine() == test::DbEngine::Postgres;
    // The trigger fires when SITUACAO changes and adds a child row whose parent does not exist.
    // The constraint is deferred, so the updates themselves succeed and the fault appears at the
    // commit, when the file already has its final name.
    confere("commit", [&] {
        banco.sql().executeRaw(QStringLiteral("CREATE TEMP TABLE pai (id INTEGER PRIMARY KEY)"));
        banco.sql().executeRaw(QStringLiteral("CREATE TEMP TABLE filho (id INTEGER REFERENCES pai (id) DEFERRABLE INITIALLY DEFERRED)"));
        // The two engines need their own trigger. PostgreSQL calls a function and names the table
        // with its schema; the other has the statement in the trigger's body and joins schema and
        // table with two underscores.
        if (servidor) {
            banco.sql().executeRaw(QStringLiteral("CREATE FUNCTION recusa_no_fim() RETURNS trigger LANGUAGE plpgsql AS "
                                                  "$$BEGIN INSERT INTO pg_temp.filho VALUES (1); RETURN NULL; END$$"));
            banco.sql().executeRaw(QStringLiteral("CREATE TRIGGER recusa_no_fim AFTER UPDATE OF SITUACAO ON QUIRA_FIN.PAGAMENTO_ELETRONICO "
                                                  "FOR EACH ROW EXECUTE FUNCTION recusa_no_fim()"));
        } else {
            banco.sql().executeRaw(QStringLiteral("CREATE TEMP TRIGGER recusa_no_fim AFTER UPDATE OF SITUACAO ON QUIRA_FIN__PAGAMENTO_ELETRONICO "
                                                  "BEGIN INSERT INTO filho VALUES (1); END"));
        }
    }, QStringLiteral("FOREIGN KEY"));
    // Only the PostgreSQL form names the table in the DROP.
    banco.sql().executeRaw(servidor ? QStringLiteral("DROP TRIGGER recusa_no_fim ON QUIRA_FIN.PAGAMENTO_ELETRONICO")
                                    : QStringLiteral("DROP TRIGGER recusa_no_fim"));

    // The move fails: a name taken meanwhile, then a folder that does not exist.
    const QString semPasta = banco.pasta() + QStringLiteral("/nao_existe/PG070300.REM");
    // This layout takes the job's name while the file is being written, and the name then chosen
    // lies in a folder that does not exist. The move fails there, and the error must name the path
    // the user chose.
    LeiauteConcorrente leiaute(arquivo);
    dialogos->ExpectMessageContaining(QStringLiteral(" já existe no diretório!"), ui::mrOk).ExpectOpenFile(semPasta);
    try {
        ExecutaRemessa(leiaute, &banco.tela, banco.senha);
        ADD_FAILURE() << "a falha do arquivo não chegou a quem chamou";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(semPasta)) << e.message().toStdString();
    }
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});   // the other job's file only
    EXPECT_EQ(le(arquivo), QByteArray("de outro trabalho"));
    EXPECT_EQ(contador(), 0);
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

// Records the job's state at each disk synchronisation, to prove the order: file content, final
// name, folder, commit. In another order a power failure could leave a batch marked as sent whose
// file is missing or incomplete.
TEST_F(RemessaPagamentoTest, TheFileReachesTheDiskBeforeItsNameAndTheFolderBeforeTheCommit)
{
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    QStringList passos;
    db::Database& base = *db::Database::find(QStringLiteral("Data_Base"));
    {
        // The block ends the replacement before the next part. The two functions note what they
        // see and then call the real synchronisation, so the job runs as usual.
        SincronizacaoTrocada troca({
            [&](int descritor, const QString& nome) {
                passos << QStringLiteral("arquivo %1 publicado=%2").arg(nome).arg(QFileInfo::exists(arquivo));
                SincronizaArquivo(descritor, nome);
            },
            [&](const QString& pasta) {
                // The SITUACAO read here is already E while the transaction is still open: the
                // update has been made but can still be undone.
                passos << QStringLiteral("pasta %1 publicado=%2 transacao=%3 situacao=%4")
                              .arg(pasta).arg(QFileInfo::exists(arquivo)).arg(base.InTransaction()).arg(situacao());
                SincronizaPasta(pasta);
            },
        });
        dialogos->ExpectMessageContaining(QStringLiteral(" gerado !"), ui::mrOk);
        envia();
    }
    // Two steps and no more: the file while its final name does not exist yet, then the folder
    // once the name is there and before the commit.
    EXPECT_EQ(passos, (QStringList{QStringLiteral("arquivo %1 publicado=0").arg(arquivo),
                                   QStringLiteral("pasta %1 publicado=1 transacao=1 situacao=E").arg(banco.pasta())}));
    EXPECT_FALSE(base.InTransaction());

    // A folder that cannot be synchronised fails the job like any other publishing fault.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'A', NOME_ARQUIVO = NULL WHERE SEQUENCIAL_PAGAMENTO = 501"));
    // With the file and its NOME_ARQUIVO gone, the next job comes to PG070300 again, the name
    // expected in the message below.
    QFile::remove(arquivo);
    banco.posicionaLote();
    // Just the folder's function raises, so the failure comes after the file has its final name.
    // The job then has to take a published file away again.
    SincronizacaoTrocada falha({{}, [](const QString& pasta) { throw Exception(QStringLiteral("disco indisponível em ") + pasta); }});
    try {
        envia();
        ADD_FAILURE() << "a falha do disco não chegou a quem chamou";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("disco indisponível"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(arquivo)) << e.message().toStdString();
    }
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    // It stays at 1 from the first, successful send; the failed one has not added to it.
    EXPECT_EQ(contador(), 1);
}

TEST_F(RemessaPagamentoTest, ABatchAnotherWorkstationSentMeanwhileIsNotSentAgain)
{
    LeiauteOutraEstacao leiaute(banco);
    dialogos->ExpectMessage(ui::mtWarning, QStringLiteral("Pagamento 501 já foi enviado ao banco por outra estação."), ui::mrOk);
    // An exception type of its own lets a caller tell this case from a cancelled job, which raises
    // EAbort.
    EXPECT_THROW(ExecutaRemessa(leiaute, &banco.tela, banco.senha), EPagamentoJaEnviado);
    EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(u' ').toStdString();
    EXPECT_EQ(contador(), 0);
    // The name is the one the other station stored, so this job has not written over it.
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT NOME_ARQUIVO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 501")).toString(),
              QStringLiteral("PG070300"));
}

TEST_F(RemessaPagamentoTest, TheFileNumberFollowsTheNamesOfThePaymentDate)
{
    // Names of the same payment date that end in two digits count; a name typed without them does not.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_ELETRONICO SET DATA_PAGAMENTO = TO_DATE('10/03/2025', 'DD/MM/YYYY'), "
                                 "NOME_ARQUIVO = 'PAGAMENTO', SITUACAO = 'E' WHERE SEQUENCIAL_PAGAMENTO = 1"));
    banco.posicionaLote();
    // PAGAMENTO ends in no digits and gives no number, so the count starts at 00.
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + caminho(QStringLiteral("PG070300.REM")) + QStringLiteral(" gerado !"), ui::mrOk);
    envia();

    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_ELETRONICO SET NOME_ARQUIVO = 'PG010307' WHERE SEQUENCIAL_PAGAMENTO = 1"));
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'A' WHERE SEQUENCIAL_PAGAMENTO = 501"));
    banco.posicionaLote();
    // The payment date now has PG010307 and this batch's own PG070300. The highest ending is 07,
    // so 08 comes next. The 0703 still comes from the pinned clock, not from the other name.
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + caminho(QStringLiteral("PG070308.REM")) + QStringLiteral(" gerado !"), ui::mrOk);
    envia();
}

// Tests the rule inside the item query's SQL, without running the job. A due date on a weekend
// moves to Monday if the payment is on a Monday: paid on 17/03 and due on Saturday 08/03, the
// count starts on 10/03 and gives 7 days, not 9.
TEST_F(RemessaPagamentoTest, DaysLateCountAWeekendDueDateFromMondayWhenPaidOnAMonday)
{
    // (payment date, original due date, days late)
    const std::tuple<QDate, QDate, int> casos[] = {
        {QDate(2025, 3, 10), QDate(2025, 3, 7), 3},    // Monday, due Friday
        {QDate(2025, 3, 10), QDate(2025, 3, 8), 0},    // Monday, due Saturday: due that Monday
        {QDate(2025, 3, 10), QDate(2025, 3, 9), 0},    // Monday, due Sunday: due that Monday
        {QDate(2025, 3, 17), QDate(2025, 3, 8), 7},    // Monday, due the Saturday a week before
        {QDate(2025, 3, 11), QDate(2025, 3, 8), 3},    // Tuesday: no move
        {QDate(2025, 3, 10), QDate(2025, 3, 12), -2},  // paid early
    };
    db::Query& q = *banco.tela->Q_Arquivo;
    for (const auto& [pagamento, vencimento, dias] : casos) {
        banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO_ORIGINAL = TO_DATE('%1', 'DD/MM/YYYY') "
                                     "WHERE SEQUENCIAL_TITULO_PAGAR = 501")
                          .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
        // The query is closed and given the screen's SQL again for each case, so it reads the due
        // date just stored. The payment date goes in as a parameter, and the batch's own date need
        // not change.
        q.Close();
        q.SQL().Assign(banco.tela->SQLArquivo);
        q.ParamByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).SetAsFloat(501);
        q.ParamByName(QStringLiteral("DATA_PAGAMENTO")).SetAsDate(pagamento);
        q.Open();
        // Asserted, because without the row the field read below would belong to another title.
        ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 501));
        EXPECT_EQ(q.FieldByName(QStringLiteral("DIAS_ATRASO"))->AsInteger(), dias) << pagamento.toString().toStdString() << " "
                                                                                   << vencimento.toString().toStdString();
    }
}

TEST_F(RemessaPagamentoTest, AFileTheDiskCannotHoldIsRefusedWithTheSystemsCause)
{
    // The disk takes the first 8 KiB of the file and refuses the rest (as a full disk does).
    struct rlimit anterior {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &anterior), 0);
    // By default this signal ends the process when a file passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the job can report.
    const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite = anterior;
    // Just the soft limit is lowered. The hard one stays as it was, so the old value can be put
    // back without special rights.
    limite.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    // The message is kept and checked later, once the limit is lifted. If the job raised nothing
    // it stays empty, and the first check below fails.
    QString mensagem;
    try {
        envia();
    } catch (const Exception& e) {
        mensagem = e.message();
    }
    // Put back before the checks, since the limit holds for each file the process writes, test
    // reports and databases included.
    setrlimit(RLIMIT_FSIZE, &anterior);
    std::signal(SIGXFSZ, sinal);

    EXPECT_TRUE(mensagem.contains(caminho(QStringLiteral("PG070300.REM")))) << mensagem.toStdString();
    // The system's own text for EFBIG must be in the message, so the user learns why the disk
    // refused the file and not just that it did.
    EXPECT_TRUE(mensagem.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains(QStringLiteral("Unknown error"))) << mensagem.toStdString();
    // The first 8 KiB did reach the disk, so an empty folder shows that the partial file was
    // removed.
    EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(u' ').toStdString();
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(contador(), 0);
}

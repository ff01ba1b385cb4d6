/*
 * Sends payment batch 501 without a screen against a test database, then checks the exit code, the
 * printed text and the files left in the folder. The tests go through envia, which hands
 * EnviaPagamentoSemTela the batch number, a lookup function and a stream over saida; the lookup
 * returns the address of the writer that does the work. Two of the writers also change the batch
 * in the database during the run, to act as another workstation. They are plain functions that
 * reach the database through bancoDoTeste, so a test using them sets that pointer before sending
 * and clears it afterwards.
 */
#include "erp/objects/HostInterface.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_GeraPagamentoEletronicoItau.h"
#include "platform/base/Clock.h"
#include "tests/module/payments/RemessaTestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// The library's entry point, as the host finds it by name.
void exportacaoItau(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    payments::GeraPagamentoEletronicoItau(tela, senha);
}
// The lookup returns the writer as void*, which drops its signature; without this check a mismatch
// would still compile and only show when the writer is called.
static_assert(std::is_same_v<decltype(&exportacaoItau), erp::PaymentFileExport>);

// A writer during whose work another workstation sends the batch.
test::RemessaTestDatabase* bancoDoTeste = nullptr;
void exportacaoConcorrente(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    class Leiaute : public payments::LeiauteItau {
    public:
        void escreve(payments::FonteRemessa& fonte, payments::SaidaRemessa& saida, payments::TotaisRemessa& totais) override
        {
            // The base writer finishes first, so the batch turns 'E' when the content is written
            // but ExecutaRemessa has not yet returned.
            payments::LeiauteItau::escreve(fonte, saida, totais);
            bancoDoTeste->executa(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'E' WHERE SEQUENCIAL_PAGAMENTO = 501"));
        }
    } leiaute;
    payments::ExecutaRemessa(leiaute, tela, senha);
}

void* entradaConcorrente(const char*)
{
    // The name is ignored, so whichever routine the bank asks for, this writer runs.
    return reinterpret_cast<void*>(&exportacaoConcorrente);
}

// A writer that stops on the name another workstation's file has just taken, the other
// workstation's commit landing right after it stopped.
void exportacaoNomeTomado(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    try {
        payments::GeraPagamentoEletronicoItau(tela, senha);
    } catch (const EAbort&) {
        // Runs only once the writer has aborted, leaving the batch marked as sent under the very
        // file name this job wanted.
        bancoDoTeste->executa(QStringLiteral("UPDATE QUIRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'E', NOME_ARQUIVO = 'PG070300' "
                                             "WHERE SEQUENCIAL_PAGAMENTO = 501"));
        // Without the rethrow the stopped job would look to its caller like one that ended
        // normally.
        throw;
    }
}

void* entradaNomeTomado(const char*)
{
    return reinterpret_cast<void*>(&exportacaoNomeTomado);
}

void* entrada(const char* nome)
{
    // Any other routine name gives null, as for a library without that entry point.
    return QLatin1String(nome) == QLatin1String("ex_gera_pagamento_eletronico_itau") ? reinterpret_cast<void*>(&exportacaoItau)
                                                                                      : nullptr;
}

struct SemTela : ::testing::Test {
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15))); }
    // The fixed time is static state and would otherwise leak into later tests.
    void TearDown() override { Clock::reset(); }

    int envia(double lote, const EntradaBiblioteca& exportacoes = entrada)
    {
        // The stream appends to saida, so a second send in the same test adds its text to that of
        // the first.
        QTextStream out(&saida);
        return EnviaPagamentoSemTela(lote, exportacoes, out);
    }

    test::RemessaTestDatabase banco;
    QString saida;
};

} // namespace

TEST_F(SemTela, TheDemoBatchProducesItsFile)
{
    EXPECT_EQ(envia(501), 0) << saida.toStdString();
    const QString arquivo = banco.pasta() + QStringLiteral("/PG070300.REM");
    EXPECT_TRUE(saida.contains(QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"))) << saida.toStdString();
    // Both files are opened without text translation, so line endings count in the comparison too.
    QFile gerado(arquivo), esperado(test::dataFile(QStringLiteral("payments/itau_demo.REM")));
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly) && esperado.open(QIODevice::ReadOnly));
    EXPECT_EQ(gerado.readAll(), esperado.readAll());

    // Sent already: no approved batch of that number any more.
    EXPECT_EQ(envia(501), 2);
}

TEST_F(SemTela, AnExistingFileFailsTheJobAndIsLeftAsItWas)
{
    const QString arquivo = banco.pasta() + QStringLiteral("/PG070300.REM");
    { QFile f(arquivo); f.open(QIODevice::WriteOnly); f.write("anterior"); }
    EXPECT_EQ(envia(501), 1);
    EXPECT_TRUE(saida.contains(QStringLiteral("O arquivo ") + arquivo + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!")));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    // Hidden files are listed as well, so a leftover working file would make the count 2.
    EXPECT_EQ(QDir(banco.pasta()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(SemTela, TheInconsistencyReportIsPrinted)
{
    // Settles title 503 the day before the fixed date, which is enough to cancel the whole batch:
    // no file is left.
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('06/03/2025', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_PAGAR = 503"));
    EXPECT_EQ(envia(501), 1);
    EXPECT_TRUE(saida.contains(QStringLiteral("Inconsistências Arquivo Remessa Pag-For"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("503 | CTE 5520 | 303 Transportes Rápidos S/A | Título já está liquidado!")));
    EXPECT_TRUE(saida.contains(QStringLiteral("Envio do arquivo cancelado !")));
    EXPECT_TRUE(QDir(banco.pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SemTela, ABankWithoutARoutineIsReported)
{
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = NULL WHERE CODIGO_BANCO = 341"));
    // Exit code 2 here, as for a batch no longer approved; a job that stops during its work gives
    // 1.
    EXPECT_EQ(envia(501), 2);
    EXPECT_TRUE(saida.contains(QStringLiteral("bank 341 has no remittance routine")));
}

TEST_F(SemTela, ABatchSentMeanwhileByAnotherWorkstationEndsWithExitOne)
{
    bancoDoTeste = &banco;
    EXPECT_EQ(envia(501, entradaConcorrente), 1) << saida.toStdString();
    bancoDoTeste = nullptr;
    EXPECT_TRUE(saida.contains(QStringLiteral("Pagamento 501 já foi enviado ao banco por outra estação."))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("batch not sent"))) << saida.toStdString();
    // The writer had completed its content, yet nothing may remain in the folder, not even a
    // hidden file.
    EXPECT_TRUE(QDir(banco.pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SemTela, AJobThatStoppedIsNotSentThoughAnotherWorkstationSentTheBatchMeanwhile)
{
    const QString arquivo = banco.pasta() + QStringLiteral("/PG070300.REM");
    { QFile f(arquivo); f.open(QIODevice::WriteOnly); f.write("da outra estacao"); }
    bancoDoTeste = &banco;
    // The batch ends up as 'E' in the database, so a result taken from that status alone would be
    // wrong; the abort has to decide.
    EXPECT_EQ(envia(501, entradaNomeTomado), 1) << saida.toStdString();
    bancoDoTeste = nullptr;
    EXPECT_TRUE(saida.contains(QStringLiteral(" já existe no diretório!"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("batch not sent"))) << saida.toStdString();
    // "batch not sent" does not contain "batch sent", so this check is independent of the one
    // above.
    EXPECT_FALSE(saida.contains(QStringLiteral("batch sent"))) << saida.toStdString();
}

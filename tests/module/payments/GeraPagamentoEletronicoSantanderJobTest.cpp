// The Santander remittance through its export on the demo database: the demo batch's file, the
// checks that cancel a job, and an empty batch.

#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/U_Relatorio_Log_Remessa_Pagfor.h"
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

// Shows up twice in the results: day and month in the file name PG070300.TXT, hour and minute in
// the B records.
const QDateTime Agora(QDate(2025, 3, 7), QTime(14, 30, 15));
const QString Cancelado = QStringLiteral("Envio do arquivo cancelado !");

// A file that cannot be opened is reported with its path and read as empty, so the comparison
// after it fails as well.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// Gives each test its own database and folder, a frozen clock, scripted dialogs and a list that
// receives the log reports in place of their usual display. TearDown puts the global handlers and
// the clock back, since they would otherwise outlive the test.
class RemessaSantanderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setFixed(Agora);
        // Turns a dialog script failure into a test failure with its message.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // The handler captures this fixture, so the previous one is kept and restored in TearDown,
        // before the list it fills is destroyed.
        anterior_ = DefineApresentacaoRelatorioLogRemessa([this](const RelatorioLogRemessa& r) { relatorios.push_back(r); });
    }
    void TearDown() override
    {
        DefineApresentacaoRelatorioLogRemessa(anterior_);
        ui::SetScriptFailureHandler({});
        Clock::reset();
    }

    QString caminho(const QString& nome) const { return banco.pasta() + QLatin1Char('/') + nome; }
    // Hidden files are listed too, so a work file left beside the remittance would be noticed.
    QStringList arquivos() const { return QDir(banco.pasta()).entryList(QDir::Files | QDir::Hidden); }
    // Read from the table and not from the screen, so it shows what the job stored: A before
    // sending, E after it.
    QString situacao()
    {
        return banco.valor(QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 561")).toString();
    }
    void envia() { GeraPagamentoEletronicoSantander(&banco.tela, banco.senha); }

    test::RemessaTestDatabase banco{QString(), 561};
    ui::TScopedDialogs dialogos;
    std::vector<RelatorioLogRemessa> relatorios;

private:
    ApresentacaoRelatorioLogRemessa anterior_;
};

} // namespace

TEST_F(RemessaSantanderTest, TheDemoBatchGivesItsFileAndIsMarkedSent)
{
    const QString arquivo = caminho(QStringLiteral("PG070300.TXT"));
    // The answer has to be scripted before the export runs, because the message appears during the
    // call.
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado!"), ui::mrOk);
    envia();

    const QByteArray conteudo = le(arquivo);
    EXPECT_EQ(conteudo, le(test::dataFile(QStringLiteral("payments/santander_demo.TXT"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.TXT")});
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 0);
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_TRUE(relatorios.empty());

    int segmentosB = 0;
    // Each line is copied, as the CR is cut from it. The empty piece after the last LF is skipped.
    for (QByteArray linha : conteudo.split('\n')) {
        if (linha.isEmpty())
            continue;
        ASSERT_TRUE(linha.endsWith('\r'));
        linha.chop(1);
        EXPECT_EQ(linha.size(), 240) << linha.constData();
        // Zero-based here: index 7 is the record type and 13 the segment letter.
        if (linha[7] == '3' && linha[13] == 'B') {
            ++segmentosB;
            // Positions 211-214, the hour and minute of the frozen clock.
            EXPECT_EQ(linha.mid(210, 4), "1430");
        }
    }
    EXPECT_EQ(segmentosB, 15);   // the credits with the transfer (6) and the taxes (9)
}

// Each refused item is logged and reported, the job cancelled, no file written, the batch unsent.
TEST_F(RemessaSantanderTest, ChecksRefuseWhatTheLayoutCannotWrite)
{
    // The statements run in order on a new database, and the log must then match line for line. A
    // title is identified by its key; a transfer has none and is logged with 0.
    struct Caso {
        const char* nome;
        std::vector<const char*> sql;
        QStringList log;   // "title key|message"
    };
    // The last case lowers the amount to 100 in three tables, so that they agree and only the
    // expenses of 150 cause the refusal.
    const std::vector<Caso> casos = {
        {"title without modality",
         {"UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 561"},
         {"561|Modalidade/Lançamento de pagamento inválida ou não preenchida!",
          "561|Modalidade de pagamento inválida ou não preenchida!"}},
        {"transfer without modality",
         {"UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET MODALIDADE_PAGAMENTO = NULL WHERE ID_ITEM_PAGAMENTO_TRANSF = 579"},
         {"0|Modalidade de pagamento inválida ou não preenchida!"}},
        {"bill of 19 with its typeable line",
         {"UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '19' WHERE ID_TITULO_PAGAR_MODALIDADE = 569"},
         {"569|Modalidade de pagamento 19 não é gerada neste leiaute!"}},
        {"transfer without service type",
         {"UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET FINALIDADE_DOC = NULL WHERE ID_ITEM_PAGAMENTO_TRANSF = 579"},
         {"0|Finalidade do documento não preenchida!"}},
        {"DARF Simples without revenue",
         {"UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR_RECEITA_BRUTA_ACUMULADA = 0 WHERE ID_TITULO_PAGAR_MODALIDADE = 572"},
         {"572|É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!"}},
        {"expenses above the amount paid",
         {"UPDATE QUIRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'NF 77', VALOR = 100, DESPESAS = 150 WHERE SEQUENCIAL_TITULO_PAGAR = 561",
          "UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR = 100 WHERE ID_TITULO_PAGAR_MODALIDADE = 561",
          "UPDATE QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET VALOR = 100 WHERE SEQUENCIAL_ITEM_PAGAMENTO = 561"},
         {"561|O título NF 77 resulta em valor negativo no arquivo de remessa!"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Hides the fixture's database with a new one, so a case starts from the demo batch and
        // not from what the previous case changed.
        test::RemessaTestDatabase banco(QString(), 561);
        for (const char* sql : caso.sql)
            banco.executa(QString::fromUtf8(sql));
        // Positioned after the updates, so the screen's batch is taken from the changed rows.
        banco.posicionaLote();
        // The list belongs to the fixture and is shared by the cases; without this the count below
        // would include earlier reports.
        relatorios.clear();
        dialogos->ExpectMessage(ui::mtInformation, Cancelado, ui::mrOk);
        EXPECT_THROW(GeraPagamentoEletronicoSantander(&banco.tela, banco.senha), EAbort);

        // One report for the whole job, even when an item has two messages. It is an ASSERT
        // because front() needs an entry.
        ASSERT_EQ(relatorios.size(), 1u);
        QStringList log;
        for (const LinhaLogRemessa& l : relatorios.front().linhas)
            log << QStringLiteral("%1|%2").arg(l.sequencialTitulo).arg(l.observacao);
        EXPECT_EQ(log, caso.log);
        EXPECT_TRUE(QDir(banco.pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(banco.valor(QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 561")).toString(),
                  QStringLiteral("A"));
    }
}

TEST_F(RemessaSantanderTest, AnEmptyBatchGivesTheFileHeaderAndTrailer)
{
    // Titles and transfers sit in separate tables, and both must be emptied for a batch without
    // items.
    banco.executa(QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 561"));
    banco.executa(QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 561"));
    banco.posicionaLote();
    const QString arquivo = caminho(QStringLiteral("PG070300.TXT"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado!"), ui::mrOk);
    envia();

    const QList<QByteArray> linhas = le(arquivo).split('\n');
    ASSERT_EQ(linhas.size(), 3);   // two records and the empty rest after the last CR LF
    EXPECT_EQ(linhas[0].left(8), "03300000");
    // No lotes and two records, the header and this trailer.
    EXPECT_EQ(linhas[1].left(29), "03399999         000000000002");
    // The split removed only the LF, so the CR still counts: 240 + 1.
    EXPECT_EQ(linhas[1].size(), 241);
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 0);
    // A batch without items is no error: it is marked as sent like a full one.
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

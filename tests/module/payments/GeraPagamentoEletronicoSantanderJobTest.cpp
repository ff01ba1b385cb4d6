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

const QDateTime Agora(QDate(2025, 3, 7), QTime(14, 30, 15));
const QString Cancelado = QStringLiteral("Envio do arquivo cancelado !");

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

class RemessaSantanderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setFixed(Agora);
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        anterior_ = DefineApresentacaoRelatorioLogRemessa([this](const RelatorioLogRemessa& r) { relatorios.push_back(r); });
    }
    void TearDown() override
    {
        DefineApresentacaoRelatorioLogRemessa(anterior_);
        ui::SetScriptFailureHandler({});
        Clock::reset();
    }

    QString caminho(const QString& nome) const { return banco.pasta() + QLatin1Char('/') + nome; }
    QStringList arquivos() const { return QDir(banco.pasta()).entryList(QDir::Files | QDir::Hidden); }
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
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado!"), ui::mrOk);
    envia();

    const QByteArray conteudo = le(arquivo);
    EXPECT_EQ(conteudo, le(test::dataFile(QStringLiteral("payments/santander_demo.TXT"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.TXT")});
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 0);
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_TRUE(relatorios.empty());

    int segmentosB = 0;
    for (QByteArray linha : conteudo.split('\n')) {
        if (linha.isEmpty())
            continue;
        ASSERT_TRUE(linha.endsWith('\r'));
        linha.chop(1);
        EXPECT_EQ(linha.size(), 240) << linha.constData();
        if (linha[7] == '3' && linha[13] == 'B') {
            ++segmentosB;
            EXPECT_EQ(linha.mid(210, 4), "1430");
        }
    }
    EXPECT_EQ(segmentosB, 15);   // the credits with the transfer (6) and the taxes (9)
}

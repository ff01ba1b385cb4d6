// The Banco Real remittance run by the job frame on the demo database: batch 581.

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
#include <functional>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

const QString Cancelado = QStringLiteral("Envio do arquivo cancelado !");

class RemessaRealTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        anterior_ = DefineApresentacaoRelatorioLogRemessa([this](const RelatorioLogRemessa& r) { relatorios.push_back(r); });
    }
    void TearDown() override
    {
        DefineApresentacaoRelatorioLogRemessa(anterior_);
        ui::SetScriptFailureHandler({});
        Clock::reset();
    }

    // A fresh demo database on batch 581, after the given changes.
    void prepara(const QStringList& alteracoes = {})
    {
        banco.reset();
        banco = std::make_unique<test::RemessaTestDatabase>(QString(), 581);
        for (const QString& sql : alteracoes)
            banco->executa(sql);
        banco->posicionaLote();
    }

    void envia() { GeraPagamentoEletronicoReal(&banco->tela, banco->senha); }
    QString caminho(const QString& nome) const { return banco->pasta() + QLatin1Char('/') + nome; }
    QStringList arquivos() const { return QDir(banco->pasta()).entryList(QDir::Files | QDir::Hidden); }
    QString situacao()
    {
        return banco->valor(QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 581")).toString();
    }

    std::unique_ptr<test::RemessaTestDatabase> banco;
    ui::TScopedDialogs dialogos;
    std::vector<RelatorioLogRemessa> relatorios;

private:
    ApresentacaoRelatorioLogRemessa anterior_;
};

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

} // namespace

TEST_F(RemessaRealTest, TheDemoBatchGivesItsFileAndIsMarkedSent)
{
    prepara();
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();

    const QByteArray gerado = le(arquivo);
    EXPECT_EQ(gerado, le(test::dataFile(QStringLiteral("payments/real_demo.REM"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 0);

    int barras = 0;
    const QList<QByteArray> linhas = gerado.split('\n');
    for (const QByteArray& l : linhas.mid(0, linhas.size() - 1)) {
        ASSERT_TRUE(l.endsWith('\r'));
        EXPECT_EQ(l.size(), 241);
        if (l[13] == 'J') {
            EXPECT_TRUE(ValidaCodigoBarras(QString::fromLatin1(l.mid(17, 44)))) << l.constData();
            ++barras;
        }
    }
    EXPECT_EQ(barras, 2);

    // The checker's reading of bank 356 accepts it, its totals those the job kept.
    DadosVerificacao dados;
    dados.codigoBanco = 356;
    dados.leiaute = QStringLiteral("CNAB 240");
    dados.totais.valorGerado = banco->senha->ValorGerado;
    dados.totais.valorPagamento = banco->senha->ValorPagamento;
    dados.totais.qtdeRegistros = banco->senha->QtdeRegistros;
    dados.totais.qtdeRegistrosControle = banco->senha->QtdeRegistrosControle;
    dados.totais.qtdeTitulosGerados = EstadoRemessaAtual().qtdeTitulosGerados;
    const ResultadoVerificacao r = VerificaArquivoRemessa(gerado, dados);
    EXPECT_TRUE(r.aprovado()) << r.mensagens.join(u'|').toStdString();
}

TEST_F(RemessaRealTest, ItemsTheFileCannotCarryAreLoggedAndCancelTheJob)
{
    const QString titulo = QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET %1 WHERE ID_TITULO_PAGAR_MODALIDADE = %2");
    struct Caso {
        const char* nome;
        QStringList alteracoes;
        QStringList linhas;   // key|supplier|message
    } casos[] = {
        {"modalidade vazia num título e numa transferência",
         {titulo.arg("MODALIDADE_PAGAMENTO = NULL").arg(581),
          QStringLiteral("UPDATE QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET MODALIDADE_PAGAMENTO = ' ' WHERE ID_ITEM_PAGAMENTO_TRANSF = 596")},
         {"581|581|Modalidade/Lançamento de pagamento inválida ou não preenchida!",
          "0|1|Modalidade/Lançamento de pagamento inválida ou não preenchida!"}},
        {"sem tipo de serviço", {titulo.arg("FINALIDADE_DOC = NULL").arg(583)},
         {"583|583|Finalidade do documento não preenchida!"}},
        {"modalidade 19", {titulo.arg("MODALIDADE_PAGAMENTO = '19'").arg(588)},
         {"588|587|Modalidade de pagamento 19 não é gerada neste leiaute!"}},
        {"DARF Simples sem receita", {titulo.arg("VALOR_RECEITA_BRUTA_ACUMULADA = 0").arg(589)},
         {"589|587|É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!"}},
        {"CNPJ inválido", {QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '34.567.890/0001-31' WHERE CODIGO_FORNECEDOR = 581")},
         {"581|581|CNPJ 34.567.890/0001-31 está inválido!"}},
        {"valor negativo", {QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET MULTA = -1 WHERE SEQUENCIAL_TITULO_PAGAR = 587")},
         {"587|587|O título DARF 0561 resulta em valor negativo no arquivo de remessa!"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        relatorios.clear();
        prepara(c.alteracoes);
        dialogos->ExpectMessage(ui::mtInformation, Cancelado, ui::mrOk);
        EXPECT_THROW(envia(), EAbort);
        ASSERT_EQ(relatorios.size(), 1u);
        QStringList linhas;
        for (const LinhaLogRemessa& l : relatorios.front().linhas)
            linhas << QStringLiteral("%1|%2|%3").arg(l.sequencialTitulo).arg(l.codigoFornecedor).arg(l.observacao);
        EXPECT_EQ(linhas, c.linhas);
        EXPECT_TRUE(arquivos().isEmpty());
        EXPECT_EQ(situacao(), QStringLiteral("A"));
    }

    // The same CNPJ without the configuration's answer: no check, the file is written.
    relatorios.clear();
    prepara({QStringLiteral("UPDATE QUIRA_MAT.FORNECEDOR SET CGC = '34.567.890/0001-31' WHERE CODIGO_FORNECEDOR = 581"),
             QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET VALIDAR_CNPJ_CPF = NULL")});
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();
    EXPECT_TRUE(relatorios.empty());
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

TEST_F(RemessaRealTest, AnEmptyBatchGetsNoFile)
{
    prepara({QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 581"),
             QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 581")});
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Problemas com o Header do arquivo, tente gerá-lo novamente!"), ui::mrOk);
    envia();
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 1);
}

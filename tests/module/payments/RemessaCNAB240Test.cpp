// The generic CNAB 240 remittance of the demo batch 621 (a Sicoob account), end to end on the
// embedded database: the host's queries, the checks, the file, the checker and the post-steps.

#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "module/foundation/CheckDigits.h"
#include "module/payments/RemessaPagamento.h"
#include "module/payments/VerificaArquivoRemessa.h"
#include "platform/base/Errors.h"
#include "tests/module/payments/RemessaJobTest.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

class RemessaCNAB240Test : public test::RemessaJobTest {
protected:
    RemessaCNAB240Test() : RemessaJobTest(621) {}
    void envia() { GeraPagamentoEletronicoCNAB240(&banco.tela, banco.senha); }

    // The checker's own verdict on the file just written, with the job's totals.
    ResultadoVerificacao verifica(const QByteArray& conteudo)
    {
        DadosVerificacao dados;
        dados.codigoBanco = 756;
        dados.leiaute = QStringLiteral("CNAB 240");
        dados.totais.qtdeRegistros = banco.senha->QtdeRegistros;
        dados.totais.qtdeRegistrosControle = banco.senha->QtdeRegistrosControle;
        dados.totais.qtdeTitulosGerados = EstadoRemessaAtual().qtdeTitulosGerados;
        return VerificaArquivoRemessa(conteudo, dados);
    }

    QStringList logadas() const
    {
        QStringList linhas;
        for (const RelatorioLogRemessa& r : relatorios)
            for (const LinhaLogRemessa& l : r.linhas)
                linhas << QStringLiteral("%1|%2").arg(l.sequencialTitulo).arg(l.observacao);
        return linhas;
    }
};

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

QList<QByteArray> linhasDe(const QByteArray& conteudo)
{
    QList<QByteArray> linhas = conteudo.split('\n');
    linhas.removeLast();
    for (QByteArray& l : linhas) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    return linhas;
}

} // namespace

TEST_F(RemessaCNAB240Test, TheDemoBatchGivesItsFileTheCheckerAcceptsAndIsMarkedSent)
{
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();

    const QByteArray conteudo = le(arquivo);
    EXPECT_EQ(conteudo, le(test::dataFile(QStringLiteral("payments/cnab240_demo.REM"))));
    EXPECT_EQ(arquivos(), QStringList{QStringLiteral("PG070300.REM")});
    EXPECT_EQ(situacao(), QStringLiteral("E"));
    EXPECT_EQ(EstadoRemessaAtual().erroRemessa, 0);
    EXPECT_TRUE(relatorios.empty());
    EXPECT_EQ(banco.senha->ValorGerado, 0);
    EXPECT_EQ(banco.senha->ValorPagamento, 0);

    // Every record 240 wide and of bank 756, segment W too; every boleto barcode (the rebuilt
    // one too) one a bank reads.
    const QList<QByteArray> linhas = linhasDe(conteudo);
    int barras = 0;
    for (const QByteArray& l : linhas) {
        EXPECT_EQ(l.size(), 240) << l.constData();
        EXPECT_EQ(l.left(3), "756") << l.constData();
        if (l[7] == '3' && l[13] == 'J' && l.mid(17, 2) != "52") {
            EXPECT_TRUE(ValidaCodigoBarras(QString::fromLatin1(l.mid(17, 44)))) << l.constData();
            ++barras;
        }
    }
    EXPECT_EQ(barras, 2);
    EXPECT_EQ(banco.senha->QtdeRegistros, linhas.size());
    const ResultadoVerificacao r = verifica(conteudo);
    EXPECT_TRUE(r.aprovado()) << r.mensagens.join(" | ").toStdString();
}

// Each failed check is logged and reported, then the job stops: no file, the batch unsent.
TEST_F(RemessaCNAB240Test, FailedChecksAreReportedAndNothingIsWritten)
{
    auto modalidade = [this](int chave, const char* sets) {
        banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET %1 WHERE ID_TITULO_PAGAR_MODALIDADE = %2")
                          .arg(QLatin1String(sets)).arg(chave));
    };
    modalidade(621, "FINALIDADE_DOC = NULL");                 // no service type: in no lote
    modalidade(622, "MODALIDADE_PAGAMENTO = '02'");           // cheque: no segment in this layout
    modalidade(623, "MODALIDADE_PAGAMENTO = '45'");           // PIX: none either
    modalidade(627, "CARTEIRA = NULL");                       // a bank-237 boleto without portfolio
    modalidade(631, "VALOR_RECEITA_BRUTA_ACUMULADA = 0");     // DARF Simples without revenue
    banco.posicionaLote();

    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Envio do arquivo cancelado !"), ui::mrOk);
    EXPECT_THROW(envia(), EAbort);

    EXPECT_EQ(logadas(), (QStringList{
                             "621|Finalidade do documento não preenchida!",
                             "622|Modalidade de pagamento 02 não é gerada neste leiaute!",
                             "623|Modalidade de pagamento 45 não é gerada neste leiaute!",
                             "627|O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!",
                             "631|É necessário informar a \"Receita Bruta Acumulada\" na modalidade de pagamento!",
                         }));
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

// The portfolio is asked of bank 237's boletos only; the version and density of the bank's
// register are asked of every item, the bank's code closing the message.
TEST_F(RemessaCNAB240Test, TheBankRegisterAndThePortfolioAreCheckedPerItem)
{
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR_MODALIDADE SET CARTEIRA = NULL, CODIGO_BANCO_FORNECEDOR = '341', "
                                 "CAMPO_LIVRE = '1095300003101500123458000' WHERE ID_TITULO_PAGAR_MODALIDADE = 627"));
    banco.executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET DENSIDADE_GRAVACAO_PAGFOR = NULL WHERE CODIGO_BANCO = 756"));
    banco.posicionaLote();

    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Envio do arquivo cancelado !"), ui::mrOk);
    EXPECT_THROW(envia(), EAbort);

    const QString falta = QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão "
                                         "preenchidos corretamente no Cadastro do Banco 756");
    QStringList esperadas;
    for (int titulo : {0, 621, 622, 623, 624, 625, 626, 627, 628, 629, 630, 631})
        esperadas << QStringLiteral("%1|%2").arg(titulo).arg(falta);
    QStringList obtidas = logadas();
    std::sort(obtidas.begin(), obtidas.end());
    EXPECT_EQ(obtidas, esperadas);
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

// An empty batch: the file header and the file trailer, which the checker of bank 756 accepts.
TEST_F(RemessaCNAB240Test, AnEmptyBatchGetsHeaderAndTrailerAndIsSent)
{
    banco.executa(QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 621"));
    banco.executa(QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 621"));
    banco.posicionaLote();
    const QString arquivo = caminho(QStringLiteral("PG070300.REM"));
    dialogos->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + arquivo + QStringLiteral(" gerado !"), ui::mrOk);
    envia();

    const QByteArray conteudo = le(arquivo);
    const QList<QByteArray> linhas = linhasDe(conteudo);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].left(8), "75600000");
    EXPECT_EQ(linhas[1].left(29), "75699999         000000000002");
    EXPECT_TRUE(verifica(conteudo).aprovado());
    EXPECT_EQ(situacao(), QStringLiteral("E"));
}

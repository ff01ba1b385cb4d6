// The remittances of the demo titles (database/demo/boleto) in each layout, compared whole with the
// expected files (tests/data/cobranca), and the demo's boleto collection returns
// (database/demo/cobranca): the bank's answers to those remittances, made by the tests' return
// makers, that the engine reads back. QUIRA_WRITE_DEMO_FILES=1 writes both anew after a change of
// layout (then read the differences before keeping them).

#include "erp/BoletoDemoTitle.h"
#include "module/boleto/Cobranca.h"
#include "module/boleto/CobRegistro.h"
#include "tests/module/boleto/RetornoCobranca.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quira::erp {
namespace {

using boleto::TCobranca;
using quira::test::RespostaTitulo;

QByteArray windows1252CrLf(const QStringList& linhas)
{
    QByteArray bytes;
    for (const QString& l : linhas)
        bytes += l.toLatin1() + "\r\n";
    return bytes;
}

// The remittance of one demo title, on the demo's file date.
QStringList remessaDemo(const char* titulo, boleto::TLayoutArquivo layout)
{
    TCobranca cobranca;
    cobranca.LayoutArquivo = layout;
    cobranca.TipoMovimento = boleto::tmRemessa;
    cobranca.DataArquivo = QDateTime(QDate(2026, 12, 18), QTime(8, 0));
    cobranca.NumeroArquivo = 1;
    boleto::TCobTitulo t;
    readDemoTitle(quira::test::sourceDir() + QStringLiteral("/database/demo/boleto/") + QString::fromLatin1(titulo), t);
    cobranca.Titulos().Add(t);
    QStringList linhas;
    EXPECT_TRUE(boleto::CobRegistro::Localizar(t.Cedente.ContaBancaria.Banco.Codigo())->GerarRemessa(cobranca, linhas));
    return linhas;
}

// Compares `linhas` with the file, written first when asked.
void confereArquivo(const QString& caminho, const QStringList& linhas)
{
    const QByteArray esperado = windows1252CrLf(linhas);
    if (qEnvironmentVariableIntValue("QUIRA_WRITE_DEMO_FILES") == 1) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(esperado);
    }
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    EXPECT_EQ(f.readAll(), esperado);
}

TEST(CobrancaDemoFiles, RemittancesOfTheDemoTitlesAsExpected)
{
    const struct {
        const char* titulo;
        boleto::TLayoutArquivo layout;
        const char* esperado;
    } casos[] = {
        {"341.txt", boleto::laCNAB400, "itau_cnab400.REM"},
        {"104.txt", boleto::laCNAB240, "caixa_cnab240.REM"},
        {"104.txt", boleto::laCNAB400, "caixa_cnab400.REM"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        confereArquivo(quira::test::dataFile(QStringLiteral("cobranca/") + QString::fromLatin1(c.esperado)),
                       remessaDemo(c.titulo, c.layout));
    }
}

TEST(CobrancaDemoFiles, AreTheBanksAnswersToTheDemoTitlesAndReadBack)
{
    const struct {
        const char* arquivo;
        QStringList retorno;
        const char* nossoNumero;
    } demos[] = {
        {"itau_cnab400.RET",
         quira::test::RetornoCNAB400Itau(remessaDemo("341.txt", boleto::laCNAB400), 1,
                                         {{QStringLiteral("06"), QDate(2026, 12, 21), 33, 250}}),
         "12345678"},
        {"caixa_cnab240.RET",
         quira::test::RetornoCNAB240Caixa(remessaDemo("104.txt", boleto::laCNAB240),
                                          {{QStringLiteral("06"), QDate(2026, 12, 23), 0, 190}}),
         "0000012345"},
    };
    for (const auto& demo : demos) {
        SCOPED_TRACE(demo.arquivo);
        const QString caminho = quira::test::sourceDir() + QStringLiteral("/database/demo/cobranca/") + QString::fromLatin1(demo.arquivo);
        confereArquivo(caminho, demo.retorno);

        TCobranca lida;
        lida.NomeArquivo = caminho;
        ASSERT_TRUE(lida.LerRetorno());
        ASSERT_EQ(lida.Titulos().Count(), 1);
        EXPECT_EQ(lida.Titulos()[0].NossoNumero, QString::fromLatin1(demo.nossoNumero));
        EXPECT_EQ(lida.Titulos()[0].TipoOcorrencia, boleto::toRetornoLiquidado);
        EXPECT_TRUE(lida.Titulos()[0].DataCredito.isValid());
    }
}

} // namespace
} // namespace quira::erp

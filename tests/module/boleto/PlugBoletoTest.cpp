// The boleto-registration service's client against a local service that plays the service's API:
// the JSON of a title and of a print request, registration with its answers, fetching and storing
// the boleto PDF, the print batch, the settings and the print dialog's service road.

#include "module/boleto/FMXUtils.h"
#include "module/boleto/U_PlugBoleto.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/module/boleto/EmissaoFixture.h"
#include "tests/module/boleto/RespostasPlugBoleto.h"
#include "tests/support/SamplePdf.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestHttpService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <random>

using namespace quira;
using namespace quira::boleto;
using test::HttpAnswer;
using test::HttpRequestRecord;

namespace {

const QByteArray kToken = "0123456789abcdef0123456789abcdef";
const QString kCnpjSh = QStringLiteral("11222333000181");
constexpr double kTitulo = 804;

using namespace test::plugboleto;

class PlugBoleto : public test::EmissaoFixture {
protected:
    void SetUp() override
    {
        const QDateTime agora = makeDateTime(QDate(2026, 12, 17), QTime(10, 0));
        Clock::setFixed(agora);
        banco.setServerNow(agora);
        qputenv("QUIRA_SETTINGS", (test::makeTempDir() + QStringLiteral("/sem-arquivo.conf")).toUtf8());
        configura(servico.baseUrl());
        pausaAnterior_ = SetPausaPlugBoleto([this](int ms) { pausas << ms; });
        iniciaAnterior_ = SetIniciaPrograma([this](const QString& programa, const QStringList& argumentos) {
            programas << (QStringList{programa} + argumentos).join(u' ');
            return true;
        });
        pdf = lePdf(test::pdfWithPages(test::makeTempDir(), QStringLiteral("boleto"), 1));
    }
    void TearDown() override
    {
        SetPausaPlugBoleto(pausaAnterior_);
        SetIniciaPrograma(iniciaAnterior_);
        SetTempoLimitePlugBoleto(std::nullopt);
        for (const char* n : {"QUIRA_SERVICO_BOLETO_URL", "QUIRA_SERVICO_BOLETO_URL_IMPRESSAO", "QUIRA_SERVICO_BOLETO_CNPJ_SH",
                              "QUIRA_SERVICO_BOLETO_TOKEN_SH", "QUIRA_SERVICO_BOLETO_CNPJ_CEDENTE", "QUIRA_SETTINGS"})
            qunsetenv(n);
        Clock::reset();
    }
    static QByteArray lePdf(const QString& caminho)
    {
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void configura(const QString& url)
    {
        qputenv("QUIRA_SERVICO_BOLETO_URL", url.toUtf8());
        qputenv("QUIRA_SERVICO_BOLETO_URL_IMPRESSAO", url.toUtf8());
        qputenv("QUIRA_SERVICO_BOLETO_CNPJ_SH", kCnpjSh.toUtf8());
        qputenv("QUIRA_SERVICO_BOLETO_TOKEN_SH", kToken);
    }
    // The three queries on title 804.
    std::unique_ptr<TConsultasPlugBoleto> consultas(int opcao = 0)
    {
        auto c = std::make_unique<TConsultasPlugBoleto>();
        c->Parametros.titulo = kTitulo;
        c->Parametros.opcaoValor = opcao;
        c->Parametros.dataBase = makeDateTime(QDate(2026, 12, 17));
        c->Q_ParametrosPlugBoleto.Open();
        c->Q_Obs_Banco.Open();
        c->Q_SolicitaPlugBoleto.Open();
        return c;
    }
    // Titles 804 and 801, in that order, as the service's request query reads them.
    static std::unique_ptr<db::Query> doisTitulos()
    {
        auto q = std::make_unique<db::Query>();
        q->SetDatabaseName(DataBaseName);
        q->SQL().Assign({QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, VALOR, ID_INTEGRACAO_PLUGBOLETO FROM QUIRA_FIN.TITULO_RECEBER"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER IN (801, 804) ORDER BY SEQUENCIAL_TITULO_RECEBER DESC")});
        return q;
    }
    QJsonObject tituloJson()
    {
        auto c = consultas();
        const QJsonArray a = MontaJsonTitulosArray(&c->Q_ParametrosPlugBoleto, *MapeamentoTitulo, c->Q_Obs_Banco);
        EXPECT_EQ(a.size(), 1);
        return a.at(0).toObject();
    }
    // The service answers a fetch of ids with their status, protocol p1 and the PDF.
    void serveBoleto(const QStringList& ids)
    {
        servico.on("GET", kBoletos, HttpAnswer{200, situacao(ids)});
        servico.on("POST", kImpressao, HttpAnswer{200, protocolo(QStringLiteral("p1"))});
        servico.on("GET", kImpressao + QStringLiteral("/p1"), HttpAnswer{200, pdf, "application/pdf"});
    }
    QList<HttpRequestRecord> pedidos(const QByteArray& metodo, const QString& caminho)
    {
        QList<HttpRequestRecord> r;
        for (const HttpRequestRecord& p : servico.requests())
            if (p.method == metodo && p.path == caminho)
                r << p;
        return r;
    }
    // Every line of the log box as "red: text" or "green: text".
    static QStringList linhasLog(const ui::TRichEdit& log)
    {
        QStringList r;
        if (log.document()->isEmpty())
            return r;
        for (QTextBlock b = log.document()->begin(); b.isValid(); b = b.next()) {
            const QColor cor = b.begin().atEnd() ? QColor() : b.begin().fragment().charFormat().foreground().color();
            const QString nome = cor == ui::clRed.ToQColor() ? QStringLiteral("red") : cor == ui::clGreen.ToQColor() ? QStringLiteral("green") : QStringLiteral("other");
            r << nome + QStringLiteral(": ") + b.text();
        }
        return r;
    }

    test::TestHttpService servico;
    QList<int> pausas;
    QStringList programas;
    QByteArray pdf;

private:
    TPausaPlugBoleto pausaAnterior_;
    TIniciaPrograma iniciaAnterior_;
};

} // namespace

TEST(FMXUtils, EscapesAccentsAndHexPairs)
{
    struct Caso {
        QString entrada, saida;
    };
    const Caso escapes[] = {
        {QStringLiteral("caf\\u00e9 \\u2014"), QStringLiteral("café —")},
        {QStringLiteral("\\ud83d\\ude00!"), QStringLiteral("\U0001F600!")},
        {QStringLiteral("\\u00C1gua \\u00e9 \\u00e9"), QStringLiteral("Água é é")},
        {QStringLiteral("sem escape \\u00zz \\u12"), QStringLiteral("sem escape \\u00zz \\u12")},
    };
    for (const Caso& c : escapes)
        EXPECT_EQ(TFMXUtils::ReplaceHexToString(c.entrada), c.saida) << c.entrada.toStdString();

    EXPECT_EQ(TFMXUtils::RemoveAcento(QStringLiteral("Após o vencimento, Não, ÇÃO — 5 €")),
              QStringLiteral("Apos o vencimento, Nao, CAO ? 5 ?"));
    EXPECT_EQ(TFMXUtils::HexToString(QStringLiteral("00414243")), QStringLiteral("ABC"));
}

TEST(MapeamentoPlugBoleto, TheFiveListsAreBuiltAtLoad)
{
    ASSERT_TRUE(MapeamentoTitulo && MapeamentoImpressao && MapeamentoCedente && MapeamentoConta && MapeamentoConvenio);
    EXPECT_EQ(MapeamentoTitulo->size(), 58u);
    EXPECT_EQ(MapeamentoImpressao->size(), 1u);
    EXPECT_EQ(MapeamentoCedente->size(), 11u);
    EXPECT_EQ(MapeamentoConta->size(), 10u);
    EXPECT_EQ(MapeamentoConvenio->size(), 15u);
    for (const TItemMapeamento& i : *MapeamentoTitulo)
        EXPECT_EQ(i.texto, i.entrada->NomeColunaDataSet());
    EXPECT_EQ(MapeamentoConvenio->at(8).texto, QStringLiteral("Conta"));
    EXPECT_EQ(MapeamentoConvenio->at(8).entrada->TipoDoCampoJSON(), tpInteger);
}

TEST_F(PlugBoleto, TheTitleObjectOfTheDemoTitle)
{
    const QJsonObject o = tituloJson();
    for (const TItemMapeamento& i : *MapeamentoTitulo)
        EXPECT_TRUE(o.contains(i.entrada->NomeColunaAPI())) << i.entrada->NomeColunaAPI().toStdString();
    EXPECT_EQ(o.size(), 58 + 2);
    EXPECT_EQ(o.value("TituloValor").toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(o.value("SacadoNome").toString(), QStringLiteral("Aguas Claras Comércio Ltda"));
    EXPECT_EQ(o.value("TituloDataVencimento").toString(), QStringLiteral("17/12/2026"));
    EXPECT_EQ(o.value("SacadoEnderecoPais").toString(), QStringLiteral("Brasil"));
    EXPECT_EQ(o.value("SacadoCPFCNPJ").toString(), QStringLiteral("44555666000181"));
    EXPECT_EQ(o.value("CedenteContaNumero").toString(), QStringLiteral("24680"));
    EXPECT_EQ(o.value("TituloCodDesconto").toString(), QString());
    EXPECT_EQ(o.value("SacadoTelefone").toString(), QString());
    EXPECT_EQ(o.value("TituloMensagem01").toString(), QStringLiteral("Apos o vencimento cobrar multa de 24,69."));
    EXPECT_EQ(o.value("TituloMensagem02").toString(), QStringLiteral("Nao receber apos 30 dias."));
    EXPECT_FALSE(o.contains("TituloMensagem03"));

    // Without a "." there is no message; a sentence longer than 70 characters is cut.
    executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = 'Não receber após 30 dias' WHERE SEQUENCIAL_CONTA_CORRENTE = 83"));
    const QJsonObject semPonto = tituloJson();
    EXPECT_FALSE(semPonto.contains("TituloMensagem01"));
    EXPECT_EQ(semPonto.size(), 58);
    const QStringList m = MensagensObservacao(QString(80, u'x') + QStringLiteral(".\r\nSegunda <dias protesto>.resto"));
    ASSERT_EQ(m.size(), 8);
    EXPECT_EQ(m[0], QString(70, u'x'));
    EXPECT_EQ(m[1], QStringLiteral("Segunda <dias protesto>."));
    EXPECT_EQ(m[2], QString());
}

TEST_F(PlugBoleto, PlaceholderFillers)
{
    EXPECT_EQ(NumeroNotaTitulo(QStringLiteral("NF <numero nota>/<numero nota>"), 801), QStringLiteral("NF 4521/4521"));
    EXPECT_EQ(NumeroPedidoTitulo(QStringLiteral("Pedido <numero pedido>"), 801), QStringLiteral("Pedido 7788"));
    EXPECT_EQ(NumeroNotaTitulo(QStringLiteral("NF <numero nota>"), kTitulo), QStringLiteral("NF "));
    EXPECT_EQ(CodigosClienteRepresentante(QStringLiteral("<codigo cliente>/<codigo agente>"), kTitulo), QStringLiteral("205/15"));
    EXPECT_EQ(TextoAbatimentoBoleto(QStringLiteral("<valor abatimento>"), 1234.5),
              QStringLiteral(" Conceder Abatimento de R$1.234,50 sobre o Valor do Título"));
    EXPECT_EQ(TextoAbatimentoBoleto(QStringLiteral("[<valor abatimento>]"), 0), QStringLiteral("[]"));
    EXPECT_EQ(TextoMultaBoleto(QStringLiteral("<valor_multa>"), 12345.6), QStringLiteral("12345,60"));
    EXPECT_EQ(TextoProtestoBoleto(QStringLiteral("<dias protesto>"), 5), QStringLiteral("Sujeito a Protesto após 5 dias do Vencimento"));
    EXPECT_EQ(TextoProtestoBoleto(QStringLiteral("<dias protesto>"), 0), QString());
}

TEST_F(PlugBoleto, ThePrintRequestCarriesTheIdsAsTheyAre)
{
    auto c = consultas();
    const QJsonObject numeros = MontaJsonImpressaoObjeto(c->Q_SolicitaPlugBoleto, *MapeamentoImpressao, {"123", "456"});
    EXPECT_EQ(numeros.value("TipoImpressao").toInt(-1), 0);
    EXPECT_EQ(numeros.value("Boletos").toArray(), (QJsonArray{123, 456}));
    const QJsonObject textos = MontaJsonImpressaoObjeto(c->Q_SolicitaPlugBoleto, *MapeamentoImpressao, {"a1", "\"b2\""});
    EXPECT_EQ(textos.value("Boletos").toArray(), (QJsonArray{"a1", "b2"}));
    // Every digit of a long id travels; leading zeros keep an id a text.
    EXPECT_EQ(MontaJsonImpressao(c->Q_SolicitaPlugBoleto, *MapeamentoImpressao, {"12345678901234567", "007", "0"}),
              QStringLiteral("{\"Boletos\":[12345678901234567,\"007\",0],\"TipoImpressao\":0}"));
    // A print type column of the titles query is sent as it is.
    const QJsonObject doTitulo = MontaJsonImpressaoObjeto(c->Q_ParametrosPlugBoleto, *MapeamentoImpressao, {});
    EXPECT_EQ(doTitulo.value("TipoImpressao").toInt(-1), 0);
    EXPECT_EQ(doTitulo.value("Boletos").toArray(), QJsonArray{});
}

TEST_F(PlugBoleto, RegistrationStoresTheIdAndLogsInGreen)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '57' WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET RAZAO_SOCIAL = 'Águas \"Claras\" — € Ltda' WHERE CODIGO_CLIENTE = 205"));
    servico.on("POST", kLote, HttpAnswer{200, sucesso(QStringLiteral("a1"))});
    auto c = consultas();
    ui::TRichEdit log(nullptr);
    IncluiBoletosPlugBoleto(c->Q_ParametrosPlugBoleto, c->Q_Obs_Banco, &log);

    EXPECT_EQ(linhas(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO, TIPO_REMESSA FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 804")),
              QStringList{QStringLiteral("a1|PM")});
    EXPECT_EQ(linhasLog(log), QStringList{QStringLiteral("green: Boleto com título nosso número 57 foi incluído.")});

    const auto enviados = pedidos("POST", kLote);
    ASSERT_EQ(enviados.size(), 1);
    const HttpRequestRecord& r = enviados[0];
    EXPECT_EQ(r.header("content-type"), "application/json");
    EXPECT_EQ(r.header("cnpj-sh"), kCnpjSh.toUtf8());
    EXPECT_EQ(r.header("token-sh"), kToken);
    EXPECT_EQ(r.header("cnpj-cedente"), kCnpjSh.toUtf8());
    QJsonParseError erro;
    const QJsonDocument corpo = QJsonDocument::fromJson(r.body, &erro);
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << r.body.toStdString();
    ASSERT_TRUE(corpo.isArray());
    ASSERT_EQ(corpo.array().size(), 1);
    EXPECT_EQ(corpo.array().at(0).toObject().value("SacadoNome").toString(), QStringLiteral("Aguas \"Claras\" — € Ltda"));

    // An id the service gives as a long number is stored with all its digits.
    servico.on("POST", kLote, HttpAnswer{200, "{\"_dados\":{\"_sucesso\":[{\"idintegracao\":12345678901234567}]}}"});
    c->Q_ParametrosPlugBoleto.First();
    IncluiBoletosPlugBoleto(c->Q_ParametrosPlugBoleto, c->Q_Obs_Banco, nullptr);
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 804")).toString(),
              QStringLiteral("12345678901234567"));

    // The payee's own number, when the installation has one.
    qputenv("QUIRA_SERVICO_BOLETO_CNPJ_CEDENTE", "99888777000166");
    c->Q_ParametrosPlugBoleto.First();
    IncluiBoletosPlugBoleto(c->Q_ParametrosPlugBoleto, c->Q_Obs_Banco, nullptr);
    EXPECT_EQ(pedidos("POST", kLote).value(2).header("cnpj-cedente"), "99888777000166");
}

TEST_F(PlugBoleto, RegistrationFailuresByAnswer)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '57' WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
    auto c = consultas();
    const auto inclui = [&](const HttpAnswer& resposta, bool comLog) {
        servico.on("POST", kLote, resposta);
        c->Q_ParametrosPlugBoleto.First();
        ui::TRichEdit log(nullptr);
        IncluiBoletosPlugBoleto(c->Q_ParametrosPlugBoleto, c->Q_Obs_Banco, comLog ? &log : nullptr);
        return linhasLog(log);
    };
    const QString erroCpf = QStringLiteral("Ocorreu um erro:\"SacadoCPFCNPJ\":\"inválido\"");
    const HttpAnswer erro{200, falha({{"SacadoCPFCNPJ", "inválido"}})};
    EXPECT_EQ(inclui(erro, true), QStringList{QStringLiteral("red: ") + erroCpf});
    dialogos->ExpectMessage(ui::mtWarning, erroCpf, ui::mrOk);
    EXPECT_EQ(inclui(erro, false), QStringList{});
    dialogos->Verify();

    const HttpAnswer e400{400, "Campos obrigatórios ausentes"};
    const QString aviso400 = QStringLiteral(" Boleto 57 não Gerado, Verifique os campos Cedente Conta Número, Cedente Código Banco "
                                            "e/ou Cedente Convenio Número. Campos Obrigatórios.");
    dialogos->ExpectMessage(ui::mtWarning, aviso400, ui::mrOk);
    EXPECT_EQ(inclui(e400, true),
              (QStringList{QStringLiteral("red: Boleto com o título nosso número 57 não foi incluído. "),
                           QStringLiteral("red: Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente "
                                          "Convenio Número. Campos Obrigatórios. ")}));
    dialogos->ExpectMessage(QStringLiteral("Campos obrigatórios ausentes"), ui::mrOk);
    dialogos->ExpectMessage(ui::mtWarning, aviso400, ui::mrOk);
    inclui(e400, false);
    dialogos->Verify();

    const HttpAnswer e403{403, "{}"};
    EXPECT_EQ(inclui(e403, true),
              (QStringList{QStringLiteral("red: Boleto com título nosso número 57 não foi incluído. "),
                           QStringLiteral("red: Número do Banco, Conta e/ou Dígito Verificador Inválidos. ")}));
    dialogos->ExpectMessage(ui::mtWarning, QStringLiteral(" Boleto 57 não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. "),
                            ui::mrOk);
    inclui(e403, false);
    dialogos->Verify();

    // A success without an id is no registration.
    const HttpAnswer semId{200, json({{"_dados", QJsonObject{{"_sucesso", QJsonArray{QJsonObject{{"situacao", "SALVO"}}}}}}})};
    EXPECT_EQ(inclui(semId, true), QStringList{QStringLiteral("red: Boleto com título nosso número 57 não foi incluído. O serviço "
                                                              "não devolveu o id de integração do boleto.")});

    // Another error status is told too; the token reaches no text even when the service echoes it.
    const HttpAnswer e500{500, "token-sh: " + kToken};
    EXPECT_EQ(inclui(e500, true),
              QStringList{QStringLiteral("red: Boleto com título nosso número 57 não foi incluído. O serviço respondeu com o status 500.")});
    dialogos->ExpectMessage(ui::mtWarning, QStringLiteral(" Boleto 57 não Gerado, o serviço respondeu com o status 500."), ui::mrOk);
    inclui(e500, false);
    for (const ui::TShownDialog& d : dialogos->Shown())
        EXPECT_FALSE(d.text.contains(QString::fromLatin1(kToken)));
    EXPECT_TRUE(valor(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 804")).isNull());

    // An answer that is not JSON names the cause; nothing is stored.
    servico.on("POST", kLote, HttpAnswer{200, "<html>erro</html>", "text/html"});
    c->Q_ParametrosPlugBoleto.First();
    try {
        IncluiBoletosPlugBoleto(c->Q_ParametrosPlugBoleto, c->Q_Obs_Banco, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não é um JSON válido"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QString::fromLatin1(kToken)));
    }
}

TEST_F(PlugBoleto, FetchStoresTheBoletoOfEachRegisteredTitle)
{
    struct Caso {
        ModuloPlugBoleto modulo;
        QString esperado;
    };
    const Caso casos[] = {
        {ModuloPlugBoleto::Financeiro(), QStringLiteral("pb_17-12-2026_a1.pdf|1234,5|M|Justificativa do boleto")},
        {ModuloPlugBoleto::GestaoVendas(), QStringLiteral("pb_17-12-2026_a1.pdf|1234,5|A|Justificativa do boleto")},
        {ModuloPlugBoleto(QStringLiteral("OUTRO")), QStringLiteral("pb_17-12-2026_a1.pdf|1234,5||")},
    };
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'a1' WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
    serveBoleto({QStringLiteral("a1")});
    for (const Caso& caso : casos) {
        executa(QStringLiteral("DELETE FROM QUIRA_FIN.TITULO_RECEBER_BOLETO"));
        auto c = consultas(2);
        ConsultaBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, caso.modulo, QStringLiteral("Justificativa do boleto"));
        EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_ARQUIVO, VALOR_BOLETO, ORIGEM, JUSTIFICATIVA FROM QUIRA_FIN.TITULO_RECEBER_BOLETO"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = 804")),
                  QStringList{caso.esperado});
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT BOLETO_IMPRESSO FROM QUIRA_FIN.TITULO_RECEBER_BOLETO")).toByteArray(), pdf);
    EXPECT_EQ(pausas, (QList<int>{5000, 5000, 5000}));
    const auto status = pedidos("GET", kBoletos);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status[0].query, QStringLiteral("IdIntegracao=a1"));
    EXPECT_EQ(QJsonDocument::fromJson(pedidos("POST", kImpressao).value(0).body).object(),
              (QJsonObject{{"TipoImpressao", 0}, {"Boletos", QJsonArray{"a1"}}}));

    // Ids travel percent-encoded and are reduced to a plain file name.
    executa(QStringLiteral("DELETE FROM QUIRA_FIN.TITULO_RECEBER_BOLETO"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'a b/1' WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
    servico.clearRequests();
    auto c = consultas();
    ConsultaBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, ModuloPlugBoleto::Financeiro(), QString());
    EXPECT_EQ(pedidos("GET", kBoletos).value(0).query, QStringLiteral("IdIntegracao=a%20b%2F1"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = '../x' WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
    c = consultas();
    ConsultaBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, ModuloPlugBoleto::Financeiro(), QString());
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_ARQUIVO FROM QUIRA_FIN.TITULO_RECEBER_BOLETO ORDER BY ID_TITULO_RECEBER_BOLETO")),
              (QStringList{QStringLiteral("pb_17-12-2026_a b_1.pdf"), QStringLiteral("pb_17-12-2026_.._x.pdf")}));
}

TEST_F(PlugBoleto, FetchSkipsStopsAndRefuses)
{
    const auto conta = [&] { return valor(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_BOLETO")).toInt(); };
    const int antes = conta();
    // No id: nothing is asked. "[]": skipped after the status query.
    auto c = consultas();
    ConsultaBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, ModuloPlugBoleto::Financeiro(), QString());
    EXPECT_TRUE(servico.requests().isEmpty());
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'a1' WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
    servico.on("GET", kBoletos, HttpAnswer{200, situacao({})});
    c = consultas();
    ConsultaBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, ModuloPlugBoleto::Financeiro(), QString());
    EXPECT_EQ(servico.requests().size(), 1);
    EXPECT_EQ(conta(), antes);

    // A failed boleto: two boxes and the silent stop.
    serveBoleto({QStringLiteral("a1")});
    servico.on("POST", kImpressao, HttpAnswer{200, json({{"_status", "erro"}, {"_dados", QJsonObject{{"situacao", "FALHA"}}}})});
    servico.on("GET", kBoletos, [](const HttpRequestRecord& r) {
        if (r.query.startsWith(QStringLiteral("idIntegracao=")))
            return HttpAnswer{200, json({{"_dados", QJsonArray{QJsonObject{{"idintegracao", "a1"}, {"situacao", "FALHA"},
                                                                             {"motivo", "CEP do pagador inválido"}}}}})};
        return HttpAnswer{200, situacao({QStringLiteral("a1")})};
    });
    dialogos->ExpectMessage(ui::mtWarning, QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."), ui::mrOk);
    dialogos->ExpectMessage(ui::mtError, QStringLiteral("CEP do pagador inválido"), ui::mrOk);
    // Title 801 after it is left alone.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'b2' WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    auto dois = doisTitulos();
    dois->Open();
    servico.clearRequests();
    EXPECT_THROW(ConsultaBoletosPlugBoleto(*dois, ModuloPlugBoleto::Financeiro(), QString()), EAbort);
    dialogos->Verify();
    EXPECT_EQ(conta(), antes);
    for (const HttpRequestRecord& r : servico.requests())
        EXPECT_FALSE(r.query.contains(QStringLiteral("b2")) || r.body.contains("b2")) << r.query.toStdString();

    // A body that is not a PDF is neither stored nor opened.
    serveBoleto({QStringLiteral("a1")});
    servico.on("GET", kImpressao + QStringLiteral("/p1"), HttpAnswer{200, "<html>login</html>", "text/html"});
    c = consultas();
    try {
        ConsultaBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, ModuloPlugBoleto::Financeiro(), QString());
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O serviço de registro de boletos não devolveu um PDF para o boleto a1."));
    }
    EXPECT_EQ(conta(), antes);
}

TEST_F(PlugBoleto, PrintBatch)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'a1' WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
    serveBoleto({QStringLiteral("a1"), QStringLiteral("b2")});
    const QString pasta = test::makeTempDir() + u'/';
    QFile antigo(pasta + QStringLiteral("MARVOLTEPlugBoleto.pdf"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();

    auto c = consultas();
    ImprimeBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, AcaoPlugBoleto(QStringLiteral("Salvar")), nullptr, pasta);
    EXPECT_EQ(lePdf(pasta + QStringLiteral("MARVOLTEPlugBoleto.pdf")), pdf);
    EXPECT_TRUE(programas.isEmpty());
    EXPECT_EQ(pausas, QList<int>{6000});
    EXPECT_EQ(pedidos("GET", kBoletos).value(0).query, QStringLiteral("IdIntegracao=a1"));
    EXPECT_EQ(QJsonDocument::fromJson(pedidos("POST", kImpressao).value(0).body).object().value("Boletos").toArray(),
              (QJsonArray{"a1", "b2"}));

    ImprimeBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, AcaoPlugBoleto(QStringLiteral("Open")), nullptr, pasta);
    ImprimeBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, AcaoPlugBoleto(QStringLiteral("Print")), nullptr, QString());
    EXPECT_EQ(programas, (QStringList{QStringLiteral("xdg-open ") + pasta + QStringLiteral("MARVOLTEPlugBoleto.pdf"),
                                      QStringLiteral("lp ") + PastaTemporaria() + QStringLiteral("MARVOLTEPlugBoleto.pdf")}));

    // Nothing known to the service: logged, and the request still goes out.
    servico.on("GET", kBoletos, HttpAnswer{200, situacao({})});
    servico.clearRequests();
    ui::TRichEdit log(nullptr);
    ImprimeBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, AcaoPlugBoleto(QStringLiteral("Salvar")), &log, pasta);
    EXPECT_EQ(linhasLog(log), QStringList{QStringLiteral("red: Não foi possível solicitar os Boletos")});
    EXPECT_EQ(QJsonDocument::fromJson(pedidos("POST", kImpressao).value(0).body).object().value("Boletos").toArray(), QJsonArray{});

    // Two titles' ids go in one query value.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'b2' WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    auto dois = doisTitulos();
    servico.clearRequests();
    ImprimeBoletosPlugBoleto(*dois, AcaoPlugBoleto(QStringLiteral("Salvar")), nullptr, pasta);
    EXPECT_EQ(pedidos("GET", kBoletos).value(0).query, QStringLiteral("IdIntegracao=a1,b2"));

    // A PDF that is no PDF is not saved; a silent service runs out of time.
    servico.on("GET", kImpressao + QStringLiteral("/p1"), HttpAnswer{200, "{}"});
    QFile::remove(pasta + QStringLiteral("MARVOLTEPlugBoleto.pdf"));
    try {
        ImprimeBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, AcaoPlugBoleto(QStringLiteral("Open")), nullptr, pasta);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O serviço de registro de boletos não devolveu o PDF da impressão dos boletos."));
    }
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("MARVOLTEPlugBoleto.pdf")));
    SetTempoLimitePlugBoleto(std::chrono::milliseconds(200));
    HttpAnswer mudo;
    mudo.silent = true;
    servico.on("GET", kBoletos, mudo);
    try {
        ImprimeBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, AcaoPlugBoleto(QStringLiteral("Open")), nullptr, pasta);
        ADD_FAILURE() << "no error";
    } catch (const net::EHttpError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O serviço não respondeu em 200 ms: ") + servico.baseUrl() + kBoletos);
    }
}

TEST_F(PlugBoleto, SettingsAreCheckedBeforeAnythingIsSent)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'a1' WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
    qunsetenv("QUIRA_SERVICO_BOLETO_TOKEN_SH");
    auto c = consultas();
    try {
        ImprimeBoletosPlugBoleto(c->Q_SolicitaPlugBoleto, AcaoPlugBoleto(QStringLiteral("Open")), nullptr, QString());
        ADD_FAILURE() << "no error";
    } catch (const EConfiguracaoPlugBoleto& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O serviço de registro de boletos não está configurado nesta instalação (falta "
                                              "SERVICO_BOLETO_TOKEN_SH)."));
    }
    EXPECT_TRUE(servico.requests().isEmpty());

    configura(QStringLiteral("http://boletos.example"));
    try {
        LeConfiguracaoPlugBoleto();
        ADD_FAILURE() << "no error";
    } catch (const EConfiguracaoPlugBoleto& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O endereço do serviço de registro de boletos deve usar HTTPS: http://boletos.example"));
    }
    // A password or key written into the address stays out of the message, which the host prints.
    configura(QStringLiteral("http://usuario:s3nh4@boletos.example/api?chave=x"));
    try {
        LeConfiguracaoPlugBoleto();
        ADD_FAILURE() << "no error";
    } catch (const EConfiguracaoPlugBoleto& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O endereço do serviço de registro de boletos deve usar HTTPS: http://boletos.example/api"));
    }
    // The time limit is whole seconds.
    configura(servico.baseUrl());
    qputenv("QUIRA_SERVICO_BOLETO_TIMEOUT", "5");
    EXPECT_EQ(LeConfiguracaoPlugBoleto().tempoLimite, std::chrono::milliseconds(5000));
    qputenv("QUIRA_SERVICO_BOLETO_TIMEOUT", "meio");
    try {
        LeConfiguracaoPlugBoleto();
        ADD_FAILURE() << "no error";
    } catch (const EConfiguracaoPlugBoleto& e) {
        EXPECT_EQ(e.message(), QStringLiteral("SERVICO_BOLETO_TIMEOUT deve ser um número inteiro de segundos maior que zero: meio"));
    }
    qunsetenv("QUIRA_SERVICO_BOLETO_TIMEOUT");
    for (const char* aceito : {"https://boletos.example/", "http://127.0.0.1:8080", "http://localhost:9"}) {
        configura(QString::fromLatin1(aceito));
        EXPECT_NO_THROW(LeConfiguracaoPlugBoleto()) << aceito;
    }
    EXPECT_EQ(UrlBoletosLote(), QStringLiteral("https://boletos.example/api/v1/boletos/lote").replace(QStringLiteral("https://boletos.example"), QStringLiteral("http://localhost:9")));
}

TEST_F(PlugBoleto, TheServiceRoadDrawsTheOurNumberFirst)
{
    servico.on("POST", kLote, HttpAnswer{200, sucesso(QStringLiteral("a1"))});
    serveBoleto({QStringLiteral("a1")});
    const QString pasta = test::makeTempDir() + u'/';
    auto c = consultas();
    EmiteBoletosPlugBoleto(*c, ModuloPlugBoleto::Financeiro(), QStringLiteral("Registro pelo serviço"),
                           AcaoPlugBoleto(QStringLiteral("Print")), pasta);

    const QString nossoNumero =
        valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 804")).toString();
    EXPECT_EQ(nossoNumero, QStringLiteral("301"));
    const QJsonArray enviado = QJsonDocument::fromJson(pedidos("POST", kLote).value(0).body).array();
    EXPECT_EQ(enviado.at(0).toObject().value("TituloNossoNumero").toString(), nossoNumero);
    EXPECT_EQ(linhas(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO, TIPO_REMESSA FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 804")),
              QStringList{QStringLiteral("a1|PM")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_ARQUIVO, ORIGEM, JUSTIFICATIVA FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 804")),
              QStringList{QStringLiteral("pb_17-12-2026_a1.pdf|M|Registro pelo serviço")});
    EXPECT_EQ(programas, QStringList{QStringLiteral("lp ") + pasta + QStringLiteral("MARVOLTEPlugBoleto.pdf")});
}

TEST_F(PlugBoleto, AnOurNumberThatCannotBeDrawnStopsTheRoad)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'X' WHERE CODIGO_BANCO = 341"));
    auto c = consultas();
    try {
        EmiteBoletosPlugBoleto(*c, ModuloPlugBoleto::Financeiro(), QString(), AcaoPlugBoleto(QStringLiteral("Open")), QString());
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O nosso número do título 000854 não foi gerado: o boleto não foi enviado ao serviço de "
                                              "registro de boletos."));
    }
    EXPECT_TRUE(servico.requests().isEmpty());
    EXPECT_TRUE(valor(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 804")).isNull());
}

TEST_F(PlugBoleto, CutAndChangedAnswersNeverCrashNorStoreHalfAnAnswer)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '57' WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
    const QByteArray valida = sucesso(QStringLiteral("a1"));
    auto c = consultas();
    std::mt19937 sorteio(42);
    for (int i = 0; i < 60; ++i) {
        QByteArray resposta = valida;
        const int pos = int(sorteio() % quint32(valida.size()));
        if (i % 2 == 0)
            resposta.truncate(pos);
        else
            resposta[pos] = char("{}[]\",:x0 \xc3"[sorteio() % 12]);
        servico.on("POST", kLote, HttpAnswer{200, resposta});
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 804"));
        c->Q_ParametrosPlugBoleto.First();
        ui::TRichEdit log(nullptr);
        const QString caso = QString::fromUtf8(resposta);
        try {
            IncluiBoletosPlugBoleto(c->Q_ParametrosPlugBoleto, c->Q_Obs_Banco, &log);
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("não é um JSON válido"))) << e.message().toStdString();
            EXPECT_TRUE(valor(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 804"))
                            .isNull())
                << caso.toStdString();
            continue;
        }
        // A change that leaves valid JSON: told as registered (an id stored) or as an error.
        const QStringList l = linhasLog(log);
        ASSERT_EQ(l.size(), 1) << caso.toStdString();
        const bool guardado =
            !valor(QStringLiteral("SELECT ID_INTEGRACAO_PLUGBOLETO FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 804")).isNull();
        EXPECT_EQ(l[0].startsWith(QStringLiteral("green:")), guardado) << caso.toStdString();
    }
}

// The synchronous HTTP client against a loopback service: what travels, what an error says and
// what it never says (header values, the address's query).

#include "platform/net/HttpClient.h"
#include "platform/net/Json.h"
#include "tests/support/TestHttpService.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace quira;
using quira::test::HttpAnswer;

namespace {

// Sent as a header value and echoed by the failing service, so a message that repeated either
// would no longer equal the expected text.
const QByteArray kSegredo = "segredo-0123456789abcdef";

// Returns the message of the E that f throws. If nothing is thrown it records a failure and
// returns an empty string; an exception of another type passes through and fails the test.
template <class E>
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.message();
    }
    ADD_FAILURE() << "no error";
    return {};
}

} // namespace

TEST(HttpClient, SendsHeadersAndBodyAndReadsTheAnswer)
{
    test::TestHttpService servico;
    // The brackets show that the answer was built from the body received, and turn the object into
    // a JSON array for the parse at the end.
    servico.on("POST", QStringLiteral("/eco"), [](const test::HttpRequestRecord& r) {
        return HttpAnswer{200, "[" + r.body + "]"};
    });
    net::HttpClient http;
    // Header names are compared without regard to case, so the second call replaces the first: one
    // header remains and the old value never travels.
    http.setHeader("token-sh", "antigo");
    http.setHeader("Token-SH", kSegredo);
    const net::HttpResponse r = http.post(QUrl(servico.baseUrl() + QStringLiteral("/eco?x=1")), "{\"a\":\"é\"}");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "[{\"a\":\"é\"}]");
    EXPECT_EQ(r.header("content-type"), "application/json; charset=utf-8");
    // Stops the test here if no request came, because the lines below index the first one.
    ASSERT_EQ(servico.requests().size(), 1);
    EXPECT_EQ(servico.requests()[0].header("token-sh"), kSegredo);
    EXPECT_EQ(servico.requests()[0].query, QStringLiteral("x=1"));
    EXPECT_EQ(http.headerNames().size(), 1);
    EXPECT_EQ(net::parseJson(r.body, QStringLiteral("eco")).array().at(0).toObject().value("a").toString(), QStringLiteral("é"));
}

TEST(HttpClient, ErrorsNameTheCauseAndTheAddressWithoutItsQuery)
{
    test::TestHttpService servico;
    net::HttpClient http;
    http.setHeader("token-sh", kSegredo);
    const QString base = servico.baseUrl();

    // 4xx and 5xx carry status and body.
    servico.on("GET", QStringLiteral("/falha"), HttpAnswer{500, "eco do " + kSegredo});
    // The body stays available to the caller through body(), while the message is compared whole:
    // it may hold neither the echoed secret nor the id from the query.
    try {
        http.get(QUrl(base + QStringLiteral("/falha?id=secreto")));
        ADD_FAILURE() << "no error";
    } catch (const net::EHttpProtocolError& e) {
        EXPECT_EQ(e.status(), 500);
        EXPECT_EQ(e.body(), "eco do " + kSegredo);
        EXPECT_EQ(e.message(), QStringLiteral("O serviço respondeu com o status 500 em ") + base + QStringLiteral("/falha"));
    }
    // A redirect is an answer like any other: the headers go nowhere else.
    servico.on("GET", QStringLiteral("/mudou"), HttpAnswer{302, ""});
    EXPECT_EQ(http.get(QUrl(base + QStringLiteral("/mudou"))).status, 302);

    // A body cut short by a closed connection is no answer, whatever its status line said.
    HttpAnswer cortada{200, "%PDF-1.4 " + QByteArray(4000, 'x')};
    // The limit is far below the 4009 bytes of the body, so the connection closes in the middle of
    // the answer, after a status of 200.
    cortada.cutAfter = 300;
    servico.on("GET", QStringLiteral("/cortada"), cortada);
    EXPECT_EQ(mensagemDe<net::EHttpError>([&] { http.get(QUrl(base + QStringLiteral("/cortada?id=secreto"))); }),
              QStringLiteral("A conexão foi encerrada por ") + base + QStringLiteral("/cortada antes da resposta completa."));

    // A silent service runs out of time.
    HttpAnswer mudo;
    mudo.silent = true;
    servico.on("GET", QStringLiteral("/mudo"), mudo);
    // Short, to keep the test quick; it also stays in force for the requests that follow on this
    // client.
    http.setTimeout(std::chrono::milliseconds(150));
    EXPECT_EQ(mensagemDe<net::EHttpError>([&] { http.get(QUrl(base + QStringLiteral("/mudo?id=secreto"))); }),
              QStringLiteral("O serviço não respondeu em 150 ms: ") + base + QStringLiteral("/mudo"));

    // Nobody listening.
    QTcpServer livre;
    // Port 0 lets the system pick a free port. It is read before close, because a closed server no
    // longer reports it, and after the close a connection to it is refused.
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
    const quint16 porta = livre.serverPort();
    livre.close();
    const QString recusada = mensagemDe<net::EHttpError>([&] { http.get(QUrl(QStringLiteral("http://127.0.0.1:%1/x?id=1").arg(porta))); });
    EXPECT_EQ(recusada, QStringLiteral("Conexão recusada por http://127.0.0.1:%1/x.").arg(porta));

    EXPECT_EQ(mensagemDe<net::EHttpError>([&] { http.get(QUrl(QStringLiteral("ftp://x/y"))); }),
              QStringLiteral("Endereço inválido: ftp://x/y"));
    // The caller's words open the message so that the reader knows which answer was bad. Only the
    // start is compared, since the parser's own detail follows.
    EXPECT_TRUE(mensagemDe<net::EJsonError>([] { net::parseJson("{\"a\": ", QStringLiteral("A resposta de X")); })
                    .startsWith(QStringLiteral("A resposta de X não é um JSON válido:")));
}

TEST(HttpClient, OnlyHttpsOrTheLoopbackInterface)
{
    EXPECT_TRUE(net::isSecureOrLoopback(QUrl(QStringLiteral("https://boletos.example"))));
    EXPECT_TRUE(net::isSecureOrLoopback(QUrl(QStringLiteral("http://127.0.0.1:8080"))));
    EXPECT_TRUE(net::isSecureOrLoopback(QUrl(QStringLiteral("http://[::1]:8080"))));
    EXPECT_TRUE(net::isSecureOrLoopback(QUrl(QStringLiteral("http://localhost"))));
    EXPECT_FALSE(net::isSecureOrLoopback(QUrl(QStringLiteral("http://boletos.example"))));
    EXPECT_FALSE(net::isSecureOrLoopback(QUrl(QStringLiteral("http://10.0.0.1"))));
    EXPECT_FALSE(net::isSecureOrLoopback(QUrl(QStringLiteral("ftp://127.0.0.1"))));
    // User, password, query and fragment are all removed; the scheme, host, port and path stay.
    EXPECT_EQ(net::addressWithoutQuery(QUrl(QStringLiteral("https://u:p@h:1/a/b?c=d#e"))), QStringLiteral("https://h:1/a/b"));
}

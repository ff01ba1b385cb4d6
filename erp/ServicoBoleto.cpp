// quira_servico_boleto: a local stand-in of the outside boleto-registration service, for the demo.
// It listens on the loopback interface (a port of the system's choosing, printed as the first line
// of its output), accepts the requests of the module's client that carry the token of the
// environment variable QUIRA_SERVICO_BOLETO_TOKEN_SH, registers titles, answers their status and
// prepares print batches as PDF files with a page per boleto. It keeps nothing after it ends.
//
//     QUIRA_SERVICO_BOLETO_TOKEN_SH=... quira_servico_boleto

#include "platform/report/PdfOutput.h"
#include "tests/support/TestHttpService.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>
#include <cstdio>
#include <cstdlib>

namespace {

using quira::test::HttpAnswer;
using quira::test::HttpRequestRecord;

QByteArray json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Errors carry the same "_status" key as successful answers, with "erro" in place of "sucesso",
// and the reason in "_mensagem".
HttpAnswer erro(int status, const QString& texto)
{
    return HttpAnswer{status, json({{QStringLiteral("_status"), QStringLiteral("erro")}, {QStringLiteral("_mensagem"), texto}})};
}

// Holds the registered titles and print batches in memory. A title gets an id from inclui,
// consulta reports on that id, solicitaImpressao groups ids under a protocol, and impressao turns
// the protocol into a PDF. Requests reach these handlers through autorizado.
class Servico {
public:
    explicit Servico(QByteArray token) : token_(std::move(token)) {}

    // The handlers capture this object, so it has to outlive the HTTP service's use of them.
    void instala(quira::test::TestHttpService& http)
    {
        http.on("POST", QStringLiteral("/api/v1/boletos/lote"), [this](const HttpRequestRecord& r) { return autorizado(r, &Servico::inclui); });
        http.on("GET", QStringLiteral("/api/v1/boletos"), [this](const HttpRequestRecord& r) { return autorizado(r, &Servico::consulta); });
        http.on("POST", QStringLiteral("/api/v1/boletos/impressao/lote"),
                [this](const HttpRequestRecord& r) { return autorizado(r, &Servico::solicitaImpressao); });
        // The asterisk stands for the protocol, which impressao takes from the end of the path.
        http.on("GET", QStringLiteral("/api/v1/boletos/impressao/lote/*"),
                [this](const HttpRequestRecord& r) { return autorizado(r, &Servico::impressao); });
    }

private:
    // The token must match exactly, while the "cnpj-sh" header only has to be present with some
    // value. The lock is held for the whole handler, so handlers use the maps freely; they must
    // not lock mutex_ again, as a QMutex is not recursive by default.
    HttpAnswer autorizado(const HttpRequestRecord& r, HttpAnswer (Servico::*tratamento)(const HttpRequestRecord&))
    {
        if (r.header("token-sh") != token_ || r.header("cnpj-sh").isEmpty())
            return erro(401, QStringLiteral("Token inválido"));
        QMutexLocker lock(&mutex_);
        return (this->*tratamento)(r);
    }

    // Takes a JSON array of titles and answers for each one. With three titles, the second lacking
    // SacadoCPFCNPJ, the answer is still 200, with two entries in "_sucesso" and one in "_falha".
    HttpAnswer inclui(const HttpRequestRecord& r)
    {
        QJsonParseError e;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body, &e);
        if (e.error != QJsonParseError::NoError || !doc.isArray())
            return erro(400, QStringLiteral("Corpo inválido"));
        QJsonArray sucesso, falha;
        for (const QJsonValue& v : doc.array()) {
            const QJsonObject t = v.toObject();
            // A title without the assignor's account or bank refuses the whole request. toString()
            // gives an empty text for values that are not strings too, so an account sent as a
            // JSON number counts as missing.
            if (t.value(QStringLiteral("CedenteContaNumero")).toString().isEmpty()
                || t.value(QStringLiteral("CedenteContaCodigoBanco")).toString().isEmpty())
                return erro(400, QStringLiteral("Campos do cedente obrigatórios"));
            // A missing payer document fails this title alone, and the loop goes on with the
            // others.
            if (t.value(QStringLiteral("SacadoCPFCNPJ")).toString().isEmpty()) {
                falha.append(QJsonObject{{QStringLiteral("_erro"),
                                          QJsonObject{{QStringLiteral("erros"),
                                                       QJsonObject{{QStringLiteral("SacadoCPFCNPJ"), QStringLiteral("inválido")}}}}}});
                continue;
            }
            // The Id128 form is 32 hexadecimal digits without braces or hyphens, of which the
            // first ten are kept.
            const QString id = QUuid::createUuid().toString(QUuid::Id128).left(10);
            // The whole title is kept, because impressao later prints its fields.
            boletos_[id] = t;
            sucesso.append(QJsonObject{{QStringLiteral("idintegracao"), id}, {QStringLiteral("situacao"), QStringLiteral("SALVO")}});
        }
        return HttpAnswer{200, json({{QStringLiteral("_status"), QStringLiteral("sucesso")},
                                     {QStringLiteral("_dados"), QJsonObject{{QStringLiteral("_sucesso"), sucesso},
                                                                            {QStringLiteral("_falha"), falha}}}})};
    }

    // Ids that are not registered are left out of the answer instead of causing an error. Known
    // ones are always "REGISTRADO": no state is stored per title.
    HttpAnswer consulta(const HttpRequestRecord& r)
    {
        // The parameter is accepted in two spellings. Its value is a comma-separated list, and
        // empty parts are skipped: "a,,b" asks for a and b.
        QString ids = r.queryItem(QStringLiteral("IdIntegracao"));
        if (ids.isEmpty())
            ids = r.queryItem(QStringLiteral("idIntegracao"));
        QJsonArray dados;
        for (const QString& id : ids.split(u',', Qt::SkipEmptyParts))
            if (boletos_.contains(id))
                dados.append(QJsonObject{{QStringLiteral("idintegracao"), id},
                                         {QStringLiteral("situacao"), QStringLiteral("REGISTRADO")},
                                         {QStringLiteral("motivo"), QString()}});
        return HttpAnswer{200, json({{QStringLiteral("_status"), QStringLiteral("sucesso")}, {QStringLiteral("_dados"), dados}})};
    }

    // Only records the ids under a new protocol; the PDF is made when impressao is asked for it. A
    // body that cannot be parsed yields an empty list, and still a protocol.
    HttpAnswer solicitaImpressao(const HttpRequestRecord& r)
    {
        const QJsonObject pedido = QJsonDocument::fromJson(r.body).object();
        QStringList ids;
        // An id may arrive as a JSON number. Seventeen significant digits keep 1234567890 as it
        // is, where the default of six would give "1.23457e+09".
        for (const QJsonValue& v : pedido.value(QStringLiteral("Boletos")).toArray())
            ids << (v.isString() ? v.toString() : QString::number(v.toDouble(), 'g', 17));
        const QString protocolo = QUuid::createUuid().toString(QUuid::Id128).left(12);
        lotes_[protocolo] = ids;
        return HttpAnswer{200, json({{QStringLiteral("_status"), QStringLiteral("sucesso")},
                                     {QStringLiteral("_dados"), QJsonObject{{QStringLiteral("situacao"), QStringLiteral("PROCESSANDO")},
                                                                            {QStringLiteral("protocolo"), protocolo}}}})};
    }

    HttpAnswer impressao(const HttpRequestRecord& r)
    {
        const QString protocolo = r.path.section(u'/', -1);
        // Checked before the lookup below, since operator[] on the map would add an empty batch
        // for an unknown protocol.
        if (!lotes_.contains(protocolo))
            return erro(404, QStringLiteral("Protocolo desconhecido"));
        quira::report::Document doc;
        for (const QString& id : lotes_[protocolo]) {
            // An unknown id gives an empty object, so its page is still made, with the labels and
            // no values.
            const QJsonObject t = boletos_.value(id);
            quira::report::Page page;
            page.sizeMm = QSizeF(210, 297);
            const QStringList linhas{
                QStringLiteral("Boleto registrado (serviço de demonstração)"),
                QStringLiteral("Id de integração: ") + id,
                QStringLiteral("Pagador: ") + t.value(QStringLiteral("SacadoNome")).toString(),
                QStringLiteral("Nosso número: ") + t.value(QStringLiteral("TituloNossoNumero")).toString(),
                QStringLiteral("Documento: ") + t.value(QStringLiteral("TituloNumeroDocumento")).toString(),
                QStringLiteral("Vencimento: ") + t.value(QStringLiteral("TituloDataVencimento")).toString(),
                QStringLiteral("Valor: R$ ") + t.value(QStringLiteral("TituloValor")).toString(),
                t.value(QStringLiteral("TituloMensagem01")).toString(),
                t.value(QStringLiteral("TituloMensagem02")).toString(),
            };
            for (int i = 0; i < linhas.size(); ++i) {
                quira::report::PageItem item;
                // Lines are 7 mm high and start 8 mm apart: the first at 20 mm from the top, the
                // ninth at 84. An empty message keeps its place.
                item.rect = QRectF(20, 20 + 8 * i, 170, 7);
                item.lines = {quira::report::TextLine{linhas[i], i == 0}};
                page.items << item;
            }
            doc.pages << page;
        }
        // A batch without ids would give a document without pages, so it gets one page saying so.
        if (doc.pages.isEmpty()) {
            quira::report::Page page;
            page.sizeMm = QSizeF(210, 297);
            quira::report::PageItem item;
            item.rect = QRectF(20, 20, 170, 7);
            item.lines = {quira::report::TextLine{QStringLiteral("Nenhum boleto neste lote."), true}};
            page.items << item;
            doc.pages << page;
        }
        // The protocol names the file, so asking again writes the same file anew from the current
        // titles.
        const QString caminho = pasta_.filePath(protocolo + QStringLiteral(".pdf"));
        quira::report::writePdf(doc, caminho);
        QFile f(caminho);
        // This also catches a PDF that could not be written, if no file is there to open.
        if (!f.open(QIODevice::ReadOnly))
            return erro(500, QStringLiteral("PDF indisponível"));
        return HttpAnswer{200, f.readAll(), "application/pdf"};
    }

    QByteArray token_;
    // Guards boletos_ and lotes_; taken in autorizado.
    QMutex mutex_;
    QMap<QString, QJsonObject> boletos_;
    QMap<QString, QStringList> lotes_;
    // The folder and its PDFs are removed when this object is destroyed.
    QTemporaryDir pasta_;
};

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is built, which picks its platform then. A
    // platform already chosen in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QByteArray token = qgetenv("QUIRA_SERVICO_BOLETO_TOKEN_SH");
    if (token.isEmpty()) {
        std::fputs("quira_servico_boleto: QUIRA_SERVICO_BOLETO_TOKEN_SH is not set\n", stderr);
        return 2;
    }
    // Declared before the HTTP service and so destroyed after it, which keeps the handlers'
    // pointer valid while that service exists.
    Servico servico(token);
    quira::test::TestHttpService http;
    if (http.port() == 0) {
        std::fputs("quira_servico_boleto: cannot listen on 127.0.0.1\n", stderr);
        return 2;
    }
    // The routes are in place before the port is printed, so a client that starts on reading the
    // port finds them.
    servico.instala(http);
    std::printf("%u\n", unsigned(http.port()));
    // Output to a pipe is buffered, and a program waiting for the port would not see it while the
    // event loop runs.
    std::fflush(stdout);
    return app.exec();
}

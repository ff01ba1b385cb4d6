/*
 * Carries out blocking HTTP calls: get() and post() both go through send(), which checks the
 * address, copies the stored headers onto the request, waits in a nested event loop and sorts the
 * outcome into a response or an exception. The order of the tests after the loop matters: timeout
 * first, then a missing status, then a broken body, then 4xx and 5xx. Addresses are reduced by
 * addressWithoutQuery() before they enter an error text.
 */
#include "platform/net/HttpClient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace quira::net {

// The first match in list order wins. An absent header and one with an empty value look the same
// to the caller.
QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

void HttpClient::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& h : headers_)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Only the value changes: setting "accept" after "Accept" keeps the first spelling and
            // its place in the list.
            h.second = value;
            return;
        }
    headers_.append({name, value});
}

QList<QByteArray> HttpClient::headerNames() const
{
    QList<QByteArray> names;
    for (const auto& h : headers_)
        names << h.first;
    return names;
}

HttpResponse HttpClient::get(const QUrl& url)
{
    return send("GET", url, nullptr);
}

HttpResponse HttpClient::post(const QUrl& url, const QByteArray& body)
{
    return send("POST", url, &body);
}

namespace {

// Qt's own error texts for protocol errors repeat the whole address (query included); ours name
// the cause and the address without its query.
QString networkErrorText(QNetworkReply::NetworkError error, const QString& address)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Conexão recusada por %1.").arg(address);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("A conexão foi encerrada por %1 antes da resposta completa.").arg(address);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Servidor não encontrado: %1.").arg(address);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Falha na conexão segura (TLS) com %1.").arg(address);
    default:
        return QStringLiteral("Falha de comunicação com %1 (erro de rede %2).").arg(address).arg(int(error));
    }
}

} // namespace

HttpResponse HttpClient::send(const QByteArray& method, const QUrl& url, const QByteArray* body)
{
    const QString address = addressWithoutQuery(url);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty())
        throw EHttpError(QStringLiteral("Endereço inválido: %1").arg(address.isEmpty() ? QStringLiteral("(vazio)") : address));

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& h : headers_)
        request.setRawHeader(h.first, h.second);

    // A null body marks a GET; an empty array does not, so post() with an empty body still goes
    // out as a POST.
    QNetworkReply* reply = body ? manager.sendCustomRequest(request, method, *body) : manager.get(request);
    // The manager is the reply's parent. Declared after it, this owner is destroyed first and
    // takes the reply out of the manager's children, so it is not deleted twice.
    std::unique_ptr<QNetworkReply> owner(reply);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // Set before abort(), which itself ends the reply with an error; the flag is what tells a
        // timeout from other network failures below.
        timedOut = true;
        reply->abort();
        loop.quit();
    });
    timer.start(timeout_);
    // A reply that has already finished may have no signal left to end the loop. Clicks and keys
    // are held back while waiting, but timers and other events still run, so code of the caller's
    // program can be entered from here.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    if (timedOut) {
        // 60000 ms is shown as "60 s", 1500 ms as "1500 ms".
        const auto ms = timeout_.count();
        const QString tempo = ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
        throw EHttpError(QStringLiteral("O serviço não respondeu em %1: %2").arg(tempo, address));
    }

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid())
        throw EHttpError(networkErrorText(reply->error(), address));

    // A connection that breaks after the status line leaves a body cut short: no answer at all.
    // Status-carrying errors (content, protocol, server: codes from ContentAccessDenied on) are
    // the 4xx and 5xx answers handled below.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied)
        throw EHttpError(networkErrorText(reply->error(), address));

    HttpResponse response;
    response.status = statusAttr.toInt();
    response.body = reply->readAll();
    for (const auto& h : reply->rawHeaderPairs())
        response.headers.append(h);
    // Redirects are not followed, so a 3xx is returned like a 2xx and the caller must look at the
    // status.
    if (response.status >= 400)
        throw EHttpProtocolError(response.status, response.body,
                                 QStringLiteral("O serviço respondeu com o status %1 em %2").arg(response.status).arg(address));
    return response;
}

QString addressWithoutQuery(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

bool isSecureOrLoopback(const QUrl& url)
{
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

} // namespace quira::net

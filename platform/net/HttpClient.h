#pragma once
// A synchronous HTTP client: each request runs in a local event loop on the calling thread and
// returns when the answer is complete, the connection failed or the request's time ran out.
//
// Header values may hold secrets (access tokens): no header value ever reaches an error text, and
// the client logs nothing. An address in an error text is shown without its query, which may carry
// identifiers of the caller's data. Redirects are not followed, so the headers go to the address
// asked for and nowhere else.

#include "platform/base/Errors.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>

namespace quira::net {

struct HttpResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const;   // case-insensitive; empty when absent
};

// The request did not get an answer: refused or broken connection, a timeout, a bad address.
class EHttpError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EHttpError"); }
};

// The service answered with a 4xx or 5xx status. The message names the status and the address;
// the body is kept for callers that show or read the service's own explanation.
class EHttpProtocolError : public EHttpError {
public:
    EHttpProtocolError(int status, QByteArray body, const QString& message)
        : EHttpError(message), status_(status), body_(std::move(body)) {}
    int status() const { return status_; }
    const QByteArray& body() const { return body_; }
    QString className() const override { return QStringLiteral("EIdHTTPProtocolException"); }

private:
    int status_;
    QByteArray body_;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sent with every request; a later value for the same name replaces the earlier one.
    void setHeader(const QByteArray& name, const QByteArray& value);
    QList<QByteArray> headerNames() const;
    // How long one request may take from its start to the end of its answer (default 60 s).
    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }

    HttpResponse get(const QUrl& url);
    HttpResponse post(const QUrl& url, const QByteArray& body);

private:
    HttpResponse send(const QByteArray& method, const QUrl& url, const QByteArray* body);

    QList<QPair<QByteArray, QByteArray>> headers_;
    std::chrono::milliseconds timeout_{60000};
};

// The address as errors and logs may show it: scheme, host, port and path, no query, no user.
QString addressWithoutQuery(const QUrl& url);

// "https://" addresses, and plain "http://" only to the loopback interface (local stand-ins and tests).
bool isSecureOrLoopback(const QUrl& url);

} // namespace quira::net

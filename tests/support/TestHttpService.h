#pragma once
// An HTTP/1.1 service on 127.0.0.1 (a port of the system's choosing) that plays an outside
// service: answers scripted per method and path, every request recorded. It runs on a thread of
// its own, so a client that blocks the calling thread in its own event loop is served; nothing
// waits on a clock. Tests use it in place of the network; the host's demo stand-in of the boleto
// service runs the same class.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

namespace quira::test {

struct HttpRequestRecord {
    QByteArray method;
    QString path;     // decoded
    QString query;    // as sent (percent-encoded), without the "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const;   // case-insensitive; empty when absent
    // The value of a query item, decoded.
    QString queryItem(const QString& name) const;
};

struct HttpAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    bool silent = false;   // keeps the connection open and never answers
    qsizetype cutAfter = -1;   // >= 0: only that many bytes of the body, then the connection closes
};

class TestHttpService {
public:
    using Handler = std::function<HttpAnswer(const HttpRequestRecord&)>;

    TestHttpService();
    ~TestHttpService();
    TestHttpService(const TestHttpService&) = delete;
    TestHttpService& operator=(const TestHttpService&) = delete;

    quint16 port() const;
    QString baseUrl() const;   // "http://127.0.0.1:PORT"

    // Answers METHOD PATH (exact path; with a trailing "*", every path with that beginning).
    // A later rule for the same key replaces the earlier one; unmatched requests get 404.
    void on(const QByteArray& method, const QString& path, Handler handler);
    void on(const QByteArray& method, const QString& path, const HttpAnswer& answer);
    // The answers to METHOD PATH in turn; the last one repeats.
    void onSequence(const QByteArray& method, const QString& path, QList<HttpAnswer> answers);

    QList<HttpRequestRecord> requests() const;
    void clearRequests();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace quira::test

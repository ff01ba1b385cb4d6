/*
 * Runs a scripted HTTP server on a thread of its own, which the constructor starts and the
 * destructor joins. The service thread gathers a connection's bytes until a request is complete,
 * records it, picks a handler by "METHOD path" and writes the answer, if there is to be one. Rules
 * and recorded requests are shared with the calling threads under one mutex, which is released
 * before a handler runs. Handlers therefore execute on the service thread, and whatever they
 * capture must be usable from there.
 */
#include "tests/support/TestHttpService.h"

#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <future>
#include <map>

namespace quira::test {

QByteArray HttpRequestRecord::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

QString HttpRequestRecord::queryItem(const QString& name) const
{
    // The query is stored as sent, so percent-escapes are decoded only here, after the items have
    // been split at "&" and "=".
    return QUrlQuery(query).queryItemValue(name, QUrl::FullyDecoded);
}

struct TestHttpService::State {
    // Guards rules and requests; port and thread are set up by the constructor before callers can
    // use the object.
    mutable QMutex mutex;
    std::map<QString, Handler> rules;   // "METHOD path"
    QList<HttpRequestRecord> requests;
    quint16 port = 0;
    QThread* thread = nullptr;
};

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

class ServiceThread : public QThread {
public:
    ServiceThread(TestHttpService::State* state, std::promise<quint16> ready) : state_(state), ready_(std::move(ready)) {}

protected:
    void run() override
    {
        // Created inside run() so that the server and its sockets belong to this thread and exec()
        // below delivers their signals.
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            // Zero reports the failed listen; without a value the constructor would wait on its
            // future forever.
            ready_.set_value(0);
            return;
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                socket->setParent(&server);
                // A request may arrive in several reads, so the bytes collect here; the readyRead
                // lambda shares ownership and keeps the buffer as long as the connection.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    serve(socket, *buffer);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        ready_.set_value(server.serverPort());
        exec();
    }

private:
    // Answers one complete request of the buffer (one request per connection).
    void serve(QTcpSocket* socket, QByteArray& buffer)
    {
        // Until the blank line that ends the headers has arrived, nothing is parsed and the next
        // readyRead tries again.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        HttpRequestRecord r;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        const QByteArray target = first.value(1);
        const qsizetype q = target.indexOf('?');
        r.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
        r.query = q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
        qsizetype length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            r.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // The 4 counts the "\r\n\r\n" itself: with headers ending at offset 60 and a
        // Content-Length of 10, the request is complete at 74 bytes. Earlier calls return before
        // recording anything, so a request sent in pieces is recorded once.
        if (buffer.size() < end + 4 + length)
            return;
        r.body = buffer.mid(end + 4, length);
        buffer.clear();

        // The handler is copied out under the lock and called after it is released, so it may
        // itself call on() or requests(), which take the same non-recursive mutex.
        TestHttpService::Handler handler;
        {
            QMutexLocker lock(&state_->mutex);
            state_->requests.append(r);
            const QString key = QString::fromLatin1(r.method) + u' ' + r.path;
            auto it = state_->rules.find(key);
            if (it != state_->rules.end())
                handler = it->second;
            else
                for (const auto& [k, h] : state_->rules)
                    if (k.endsWith(u'*') && key.startsWith(k.chopped(1)))
                        handler = h;
        }
        HttpAnswer a;
        if (handler)
            a = handler(r);
        else
            a = HttpAnswer{404, "{\"erro\": \"caminho desconhecido\"}"};
        // The request is already recorded by now, so a test can still see it while its client
        // waits.
        if (a.silent)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) + "\r\n";
        out += "Content-Type: " + a.contentType + "\r\n";
        // Gives the full body size even when cutAfter shortens what is sent: a 10-byte body cut
        // after 4 announces 10, so the client can tell that the answer broke off.
        out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += a.cutAfter >= 0 ? a.body.left(a.cutAfter) : a.body;
        socket->write(out);
        // Closes only after the pending bytes have been written.
        socket->disconnectFromHost();
    }

    TestHttpService::State* state_;
    std::promise<quint16> ready_;
};

} // namespace

TestHttpService::TestHttpService() : state_(std::make_shared<State>())
{
    std::promise<quint16> ready;
    std::future<quint16> port = ready.get_future();
    state_->thread = new ServiceThread(state_.get(), std::move(ready));
    state_->thread->start();
    // Blocks until the thread has tried to listen, so port() and baseUrl() are valid as soon as
    // the constructor returns.
    state_->port = port.get();
}

TestHttpService::~TestHttpService()
{
    state_->thread->quit();
    // The thread uses the state through a raw pointer, so it must have ended before state_ is
    // released.
    state_->thread->wait();
    delete state_->thread;
}

quint16 TestHttpService::port() const
{
    return state_->port;
}

QString TestHttpService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(state_->port);
}

void TestHttpService::on(const QByteArray& method, const QString& path, Handler handler)
{
    QMutexLocker lock(&state_->mutex);
    state_->rules[QString::fromLatin1(method) + u' ' + path] = std::move(handler);
}

void TestHttpService::on(const QByteArray& method, const QString& path, const HttpAnswer& answer)
{
    on(method, path, [answer](const HttpRequestRecord&) { return answer; });
}

void TestHttpService::onSequence(const QByteArray& method, const QString& path, QList<HttpAnswer> answers)
{
    // Shared pointers, because std::function copies its target and serve() copies the handler for
    // each request; every copy must draw from the same list.
    auto left = std::make_shared<QList<HttpAnswer>>(std::move(answers));
    auto mutex = std::make_shared<QMutex>();
    on(method, path, [left, mutex](const HttpRequestRecord&) {
        QMutexLocker lock(mutex.get());
        // With answers A and B the requests get A, B, B and so on. An empty list yields a default
        // HttpAnswer: status 200 with an empty body.
        return left->size() > 1 ? left->takeFirst() : left->value(0);
    });
}

QList<HttpRequestRecord> TestHttpService::requests() const
{
    QMutexLocker lock(&state_->mutex);
    return state_->requests;
}

void TestHttpService::clearRequests()
{
    QMutexLocker lock(&state_->mutex);
    state_->requests.clear();
}

} // namespace quira::test

#include "platform/db/Engine.h"

#include <QHash>
#include <QMutex>
#include <atomic>

namespace quira::db {

namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, ConnectionFactory> drivers;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Unique across sessions, so that a token never names a transaction of another session.
std::atomic<quint64> lastToken{0};

} // namespace

// ---------------------------------------------------------------- transactions of a session

void Connection::settleTransaction()
{
    if (inTransaction())
        return;
    if (running_ != 0 && commitReported_)
        committed_.insert(running_);
    running_ = 0;
    commitReported_ = false;
}

void Connection::reportRollback()
{
    running_ = 0;
    commitReported_ = false;
}

quint64 Connection::transactionToken()
{
    settleTransaction();
    if (!inTransaction())
        return 0;
    if (running_ == 0) {
        running_ = ++lastToken;
        commitReported_ = false;
    }
    return running_;
}

bool Connection::tokenStillValid(quint64 token)
{
    if (token == 0)
        return true;
    settleTransaction();
    return token == running_ || committed_.count(token) != 0;
}

// ---------------------------------------------------------------- drivers

void registerDriver(const QString& name, ConnectionFactory factory)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.drivers.insert(name.trimmed().toUpper(), std::move(factory));
}

std::unique_ptr<Connection> openConnection(const QString& driver, const QStringList& params)
{
    ConnectionFactory factory;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        factory = r.drivers.value(driver.trimmed().toUpper());
    }
    if (!factory)
        throw EDatabaseError(QStringLiteral("Driver '%1' is not installed").arg(driver));
    std::unique_ptr<Connection> connection = factory(params);
    if (!connection)
        throw EDatabaseError(QStringLiteral("Driver '%1' could not open a connection").arg(driver));
    return connection;
}

} // namespace quira::db

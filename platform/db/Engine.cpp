/*
 * Fallback column reading for engines, the session's transaction record, and a process-wide table
 * of drivers. A token is handed out only when asked for inside a transaction; settling later files
 * it as committed or drops it, and validity checks settle first so they judge the current state.
 */
#include "platform/db/Engine.h"

#include "platform/db/Convert.h"

#include <QHash>
#include <QMutex>
#include <atomic>

namespace quira::db {

ColumnData Statement::columnData(int index) const
{
    Value v = column(index);
    ColumnData out;
    out.type = v.type;
    switch (v.type) {
    case ValueType::Null:
        break;
    case ValueType::Integer:
        out.i = v.i;
        break;
    case ValueType::Float:
        out.f = v.f;
        break;
    case ValueType::DateTime:
        if (v.dt.isValid())
            out.i = detail::wallMsecs(v.dt);
        else
            out.type = ValueType::Null;
        break;
    case ValueType::Text:
    case ValueType::Blob: {
        if (columnBytes_.size() <= size_t(index))
            columnBytes_.resize(size_t(index) + 1);
        // One buffer per column keeps the returned view alive after v is gone; reading the same
        // column again replaces it, other columns' views stay.
        QByteArray& bytes = columnBytes_[size_t(index)];
        bytes = v.type == ValueType::Text ? v.s.toUtf8() : v.b;
        if (v.type == ValueType::Text && bytes.isEmpty())
            out.type = ValueType::Null;
        out.data = bytes.constData();
        out.size = bytes.size();
        break;
    }
    }
    return out;
}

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
    // Only a reported commit keeps the token: with 7 running, a reported end stores 7, while an
    // unreported one forgets it, so 7 then counts as rolled back.
    if (running_ != 0 && commitReported_)
        committed_.insert(running_);
    running_ = 0;
    commitReported_ = false;
}

void Connection::reportRollback()
{
    // Also drops a commit report, so a commit that failed is not recorded as done.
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
        // A report left by an earlier transaction that had no token must not count for this one.
        commitReported_ = false;
    }
    return running_;
}

bool Connection::tokenStillValid(quint64 token)
{
    if (token == 0)
        return true;
    settleTransaction();
    // Token 0 has returned above, so it cannot match an idle running_ of 0.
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
    // Copied out so the factory runs without the lock; one that used the registry would otherwise
    // deadlock.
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

#include "platform/db/Engine.h"

#include <QHash>
#include <QMutex>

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

} // namespace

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

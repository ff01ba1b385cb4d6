#include "database/Database.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>

// Compiled-in schema and demo files live in a resource of this static library.
static void initDatabaseResources()
{
    Q_INIT_RESOURCE(database_files);
}

namespace quira::database {

namespace {
constexpr int kSchemaVersion = 1;

void ensureResources()
{
    static const bool done = [] {
        initDatabaseResources();
        return true;
    }();
    (void)done;
}
} // namespace

QStringList schemaFiles()
{
    ensureResources();
    QStringList files;
    QDirIterator it(QStringLiteral(":/quira/database/schema"), {QStringLiteral("*.sql")}, QDir::Files);
    while (it.hasNext())
        files << it.next();
    std::sort(files.begin(), files.end());
    return files;
}

// The demo company first, then what later work adds to it, in name order.
QStringList demoFiles()
{
    ensureResources();
    const QString first = QStringLiteral(":/quira/database/demo/demo.sql");
    QStringList files{first};
    QStringList more;
    QDirIterator it(QStringLiteral(":/quira/database/demo"), {QStringLiteral("*.sql")}, QDir::Files);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f != first)
            more << f;
    }
    std::sort(more.begin(), more.end());
    return files + more;
}

QString fileText(const QString& resourcePath)
{
    ensureResources();
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly))
        throw db::EDatabaseError(QStringLiteral("Cannot read %1").arg(resourcePath));
    return QString::fromUtf8(f.readAll());
}

bool hasSchema(SqliteConnection& connection)
{
    return connection.queryValue(QStringLiteral("PRAGMA user_version")).i >= kSchemaVersion;
}

void createSchema(SqliteConnection& connection)
{
    registerPackages();
    const bool own = !connection.inTransaction();
    if (own)
        connection.begin();
    try {
        for (const QString& file : schemaFiles()) {
            try {
                connection.executeScript(fileText(file));
            } catch (const db::EDatabaseError& e) {
                throw db::EDatabaseError(QStringLiteral("%1: %2").arg(file.section(u'/', -1), e.message()), e.statement(), e.code());
            }
        }
        connection.executeRaw(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        if (own)
            connection.commit();
    } catch (...) {
        if (own)
            connection.rollback();
        throw;
    }
}

void loadDemoData(SqliteConnection& connection)
{
    const bool own = !connection.inTransaction();
    if (own)
        connection.begin();
    try {
        for (const QString& file : demoFiles())
            connection.executeScript(fileText(file));
        if (own)
            connection.commit();
    } catch (...) {
        if (own)
            connection.rollback();
        throw;
    }
}

std::unique_ptr<SqliteConnection> openDatabase(const QString& path, const OpenOptions& options, bool demoWhenNew)
{
    registerPackages();
    auto c = db::sqlite::openSqlite(path, options);
    if (!hasSchema(*c)) {
        createSchema(*c);
        if (demoWhenNew)
            loadDemoData(*c);
    }
    return c;
}

std::unique_ptr<SqliteConnection> createMemoryDatabase(bool demo)
{
    return openDatabase(QStringLiteral(":memory:"), {}, demo);
}

void registerEmbeddedDriver(bool demoWhenNew)
{
    registerPackages();
    db::sqlite::registerSqliteDriver([demoWhenNew](SqliteConnection& c) {
        if (!hasSchema(c)) {
            createSchema(c);
            if (demoWhenNew)
                loadDemoData(c);
        }
    });
}

} // namespace quira::database

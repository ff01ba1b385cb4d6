/*
 * Makes and opens the product's SQLite databases from SQL files compiled into the library. Opening
 * first looks at what a file holds: an empty database gets the schema and, if asked, the demo
 * data; one with this build's version and signature is used as it is; any other is refused with
 * the reason. The schema scripts, the version row, the demo data and a variant run in one
 * transaction, so a failure leaves no half-made database. The loading functions can also be called
 * alone: each joins a transaction already open or starts its own.
 */
#include "database/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <utility>
#include <sqlite3.h>

// Compiled-in schema and demo files live in a resource of this static library.
static void initDatabaseResources()
{
    // Resources in a static library are not registered unless something refers to them. The macro
    // cannot be used inside a namespace, hence the global function around it.
    Q_INIT_RESOURCE(database_files);
}

namespace quira::database {

namespace {
// Stored both in the version table and in SQLite's user_version. Raising it makes databases of the
// earlier number be refused, since nothing here upgrades them.
constexpr int kSchemaVersion = 1;

void ensureResources()
{
    // A static initialiser runs once, even with several threads, so each function that reads
    // resources can call this freely.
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
    // The iterator promises no order, and the scripts run in the order returned here. Names
    // compare as text, so a file starting with 10 would come before one starting with 2.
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
    // Without the Subdirectories flag the iterator stays in this folder, so the scripts under
    // demo/variants are not loaded as demo data.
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

int schemaVersion()
{
    return kSchemaVersion;
}

QString schemaSignature()
{
    // Computed once per process, as the compiled-in files cannot change while it runs. Each file
    // adds its name, a zero byte and its text, so renaming a file or editing even a comment in it
    // gives another signature, and databases made before are then refused.
    static const QString signature = [] {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const QString& file : schemaFiles()) {
            hash.addData(file.section(u'/', -1).toUtf8());
            // The length is given because a plain "\0" would be read as an empty string; the byte
            // marks where the name ends and the text begins.
            hash.addData(QByteArrayView("\0", 1));
            hash.addData(fileText(file).toUtf8());
        }
        return QString::fromLatin1(hash.result().toHex());
    }();
    return signature;
}

namespace {

// The name as stored in the file. Scripts write QUIRA.VERSAO_ESQUEMA, but a search in
// sqlite_master needs this flat form with two underscores.
const QString VersionTable = QStringLiteral("QUIRA__VERSAO_ESQUEMA");

// Only the stored name is turned to upper case, so flatName must be given in upper case.
bool hasTable(SqliteConnection& connection, const QString& flatName)
{
    return connection
               .queryValue(QStringLiteral("select count(*) from sqlite_master where type = 'table' and upper(name) = :n"),
                           {{QStringLiteral("n"), db::Value::text(flatName)}})
               .i
           > 0;
}

// The product's tables (all have a schema-qualified name), and the tables that are not the
// engine's own (DUAL, sequences, the session tables' definitions, the database users, which it
// keeps in any file it opened).
const QString ProductTablesSql = QStringLiteral("select count(*) from sqlite_master where name like '%\\_\\_%' escape '\\'");
// An underscore matches any character in LIKE, hence the escapes. Testing tbl_name instead of name
// also leaves out the indexes that belong to the engine's tables.
const QString NonEngineTablesSql = QStringLiteral(
    "select count(*) from sqlite_master where tbl_name not like 'sqlite\\_%' escape '\\' "
    "and upper(tbl_name) not in ('DUAL', 'QUIRA_SEQUENCE', 'QUIRA_SESSION_TABLE', 'QUIRA_DATABASE_USER')");
const QString AnotherProgram = QStringLiteral("it holds no table of this product, but tables of another program; ");

QString currentSchema()
{
    return QStringLiteral("this build uses schema version %1 (signature %2)").arg(kSchemaVersion).arg(schemaSignature().left(12));
}

QString refusal(const QString& path, const QString& why)
{
    const QString which = path.isEmpty() ? QStringLiteral("The database") : QStringLiteral("The database ") + path;
    return which + QStringLiteral(" was not made by this build and is not used: ") + why
           + QStringLiteral(". Open it with the build that made it, or make a new one.");
}

// Another program's database file is refused before the engine, which keeps its own tables in
// every file it opens, writes anything into it.
void refuseAnotherProgramsFile(const QString& path)
{
    // The size is 0 for a missing file as well, so a database still to be created passes here.
    if (QFileInfo(path).size() == 0)
        return;
    sqlite3* handle = nullptr;
    const bool opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    auto count = [handle](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        // -1 stands for a failed query. It is neither 0 nor above 0, so a file that cannot be read
        // as a database is not called foreign here and goes on to the normal open.
        const qint64 n = sqlite3_prepare_v2(handle, text.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW
                             ? sqlite3_column_int64(st, 0)
                             : -1;
        sqlite3_finalize(st);
        return n;
    };
    const bool foreign = opened && count(ProductTablesSql) == 0 && count(NonEngineTablesSql) > 0;
    // Closed before the throw, and also after a failed open, which can still leave a handle to
    // release.
    sqlite3_close(handle);
    if (foreign)
        throw db::EDatabaseError(refusal(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), AnotherProgram + currentSchema()));
}

// Why a database is not current, in words.
QString otherSchema(SqliteConnection& connection)
{
    const QString current = currentSchema();
    if (connection.queryValue(ProductTablesSql).i == 0)
        return AnotherProgram + current;
    if (!hasTable(connection, VersionTable))
        return QStringLiteral("it was made by an earlier build that recorded no schema version; ") + current;
    auto st = connection.prepare(QStringLiteral("select VERSAO, ASSINATURA from ") + VersionTable);
    if (!st->step())
        return QStringLiteral("its schema version is not recorded; ") + current;
    return QStringLiteral("it has schema version %1 (signature %2); ")
               .arg(st->column(0).i)
               .arg(st->column(1).s.left(12))
           + current;
}

// Empty: create; current: use; anything else: refuse, leaving the file as it is.
bool prepareSchema(SqliteConnection& connection, const QString& path)
{
    switch (schemaState(connection)) {
    case SchemaState::Empty:
        createSchema(connection);
        return true;
    case SchemaState::Current:
        return false;
    case SchemaState::Other:
        break;
    }
    throw db::EDatabaseError(refusal(path, otherSchema(connection)));
}

// Only the call that began the transaction ends it. When openDatabase runs createSchema inside its
// own, the inner call neither commits nor rolls back but passes the exception on, and the outer
// one undoes everything.
void runInTransaction(db::Session& connection, const std::function<void()>& work)
{
    const bool own = !connection.inTransaction();
    if (own)
        connection.begin();
    try {
        work();
        if (own)
            connection.commit();
    } catch (...) {
        if (own)
            connection.rollback();
        throw;
    }
}

} // namespace

// A user_version other than 0 keeps a file without tables from counting as empty. Version and
// signature must both match for Current: version 1 with another signature is Other.
SchemaState schemaState(SqliteConnection& connection)
{
    // New: nothing but the engine's own tables; another program's tables make it no new database.
    if (connection.queryValue(NonEngineTablesSql).i == 0 && connection.queryValue(QStringLiteral("PRAGMA user_version")).i == 0)
        return SchemaState::Empty;
    if (!hasTable(connection, VersionTable))
        return SchemaState::Other;
    auto st = connection.prepare(QStringLiteral("select VERSAO, ASSINATURA from ") + VersionTable);
    if (st->step() && st->column(0).i == kSchemaVersion && st->column(1).s == schemaSignature())
        return SchemaState::Current;
    return SchemaState::Other;
}

bool hasSchema(SqliteConnection& connection)
{
    return schemaState(connection) == SchemaState::Current;
}

bool isDemoDatabase(SqliteConnection& connection)
{
    // The table is looked for first, since selecting from a missing one would be an error instead
    // of a plain no.
    return hasTable(connection, VersionTable)
           && connection.queryValue(QStringLiteral("select count(*) from ") + VersionTable
                                    + QStringLiteral(" where DADOS_DEMONSTRACAO = 1"))
                      .i
                  > 0;
}

// placeDemoFolders takes these by index, so the order is fixed: remessa, retorno, boleto,
// cobranca. For /data/demo.db the first is /data/remessa/, with the closing slash.
QStringList demoFolders(const QString& databasePath)
{
    const QDir folder = QFileInfo(databasePath).absoluteDir();
    return {folder.filePath(QStringLiteral("remessa")) + u'/', folder.filePath(QStringLiteral("retorno")) + u'/',
            folder.filePath(QStringLiteral("boleto")) + u'/', folder.filePath(QStringLiteral("cobranca")) + u'/'};
}

void loadSchemaFiles(db::Session& session)
{
    loadServerPackages(session);
    const bool own = !session.inTransaction();
    if (own)
        session.begin();
    try {
        for (const QString& file : schemaFiles()) {
            try {
                session.executeScript(fileText(file));
            } catch (const db::EDatabaseError& e) {
                // Puts the file's name in front of the message and keeps the statement, code and
                // SQL state, so callers can still tell errors apart.
                throw db::EDatabaseError(QStringLiteral("%1: %2").arg(file.section(u'/', -1), e.message()), e.statement(), e.code(), e.sqlState());
            }
        }
        // Written after the scripts, which have to create this table, and in the same transaction,
        // so a recorded version means that every file ran. The demo flag starts at 0 and
        // loadDemoData sets it.
        session.execute(QStringLiteral("insert into QUIRA.VERSAO_ESQUEMA (VERSAO, ASSINATURA, DADOS_DEMONSTRACAO) values (:v, :a, 0)"),
                        {{QStringLiteral("v"), db::Value::integer(kSchemaVersion)}, {QStringLiteral("a"), db::Value::text(schemaSignature())}});
        if (own)
            session.commit();
    } catch (...) {
        if (own)
            session.rollback();
        throw;
    }
}

void createSchema(SqliteConnection& connection)
{
    runInTransaction(connection, [&connection] {
        loadSchemaFiles(connection);
        connection.executeRaw(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    });
}

void loadDemoData(db::Session& session)
{
    const bool own = !session.inTransaction();
    if (own)
        session.begin();
    try {
        for (const QString& file : demoFiles())
            session.executeScript(fileText(file));
        // The flag is set with the data in one transaction, so isDemoDatabase does not see one
        // without the other. It needs the version row that loadSchemaFiles inserts.
        session.execute(QStringLiteral("update QUIRA.VERSAO_ESQUEMA set DADOS_DEMONSTRACAO = 1"));
        if (own)
            session.commit();
    } catch (...) {
        if (own)
            session.rollback();
        throw;
    }
}

QStringList demoVariants()
{
    ensureResources();
    QStringList names;
    QDirIterator it(QStringLiteral(":/quira/database/demo/variants"), {QStringLiteral("*.sql")}, QDir::Files);
    // completeBaseName removes only the last suffix, so a.b.sql becomes a.b and loadDemoVariant
    // gets the file name back by adding .sql.
    while (it.hasNext())
        names << QFileInfo(it.next()).completeBaseName();
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Only a name of the list is loaded: the text given never becomes part of a path.
void refuseUnknownVariant(const QString& name)
{
    const QStringList names = demoVariants();
    if (!names.contains(name))
        throw db::EDatabaseError(QStringLiteral("There is no demo variant \"%1\"; the variants are: %2").arg(name, names.join(QStringLiteral(", "))));
}

} // namespace

void loadDemoVariant(db::Session& connection, const QString& name)
{
    refuseUnknownVariant(name);
    runInTransaction(connection, [&] {
        connection.executeScript(fileText(QStringLiteral(":/quira/database/demo/variants/") + name + QStringLiteral(".sql")));
    });
}

// The update belongs to the caller's transaction, but folders and files do not: those already made
// stay on disk after a rollback. A later run accepts them, as mkpath succeeds on an existing
// folder and existing files are skipped.
void placeDemoFolders(db::Session& c, const QString& path)
{
    ensureResources();
    const QStringList folders = demoFolders(path);
    c.execute(QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = :remessa, "
                             "DIRETORIO_ARQUIVO_RETORNO = :retorno"),
              {{QStringLiteral("remessa"), db::Value::text(folders.at(0))},
               {QStringLiteral("retorno"), db::Value::text(folders.at(1))}});
    for (const QString& folder : folders)
        if (!QDir().mkpath(folder))
            throw db::EDatabaseError(QStringLiteral("Cannot create the demo folder %1").arg(folder));
    // The bank's answers to the demo batches wait in the return folder; the demo boleto titles
    // in boleto/, the banks' answers to their collection remittances in cobranca/.
    const std::pair<QString, QString> files[] = {{QStringLiteral("retorno"), folders.at(1)},
                                                 {QStringLiteral("boleto"), folders.at(2)},
                                                 {QStringLiteral("cobranca"), folders.at(3)}};
    for (const auto& [resource, folder] : files) {
        QDirIterator demoFiles(QStringLiteral(":/quira/database/demo/") + resource, QDir::Files);
        while (demoFiles.hasNext()) {
            const QString source = demoFiles.next();
            const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
            // Keeps a file that is already there, perhaps changed since; QFile::copy would fail on
            // it anyway.
            if (QFileInfo::exists(target))
                continue;
            // Resource files are read-only and a copy inherits that, so the owner is given write
            // access.
            if (!QFile::copy(source, target) || !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
                throw db::EDatabaseError(QStringLiteral("Cannot write the demo file %1").arg(target));
        }
    }
}

std::unique_ptr<SqliteConnection> openDatabase(const QString& path, const OpenOptions& options, bool demoWhenNew, bool* created,
                                               const QString& demoVariant)
{
    registerPackages();
    // Checked before anything is opened, so a mistyped variant does not leave a new database file
    // behind.
    if (!demoVariant.isEmpty())
        refuseUnknownVariant(demoVariant);
    const bool isFile = !path.isEmpty() && path != QLatin1String(":memory:");
    // Has to come before openSqlite, which may already write the engine's tables into the file.
    if (isFile)
        refuseAnotherProgramsFile(path);
    auto c = db::sqlite::openSqlite(path, options);
    // Schema, demo data, variant and folder settings are committed together or not at all.
    runInTransaction(*c, [&] {
        const bool made = prepareSchema(*c, isFile ? QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) : QString());
        // Set before the demo data is loaded, so the value counts only when the function returns
        // normally.
        if (created)
            *created = made;
        // An existing database is left as it is: demoWhenNew and demoVariant have no effect on it.
        if (!made || !demoWhenNew)
            return;
        loadDemoData(*c);
        if (!demoVariant.isEmpty())
            loadDemoVariant(*c, demoVariant);
        if (!isFile)
            return;
        // The demo accounts' bank files live beside the demo database, wherever the program runs.
        placeDemoFolders(*c, path);
    });
    return c;
}

std::unique_ptr<SqliteConnection> createMemoryDatabase(bool demo)
{
    return openDatabase(QStringLiteral(":memory:"), {}, demo);
}

void registerEmbeddedDriver(bool demoWhenNew)
{
    registerPackages();
    // The flag is captured by value because the callback runs after this function has returned. It
    // receives a connection and no path, so a refusal names no file and no demo folders are
    // placed.
    db::sqlite::registerSqliteDriver([demoWhenNew](SqliteConnection& c) {
        runInTransaction(c, [&] {
            if (prepareSchema(c, {}) && demoWhenNew)
                loadDemoData(c);
        });
    });
}

} // namespace quira::database

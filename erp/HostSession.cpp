/*
 * Takes a session from its options to a module working on the host's database, and back again. The
 * constructor only settles the two paths; start() then opens the file or the server, writes the
 * hand-over rows, loads the library and calls DBSync, in that order. database_, library_ and
 * synced_ record how far that got, and stop() goes by them to undo what was done, the connection
 * last. The queries further down run on database_, so they need a session whose database is open.
 */
#include "erp/HostSession.h"

#include "platform/db/postgres/PgEngine.h"

#include "database/Database.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "platform/ui/Languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <dlfcn.h>
#include <sqlite3.h>

namespace quira::erp {

namespace {

const QString HostDatabaseName = QStringLiteral("ERP_Base");
// The embedded database has one user.
const QString UserName = QStringLiteral("QUIRA");

} // namespace

QString defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/quira.db");
}

// Nothing is opened yet, so a session can be asked for its paths before start(). The stream is
// kept by reference and the destructor may still write to it, so it has to outlive the session.
HostSession::HostSession(HostOptions options, QTextStream& out) : options_(std::move(options)), out_(out)
{
    databasePath_ = options_.databasePath.isEmpty() ? defaultDatabasePath() : options_.databasePath;
    libraryPath_ = options_.libraryPath.isEmpty()
        ? QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(ModuleLibraryFileName)
        : options_.libraryPath;
}

// With the database at /data/quira.db, retorno/a.ret becomes /data/retorno/a.ret if the current
// folder has no such file and that one exists. When neither exists the name comes back unchanged,
// so a later error can show what the user typed.
QString HostSession::fileBesideDatabase(const QString& name) const
{
    if (QFileInfo(name).isRelative() && !QFileInfo::exists(name)) {
        const QString beside = QFileInfo(databasePath_).absoluteDir().filePath(name);
        if (QFileInfo::exists(beside))
            return beside;
    }
    return name;
}

HostSession::~HostSession()
{
    // An exception that leaves a destructor ends the program, so a failing stop() is only
    // reported; database_ is then still released as a member.
    try {
        stop();
    } catch (const std::exception& error) {
        out_ << "LibExit failed: " << error.what() << Qt::endl;
    }
}

db::Connection* HostSession::handle() const
{
    return database_ ? database_->Handle() : nullptr;
}

// A throw leaves the finished steps in place for stop() or the destructor to clear away; LibExit
// is then called only if DBSync had returned.
void HostSession::start()
{
    openDatabase();
    writeHandOver();
    loadLibrary();

    auto dbSync = entryAs<DBSyncExport>("DBSync");
    if (!dbSync)
        throw Exception(QStringLiteral("The library %1 has no DBSync entry point").arg(libraryPath_));
    dbSync(nullptr, handle(), nullptr);
    synced_ = true;
    out_ << "DBSync: the module works on the host's session; hand-over rows left: " << handOverRowsLeft()
         << Qt::endl;
    // Languages count from 1 and the list from 0, so language 1 is names.at(0). A number outside
    // the list is printed without a name.
    const int language = moduleLanguage();
    const QStringList names = ui::TsiLangDispatcher::Main().LangNames();
    out_ << "language: " << language;
    if (language >= 1 && language <= names.size())
        out_ << " (" << names.at(language - 1) << ')';
    out_ << Qt::endl;
}

// The order is the reverse of start(): LibExit while the code is still loaded, then dlclose, then
// the connection the module worked on. A second call finds library_ null and the database already
// gone, so it does nothing.
void HostSession::stop()
{
    if (library_) {
        // LibExit is the counterpart of DBSync, so a library that was loaded but never synced is
        // unloaded without it.
        if (synced_) {
            if (auto libExit = entryAs<LibExitExport>("LibExit"))
                libExit();
            synced_ = false;
            out_ << "LibExit: the module released its shared objects" << Qt::endl;
        }
        dlclose(library_);
        library_ = nullptr;
        const QByteArray file = QFile::encodeName(libraryPath_);
        // RTLD_NOLOAD loads nothing: it returns a handle only if the library is still in the
        // process. That handle adds a reference of its own, which the dlclose below gives back.
        if (void* still = dlopen(file.constData(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(still);
            out_ << "library released" << Qt::endl;
        } else {
            out_ << "library unloaded" << Qt::endl;
        }
    }
    database_.reset();
}

namespace {

// A file of the embedded engine and the files it keeps beside it.
QStringList databaseFiles(const QString& path)
{
    // The companions have to go together with the database, as SQLite could take a leftover
    // journal for that of a new file with the same name.
    return {path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

// Whether a database file holds the demo company: marked so when it was made, or, made before the
// mark existed, holding the demo's first company. Read only: any other file stays as it is. A file
// that another program keeps locked cannot be read, and says so.
bool isDemoFile(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    const bool opened = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    bool locked = false;
    // A query says yes when its first row holds a count above zero. A missing table or column
    // makes the prepare fail, which reads as no, so a foreign file needs no separate check.
    auto answers = [db, &locked](const char* sql) {
        sqlite3_stmt* st = nullptr;
        bool yes = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW
                   && sqlite3_column_int64(st, 0) > 0;
        // The low byte is the primary code: SQLITE_BUSY_RECOVERY, 261, becomes 5, SQLITE_BUSY. It
        // is read straight after the step because sqlite3_errcode speaks of the latest call.
        const int code = sqlite3_errcode(db) & 0xff;
        locked = locked || code == SQLITE_BUSY || code == SQLITE_LOCKED;
        sqlite3_finalize(st);
        return yes;
    };
    // Plain SQLite sees flat table names: QUIRA.VERSAO_ESQUEMA in the session's SQL is
    // QUIRA__VERSAO_ESQUEMA here. The second question is asked only when the first says no.
    const bool demo = opened
                      && (answers("select count(*) from QUIRA__VERSAO_ESQUEMA where DADOS_DEMONSTRACAO = 1")
                          || answers("select count(*) from QUIRA_FIS__EMPRESA where CODIGO_EMPRESA = 1 "
                                     "and RAZAO_SOCIAL = 'Quira Demonstração Indústria Ltda'"));
    sqlite3_close(db);
    if (!demo && locked)
        throw Exception(QStringLiteral("--reset cannot read %1: the database is locked by another program; it is left as it is")
                            .arg(QDir::toNativeSeparators(path)));
    return demo;
}

} // namespace

// Deletes nothing until isDemoFile() has said yes, and stops at the first thing that cannot be
// removed.
void HostSession::resetDemoDatabase()
{
    const QString path = QFileInfo(databasePath_).absoluteFilePath();
    // Without a demo database there is nothing to reset: folders beside the path are not its own.
    if (!QFileInfo::exists(path))
        return;
    if (!isDemoFile(path))
        throw Exception(QStringLiteral("--reset only recreates a demo database; %1 does not hold the demo company and "
                                       "is left as it is")
                            .arg(QDir::toNativeSeparators(path)));
    for (const QString& file : databaseFiles(path))
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw Exception(QStringLiteral("Cannot remove %1").arg(QDir::toNativeSeparators(file)));
    for (const QString& folder : database::demoFolders(path))
        if (!QDir(folder).removeRecursively())
            throw Exception(QStringLiteral("Cannot remove the demo folder %1").arg(QDir::toNativeSeparators(folder)));
    out_ << "demo database reset: " << QDir::toNativeSeparators(path) << Qt::endl;
}

void HostSession::openDatabase()
{
    // Asked first, because everything below treats databasePath_ as the path of a file.
    if (db::postgres::isPostgresUri(databasePath_)) {
        openServerDatabase();
        return;
    }
    if (options_.reset)
        resetDemoDatabase();
    const QFileInfo info(databasePath_);
    QDir().mkpath(info.absolutePath());
    bool created = false;
    std::unique_ptr<database::SqliteConnection> connection;
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    try {
        connection = database::openDatabase(databasePath_, {}, true, &created, options_.demoVariant);
    } catch (const Exception& error) {
        // A message that already names the file is passed on as it is, so the path does not appear
        // twice.
        if (error.message().contains(shown))
            throw;
        throw Exception(QStringLiteral("Cannot open the database %1: %2").arg(shown, error.message()));
    }
    // A variant changes the demo as it is made; an existing database is left as it is.
    if (!created && !options_.demoVariant.isEmpty())
        throw Exception(QStringLiteral("--demo-variant applies only when the database is created"));
    database_ = std::make_unique<db::Database>(HostDatabaseName);
    database_->OpenWith(std::move(connection), false);

    workForDefaultCompany();
    out_ << "database: " << shown
         << (created ? " (new: schema and demo data loaded)" : " (existing)") << Qt::endl;
}

void HostSession::openServerDatabase()
{
    // A password in the URI is refused before anything else sees it.
    const db::postgres::PgOptions server = db::postgres::optionsFromUri(databasePath_);
    if (options_.reset)
        throw Exception(QStringLiteral("--reset recreates an embedded demo database file only; the server's database is left as it is"));
    const auto open = [&] {
        try {
            return db::postgres::openPostgres(server);
        } catch (const Exception& error) {
            throw Exception(QStringLiteral("Cannot open the database %1: %2").arg(databasePath_, error.message()));
        }
    };
    std::unique_ptr<db::postgres::PgConnection> connection = open();
    // An empty database gets the schema and the demo company, as a new file does; the session is
    // opened again so that it has the session-private tables the schema declares.
    bool created = false;
    try {
        connection->queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA.VERSAO_ESQUEMA"));
    } catch (const db::EDatabaseError& error) {
        // 42P01 is PostgreSQL's code for an undefined table, the one failure read here as an empty
        // database. Anything else, such as a denied permission, goes up, so no schema is loaded
        // over a database that merely could not be read.
        if (error.sqlState() != QLatin1String("42P01"))
            throw;
        // The order counts: the tables come before the demo data that fills them, and the variant
        // last because it alters that data.
        db::postgres::installOracleLibrary(*connection);
        database::loadSchemaFiles(*connection);
        database::loadDemoData(*connection);
        if (!options_.demoVariant.isEmpty())
            database::loadDemoVariant(*connection, options_.demoVariant);
        // The new session is opened before the assignment drops the old one, so for a moment the
        // server has two.
        connection = open();
        created = true;
    }
    if (!created && !options_.demoVariant.isEmpty())
        throw Exception(QStringLiteral("--demo-variant applies only when the database is created"));
    database_ = std::make_unique<db::Database>(HostDatabaseName);
    database_->OpenWith(std::move(connection), false);
    workForDefaultCompany();
    out_ << "database: " << databasePath_ << (created ? " (new: schema and demo data loaded)" : " (existing)") << Qt::endl;
}

void HostSession::workForDefaultCompany()
{
    // The host's session works for its default company; the module keeps the host's session as it is.
    db::Query company;
    company.SetDatabase(database_.get());
    company.SQL().Add(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(:empresa); END;"));
    company.ParamByName(QStringLiteral("empresa")).SetAsFloat(options_.company);
    company.ExecSQL();
}

bool HostSession::demoDatabase() const
{
    db::Query q;
    q.SetDatabase(database_.get());
    q.SQL().Add(QStringLiteral("SELECT COUNT(*) QTDE FROM QUIRA.VERSAO_ESQUEMA WHERE DADOS_DEMONSTRACAO = 1"));
    q.Open();
    return q.FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0;
}

// A missing row and a blank name both fall back to the number: company 3 gives "Empresa 3".
QString HostSession::companyName() const
{
    db::Query q;
    q.SetDatabase(database_.get());
    q.SQL().Add(QStringLiteral("SELECT RAZAO_SOCIAL FROM QUIRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa"));
    q.ParamByName(QStringLiteral("empresa")).SetAsInteger(options_.company);
    q.Open();
    const QString name = q.IsEmpty() ? QString() : q.Fields(0)->AsString().trimmed();
    return name.isEmpty() ? QStringLiteral("Empresa %1").arg(options_.company) : name;
}

QString HostSession::userName() const
{
    return UserName;
}

void HostSession::writeHandOver()
{
    // No password row is written: the embedded database needs none, the server's is an installation
    // setting (a URI with one was refused).
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("DATABASE NAME"), db::postgres::isPostgresUri(databasePath_) ? databasePath_ : QFileInfo(databasePath_).absoluteFilePath()},
        {QStringLiteral("USER NAME"), UserName},
        {QStringLiteral("LANGUAGE"), QString::number(options_.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options_.company)},
    };

    db::Query q;
    q.SetDatabase(database_.get());
    // Rows a host that stopped half-way left behind are not handed over twice.
    q.SQL().Add(QStringLiteral("delete quira.quira_session where name like '*BDE*%'"));
    q.ExecSQL();
    // SetText replaces the delete statement; Add would append to it.
    q.SQL().SetText(QStringLiteral("insert into quira.quira_session (name, c_value, n_value) "
                                   "values (:name, :c_value, :n_value)"));
    handOver_.clear();
    int order = 0;
    for (const auto& [name, value] : rows) {
        // The prefix ties these rows to the delete above and to handOverRowsLeft(), which both
        // look for names starting with *BDE*; in their LIKE pattern only the % is a wildcard.
        q.ParamByName(QStringLiteral("name")).SetAsString(QStringLiteral("*BDE*") + name);
        q.ParamByName(QStringLiteral("c_value")).SetAsString(value);
        q.ParamByName(QStringLiteral("n_value")).SetAsFloat(++order);
        q.ExecSQL();
        handOver_ << name + u'=' + (db::sqlite::isSecretParameter(name) ? QStringLiteral("***") : value);
    }
    out_ << "hand-over: " << handOver_.size() << " rows in quira.quira_session: " << handOver_.join(QStringLiteral("; "))
         << Qt::endl;
}

void HostSession::loadLibrary()
{
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call. RTLD_LOCAL keeps the
    // library's symbols out of other libraries' lookups, so they are reached through entry().
    library_ = dlopen(QFile::encodeName(libraryPath_).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        throw Exception(QStringLiteral("Cannot load the module library %1: %2")
                            .arg(libraryPath_, QString::fromLocal8Bit(dlerror())));
    out_ << "library: " << QDir::toNativeSeparators(libraryPath_) << " loaded" << Qt::endl;
}

void* HostSession::entry(const char* name) const
{
    // The test is needed: on Linux a null handle is RTLD_DEFAULT, and dlsym would search the whole
    // process.
    return library_ ? dlsym(library_, name) : nullptr;
}

int HostSession::moduleLanguage() const
{
    return ui::TsiLangDispatcher::Main().ActiveLanguage();
}

int HostSession::handOverRowsLeft() const
{
    db::Query q;
    q.SetDatabase(database_.get());
    q.SQL().Add(QStringLiteral("select count(*) QTDE from quira.quira_session where name like '*BDE*%'"));
    q.Open();
    return q.FieldByName(QStringLiteral("QTDE"))->AsInteger();
}

} // namespace quira::erp

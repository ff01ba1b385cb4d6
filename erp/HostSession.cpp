#include "erp/HostSession.h"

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

namespace quira::erp {

namespace {

const QString HostDatabaseName = QStringLiteral("ERP_Base");

} // namespace

QString defaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/quira.db");
}

HostSession::HostSession(HostOptions options, QTextStream& out) : options_(std::move(options)), out_(out)
{
    databasePath_ = options_.databasePath.isEmpty() ? defaultDatabasePath() : options_.databasePath;
    libraryPath_ = options_.libraryPath.isEmpty()
        ? QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(ModuleLibraryFileName)
        : options_.libraryPath;
}

HostSession::~HostSession()
{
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
    const int language = moduleLanguage();
    const QStringList names = ui::TsiLangDispatcher::Main().LangNames();
    out_ << "language: " << language;
    if (language >= 1 && language <= names.size())
        out_ << " (" << names.at(language - 1) << ')';
    out_ << Qt::endl;
}

void HostSession::stop()
{
    if (library_) {
        if (synced_) {
            if (auto libExit = entryAs<LibExitExport>("LibExit"))
                libExit();
            synced_ = false;
            out_ << "LibExit: the module released its shared objects" << Qt::endl;
        }
        dlclose(library_);
        library_ = nullptr;
        out_ << "library unloaded" << Qt::endl;
    }
    database_.reset();
}

void HostSession::openDatabase()
{
    const QFileInfo info(databasePath_);
    const bool created = !info.exists();
    QDir().mkpath(info.absolutePath());
    auto connection = database::openDatabase(databasePath_, {}, true);
    database_ = std::make_unique<db::Database>(HostDatabaseName);
    database_->OpenWith(std::move(connection), false);

    // The host's session works for its default company; the module keeps the host's session as it is.
    db::Query company;
    company.SetDatabase(database_.get());
    company.SQL().Add(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(:empresa); END;"));
    company.ParamByName(QStringLiteral("empresa")).SetAsFloat(options_.company);
    company.ExecSQL();

    out_ << "database: " << QDir::toNativeSeparators(info.absoluteFilePath())
         << (created ? " (new: schema and demo data loaded)" : " (existing)") << Qt::endl;
}

void HostSession::writeHandOver()
{
    // The embedded database needs no password, so no password row is written.
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("DATABASE NAME"), QFileInfo(databasePath_).absoluteFilePath()},
        {QStringLiteral("USER NAME"), QStringLiteral("QUIRA")},
        {QStringLiteral("LANGUAGE"), QString::number(options_.language)},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options_.company)},
    };

    db::Query q;
    q.SetDatabase(database_.get());
    // Rows a host that stopped half-way left behind are not handed over twice.
    q.SQL().Add(QStringLiteral("delete quira.quira_session where name like '*BDE*%'"));
    q.ExecSQL();
    q.SQL().SetText(QStringLiteral("insert into quira.quira_session (name, c_value, n_value) "
                                   "values (:name, :c_value, :n_value)"));
    handOver_.clear();
    int order = 0;
    for (const auto& [name, value] : rows) {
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
    library_ = dlopen(QFile::encodeName(libraryPath_).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        throw Exception(QStringLiteral("Cannot load the module library %1: %2")
                            .arg(libraryPath_, QString::fromLocal8Bit(dlerror())));
    out_ << "library: " << QDir::toNativeSeparators(libraryPath_) << " loaded" << Qt::endl;
}

void* HostSession::entry(const char* name) const
{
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

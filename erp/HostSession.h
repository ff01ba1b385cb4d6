#pragma once
// The stand-in host's life with the module: it opens (or creates, with the schema and the demo
// data) its embedded database, leaves the connection parameters as hand-over rows in
// quira.quira_session, loads libK30516_TR70249.so, hands its session over through DBSync, offers
// the entry points, and calls LibExit before unloading the library.

#include "erp/objects/HostInterface.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>

namespace quira::db {
class Database;
class Connection;
} // namespace quira::db

namespace quira::erp {

struct HostOptions {
    QString databasePath;     // empty: quira.db in the user's data folder
    QString libraryPath;      // empty: the library next to the host program
    int language = 1;         // handed over as "LANGUAGE"
    int company = 1;          // handed over as "DEFAULT COMPANY" and set on the host's session
    bool reset = false;       // remove the demo database and its folders first, so that it is made anew
    QString demoVariant;      // a variant of the demo loaded when the database is created (database/demo/variants)
    QString batchCommand;     // empty: the main window
    QStringList batchArguments;
};

// The default database file: quira.db in the user's data folder.
QString defaultDatabasePath();

class HostSession {
public:
    // Reports what it does on `out`.
    HostSession(HostOptions options, QTextStream& out);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Database, hand-over rows, library, DBSync. Throws with the cause on any failure.
    void start();
    // LibExit and unload; safe to call twice. The process may keep the library loaded (another
    // user of it, or code that cannot leave): the host then says "library released".
    void stop();

    const HostOptions& options() const { return options_; }
    QString databasePath() const { return databasePath_; }
    // The file a relative name means: the current folder's, else the one beside the database, where
    // the demo puts its files (retorno/, boleto/, cobranca/).
    QString fileBesideDatabase(const QString& name) const;
    QString libraryPath() const { return libraryPath_; }
    // The host's own connection (its queries run on the database named "ERP_Base").
    db::Database& database() const { return *database_; }
    db::Connection* handle() const;
    // Whether the database holds the demo company.
    bool demoDatabase() const;
    // The host company's name (QUIRA_FIS.EMPRESA), or "Empresa N" when it has none.
    QString companyName() const;
    // The user the session works as.
    QString userName() const;

    // The entry point, or null when this build of the library does not have it.
    void* entry(const char* name) const;
    template <class T>
    T entryAs(const char* name) const { return reinterpret_cast<T>(entry(name)); }
    bool available(const char* name) const { return entry(name) != nullptr; }

    // The "NAME=value" lines handed over (secret values shown as ***).
    const QStringList& handOver() const { return handOver_; }
    // The module's language after DBSync, and how many hand-over rows are left in the table.
    int moduleLanguage() const;
    int handOverRowsLeft() const;

private:
    void resetDemoDatabase();
    void openDatabase();
    void openServerDatabase();
    void workForDefaultCompany();
    void writeHandOver();
    void loadLibrary();

    HostOptions options_;
    QTextStream& out_;
    QString databasePath_;
    QString libraryPath_;
    std::unique_ptr<db::Database> database_;
    void* library_ = nullptr;
    bool synced_ = false;
    QStringList handOver_;
};

} // namespace quira::erp

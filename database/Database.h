#pragma once
// The stand-in for the product's Oracle server: its schemas (database/schema, one DDL file per
// schema), its server packages (database/packages) and the demo company (database/demo), on
// the embedded engine.
//
//   quira::database::registerPackages();                       // once, before opening
//   auto db = quira::database::openDatabase(path);             // schema loaded into a new file
//   auto mem = quira::database::createMemoryDatabase(true);    // private :memory: with demo data
//   quira::database::registerEmbeddedDriver();                 // driver "SQLITE" for Database objects
//
// Tables live under their flat names (QUIRA_FIN.TITULO_PAGAR is QUIRA_FIN__TITULO_PAGAR); the
// SQL the module writes reaches them by their dotted names.

#include "platform/db/sqlite/SqliteEngine.h"

#include <QStringList>

namespace quira::database {

using db::sqlite::OpenOptions;
using db::sqlite::SqliteConnection;

// Registers the server packages and functions with the engine. Safe to call more than once.
void registerPackages();
// Makes the server packages available to a session's database: the C++ stand-ins on the embedded
// engine, the PL/pgSQL forms of database/packages/postgres on the server (loaded into the database).
void loadServerPackages(db::Session& session);
// The signature of the server-side package files (a database built from other ones is stale).
QString serverPackagesSignature();

// The schema files and the demo data files, each in load order (resource paths).
QStringList schemaFiles();
QStringList demoFiles();
QString fileText(const QString& resourcePath);

// Loads every schema file into an empty database and records the schema's version.
void createSchema(SqliteConnection& connection);
// The same on any engine's session: the schema files, each engine translating the one DDL source.
void loadSchemaFiles(db::Session& session);
// Loads the demo company (into a database that has the schema) and marks the database as a demo.
void loadDemoData(db::Session& session);
// The names of the demo's variants (demo/variants/NAME.sql), which change the demo company for
// one purpose (another bank layout, for example) and are loaded only when asked for.
QStringList demoVariants();
// Loads a variant over the demo company; an unknown name is refused (EDatabaseError) naming the
// variants there are.
void loadDemoVariant(db::Session& connection, const QString& name);

// The schema's version and the signature of the schema files that make it; a database is current
// only when it records both.
int schemaVersion();
QString schemaSignature();

// What a database holds: nothing (new), the current schema, or a schema this build did not make
// (an older build without a version, or another version or signature).
enum class SchemaState { Empty, Current, Other };
SchemaState schemaState(SqliteConnection& connection);
// Whether the product's current schema is there (a database this build created).
bool hasSchema(SqliteConnection& connection);
// Whether the database holds the demo company loaded by loadDemoData.
bool isDemoDatabase(SqliteConnection& connection);

// The demo accounts' remittance and return folders of a demo database file, the folder of the
// demo boleto titles and the one of the demo's boleto collection returns: "remessa", "retorno",
// "boleto" and "cobranca" beside it.
QStringList demoFolders(const QString& databasePath);
// Makes those folders, puts the demo's files in them (the bank's answers to the demo batches, the
// demo boleto titles and the collection returns) and points the demo accounts' remittance and
// return folders at them: what a new demo file gets, for a demo database on any engine.
void placeDemoFolders(db::Session& session, const QString& databasePath);

// Opens a database file. A new (or empty) file gets the schema, and the demo data when asked
// (with the variant `demoVariant` when one is named), whose accounts then write and read their
// bank files in demoFolders(path), created with it.
// A file with another schema is refused with an EDatabaseError that says so; it is left as it
// was. `created` tells whether the schema was made now.
std::unique_ptr<SqliteConnection> openDatabase(const QString& path, const OpenOptions& options = {}, bool demoWhenNew = false,
                                               bool* created = nullptr, const QString& demoVariant = {});
// A private in-memory database with the schema, and the demo data when asked.
std::unique_ptr<SqliteConnection> createMemoryDatabase(bool demo = false);

// Registers the engine's driver "SQLITE" so that a new file gets the schema (and the demo data
// when asked) when a Database opens it.
void registerEmbeddedDriver(bool demoWhenNew = false);

} // namespace quira::database

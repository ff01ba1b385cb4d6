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

// The schema files and the demo data files, each in load order (resource paths).
QStringList schemaFiles();
QStringList demoFiles();
QString fileText(const QString& resourcePath);

// Loads every schema file into an empty database.
void createSchema(SqliteConnection& connection);
// Loads the demo company (into a database that has the schema).
void loadDemoData(SqliteConnection& connection);
// Whether the product's schema is there (a database this library created).
bool hasSchema(SqliteConnection& connection);

// Opens a database file, creating the schema (and the demo data when asked) when the file is new.
std::unique_ptr<SqliteConnection> openDatabase(const QString& path, const OpenOptions& options = {}, bool demoWhenNew = false);
// A private in-memory database with the schema, and the demo data when asked.
std::unique_ptr<SqliteConnection> createMemoryDatabase(bool demo = false);

// Registers the engine's driver "SQLITE" so that a new file gets the schema (and the demo data
// when asked) when a Database opens it.
void registerEmbeddedDriver(bool demoWhenNew = false);

} // namespace quira::database

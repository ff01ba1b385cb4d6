/*
 * Builds a test database on the chosen engine, attaches a named connection to its session, and
 * passes clock changes and further sessions on to that database.
 */
#include "ModuleTestDatabase.h"

#include "database/Database.h"

namespace quira::test {

std::unique_ptr<db::sqlite::SqliteConnection> openSchemaConnection(bool demo)
{
    return database::createMemoryDatabase(demo);
}

ModuleTestDatabase::ModuleTestDatabase(bool demo)
    : database_(createTestDatabase(demo ? TestContent::Demo : TestContent::Schema)),
      dataBase_(std::make_unique<db::Database>(QStringLiteral("Data_Base")))
{
    dataBase_->Attach(&database_->session());
}

ModuleTestDatabase::~ModuleTestDatabase()
{
    // The connection goes first because it is attached to a session that database_ owns.
    dataBase_.reset();
    database_.reset();
}

void ModuleTestDatabase::setServerNow(const QDateTime& now)
{
    database_->session().setServerClock([now] { return now; });
}

std::unique_ptr<db::Session> ModuleTestDatabase::openSession()
{
    return database_->openSession();
}

} // namespace quira::test

#include "ModuleTestDatabase.h"

#include "database/Database.h"

namespace quira::test {

std::unique_ptr<db::sqlite::SqliteConnection> openSchemaConnection(bool demo)
{
    return database::createMemoryDatabase(demo);
}

ModuleTestDatabase::ModuleTestDatabase(bool demo)
    : connection_(openSchemaConnection(demo)), dataBase_(std::make_unique<db::Database>(QStringLiteral("Data_Base")))
{
    dataBase_->Attach(connection_.get());
}

ModuleTestDatabase::~ModuleTestDatabase()
{
    dataBase_.reset();
    connection_.reset();
}

void ModuleTestDatabase::setServerNow(const QDateTime& now)
{
    connection_->setServerClock([now] { return now; });
}

} // namespace quira::test

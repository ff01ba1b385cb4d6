#pragma once
// Registration of the Oracle function library and of the server routines' SQL functions on a
// connection.

namespace quira::db::sqlite {

class SqliteConnection;

void registerOracleFunctions(SqliteConnection& connection);
void registerServerFunctions(SqliteConnection& connection);

} // namespace quira::db::sqlite

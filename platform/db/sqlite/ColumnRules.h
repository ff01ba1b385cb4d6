#pragma once
// Oracle's declared precision, scale and length on the tables of the embedded engine. SQLite
// keeps whatever it is given; Oracle rounds a number stored into NUMBER(p,s) to s decimals (half
// away from zero; NUMBER(p) to whole numbers), refuses more than p-s integer digits (ORA-01438)
// and a text longer than VARCHAR2(n) (ORA-12899), each naming the column. Triggers created with
// each table do the same here, on every path a row takes (statements, blocks, server packages).

#include <QString>

namespace quira::db::sqlite {

class SqliteConnection;

// The functions the triggers call; registered on every connection.
void registerColumnRuleFunctions(SqliteConnection& connection);

// (Re)creates the triggers of one table from its declared column types. `schema` is the SQLite
// schema ("main", "temp" or a link), `table` the flat name (QUIRA_FIN__TITULO_PAGAR).
void applyColumnRules(SqliteConnection& connection, const QString& schema, const QString& table);

// Declared NUMBER(p[,s]) (also DECIMAL and NUMERIC): true with p and s filled.
bool declaredPrecision(const QString& declType, int& precision, int& scale);
// Declared VARCHAR2(n), CHAR(n) and their kin: the length, 0 when none.
int declaredLength(const QString& declType);

} // namespace quira::db::sqlite

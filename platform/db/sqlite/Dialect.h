#pragma once
// The Oracle-to-SQLite adapter. It works on the shared tokenizer's tokens, so string literals,
// quoted identifiers, comments and parameters pass through untouched.

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace quira::db::sqlite {

struct Rewritten {
    QString sql;                // what SQLite runs
    QStringList params;         // parameter names (upper case); position i + 1 binds params[i]
    QStringList quotedNames;    // result names the statement wrote in double quotes, as written
    QList<bool> dateColumns;    // per leading result column: the expression gives a date
    QList<bool> quotedColumns;  // per leading result column: its name was written in double quotes
    QSet<QString> dateNames;    // result names a top-level star passes on from a derived table's date expressions
};

// What a column holds, for the conversions Oracle makes between texts, numbers and dates.
enum class ColumnKind {
    NotFound,   // no table of the schema has it (a derived table's or a view's computed column)
    Text,
    Number,
    Date,
    Other       // blobs, columns of several kinds under one name, expressions of views
};

// The product the adapter writes for: the embedded engine, or the shared server (PostgreSQL), whose
// back end keeps the product's schemas as schemas and leaves to the server what it speaks natively.
enum class DialectTarget { Sqlite, Postgres };

// What the adapter needs to know about the server routines and tables it may meet.
struct DialectCatalog {
    std::function<bool(const QString& qualifiedName)> isRoutine;     // "QUIRA.PKG_QUIRA.GET_EMPRESA"
    // The kind of `column` in `table` (a flat name); with an empty table, the kind the schema's
    // tables and views give every column of that name.
    std::function<ColumnKind(const QString& table, const QString& column)> columnKind;
    DialectTarget target = DialectTarget::Sqlite;
    // Postgres: the session-private tables (flat names), read from the session's own temporary table.
    std::function<bool(const QString& flatName)> isSessionTable;
};

// Upper-case schema names the product uses.
bool isProductSchema(const QString& name);
// The product's schemas, in order.
QStringList productSchemaNames();
// On the server, the local schema that holds a linked database's tables of `schema` (SCHEMA.TABLE@LINK).
QString linkedSchema(const QString& link, const QString& schema);
// "quira_fin", "Titulo_Pagar" -> "QUIRA_FIN__TITULO_PAGAR"
QString flatName(const QString& schema, const QString& object);
// A dotted name as the product writes it ("QUIRA_FIN.SQ_TITULO_PAGAR", "DUAL") -> its flat name.
QString flatName(const QString& dotted);
// Back from flat names to dotted ones, for messages the user reads.
QString dottedNames(const QString& text);
// The SQL function that carries a server routine ("quira.pkg_quira.get_empresa" -> "QUIRA__PKG_QUIRA__GET_EMPRESA").
QString routineFunctionName(const QString& qualifiedName);

// Throws EDatabaseError for what the adapter does not support.
Rewritten rewriteSql(const QString& oracleSql, const DialectCatalog& catalog);

// The statement with the passwords written into it (SET ROLE ... IDENTIFIED BY x) masked.
QString redactSecrets(const QString& sql);

// The first words of a statement, upper case, comments and blanks skipped.
QStringList leadingWords(const QString& sql, int count);

// "CREATE [UNIQUE] INDEX name ON table (columns)" read apart: the flat names of the index and its
// table, and the engine's own statement that makes the index once in a session ("IF NOT EXISTS").
// Nothing for another statement. An index of a session-private table is declared once in the
// schema like any other; each session makes its own copy together with its copy of the table.
struct IndexStatement {
    QString index;      // flat name
    QString table;      // flat name
    QString sessionSql; // rewritten for the catalog's target
};
bool parseCreateIndex(const QString& oracleSql, const DialectCatalog& catalog, IndexStatement& out);

} // namespace quira::db::sqlite

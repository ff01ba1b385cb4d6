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
    QStringList quotedNames;    // result names the statement wrote in double quotes
    QStringList columnAliases;  // per result column: the Oracle heading when the adapter had to name it, else empty
    QList<bool> dateColumns;    // per result column: the expression gives a date
};

// What the adapter needs to know about the database it writes for.
struct DialectCatalog {
    std::function<bool(const QString& qualifiedName)> isRoutine;     // "QUIRA.PKG_QUIRA.GET_EMPRESA"
    std::function<bool(const QString& flatName)> isSequence;         // "QUIRA_FIN__SQ_TITULO_PAGAR"
};

// Upper-case schema names the product uses.
bool isProductSchema(const QString& name);
// "QUIRA_FIN", "TITULO_PAGAR" -> "QUIRA_FIN__TITULO_PAGAR"
QString flatName(const QString& schema, const QString& object);
// Back from flat names to dotted ones, for messages the user reads.
QString dottedNames(const QString& text);
// The SQL function that carries a server routine ("QUIRA.PKG_QUIRA.GET_EMPRESA" -> "QUIRA__PKG_QUIRA__GET_EMPRESA").
QString routineFunctionName(const QString& qualifiedName);

Rewritten rewriteSql(const QString& oracleSql, const DialectCatalog& catalog);

// The statement with the passwords written into it (SET ROLE ... IDENTIFIED BY x) masked.
QString redactSecrets(const QString& sql);

} // namespace quira::db::sqlite

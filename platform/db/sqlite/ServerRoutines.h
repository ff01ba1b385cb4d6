#pragma once
// The registry of server routines: the C++ stand-ins of the product's PL/SQL packages and
// database functions. Functions are callable inside SQL ("select QUIRA.PKG_QUIRA.GET_EMPRESA
// from dual", with or without parentheses) and from anonymous blocks (":r := f(...)");
// procedures only from blocks ("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(:e); END;").
//
// A routine runs on the connection that calls it: it reads and writes through that session
// (its session-private tables, its transaction) and keeps its package state there
// (SqliteConnection::packageState). Errors are thrown as EDatabaseError; the text the caller
// sees is the message (raise_application_error style: "ORA-20001: ...").

#include "platform/db/sqlite/SqliteEngine.h"

#include <optional>

namespace quira::db::sqlite {

using ServerFunction = std::function<Value(SqliteConnection& session, const std::vector<Value>& args)>;
// Arguments arrive as the caller passed them; a procedure may change them (OUT and IN OUT
// parameters), and a block writes the changed values back into the binds or variables passed.
using ServerProcedure = std::function<void(SqliteConnection& session, std::vector<Value>& args)>;

struct ServerRoutine {
    QString name;              // qualified, upper case: "QUIRA.PKG_QUIRA.GET_EMPRESA"
    ServerFunction function;   // set for functions
    ServerProcedure procedure; // set for procedures
    int minArgs = 0;
    int maxArgs = 0;
    bool isFunction() const { return bool(function); }
};

// Registering a name again replaces the routine (for connections opened afterwards and on the
// next statement of open ones).
void registerServerFunction(const QString& qualifiedName, int minArgs, int maxArgs, ServerFunction function);
void registerServerProcedure(const QString& qualifiedName, int minArgs, int maxArgs, ServerProcedure procedure);

std::optional<ServerRoutine> findServerRoutine(const QString& qualifiedName);
bool isServerRoutine(const QString& qualifiedName);
std::vector<ServerRoutine> serverRoutines();
// Grows with every registration, so connections know when to catch up.
int serverRoutinesGeneration();

// Day counts arrive for date arguments; these read them back.
QDateTime dateArgument(const Value& v);
double numberArgument(const Value& v);
QString textArgument(const Value& v);

} // namespace quira::db::sqlite

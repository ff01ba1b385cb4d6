// QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO and
// QUIRA_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO.

#include "database/packages/Packages.h"

#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;

// Registers a function that only reads and a procedure that inserts one row. Neither commits, so
// the new link stands or falls with the caller's transaction.
void registerPkgInstrucaoCobranca()
{
    using namespace db::sqlite;
    // (codigo_instrucao_cobranca): the session user's permission on the code, from
    // QUIRA_FIN.INSTRUCAO_COBRANCA_USUARIO; null when the user has no row for it.
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO"), 1, 1,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               if (a[0].isNull())
                                   return Value::null();
                               // The column is trimmed and upper-cased but the session's user is
                               // bound as it is, so a stored " maria " matches a session user
                               // "MARIA". The code is rounded to the nearest integer before the
                               // comparison, so 7.0 looks up 7.
                               return s.queryValue(QStringLiteral("SELECT PERMISSAO FROM QUIRA_FIN.INSTRUCAO_COBRANCA_USUARIO "
                                                                  "WHERE CODIGO_INSTRUCAO_COBRANCA = :codigo "
                                                                  "AND UPPER(TRIM(USUARIO)) = :usuario"),
                                                   {{QStringLiteral("codigo"), Value::integer(std::llround(numberArgument(a[0])))},
                                                    {QStringLiteral("usuario"), Value::text(s.user())}});
                           });

    // (id_devolucao_pedido, sequencial_instrucao_receber): the instruction belongs to the return.
    registerServerProcedure(QStringLiteral("QUIRA_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO"), 2, 2,
                            [](SqliteConnection& s, std::vector<Value>& a) {
                                // Both ids are required. The raise does not return, so the
                                // conversions below never see a null and no row with half a link
                                // is attempted.
                                if (a[0].isNull() || a[1].isNull())
                                    raiseApplicationError(20001, QStringLiteral("Devolução ou instrução não informada."));
                                // Neither id is looked up beforehand and an existing pair is not
                                // searched for; whether the row is accepted is up to the table.
                                s.execute(QStringLiteral("INSERT INTO QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO "
                                                         "(ID_DEVOLUCAO_PEDIDO, SEQUENCIAL_INSTRUCAO_RECEBER) VALUES (:devolucao, :instrucao)"),
                                          {{QStringLiteral("devolucao"), Value::integer(std::llround(numberArgument(a[0])))},
                                           {QStringLiteral("instrucao"), Value::integer(std::llround(numberArgument(a[1])))}});
                            });
}

} // namespace quira::database::packages

// What the receivable title's receipt history and negotiation read from the server:
// QUIRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO and QUIRA_FIN.CARTEIRA_ATUAL.

#include "database/packages/Packages.h"

#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;

void registerRecebimentosTituloReceber()
{
    // (title, kind): the latest liquidation transaction that settled the title with a payment type
    // of a write-off kind whose TIPO is `kind`; null when none did.
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO"), 2, 2, [](SqliteConnection& s, const std::vector<Value>& a) {
            if (a[0].isNull() || a[1].isNull())
                return Value::null();
            return s.queryValue(QStringLiteral("SELECT MAX(TTB.ID_TRANSACAO_LIQUIDACAO) FROM QUIRA_FIN.TRANSACAO_BAIXAS_EFETUADAS TBE "
                                               "JOIN QUIRA_FIN.TRANSACAO_TIPO_BAIXA TTB ON TTB.ID_TRANSACAO_TIPO_BAIXA = TBE.ID_TRANSACAO_TIPO_BAIXA "
                                               "JOIN QUIRA_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = TTB.CODIGO_TIPO_BAIXA "
                                               "WHERE TBE.SEQUENCIAL_TITULO_RECEBER = :titulo AND TB.TIPO = :tipo"),
                                {{QStringLiteral("titulo"), Value::integer(std::llround(db::sqlite::numberArgument(a[0])))},
                                 {QStringLiteral("tipo"), Value::text(db::sqlite::textArgument(a[1]))}});
        });
    // (title): the portfolio of the title's collection species; null when the title, its species
    // or the species' portfolio is missing.
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.CARTEIRA_ATUAL"), 1, 1, [](SqliteConnection& s, const std::vector<Value>& a) {
            if (a[0].isNull())
                return Value::null();
            return s.queryValue(QStringLiteral("SELECT E.CODIGO_CARTEIRA FROM QUIRA_FIN.TITULO_RECEBER T "
                                               "JOIN QUIRA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA "
                                               "WHERE T.SEQUENCIAL_TITULO_RECEBER = :titulo"),
                                {{QStringLiteral("titulo"), Value::integer(std::llround(db::sqlite::numberArgument(a[0])))}});
        });
}

} // namespace quira::database::packages

// QUIRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO and QUIRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS.

#include "database/packages/Packages.h"

#include "platform/db/sqlite/DayCount.h"

#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;

void registerPkgFinanceiro()
{
    // (p_codigo_empresa, p_data_vencimento): the first day on or after the due date on which the
    // company's banks open. This stand-in knows no holiday calendar: Saturday and Sunday move to
    // Monday, every other day stays. The time of day is dropped; a null date stays null.
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO"), 2, 2,
        [](SqliteConnection&, const std::vector<Value>& a) {
            if (a[1].isNull())
                return Value::null();
            QDate dia = db::sqlite::dateArgument(a[1]).date();
            if (!dia.isValid())
                return Value::null();
            while (dia.dayOfWeek() > 5)
                dia = dia.addDays(1);
            return Value::real(db::sqlite::toDayCount(dia));
        });
}

void registerPkgContaContabil()
{
    // (p_codigo_conta_contabil): 1 when another ledger account has it as its parent (it takes no
    // postings), else 0.
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), 1, 1,
        [](SqliteConnection& s, const std::vector<Value>& a) {
            if (a[0].isNull())
                return Value::integer(0);
            const Value n = s.queryValue(
                QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL_PAI = :conta"),
                {{QStringLiteral("conta"), Value::integer(std::llround(db::sqlite::numberArgument(a[0])))}});
            return Value::integer(n.i > 0 ? 1 : 0);
        });
}

} // namespace quira::database::packages

// QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL: the accounting inconsistencies of the session.
//
// The online posting of the product records what went wrong in the package (the session's
// pending inconsistencies) and raises an error marked "CTB_ONLINE"; the error dialog then has
// them written into QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO (grava_inconsistencia), lists them,
// and resets the package (zera_inconsistencia). CONTABILIZA_ONLINE stands in for the posting
// that fails.

#include "database/packages/Packages.h"

#include "platform/db/sqlite/DayCount.h"

#include <QVariantList>
#include <QVariantMap>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;

namespace {

// Key of the session's package state that the three procedures share. It holds a list of maps, one
// per failed posting, with the entries empresa, especie, documento, chave, descricao and data.
const QString kPending = QStringLiteral("QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES");

// Package state holds QVariants, so arguments are converted on the way in and valueOf turns them
// back on the way out. Integers are stored as qlonglong because valueOf recognises just that
// integer type. A null, or a type without a case here, becomes an invalid QVariant and comes back
// as null.
QVariant variantOf(const Value& v)
{
    switch (v.type) {
    case db::ValueType::Integer: return QVariant(qlonglong(v.i));
    case db::ValueType::Float: return QVariant(v.f);
    case db::ValueType::Text: return QVariant(v.s);
    default: return {};
    }
}

// The null test comes first because an invalid QVariant would otherwise fall through to the last
// line and become text. Whatever is neither LongLong nor Double is bound as text: a plain int 5
// would be written as "5".
Value valueOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return Value::null();
    if (v.typeId() == QMetaType::LongLong)
        return Value::integer(v.toLongLong());
    if (v.typeId() == QMetaType::Double)
        return Value::real(v.toDouble());
    return Value::text(v.toString());
}

} // namespace

void registerPkgInconsistenciaContabil()
{
    using namespace db::sqlite;
    registerServerProcedure(QStringLiteral("QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"), 0, 0,
                            [](SqliteConnection& s, std::vector<Value>&) {
                                // Without earlier failures the list is empty and nothing is
                                // inserted. The list is read but not cleared, so a second call
                                // before ZERA_INCONSISTENCIA goes through the same entries again.
                                const QVariantList pending = s.packageState(kPending).toList();
                                for (const QVariant& item : pending) {
                                    const QVariantMap m = item.toMap();
                                    // DATA is the day the posting failed, taken from the stored
                                    // entry, whereas USER and SYSDATE are evaluated now, when the
                                    // row is written.
                                    s.execute(QStringLiteral(
                                                  "INSERT INTO QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, "
                                                  "ESPECIE, DOCUMENTO, DESCRICAO_ERRO, USUARIO, DATA_REGISTRO) VALUES (:empresa, :data, "
                                                  ":chave, :especie, :documento, :descricao, USER, SYSDATE)"),
                                              {{QStringLiteral("empresa"), valueOf(m.value(QStringLiteral("empresa")))},
                                               {QStringLiteral("data"), valueOf(m.value(QStringLiteral("data")))},
                                               {QStringLiteral("chave"), valueOf(m.value(QStringLiteral("chave")))},
                                               {QStringLiteral("especie"), valueOf(m.value(QStringLiteral("especie")))},
                                               {QStringLiteral("documento"), valueOf(m.value(QStringLiteral("documento")))},
                                               {QStringLiteral("descricao"), valueOf(m.value(QStringLiteral("descricao")))}});
                                }
                            });
    // Empties just the pending list; rows already written to the table stay.
    registerServerProcedure(QStringLiteral("QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"), 0, 0,
                            [](SqliteConnection& s, std::vector<Value>&) { s.setPackageState(kPending, QVariantList{}); });
    // (codigo_empresa, especie, documento, chave, descricao): the posting fails and leaves its
    // inconsistency pending in the session.
    registerServerProcedure(QStringLiteral("QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE"), 5, 5,
                            [](SqliteConnection& s, std::vector<Value>& a) {
                                QVariantMap m;
                                m.insert(QStringLiteral("empresa"), variantOf(a[0]));
                                m.insert(QStringLiteral("especie"), variantOf(a[1]));
                                m.insert(QStringLiteral("documento"), variantOf(a[2]));
                                m.insert(QStringLiteral("chave"), variantOf(a[3]));
                                m.insert(QStringLiteral("descricao"), variantOf(a[4]));
                                // Stored as a day count without a time of day, from the session's
                                // server clock.
                                m.insert(QStringLiteral("data"), QVariant(toDayCount(s.serverNow().date())));
                                // toList gives a copy, so the extended list has to be put back for
                                // the entry to be kept. Earlier failures stay ahead of the new
                                // one.
                                QVariantList pending = s.packageState(kPending).toList();
                                pending << m;
                                // Must come before the raise, which does not return: otherwise
                                // GRAVA_INCONSISTENCIA would find nothing to write for this
                                // failure.
                                s.setPackageState(kPending, pending);
                                // With the description "Conta inativa" the caller sees "ORA-20900:
                                // CTB_ONLINE - Inconsistência na contabilização on-line: Conta
                                // inativa".
                                raiseApplicationError(20900, QStringLiteral("CTB_ONLINE - Inconsistência na contabilização on-line: %1")
                                                                 .arg(textArgument(a[4])));
                            });
}

} // namespace quira::database::packages

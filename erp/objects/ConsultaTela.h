#pragma once
// A query component of a host screen: named as the screen's component, on the screen's database,
// with its statement lines.

#include "platform/db/Query.h"

#include <QStringList>

namespace quira {

inline db::Query* ConsultaTela(QObject* dono, const char* nome, const QString& baseDados, const QStringList& sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SetDatabaseName(baseDados);
    q->SQL().Assign(sql);
    return q;
}

} // namespace quira

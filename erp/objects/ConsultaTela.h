#pragma once
// A query component of a host screen: named as the screen's component, on the screen's database,
// with its statement lines.

#include "platform/db/Query.h"

#include <QList>
#include <QStringList>
#include <cmath>

namespace quira {

inline db::Query* ConsultaTela(QObject* dono, const char* nome, const QString& baseDados, const QStringList& sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SetDatabaseName(baseDados);
    q->SQL().Assign(sql);
    return q;
}

// The grids of marked rows (a MARCA column of 1 or 0 kept in the query's cache): marks or unmarks
// the row whose key column holds that key, which becomes the current row.
inline bool MarcaLinha(db::Query& q, const QString& colunaChave, qint64 chave, bool marcado)
{
    for (q.First(); !q.Eof(); q.Next()) {
        if (std::llround(q.FieldByName(colunaChave)->AsFloat()) == chave) {
            q.Edit();
            q.FieldByName(QStringLiteral("MARCA"))->SetAsInteger(marcado ? 1 : 0);
            q.Post();
            return true;
        }
    }
    return false;
}

// The keys of the marked rows, in the grid's order; the current row stays current.
inline QList<qint64> LinhasMarcadas(db::Query& q, const QString& colunaChave)
{
    QList<qint64> chaves;
    if (!q.Active())
        return chaves;
    const int atual = q.RecNo();
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("MARCA"))->AsInteger() == 1)
            chaves << std::llround(q.FieldByName(colunaChave)->AsFloat());
    }
    if (atual > 0)
        q.SetRecNo(atual);
    return chaves;
}

// Replaces key list `lista` of QUIRA.CLAUSULA_IN by the keys.
inline void ListaClausulaIn(const QString& baseDados, int lista, const QList<qint64>& chaves)
{
    db::Query q;
    q.SetDatabaseName(baseDados);
    q.SQL().Add(QStringLiteral("DELETE FROM QUIRA.CLAUSULA_IN WHERE CHAVE = :chave"));
    q.ParamByName(QStringLiteral("chave")).SetAsInteger(lista);
    q.ExecSQL();
    q.SQL().Assign({QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:chave, :numero)")});
    for (qint64 k : chaves) {
        q.ParamByName(QStringLiteral("chave")).SetAsInteger(lista);
        q.ParamByName(QStringLiteral("numero")).SetAsLargeInt(k);
        q.ExecSQL();
    }
}

} // namespace quira

#pragma once
// A statement of the module on the shared connection, run and freed by its owner.

#include "module/foundation/DatabaseRoutines.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace quira::receivables {

// A null of the given type, so that the statement still knows what it binds.
inline void ligaNulo(db::Param& p, db::FieldType tipo)
{
    p.SetDataType(tipo);
    p.Clear();
}

// A number of the row as the value a statement binds (null stays null).
inline void ligaNumero(db::Param& p, const QVariant& valor)
{
    if (valor.isNull())
        ligaNulo(p, db::FieldType::Float);
    else
        p.SetAsFloat(valor.toDouble());
}

class Consulta {
public:
    explicit Consulta(const QStringList& sql)
    {
        q_.SetDatabaseName(DataBaseName);
        q_.SQL().Assign(sql);
    }
    db::Param& operator[](const QString& nome) { return q_.ParamByName(nome); }
    db::Query& abre()
    {
        q_.Open();
        return q_;
    }
    void executa() { q_.ExecSQL(); }
    db::Query& query() { return q_; }

private:
    db::Query q_;
};

} // namespace quira::receivables

#pragma once
// The demo database with scripted dialogs for the tests of what the boleto run does around each
// boleto, and small helpers to write and read its rows.

#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/foundation/ModuleTestDatabase.h"

#include <gtest/gtest.h>

namespace quira::test {

class EmissaoFixture : public ::testing::Test {
protected:
    void executa(const QString& sql)
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({sql});
        q.ExecSQL();
    }
    QVariant valor(const QString& sql)
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({sql});
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
    }
    // Every row of the statement, its columns joined with "|".
    QStringList linhas(const QString& sql)
    {
        db::Query q;
        q.SetDatabase(&banco.dataBase());
        q.SQL().Assign({sql});
        q.Open();
        QStringList r;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList c;
            for (int i = 0; i < q.FieldCount(); ++i)
                c << q.Fields(i)->AsString();
            r << c.join(u'|');
        }
        return r;
    }
    // Inserts the row unless the key already names one (the demo may hold it).
    void garante(const QString& tabela, const QString& condicao, const QString& insert)
    {
        if (valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela + QStringLiteral(" WHERE ") + condicao).toInt() == 0)
            executa(insert);
    }

    ModuleTestDatabase banco{true};
    ui::TScopedDialogs dialogos;
};

} // namespace quira::test

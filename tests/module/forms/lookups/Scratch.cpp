/*
 * Prints how the in-memory database answers the kinds of statement the lookup dialogs build. One
 * small PESSOA table is filled, then each statement runs through a fresh query on "Data_Base", and
 * its row count, field classes and rows go to the debug output. The results are meant to be read;
 * nothing is asserted.
 */
#include "database/Database.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include <gtest/gtest.h>
#include <QDebug>
using namespace quira;
TEST(Scratch, Probe)
{
    // Declared before the connection object that is attached to it, so it is destroyed after it.
    auto conn = database::openDatabase(QStringLiteral(":memory:"));
    db::Database base(QStringLiteral("Data_Base"));
    base.Attach(conn.get());
    conn->executeScript(QStringLiteral(
        "CREATE TABLE PESSOA (CODIGO NUMBER(6) NOT NULL, NOME VARCHAR2(40), NASCIMENTO DATE, VALOR NUMBER(15,2), ATIVO NUMBER(1));\n"
        "INSERT INTO PESSOA VALUES (1, 'Ana', TO_DATE('31/12/2024','DD/MM/YYYY'), 12.5, 1);\n"
        "INSERT INTO PESSOA VALUES (2, 'O''Brien', NULL, 3, 0);\n"
        "INSERT INTO PESSOA VALUES (3, NULL, NULL, NULL, 1);\n"));
    // The parameters are bound after the text is set and before Open(), because they come from the
    // text. An exception is printed together with its statement, so the statements after it still
    // run.
    auto run = [&](const QString& sql, std::function<void(db::Query&)> bind = {}) {
        db::Query q; q.SetDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().SetText(sql);
        if (bind) bind(q);
        try { q.Open();
          QStringList out;
          for (auto* f : q.FieldList()) out << f->FieldName() + ":" + f->ClassName();
          qDebug() << sql << "->" << q.RecordCount() << out;
          q.First(); while(!q.Eof()) { QStringList r; for (auto*f: q.FieldList()) r << f->AsString(); qDebug() << "   " << r; q.Next(); }
        } catch (const std::exception& e) { qDebug() << sql << "ERR" << e.what(); }
    };
    run("SELECT ROWID, CODIGO, NOME FROM PESSOA");
    run("SELECT * FROM (\nSELECT ROWID, CODIGO, NOME FROM PESSOA\n)\n/* Clausula WHERE */\nWHERE Upper(\"NOME\") LIKE :p \n/* Clausula ORDER BY */\nORDER BY \"NOME\"", [](db::Query& q){ q.ParamByName("p").SetAsString("%O'B%"); });
    // The condition 1 = 0 lets no row through, which leaves just the field names and classes to
    // look at.
    run("SELECT * FROM (SELECT * FROM PESSOA) X where (\"NASCIMENTO\" = TO_DATE('31/12/2024', 'DD-MM-YYYY')) and 1 = 0");
    run("SELECT * FROM (SELECT * FROM PESSOA) X where (\"NASCIMENTO\" = TO_DATE('31/12/2024', 'DD-MM-YYYY'))");
    run("SELECT * FROM (SELECT * FROM PESSOA) X where (\"VALOR\" = 12.5)");
    // This line and the next differ only in the quotes round the lower-case column name, to
    // compare how the two spellings resolve.
    run("SELECT * FROM (SELECT * FROM PESSOA) X where (nome like '%n%')");
    run("SELECT * FROM (SELECT * FROM PESSOA) X where (\"nome\" like '%n%')");
    run("SELECT * FROM (SELECT * FROM PESSOA) X where (\"CODIGO\" = :c)", [](db::Query& q){ q.ParamByName("c").SetAsString("2"); });
    run("SELECT * FROM (SELECT * FROM PESSOA WHERE CODIGO > :minimo) X where 1 = 0", [](db::Query& q){ q.ParamByName("minimo").SetAsInteger(0); });
    // The same ATIVO condition is tried here without a WHERE in front of it and in the next line
    // after one.
    run("SELECT T.*  FROM (\nSELECT 0 SEL, CODIGO, NOME, ATIVO FROM PESSOA\n) T \n/* Clausula WHERE */\n AND ATIVO = 1 ");
    run("SELECT T.*  FROM (\nSELECT 0 SEL, CODIGO, NOME, ATIVO FROM PESSOA\n) T \n/* Clausula WHERE */\nWHERE Upper(\"NOME\") LIKE '%%' \n AND ATIVO = 1 \n/* Clausula ORDER BY */");
    run("SELECT * FROM (SELECT * FROM PESSOA) X ORDER BY \"NOME\" DESC /* ORDER DESC */");
    run("SELECT * FROM (SELECT * FROM PESSOA) X where \"NOME\" = :p", [](db::Query& q){ q.ParamByName("p").SetAsString(""); });
}

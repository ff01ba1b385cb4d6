// QUIRA_FIN.PKG_CONFIG_BOLETO: the copy of a bank's barcode type, with its field layout, to a bank.

#include "database/packages/Packages.h"

#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;
using db::sqlite::numberArgument;
using db::sqlite::registerServerProcedure;

void registerPkgConfigBoleto()
{
    // (p_id_tipo_codbar_origem, p_codigo_banco_destino): a new type of the destination bank with
    // the origin's description (the default mark is the column's default, never copied) and a copy
    // of each of the origin's layout fields, keys from the two sequences. An origin that does not
    // exist copies nothing. No commit of its own.
    registerServerProcedure(QStringLiteral("QUIRA_FIN.PKG_CONFIG_BOLETO.COPIA_TIPO_CODBAR"), 2, 2, [](SqliteConnection& s, std::vector<Value>& a) {
        if (a[0].isNull())
            return;
        const Value origem = Value::integer(std::llround(numberArgument(a[0])));
        const Value destino = a[1].isNull() ? Value::null() : Value::integer(std::llround(numberArgument(a[1])));
        auto tipo = s.prepare(QStringLiteral("SELECT DESCRICAO FROM QUIRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :o"));
        tipo->bind(QStringLiteral("o"), origem);
        if (!tipo->step())
            return;
        const Value descricao = tipo->column(0);
        tipo.reset();
        const Value novo = s.queryValue(QStringLiteral("SELECT QUIRA_FIN.SQ_TIPO_CODBAR.NEXTVAL FROM DUAL"));
        s.execute(QStringLiteral("INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO) VALUES (:n, :b, :d)"),
                  {{QStringLiteral("n"), novo}, {QStringLiteral("b"), destino}, {QStringLiteral("d"), descricao}});
        s.execute(QStringLiteral("INSERT INTO QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, "
                                 "DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                                 "SELECT QUIRA_FIN.SQ_CONFIG_BOLETO.NEXTVAL, :n, :b, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO "
                                 "FROM QUIRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :o ORDER BY SEQUENCIAL_CONFIG_BOLETO"),
                  {{QStringLiteral("n"), novo}, {QStringLiteral("b"), destino}, {QStringLiteral("o"), origem}});
    });
}

} // namespace quira::database::packages

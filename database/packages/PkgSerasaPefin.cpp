// QUIRA_FIN.PKG_SERASA_PEFIN_ITEM: the receivable title through which a credit-bureau item's own
// boleto is made.

#include "database/packages/Packages.h"

#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;
using db::sqlite::numberArgument;
using db::sqlite::registerServerFunction;

void registerPkgSerasaPefin()
{
    // GERA_BOLETO_PEFIN(p_id_serasa_pefin_item): a receivable title for the item's debt (its
    // company, customer, species, collection species with that species' bank and the bank's
    // account, issue and due dates, boleto value, title number and our number), key from
    // SQ_TITULO_RECEBER; the item keeps the key in SEQUENCIAL_TITULO_GERADO, which is returned.
    // No commit of its own.
    registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN"), 1, 1,
        [](SqliteConnection& s, const std::vector<Value>& a) {
            if (a[0].isNull())
                raiseApplicationError(20001, QStringLiteral("Item do PEFIN não informado."));
            const Value item = Value::integer(std::llround(numberArgument(a[0])));
            const Value existe = s.queryValue(
                QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = :i"),
                {{QStringLiteral("i"), item}});
            if (std::llround(numberArgument(existe)) == 0)
                raiseApplicationError(20002, QStringLiteral("Item do PEFIN não encontrado."));
            const Value chave = s.queryValue(QStringLiteral("SELECT QUIRA_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"));
            s.execute(QStringLiteral(
                          "INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                          " SEQUENCIAL_ESPECIE_TITULO, ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, DATA_EMISSAO,"
                          " DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, NUMERO_TITULO_BANCO, ORIGEM, CODIGO_INDICE)"
                          " SELECT :t, I.CODIGO_EMPRESA, I.CODIGO_CLIENTE, I.SEQUENCIAL_ESPECIE_TITULO, I.ID_ESPECIE_COBRANCA,"
                          " EC.CODIGO_BANCO, B.SEQUENCIAL_CONTA_CORRENTE, I.DATA_EMISSAO, I.DATA_VENCIMENTO, I.DATA_VENCIMENTO,"
                          " I.VALOR_BOLETO, NVL(I.NUMERO_TITULO, 'PEFIN ' || I.ID_SERASA_PEFIN_ITEM), I.NUMERO_TITULO_BANCO, 'D',"
                          " (SELECT C.MOEDA_NACIONAL FROM QUIRA.CONFIG_QUIRA C)"
                          " FROM QUIRA_FIN.SERASA_PEFIN_ITEM I"
                          " LEFT JOIN QUIRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = I.ID_ESPECIE_COBRANCA"
                          " LEFT JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = EC.CODIGO_BANCO"
                          " WHERE I.ID_SERASA_PEFIN_ITEM = :i"),
                      {{QStringLiteral("t"), chave}, {QStringLiteral("i"), item}});
            s.execute(QStringLiteral("UPDATE QUIRA_FIN.SERASA_PEFIN_ITEM SET SEQUENCIAL_TITULO_GERADO = :t"
                                     " WHERE ID_SERASA_PEFIN_ITEM = :i"),
                      {{QStringLiteral("t"), chave}, {QStringLiteral("i"), item}});
            return chave;
        });
}

} // namespace quira::database::packages

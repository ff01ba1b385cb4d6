// QUIRA_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO, GERA_TITULO_COMPLEMENTAR and
// EXCLUI_TITULO_COMPLEMENTAR: the bank-withdrawal check of a title and the complementary or
// substitute title made from it as a conversion (items of ORIGEM 'B').

#include "database/packages/Packages.h"

#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;
using db::sqlite::numberArgument;
using db::sqlite::registerServerFunction;
using db::sqlite::registerServerProcedure;
using db::sqlite::textArgument;

namespace {

// A whole-number key from an argument, rounded to the nearest integer. Null passes through as
// null, so callers can test for a missing key after the conversion.
Value inteiro(const Value& v)
{
    return v.isNull() ? Value::null() : Value::integer(std::llround(numberArgument(v)));
}

// A code from one of the screen's boxes: an empty box comes as 0 and means none.
Value codigo(const Value& v)
{
    // Zero is tested after rounding, so 0.3 also counts as an empty box. The null test comes first
    // because c.i means something only for a value that is present.
    const Value c = inteiro(v);
    return c.isNull() || c.i == 0 ? Value::null() : c;
}

} // namespace

// GERA and EXCLUI are a pair tied together by the conversion rows: GERA writes one header and two
// items with ORIGEM 'B', one naming the origin and one naming the new title, and EXCLUI finds its
// titles only through them. A change to how the items are written must be matched in EXCLUI's
// queries.
void registerPkgTituloComplementar()
{
    // (title): 1 when the title carries an instruction of its company's cancellation code
    // (QUIRA_VEN.PARAMETROS.CODIGO_INSTRUCAO_CANCELAMENTO), else 0.
    registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO"), 1, 1, [](SqliteConnection& s, const std::vector<Value>& a) {
            // No title means no withdrawal, so null answers 0 and the result is never null.
            if (a[0].isNull())
                return Value::integer(0);
            // A title whose company has no row in PARAMETROS, or whose cancellation code there is
            // null, counts 0, since the join then matches nothing.
            const Value n = s.queryValue(
                QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO I, QUIRA_FIN.TITULO_RECEBER T, QUIRA_VEN.PARAMETROS P "
                               "WHERE I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND P.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
                               "AND I.CODIGO_INSTRUCAO_COBRANCA = P.CODIGO_INSTRUCAO_CANCELAMENTO AND T.SEQUENCIAL_TITULO_RECEBER = :t"),
                {{QStringLiteral("t"), inteiro(a[0])}});
            // The count is reduced to a flag: two matching instructions still give 1.
            return Value::integer(n.i > 0 ? 1 : 0);
        });

    // (origin, number, commitment, species, bank, account, due date, process 'C'/'S', value 'VT'/'VA'):
    // a new title like the origin with the given number, accounts, species, bank and due date, worth
    // the origin's updated ('VT') or open value, recorded as a conversion of the origin (items of
    // ORIGEM 'B'). No commit of its own. An origin, commitment or species that does not exist is
    // refused; an empty box (0) leaves its column empty.
    registerServerProcedure(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR"), 9, 9, [](SqliteConnection& s, std::vector<Value>& a) {
            // The checks down to the species run before the first sequence number is drawn and the
            // first row written, so a refusal leaves nothing behind.
            const Value origem = inteiro(a[0]);
            // The existence check is needed because the title is made by INSERT ... SELECT from
            // the origin: with an unknown origin that would insert no row and raise no error,
            // while the conversion items would still be written.
            if (origem.isNull() ||
                s.queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :o"),
                             {{QStringLiteral("o"), origem}})
                        .i == 0)
                raiseApplicationError(20001, QStringLiteral("Título de origem não encontrado."));
            // A title with a commitment or collection species that does not exist would be left
            // pointing at nothing.
            const Value empenho = codigo(a[2]);
            const Value especie = codigo(a[3]);
            // Only a code that was given is looked up; an empty box has already become null and is
            // accepted.
            if (!empenho.isNull() &&
                s.queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_GER.EMPENHO WHERE CODIGO_EMPENHO = :c"), {{QStringLiteral("c"), empenho}}).i == 0)
                raiseApplicationError(20002, QStringLiteral("Empenho %1 não cadastrado.").arg(empenho.i));
            if (!especie.isNull() &&
                s.queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :c"),
                             {{QStringLiteral("c"), especie}})
                        .i == 0)
                raiseApplicationError(20003, QStringLiteral("Espécie de cobrança %1 não cadastrada.").arg(especie.i));
            // Only 'VA', in either case and with blanks around it, selects the open value; other
            // texts fall to the updated value.
            const bool aberto = textArgument(a[8]).trimmed().toUpper() == QLatin1String("VA");
            // The amount comes from server functions called through SQL, so VALOR_ABERTO and
            // VALOR_ATUALIZADO must be registered before this procedure is run.
            const Value valor = s.queryValue(aberto ? QStringLiteral("SELECT QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:o) FROM DUAL")
                                                    : QStringLiteral("SELECT QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(:o) FROM DUAL"),
                                             {{QStringLiteral("o"), origem}});
            // The key is drawn ahead of the insert because it is used twice: as the new title's
            // key and in the destination item of the conversion.
            const Value novo = s.queryValue(QStringLiteral("SELECT QUIRA_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"));
            // Columns and SELECT expressions pair up by position, so a column added to one list
            // needs its expression at the same place in the other. The origin supplies the
            // customer, fine and daily interest; the received value starts at 0, the issue date is
            // today, and both due dates take the same given day without its time. The 'O' here is
            // the title's ORIGEM, not the 'B' of the conversion items.
            s.execute(
                QStringLiteral(
                    "INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                    "CODIGO_REPRESENTANTE, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, "
                    "VALOR, MULTA, MORA_DIARIA, VALOR_RECEBIDO, ORIGEM, CODIGO_INDICE, CODIGO_EMPENHO, ID_ESPECIE_COBRANCA, CODIGO_BANCO, "
                    "SEQUENCIAL_CONTA_CORRENTE, CODIGO_OBJETO_CUSTO, CODIGO_CLIENTE_EMITENTE, CODIGO_CEDENTE, SITUACAO_APROVACAO) "
                    "SELECT :n, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_CLIENTE, T.CODIGO_REPRESENTANTE, "
                    "T.SEQUENCIAL_ESPECIE_TITULO, :numero, TRUNC(SYSDATE), TRUNC(:venc), TRUNC(:venc), :valor, T.MULTA, T.MORA_DIARIA, 0, "
                    "'O', T.CODIGO_INDICE, :empenho, :especie, :banco, :conta, T.CODIGO_OBJETO_CUSTO, T.CODIGO_CLIENTE_EMITENTE, "
                    "T.CODIGO_CEDENTE, 'A' "
                    "FROM QUIRA_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :o"),
                {{QStringLiteral("n"), novo},
                 {QStringLiteral("numero"), a[1].isNull() ? Value::null() : Value::text(textArgument(a[1]).trimmed())},
                 {QStringLiteral("venc"), a[6]},
                 {QStringLiteral("valor"), valor},
                 {QStringLiteral("empenho"), empenho},
                 {QStringLiteral("especie"), especie},
                 {QStringLiteral("banco"), codigo(a[4])},
                 {QStringLiteral("conta"), codigo(a[5])},
                 {QStringLiteral("o"), origem}});
            // Drawn once and reused, so that the header and both items carry the same conversion
            // key.
            const Value conversao = s.queryValue(QStringLiteral("SELECT QUIRA_FIN.SQ_CONVERSAO_TITULO_RECEBER.NEXTVAL FROM DUAL"));
            // The header goes in before the items that refer to it. Its DATA keeps the time of
            // day, unlike the title's truncated issue date.
            s.execute(QStringLiteral("INSERT INTO QUIRA_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA, CODIGO_CLIENTE) "
                                     "SELECT :c, SYSDATE, CODIGO_CLIENTE FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :o"),
                      {{QStringLiteral("c"), conversao}, {QStringLiteral("o"), origem}});
            // The origin side: this row names only SEQUENCIAL_TITULO_ORIGEM and leaves the
            // destination empty.
            s.execute(QStringLiteral("INSERT INTO QUIRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, "
                                     "SEQUENCIAL_TITULO_ORIGEM, ORIGEM) VALUES (QUIRA_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, :c, :o, 'B')"),
                      {{QStringLiteral("c"), conversao}, {QStringLiteral("o"), origem}});
            // The destination side is a second row under the same conversion, with the origin left
            // empty. No single row holds both titles, so going from one to the other takes a
            // self-join on SEQUENCIAL_CONVERSAO.
            s.execute(QStringLiteral("INSERT INTO QUIRA_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, "
                                     "SEQUENCIAL_TITULO_DESTINO, ORIGEM) VALUES (QUIRA_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, :c, :n, 'B')"),
                      {{QStringLiteral("c"), conversao}, {QStringLiteral("n"), novo}});
        });

    // (origin): removes the titles made from it by GERA_TITULO_COMPLEMENTAR with their conversions.
    // No commit of its own.
    registerServerProcedure(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR"), 1, 1, [](SqliteConnection& s, std::vector<Value>& a) {
            const Value origem = inteiro(a[0]);
            // Without an origin there is nothing to remove, so null ends quietly where GERA would
            // raise an error.
            if (origem.isNull())
                return;
            // Both lists are read in full before anything is deleted, because the items are the
            // only link from the origin to its new titles.
            std::vector<Value> destinos;
            {
                // O is the item naming the origin and D another item of the same conversion. If
                // conversion 7 has one row with origin 100 and one with destination 101, asking
                // for 100 yields 101; the IS NOT NULL drops the pairing of the origin row with
                // itself.
                auto st = s.prepare(QStringLiteral(
                    "SELECT D.SEQUENCIAL_TITULO_DESTINO FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER D, QUIRA_FIN.ITEM_CONVERSAO_RECEBER O "
                    "WHERE D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO AND O.SEQUENCIAL_TITULO_ORIGEM = :o AND O.ORIGEM = 'B' "
                    "AND D.SEQUENCIAL_TITULO_DESTINO IS NOT NULL"));
                st->bind(QStringLiteral("o"), origem);
                // The block ends the statement's life once its rows are copied, so no reading
                // cursor is open on the items when the deletes start.
                while (st->step())
                    destinos.push_back(st->column(0));
            }
            std::vector<Value> conversoes;
            {
                // Each run of GERA makes its own conversion, so an origin used twice gives two
                // keys here, and both are removed.
                auto st = s.prepare(QStringLiteral("SELECT SEQUENCIAL_CONVERSAO FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER "
                                                   "WHERE SEQUENCIAL_TITULO_ORIGEM = :o AND ORIGEM = 'B'"));
                st->bind(QStringLiteral("o"), origem);
                while (st->step())
                    conversoes.push_back(st->column(0));
            }
            // Items go before their header, and the titles only after all items naming them are
            // gone, so at no step does a remaining conversion item point to a deleted row of
            // these.
            for (const Value& c : conversoes) {
                s.execute(QStringLiteral("DELETE FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :c"), {{QStringLiteral("c"), c}});
                s.execute(QStringLiteral("DELETE FROM QUIRA_FIN.CONVERSAO_TITULO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :c"), {{QStringLiteral("c"), c}});
            }
            // A key listed twice does no harm: the second delete matches no row.
            for (const Value& t : destinos)
                s.execute(QStringLiteral("DELETE FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :t"), {{QStringLiteral("t"), t}});
        });
}

} // namespace quira::database::packages

// The server routines the payable screens call: the values of QUIRA_FIN.PKG_TITULO_PAGAR
// (liquidated, open, updated, paid), QUIRA_FIN.VALOR_INDICE, QUIRA_FIN.DESCRICAO_TITULO,
// QUIRA_MAT.SITUACAO_FORNECEDOR, the purchase orders of an entry invoice and the distribution of a payable by a distribution table
// (quira_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar).

#include "database/packages/Packages.h"

#include "platform/base/Rounding.h"

#include <algorithm>
#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;
using db::sqlite::numberArgument;

namespace {

Value key(const Value& v) { return Value::integer(std::llround(numberArgument(v))); }

// A day count without its time of day.
double day(double dayCount) { return std::floor(dayCount); }

double number(const Value& v) { return v.isNull() ? 0.0 : numberArgument(v); }

// The title's cost shares from apportionment items (commitment, cost object, percentage): each its
// percentage of the title's stored value in cents, the rounding left on the last share. `itens`
// reads the items in their order with the bind :k. False when there are no items (nothing done);
// with `substitui`, the title's former shares are deleted first.
bool insereCustosPercentuais(SqliteConnection& s, const Value& titulo, const QString& itens, const Value& chaveItens, bool substitui)
{
    const Value valor = s.queryValue(QStringLiteral("SELECT VALOR FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :t"),
                                     {{QStringLiteral("t"), key(titulo)}});
    if (valor.isNull())
        raiseApplicationError(20002, QStringLiteral("Título a pagar não encontrado."));
    struct Item {
        Value empenho, objeto;
        double percentual;
    };
    std::vector<Item> items;
    std::vector<double> percentuais;
    auto st = s.prepare(itens);
    st->bind(QStringLiteral("k"), key(chaveItens));
    while (st->step()) {
        items.push_back({st->column(0), st->column(1), number(st->column(2))});
        percentuais.push_back(items.back().percentual);
    }
    st.reset();
    if (items.empty())
        return false;
    if (substitui)
        s.execute(QStringLiteral("DELETE FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :t"), {{QStringLiteral("t"), key(titulo)}});
    const std::vector<std::int64_t> centavos = apportionCents(std::llround(number(valor) * 100), percentuais, 100.0);
    for (size_t i = 0; i < items.size(); ++i)
        s.execute(QStringLiteral("INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                                 "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL, VALOR) "
                                 "VALUES (QUIRA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :t, :e, :o, :p, :v)"),
                  {{QStringLiteral("t"), key(titulo)},
                   {QStringLiteral("e"), items[i].empenho},
                   {QStringLiteral("o"), items[i].objeto},
                   {QStringLiteral("p"), Value::real(items[i].percentual)},
                   {QStringLiteral("v"), Value::real(double(centavos[i]) / 100.0)}});
    return true;
}

// What was paid on the title up to `until` (a day count; every payment when null). With a
// currency, each payment counts in that currency: one made in the national currency for a title in
// a foreign one is divided by its quote, one in a foreign currency for a national figure is
// multiplied by it (a payment without a usable quote counts as paid).
double liquidated(SqliteConnection& s, const Value& title, const Value& until, const Value& currency = Value::null())
{
    QString sql = QStringLiteral("SELECT VALOR_LIQUIDO, MOEDA_PAGAMENTO, VALOR_COTACAO FROM QUIRA_FIN.PAGAMENTO_TITULO "
                                 "WHERE SEQUENCIAL_TITULO_PAGAR = :t");
    if (!until.isNull())
        sql += QStringLiteral(" AND TRUNC(DATA_PAGAMENTO) <= :d");
    auto st = s.prepare(sql);
    st->bind(QStringLiteral("t"), key(title));
    if (!until.isNull())
        st->bind(QStringLiteral("d"), Value::real(day(numberArgument(until))));
    long long wanted = 0, national = 1;
    if (!currency.isNull()) {
        wanted = std::llround(numberArgument(currency));
        const Value n = s.queryValue(QStringLiteral("SELECT MOEDA_NACIONAL FROM QUIRA.CONFIG_QUIRA"));
        if (!n.isNull())
            national = std::llround(numberArgument(n));
    }
    double total = 0;
    while (st->step()) {
        double v = number(st->column(0));
        if (!currency.isNull() && !st->column(1).isNull()) {
            const long long paidIn = std::llround(numberArgument(st->column(1)));
            const double quote = number(st->column(2));
            if (paidIn != wanted && quote > 0) {
                if (paidIn == national)
                    v /= quote;
                else if (wanted == national)
                    v *= quote;
            }
        }
        total += v;
    }
    return total;
}

struct TitleValues {
    bool found = false;
    bool settled = false;
    double valor = 0;
    double abatimento = 0;
    double multa = 0;
    double moraDiaria = 0;
    Value vencimentoOriginal;
    Value moeda;
};

TitleValues titleValues(SqliteConnection& s, const Value& title)
{
    TitleValues t;
    auto st = s.prepare(QStringLiteral("SELECT DATA_BAIXA, VALOR, ABATIMENTO, MULTA, MORA_DIARIA, "
                                       "NVL(DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO), CODIGO_INDICE FROM QUIRA_FIN.TITULO_PAGAR "
                                       "WHERE SEQUENCIAL_TITULO_PAGAR = :t"));
    st->bind(QStringLiteral("t"), key(title));
    if (!st->step())
        return t;
    t.found = true;
    t.settled = !st->column(0).isNull();
    t.valor = number(st->column(1));
    t.abatimento = number(st->column(2));
    t.multa = number(st->column(3));
    t.moraDiaria = number(st->column(4));
    t.vencimentoOriginal = st->column(5);
    t.moeda = st->column(6);
    return t;
}

// 0 once the title is settled; else its value less the rebate and what was paid in its own
// currency, never below 0.
double openValue(SqliteConnection& s, const Value& title, const TitleValues& t, const Value& until)
{
    if (!t.found || t.settled)
        return 0;
    return std::max(0.0, roundHalfAwayFromZero(t.valor - t.abatimento - liquidated(s, title, until, t.moeda), 2));
}

Value money(double v) { return Value::real(roundHalfAwayFromZero(v, 2)); }

} // namespace

void registerPkgTituloPagarValores()
{
    using namespace db::sqlite;
    // (title, date[, currency]): what was paid on the title up to the date.
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO"), 2, 3,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               if (a[0].isNull())
                                   return Value::null();
                               return money(liquidated(s, a[0], a[1], a.size() > 2 ? a[2] : Value::null()));
                           });
    // (title, date): the open value.
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO"), 2, 2,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               if (a[0].isNull())
                                   return Value::null();
                               const TitleValues t = titleValues(s, a[0]);
                               return money(openValue(s, a[0], t, a[1]));
                           });
    // (title, date): the open value with the fine and the daily interest of the days after the
    // agreed due date.
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO"), 2, 2,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               if (a[0].isNull())
                                   return Value::null();
                               const TitleValues t = titleValues(s, a[0]);
                               double v = openValue(s, a[0], t, a[1]);
                               if (v > 0 && !a[1].isNull() && !t.vencimentoOriginal.isNull()) {
                                   const double late = day(numberArgument(a[1])) - day(numberArgument(t.vencimentoOriginal));
                                   if (late > 0)
                                       v += t.multa + late * t.moraDiaria;
                               }
                               return money(v);
                           });
    // (title[, date]): everything paid on the title.
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO"), 1, 2,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               if (a[0].isNull())
                                   return Value::null();
                               return money(liquidated(s, a[0], a.size() > 1 ? a[1] : Value::null()));
                           });

    // (currency, date): the latest rate on or before the date; 1 for the national currency
    // without a rate, null for another currency without one. A rate of 0 is no rate.
    registerServerFunction(QStringLiteral("QUIRA_FIN.VALOR_INDICE"), 2, 2, [](SqliteConnection& s, const std::vector<Value>& a) {
        if (a[0].isNull() || a[1].isNull())
            return Value::null();
        const Value rate = s.queryValue(
            QStringLiteral("SELECT VALOR FROM QUIRA_FIN.COTACAO_INDICE WHERE CODIGO_INDICE = :i AND TRUNC(DATA) <= :d "
                           "AND VALOR <> 0 ORDER BY DATA DESC"),
            {{QStringLiteral("i"), key(a[0])}, {QStringLiteral("d"), Value::real(day(numberArgument(a[1])))}});
        if (!rate.isNull())
            return rate;
        const Value national = s.queryValue(QStringLiteral("SELECT MOEDA_NACIONAL FROM QUIRA.CONFIG_QUIRA"));
        if (!national.isNull() && std::llround(numberArgument(national)) == std::llround(numberArgument(a[0])))
            return Value::integer(1);
        return Value::null();
    });

    // (movement): the numbers of the payables the movement paid, trimmed, in payable-key order,
    // joined by ", "; null when it paid none.
    registerServerFunction(QStringLiteral("QUIRA_FIN.F_TITULOS_PAGOS_CHEQUE"), 1, 1, [](SqliteConnection& s, const std::vector<Value>& a) {
        if (a[0].isNull())
            return Value::null();
        auto st = s.prepare(QStringLiteral("SELECT T.NUMERO_TITULO FROM QUIRA_FIN.PAGAMENTO_TITULO P "
                                           "JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
                                           "WHERE P.SEQUENCIAL_MOVIMENTO_BANCARIO = :m ORDER BY T.SEQUENCIAL_TITULO_PAGAR, P.ID_PAGAMENTO_TITULO"));
        st->bind(QStringLiteral("m"), key(a[0]));
        QStringList numeros;
        while (st->step())
            numeros << st->column(0).s.trimmed();
        return numeros.isEmpty() ? Value::null() : Value::text(numeros.join(QStringLiteral(", ")));
    });

    // (title): the name of whom the title is owed to, the customer's when it names one.
    registerServerFunction(QStringLiteral("QUIRA_FIN.DESCRICAO_TITULO"), 1, 1, [](SqliteConnection& s, const std::vector<Value>& a) {
        if (a[0].isNull())
            return Value::null();
        return s.queryValue(QStringLiteral("SELECT NVL(C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) FROM QUIRA_FIN.TITULO_PAGAR T "
                                           "LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
                                           "LEFT JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
                                           "WHERE T.SEQUENCIAL_TITULO_PAGAR = :t"),
                            {{QStringLiteral("t"), key(a[0])}});
    });

    // (title, list): the distinct sales orders behind the title's entry invoice ('ORDEM'), or
    // their slaughterhouse ('FRIGORIFICO') or customer ('CLIENTE') reference numbers, joined
    // with commas into at most 100 characters. The invoices are those of the title's entry
    // invoice, or of the entry invoices its due-date rows name when it has such rows.
    registerServerFunction(QStringLiteral("QUIRA_VEN.ORDENS_VENDA_TITULO_PAGAR"), 2, 2, [](SqliteConnection& s, const std::vector<Value>& a) {
        if (a[0].isNull())
            return Value::null();
        const QString which = db::sqlite::textArgument(a[1]).trimmed().toUpper();
        const QString column = which == QLatin1String("FRIGORIFICO") ? QStringLiteral("O.NUMERO_REFERENCIA_FRIGORIFICO")
                               : which == QLatin1String("CLIENTE")   ? QStringLiteral("O.NUMERO_REFERENCIA_CLIENTE")
                                                                      : QStringLiteral("O.NUMERO_ORDEM_VENDA");
        auto st = s.prepare(QStringLiteral(
            "SELECT DISTINCT %1 FROM QUIRA_MAT.NOTA_ENTRADA_INVOICE NI "
            "JOIN QUIRA_VEN.INVOICE I ON I.ID_INVOICE = NI.ID_INVOICE "
            "JOIN QUIRA_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA "
            "WHERE %1 IS NOT NULL AND (NI.SEQUENCIAL_NOTA_ENTRADA IN (SELECT V.SEQUENCIAL_NOTA_ENTRADA FROM QUIRA_MAT.VENCIMENTOS_NOTA V "
            "WHERE V.SEQUENCIAL_TITULO_PAGAR = :t) OR (NOT EXISTS (SELECT 1 FROM QUIRA_MAT.VENCIMENTOS_NOTA V "
            "WHERE V.SEQUENCIAL_TITULO_PAGAR = :t) AND NI.SEQUENCIAL_NOTA_ENTRADA = (SELECT T.SEQUENCIAL_NOTA_ENTRADA "
            "FROM QUIRA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :t))) ORDER BY 1").arg(column));
        st->bind(QStringLiteral("t"), key(a[0]));
        QStringList values;
        while (st->step())
            values << db::sqlite::textArgument(st->column(0));
        if (values.isEmpty())
            return Value::null();
        return Value::text(values.join(u',').left(100));
    });

    // (entry invoice): the numbers of the purchase orders the invoice delivered, ascending and
    // joined with ", "; empty (null) for an invoice without orders.
    registerServerFunction(QStringLiteral("QUIRA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA"), 1, 1,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               if (a[0].isNull())
                                   return Value::null();
                               auto st = s.prepare(QStringLiteral("SELECT NUMERO_ORDEM_COMPRA FROM QUIRA_MAT.ORDEM_COMPRA_ENTREGUE "
                                                                  "WHERE SEQUENCIAL_NOTA_ENTRADA = :n ORDER BY NUMERO_ORDEM_COMPRA"));
                               st->bind(QStringLiteral("n"), key(a[0]));
                               QStringList ordens;
                               while (st->step())
                                   ordens << QString::number(std::llround(number(st->column(0))));
                               return ordens.isEmpty() ? Value::null() : Value::text(ordens.join(QStringLiteral(", ")));
                           });

    // (supplier): 'B' while it is blocked, else its state ('A' or 'I').
    registerServerFunction(QStringLiteral("QUIRA_MAT.SITUACAO_FORNECEDOR"), 1, 1, [](SqliteConnection& s, const std::vector<Value>& a) {
        if (a[0].isNull())
            return Value::null();
        return s.queryValue(QStringLiteral("SELECT CASE WHEN BLOQUEADO = 1 THEN 'B' ELSE SITUACAO END FROM QUIRA_MAT.FORNECEDOR "
                                           "WHERE CODIGO_FORNECEDOR = :f"),
                            {{QStringLiteral("f"), key(a[0])}});
    });

    // (p_id_tabela_rateio, p_sequencial_titulo_pagar): the title's cost shares from the table's
    // items, each its percentage of the value in cents and the rounding left on the last share.
    // The caller's block commits.
    registerServerProcedure(
        QStringLiteral("QUIRA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR"), 2, 2,
        [](SqliteConnection& s, std::vector<Value>& a) {
            if (a[0].isNull() || a[1].isNull())
                raiseApplicationError(20001, QStringLiteral("Tabela de rateio ou título não informado."));
            insereCustosPercentuais(s, a[1],
                                    QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM QUIRA_GER.TABELA_RATEIO_ITEM "
                                                   "WHERE ID_TABELA_RATEIO = :k ORDER BY ID_TABELA_RATEIO_ITEM"),
                                    a[0], false);
        });

    // (p_codigo_empenho, p_codigo_empresa, p_codigo_objeto_custo): the ledger account (CONTA) the
    // commitment posts to in the company for the cost object (none: cost object 0); null when the
    // combination is not configured.
    registerServerFunction(QStringLiteral("QUIRA_FIN.PROCURA_CONTA_EMPENHO"), 3, 3, [](SqliteConnection& s, const std::vector<Value>& a) {
        if (a[0].isNull() || a[1].isNull())
            return Value::null();
        return s.queryValue(QStringLiteral("SELECT CONTA FROM QUIRA_GER.EMPENHO_CONTA WHERE CODIGO_EMPENHO = :e AND CODIGO_EMPRESA = :c "
                                           "AND CODIGO_OBJETO_CUSTO = :o"),
                            {{QStringLiteral("e"), Value::real(numberArgument(a[0]))},
                             {QStringLiteral("c"), key(a[1])},
                             {QStringLiteral("o"), a[2].isNull() ? Value::integer(0) : key(a[2])}});
    });

    // (p_sequencial_nota_entrada, p_sequencial_titulo_pagar, p_data_vencimento): the title's cost
    // shares made anew from the invoice's apportionment, each its percentage of the title's stored
    // value in cents with the rounding left on the last share; an invoice without apportionment
    // leaves the title's shares as they are. The caller commits.
    registerServerProcedure(
        QStringLiteral("QUIRA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR"), 3, 3, [](SqliteConnection& s, std::vector<Value>& a) {
            if (a[0].isNull() || a[1].isNull())
                raiseApplicationError(20001, QStringLiteral("Nota de entrada ou título não informado."));
            insereCustosPercentuais(s, a[1],
                                    QStringLiteral("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM QUIRA_MAT.NOTA_ENTRADA_CUSTO "
                                                   "WHERE SEQUENCIAL_NOTA_ENTRADA = :k ORDER BY ID_NOTA_ENTRADA_CUSTO"),
                                    a[0], true);
        });

    // (p_id_ocorrencia_pagar): 1 when the kind names no user (QUIRA_FIN.OCORRENCIA_PAGAR_USUARIO) or
    // names the connected one, else 0; null for no kind.
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO"), 1, 1,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               if (a[0].isNull())
                                   return Value::null();
                               const Value proprio = s.queryValue(
                                   QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.OCORRENCIA_PAGAR_USUARIO WHERE ID_OCORRENCIA_PAGAR = :k "
                                                  "AND UPPER(TRIM(USUARIO)) = :u"),
                                   {{QStringLiteral("k"), key(a[0])}, {QStringLiteral("u"), Value::text(s.user())}});
                               const Value todos = s.queryValue(
                                   QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.OCORRENCIA_PAGAR_USUARIO WHERE ID_OCORRENCIA_PAGAR = :k"),
                                   {{QStringLiteral("k"), key(a[0])}});
                               return Value::integer(number(todos) == 0 || number(proprio) > 0 ? 1 : 0);
                           });
}

} // namespace quira::database::packages

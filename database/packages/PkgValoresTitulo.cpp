// The amounts of a receivable title as the server works them out: the liquidated, cancelled,
// updated and gain-or-loss values of QUIRA_FIN.PKG_TITULO_RECEBER (its open value is registered
// with the package's other routines). The list of titles calls them once per row it reads, so
// each reads one title by its key.

#include "database/packages/Packages.h"

#include "platform/base/Rounding.h"
#include "platform/db/sqlite/DayCount.h"

#include <algorithm>
#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;

namespace {

double number(const Value& v)
{
    switch (v.type) {
    case db::ValueType::Integer: return double(v.i);
    case db::ValueType::Float: return v.f;
    case db::ValueType::Null: return 0;
    default: return db::sqlite::numberArgument(v);
    }
}

// A day (day count without its time) read from a column or an argument.
double day(const Value& v)
{
    if (v.type == db::ValueType::DateTime)
        return std::floor(db::sqlite::toDayCount(v.dt));
    return std::floor(number(v));
}

struct Titulo {
    bool found = false;
    double valor = 0;
    double recebido = 0;
    double abatimento = 0;
    bool baixado = false;
    double vencimento = 0;
    double multa = 0;
    double mora = 0;
    double lucroPerda = 0;
    bool lucroPerdaNulo = true;
};

Titulo leTitulo(SqliteConnection& s, const Value& chave)
{
    Titulo t;
    if (chave.isNull())
        return t;
    auto st = s.prepare(QStringLiteral(
        "SELECT VALOR, VALOR_RECEBIDO, ABATIMENTO, DATA_BAIXA, DATA_VENCIMENTO, MULTA, MORA_DIARIA, VALOR_LUCRO_PERDA "
        "FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :chave"));
    st->bind(QStringLiteral("chave"), Value::integer(std::llround(number(chave))));
    if (!st->step())
        return t;
    t.found = true;
    t.valor = number(st->column(0));
    t.recebido = number(st->column(1));
    t.abatimento = number(st->column(2));
    t.baixado = !st->column(3).isNull();
    t.vencimento = day(st->column(4));
    t.multa = number(st->column(5));
    t.mora = number(st->column(6));
    t.lucroPerdaNulo = st->column(7).isNull();
    t.lucroPerda = number(st->column(7));
    return t;
}

// What is still owed: never below zero, nothing once written off.
double valorAberto(const Titulo& t)
{
    if (!t.found || t.baixado)
        return 0;
    return round2(std::max(0.0, t.valor - t.recebido - t.abatimento));
}

QString configuracao(SqliteConnection& s, const char* coluna)
{
    const Value v = s.queryValue(QStringLiteral("SELECT %1 FROM QUIRA.CONFIG_QUIRA").arg(QLatin1String(coluna)));
    return v.isNull() ? QString() : db::sqlite::textArgument(v).trimmed().toUpper();
}

} // namespace

void registerValoresTituloReceber()
{
    // (title, moment, currency): what was received of the title. Receipts are not yet kept one by
    // one, so the moment and the currency do not change it.
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO"), 1, 3, [](SqliteConnection& s, const std::vector<Value>& a) {
            const Titulo t = leTitulo(s, a[0]);
            return Value::real(t.found ? round2(t.recebido) : 0.0);
        });

    // No title is cancelled in part yet.
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO"), 1, 1,
        [](SqliteConnection&, const std::vector<Value>&) { return Value::real(0); });

    // (title[, date]): the open value and, once the due date has passed (on the date, or on the
    // server's day), the fine and the daily interest of every day late, to the cent. The settings
    // say how the title's MULTA and MORA_DIARIA read: CALCULO_MULTA "METODO_C" makes the fine an
    // amount (else a percentage of the open value); CALCULO_MORA "METODO_C" makes the daily
    // interest a percentage of the open value (else an amount).
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO"), 1, 2, [](SqliteConnection& s, const std::vector<Value>& a) {
            const Titulo t = leTitulo(s, a[0]);
            const double aberto = valorAberto(t);
            if (aberto <= 0)
                return Value::real(0);
            const double hoje = a.size() > 1 && !a[1].isNull() ? day(a[1]) : std::floor(db::sqlite::toDayCount(s.serverNow()));
            const double diasAtraso = hoje - t.vencimento;
            if (diasAtraso <= 0)
                return Value::real(aberto);
            const bool multaValor = configuracao(s, "CALCULO_MULTA") == QLatin1String("METODO_C");
            const bool moraPercentual = configuracao(s, "CALCULO_MORA") == QLatin1String("METODO_C");
            const double multa = multaValor ? t.multa : aberto * t.multa / 100.0;
            const double moraDia = moraPercentual ? aberto * t.mora / 100.0 : t.mora;
            return Value::real(round2(aberto + multa + moraDia * diasAtraso));
        });

    // (title): whom the title is owed by: the customer's name, else the commitment's description.
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.DESCRICAO_TITULO_RECEBER"), 1, 1, [](SqliteConnection& s, const std::vector<Value>& a) {
            if (a[0].isNull())
                return Value::null();
            return s.queryValue(QStringLiteral("SELECT NVL(C.RAZAO_SOCIAL, E.DESCRICAO) FROM QUIRA_FIN.TITULO_RECEBER T "
                                               "LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
                                               "LEFT JOIN QUIRA_GER.EMPENHO E ON E.CODIGO_EMPENHO = T.CODIGO_EMPENHO "
                                               "WHERE T.SEQUENCIAL_TITULO_RECEBER = :t"),
                                {{QStringLiteral("t"), Value::integer(std::llround(number(a[0])))}});
        });

    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_TITULO_LUCRO_PERDA"), 1, 1,
        [](SqliteConnection& s, const std::vector<Value>& a) {
            const Titulo t = leTitulo(s, a[0]);
            return t.lucroPerdaNulo ? Value::null() : Value::real(t.lucroPerda);
        });
}

} // namespace quira::database::packages

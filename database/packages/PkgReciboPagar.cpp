// The server routines behind the payment receipts of payables: the net amount paid on a title
// (QUIRA_FIN.VALOR_LIQUIDO_PAGAR), the texts that join a supplier's titles of the receipt's key
// list (QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_...) and the formatting of registry numbers
// (QUIRA.FORMATA_CNPJ, FORMATA_CPF, FORMATA_RG_INSCRICAO).

#include "database/packages/Packages.h"

#include "platform/base/Rounding.h"
#include "platform/db/sqlite/DayCount.h"

#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;
using db::sqlite::numberArgument;
using db::sqlite::textArgument;

namespace {

Value key(const Value& v) { return Value::integer(std::llround(numberArgument(v))); }

QString digits(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

// "dd/mm/yyyy" of a day count; empty for null.
QString dayText(const Value& v)
{
    if (v.isNull())
        return {};
    return db::sqlite::fromDayCount(numberArgument(v)).date().toString(QStringLiteral("dd/MM/yyyy"));
}

// The supplier's titles of key list 0, in key order: with a date, only those with a payment of a
// kind of settlement of payables (or an invoice payment) on that day. `column` is read of each.
QStringList titlesOfList(SqliteConnection& s, const Value& supplier, const Value& date, const QString& column)
{
    QString sql = QStringLiteral("SELECT %1 FROM QUIRA_FIN.TITULO_PAGAR T WHERE T.CODIGO_FORNECEDOR = :f "
                                 "AND T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 0)")
                      .arg(column);
    if (!date.isNull())
        sql += QStringLiteral(" AND (EXISTS (SELECT 1 FROM QUIRA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
                              "AND TRUNC(P.DATA_PAGAMENTO) = :d) OR EXISTS (SELECT 1 FROM QUIRA_FIN.PAGAMENTO_FATURA P "
                              "WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND TRUNC(P.DATA_PAGAMENTO) = :d))");
    sql += QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_PAGAR");
    auto st = s.prepare(sql);
    st->bind(QStringLiteral("f"), key(supplier));
    if (!date.isNull())
        st->bind(QStringLiteral("d"), Value::real(std::floor(numberArgument(date))));
    QStringList out;
    while (st->step())
        out << (column.contains(QLatin1String("DATA")) ? dayText(st->column(0)) : textArgument(st->column(0)).trimmed());
    return out;
}

Value joined(QStringList parts, bool dropEmpty)
{
    if (dropEmpty)
        parts.removeAll(QString());
    const QString text = parts.join(QStringLiteral(", "));
    return text.isEmpty() ? Value::null() : Value::text(text);
}

} // namespace

void registerPkgReciboPagar()
{
    using namespace db::sqlite;

    // (title): the net sum of the title's payments (its own and invoice payments); its VALOR when it
    // has none; null for an unknown title.
    registerServerFunction(QStringLiteral("QUIRA_FIN.VALOR_LIQUIDO_PAGAR"), 1, 1, [](SqliteConnection& s, const std::vector<Value>& a) {
        if (a[0].isNull())
            return Value::null();
        const Value t = key(a[0]);
        const Value count = s.queryValue(QStringLiteral("SELECT (SELECT COUNT(*) FROM QUIRA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :t) "
                                                        "+ (SELECT COUNT(*) FROM QUIRA_FIN.PAGAMENTO_FATURA WHERE SEQUENCIAL_TITULO_PAGAR = :t) FROM DUAL"),
                                         {{QStringLiteral("t"), t}});
        if (std::llround(numberArgument(count)) == 0)
            return s.queryValue(QStringLiteral("SELECT VALOR FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :t"), {{QStringLiteral("t"), t}});
        const Value sum = s.queryValue(
            QStringLiteral("SELECT NVL((SELECT SUM(VALOR_LIQUIDO) FROM QUIRA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :t), 0) "
                           "+ NVL((SELECT SUM(VALOR_LIQUIDO) FROM QUIRA_FIN.PAGAMENTO_FATURA WHERE SEQUENCIAL_TITULO_PAGAR = :t), 0) FROM DUAL"),
            {{QStringLiteral("t"), t}});
        return Value::real(roundHalfAwayFromZero(numberArgument(sum), 2));
    });

    // (supplier, date): the numbers, emission dates, due dates and remarks of the supplier's titles
    // of key list 0 (with a date, those paid that day), in key order, joined with ", ".
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO"), 1, 2,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               return joined(titlesOfList(s, a[0], a.size() > 1 ? a[1] : Value::null(), QStringLiteral("T.NUMERO_TITULO")), false);
                           });
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO"), 1, 2,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               return joined(titlesOfList(s, a[0], a.size() > 1 ? a[1] : Value::null(), QStringLiteral("T.DATA_EMISSAO")), true);
                           });
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO"), 1, 2,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               return joined(titlesOfList(s, a[0], a.size() > 1 ? a[1] : Value::null(), QStringLiteral("T.DATA_VENCIMENTO")), true);
                           });
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO"), 1, 2,
                           [](SqliteConnection& s, const std::vector<Value>& a) {
                               return joined(titlesOfList(s, a[0], a.size() > 1 ? a[1] : Value::null(), QStringLiteral("T.OBSERVACAO")), true);
                           });

    // (document): "99.999.999/9999-99" of a document of 14 digits; any other text as it is.
    registerServerFunction(QStringLiteral("QUIRA.FORMATA_CNPJ"), 1, 1, [](SqliteConnection&, const std::vector<Value>& a) {
        if (a[0].isNull())
            return Value::null();
        const QString d = digits(textArgument(a[0]));
        if (d.size() != 14)
            return Value::text(textArgument(a[0]));
        return Value::text(d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2));
    });
    // (document): "999.999.999-99" of a document of 11 digits; any other text as it is.
    registerServerFunction(QStringLiteral("QUIRA.FORMATA_CPF"), 1, 1, [](SqliteConnection&, const std::vector<Value>& a) {
        if (a[0].isNull())
            return Value::null();
        const QString d = digits(textArgument(a[0]));
        if (d.size() != 11)
            return Value::text(textArgument(a[0]));
        return Value::text(d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2));
    });
    // (registration, kind of person, state): a company's state registration of São Paulo (12
    // digits) as "999.999.999.999"; anything else as it is.
    registerServerFunction(QStringLiteral("QUIRA.FORMATA_RG_INSCRICAO"), 1, 3, [](SqliteConnection&, const std::vector<Value>& a) {
        if (a[0].isNull())
            return Value::null();
        const QString tipo = a.size() > 1 ? textArgument(a[1]).trimmed().toUpper() : QString();
        const QString uf = a.size() > 2 ? textArgument(a[2]).trimmed().toUpper() : QString();
        const QString d = digits(textArgument(a[0]));
        if (tipo == QLatin1String("J") && uf == QLatin1String("SP") && d.size() == 12)
            return Value::text(d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'.' + d.mid(9, 3));
        return Value::text(textArgument(a[0]));
    });
}

} // namespace quira::database::packages

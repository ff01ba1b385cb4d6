// QUIRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER and
// QUIRA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR.

#include "database/packages/Packages.h"

#include "platform/db/sqlite/DayCount.h"

#include <algorithm>
#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;

namespace {

// The instalment written by a format: zeros give its width ("00": 03), "A" a letter (1: A).
QString formattedInstalment(qint64 instalment, const QString& format)
{
    if (format.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) {
        QString s;
        qint64 n = instalment;
        while (n > 0) {
            s.prepend(QChar(u'A' + int((n - 1) % 26)));
            n = (n - 1) / 26;
        }
        return s;
    }
    return QString::number(instalment).rightJustified(int(format.count(u'0')), u'0');
}

} // namespace

void registerPkgTituloReceber()
{
    // (p_codigo_empresa, p_numero_titulo, p_parcela, p_separador, p_formato): the receivable's
    // number with its instalment; an empty separator or format takes the company's own
    // (QUIRA_FIN.PARAMETROS), and without an instalment the number stands alone.
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER"), 5, 5,
        [](SqliteConnection& s, const std::vector<Value>& a) {
            const QString number = db::sqlite::textArgument(a[1]).trimmed();
            if (a[2].isNull() || db::sqlite::numberArgument(a[2]) <= 0)
                return number.isEmpty() ? Value::null() : Value::text(number);
            QString separator = db::sqlite::textArgument(a[3]);
            QString format = db::sqlite::textArgument(a[4]);
            if (separator.isEmpty() || format.isEmpty()) {
                auto st = s.prepare(QStringLiteral("SELECT SEPARADOR_SUFIXO_PARCELA, FORMATO_PARCELA FROM QUIRA_FIN.PARAMETROS "
                                                   "WHERE CODIGO_EMPRESA = :empresa"));
                st->bind(QStringLiteral("empresa"), Value::integer(std::llround(db::sqlite::numberArgument(a[0]))));
                QString companySeparator = QStringLiteral("/");
                QString companyFormat = QStringLiteral("00");
                if (st->step()) {
                    companySeparator = st->column(0).s;
                    companyFormat = st->column(1).s;
                }
                if (separator.isEmpty())
                    separator = companySeparator;
                if (format.isEmpty())
                    format = companyFormat;
            }
            const qint64 instalment = std::llround(db::sqlite::numberArgument(a[2]));
            return Value::text(number + separator + formattedInstalment(instalment, format));
        });
    // (title[, moment]): what is still to be received on the title: its amount less what was
    // received, never below zero, in cents; null for a title that does not exist. Receipts are not
    // kept one by one yet, so the moment does not change it.
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"), 1, 2, [](SqliteConnection& s, const std::vector<Value>& a) {
            if (a[0].isNull())
                return Value::null();
            const Value v = s.queryValue(QStringLiteral("SELECT VALOR - NVL(VALOR_RECEBIDO, 0) FROM QUIRA_FIN.TITULO_RECEBER "
                                                        "WHERE SEQUENCIAL_TITULO_RECEBER = :titulo"),
                                         {{QStringLiteral("titulo"), Value::integer(std::llround(db::sqlite::numberArgument(a[0])))}});
            if (v.isNull())
                return Value::null();
            return Value::real(std::max(0.0, std::round(db::sqlite::numberArgument(v) * 100.0) / 100.0));
        });
}

void registerPkgTituloPagar()
{
    // (codigo_empresa, codigo_fornecedor, numero_titulo, usuario_liberado, data_vencimento):
    // 1 when the due date was released for that user and title, else 0.
    db::sqlite::registerServerFunction(
        QStringLiteral("QUIRA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR"), 5, 5,
        [](SqliteConnection& s, const std::vector<Value>& a) {
            if (a[4].isNull())
                return Value::integer(0);
            const Value n = s.queryValue(
                QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.LIBERACAO_VENCIMENTO_PAGAR WHERE CODIGO_EMPRESA = :empresa "
                               "AND CODIGO_FORNECEDOR = :fornecedor AND NUMERO_TITULO = :numero "
                               "AND UPPER(TRIM(USUARIO_LIBERADO)) = UPPER(TRIM(:usuario)) AND TRUNC(DATA_VENCIMENTO) = TRUNC(:vencimento)"),
                {{QStringLiteral("empresa"), Value::integer(std::llround(db::sqlite::numberArgument(a[0])))},
                 {QStringLiteral("fornecedor"), Value::integer(std::llround(db::sqlite::numberArgument(a[1])))},
                 {QStringLiteral("numero"), Value::text(db::sqlite::textArgument(a[2]))},
                 {QStringLiteral("usuario"), Value::text(db::sqlite::textArgument(a[3]))},
                 {QStringLiteral("vencimento"), Value::real(db::sqlite::numberArgument(a[4]))}});
            return Value::integer(n.i > 0 ? 1 : 0);
        });
}

} // namespace quira::database::packages

// What the boleto data query calls on the server: QUIRA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE and
// QUIRA_FIN.PARCELA.

#include "database/packages/Packages.h"

#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;

namespace {

QString instalmentOfTitleNumber(const QString& numero, const QString& separador)
{
    const QString sep = separador.isEmpty() ? QStringLiteral("/") : separador;
    const qsizetype at = numero.lastIndexOf(sep);
    if (at < 0)
        return QStringLiteral("001");
    const QString parte = numero.mid(at + sep.size()).trimmed();
    qint64 n = 0;
    bool letras = !parte.isEmpty();
    for (const QChar c : parte)
        letras = letras && c.isLetter() && c.toUpper() >= u'A' && c.toUpper() <= u'Z';
    if (letras) {
        // Instalments written as letters (A, B, ..., Z, AA): the instalment's number.
        for (const QChar c : parte)
            n = n * 26 + (c.toUpper().unicode() - u'A' + 1);
    } else {
        for (const QChar c : parte)
            if (c >= u'0' && c <= u'9')
                n = n * 10 + (c.unicode() - u'0');
    }
    if (n <= 0)
        return QStringLiteral("001");
    return QString::number(n).rightJustified(3, u'0');
}

} // namespace

void registerPkgBoleto()
{
    using namespace db::sqlite;
    // (bank, code): the beneficiary code as the remittance writes it. Callers only show and compare
    // it, so it is the code without blanks.
    registerServerFunction(QStringLiteral("QUIRA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE"), 2, 2,
                           [](SqliteConnection&, const std::vector<Value>& a) {
                               QString codigo = textArgument(a[1]);
                               codigo.remove(u' ');
                               return codigo.isEmpty() ? Value::null() : Value::text(codigo);
                           });
    // (title): the title's instalment in three digits: the part of its number after the company's
    // instalment separator (letters count A = 1), "001" without one.
    registerServerFunction(QStringLiteral("QUIRA_FIN.PARCELA"), 1, 1, [](SqliteConnection& s, const std::vector<Value>& a) {
        if (a[0].isNull())
            return Value::null();
        auto st = s.prepare(QStringLiteral(
            "SELECT T.NUMERO_TITULO, P.SEPARADOR_SUFIXO_PARCELA FROM QUIRA_FIN.TITULO_RECEBER T"
            " LEFT JOIN QUIRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
            " WHERE T.SEQUENCIAL_TITULO_RECEBER = :titulo"));
        st->bind(QStringLiteral("titulo"), Value::integer(std::llround(numberArgument(a[0]))));
        if (!st->step())
            return Value::null();
        const QString numero = st->column(0).isNull() ? QString() : textArgument(st->column(0));
        const QString separador = st->column(1).isNull() ? QString() : textArgument(st->column(1));
        return Value::text(instalmentOfTitleNumber(numero, separador));
    });
}

} // namespace quira::database::packages

// QUIRA.PKG_QUIRA (the session's company and the user's rights), QUIRA.SET_NLS_PARAMETERS,
// QUIRA.PERMISSAO_EMPRESA, QUIRA.SO_NUMERO and QUIRA.RETIRA_ESPACOS.

#include "database/packages/Packages.h"

#include <cmath>

namespace quira::database::packages {

using db::Value;
using db::ValueType;
using db::sqlite::SqliteConnection;

namespace {

// GET_EMPRESA and SET_EMPRESA share this one key into the session's package state. If they used
// different keys, a company that was set would never be read back.
const QString kCompany = QStringLiteral("QUIRA.PKG_QUIRA.EMPRESA");

// The user's right from their row of QUIRA_RH.FUNCIONARIO (1 = withheld); NULL without a row.
Value right(SqliteConnection& s, const char* column)
{
    // A bind can't stand for a column name, so the name is spliced into the SQL text; callers pass
    // only fixed literals. The stored name is trimmed and upper-cased but s.user() is compared as
    // it comes, so it matches only when already in that form.
    return s.queryValue(QStringLiteral("SELECT %1 FROM QUIRA_RH.FUNCIONARIO WHERE UPPER(TRIM(USERNAME)) = :usuario")
                            .arg(QLatin1String(column)),
                        {{QStringLiteral("usuario"), Value::text(s.user())}});
}

} // namespace

void registerPkgQuira()
{
    using namespace db::sqlite;
    // The session starts on company 1, as a connection without "DEFAULT COMPANY" does.
    registerServerFunction(QStringLiteral("QUIRA.PKG_QUIRA.GET_EMPRESA"), 0, 0, [](SqliteConnection& s, const std::vector<Value>&) {
        // The state is an invalid QVariant until SET_EMPRESA has run in this session, which is
        // what separates "not set" from a stored number.
        const QVariant v = s.packageState(kCompany);
        return Value::integer(v.isValid() ? v.toLongLong() : 1);
    });
    registerServerProcedure(QStringLiteral("QUIRA.PKG_QUIRA.SET_EMPRESA"), 1, 1, [](SqliteConnection& s, std::vector<Value>& a) {
        // The error is thrown before the state is touched, so a refused null leaves the previous
        // company in force.
        if (a[0].isNull())
            raiseApplicationError(20001, QStringLiteral("Empresa não informada."));
        // Rounded to a whole code and stored as qlonglong, the type GET_EMPRESA reads back: 2.6
        // becomes company 3.
        s.setPackageState(kCompany, qlonglong(std::llround(numberArgument(a[0]))));
    });
    registerServerFunction(QStringLiteral("QUIRA.PKG_QUIRA.GET_NO_INSERT"), 0, 0,
                           [](SqliteConnection& s, const std::vector<Value>&) { return right(s, "NO_INSERT"); });
    registerServerFunction(QStringLiteral("QUIRA.PKG_QUIRA.GET_NO_UPDATE"), 0, 0,
                           [](SqliteConnection& s, const std::vector<Value>&) { return right(s, "NO_UPDATE"); });
    registerServerFunction(QStringLiteral("QUIRA.PKG_QUIRA.GET_NO_DELETE"), 0, 0,
                           [](SqliteConnection& s, const std::vector<Value>&) { return right(s, "NO_DELETE"); });

    // Brazilian settings: decimal comma, thousand dot, dates "dd/mm/yyyy", Portuguese names.
    registerServerProcedure(QStringLiteral("QUIRA.SET_NLS_PARAMETERS"), 0, 0, [](SqliteConnection& s, std::vector<Value>&) {
        // Taken by reference, so the four assignments change the session's own settings and not a
        // copy.
        db::sqlite::NlsSettings& nls = s.nls();
        nls.decimal = u',';
        nls.group = u'.';
        nls.dateFormat = QStringLiteral("DD/MM/YYYY");
        nls.dateLanguage = QStringLiteral("PORTUGUESE");
    });

    registerServerFunction(QStringLiteral("QUIRA.PERMISSAO_EMPRESA"), 1, 1, [](SqliteConnection& s, const std::vector<Value>& a) {
        // A null company answers 0 and not null, so the caller can compare the result directly.
        if (a[0].isNull())
            return Value::integer(0);
        // Here USERNAME is compared exactly as stored, without the trimming and upper-casing that
        // right() applies.
        const Value n = s.queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA.USUARIO_EMPRESA WHERE USERNAME = :usuario "
                                                    "AND CODIGO_EMPRESA = :empresa"),
                                     {{QStringLiteral("usuario"), Value::text(s.user())},
                                      {QStringLiteral("empresa"), Value::integer(std::llround(numberArgument(a[0])))}});
        // Repeated rows for the same user and company still give 1: a count of 3 becomes 1.
        return Value::integer(n.i > 0 ? 1 : 0);
    });

    registerServerFunction(QStringLiteral("QUIRA.SO_NUMERO"), 1, 1, [](SqliteConnection&, const std::vector<Value>& a) {
        QString digits;
        // The explicit range keeps ASCII digits only, where QChar::isDigit would also accept
        // digits of other scripts. "012.345-6" gives "0123456": the result is text, so leading
        // zeros survive.
        for (const QChar c : textArgument(a[0]))
            if (c >= u'0' && c <= u'9')
                digits += c;
        return digits.isEmpty() ? Value::null() : Value::text(digits);
    });
    // The text without its blanks (NULL when nothing is left).
    registerServerFunction(QStringLiteral("QUIRA.RETIRA_ESPACOS"), 1, 1, [](SqliteConnection&, const std::vector<Value>& a) {
        QString t = textArgument(a[0]);
        // Removes the space character wherever it stands, inside the text too; tabs and
        // non-breaking spaces stay.
        t.remove(u' ');
        return t.isEmpty() ? Value::null() : Value::text(t);
    });
}

// Never returns: the guards in the server routines rely on the throw to stop before their next
// statement.
void raiseApplicationError(int code, const QString& message)
{
    // Code 20001 gives "ORA-20001: " and the message. The message is put in last, so a "%1" inside
    // it is not taken for a placeholder.
    throw db::EDatabaseError(QStringLiteral("ORA-%1: %2").arg(code).arg(message));
}

} // namespace quira::database::packages

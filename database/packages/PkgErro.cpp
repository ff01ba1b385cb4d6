// QUIRA.PKG_ERRO.MENSAGEM_ERRO: the user's text for a raw database error.

#include "database/packages/Packages.h"

#include <QRegularExpression>

namespace quira::database::packages {

using db::Value;
using db::sqlite::SqliteConnection;

namespace {

// The translation table first (longest matching excerpt wins); then the text an application
// error carries ("ORA-20001: Título já liquidado." gives "Título já liquidado."); then the raw
// text itself.
QString userText(SqliteConnection& s, const QString& raw)
{
    auto st = s.prepare(QStringLiteral("SELECT TRECHO, MENSAGEM FROM QUIRA.TRADUCAO_ERRO ORDER BY LENGTH(TRECHO) DESC, ID_TRADUCAO_ERRO"));
    while (st->step()) {
        const QString excerpt = st->column(0).s;
        const int at = int(raw.indexOf(excerpt, 0, Qt::CaseInsensitive));
        if (excerpt.isEmpty() || at < 0)
            continue;
        QString rest = raw.mid(at + excerpt.size());
        rest = rest.section(u'\n', 0, 0).trimmed();
        if (rest.startsWith(u':'))
            rest = rest.mid(1).trimmed();
        QString text = st->column(1).s;
        text.replace(QStringLiteral("{0}"), rest);
        return text;
    }
    static const QRegularExpression application(QStringLiteral("ORA-20\\d{3}:\\s*([^\\n]*?)\\s*(?=ORA-\\d{5}|\\n|$)"));
    const QRegularExpressionMatch m = application.match(raw);
    if (m.hasMatch() && !m.captured(1).isEmpty())
        return m.captured(1);
    return raw;
}

} // namespace

void registerPkgErro()
{
    db::sqlite::registerServerFunction(QStringLiteral("QUIRA.PKG_ERRO.MENSAGEM_ERRO"), 1, 1,
                                       [](SqliteConnection& s, const std::vector<Value>& a) {
                                           const QString raw = db::sqlite::textArgument(a[0]);
                                           if (raw.isEmpty())
                                               return Value::null();
                                           return Value::text(userText(s, raw));
                                       });
}

} // namespace quira::database::packages

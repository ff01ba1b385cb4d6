#include "platform/db/sqlite/Dialect.h"

#include "platform/db/SqlLexer.h"

#include <QRegularExpression>

namespace quira::db::sqlite {

namespace {
const QSet<QString>& productSchemas()
{
    static const QSet<QString> s = {"QUIRA", "QUIRA_FIN", "QUIRA_FIS", "QUIRA_MAT", "QUIRA_VEN", "QUIRA_RH",
                                    "QUIRA_GER", "QUIRA_PCP", "QUIRA_PEC", "QUIRA_COOP", "QUIRA_ACAD", "QUIRA_NFE"};
    return s;
}
} // namespace

bool isProductSchema(const QString& name) { return productSchemas().contains(name.toUpper()); }

QString flatName(const QString& schema, const QString& object) { return schema.toUpper() + QStringLiteral("__") + object.toUpper(); }

QString routineFunctionName(const QString& qualifiedName) { return QString(qualifiedName).toUpper().replace(u'.', QStringLiteral("__")); }

QString dottedNames(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("\\b(QUIRA(?:_[A-Z]+)?)__([A-Za-z0-9_$#]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1.\\2"));
    return out;
}

QString redactSecrets(const QString& sql)
{
    static const QRegularExpression re(QStringLiteral("(IDENTIFIED\\s+BY\\s+)(\"[^\"]*\"|'[^']*'|\\S+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    out.replace(re, QStringLiteral("\\1***"));
    return out;
}

Rewritten rewriteSql(const QString& oracleSql, const DialectCatalog&)
{
    Rewritten r;
    for (const Token& t : tokenize(oracleSql)) {
        switch (t.kind) {
        case TokenKind::Parameter: {
            const QString name = t.paramName().toUpper();
            int idx = int(r.params.indexOf(name));
            if (idx < 0) {
                r.params << name;
                idx = int(r.params.size()) - 1;
            }
            r.sql += QLatin1Char('?') + QString::number(idx + 1);
            break;
        }
        case TokenKind::LiteralColon:
            r.sql += QLatin1Char(':');
            break;
        case TokenKind::QuotedIdent:
            r.quotedNames << t.text.mid(1, t.text.size() - 2);
            r.sql += t.text;
            break;
        default:
            r.sql += t.text;
        }
    }
    return r;
}

} // namespace quira::db::sqlite

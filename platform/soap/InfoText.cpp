/*
 * Converts between attribute lists and their bracketed text. There is no escaping, so a value must
 * not contain a double quote: the reader ends a value at the first one.
 */
#include "platform/soap/InfoText.h"

namespace quira::soap {

QString writeInfo(const QList<InfoAttribute>& attributes)
{
    if (attributes.isEmpty())
        return QString();
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (i)
            out += QStringLiteral(", ");
        out += attributes[i].key + QStringLiteral("=\"") + attributes[i].value + u'"';
    }
    return out + u']';
}

std::optional<QList<InfoAttribute>> readInfo(const QString& text)
{
    QList<InfoAttribute> out;
    if (text.isEmpty())
        return out;
    if (!text.startsWith(u'[') || !text.endsWith(u']'))
        return std::nullopt;
    const QString body = text.mid(1, text.size() - 2);
    qsizetype pos = 0;
    while (pos < body.size()) {
        const qsizetype eq = body.indexOf(QStringLiteral("=\""), pos);
        // Catches a missing separator (-1) and an empty key at once.
        if (eq <= pos)
            return std::nullopt;
        const qsizetype close = body.indexOf(u'"', eq + 2);
        if (close < 0)
            return std::nullopt;
        out.append({body.mid(pos, eq - pos), body.mid(eq + 2, close - eq - 2)});
        // For [A="1"] the body is A="1": eq is 1, close is 4, the value is "1", and pos becomes 5,
        // the body's size, which ends the scan.
        pos = close + 1;
        if (pos == body.size())
            break;
        if (!QStringView(body).mid(pos).startsWith(QStringLiteral(", ")))
            return std::nullopt;
        pos += 2;
    }
    return out;
}

QString infoValue(const QString& text, const QString& key)
{
    // The first of several equal keys wins.
    if (const auto attributes = readInfo(text))
        for (const InfoAttribute& a : *attributes)
            if (a.key == key)
                return a.value;
    return QString();
}

} // namespace quira::soap

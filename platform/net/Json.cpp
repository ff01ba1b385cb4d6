/*
 * Wraps QJsonDocument so that a parse failure becomes an EJsonError with origin, reason and
 * offset, and output is compact.
 */
#include "platform/net/Json.h"

namespace quira::net {

QJsonDocument parseJson(const QByteArray& text, const QString& origin)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw EJsonError(QStringLiteral("%1 não é um JSON válido: %2 (posição %3).")
                             .arg(origin, error.errorString())
                             .arg(error.offset));
    // The root may be an object or an array; the caller must check which.
    return doc;
}

QByteArray toJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray toJson(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace quira::net

#pragma once
// JSON texts of outside services, read and written through QJsonDocument in UTF-8.

#include "platform/base/Errors.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace quira::net {

class EJsonError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EJSONException"); }
};

// The document of a UTF-8 text; `origin` names where the text came from in the error of a text
// that is not JSON ("A resposta de https://x/api não é um JSON válido: ... (posição 12).").
QJsonDocument parseJson(const QByteArray& text, const QString& origin);

// Compact UTF-8 text, characters written as themselves (no \u escapes but for control characters).
QByteArray toJson(const QJsonObject& object);
QByteArray toJson(const QJsonArray& array);

} // namespace quira::net

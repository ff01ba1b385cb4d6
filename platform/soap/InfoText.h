#pragma once
// The info texts of the registries: attribute lists in square brackets, each attribute a key, "="
// and the value in double quotes, attributes separated by ", " ([Namespace="urn:x",
// ArrayItemName="fields"]). Keys in use: "ReturnName", "Namespace", "ArrayItemName".

#include <QList>
#include <QString>
#include <optional>

namespace quira::soap {

struct InfoAttribute {
    QString key;
    QString value;
    friend bool operator==(const InfoAttribute&, const InfoAttribute&) = default;
};

// The text of the attributes; an empty list gives an empty text.
QString writeInfo(const QList<InfoAttribute>& attributes);
// The attributes of an info text (an empty text has none); nothing when the text is not such a list.
std::optional<QList<InfoAttribute>> readInfo(const QString& text);
// The value of one key, empty when the text lacks it or is not a list.
QString infoValue(const QString& text, const QString& key);

} // namespace quira::soap

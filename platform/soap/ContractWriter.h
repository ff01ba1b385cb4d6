#pragma once
// Writes one contract as one XML element: members in declaration order, each as an element named
// after the member in the contract's namespace (none when the member is unqualified); an optional
// member only while its presence flag is set; an absent object of a nillable member as nil; an
// array as an element named after the member whose items carry the item name (an unbounded
// array's items stand directly in the contract); a contract member as a nested element. A data
// set's document that is not well-formed is std::invalid_argument naming the member. Nothing
// written is ever logged: members carry passwords.

#include "platform/soap/Contract.h"

#include <QString>

class QXmlStreamWriter;

namespace quira::soap {

inline constexpr const char* XsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// The element `elementName` (the class's XML name when empty) in the class's namespace.
QString writeContract(const Contract& contract, const QString& elementName = QString());
void writeContract(QXmlStreamWriter& out, const Contract& contract, const QString& ns, const QString& elementName);

} // namespace quira::soap

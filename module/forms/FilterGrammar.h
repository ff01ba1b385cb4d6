#pragma once
// The selection criterion a user types into the filter dialog becomes part of the list's SQL, so
// it is held to a small grammar before it gets near the database:
//
//   condition := term { OR term }
//   term      := factor { AND factor }
//   factor    := NOT factor | "(" condition ")" | predicate
//   predicate := operand ( ("=" | "<>" | "<" | ">" | "<=" | ">=") operand
//                        | [NOT] LIKE 'text'
//                        | [NOT] BETWEEN operand AND operand
//                        | IS [NOT] NULL )
//   operand   := field | 'text' | [+|-] number | TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY')
//
// Fields are the names the dialog offers, written plain or between double quotes, in any letter
// case. Key words may be written in any case. Anything else (sub-selects, functions, parameters,
// comments, other operators) is refused with the reason.

#include <QString>
#include <QStringList>

namespace quira::forms {

// Empty when `criterion` fits the grammar (an empty criterion does); otherwise the reason, naming
// what was refused.
QString CheckFilterCriterion(const QString& criterion, const QStringList& fieldNames);

// A name between double quotes, inner double quotes doubled.
QString QuotedName(const QString& name);

} // namespace quira::forms

#pragma once
// What a statement's select list says about its columns when the engine cannot tell: a column
// that is a bare text literal ('     ' ALIAS) is a text as wide as the literal, a bare number is
// a number. Used for the layouts of template statements ("SELECT ... FROM DUAL").

#include "platform/db/Field.h"

#include <QString>
#include <vector>

namespace quira::db::detail {

struct SelectColumnHint {
    FieldType type = FieldType::Unknown;   // Unknown: the item is not a bare literal
    int size = 0;
};

// One hint per item of the outermost select list; empty when the list cannot be read (no SELECT,
// a "*" item).
std::vector<SelectColumnHint> selectListHints(const QString& sql);

// The first table after the outermost FROM ("QUIRA_FIN.TITULO_RECEBER"), empty when none.
QString firstFromTable(const QString& sql);

} // namespace quira::db::detail

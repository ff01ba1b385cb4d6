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

// A statement read in its order and in the exact opposite one: the outermost ORDER BY with
// `tieBreak` appended (so that rows equal in the written keys still have one order), and the same
// keys with every direction flipped and NULLS FIRST / NULLS LAST swapped. Both empty when the
// statement has no outermost ORDER BY or something follows it (LIMIT, FOR UPDATE, ...).
struct OrderedTexts {
    QString forward;
    QString backward;
    bool isValid() const { return !forward.isEmpty(); }
};
OrderedTexts bothOrders(const QString& sql, const QStringList& tieBreak);

// What tells apart two rows of a statement that reads a single table with no grouping, union or
// DISTINCT: the table's row number ("ROWID", or "T.ROWID" under the alias T); empty otherwise.
QString singleTableRowKey(const QString& sql);

} // namespace quira::db::detail

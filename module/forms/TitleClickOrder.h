#pragma once
// Ordering a grid's query by the title the user clicked, line by line in the query's SQL: the
// ORDER BY marker line and everything after it are replaced by the marker and a new ORDER BY on
// the clicked field (always ascending). A query without the marker gets the WHERE marker first,
// so that later filters still find their place.

#include "platform/db/Query.h"
#include "platform/ui/grid/GridColumn.h"

#include <QString>

namespace quira::forms {

inline const QString ClausulaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString ClausulaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Rewrites the SQL of `query` to order by `fieldName` and opens it again. The hourglass shows
// meanwhile. A failed opening leaves the query closed with the new text and passes the error on.
void OrderByField(db::Query& query, const QString& fieldName);

// The same for a clicked grid column: the query is the dataset the column's grid shows.
void OrderByColumn(ui::grid::GridColumn* column);

} // namespace quira::forms

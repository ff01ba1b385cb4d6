/*
 * Rewrites a query's SQL text so that it ends in an ORDER BY on one field. OrderByColumn finds the
 * query behind a grid column and hands it to OrderByField, which edits and reopens it.
 */
#include "module/forms/TitleClickOrder.h"

#include "platform/ui/Forms.h"

namespace quira::forms {

namespace {

// Doubles embedded quotes, so a"b becomes "a""b" and stays one identifier.
QString quotedIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

void OrderByField(db::Query& query, const QString& fieldName)
{
    ui::THourglass hourglass;
    db::SqlStrings& sql = query.SQL();
    // Index 0 also means "no marker": a marker on the first line is not a cut point.
    int cut = 0;
    for (int i = 0; i < sql.Count(); ++i)
        if (sql[i].contains(ClausulaOrderBy))
            cut = i;
    sql.BeginUpdate();
    if (cut > 0) {
        while (sql.Count() > cut)
            sql.Delete(sql.Count() - 1);
    } else {
        sql.Add(ClausulaWhere);
    }
    sql.Add(ClausulaOrderBy);
    sql.Add(QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName));
    sql.EndUpdate();
    query.Open();
}

void OrderByColumn(ui::grid::GridColumn* column)
{
    if (!column)
        throw Exception(QStringLiteral("Coluna não informada."));
    auto* query = dynamic_cast<db::Query*>(column->columnOwner() ? column->columnOwner()->columnDataSet() : nullptr);
    if (!query)
        throw Exception(QStringLiteral("A grade da coluna %1 não mostra uma consulta.").arg(column->FieldName()));
    OrderByField(*query, column->FieldName());
}

} // namespace quira::forms

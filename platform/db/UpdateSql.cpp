/*
 * Writes one changed row back through the statement kept for its kind of change. Apply() reads the
 * parameter names from the current text on each call, fills them from the row's values by field
 * name, runs the statement and checks how many rows it touched.
 */
#include "platform/db/UpdateSql.h"

#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/SqlLexer.h"

namespace quira::db {

namespace {

// INSERT, UPDATE or DELETE as the first word (anonymous blocks and calls are not counted).
bool isPlainDml(const QString& sql)
{
    for (const Token& t : tokenize(sql)) {
        if (t.kind == TokenKind::Whitespace || t.kind == TokenKind::LineComment || t.kind == TokenKind::BlockComment)
            continue;
        return t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE");
    }
    return false;
}

} // namespace

UpdateSql::UpdateSql(QObject* parent) : QObject(parent) {}

UpdateSql::~UpdateSql()
{
    // The dataset may have been given another update object since, and that one must stay in
    // place.
    if (dataset_ && dataset_->UpdateObject() == this)
        dataset_->SetUpdateObject(nullptr);
}

SqlStrings& UpdateSql::SQL(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify: return modify_;
    case UpdateKind::Insert: return insert_;
    case UpdateKind::Delete: return delete_;
    }
    return modify_;
}

void UpdateSql::fillParams(Params& params, const Dataset& dataset, const std::vector<QVariant>& values,
                           const std::vector<QVariant>* oldValues)
{
    for (int i = 0; i < params.Count(); ++i) {
        Param& p = params[i];
        QString name = p.Name();
        bool old = false;
        // For ":OLD_CODE" the field CODE is looked up and its old value taken; a field really
        // named OLD_CODE is tried only when there is no CODE.
        if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            old = true;
            name = name.mid(4);
        }
        Field* f = dataset.FindField(name);
        if (!f && old) {
            // A field whose own name begins with OLD_.
            f = dataset.FindField(p.Name());
            old = false;
        }
        // A parameter that names no field is left as Rebuild() made it.
        if (!f)
            continue;
        const size_t idx = size_t(f->Index());
        QVariant v;
        if (old)
            v = oldValues ? (*oldValues)[idx] : QVariant();
        else
            v = values[idx];
        p.AssignFieldValue(*f, v);
    }
}

void UpdateSql::Apply(Database& db, const Dataset& dataset, UpdateKind kind, const std::vector<QVariant>& values,
                      const std::vector<QVariant>* oldValues)
{
    const QString sql = SQL(kind).Text();
    if (sql.trimmed().isEmpty())
        return;
    Params params;
    params.Rebuild(parameterNames(sql));
    fillParams(params, dataset, values, oldValues);
    const std::int64_t rows = Query::execute(db, sql, params);
    // The check comes after the statement has run: 0 rows or 2 rows both raise the error, and
    // undoing the change is left to the caller. Blocks are exempt.
    if (isPlainDml(sql) && rows != 1)
        throw EDatabaseError(QStringLiteral("Update failed"), sql);
}

} // namespace quira::db

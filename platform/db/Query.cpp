/*
 * Runs a statement with named parameters on a database found by name or given by pointer, hands
 * its rows to the dataset and writes edited rows back. Opening prepares the text, binds the
 * parameters and types the columns, which may step the first row ahead of the fetch that delivers
 * it. When rows are fetched on demand, opening also builds the statement in both orders, and
 * reading from the end runs the backward one on a separate cursor. Master events close and reopen
 * the query so that its parameters are bound anew. Posted changes go through the update object or
 * through generated SQL.
 */
#include "platform/db/Query.h"

#include "platform/db/Convert.h"
#include "platform/db/DataSource.h"
#include "platform/db/SelectList.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/UpdateSql.h"

#include <algorithm>

namespace quira::db {

using namespace detail;

// Follows the master data source of a detail query.
class Query::MasterLink : public DataLink {
public:
    explicit MasterLink(Query* q) : query_(q) {}
    // Only the opening of the master counts here; when it closes, the detail keeps the rows it
    // has.
    void ActiveChanged() override { if (Active()) query_->masterChanged(); }
    void DataSetChanged() override { query_->masterChanged(); }
    void DataSetScrolled(int) override { query_->masterChanged(); }
    // An event that names a field is ignored, so editing one master field does not rerun the
    // detail; a null field does.
    void RecordChanged(Field* field) override { if (!field) query_->masterChanged(); }
    void LayoutChanged() override { query_->masterChanged(); }

private:
    Query* query_;
};

namespace {

// How far a cursor that reads its rows on demand looks ahead for the first value of a column
// whose kind only its values tell (the dataset's first batch).
constexpr int TypeLookAheadRows = 256;

// Reduces a table name to its last part in upper case, so that the engine's and the statement's
// spellings compare equal: "Main"."Orders" and shop__orders both give ORDERS. The dot is cut
// before the double underscore, so a.b__c ends as C.
QString bareTable(const QString& name)
{
    QString t = name.trimmed().toUpper();
    t.remove(u'"');
    const int dot = int(t.lastIndexOf(u'.'));
    if (dot >= 0)
        t = t.mid(dot + 1);
    const int sep = int(t.lastIndexOf(QLatin1String("__")));
    if (sep >= 0)
        t = t.mid(sep + 2);
    return t;
}

} // namespace

Query::Query(QObject* parent) : Dataset(parent)
{
    sql_.setOnChange([this] { sqlChanged(); });
}

Query::~Query()
{
    // An exception leaving a destructor would end the program, so a failing Close is swallowed and
    // the unregistering below still runs.
    try {
        Close();
    } catch (...) {
    }
    master_.reset();
    if (Database* db = database())
        db->unregisterDataset(this);
    if (database_)
        database_->unregisterDataset(this);
}

void Query::SetDatabaseName(const QString& name)
{
    // The same name changes nothing only while no database was given by pointer; otherwise the
    // pointer, which wins in database(), still has to be dropped.
    if (name == databaseName_ && !database_)
        return;
    Close();
    // The old database has to be found before the name changes, because database() searches by the
    // current name.
    if (Database* db = database())
        db->unregisterDataset(this);
    databaseName_ = name;
    database_ = nullptr;
}

void Query::SetDatabase(Database* database)
{
    Close();
    if (Database* db = this->database())
        db->unregisterDataset(this);
    database_ = database;
    // A null pointer leaves the last name in place, so the query then goes back to the lookup by
    // name.
    if (database) {
        databaseName_ = database->DatabaseName();
        // Registered at once, so that the database can tell this query when it goes.
        database->registerDataset(this);
    }
}

void Query::databaseDestroyed(Database* db)
{
    // A database found by name is looked up again at each use, so only the stored pointer has to
    // be dropped.
    if (database_ == db) {
        Close();
        database_ = nullptr;
    }
}

Database* Query::database() const
{
    return database_ ? database_ : Database::find(databaseName_);
}

Database& Query::requireDatabase() const
{
    Database* db = database();
    if (!db)
        error(QStringLiteral("Database '%1' not found").arg(databaseName_));
    return *db;
}

void Query::sqlChanged()
{
    // Closing comes first because the open rows and the cursor belong to the old text.
    Close();
    params_.Rebuild(parameterNames(sql_.Text()));
    prepared_ = false;
}

DataSource* Query::GetDataSource() const
{
    return master_ ? master_->GetDataSource() : nullptr;
}

void Query::SetDataSource(DataSource* master)
{
    // Without a master, parameters keep the values last taken from it, since bindParams stores
    // them in the parameters themselves.
    if (!master) {
        master_.reset();
        return;
    }
    if (!master_)
        master_ = std::make_unique<MasterLink>(this);
    master_->SetDataSource(master);
}

void Query::masterChanged()
{
    // The master never opens a closed detail, and a closed master leaves the detail's rows alone.
    // Otherwise the reopening passes through openCursor, where bindParams picks up the master's
    // current field values.
    if (!Active())
        return;
    Dataset* m = master_ ? master_->DataSet() : nullptr;
    if (!m || !m->Active())
        return;
    Close();
    Open();
}

void Query::bindParams(Statement& stmt)
{
    Dataset* m = master_ ? master_->DataSet() : nullptr;
    for (int i = 0; i < params_.Count(); ++i) {
        Param& p = params_[i];
        if (!p.Bound() && m && m->Active()) {
            if (Field* f = m->FindField(p.Name())) {
                p.AssignField(*f);
                // Cleared again so that the next open takes the master's value of that moment; a
                // parameter left bound would stay at this row's value.
                p.SetBound(false);
            }
        }
        // An unbound parameter with a known type passes, since it can bind as a typed null. With
        // neither value nor type there is nothing to bind.
        if (!p.Bound() && p.DataType() == FieldType::Unknown)
            error(QStringLiteral("No value for parameter '%1'").arg(p.Name()));
        stmt.bind(p.Name(), p.toEngineValue());
    }
}

// ---------------------------------------------------------------- reading

void Query::openCursor(std::vector<ColumnBinding>& columns)
{
    Database& db = requireDatabase();
    db.requireConnection();
    db.registerDataset(this);
    const QString text = sql_.Text();
    if (text.trimmed().isEmpty())
        error(QStringLiteral("No SQL statement available"));
    cursor_ = db.prepare(text);
    bindParams(*cursor_);

    const int n = cursor_->columnCount();
    columns.clear();
    columns.reserve(size_t(n));
    bool anyUnknown = false;
    for (int c = 0; c < n; ++c) {
        const ColumnInfo info = cursor_->columnInfo(c);
        ColumnBinding b;
        b.name = info.name;
        b.origin = info.declType;
        b.table = info.table;
        // This fills b.size too. Text without a length counts as unsettled, so that a literal in
        // the statement can still supply its size.
        b.type = typeFromDeclared(info.declType, b.size);
        anyUnknown = anyUnknown || b.type == FieldType::Unknown || (b.type == FieldType::String && b.size == 0);
        columns.push_back(b);
    }
    // Grid mode reads the last rows by the statement in the opposite order, which mirrors this
    // one exactly only when no two rows tie: the row number of a single table breaks ties, else
    // every column by position (long texts and blobs too: rows may differ in those alone).
    orders_ = {};
    if (FetchOnDemand()) {
        std::vector<QStringList> tieBreaks;
        // A view has row numbers too, all null: only a table the engine names as the columns'
        // source has them of its own.
        const QString table = bareTable(firstFromTable(text));
        const bool fromTable = std::any_of(columns.begin(), columns.end(), [&](const ColumnBinding& b) {
            return !b.table.isEmpty() && bareTable(b.table) == table;
        });
        if (const QString rowKey = singleTableRowKey(text); fromTable && !rowKey.isEmpty())
            tieBreaks.push_back({rowKey});
        QStringList columnsInOrder;
        for (int c = 0; c < n; ++c)
            columnsInOrder << QString::number(c + 1);
        tieBreaks.push_back(columnsInOrder);
        for (const QStringList& tieBreak : tieBreaks) {
            orders_ = bothOrders(text, tieBreak);
            // The tie break is only appended to the text, so a statement refused with one tie
            // break would be refused with the next as well.
            if (!orders_.isValid())
                break;
            try {
                // The ordered statement gets its own lease and replaces the cursor only after
                // preparing and binding have both succeeded. A failure thus leaves the plain
                // statement bound and ready to read.
                StatementLease ordered = db.prepare(orders_.forward);
                bindParams(*ordered);
                cursor_.release();
                cursor_ = std::move(ordered);
                break;
            } catch (const EDatabaseError&) {
                // Not a table with row numbers (a view), or a statement the engine cannot
                // order so: the next way, else grid mode reads it as before.
                orders_ = {};
            }
        }
    }
    Statement& st = *cursor_;
    // Columns the engine cannot type: the statement's literals, then the first row's values.
    peeked_ = false;
    if (anyUnknown) {
        const std::vector<SelectColumnHint> hints = selectListHints(text);
        // Hints are matched by position, so they count only when there is one for each column; a
        // star in the select list yields none.
        const bool hintsFit = int(hints.size()) == n;
        bool stepped = false;
        bool hasRow = false;
        for (int c = 0; c < n; ++c) {
            ColumnBinding& b = columns[size_t(c)];
            if (b.type != FieldType::Unknown && !(b.type == FieldType::String && b.size == 0))
                continue;
            if (hintsFit && hints[size_t(c)].type != FieldType::Unknown) {
                // Text of unknown length accepts only a text hint, so a numeric hint cannot
                // override the declared type. If the item is the literal 'abc', the column gets
                // size 3.
                if (b.type == FieldType::Unknown || hints[size_t(c)].type == FieldType::String) {
                    b.type = hints[size_t(c)].type;
                    b.size = hints[size_t(c)].size;
                }
                continue;
            }
            // Text still without a size stays text; reading a row is worth it only for a column
            // with no type at all.
            if (b.type != FieldType::Unknown)
                continue;
            // The statement is stepped once at most, however many columns are open. The result is
            // kept in peeked_ and peekedHasRow_ because fetchRows has to deliver this row as the
            // first one.
            if (!stepped) {
                stepped = true;
                hasRow = st.step();
                peeked_ = true;
                peekedHasRow_ = hasRow;
            }
            FieldType t = FieldType::String;
            if (hasRow) {
                // A column one arm of a union leaves null takes its kind from the rows that have
                // a value there, not from the first row alone.
                // Reading as the grid needs: a column null in the first batch reads as text.
                switch (st.firstNonNull(c, FetchOnDemand() ? TypeLookAheadRows : -1).type) {
                // Whole numbers give Float as well, so a first value of 3 does not bar a later 3.5
                // in the same column.
                case ValueType::Integer:
                case ValueType::Float: t = FieldType::Float; break;
                case ValueType::DateTime: t = FieldType::DateTime; break;
                case ValueType::Blob: t = FieldType::Blob; break;
                default: t = FieldType::String; break;
                }
            }
            b.type = t;
        }
    }
    // Kept in statement order, so that writeGenerated can find a field's table by its column
    // index.
    columnTables_.clear();
    for (const ColumnBinding& b : columns)
        columnTables_ << b.table;
}

// Appends up to max rows, or all the rest when max is negative. False means the end was reached;
// true means only that max rows were read, so with 100 rows and a max of 100 the first call
// returns true and the second finds the end.
bool Query::fetchRows(int max)
{
    if (!cursor_) {
        setFetchedAll(true);
        return false;
    }
    Statement& st = *cursor_;
    int fetched = 0;
    while (max < 0 || fetched < max) {
        bool has;
        // The row stepped while typing the columns is used up first; another step here would lose
        // it.
        if (peeked_) {
            peeked_ = false;
            has = peekedHasRow_;
        } else {
            has = st.step();
        }
        if (!has) {
            setFetchedAll(true);
            cursor_.release();
            return false;
        }
        appendFetchedRow(st);
        ++fetched;
    }
    return true;
}

// Appends up to max rows in backward order, the statement's last row first, and returns how many
// it got. While backCursor_ is open and skip is above 0, the call simply reads on, so skip must
// equal the number of rows already taken.
int Query::fetchRowsFromEnd(qint64 skip, int max)
{
    // One statement read on as the rows before are asked for (the engine orders the rows once;
    // a LIMIT would have it order them again for every batch).
    if (skip == 0 || !backCursor_) {
        backCursor_.release();
        backCursor_ = requireDatabase().prepare(orders_.backward);
        bindParams(*backCursor_);
        // A cursor opened anew is brought to its place by stepping over the rows already
        // delivered, 200 steps for a skip of 200. If the rows run out on the way, nothing is left
        // to append.
        for (qint64 i = 0; i < skip; ++i)
            if (!backCursor_->step()) {
                backCursor_.release();
                return 0;
            }
    }
    Statement& st = *backCursor_;
    int got = 0;
    while (max < 0 || got < max) {
        if (!st.step()) {
            backCursor_.release();
            break;
        }
        appendFetchedRow(st);
        ++got;
    }
    return got;
}

void Query::closeCursor()
{
    // The peeked row belongs to the cursor released here, so the flag must not outlive it.
    peeked_ = false;
    cursor_.release();
    backCursor_.release();
}

// ---------------------------------------------------------------- running

std::int64_t Query::ExecSQL()
{
    checkInactive();
    Database& db = requireDatabase();
    const QString text = sql_.Text();
    if (text.trimmed().isEmpty())
        error(QStringLiteral("No SQL statement available"));
    StatementLease st = db.prepare(text);
    bindParams(*st);
    // One step runs the statement; the affected rows and the output values are read before the
    // lease is given back.
    st->step();
    rowsAffected_ = st->rowsAffected();
    for (int i = 0; i < params_.Count(); ++i) {
        Value out;
        if (st->outputValue(params_[i].Name(), out)) {
            Param& p = params_[i];
            // An output value may arrive in another type than the parameter was declared with, so
            // the declared type is put back. A parameter of unknown type takes its type from the
            // value.
            const FieldType type = p.DataType();
            p.SetValue(fromEngine(out));
            if (type != FieldType::Unknown)
                p.SetDataType(type);
        }
    }
    st.release();
    return rowsAffected_;
}

// Binds the parameters just as they are, without the master lookup or the missing-value check of
// bindParams, so the caller must have filled them.
std::int64_t Query::execute(Database& db, const QString& sql, const Params& params)
{
    StatementLease st = db.prepare(sql);
    for (int i = 0; i < params.Count(); ++i)
        st->bind(params.Items(i).Name(), params.Items(i).toEngineValue());
    st->step();
    const std::int64_t rows = st->rowsAffected();
    st.release();
    return rows;
}

quint64 Query::transactionToken() const
{
    Database* db = database();
    // 0 stands for having no database, and tokenStillValid accepts only 0 in that case.
    return db ? db->transactionToken() : 0;
}

bool Query::tokenStillValid(quint64 token) const
{
    Database* db = database();
    return db ? db->tokenStillValid(token) : token == 0;
}

// ---------------------------------------------------------------- writing

QString Query::UpdateTableName() const
{
    return updateTable_.isEmpty() ? firstFromTable(sql_.Text()) : updateTable_;
}

void Query::writeRow(UpdateKind kind, const std::vector<QVariant>& values, const std::vector<QVariant>* oldValues)
{
    Database& db = requireDatabase();
    // An update object replaces the generated SQL entirely, including its check that exactly one
    // row was affected.
    if (UpdateSql* upd = UpdateObject()) {
        upd->Apply(db, *this, kind, values, oldValues);
        return;
    }
    writeGenerated(kind, values, oldValues);
}

// Builds and runs one INSERT, UPDATE or DELETE for a single row. Both value lists are indexed by
// field index, and oldValues must not be null for Modify and Delete, which read it without a
// check.
void Query::writeGenerated(UpdateKind kind, const std::vector<QVariant>& values, const std::vector<QVariant>* oldValues)
{
    const QString table = UpdateTableName();
    if (table.isEmpty())
        error(QStringLiteral("Cannot modify a read-only dataset"));
    const QString target = bareTable(table);
    // Decides whether a field is a column of the table being written. With a join, columns of the
    // other tables are left out by the table name the engine reports; where it reports none, a
    // non-empty origin is enough.
    auto belongs = [&](Field* f) {
        if (f->Calculated() || f->HasProviderFlag(pfHidden))
            return false;
        const int c = columnOfField(f->Index());
        if (c < 0)
            return false;
        const QString colTable = c < columnTables_.size() ? columnTables_[c] : QString();
        if (!colTable.isEmpty())
            return bareTable(colTable) == target;
        return !f->Origin().isEmpty();
    };

    Params params;
    auto addParam = [&](const QString& name, Field* f, const QVariant& v) {
        Param& p = params.CreateParam(name, f->DataType());
        p.AssignFieldValue(*f, v);
    };
    auto whereClause = [&]() {
        QStringList conditions;
        for (Field* f : FieldList()) {
            // Blobs never take part in finding the row, whatever the update mode.
            if (!belongs(f) || f->IsBlob())
                continue;
            bool use = false;
            switch (updateMode_) {
            case UpdateMode::WhereAll: use = f->HasProviderFlag(pfInWhere); break;
            case UpdateMode::WhereKeyOnly: use = f->HasProviderFlag(pfInKey); break;
            // The key fields are used and, for an update, the fields that changed too; a delete
            // has no new values to compare, so it goes by the key alone.
            case UpdateMode::WhereChanged:
                use = f->HasProviderFlag(pfInKey)
                    || (kind == UpdateKind::Modify && !sameValue(values[size_t(f->Index())], (*oldValues)[size_t(f->Index())]));
                break;
            }
            if (!use)
                continue;
            const QVariant& old = (*oldValues)[size_t(f->Index())];
            // In SQL a comparison with null is never true, so an old null needs IS NULL to find
            // its row.
            if (!old.isValid() || old.isNull()) {
                conditions << f->FieldName() + QLatin1String(" IS NULL");
            } else {
                // The OLD_ prefix keeps old and new value apart when a column is in both clauses:
                // changing PRICE from 5 to 7 can give SET PRICE = :PRICE WHERE PRICE = :OLD_PRICE,
                // bound to 7 and 5.
                conditions << f->FieldName() + QLatin1String(" = :OLD_") + f->FieldName();
                addParam(QLatin1String("OLD_") + f->FieldName(), f, asDeclaredKeepsIt(f->Origin(), old));
            }
        }
        // Without this check the statement would have no condition to narrow it to one row.
        if (conditions.isEmpty())
            error(QStringLiteral("Unable to find record. No key specified."));
        return conditions.join(QLatin1String(" AND "));
    };

    QString sql;
    if (kind == UpdateKind::Insert) {
        QStringList cols, vals;
        for (Field* f : FieldList()) {
            if (!belongs(f) || !f->HasProviderFlag(pfInUpdate))
                continue;
            const QVariant& v = values[size_t(f->Index())];
            // Null columns are left out of the INSERT, so the table's own defaults apply to them.
            if (!v.isValid() || v.isNull())
                continue;
            cols << f->FieldName();
            vals << QLatin1String(":") + f->FieldName();
            addParam(f->FieldName(), f, v);
        }
        if (cols.isEmpty())
            error(QStringLiteral("Cannot insert an empty record"));
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1String(", ")), vals.join(QLatin1String(", ")));
    } else if (kind == UpdateKind::Modify) {
        QStringList sets;
        for (Field* f : FieldList()) {
            if (!belongs(f) || !f->HasProviderFlag(pfInUpdate))
                continue;
            if (sameValue(values[size_t(f->Index())], (*oldValues)[size_t(f->Index())]))
                continue;
            sets << f->FieldName() + QLatin1String(" = :") + f->FieldName();
            addParam(f->FieldName(), f, values[size_t(f->Index())]);
        }
        // Nothing changed, so no statement is run and the row count below is not checked.
        if (sets.isEmpty())
            return;
        const QString where = whereClause();
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QLatin1String(", ")), where);
    } else {
        const QString where = whereClause();
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where);
    }
    const std::int64_t rows = execute(requireDatabase(), sql, params);
    // 0 rows means that no row matches the old values any more; more than one means that the
    // conditions did not single out the row. Both raise, with the statement text attached.
    if (rows != 1)
        throw EDatabaseError(QStringLiteral("Couldn't perform the edit because another user changed the record."), sql);
}

} // namespace quira::db

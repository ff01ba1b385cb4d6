/*
 * Presents a dataset as a Qt table model, with the grid's own sorting laid over the dataset's
 * record order. Rows are grid positions and records are dataset positions: order_ maps row to
 * record, inverse_ maps back, and both are empty while no sorting applies. Depending on what
 * changed, dataset notifications lead to reload(), growTo(), resort() or a plain repaint. While
 * the model itself fetches, fetching_ mutes the handlers that would resize it; while it writes a
 * cell, writing_ holds back updateDataRequested. In grid mode rows are read in steps and the sort
 * keys are not applied.
 */
#include "platform/ui/grid/GridModel.h"

#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/GridSupport.h"

#include <QDateTime>
#include <algorithm>
#include <numeric>

namespace quira::ui::grid {

namespace {

// Rows read per step while the user scrolls a grid in grid mode.
constexpr int FetchStep = 256;

// Sets a bool for the length of a scope and puts back the value it had, not false, so a nested use
// does not end the outer one early. The destructor also runs when a fetch or write throws.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Flag() { flag_ = old_; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
    bool old_;
};

// Order of two values of a sort column: nulls first, numbers and dates by value, texts without
// regard to case or accents, as sorted lists order them.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    const int ta = a.typeId();
    const int tb = b.typeId();
    // One text among the two is enough to compare both as text.
    if (ta == QMetaType::QString || tb == QMetaType::QString)
        return CompareListText(a.toString(), b.toString());
    if (ta == QMetaType::QDateTime || ta == QMetaType::QDate) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Whole numbers are compared as 64-bit integers because a double cannot tell 9007199254740992
    // from 9007199254740993. If the other value is not an integer, the comparison falls through to
    // doubles.
    if (ta == QMetaType::LongLong || ta == QMetaType::Int) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        if (tb == QMetaType::LongLong || tb == QMetaType::Int)
            return x < y ? -1 : (y < x ? 1 : 0);
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

GridModel::~GridModel() = default;

void GridModel::setDataSource(db::DataSource* source)
{
    if (source == GetDataSource())
        return;
    SetDataSource(source);
    if (db::Dataset* ds = dataSet(); ds && gridMode_ && !ds->Active())
        ds->SetFetchOnDemand(true);
    reload();
}

db::Dataset* GridModel::activeDataSet() const
{
    return Active() ? DataSet() : nullptr;
}

db::Dataset* GridModel::dataSet() const
{
    return DataSet();
}

void GridModel::setColumns(std::vector<GridColumn*> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    // The field indexes run parallel to columns_, so they are rebuilt inside the same reset,
    // before a view can ask for a cell.
    resolveFields();
    endResetModel();
    emit rowsReloaded();
    emit currentRowChanged(currentRow());
}

GridColumn* GridModel::column(int modelColumn) const
{
    return modelColumn >= 0 && modelColumn < int(columns_.size()) ? columns_[size_t(modelColumn)] : nullptr;
}

int GridModel::modelColumnOf(const GridColumn* column) const
{
    const auto it = std::find(columns_.begin(), columns_.end(), column);
    return it == columns_.end() ? -1 : int(it - columns_.begin());
}

void GridModel::setGridMode(bool on)
{
    if (gridMode_ == on)
        return;
    gridMode_ = on;
    // The dataset decides at opening whether it reads everything; a closed one learns it now,
    // an open one on its next opening.
    if (db::Dataset* ds = dataSet(); ds && !ds->Active())
        ds->SetFetchOnDemand(on);
    reload();
}

void GridModel::setSortKeys(std::vector<SortKey> keys)
{
    sortKeys_ = std::move(keys);
    reload();
}

// Gives -1 for a row outside the grid. With order_ {2, 0, 1}, row 0 shows record 2; inverse_ is
// then {1, 2, 0}, and rowOfRecord(2) leads back to row 0.
int GridModel::recordOfRow(int row) const
{
    if (row < 0 || row >= rows_)
        return -1;
    return order_.empty() ? row : order_[size_t(row)];
}

int GridModel::rowOfRecord(int record) const
{
    if (record < 0)
        return -1;
    if (order_.empty())
        return record < rows_ ? record : -1;
    return record < int(inverse_.size()) ? inverse_[size_t(record)] : -1;
}

int GridModel::currentRow() const
{
    db::Dataset* ds = activeDataSet();
    return ds ? rowOfRecord(ds->CurrentIndex()) : -1;
}

GridRow GridModel::row(int row) const
{
    return GridRow(activeDataSet(), row, recordOfRow(row));
}

void GridModel::moveToRow(int row)
{
    db::Dataset* ds = activeDataSet();
    const int record = recordOfRow(row);
    if (!ds || record < 0)
        return;
    const int current = ds->CurrentIndex();
    if (current == record)
        return;
    // Without a current record there is nothing to move relative to, so the record number is set
    // outright; it counts from 1 where record counts from 0.
    if (current < 0)
        ds->SetRecNo(record + 1);
    else
        ds->MoveBy(record - current);
}

bool GridModel::ensureRowLoaded(int row)
{
    db::Dataset* ds = activeDataSet();
    if (!ds)
        return false;
    // Repeats until the row is there or the dataset has no more. With 300 rows fetched, row 1000
    // asks for 701 rows, while row 310 needs only 11 and asks for the full step of 256.
    while (row >= rows_ && gridMode_ && ds->CanFetchMore()) {
        {
            // The flag ends with this block, before growTo() announces the new rows in one go;
            // without it the dataset's notifications could resize the model in the middle of the
            // fetch.
            Flag f(fetching_);
            ds->FetchMore(std::max(FetchStep, row + 1 - ds->FetchedRecordCount()));
        }
        growTo(ds->FetchedRecordCount());
    }
    return row < rows_;
}

void GridModel::loadAllRows()
{
    db::Dataset* ds = activeDataSet();
    if (!ds)
        return;
    // Asked before the fetch, while the answer still describes the rows now shown. If earlier rows
    // were outstanding, the new ones need not all belong at the end, and growTo() can only append,
    // so the model is reloaded.
    const bool before = ds->CanFetchPrior();
    {
        Flag f(fetching_);
        ds->FetchAll();
    }
    if (order_.empty() && !before)
        growTo(ds->FetchedRecordCount());
    else
        reload();
}

int GridModel::fetchRowsBefore()
{
    db::Dataset* ds = activeDataSet();
    if (!ds || !gridMode_ || !ds->CanFetchPrior())
        return 0;
    int added = 0;
    {
        Flag f(fetching_);
        added = ds->FetchPrior(FetchStep);
    }
    if (added > 0) {
        // Rows 0 to added - 1 are new and the rows shown so far move down by added. order_ is
        // empty in grid mode, so there is no map to shift.
        beginInsertRows({}, 0, added - 1);
        rows_ += added;
        endInsertRows();
        emit rowsReloaded();
    }
    return added;
}

// Guards reads against the dataset's present count, which may differ from rows_ until the model
// has handled a notification.
bool GridModel::recordReadable(int record) const
{
    db::Dataset* ds = activeDataSet();
    return ds && record >= 0 && record < ds->FetchedRecordCount();
}

int GridModel::fieldIndex(int modelColumn) const
{
    return modelColumn >= 0 && modelColumn < int(fieldIndexes_.size()) ? fieldIndexes_[size_t(modelColumn)] : -1;
}

bool GridModel::cellEditable(int row, int modelColumn) const
{
    db::Dataset* ds = activeDataSet();
    GridColumn* c = column(modelColumn);
    const int f = fieldIndex(modelColumn);
    if ((editingAllowed_ && !editingAllowed_()) || !ds || !c || c->ReadOnly() || f < 0 || !ds->CanModify())
        return false;
    const db::Field* field = ds->Fields(f);
    if (!field || field->ReadOnly() || field->Calculated())
        return false;
    // With AutoEdit off, a cell can be edited only once the dataset is already in edit or insert
    // state.
    const bool editing = ds->State() == db::dsEdit || ds->State() == db::dsInsert;
    if (!editing && !dataSource()->AutoEdit())
        return false;
    // Left to the end because it runs the condition given to the column, which is needed only when
    // nothing else has ruled out editing.
    return !c->HasCellButton(this->row(row));
}

bool GridModel::isChecked(int row, int modelColumn) const
{
    GridColumn* c = column(modelColumn);
    if (!c || c->Kind() != GridColumn::CellKind::CheckBox)
        return false;
    // The texts must match exactly; a value that is neither the checked nor the unchecked text
    // shows as unchecked.
    return this->row(row).AsString(c->FieldName()) == c->ValueChecked();
}

void GridModel::writeCell(int row, int modelColumn, const QVariant& value, int role)
{
    if (!cellEditable(row, modelColumn))
        return;
    db::Dataset* ds = activeDataSet();
    GridColumn* c = column(modelColumn);
    // Set before the move, because moving and editing can make the dataset call UpdateData() or
    // CheckBrowseMode(), which would ask for editor text while this value is still being written.
    Flag w(writing_);
    moveToRow(row);
    // Read after the move, so that it tells the state of the target row, and before Edit(), which
    // may change it.
    const bool wasEditing = ds->State() == db::dsEdit || ds->State() == db::dsInsert;
    if (!Edit())
        return;
    db::Field* field = ds->Fields(fieldIndex(modelColumn));
    if (c->Kind() == GridColumn::CellKind::CheckBox) {
        // A check-state write carries a Qt::CheckState number, an edit-role write a plain bool.
        const bool on = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toBool();
        field->SetAsString(on ? c->ValueChecked() : c->ValueUnchecked());
        if (c->ImmediatePost())
            ds->Post();
        return;
    }
    try {
        field->SetText(value.toString());
    } catch (...) {
        // A text the field refuses leaves nothing to post: a row that went into edit only for
        // it goes back to browsing.
        if (!wasEditing && ds->State() == db::dsEdit && !ds->Modified())
            ds->Cancel();
        throw;
    }
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // Qt asks for values while it paints, sizes rows and shows tool tips: a screen's text or
    // cell-button handler that fails there shows an empty cell and reaches the application.
    QVariant value;
    readGuarded([&] { value = cellData(index, role); });
    return value;
}

void GridModel::readGuarded(const std::function<void()>& read) const
{
    // Without an error handler the exception passes on to the caller. The sender named to the
    // handler is sender_, or the model's parent when none is set.
    if (readErrors_)
        readErrors_->run(sender_ ? sender_ : QObject::parent(), read);
    else
        read();
}

QVariant GridModel::cellData(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int record = recordOfRow(index.row());
    GridColumn* c = column(index.column());
    if (!c || !recordReadable(record))
        return {};
    db::Dataset* ds = activeDataSet();
    const int f = fieldIndex(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A check box has no text; its state is answered under CheckStateRole.
        if (f < 0 || c->Kind() == GridColumn::CellKind::CheckBox)
            return {};
        if (!c->DisplayFormat().isEmpty()) {
            const QVariant v = ds->RecordValue(record, f);
            // A null shows as an empty cell; passed on to the formatter it would come out as a
            // formatted zero.
            if (!v.isValid() || v.isNull())
                return QString();
            const db::Field* field = ds->Fields(f);
            if (field->IsNumeric())
                return quira::formatFloat(c->DisplayFormat(), v.toDouble());
            if (db::isDateType(field->DataType()))
                return quira::formatDateTime(c->DisplayFormat(), v.toDateTime());
        }
        // Also reached with a column format set when the field is neither a number nor a date: the
        // format is then ignored.
        return ds->RecordDisplayText(record, f);
    case Qt::EditRole:
        if (f < 0)
            return {};
        // The current record is read through its field; the other records are read by position,
        // without moving the dataset.
        if (record == ds->CurrentIndex())
            return ds->Fields(f)->Text();
        return ds->RecordDisplayText(record, f);
    case Qt::CheckStateRole:
        if (c->Kind() != GridColumn::CellKind::CheckBox)
            return {};
        return isChecked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c->Alignment() | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (c->HasCellButton(row(index.row())))
            return c->CellButtonHint();
        return {};
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::CheckStateRole))
        return false;
    return guarded(sender_ ? sender_ : QObject::parent(), [&] { writeCell(index.row(), index.column(), value, role); });
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell-button condition of the screen decides; when it fails the cell is not editable.
    bool editable = false;
    readGuarded([&] { editable = cellEditable(index.row(), index.column()); });
    if (editable) {
        GridColumn* c = column(index.column());
        // Only one of the two flags is given, so a check box is toggled in place and opens no text
        // editor.
        f |= c->Kind() == GridColumn::CellKind::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    GridColumn* c = column(section);
    if (!c)
        return {};
    if (role == Qt::DisplayRole)
        return c->Caption();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(c->TitleAlignment() | Qt::AlignVCenter);
    return {};
}

bool GridModel::canFetchMore(const QModelIndex& parent) const
{
    db::Dataset* ds = activeDataSet();
    // Outside grid mode datasetRowCount() has read everything already, so there is nothing for the
    // view to ask for.
    return !parent.isValid() && gridMode_ && ds && ds->CanFetchMore();
}

void GridModel::fetchMore(const QModelIndex& parent)
{
    db::Dataset* ds = activeDataSet();
    if (parent.isValid() || !ds)
        return;
    guarded(sender_ ? sender_ : QObject::parent(), [&] {
        {
            Flag f(fetching_);
            ds->FetchMore(FetchStep);
        }
        growTo(ds->FetchedRecordCount());
    });
}

void GridModel::refresh()
{
    reload();
}

// Refreshes in place, without a model reset, so views keep their selection and indexes. Fields are
// resolved first because the repaint reads cells through the field indexes. Without columns the
// last column would be -1, hence the early return.
void GridModel::columnsEdited()
{
    resolveFields();
    if (columns_.empty())
        return;
    emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
}

// --- dataset notifications ---

void GridModel::ActiveChanged()
{
    // A fetch started by the model reports its rows itself, so a reload here would only interrupt
    // it.
    if (!fetching_)
        reload();
}

void GridModel::DataSetChanged()
{
    if (fetching_)
        return;
    // The remembered record is used once and cleared, so a later, unrelated change does not move a
    // row that was not edited.
    const int edited = editedRecord_;
    editedRecord_ = -1;
    const int count = datasetRowCount();
    // A post or cancel of an edited row in a sorted grid moves only that row.
    if (count == rows_ && !order_.empty() && edited >= 0 && edited < rows_) {
        resort(edited);
        emit valuesChanged();
        emit currentRowChanged(currentRow());
        return;
    }
    // A different count means rows came or went, and with sort keys any value may have changed its
    // place. Only an unsorted grid of unchanged size gets by with the repaint below.
    if (count != rows_ || !sortKeys_.empty()) {
        reload();
        return;
    }
    resolveFields();
    if (rows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
    emit valuesChanged();
    emit currentRowChanged(currentRow());
}

void GridModel::DataSetScrolled(int)
{
    if (fetching_)
        return;
    const int count = datasetRowCount();
    // Scrolling can make the dataset read on. In dataset order the new rows belong at the end; a
    // sorted grid, or one that shrank, has to be rebuilt.
    if (count > rows_ && order_.empty())
        growTo(count);
    else if (count != rows_)
        reload();
    emit currentRowChanged(currentRow());
}

void GridModel::RecordChanged(db::Field*)
{
    const int row = currentRow();
    if (row >= 0 && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    emit valuesChanged();
}

void GridModel::EditingChanged()
{
    // The row being edited is the one a following post or cancel changes.
    db::Dataset* ds = activeDataSet();
    // Returning to browse state changes nothing here, so the record is still known when
    // DataSetChanged() follows a post or cancel. Other states, such as insert, clear it, because
    // the record may be new and have no row to move.
    if (ds && ds->State() == db::dsEdit)
        editedRecord_ = ds->CurrentIndex();
    else if (ds && ds->State() != db::dsBrowse)
        editedRecord_ = -1;
    emit editingStateChanged();
}

void GridModel::LayoutChanged()
{
    reload();
}

void GridModel::UpdateData()
{
    // During the model's own write the value is already on its way to the field, so only requests
    // that arise outside it are passed on.
    if (!writing_)
        emit updateDataRequested();
}

void GridModel::CheckBrowseMode()
{
    if (!writing_)
        emit updateDataRequested();
}

// --- internals ---

int GridModel::datasetRowCount() const
{
    db::Dataset* ds = activeDataSet();
    if (!ds)
        return 0;
    // Outside grid mode the count must cover the whole dataset, since sorting needs every record.
    // The fetch is flagged, const method or not, because a notification during it could start
    // reload(), which calls this method again.
    if (!gridMode_ && ds->CanFetchMore()) {
        Flag f(const_cast<GridModel*>(this)->fetching_);
        ds->FetchAll();
    }
    return ds->FetchedRecordCount();
}

void GridModel::resolveFields()
{
    // -1 marks a column without a field, and it stays for all columns while the dataset is closed;
    // readers test for it before touching the dataset.
    fieldIndexes_.assign(columns_.size(), -1);
    db::Dataset* ds = activeDataSet();
    if (!ds)
        return;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const QString& name = columns_[i]->FieldName();
        if (name.isEmpty())
            continue;
        if (const db::Field* field = ds->FindField(name))
            fieldIndexes_[i] = field->Index();
    }
}

std::vector<std::pair<int, bool>> GridModel::sortFields() const
{
    std::vector<std::pair<int, bool>> keys;   // field index, descending
    db::Dataset* ds = activeDataSet();
    if (!ds)
        return keys;
    for (const SortKey& key : sortKeys_) {
        // A sort column whose field is not found is skipped and the remaining keys decide. The key
        // itself stays in sortKeys_, so it counts again once the field is there.
        const db::Field* field = key.column ? ds->FindField(key.column->FieldName()) : nullptr;
        if (field)
            keys.emplace_back(field->Index(), key.descending);
    }
    return keys;
}

// Grid order of two records: by the sort columns, then by their order in the dataset (so the
// order is total and a record moved on its own lands where a full sort would put it).
bool GridModel::sortsBefore(const std::vector<std::pair<int, bool>>& keys, int a, int b) const
{
    db::Dataset* ds = activeDataSet();
    for (const auto& [f, descending] : keys) {
        const int c = compareValues(ds->RecordValue(a, f), ds->RecordValue(b, f));
        // Descending turns the whole comparison round, so nulls, first when ascending, come last.
        // The tie-break below does not turn: equal records 3 and 7 stand in that order either way.
        if (c != 0)
            return descending ? c > 0 : c < 0;
    }
    return a < b;
}

void GridModel::rebuildOrder()
{
    order_.clear();
    inverse_.clear();
    db::Dataset* ds = activeDataSet();
    // In grid mode only part of the records may have been read, so they keep the dataset's order.
    // The empty maps mean that row and record are the same number.
    if (!ds || gridMode_ || sortKeys_.empty() || rows_ == 0)
        return;
    const auto keys = sortFields();
    if (keys.empty())
        return;
    order_.resize(size_t(rows_));
    std::iota(order_.begin(), order_.end(), 0);
    // std::sort does not keep equal elements in order, but sortsBefore() never calls two different
    // records equal, so the result is fixed.
    std::sort(order_.begin(), order_.end(), [&](int a, int b) { return sortsBefore(keys, a, b); });
    inverse_.assign(size_t(rows_), -1);
    for (int r = 0; r < rows_; ++r)
        inverse_[size_t(order_[size_t(r)])] = r;
}

// Moves one record to its new place instead of sorting everything. The maps must be filled and
// record must lie within them, as DataSetChanged() checks. With order_ {2, 0, 1}, if record 2 now
// sorts last: from is 0, erasing leaves {0, 1}, the search gives to = 2, and inserting makes {0,
// 1, 2}. Only rows between from and to have changed, so only their inverse_ entries are rewritten
// and only they are repainted.
void GridModel::resort(int record)
{
    const auto keys = sortFields();
    const int from = inverse_[size_t(record)];
    // The record is taken out before the search, because its changed value could leave the list
    // out of order and lower_bound needs a sorted one.
    order_.erase(order_.begin() + from);
    const auto at = std::lower_bound(order_.begin(), order_.end(), record,
                                     [&](int a, int b) { return sortsBefore(keys, a, b); });
    // Worked out before the insert, which invalidates the iterator.
    const int to = int(at - order_.begin());
    order_.insert(at, record);
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    for (int r = first; r <= last; ++r)
        inverse_[size_t(order_[size_t(r)])] = r;
    if (!columns_.empty())
        emit dataChanged(index(first, 0), index(last, int(columns_.size()) - 1));
}

// Rebuilds everything inside one model reset. The order of steps matters: rows_ is counted before
// rebuildOrder(), which sizes the maps by it, and the signals come after the reset, when
// currentRow() can already use the new inverse_.
void GridModel::reload()
{
    editedRecord_ = -1;
    beginResetModel();
    resolveFields();
    rows_ = datasetRowCount();
    rebuildOrder();
    endResetModel();
    emit rowsReloaded();
    emit currentRowChanged(currentRow());
}

// Appends rows and ignores a count that is not larger. Going from 256 to 512 announces rows 256 to
// 511. The maps are not extended, so it fits only while order_ is empty.
void GridModel::growTo(int rows)
{
    if (rows <= rows_)
        return;
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
    emit rowsReloaded();
}

} // namespace quira::ui::grid

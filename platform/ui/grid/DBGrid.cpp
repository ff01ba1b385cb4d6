/*
 * Keeps the column list of a data grid and passes it to the table it is built on, whose callbacks
 * it turns into the screen's events. The columns live in items_, and code that changes that list
 * ends in rebuild(), which hands the new list to the table and puts the selected column back. A
 * flag, defaults_, decides whether the list follows the dataset's fields or belongs to the screen.
 * Column titles and the list of selected rows hold no data of their own and forward to the column
 * and the grid.
 */
#include "platform/ui/grid/DBGrid.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/grid/GridClasses.h"
#include "platform/ui/grid/GridLocalizer.h"

#include <QHeaderView>

namespace quira::ui::grid {

// ---------------------------------------------------------------------------------------------

QString TColumnTitle::Caption() const
{
    return column_->Caption();
}

void TColumnTitle::SetCaption(const QString& caption)
{
    column_->SetCaption(caption);
}

Qt::Alignment TColumnTitle::Alignment() const
{
    return column_->TitleAlignment();
}

void TColumnTitle::SetAlignment(Qt::Alignment alignment)
{
    column_->SetTitleAlignment(alignment);
}

// title_ just stores the pointer here; it must not call into the column, which is still under
// construction.
TColumn::TColumn(TDBGrid* grid, GridColumnOwner* owner) : GridColumn(owner, nullptr), grid_(grid), title_(this)
{
    SetClassName(this, QStringLiteral("TColumn"));
}

// ---------------------------------------------------------------------------------------------

TColumn* TDBGridColumns::Add()
{
    // This deletes the default columns, so pointers to them taken earlier from Items() dangle
    // after the first Add(). Later calls append.
    if (defaults_) {
        // The first column of the screen's own replaces the ones made from the fields.
        items_.clear();
        defaults_ = false;
    }
    items_.push_back(std::unique_ptr<TColumn>(new TColumn(grid_, grid_->asColumnOwner())));
    grid_->rebuild();
    return items_.back().get();
}

TColumn* TDBGridColumns::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw quira::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[size_t(index)].get();
}

// Setting defaults_ back makes the grid follow the dataset again. The list is emptied first, so
// rebuildDefaultColumns() finds nothing to keep and builds each column anew, without the screen's
// settings.
void TDBGridColumns::Clear()
{
    items_.clear();
    defaults_ = true;
    grid_->rebuildDefaultColumns();
    grid_->rebuild();
}

// ---------------------------------------------------------------------------------------------

int TBookmarkList::Count() const
{
    return int(grid_->selectedRows().size());
}

db::Bookmark TBookmarkList::Items(int index) const
{
    // The selected rows are worked out once per change: walking them by index stays linear.
    const std::vector<int>& rows = grid_->selectedRows();
    if (index < 0 || index >= int(rows.size()))
        throw quira::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return grid_->gridModel()->row(rows[size_t(index)]).Bookmark();
}

QList<db::Bookmark> TBookmarkList::List() const
{
    return grid_->selectedBookmarks();
}

bool TBookmarkList::CurrentRowSelected() const
{
    return grid_->currentRowSelected();
}

void TBookmarkList::SetCurrentRowSelected(bool selected)
{
    const int row = grid_->focusedRow();
    // A negative row means no row has the focus, and the call then does nothing.
    if (row >= 0)
        grid_->selectRow(row, selected);
}

void TBookmarkList::Clear()
{
    grid_->clearRowSelection();
}

bool TBookmarkList::Refresh()
{
    // Count() is taken on both sides of the model's refresh and only the totals are compared: 3
    // selected rows before and 2 after gives true.
    const int before = Count();
    grid_->gridModel()->refresh();
    return Count() != before;
}

// ---------------------------------------------------------------------------------------------

TDBGrid::TDBGrid(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<GridTable>(parent, name, className), columns_(this), selectedRows_(this)
{
    registerGridClasses();
    SetTabStop(true);
    setHost(this);
    // Default columns follow the fields on each reload. The rebuilding_ test keeps a reload
    // signalled in the middle of a rebuild from starting another one.
    connect(gridModel(), &GridModel::rowsReloaded, this, [this] {
        if (columns_.DefaultColumns() && !rebuilding_)
            rebuildDefaultColumns();
    });
    applyOptions();
}

TDBGrid::~TDBGrid()
{
    // The host part of this object and the columns are destroyed before the table base class, so
    // the table must let go of the host first.
    setHost(nullptr);
}

void TDBGrid::SetDataSource(db::DataSource* source)
{
    gridModel()->setDataSource(source);
    if (columns_.DefaultColumns())
        rebuildDefaultColumns();
}

db::Dataset* TDBGrid::columnDataSet() const
{
    return gridModel()->activeDataSet();
}

void TDBGrid::columnChanged(GridColumn*)
{
    // Setting a field name or width while default columns are being made may report a change here;
    // the flag holds back a rebuild over a half-filled list.
    if (!rebuilding_)
        rebuild();
}

int TDBGrid::columnIndexOf(const GridColumn* column) const
{
    for (size_t i = 0; i < columns_.items_.size(); ++i)
        if (columns_.items_[i].get() == column)
            return int(i);
    return -1;
}

void TDBGrid::rebuild()
{
    // The table gets raw pointers while items_ keeps ownership, so the list has to be handed over
    // again whenever items_ changes.
    std::vector<GridColumn*> list;
    for (const auto& c : columns_.items_)
        list.push_back(c.get());
    rebuilding_ = true;
    setGridColumns(list);
    rebuilding_ = false;
    // The remembered index may no longer fit: with index 4 and 3 columns left, the selection moves
    // to column 2, if that one is visible.
    SetSelectedIndex(selectedIndex_);
}

void TDBGrid::rebuildDefaultColumns()
{
    db::Dataset* ds = gridModel()->activeDataSet();
    std::vector<db::Field*> fields;
    if (ds)
        for (db::Field* f : ds->FieldList())
            if (f->Visible())
                fields.push_back(f);
    // The same fields as before keep their columns (and what the screen set on them).
    bool same = fields.size() == columns_.items_.size();
    // Names are compared by position, so the same fields in another order count as a change and
    // the columns are made again.
    for (size_t i = 0; same && i < fields.size(); ++i)
        same = columns_.items_[i]->FieldName().compare(fields[i]->FieldName(), Qt::CaseInsensitive) == 0;
    // Two empty lists also match, but they go on, so that the table is still told it has no
    // columns.
    if (same && !columns_.items_.empty())
        return;
    rebuilding_ = true;
    columns_.items_.clear();
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (db::Field* f : fields) {
        auto column = std::unique_ptr<TColumn>(new TColumn(this, asColumnOwner()));
        column->SetFieldName(f->FieldName());
        // The wider of data and name counts, up to 64 characters. A display width of 10 with an
        // 11-letter name gives 11; at 7 pixels per digit the column is 11 * 7 + 4 = 81 pixels
        // wide.
        const int chars = std::max(f->DisplayWidth(), int(f->DisplayName().size()));
        column->SetWidth(std::min(chars, 64) * charWidth + 4);
        columns_.items_.push_back(std::move(column));
    }
    rebuilding_ = false;
    rebuild();
}

int TDBGrid::FieldCount() const
{
    int count = 0;
    for (const auto& c : columns_.items_)
        if (c->Field())
            ++count;
    return count;
}

// The index skips columns without a field, so it can differ from the column index: if the second
// of three columns has none, Fields(1) is the field of the third. A negative index matches nothing
// and throws.
db::Field* TDBGrid::Fields(int index) const
{
    int n = 0;
    for (const auto& c : columns_.items_)
        if (db::Field* f = c->Field()) {
            if (n == index)
                return f;
            ++n;
        }
    throw quira::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TDBGrid::SelectedIndex() const
{
    // While OnColExit runs the column being left is still the selected one.
    if (leavingIndex_ >= 0)
        return leavingIndex_;
    const int column = focusedColumn();
    // Without a focused cell the last remembered column stands in.
    return column >= 0 ? column : selectedIndex_;
}

void TDBGrid::SetSelectedIndex(int index)
{
    const int count = columns_.Count();
    // Returning here also keeps std::clamp from getting an upper bound of -1, below its lower one,
    // which is undefined.
    if (count == 0) {
        selectedIndex_ = 0;
        return;
    }
    index = std::clamp(index, 0, count - 1);
    // A hidden column cannot hold the selection: the next visible one to the right takes it,
    // or the first visible one.
    int target = -1;
    for (int i = index; i < count && target < 0; ++i)
        if (columns_.items_[size_t(i)]->Visible())
            target = i;
    for (int i = 0; i < index && target < 0; ++i)
        if (columns_.items_[size_t(i)]->Visible())
            target = i;
    // With all columns hidden the remembered index stays as it was.
    if (target < 0)
        return;
    selectedIndex_ = target;
    focusColumn(target);
}

TColumn* TDBGrid::SelectedColumn() const
{
    const int index = SelectedIndex();
    return index >= 0 && index < columns_.Count() ? columns_.items_[size_t(index)].get() : nullptr;
}

db::Field* TDBGrid::SelectedField() const
{
    TColumn* column = SelectedColumn();
    return column ? column->Field() : nullptr;
}

void TDBGrid::StepSelectedColumn()
{
    const int index = SelectedIndex();
    // Hidden columns are passed over by SetSelectedIndex(): from column 0 with column 1 hidden,
    // the step ends on column 2.
    SetSelectedIndex(index < columns_.Count() - 1 ? index + 1 : 0);
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    options_ = options;
    applyOptions();
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    applyOptions();
}

// Brings the table in line with options_ as a whole, so it can be run again after any change. The
// read-only switch is not copied to the table here; editingAllowed() reads it when asked.
void TDBGrid::applyOptions()
{
    horizontalHeader()->setVisible((options_ & dgTitles) != 0);
    horizontalHeader()->setSectionResizeMode((options_ & dgColumnResize) ? QHeaderView::Interactive
                                                                           : QHeaderView::Fixed);
    // The table has one switch for both directions, so either option alone shows row and column
    // lines together.
    setShowGrid((options_ & (dgColLines | dgRowLines)) != 0);
    setTabKeyNavigation((options_ & dgTabs) != 0);
    if (!(options_ & dgMultiSelect))
        clearRowSelection();
    // Only the CurrentChanged trigger is added or removed; the other edit triggers stay as they
    // are.
    if (options_ & dgAlwaysShowEditor)
        setEditTriggers(editTriggers() | QAbstractItemView::CurrentChanged);
    else
        setEditTriggers(editTriggers() & ~QAbstractItemView::CurrentChanged);
    viewport()->update();
}

void TDBGrid::styleCell(GridCellDraw& cell)
{
    cell.Color = Color() == clDefault ? clWindow : Color();
    cell.TextColor = FontColor() == clDefault ? clWindowText : FontColor();
    const bool showSelection = hasFocus() || (options_ & (dgAlwaysShowSelection | dgMultiSelect)) != 0;
    if (cell.Selected && showSelection) {
        cell.Color = clHighlight;
        cell.TextColor = clHighlightText;
    } else {
        // A selection that is not shown is also cleared in the cell, so the draw handler sees the
        // state that matches the colours. The handler runs last and can override them.
        cell.Selected = cell.Selected && showSelection;
    }
    if (OnDrawColumnCell)
        OnDrawColumnCell(cell);
}

void TDBGrid::titleClicked(GridColumn* column, Qt::KeyboardModifiers)
{
    if (OnTitleClick)
        OnTitleClick(static_cast<TColumn*>(column));
}

void TDBGrid::doubleClicked()
{
    if (OnDblClick)
        OnDblClick(Widget());
}

void TDBGrid::focusedColumnChanged(int from, int to)
{
    if (OnColExit) {
        leavingIndex_ = from;
        try {
            OnColExit(Widget());
        } catch (...) {
            // Without this reset a throwing handler would leave SelectedIndex() stuck on the old
            // column. The exception also skips the update of selectedIndex_ and OnColEnter.
            leavingIndex_ = -1;
            throw;
        }
        leavingIndex_ = -1;
    }
    selectedIndex_ = to;
    if (OnColEnter)
        OnColEnter(Widget());
}

void TDBGrid::mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& at)
{
    if (OnMouseUp)
        OnMouseUp(Widget(), button, modifiers, at.x(), at.y());
}

bool TDBGrid::editingAllowed() const
{
    // Read-only wins over dgEditing, and inserting and deleting below follow the same rule.
    return !readOnly_ && (options_ & dgEditing) != 0;
}

bool TDBGrid::canInsert() const
{
    return !readOnly_ && (options_ & dgEditing) != 0;
}

bool TDBGrid::canDelete() const
{
    return !readOnly_ && (options_ & dgEditing) != 0;
}

bool TDBGrid::confirmDeletion()
{
    if (!(options_ & dgConfirmDelete))
        return true;
    // Anything but OK, such as Cancel, refuses the deletion.
    return MessageDlg(gridText(GridTextId::DeleteRecordQuestion), mtConfirmation, mbOKCancel) == mrOk;
}

// ---------------------------------------------------------------------------------------------

bool GridEnterStep(TControl* control)
{
    auto* grid = dynamic_cast<TDBGrid*>(control);
    // A null control fails the cast and gives false. The class name is tested as well because the
    // constructor lets the caller choose it.
    if (!grid || !grid->InheritsFrom(QStringLiteral("TDBGrid")))
        return false;
    grid->StepSelectedColumn();
    return true;
}

} // namespace quira::ui::grid

/*
 * Shows a GridModel as a table whose focused cell and the dataset's cursor follow each other. A
 * move made in the view goes through currentChanged to the model's moveToRow; a move made by the
 * dataset arrives in onDatasetRowChanged, which sets syncing_ so that it does not start a second
 * move. The delegate draws cells and tracks the editors' text, while commitData, closeEditor and
 * commitOpenEditor together keep a refused text open. Selected rows are held as bookmark ids and
 * turned into grid rows on demand. The host supplies styles, permissions and handlers, and may be
 * absent.
 */
#include "platform/ui/grid/GridTable.h"

#include "platform/base/Errors.h"
#include "platform/ui/grid/GridSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace quira::ui::grid {

namespace {

// Name of the dynamic property that holds the text an editor last loaded or wrote successfully;
// comparing it with the present text tells whether the user changed something.
const char* const OriginalTextProperty = "quiraGridOriginalText";

constexpr int ButtonWidth = 18;

} // namespace

// ---------------------------------------------------------------------------------------------
// GridDelegate

GridDelegate::GridDelegate(GridTable* table) : QStyledItemDelegate(table), table_(table) {}

// QRect::right() is left + width - 1, hence the + 1: a cell starting at 0 and 100 wide has right
// 99, so its button starts at 82 and ends at 99. A cell narrower than the button is covered by it
// entirely.
QRect GridDelegate::buttonRect(const QRect& cell)
{
    const int w = std::min(ButtonWidth, cell.width());
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    // The save and restore around the guarded call drop the pen and font that a paintCell stopped
    // halfway leaves behind.
    const bool drawn = table_->paintErrors().run(table_->host() ? table_->host()->eventSender() : table_, [&] {
        paintCell(painter, option, index);
    });
    painter->restore();
    if (!drawn) {
        // A cell button's condition failed: the cell shows its text, plainly.
        painter->save();
        // Covers whatever the failed attempt drew. Neither cellDraw nor the button condition is
        // asked here, so the call that failed is not repeated within this paint.
        painter->fillRect(option.rect, clWindow.ToQColor());
        painter->setPen(clWindowText.ToQColor());
        painter->drawText(option.rect.adjusted(2, 1, -2, -1), int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
}

// Draws in layers: background, then check box or text, then the picture, then the cell button and
// the focus frame. The order keeps the button visible where a picture reaches under it.
void GridDelegate::paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const GridCellDraw cell = table_->cellDraw(index.row(), index.column());
    GridColumn* column = cell.Column;
    painter->fillRect(option.rect, cell.Color.ToQColor());
    painter->setFont(cell.Font);
    painter->setPen(cell.TextColor.ToQColor());

    QRect textRect = option.rect.adjusted(2, 1, -2, -1);
    const bool button = column && column->HasCellButton(cell.Row);
    // Keeps the text clear of the button: in a cell from 0 to 99 the button starts at 82 and the
    // text ends at 80.
    if (button)
        textRect.setRight(buttonRect(option.rect).left() - 2);

    QStyle* style = table_->style();
    if (column && column->Kind() == GridColumn::CellKind::CheckBox) {
        QStyleOptionButton box;
        // The box shrinks with a small cell: a row 12 pixels high gives a side of 10 instead of
        // 13.
        const int side = std::min({13, option.rect.width() - 2, option.rect.height() - 2});
        box.rect = QRect(0, 0, side, side);
        box.rect.moveCenter(option.rect.center());
        box.state = QStyle::State_Enabled;
        box.state |= table_->gridModel()->isChecked(index.row(), index.column()) ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, table_);
    } else {
        const QString text = index.data(Qt::DisplayRole).toString();
        const Qt::Alignment align = column ? column->Alignment() : Qt::AlignLeft;
        if (column && column->Kind() == GridColumn::CellKind::Memo)
            painter->drawText(textRect, int(align | Qt::AlignTop | Qt::TextWordWrap), text);
        else
            painter->drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
    }

    if (!cell.Picture.isNull()) {
        painter->save();
        // PictureAt may place the picture partly outside the cell; the clip keeps it off the
        // neighbouring cells.
        painter->setClipRect(option.rect);
        painter->drawPixmap(option.rect.topLeft() + cell.PictureAt, cell.Picture);
        painter->restore();
    }

    if (button) {
        QStyleOptionButton push;
        push.rect = buttonRect(option.rect);
        push.state = QStyle::State_Enabled | QStyle::State_Raised;
        push.text = QStringLiteral("...");
        style->drawControl(QStyle::CE_PushButton, &push, painter, table_);
    }

    if (cell.Focused && table_->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect.adjusted(1, 1, -1, -1);
        focus.backgroundColor = cell.Color.ToQColor();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, table_);
    }
}

// A memo's height comes from wrapping its text at the present column width less 4 pixels, so it
// changes with that width. The tall rectangle is just room for the wrapped lines. Other cells are
// one line high.
QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    GridColumn* column = table_->gridModel()->column(index.column());
    const QFontMetrics fm(option.font);
    if (column && column->Kind() == GridColumn::CellKind::Memo) {
        const int width = std::max(10, table_->columnWidth(index.column()) - 4);
        const QRect bound = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap,
                                            index.data(Qt::DisplayRole).toString());
        return QSize(width + 4, std::max(fm.height(), bound.height()) + 4);
    }
    return QSize(fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 6, fm.height() + 4);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    GridColumn* column = table_->gridModel()->column(index.column());
    QWidget* editor = nullptr;
    if (column && column->Kind() == GridColumn::CellKind::Memo) {
        auto* memo = new QPlainTextEdit(parent);
        memo->setFrameShape(QFrame::NoFrame);
        // Tab then leaves the memo, as it leaves a one-line editor, instead of typing a tab
        // character.
        memo->setTabChangesFocus(true);
        editor = memo;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        if (column)
            line->setAlignment(column->Alignment() | Qt::AlignVCenter);
        // A field size above 0 caps what can be typed; without a field, or with a size of 0,
        // QLineEdit's own limit stays.
        if (db::Field* field = column ? column->Field() : nullptr; field && field->Size() > 0)
            line->setMaxLength(field->Size());
        editor = line;
    }
    // Kept so that commitOpenEditor can reach the open editor when the dataset posts, outside the
    // calls Qt makes to the delegate.
    editor_ = editor;
    return editor;
}

QString GridDelegate::editorText(const QWidget* editor)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(editor))
        return memo->toPlainText();
    return {};
}

// A null editor counts as unmodified, and so does a text that was changed and then typed back. The
// comparison is by text, so no keystroke needs to be tracked.
bool GridDelegate::editorModified(const QWidget* editor)
{
    return editor && editorText(editor) != editor->property(OriginalTextProperty).toString();
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // What the user typed stays when the row is repainted meanwhile (a refused value, a value
    // changed behind the editor); a fresh editor takes the field's text.
    const bool fresh = !editor->property(OriginalTextProperty).isValid();
    if (!fresh && editorModified(editor))
        return;
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
        memo->setPlainText(text);
        // As in a one-line cell, the key that opens the editor replaces the text.
        if (fresh)
            memo->selectAll();
    }
    // This is the baseline for editorModified, and also what marks the editor as no longer fresh:
    // without it a later call would load the field's text over what the user typed.
    editor->setProperty(OriginalTextProperty, text);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // An editor the user did not change leaves the row alone (it does not go into edit).
    if (!editorModified(editor))
        return;
    const QString text = editorText(editor);
    // The baseline moves only when the write succeeds. After a refusal the editor still counts as
    // modified, which is how commitData and closeEditor recognise the refusal.
    if (model->setData(index, text, Qt::EditRole))
        editor->setProperty(OriginalTextProperty, text);
}

// Handles the release of the left button inside the cell; true tells the view that the event has
// been used. A cell that has a button does not reach the check box branch, even when the click
// lands beside the button.
bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    GridModel* model = table_->gridModel();
    GridColumn* column = model->column(index.column());
    if (!column)
        return false;
    const int row = index.row();
    if (column->HasCellButton(model->row(row))) {
        if (buttonRect(option.rect).contains(mouse->position().toPoint())) {
            table_->runGuarded([&] { column->ClickCellButton(row); });
            return true;
        }
        return false;
    }
    if (column->Kind() == GridColumn::CellKind::CheckBox) {
        // A check box that may not be changed ignores the click but still uses it up, since both
        // ways lead to the return below.
        if (model->flags(index) & Qt::ItemIsUserCheckable) {
            const bool checked = model->isChecked(row, index.column());
            table_->runGuarded([&] {
                model->writeCell(row, index.column(), checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            });
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// GridHeader: the column titles, in the host's header style, with the sort order of each column.

class GridHeader : public QHeaderView {
public:
    explicit GridHeader(GridTable* table) : QHeaderView(Qt::Horizontal, table), table_(table) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        GridColumn* column = table_->gridModel()->column(logicalIndex);
        if (!column || !rect.isValid())
            return;
        // Without a host the style is empty, and each colour left unset falls back to the
        // palette's button colours.
        const TcxStyle style = table_->host() ? table_->host()->headerStyle() : TcxStyle{};
        const QColor background = style.Color != clDefault ? style.Color.ToQColor() : palette().color(QPalette::Button);
        const QColor text = style.TextColor != clDefault ? style.TextColor.ToQColor()
                                                         : palette().color(QPalette::ButtonText);
        painter->save();
        painter->fillRect(rect, background);
        // Lighter lines above and to the left and darker ones below and to the right make the
        // section look raised; both shades derive from the background, so they suit any header
        // colour.
        painter->setPen(background.lighter(130));
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        painter->setPen(background.darker(150));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomRight());

        QRect textRect = rect.adjusted(3, 1, -3, -1);
        if (column->SortOrder() != ColumnSortOrder::None) {
            // In a header 20 pixels high the side is min(8, 10) = 8, and the arrow's box is 8 wide
            // and 8 / 2 + 1 = 5 high. The text then ends 3 pixels before the arrow, so a long
            // caption is cut off rather than drawn across it.
            const int side = std::min(8, rect.height() / 2);
            const QRect arrow(textRect.right() - side + 1, rect.center().y() - side / 2, side, side / 2 + 1);
            textRect.setRight(arrow.left() - 3);
            QPolygon triangle;
            if (column->SortOrder() == ColumnSortOrder::Ascending)
                triangle << QPoint(arrow.left(), arrow.bottom()) << QPoint(arrow.right(), arrow.bottom())
                         << QPoint(arrow.center().x(), arrow.top());
            else
                triangle << QPoint(arrow.left(), arrow.top()) << QPoint(arrow.right(), arrow.top())
                         << QPoint(arrow.center().x(), arrow.bottom());
            painter->setPen(background.darker(200));
            painter->setBrush(background.darker(200));
            painter->drawPolygon(triangle);
        }
        if (style.Font)
            painter->setFont(*style.Font);
        painter->setPen(text);
        painter->drawText(textRect, int(column->TitleAlignment() | Qt::AlignVCenter | Qt::TextSingleLine),
                          column->Caption());
        painter->restore();
    }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        const TcxStyle style = table_->host() ? table_->host()->headerStyle() : TcxStyle{};
        const QFontMetrics fm(style.Font ? *style.Font : font());
        // Qt's hint does not know the style's font, so a taller one would be cut off without this
        // minimum.
        size.setHeight(std::max(size.height(), fm.height() + 8));
        return size;
    }

private:
    GridTable* table_;
};

// ---------------------------------------------------------------------------------------------
// GridTable

GridTable::GridTable(QWidget* parent) : QTableView(parent)
{
    model_ = new GridModel(this);
    model_->setReadErrors(&paintErrors_);
    // The header is replaced before the settings and connections further down, which go through
    // horizontalHeader(); made earlier, they would apply to the header being replaced.
    setHorizontalHeader(new GridHeader(this));
    setModel(model_);
    delegate_ = new GridDelegate(this);
    setItemDelegate(delegate_);

    // Qt's own selection stays unused: selected rows live in selected_, and the selection model
    // just carries the current cell. That is why the calls of setCurrentIndex here pass NoUpdate.
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);

    connect(titles, &QHeaderView::sectionClicked, this, &GridTable::onSectionClicked);
    connect(titles, &QHeaderView::sectionResized, this, &GridTable::onSectionResized);
    connect(model_, &GridModel::currentRowChanged, this, &GridTable::onDatasetRowChanged);
    connect(model_, &GridModel::rowsReloaded, this, &GridTable::onRowsReloaded);
    // A reset of the model resets the header's sections (sizes, hidden columns) too.
    connect(model_, &QAbstractItemModel::modelReset, this, &GridTable::syncColumnLayout);
    connect(model_, &GridModel::updateDataRequested, this, &GridTable::commitOpenEditor);
    // The user scrolled to the top of what grid mode holds after Last: the rows before come in
    // once the scroll is over, the rows on screen staying where they are.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        // actionTriggered is emitted when the slider's position is already adjusted but its value
        // has not followed yet, so the target of the scroll is read from sliderPosition().
        if (verticalScrollBar()->sliderPosition() == verticalScrollBar()->minimum() && canReadRowsBefore())
            QMetaObject::invokeMethod(this, [this] { readRowsBefore(); }, Qt::QueuedConnection);
    });
    connect(model_, &GridModel::editingStateChanged, viewport(), qOverload<>(&QWidget::update));
    connect(model_, &GridModel::valuesChanged, viewport(), qOverload<>(&QWidget::update));
    // Selected rows are kept by bookmark; their grid rows change with the rows and their order.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { selectionChanged(); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { selectionChanged(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { selectionChanged(); });
    // A click on a title sorts (or reaches the screen); it neither moves the focused row nor
    // touches the selected rows, as QTableView's column selection would.
    disconnect(titles, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(titles, &QHeaderView::sectionEntered, this, nullptr);
}

GridTable::~GridTable() = default;

void GridTable::setHost(GridTableHost* host)
{
    host_ = host;
    model_->setEventSender(host ? host->eventSender() : nullptr);
    // The function looks at host_ each time it is asked, so no answer is stored; without a host,
    // editing is allowed as far as the table is concerned.
    model_->setEditingAllowed([this] { return !host_ || host_->editingAllowed(); });
}

void GridTable::setAutoWidth(bool on)
{
    autoWidth_ = on;
    syncColumnLayout();
}

void GridTable::setRowFont(const QFont& font)
{
    // The taller of the row font and the widget's own font decides: heights of 13 and 16 give rows
    // of 22 pixels.
    verticalHeader()->setDefaultSectionSize(std::max(QFontMetrics(font).height(), fontMetrics().height()) + 6);
}

void GridTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Automatic widths are shares of the viewport's width, so a new size means new shares; fixed
    // widths do not depend on it.
    if (autoWidth_)
        syncColumnLayout();
}

// Names the host's event sender, or the table itself without a host, as the source of an error. A
// false result means that the action threw, which currentChanged uses to notice a refused move.
bool GridTable::runGuarded(const std::function<void()>& action)
{
    return guarded(host_ ? host_->eventSender() : this, action);
}

void GridTable::setGridColumns(const std::vector<GridColumn*>& columns)
{
    // The same columns in the same order can differ just in their properties, so the model keeps
    // its rows; another list or another order replaces the model's columns.
    if (columns != model_->columns())
        model_->setColumns(columns);
    else
        model_->columnsEdited();
    syncColumnLayout();
}

// Carries visibility and widths from the GridColumn objects to the header. layoutSyncing_ is held
// meanwhile so that onSectionResized does not take the resizeSection calls made here for the
// user's dragging and write them back to the columns.
void GridTable::syncColumnLayout()
{
    layoutSyncing_ = true;
    const auto& columns = model_->columns();
    bool memo = false;
    int total = 0;
    for (GridColumn* c : columns)
        if (c->Visible())
            total += c->Width();
    const int available = viewport()->width();
    // With automatic width the columns keep their proportions and fill the grid exactly.
    const bool scale = autoWidth_ && total > 0 && available > 0;
    int used = 0;
    int lastVisible = -1;
    for (int i = 0; i < int(columns.size()); ++i)
        if (columns[size_t(i)]->Visible())
            lastVisible = i;
    for (int i = 0; i < int(columns.size()); ++i) {
        GridColumn* c = columns[size_t(i)];
        setColumnHidden(i, !c->Visible());
        if (c->Visible()) {
            int width = c->Width();
            // The last visible column takes what is left, so rounding down loses no pixels: three
            // widths of 50 in 200 pixels give 66, 66 and 68. The product is formed in 64 bits
            // before the division, so it cannot overflow an int. No visible column goes below 1
            // pixel.
            if (scale)
                width = i == lastVisible ? std::max(1, available - used)
                                         : std::max(1, int(qint64(c->Width()) * available / total));
            used += width;
            horizontalHeader()->resizeSection(i, width);
        }
        memo = memo || (c->Visible() && c->Kind() == GridColumn::CellKind::Memo);
    }
    // Multi-line cells need rows as high as their text; with every row loaded that is affordable.
    const bool autoHeight = memo && !model_->gridMode();
    // The mode is switched just when the need changes. Under ResizeToContents the header asks the
    // delegate's sizeHint, which wraps a memo at its column's width, so the widths are set first.
    if (autoHeight != rowsAutoHeight_) {
        rowsAutoHeight_ = autoHeight;
        verticalHeader()->setSectionResizeMode(autoHeight ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
    }
    layoutSyncing_ = false;
    viewport()->update();
}

// Builds a cell's look in two steps: plain window colours with the state flags, then the host's
// styleCell on top. With multiple selection the bookmarks decide Selected; otherwise the focused
// row does, in full with row selection and else in the focused cell alone.
GridCellDraw GridTable::cellDraw(int row, int modelColumn) const
{
    GridCellDraw cell{model_->row(row), nullptr, false, false, clWindow, clWindowText, font(), {}, {}};
    cell.Column = model_->column(modelColumn);
    const int focused = focusedRow();
    const bool rowSel = host_ && host_->rowSelect();
    if (host_ && host_->multiSelect())
        cell.Selected = rowIsSelected(row);
    else
        cell.Selected = row == focused && (rowSel || modelColumn == focusedColumn());
    cell.Focused = row == focused && modelColumn == focusedColumn();
    cell.Color = clWindow;
    cell.TextColor = clWindowText;
    cell.Font = font();
    if (host_) {
        // styleCell may have changed some members before it threw, so the whole struct is put back
        // from this copy.
        const GridCellDraw plain = cell;
        // A drawing handler that fails leaves the cell in its plain colours.
        if (!paintErrors_.run(host_->eventSender(), [&] { host_->styleCell(cell); }))
            cell = plain;
    }
    return cell;
}

// Goes by the row's bookmark id and not by its number, so a record stays selected when sorting
// moves it to another row.
bool GridTable::rowIsSelected(int row) const
{
    if (selected_.isEmpty())
        return false;
    const db::Bookmark bm = model_->row(row).Bookmark();
    return bm.isValid() && selected_.contains(bm.id);
}

// The row comes from the dataset, by way of the model, while focusedColumn takes the column from
// the view's current index. The two can differ in row for a moment while a move is under way.
int GridTable::focusedRow() const
{
    return model_->currentRow();
}

// In grid mode this reads rows until the wanted one is loaded, and does nothing when the dataset
// has fewer. The view's current index is not set here: it follows once the model reports the
// dataset's new row to onDatasetRowChanged. Errors of the dataset reach the caller.
void GridTable::focusRow(int row)
{
    if (row < 0 || !model_->ensureRowLoaded(row))
        return;
    model_->moveToRow(row);
}

int GridTable::focusedColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void GridTable::focusColumn(int modelColumn)
{
    if (modelColumn < 0 || modelColumn >= model_->columnCount())
        return;
    // When the dataset has no current row, the view's own row is used, and failing that row 0, so
    // that a column can still be focused.
    int row = focusedRow();
    if (row < 0)
        row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (row >= model_->rowCount()) {
        // No row to stand on: remember the column for when rows arrive.
        syncing_ = true;
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        syncing_ = false;
        return;
    }
    syncing_ = true;
    selectionModel()->setCurrentIndex(model_->index(row, modelColumn), QItemSelectionModel::NoUpdate);
    syncing_ = false;
    scrollTo(model_->index(row, modelColumn));
    viewport()->update();
}

QList<db::Bookmark> GridTable::selectedBookmarks() const
{
    QList<db::Bookmark> result;
    for (int row : selectedRows())
        result << model_->row(row).Bookmark();
    return result;
}

// Walks the fetched records, picks those whose bookmark id is selected and turns them into grid
// rows, leaving out records the grid does not show. Records come in dataset order, so the rows are
// sorted: records 2 and 5 may stand on rows 9 and 1, and the result is 1, 9. The result is a
// reference to a cache that is refilled once selectedRowsValid_ is false, so a caller that changes
// the selection while looping should copy it first.
const std::vector<int>& GridTable::selectedRows() const
{
    if (selectedRowsValid_)
        return selectedRowsCache_;
    selectedRowsCache_.clear();
    db::Dataset* ds = model_->activeDataSet();
    if (ds && !selected_.isEmpty()) {
        const int records = ds->FetchedRecordCount();
        for (int record = 0; record < records; ++record) {
            if (!selected_.contains(ds->RecordBookmark(record).id))
                continue;
            if (const int row = model_->rowOfRecord(record); row >= 0)
                selectedRowsCache_.push_back(row);
        }
        std::sort(selectedRowsCache_.begin(), selectedRowsCache_.end());
    }
    selectedRowsValid_ = true;
    return selectedRowsCache_;
}

// selectedRows is sorted by row, so its rows are first mapped by id and then read in the order the
// ids were added. Ids without a grid row are skipped: if 30, 10 and 20 were added and 10 has no
// row now, the rows of 30 and 20 come back, in that order.
std::vector<int> GridTable::selectedRowsInSelectionOrder() const
{
    std::vector<int> rows;
    db::Dataset* ds = model_->activeDataSet();
    if (!ds || selected_.isEmpty())
        return rows;
    QHash<quint64, int> rowOfId;
    for (int row : selectedRows())
        rowOfId.insert(model_->row(row).Bookmark().id, row);
    for (quint64 id : selectionOrder_)
        if (const auto it = rowOfId.constFind(id); it != rowOfId.constEnd())
            rows.push_back(*it);
    return rows;
}

// selected_ answers lookups and selectionOrder_ keeps the order of adding. Both must hold the same
// ids, so they change together; the early return keeps an id from entering the list twice.
void GridTable::addSelected(quint64 id)
{
    if (selected_.contains(id))
        return;
    selected_.insert(id);
    selectionOrder_.push_back(id);
    selectionChanged();
}

void GridTable::removeSelected(quint64 id)
{
    if (!selected_.remove(id))
        return;
    // The set has just confirmed that it held the id, so find succeeds here; erasing at end()
    // would be undefined.
    selectionOrder_.erase(std::find(selectionOrder_.begin(), selectionOrder_.end(), id));
    selectionChanged();
}

void GridTable::clearSelected()
{
    selected_.clear();
    selectionOrder_.clear();
    selectionChanged();
}

void GridTable::selectRow(int row, bool selected)
{
    // An invalid bookmark identifies no record, so such a row can be neither added nor removed.
    const db::Bookmark bm = model_->row(row).Bookmark();
    if (!bm.isValid())
        return;
    if (selected)
        addSelected(bm.id);
    else
        removeSelected(bm.id);
    viewport()->update();
}

void GridTable::clearRowSelection()
{
    clearSelected();
    viewport()->update();
}

void GridTable::selectAllRows()
{
    // Rows not read yet have no bookmark to select, so grid mode reads all of them first, which
    // may take long on a large query. Rows that were already selected keep their place in the
    // selection order.
    model_->loadAllRows();
    for (int row = 0; row < model_->rowCount(); ++row)
        if (const db::Bookmark bm = model_->row(row).Bookmark(); bm.isValid())
            addSelected(bm.id);
    viewport()->update();
}

bool GridTable::currentRowSelected() const
{
    const int row = focusedRow();
    return row >= 0 && rowIsSelected(row);
}

// Runs when the dataset is about to post, so that the post includes the text still standing in the
// editor. Unlike commitData it lets the field's exception through to the caller. A closed or
// unchanged editor leaves the field alone.
void GridTable::commitOpenEditor()
{
    QWidget* editor = delegate_->openEditor();
    if (!editor || state() != QAbstractItemView::EditingState || !GridDelegate::editorModified(editor))
        return;
    // Refused a moment ago in this same action (the editor lost the focus to the button that
    // posts): the user has seen why; the post stops without a second message.
    if (refusalPending_ && refusedEditor_ == editor)
        throw quira::EAbort();
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    const QString text = GridDelegate::editorText(editor);
    // A refused text stops the post that asked for it, as the class library's grid does.
    model_->writeCell(index.row(), index.column(), text, Qt::EditRole);
    // Marks the text as delivered; a commitData that follows for the same editor then finds
    // nothing to write.
    editor->setProperty(OriginalTextProperty, text);
}

// The permissions are tested before the question, so the user is not asked to confirm a deletion
// that the host or the dataset rules out. Without a host nothing is deleted. Delete may throw;
// handleKey calls this method guarded.
void GridTable::deleteFocusedRow()
{
    db::Dataset* ds = model_->activeDataSet();
    if (!ds || ds->IsEmpty() || !host_ || !host_->canDelete() || !ds->CanModify())
        return;
    if (!host_->confirmDeletion())
        return;
    ds->Delete();
}

void GridTable::commitData(QWidget* editor)
{
    if (!GridDelegate::editorModified(editor))
        return;
    // Already refused in this user action (the focus left the editor, then the click moved the
    // current cell): refused again, silently.
    if (refusalPending_ && refusedEditor_ == editor)
        return;
    QTableView::commitData(editor);
    // The base call returns no result, so the outcome is read from the editor: setModelData moves
    // the baseline when the write succeeds, and a text that still counts as modified was refused.
    if (!GridDelegate::editorModified(editor))
        return;
    refusedEditor_ = editor;
    refusalPending_ = true;
    // The flag falls once control is back in the event loop. One user action, such as a focus loss
    // followed by a click or a post, thus reports a refusal once, and the next action may try the
    // same text again.
    QMetaObject::invokeMethod(this, [this] { refusalPending_ = false; }, Qt::QueuedConnection);
}

void GridTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // An editor whose text the field refused stays open with that text (Esc drops it).
    if (hint != QAbstractItemDelegate::RevertModelCache && editor == refusedEditor_
        && GridDelegate::editorModified(editor)) {
        editor->setFocus();
        return;
    }
    // Reached with Esc or after the text was accepted. If the editor stayed marked as refused,
    // currentChanged would go on sending the user back to its cell.
    if (editor == refusedEditor_)
        refusedEditor_ = nullptr;
    QTableView::closeEditor(editor, hint);
}

// The order of the steps matters. A refused editor comes first, because it undoes the move and
// ends the call. The host then hears of a new column, and last the dataset is moved to a new row.
// Moves made with syncing_ set stop before that last step, so the dataset is not asked to go where
// it already is.
void GridTable::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    viewport()->update();
    if (current.isValid())
        lastColumn_ = current.column();
    if (refusedEditor_ && previous.isValid() && !syncing_) {
        // The cell's editor holds a text its field refused: the grid stays on that cell.
        const QPersistentModelIndex back(previous);
        // Queued because the selection model is still announcing the present change, and a second
        // one from inside it would nest. The persistent index follows its cell if rows are
        // inserted or removed before the call runs.
        QMetaObject::invokeMethod(
            this,
            [this, back] {
                if (!back.isValid())
                    return;
                syncing_ = true;
                selectionModel()->setCurrentIndex(back, QItemSelectionModel::NoUpdate);
                syncing_ = false;
                if (refusedEditor_)
                    refusedEditor_->setFocus();
                viewport()->update();
            },
            Qt::QueuedConnection);
        return;
    }
    // This also runs with syncing_ set, so the host hears of a column chosen through focusColumn
    // as well.
    if (host_ && previous.isValid() && current.isValid() && previous.column() != current.column()) {
        const int from = previous.column();
        const int to = current.column();
        runGuarded([&] { host_->focusedColumnChanged(from, to); });
    }
    if (syncing_ || !current.isValid())
        return;
    const int row = current.row();
    // The dataset is on this row already, so there is nothing to move and no new row to announce.
    // A sideways step by keyboard leaves the selected rows as they are.
    if (row == model_->currentRow()) {
        if (mouseMove_ || previous.row() != row)
            applySelectionMove(row, mouseMove_ ? mouseModifiers_ : QGuiApplication::keyboardModifiers());
        return;
    }
    const bool moved = runGuarded([&] { model_->moveToRow(row); });
    // A move can fail by throwing or by ending on another row, so the row reached is compared as
    // well as the result of the guard.
    if (!moved || model_->currentRow() != row) {
        // The dataset stayed where it was (a refused post): the grid goes back to it.
        const int back = model_->currentRow();
        QMetaObject::invokeMethod(this, [this, back] { onDatasetRowChanged(back); }, Qt::QueuedConnection);
        return;
    }
    // A mouse move uses the modifiers saved from its press event; a move by keyboard takes those
    // held down now.
    applySelectionMove(row, mouseMove_ ? mouseModifiers_ : QGuiApplication::keyboardModifiers());
    // While moveToRow ran, onDatasetRowChanged found the view already on this row and returned
    // early, so the host has not been told yet. By now the dataset and the selection have both
    // settled.
    if (host_)
        runGuarded([&] { host_->focusedRowChanged(); });
    emit focusedRowMoved(row);
}

// Shift selects from the anchor to the row and leaves the anchor in place: with the anchor on 3,
// Shift on row 6 selects 3 to 6, and Shift on row 1 then selects 1 to 3. Ctrl and plain moves put
// the anchor on the new row. Without multiple selection this does nothing.
void GridTable::applySelectionMove(int row, Qt::KeyboardModifiers modifiers)
{
    if (!host_ || !host_->multiSelect())
        return;
    if (modifiers & Qt::ShiftModifier) {
        if (anchorRow_ < 0)
            anchorRow_ = row;
        clearSelected();
        const int from = std::min(anchorRow_, row);
        const int to = std::max(anchorRow_, row);
        for (int r = from; r <= to; ++r)
            if (const db::Bookmark bm = model_->row(r).Bookmark(); bm.isValid())
                addSelected(bm.id);
    } else if (modifiers & Qt::ControlModifier) {
        // A click with Ctrl adds or removes one row; Ctrl with the arrows only moves the focus.
        if (mouseMove_)
            selectRow(row, !rowIsSelected(row));
        anchorRow_ = row;
    } else {
        clearSelected();
        selectRow(row, true);
        anchorRow_ = row;
    }
    viewport()->update();
}

// Brings the view to the row the dataset reports. For a row outside the grid the current index is
// cleared only when the model has no rows at all; otherwise the view keeps its cell. When the view
// is already on the row, as in a move it began itself, a repaint is enough.
void GridTable::onDatasetRowChanged(int row)
{
    const QModelIndex current = currentIndex();
    if (row < 0 || row >= model_->rowCount()) {
        if (current.isValid() && model_->rowCount() == 0) {
            syncing_ = true;
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            syncing_ = false;
        }
        viewport()->update();
        return;
    }
    if (current.isValid() && current.row() == row) {
        viewport()->update();
        return;
    }
    // Stays in the current column, or in the one last used when there is no current cell. If that
    // column is gone or hidden, the first visible one is taken: with columns 0 and 1 hidden, that
    // is 2. With no visible column there is no cell to focus.
    int column = current.isValid() ? current.column() : lastColumn_;
    if (column < 0 || column >= model_->columnCount() || isColumnHidden(column)) {
        column = -1;
        for (int c = 0; c < model_->columnCount(); ++c)
            if (!isColumnHidden(c)) {
                column = c;
                break;
            }
    }
    if (column < 0)
        return;
    const QModelIndex target = model_->index(row, column);
    syncing_ = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    syncing_ = false;
    scrollTo(target);
    viewport()->update();
    // currentChanged stopped at syncing_ before it could report the row, so the host is told here.
    if (host_)
        runGuarded([&] { host_->focusedRowChanged(); });
}

// Ids without a record are dropped first, because following the row can call the host's handler,
// which may ask for the selection.
void GridTable::onRowsReloaded()
{
    pruneSelection();
    onDatasetRowChanged(model_->currentRow());
}

void GridTable::pruneSelection()
{
    // Called even when no id is lost below, since the same bookmarks may now stand on other grid
    // rows.
    selectionChanged();
    db::Dataset* ds = model_->activeDataSet();
    if (!ds) {
        clearSelected();
        anchorRow_ = -1;
        return;
    }
    if (selected_.isEmpty())
        return;
    QSet<quint64> present;
    // Only rows read so far can have been selected (grid mode reads no more for this).
    for (int record = 0; record < ds->FetchedRecordCount(); ++record)
        if (const quint64 id = ds->RecordBookmark(record).id; selected_.contains(id))
            present.insert(id);
    // present takes its ids from selected_ alone, so equal sizes mean that each selected id still
    // has a record and both containers can stay as they are.
    if (present.size() == selected_.size())
        return;
    selected_ = present;
    selectionOrder_.erase(std::remove_if(selectionOrder_.begin(), selectionOrder_.end(),
                                         [&](quint64 id) { return !present.contains(id); }),
                          selectionOrder_.end());
}

// With automatic width the sizes on screen are scaled shares, so they are not written back; each
// column's own width remains the base for the proportions. The flag around SetWidth keeps a resize
// caused by it from being stored again.
void GridTable::onSectionResized(int logical, int, int newSize)
{
    if (layoutSyncing_ || autoWidth_)
        return;
    if (GridColumn* c = model_->column(logical)) {
        layoutSyncing_ = true;
        c->SetWidth(newSize);
        layoutSyncing_ = false;
    }
}

void GridTable::onSectionClicked(int logical)
{
    GridColumn* c = model_->column(logical);
    if (!c || !host_)
        return;
    // The signal carries no modifiers, so the keyboard's present state is passed on for the host
    // to interpret.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    runGuarded([&] { host_->titleClicked(c, modifiers); });
}

void GridTable::goToLastRow()
{
    db::Dataset* ds = model_->activeDataSet();
    if (!ds)
        return;
    // The dataset's own Last reads what is left of the query; the grid follows it.
    ds->Last();
}

bool GridTable::canReadRowsBefore() const
{
    const db::Dataset* ds = model_->activeDataSet();
    return model_->gridMode() && ds && ds->CanFetchPrior();
}

void GridTable::readRowsBefore()
{
    // Several calls may be queued by repeated scrolling, and the dataset may have changed before
    // they run. The conditions are therefore tested again, and readingBefore_ stops a second read
    // from starting inside the first.
    if (readingBefore_ || !canReadRowsBefore())
        return;
    readingBefore_ = true;
    const int top = rowAt(0);
    int added = 0;
    runGuarded([&] { added = model_->fetchRowsBefore(); });
    // Rows read in front push the old ones down: if row 0 was on top and 50 rows came in, the same
    // record is now row 50 and goes back to the top. A failed read leaves added at 0 and the view
    // where it was.
    if (added > 0 && top >= 0)
        scrollTo(model_->index(top + added, std::max(0, columnAt(0))), QAbstractItemView::PositionAtTop);
    readingBefore_ = false;
}

void GridTable::keyPressEvent(QKeyEvent* event)
{
    runGuarded([&] { handleKey(event); });
}

void GridTable::handleKey(QKeyEvent* event)
{
    // Keys of the numeric pad carry an extra flag; without removing it they would fail the exact
    // comparisons below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    db::Dataset* ds = model_->activeDataSet();
    switch (event->key()) {
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier && host_ && host_->canInsert() && ds && ds->CanModify()) {
            // Guarded here, inside the guard of keyPressEvent, so that a refused insert is
            // reported and the key still counts as handled.
            runGuarded([&] { ds->Insert(); });
            event->accept();
            return;
        }
        break;
    // Ctrl+Delete removes the row; Delete with other modifiers or none goes on to the table view.
    case Qt::Key_Delete:
        if (mods == Qt::ControlModifier) {
            runGuarded([&] { deleteFocusedRow(); });
            event->accept();
            return;
        }
        break;
    case Qt::Key_Space: {
        const QModelIndex current = currentIndex();
        GridColumn* c = model_->column(current.column());
        if (current.isValid() && c && c->Kind() == GridColumn::CellKind::CheckBox) {
            // A check box that may not be changed still takes the key, so the table view does not
            // act on it.
            if (model_->flags(current) & Qt::ItemIsUserCheckable) {
                const bool checked = model_->isChecked(current.row(), current.column());
                runGuarded([&] {
                    model_->writeCell(current.row(), current.column(), checked ? Qt::Unchecked : Qt::Checked,
                                      Qt::CheckStateRole);
                });
            }
            event->accept();
            return;
        }
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The grid keeps Enter (the screen's key handling has already seen it).
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Home: {
        // Grid mode after Last holds the last rows: up from the first row held (or Ctrl+Home)
        // moves the dataset itself, which reads the rows before.
        const bool home = event->key() == Qt::Key_Home;
        if (ds && canReadRowsBefore() && mods == (home ? Qt::ControlModifier : Qt::NoModifier)) {
            // Rows per page, at least 1 and never dividing by 0: a viewport of 300 pixels with
            // rows of 22 gives 13.
            const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
            const int row = currentIndex().row();
            // PageUp goes to the dataset when less than a page lies above: on row 5 with a page of
            // 13 it becomes MoveBy(-13). From row 20 the rows needed are already held, and the
            // table view handles the key.
            if (home || row <= 0 || (event->key() == Qt::Key_PageUp && row < page)) {
                runGuarded([&] {
                    if (home)
                        ds->First();
                    else
                        ds->MoveBy(event->key() == Qt::Key_Up ? -1 : -page);
                });
                event->accept();
                return;
            }
        }
        break;
    }
    case Qt::Key_End:
        // Ctrl+End goes to the last row of the query, also where grid mode has not read it yet.
        if (mods == Qt::ControlModifier && model_->gridMode() && ds) {
            goToLastRow();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Esc drops the pending edit or insert of the whole row; in other states the key goes on
        // to the table view.
        if (ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert)) {
            runGuarded([&] { ds->Cancel(); });
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void GridTable::mousePressEvent(QMouseEvent* event)
{
    // Taken before the base call, which may move the current index and, through currentChanged,
    // the dataset.
    const int before = currentIndex().row();
    mouseMove_ = true;
    mouseModifiers_ = event->modifiers();
    runGuarded([&] {
        QTableView::mousePressEvent(event);
        const QModelIndex at = indexAt(event->position().toPoint());
        // A click on the row that already has the focus changes no current index; Ctrl or Shift
        // still change the selection.
        if (at.isValid() && at.row() == before && currentIndex().row() == before)
            applySelectionMove(before, mouseModifiers_);
    });
    // currentChanged reads this flag to tell a click from a key. The guard returns normally even
    // after an exception, so the flag is cleared on that path too and later key moves are not
    // taken for clicks.
    mouseMove_ = false;
}

void GridTable::mouseReleaseEvent(QMouseEvent* event)
{
    // The base call comes first because the delegate's editorEvent runs inside it: a cell button
    // or check box has done its work before the host hears of the release.
    runGuarded([&] {
        QTableView::mouseReleaseEvent(event);
        if (host_)
            host_->mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
    });
}

void GridTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    runGuarded([&] {
        QTableView::mouseDoubleClickEvent(event);
        if (host_ && indexAt(event->position().toPoint()).isValid())
            host_->doubleClicked();
    });
}

void GridTable::paintEvent(QPaintEvent* event)
{
    paintErrors_.beginPaint();
    QTableView::paintEvent(event);
    // The paint was whole when nothing of the viewport's rectangle is left after taking away the
    // region painted.
    paintErrors_.endPaint((QRegion(viewport()->rect()) - event->region()).isEmpty());
    if (model_->rowCount() != 0 || !host_)
        return;
    const QString text = host_->emptyText();
    if (text.isEmpty())
        return;
    // Opened after the base class has finished its own painting, since a widget can have just one
    // active painter at a time. The text is centred in a strip three lines high at the top.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area(0, 0, viewport()->width(), fontMetrics().height() * 3);
    painter.drawText(area, Qt::AlignCenter, text);
}

} // namespace quira::ui::grid

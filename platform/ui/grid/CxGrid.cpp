/*
 * Shows one table view at a time in a control stacked from a group box line, a band strip, a table
 * and a footer strip. The view owns columns, styles, sorting and options, while the table and its
 * model, shared through Site(), hold the data source, the focus and the selection. Changes to
 * columns or view options go through layoutChanged, which hands the columns to the table and then
 * lets the grid show or hide its strips; changes to sorting or grouping go through applySorting,
 * which gives the model its sort keys. Both act for the active view alone, so setView has to make
 * a view active before its layout can reach the table. Footer totals are cached and thrown away
 * when the layout or the rows change.
 */
#include "platform/ui/grid/CxGrid.h"

#include "platform/base/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/grid/GridClasses.h"
#include "platform/ui/grid/GridLocalizer.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace quira::ui::grid {

// ---------------------------------------------------------------------------------------------
// The strips above and below the table: band captions and footer summaries, lined up with the
// table's column sections.

class GridStrip : public QWidget {
public:
    explicit GridStrip(TcxGrid* grid) : QWidget(grid), grid_(grid) {}

protected:
    // Left and right edge of a model column's section in this strip's coordinates, or an empty
    // range when the column is hidden.
    std::pair<int, int> columnSpan(int modelColumn) const
    {
        GridTable* table = grid_->Site();
        QHeaderView* header = table->horizontalHeader();
        // The right edge lies before the left one here, which is how callers recognise a column to
        // skip. A column that is not in the model arrives as a negative index and takes the same
        // way out.
        if (modelColumn < 0 || header->isSectionHidden(modelColumn))
            return {0, -1};
        const int left = header->sectionViewportPosition(modelColumn);
        const QPoint inGrid = table->viewport()->mapTo(grid_, QPoint(left, 0));
        // The header position is relative to the table's viewport, so it goes through grid
        // coordinates to the strip's own. A section at 40 and 100 wide, in a viewport that starts
        // at 20 in the grid, gives 60 to 159 in a strip at 0.
        const int x = inGrid.x() - this->x();
        return {x, x + header->sectionSize(modelColumn) - 1};
    }

    // Draws a raised cell: light edges at the top and left, dark ones at the bottom and right. The
    // painter is left with the dark pen, so callers set the text colour afterwards.
    static void paintCell(QPainter& painter, const QRect& rect, const QColor& background)
    {
        painter.fillRect(rect, background);
        painter.setPen(background.lighter(130));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(background.darker(150));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
    }

    TcxGrid* grid_;
};

// Draws one cell for each visible band, from the leftmost to the rightmost shown column that
// carries the band's index. This relies on VisibleOrder placing the columns of a band next to each
// other; a foreign column in between would be covered by the caption.
class BandHeaderStrip : public GridStrip {
public:
    using GridStrip::GridStrip;

    QSize sizeHint() const override
    {
        TcxGridTableView* view = grid_->ActiveView();
        const TcxStyle style = view ? view->EffectiveStyle(&TcxGridTableViewStyles::BandHeader) : TcxStyle{};
        // The height follows the style's font plus room for the frame. The width is nominal, as
        // the vertical layout stretches the strip across the grid.
        return QSize(100, QFontMetrics(style.Font ? *style.Font : font()).height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Bands exist in a banded view only; for another view, or none, there is nothing to draw.
        auto* view = dynamic_cast<TcxGridBandedTableView*>(grid_->ActiveView());
        if (!view)
            return;
        const TcxStyle style = view->EffectiveStyle(&TcxGridTableViewStyles::BandHeader);
        const QColor background = style.Color != clDefault ? style.Color.ToQColor() : palette().color(QPalette::Button);
        const QColor text = style.TextColor != clDefault ? style.TextColor.ToQColor()
                                                         : palette().color(QPalette::ButtonText);
        QPainter painter(this);
        // Stretches above columns without a visible band keep this window colour, as the band
        // cells are painted over it one by one.
        painter.fillRect(rect(), palette().color(QPalette::Window));
        if (style.Font)
            painter.setFont(*style.Font);
        GridModel* model = grid_->Site()->gridModel();
        for (int b = 0; b < view->BandCount(); ++b) {
            TcxGridBand* band = view->Bands(b);
            if (!band->Visible())
                continue;
            // Starting from opposite extremes leaves left greater than right when no column of the
            // band is shown, and the band is then skipped. Columns at 0 to 79 and 80 to 199 give
            // one cell at 0 with width 200.
            int left = INT_MAX;
            int right = INT_MIN;
            for (int c = 0; c < model->columnCount(); ++c) {
                GridColumn* column = model->column(c);
                if (column->BandIndex() != b)
                    continue;
                const auto [l, r] = columnSpan(c);
                if (r < l)
                    continue;
                left = std::min(left, l);
                right = std::max(right, r);
            }
            if (left > right)
                continue;
            const QRect cell(left, 0, right - left + 1, height());
            paintCell(painter, cell, background);
            painter.setPen(text);
            painter.drawText(cell.adjusted(3, 1, -3, -1), int(Qt::AlignCenter | Qt::TextSingleLine), band->Caption());
        }
    }
};

// Draws one cell per footer summary item beneath the item's column, so the cells follow the column
// widths and the horizontal scrolling through columnSpan.
class FooterStrip : public GridStrip {
public:
    using GridStrip::GridStrip;

    QSize sizeHint() const override
    {
        TcxGridTableView* view = grid_->ActiveView();
        const TcxStyle style = view ? view->EffectiveStyle(&TcxGridTableViewStyles::Footer) : TcxStyle{};
        return QSize(100, QFontMetrics(style.Font ? *style.Font : font()).height() + 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        TcxGridTableView* view = grid_->ActiveView();
        if (!view)
            return;
        const TcxStyle style = view->EffectiveStyle(&TcxGridTableViewStyles::Footer);
        const QColor background = style.Color != clDefault ? style.Color.ToQColor() : palette().color(QPalette::Button);
        const QColor text = style.TextColor != clDefault ? style.TextColor.ToQColor()
                                                         : palette().color(QPalette::ButtonText);
        QPainter painter(this);
        painter.fillRect(rect(), background);
        if (style.Font)
            painter.setFont(*style.Font);
        GridModel* model = grid_->Site()->gridModel();
        const TcxDataSummary& summary = view->DataController().Summary();
        errors_.beginPaint();
        for (int i = 0; i < summary.FooterSummaryItemCount(); ++i) {
            const TcxGridTableSummaryItem& item = summary.FooterSummaryItems(i);
            const auto [l, r] = columnSpan(model->modelColumnOf(item.Column));
            if (r < l)
                continue;
            // One pixel stays free on each side: a column from 60 to 159 gets a cell at 61 with
            // width 98, which ends at 158.
            const QRect cell(l + 1, 2, r - l - 1, height() - 4);
            paintCell(painter, cell, background);
            // A sum whose rows cannot be read (a database error in grid mode) stays empty.
            QString value;
            // The first text asked for after an Invalidate runs the whole calculation, which in
            // grid mode loads the remaining rows from within this paint event. That is why a
            // database error can surface here.
            errors_.run(view, [&] { value = summary.FooterSummaryTexts(i); });
            painter.setPen(text);
            // The total takes the alignment of its column, so that it lines up with the values
            // above it.
            const Qt::Alignment align = item.Column->Alignment();
            painter.drawText(cell.adjusted(3, 1, -3, -1), int(align | Qt::AlignVCenter | Qt::TextSingleLine), value);
        }
        errors_.endPaint();
    }

private:
    PaintErrors errors_;
};

// ---------------------------------------------------------------------------------------------
// Columns

TcxGridColumn::TcxGridColumn(TcxGridTableView* view, const QString& className)
    : GridColumn(view ? view->columnOwner() : nullptr, nullptr), view_(view)
{
    registerGridClasses();
    SetClassName(this, className);
}

void TcxGridColumn::SetSortOrder(ColumnSortOrder order)
{
    // Without a view the order is not stored at all: the list of sorted columns that gives the
    // order its meaning belongs to the view.
    if (!view_)
        return;
    // Keeps the other sorted columns, unlike a plain click on a header. setSorting updates the
    // bookkeeping alone, so applySorting has to follow for the rows to move.
    view_->setSorting(this, order, true);
    view_->applySorting();
}

void TcxGridColumn::SetGroupIndex(int index)
{
    if (groupIndex_ == index)
        return;
    // Zero and above group the column, with lower numbers as outer levels; a negative index takes
    // it out of the grouping.
    groupIndex_ = index;
    if (!view_)
        return;
    // The layout takes a grouped column out of the table, or brings back one no longer grouped.
    // The sort keys then change as well, because grouped columns go in front of the others.
    view_->layoutChanged();
    view_->applySorting();
}

void TcxGridColumn::ApplyBestFit()
{
    // Measures the caption and the display text of the rows the model counts, and sets the widest
    // result. The work grows with the number of rows, as each text is fetched and measured.
    if (!view_ || !Visible())
        return;
    GridTable* table = view_->site();
    GridModel* model = table->gridModel();
    const int column = model->modelColumnOf(this);
    // layoutChanged hands no grouped column to the model, so such a column has no cells to
    // measure.
    if (column < 0)
        return;
    const TcxStyle header = view_->EffectiveStyle(&TcxGridTableViewStyles::Header);
    const TcxStyle content = view_->EffectiveStyle(&TcxGridTableViewStyles::Content);
    const QFontMetrics headerMetrics(header.Font ? *header.Font : table->horizontalHeader()->font());
    const QFontMetrics cellMetrics(content.Font ? *content.Font : table->font());
    // A caption of 50 pixels on a sorted column needs 50 + 10 + 12 = 72. If the widest cell text
    // has 90, the width becomes 90 + 8 = 98, and a cell button raises it to 116.
    int width = headerMetrics.horizontalAdvance(Caption()) + 10;
    if (SortOrder() != ColumnSortOrder::None)
        width += 12;
    if (Kind() == CellKind::CheckBox) {
        // A check box cell has no text to measure, so a fixed minimum stands in and the rows are
        // not read.
        width = std::max(width, 24);
    } else {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->data(model->index(row, column), Qt::DisplayRole).toString();
            int w = 0;
            // A text with line breaks counts by its widest line, not by the sum of its lines.
            for (const QString& line : text.split(QLatin1Char('\n')))
                w = std::max(w, cellMetrics.horizontalAdvance(line));
            width = std::max(width, w + 8);
        }
    }
    // The question concerns the column as a whole, so it is asked with a row that has no model and
    // index -1. An implementation of HasCellButton must cope with such a row.
    if (HasCellButton(GridRow(nullptr, -1, -1)))
        width += 18;
    SetWidth(width);
}

// ---------------------------------------------------------------------------------------------
// Summaries

int TcxDataSummary::AddFooterSummaryItem(TcxGridColumn* column, TcxSummaryKind kind, const QString& format)
{
    items_.push_back(TcxGridTableSummaryItem{column, kind, format});
    // values_ holds one entry per item as of the last calculation. Without this reset the new
    // item's index would lie past the end of values_.
    valid_ = false;
    view_->layoutChanged();
    return int(items_.size()) - 1;
}

const TcxGridTableSummaryItem& TcxDataSummary::FooterSummaryItems(int index) const
{
    // The index is checked here for the other summary methods too. The reference returned points
    // into items_, so adding or clearing items may leave it dangling.
    if (index < 0 || index >= int(items_.size()))
        throw quira::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[size_t(index)];
}

void TcxDataSummary::ClearFooterSummaryItems()
{
    items_.clear();
    valid_ = false;
    view_->layoutChanged();
}

// Fills the cache with one value per item. An item keeps an invalid QVariant, shown as an empty
// text, when there is no active data set, when its field is not found, when its values are all
// null, or when its kind is neither count nor sum.
void TcxDataSummary::calculate() const
{
    values_.assign(items_.size(), QVariant());
    GridModel* model = view_->site()->gridModel();
    db::Dataset* ds = model->activeDataSet();
    if (ds) {
        // A total covers every row, also those a grid in grid mode has not read yet.
        if (model->gridMode())
            model->loadAllRows();
        // Read after loadAllRows, which can raise the number; taken earlier, the totals would miss
        // the rows just loaded.
        const int rows = model->rowCount();
        for (size_t i = 0; i < items_.size(); ++i) {
            const TcxGridTableSummaryItem& item = items_[i];
            // A count needs neither column nor field: it is the number of rows, null values
            // included.
            if (item.Kind == skCount) {
                values_[i] = rows;
                continue;
            }
            if (item.Kind != skSum || !item.Column)
                continue;
            const db::Field* field = ds->FindField(item.Column->FieldName());
            if (!field)
                continue;
            double sum = 0;
            // Tells a sum of zero from no sum at all: 10, null and 5 give 15, while a column of
            // nulls stays empty instead of showing 0.
            bool any = false;
            for (int row = 0; row < rows; ++row) {
                // Rows are numbered as displayed, records as the data set holds them, so the row
                // is translated before the value is read.
                const QVariant v = ds->RecordValue(model->recordOfRow(row), field->Index());
                if (!v.isValid() || v.isNull())
                    continue;
                sum += v.toDouble();
                any = true;
            }
            if (any)
                values_[i] = sum;
        }
    }
    // Set last, so that an exception above leaves the cache invalid and the next request
    // calculates again. Empty results for a missing data set are cached too, until the next
    // Invalidate.
    valid_ = true;
}

QVariant TcxDataSummary::FooterSummaryValues(int index) const
{
    // Called for its range check alone; the item itself is not needed.
    FooterSummaryItems(index);
    if (!valid_)
        calculate();
    return values_[size_t(index)];
}

// An item's own format wins. Without one a count is written as a whole number and a sum as a
// general floating-point text. A missing value gives an empty text whatever the format.
QString TcxDataSummary::FooterSummaryTexts(int index) const
{
    const TcxGridTableSummaryItem& item = FooterSummaryItems(index);
    const QVariant value = FooterSummaryValues(index);
    if (!value.isValid() || value.isNull())
        return {};
    if (!item.Format.isEmpty())
        return quira::formatFloat(item.Format, value.toDouble());
    if (item.Kind == skCount)
        return QString::number(value.toInt());
    return quira::floatToStr(value.toDouble());
}

// ---------------------------------------------------------------------------------------------
// Data controller

db::DataSource* TcxGridDBDataController::DataSource() const
{
    // The data source and grid mode live in the table's model, not in this controller, so the view
    // must have a grid whose table exists.
    return view_->site()->gridModel()->dataSource();
}

void TcxGridDBDataController::SetDataSource(db::DataSource* source)
{
    view_->site()->gridModel()->setDataSource(source);
}

db::Dataset* TcxGridDBDataController::DataSet() const
{
    return view_->site()->gridModel()->dataSet();
}

bool TcxGridDBDataController::GridMode() const
{
    return view_->site()->gridModel()->gridMode();
}

void TcxGridDBDataController::SetGridMode(bool on)
{
    view_->site()->gridModel()->setGridMode(on);
}

int TcxGridDBDataController::RecordCount() const
{
    return view_->site()->gridModel()->rowCount();
}

int TcxGridDBDataController::FocusedRowIndex() const
{
    return view_->site()->focusedRow();
}

void TcxGridDBDataController::SetFocusedRowIndex(int row)
{
    view_->site()->focusRow(row);
}

// A row index is a place in the displayed order, a record index a place in the data set. Sorting
// can make them differ, so the methods that take a row and those that take a record must not be
// mixed.
int TcxGridDBDataController::GetRowRecordIndex(int row) const
{
    return view_->site()->gridModel()->recordOfRow(row);
}

int TcxGridDBDataController::GetRecordRowIndex(int recordIndex) const
{
    return view_->site()->gridModel()->rowOfRecord(recordIndex);
}

// Throws for a column index out of range, and gives null for a column without a field; callers
// test for the latter.
db::Field* TcxGridDBDataController::fieldOf(int columnIndex) const
{
    TcxGridColumn* column = view_->Columns(columnIndex);
    return column->Field();
}

// Goes by the displayed row, while Values goes by the record index.
QVariant TcxGridDBDataController::GetRowValue(int row, int columnIndex) const
{
    return view_->Rows(row).Value(view_->Columns(columnIndex));
}

QString TcxGridDBDataController::GetRowDisplayText(int row, int columnIndex) const
{
    return view_->Rows(row).DisplayText(view_->Columns(columnIndex));
}

QVariant TcxGridDBDataController::Values(int recordIndex, int columnIndex) const
{
    db::Dataset* ds = view_->site()->gridModel()->activeDataSet();
    db::Field* field = fieldOf(columnIndex);
    // Limited to the records fetched so far: an index beyond them gives an empty value and does
    // not fetch more. A wrong column index has already thrown in fieldOf.
    if (!ds || !field || recordIndex < 0 || recordIndex >= ds->FetchedRecordCount())
        return {};
    return ds->RecordValue(recordIndex, field->Index());
}

QString TcxGridDBDataController::DisplayTexts(int recordIndex, int columnIndex) const
{
    db::Dataset* ds = view_->site()->gridModel()->activeDataSet();
    db::Field* field = fieldOf(columnIndex);
    if (!ds || !field || recordIndex < 0 || recordIndex >= ds->FetchedRecordCount())
        return {};
    return ds->RecordDisplayText(recordIndex, field->Index());
}

// Writes into the data set's current record, whichever row the caller has in mind, so the focus
// must be on the right row first. The change stays pending until Post or Cancel.
void TcxGridDBDataController::SetEditValue(int columnIndex, const QVariant& value)
{
    db::Dataset* ds = view_->site()->gridModel()->activeDataSet();
    db::Field* field = fieldOf(columnIndex);
    if (!ds || !field)
        throw quira::Exception(QStringLiteral("The column has no field to edit"));
    // Edit is called outside edit and insert state only, so a record being inserted stays an
    // insertion and earlier pending values are kept.
    if (ds->State() != db::dsEdit && ds->State() != db::dsInsert)
        ds->Edit();
    field->SetValue(value);
}

void TcxGridDBDataController::Post()
{
    db::Dataset* ds = view_->site()->gridModel()->activeDataSet();
    // Does nothing when no change is pending, so callers may call it without looking at the state
    // first. Cancel keeps to the same rule.
    if (ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert))
        ds->Post();
}

void TcxGridDBDataController::Cancel()
{
    db::Dataset* ds = view_->site()->gridModel()->activeDataSet();
    if (ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert))
        ds->Cancel();
}

// ---------------------------------------------------------------------------------------------
// Options

void TcxGridTableOptionsData::SetEditing(bool on)
{
    editing_ = on;
    // Editing changes no column and no strip, so a repaint is enough here, where the view options
    // below need a new layout.
    view_->site()->viewport()->update();
}

void TcxGridTableOptionsView::SetHeader(bool on)
{
    header_ = on;
    view_->layoutChanged();
}

void TcxGridTableOptionsView::SetFooter(bool on)
{
    footer_ = on;
    view_->layoutChanged();
}

void TcxGridTableOptionsView::SetGroupByBox(bool on)
{
    groupByBox_ = on;
    view_->layoutChanged();
}

void TcxGridTableOptionsView::SetColumnAutoWidth(bool on)
{
    columnAutoWidth_ = on;
    // The table learns of the new setting in layoutChanged, which passes it on before it sets the
    // columns.
    view_->layoutChanged();
}

void TcxGridTableOptionsView::SetBandHeaders(bool on)
{
    bandHeaders_ = on;
    view_->layoutChanged();
}

void TcxGridTableOptionsSelection::SetMultiSelect(bool on)
{
    multiSelect_ = on;
    // SelectRow and SelectAll refuse to work without multiple selection, so the rows already
    // selected are released when it goes off.
    if (!on)
        view_->site()->clearRowSelection();
    view_->site()->viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Views

TcxGridTableView::TcxGridTableView(TcxGrid* grid, const QString& name, const QString& className)
    : QObject(grid), grid_(grid), controller_(this), optionsData_(this), optionsView_(this), optionsCustomize_(this),
      optionsSelection_(this)
{
    // Creating a view with the grid as parent does not show it; TcxGrid::setView makes it the
    // active one.
    registerGridClasses();
    setObjectName(name);
    SetClassName(this, className);
}

TcxGridTableView::~TcxGridTableView()
{
    // The model keeps plain pointers to the columns this view owns: take them out before the
    // columns go, or a late header repaint reads freed columns.
    if (grid_ && grid_->Site()->host() == static_cast<GridTableHost*>(this)) {
        // Members are destroyed after this body has run, so the columns are still alive while the
        // table lets go of them. A view that setView has already detached is no longer the host
        // and skips this.
        grid_->Site()->setGridColumns({});
        grid_->Site()->setHost(nullptr);
    }
}

GridTable* TcxGridTableView::site() const
{
    return grid_->Site();
}

TcxGridColumn* TcxGridTableView::Columns(int index) const
{
    if (index < 0 || index >= ColumnCount())
        throw quira::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return columns_[size_t(index)].get();
}

TcxGridColumn* TcxGridTableView::ColumnByFieldName(const QString& fieldName) const
{
    // Field names compare without regard to case, and the first column created wins when two show
    // the same field. An unknown name gives null, where Columns throws for a wrong index.
    for (const auto& c : columns_)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// Gives the columns in display order, hidden and grouped ones included; layoutChanged drops the
// grouped ones. The stable sort keeps the order of creation within a band: A, B, C, D in bands 1,
// 0, 1, 0 come out as B, D, A, C.
std::vector<TcxGridColumn*> TcxGridTableView::VisibleOrder() const
{
    std::vector<TcxGridColumn*> order;
    for (const auto& c : columns_)
        order.push_back(c.get());
    if (banded())
        std::stable_sort(order.begin(), order.end(),
                         [](TcxGridColumn* a, TcxGridColumn* b) { return a->BandIndex() < b->BandIndex(); });
    return order;
}

void TcxGridTableView::SetStyleSheet(TcxGridTableViewStyleSheet* sheet)
{
    sheet_ = sheet;
    StylesChanged();
}

void TcxGridTableView::StylesChanged()
{
    // An inactive view must not touch the shared table. Its styles are not lost, as setView calls
    // this method once the view is active.
    if (!grid_ || grid_->ActiveView() != this)
        return;
    const TcxStyle content = EffectiveStyle(&TcxGridTableViewStyles::Content);
    site()->setRowFont(content.Font ? *content.Font : site()->font());
    layoutChanged();
    site()->horizontalHeader()->viewport()->update();
    site()->viewport()->update();
}

// Lays the view's own style over the same element of the style sheet. The member pointer selects
// the element, so one method serves content, header, footer and the rest.
TcxStyle TcxGridTableView::EffectiveStyle(TcxStyle TcxGridTableViewStyles::*element) const
{
    const TcxStyle& own = styles_.*element;
    if (!sheet_)
        return own;
    return own.over(sheet_->Styles().*element);
}

TcxGridColumn* TcxGridTableView::SortedItems(int index) const
{
    if (index < 0 || index >= SortedItemCount())
        throw quira::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return sorted_[size_t(index)];
}

void TcxGridTableView::ClearSorting()
{
    // The columns keep a copy of their sort order and place, so they are reset before the list
    // that leads to them is emptied. Grouping is untouched: applySorting still puts the grouped
    // columns into the keys.
    for (TcxGridColumn* c : sorted_) {
        c->sortOrder_ = ColumnSortOrder::None;
        c->sortIndex_ = -1;
    }
    sorted_.clear();
    applySorting();
}

// Keeps sorted_ and the order and index stored in the columns in step, without moving any row; the
// caller runs applySorting afterwards. With A and B sorted, adding C with keepOthers gives A, B,
// C, while without it C alone remains.
void TcxGridTableView::setSorting(GridColumn* column, ColumnSortOrder order, bool keepOthers)
{
    // The cast is unchecked, so the column must be a TcxGridColumn, and it should belong to this
    // view.
    auto* target = static_cast<TcxGridColumn*>(column);
    if (!keepOthers) {
        for (TcxGridColumn* c : sorted_)
            if (c != target) {
                c->sortOrder_ = ColumnSortOrder::None;
                c->sortIndex_ = -1;
            }
        const bool had = std::find(sorted_.begin(), sorted_.end(), target) != sorted_.end();
        sorted_.clear();
        if (had)
            sorted_.push_back(target);
    }
    const auto it = std::find(sorted_.begin(), sorted_.end(), target);
    if (order == ColumnSortOrder::None) {
        if (it != sorted_.end())
            sorted_.erase(it);
        target->sortOrder_ = ColumnSortOrder::None;
        target->sortIndex_ = -1;
    } else {
        if (it == sorted_.end())
            sorted_.push_back(target);
        // A column already in the list keeps its place and changes direction only, so reversing
        // the first key does not make it the last.
        target->sortOrder_ = order;
    }
    // Closes the gap after a removal: A, B, C with 0, 1, 2 become A and C with 0 and 1 when B
    // goes.
    for (size_t i = 0; i < sorted_.size(); ++i)
        sorted_[i]->sortIndex_ = int(i);
}

// Builds the model's sort keys: grouped columns first by group index, ascending, then the sorted
// columns in the order they were added. Groups are runs of neighbouring rows with the same text,
// so a key in front of the grouped columns would tear a group into several.
void TcxGridTableView::applySorting()
{
    std::vector<GridModel::SortKey> keys;
    std::vector<TcxGridColumn*> grouped;
    for (const auto& c : columns_)
        if (c->GroupIndex() >= 0)
            grouped.push_back(c.get());
    std::stable_sort(grouped.begin(), grouped.end(), [](TcxGridColumn* a, TcxGridColumn* b) { return a->GroupIndex() < b->GroupIndex(); });
    for (TcxGridColumn* c : grouped)
        keys.push_back({c, false});
    // A column both grouped and sorted already has its key from the loop above. Its own direction
    // does not count while it is grouped.
    for (TcxGridColumn* c : sorted_)
        if (c->GroupIndex() < 0)
            keys.push_back({c, c->SortOrder() == ColumnSortOrder::Descending});
    if (grid_ && grid_->ActiveView() == this) {
        site()->gridModel()->setSortKeys(std::move(keys));
        site()->horizontalHeader()->viewport()->update();
    }
}

// Picks the column with the lowest group index, the first created on a tie. Rows are divided by
// this column alone; further grouped columns merely add sort keys.
TcxGridColumn* TcxGridTableView::groupingColumn() const
{
    TcxGridColumn* best = nullptr;
    for (const auto& c : columns_)
        if (c->GroupIndex() >= 0 && (!best || c->GroupIndex() < best->GroupIndex()))
            best = c.get();
    return best;
}

void TcxGridTableView::applyGroupVisibility()
{
    if (!grid_ || grid_->ActiveView() != this)
        return;
    GridTable* table = site();
    const int rows = table->gridModel()->rowCountNow();
    if (!groupingColumn()) {
        // Rows hidden under an earlier grouping would stay hidden, so each one is shown again when
        // grouping ends.
        for (int r = 0; r < rows; ++r)
            table->setRowHidden(r, false);
        return;
    }
    const TcxDataControllerGroups& g = controller_.Groups();
    const auto groups = g.groups();
    for (size_t i = 0; i < groups.size(); ++i) {
        // The state is looked up by the group's text, not its number, so it survives a reload or a
        // new sort order that moves the groups. A collapsed group with first row 3 and count 2
        // hides rows 3 and 4.
        const bool shown = g.allExpanded_ || g.expanded_.contains(groups[i].text);
        for (int r = groups[i].first; r < groups[i].first + groups[i].count; ++r)
            table->setRowHidden(r, !shown);
    }
}

// ---------------------------------------------------------------------------------------------
// Groups

std::vector<TcxDataControllerGroups::Group> TcxDataControllerGroups::groups() const
{
    // Built anew on each call by walking the rows in display order and opening a group where the
    // text changes. Texts A, A, B give A with first row 0 and count 2, then B with first row 2 and
    // count 1.
    std::vector<Group> out;
    TcxGridColumn* column = view_->groupingColumn();
    if (!column)
        return out;
    const int index = view_->columnIndexOf(column);
    const int rows = view_->RowCount();
    for (int r = 0; r < rows; ++r) {
        const QVariant v = view_->DataController().GetRowValue(r, index);
        const QString text = view_->DataController().GetRowDisplayText(r, index);
        // Compares the text shown, not the value, so neighbouring values that are displayed alike
        // fall into one group, which keeps the value of its first row.
        if (out.empty() || out.back().text != text)
            out.push_back({v, text, r, 0});
        ++out.back().count;
    }
    return out;
}

// Counts the grouped columns, not the groups of rows; GroupCount gives those.
int TcxDataControllerGroups::GroupingItemCount() const
{
    int n = 0;
    for (int i = 0; i < view_->ColumnCount(); ++i)
        if (view_->Columns(i)->GroupIndex() >= 0)
            ++n;
    return n;
}

// Each of these accessors walks the rows again, so a loop that calls several of them per group is
// costly on a long table. A wrong group number, negative ones included, makes at() throw
// std::out_of_range.
int TcxDataControllerGroups::GroupCount() const { return int(groups().size()); }
QVariant TcxDataControllerGroups::GroupValue(int group) const { return groups().at(size_t(group)).value; }
QString TcxDataControllerGroups::GroupDisplayText(int group) const { return groups().at(size_t(group)).text; }
int TcxDataControllerGroups::GroupRowCount(int group) const { return groups().at(size_t(group)).count; }
int TcxDataControllerGroups::GroupFirstRow(int group) const { return groups().at(size_t(group)).first; }

bool TcxDataControllerGroups::Expanded(int group) const
{
    return allExpanded_ || expanded_.contains(groups().at(size_t(group)).text);
}

void TcxDataControllerGroups::SetExpanded(int group, bool expanded)
{
    const auto all = groups();
    // The flag stands for all groups without naming them. To collapse one, the flag is first
    // replaced by the full list of texts: with A, B and C open, collapsing B leaves A and C in the
    // set.
    if (allExpanded_ && !expanded) {
        allExpanded_ = false;
        for (const Group& g : all)
            expanded_.insert(g.text);
    }
    if (expanded)
        expanded_.insert(all.at(size_t(group)).text);
    else
        expanded_.remove(all.at(size_t(group)).text);
    view_->applyGroupVisibility();
}

void TcxDataControllerGroups::FullExpand()
{
    // The flag overrides the set, so groups that appear later, after a reload for instance, are
    // open too.
    allExpanded_ = true;
    view_->applyGroupVisibility();
}

void TcxDataControllerGroups::FullCollapse()
{
    allExpanded_ = false;
    // With the flag off and the set empty, no text is found and each group counts as collapsed,
    // including those that appear later.
    expanded_.clear();
    view_->applyGroupVisibility();
}

GridRow TcxGridTableView::Rows(int row) const
{
    return site()->gridModel()->row(row);
}

int TcxGridTableView::SelectedRowCount() const
{
    // The selection belongs to the table; the view keeps no copy, and these methods pass the
    // question on.
    return int(site()->selectedRows().size());
}

std::vector<int> TcxGridTableView::SelectedRowIndexes() const
{
    return site()->selectedRows();
}

std::vector<int> TcxGridTableView::SelectedRowIndexesInSelectionOrder() const
{
    return site()->selectedRowsInSelectionOrder();
}

QList<db::Bookmark> TcxGridTableView::SelectedBookmarks() const
{
    return site()->selectedBookmarks();
}

void TcxGridTableView::SelectRow(int row, bool selected)
{
    // Silently ignored without multiple selection, unlike ClearSelection, which works either way.
    if (multiSelect())
        site()->selectRow(row, selected);
}

void TcxGridTableView::SelectAll()
{
    if (multiSelect())
        site()->selectAllRows();
}

void TcxGridTableView::ClearSelection()
{
    site()->clearRowSelection();
}

void TcxGridTableView::ApplyBestFit()
{
    for (const auto& c : columns_)
        c->ApplyBestFit();
}

db::Dataset* TcxGridTableView::columnDataSet() const
{
    return grid_ ? site()->gridModel()->activeDataSet() : nullptr;
}

void TcxGridTableView::columnChanged(GridColumn*)
{
    layoutChanged();
}

// Gives the place in order of creation, the number that Columns and the data controller expect. It
// is not the model's column number, which leaves out grouped columns and follows the bands.
int TcxGridTableView::columnIndexOf(const GridColumn* column) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].get() == column)
            return int(i);
    return -1;
}

// Brings the table in line with the view's columns and options.
void TcxGridTableView::layoutChanged()
{
    // Setting the columns may report a change back through columnChanged; the flag stops that from
    // starting a second layout inside the first.
    if (inLayout_ || !grid_ || grid_->ActiveView() != this)
        return;
    inLayout_ = true;
    std::vector<GridColumn*> list;
    for (TcxGridColumn* c : VisibleOrder())
        if (c->GroupIndex() < 0)
            list.push_back(c);
    site()->setAutoWidth(optionsView_.ColumnAutoWidth());
    site()->setGridColumns(list);
    // Done before the grid is told, so that the footer it repaints asks for fresh totals.
    controller_.Summary().Invalidate();
    grid_->viewLayoutChanged();
    inLayout_ = false;
}

// Builds the cell's look in layers, each laid over the one before: content, even or odd row,
// selection, then the event handler.
void TcxGridTableView::styleCell(GridCellDraw& cell)
{
    TcxStyle style = EffectiveStyle(&TcxGridTableViewStyles::Content);
    // Goes by the displayed row counted from 0, so the first row is even and the stripes stay
    // regular after sorting.
    const bool even = cell.Row.Index() % 2 == 0;
    style = EffectiveStyle(even ? &TcxGridTableViewStyles::ContentEven : &TcxGridTableViewStyles::ContentOdd).over(style);
    if (cell.Selected) {
        TcxStyle selection = EffectiveStyle(site()->hasFocus() ? &TcxGridTableViewStyles::Selection
                                                               : &TcxGridTableViewStyles::Inactive);
        // The system highlight colours step in when neither the view nor its sheet says how a
        // selected cell looks.
        if (selection.isEmpty())
            selection = TcxStyle{clHighlight, clHighlightText, std::nullopt};
        style = selection.over(style);
    }
    cell.Color = style.Color != clDefault ? style.Color : clWindow;
    cell.TextColor = style.TextColor != clDefault ? style.TextColor : clWindowText;
    if (style.Font)
        cell.Font = *style.Font;
    // Runs last and receives the finished colours and font, so a handler can override them for a
    // single cell.
    if (OnCustomDrawCell)
        OnCustomDrawCell(this, cell);
}

void TcxGridTableView::titleClicked(GridColumn* column, Qt::KeyboardModifiers modifiers)
{
    if (!optionsCustomize_.ColumnSorting())
        return;
    if (auto* own = dynamic_cast<TcxGridColumn*>(column); own && !own->Sorting())
        return;
    const ColumnSortOrder current = column->SortOrder();
    // An unsorted or descending column becomes ascending, an ascending one descending. A plain
    // click therefore does not end the sorting of a column; Ctrl does.
    const ColumnSortOrder toggled = current == ColumnSortOrder::Ascending ? ColumnSortOrder::Descending
                                                                          : ColumnSortOrder::Ascending;
    // Ctrl is tested first, so Ctrl with Shift also removes the column. Shift adds it to the
    // others or turns it around in place, and a click without either sorts by this column alone.
    if (modifiers & Qt::ControlModifier)
        setSorting(column, ColumnSortOrder::None, true);
    else if (modifiers & Qt::ShiftModifier)
        setSorting(column, toggled, true);
    else
        setSorting(column, toggled, false);
    applySorting();
    // Fired after the new order has been applied. Sorting set from code through SetSortOrder or
    // ClearSorting does not come through here.
    if (OnSortingChanged)
        OnSortingChanged(this);
}

void TcxGridTableView::doubleClicked()
{
    const int row = site()->focusedRow();
    // The view's handler runs before the grid's, and it receives the focused row and column
    // instead of the mouse position.
    if (OnCellDblClick) {
        TcxGridColumn* column = static_cast<TcxGridColumn*>(site()->gridModel()->column(site()->focusedColumn()));
        OnCellDblClick(this, row, column);
    }
    if (grid_->OnDblClick)
        grid_->OnDblClick(grid_);
}

void TcxGridTableView::focusedRowChanged()
{
    if (OnFocusedRecordChanged)
        OnFocusedRecordChanged(this, site()->focusedRow());
}

bool TcxGridTableView::canInsert() const
{
    // Inserting needs editing as well, since a new record has to be filled in; deleting below
    // depends on its own option alone.
    return optionsData_.Editing() && optionsData_.Inserting();
}

bool TcxGridTableView::canDelete() const
{
    return optionsData_.Deleting();
}

bool TcxGridTableView::confirmDeletion()
{
    // With the question switched off the deletion counts as confirmed; otherwise any answer but OK
    // stops it.
    if (!optionsData_.DeletingConfirmation())
        return true;
    return MessageDlg(gridText(GridTextId::DeleteRecordQuestion), mtConfirmation, mbOKCancel) == mrOk;
}

QString TcxGridTableView::emptyText() const
{
    return gridText(GridTextId::NoDataInfo);
}

TcxStyle TcxGridTableView::headerStyle() const
{
    return EffectiveStyle(&TcxGridTableViewStyles::Header);
}

TcxGridDBColumn* TcxGridDBTableView::CreateColumn(const QString& name)
{
    auto* column = new TcxGridDBColumn(this);
    column->setObjectName(name);
    return addColumn(column);
}

// ---------------------------------------------------------------------------------------------
// Bands

void TcxGridBand::SetCaption(const QString& caption)
{
    caption_ = caption;
    // A band made outside AddBand has no view yet, so it just stores the value.
    if (view_)
        view_->layoutChanged();
}

void TcxGridBand::SetVisible(bool visible)
{
    visible_ = visible;
    if (view_)
        view_->layoutChanged();
}

TcxGridBandedTableView::TcxGridBandedTableView(TcxGrid* grid, const QString& name, const QString& className)
    : TcxGridTableView(grid, name, className)
{
}

TcxGridBand* TcxGridBandedTableView::AddBand(const QString& caption)
{
    auto band = std::make_unique<TcxGridBand>();
    // The fields are set directly, not through the setters, so one layout at the end covers them.
    // The index equals the band's place in the list, and columns refer to it through BandIndex.
    band->view_ = this;
    band->caption_ = caption;
    band->index_ = int(bands_.size());
    bands_.push_back(std::move(band));
    layoutChanged();
    // The list holds owning pointers, so the address returned stays valid when further bands make
    // the list grow.
    return bands_.back().get();
}

TcxGridBand* TcxGridBandedTableView::Bands(int index) const
{
    if (index < 0 || index >= BandCount())
        throw quira::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return bands_[size_t(index)].get();
}

TcxGridDBBandedColumn* TcxGridDBBandedTableView::CreateColumn(const QString& name, int bandIndex)
{
    auto* column = new TcxGridDBBandedColumn(this);
    column->setObjectName(name);
    // Name and band are set before addColumn takes the column in, so the view lists it with its
    // final place known.
    column->SetBandIndex(bandIndex);
    return addColumn(column);
}

// ---------------------------------------------------------------------------------------------
// The grid control

TcxGrid::TcxGrid(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QWidget>(parent, name, className)
{
    registerGridClasses();
    SetTabStop(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    groupByBox_ = new QLabel(this);
    groupByBox_->setAutoFillBackground(true);
    groupByBox_->setContentsMargins(6, 6, 6, 6);
    // The strips take their data from the table when they paint, so they can be created before it;
    // this order also keeps the children in the order shown.
    bands_ = new BandHeaderStrip(this);
    table_ = new GridTable(this);
    footer_ = new FooterStrip(this);
    layout->addWidget(groupByBox_);
    layout->addWidget(bands_);
    // The table has the one stretch factor and takes the height the other rows leave over.
    layout->addWidget(table_, 1);
    layout->addWidget(footer_);
    setFocusProxy(table_);
    // Hidden until a view is set; viewLayoutChanged then decides by the view's options.
    bands_->hide();
    footer_->hide();

    QHeaderView* header = table_->horizontalHeader();
    // The strips have no scrolling or sections of their own. They must be repainted when the
    // header's sections or the scroll position change, or their cells would stand beside the wrong
    // columns.
    connect(header, &QHeaderView::sectionResized, this, [this] { repaintStrips(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { repaintStrips(); });
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { repaintStrips(); });
    auto invalidate = [this] {
        if (view_)
            view_->DataController().Summary().Invalidate();
        repaintStrips();
    };
    connect(table_->gridModel(), &GridModel::rowsReloaded, this, invalidate);
    // Row hiding is kept by row number, so after a reload the collapsed groups have to be hidden
    // again at their new places. Qt calls slots in the order of connection, so the totals are
    // invalidated before this runs.
    connect(table_->gridModel(), &GridModel::rowsReloaded, this, [this] {
        if (view_)
            view_->applyGroupVisibility();
    });
    connect(table_->gridModel(), &GridModel::valuesChanged, this, invalidate);
    connect(table_->gridModel(), &QAbstractItemModel::dataChanged, this, invalidate);
}

TcxGrid::~TcxGrid()
{
    // Deleted here, while the child widgets still exist: the view's destructor reaches for the
    // table, which the base class destroys later.
    delete view_;
    view_ = nullptr;
}

// Replaces the active view and deletes the previous one, so pointers to the old view or its
// columns are dead afterwards. The new view must not be null, as it is used without a test.
void TcxGrid::setView(TcxGridTableView* view)
{
    if (view_ == view)
        return;
    // The table lets go of the host and the columns before the old view is deleted, because it
    // holds plain pointers to both.
    table_->setHost(nullptr);
    if (view_)
        table_->setGridColumns({});
    delete view_;
    // Must come before the two calls below: both return at once for a view that is not the active
    // one.
    view_ = view;
    table_->setHost(static_cast<GridTableHost*>(view));
    view->StylesChanged();
    view->layoutChanged();
}

// Last step of a layout: shows or hides the strips and the header by the view's options and
// restyles the group box line.
void TcxGrid::viewLayoutChanged()
{
    if (!view_)
        return;
    const TcxGridTableOptionsView& options = view_->OptionsView();
    groupByBox_->setVisible(options.GroupByBox());
    if (options.GroupByBox()) {
        const TcxStyle style = view_->EffectiveStyle(&TcxGridTableViewStyles::GroupByBox);
        QPalette palette = groupByBox_->palette();
        // Without a colour from the styles the line uses the system's button shadow with
        // window-coloured text.
        palette.setColor(QPalette::Window, style.Color != clDefault ? style.Color.ToQColor() : clBtnShadow.ToQColor());
        palette.setColor(QPalette::WindowText, style.TextColor != clDefault ? style.TextColor.ToQColor()
                                                                             : clWindow.ToQColor());
        groupByBox_->setPalette(palette);
        if (style.Font)
            groupByBox_->setFont(*style.Font);
        groupByBox_->setText(gridText(GridTextId::GroupByBoxCaption));
    }
    // Bands need both a banded view and the option; the option alone shows nothing in a plain
    // view.
    bands_->setVisible(view_->banded() && options.BandHeaders());
    footer_->setVisible(options.Footer());
    table_->horizontalHeader()->setVisible(options.Header());
    // The strips take their height from the style's font, so the layout has to ask for their size
    // hints again after a style change.
    bands_->updateGeometry();
    footer_->updateGeometry();
    repaintStrips();
}

void TcxGrid::repaintStrips()
{
    if (bands_->isVisible())
        bands_->update();
    if (footer_->isVisible())
        footer_->update();
}

void TcxGrid::resizeEvent(QResizeEvent* event)
{
    TWidgetControl<QWidget>::resizeEvent(event);
    repaintStrips();
}

} // namespace quira::ui::grid

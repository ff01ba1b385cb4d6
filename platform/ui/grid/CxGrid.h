#pragma once
// The grid pack's grid (TcxGrid) with its table view and banded table view over a data source.
//
// A TcxGrid control shows one view. The view holds the columns (bound to fields by name), the
// bands of a banded view, the data controller (data source, grid mode, rows in grid order, the
// focused row, footer summaries), the options, the styles and the events. Views and columns are
// components with the grid pack's class names ("TcxGridDBTableView", "TcxGridDBBandedColumn").

#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/grid/GridStyles.h"
#include "platform/ui/grid/GridTable.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <memory>
#include <vector>

namespace quira::ui::grid {

class TcxGrid;
class TcxGridTableView;
class TcxGridBandedTableView;

// ---------------------------------------------------------------------------------------------
class TcxGridColumn : public GridColumn {
    Q_OBJECT
public:
    TcxGridColumn(TcxGridTableView* view, const QString& className);

    TcxGridTableView* GridView() const { return view_; }
    // Sorting by code: the column joins the sorted columns at the end (or leaves them with None).
    void SetSortOrder(ColumnSortOrder order);
    // The width that shows the title and every value of the column.
    void ApplyBestFit();
    // Options.Sorting: a click on the column's title sorts by it (when the view allows sorting).
    bool Sorting() const { return sorting_; }
    void SetSorting(bool on) { sorting_ = on; }
    // Grouping: a column with a group index (0 the outermost) is not shown as a column; the rows
    // are ordered by it first and fall into groups of its value (-1: not grouped).
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);

private:
    TcxGridTableView* view_;
    bool sorting_ = true;
    int groupIndex_ = -1;
};

class TcxGridDBColumn : public TcxGridColumn {
    Q_OBJECT
public:
    explicit TcxGridDBColumn(TcxGridTableView* view, const QString& className = QStringLiteral("TcxGridDBColumn"))
        : TcxGridColumn(view, className) {}
};

class TcxGridBandedColumn : public TcxGridColumn {
    Q_OBJECT
public:
    explicit TcxGridBandedColumn(TcxGridTableView* view,
                                 const QString& className = QStringLiteral("TcxGridBandedColumn"))
        : TcxGridColumn(view, className) {}
};

class TcxGridDBBandedColumn : public TcxGridBandedColumn {
    Q_OBJECT
public:
    explicit TcxGridDBBandedColumn(TcxGridTableView* view)
        : TcxGridBandedColumn(view, QStringLiteral("TcxGridDBBandedColumn")) {}
};

// ---------------------------------------------------------------------------------------------
// Footer summaries.
enum TcxSummaryKind { skNone, skSum, skCount };

struct TcxGridTableSummaryItem {
    TcxGridColumn* Column = nullptr;   // where it stands and what it adds up
    TcxSummaryKind Kind = skNone;
    QString Format;                    // picture of the value ("Total:,0", ",0.00"); empty: plain
};

class TcxDataSummary {
public:
    explicit TcxDataSummary(TcxGridTableView* view) : view_(view) {}

    int FooterSummaryItemCount() const { return int(items_.size()); }
    // Adds an item; returns its index.
    int AddFooterSummaryItem(TcxGridColumn* column, TcxSummaryKind kind, const QString& format = {});
    const TcxGridTableSummaryItem& FooterSummaryItems(int index) const;
    void ClearFooterSummaryItems();

    // The value over every row of the grid (null for a sum without values) and its text.
    // Throws what reading the rows throws (a grid in grid mode reads every row first).
    QVariant FooterSummaryValues(int index) const;
    QString FooterSummaryTexts(int index) const;

    // The sums are worked out again when next asked (the rows or their values changed).
    void Invalidate() { valid_ = false; }

private:
    void calculate() const;

    TcxGridTableView* view_;
    std::vector<TcxGridTableSummaryItem> items_;
    mutable std::vector<QVariant> values_;
    mutable bool valid_ = false;
};

// ---------------------------------------------------------------------------------------------
// The groups of a grouped view (one level: the grouping column of the lowest group index), in
// grid order. A group starts collapsed: its rows are hidden until it is expanded.
class TcxDataControllerGroups {
public:
    explicit TcxDataControllerGroups(TcxGridTableView* view) : view_(view) {}

    int GroupingItemCount() const;          // grouped columns
    int GroupCount() const;                 // groups of the rows now in the grid
    QVariant GroupValue(int group) const;
    QString GroupDisplayText(int group) const;
    int GroupRowCount(int group) const;
    int GroupFirstRow(int group) const;     // grid row
    bool Expanded(int group) const;
    void SetExpanded(int group, bool expanded);
    void FullExpand();
    void FullCollapse();

private:
    friend class TcxGridTableView;
    struct Group {
        QVariant value;
        QString text;
        int first;
        int count;
    };
    std::vector<Group> groups() const;
    TcxGridTableView* view_;
    QSet<QString> expanded_;   // by display text of the group value
    bool allExpanded_ = false;
};

// ---------------------------------------------------------------------------------------------
// The data controller: the data source, grid mode, and the rows in the grid's order.
class TcxGridDBDataController {
public:
    explicit TcxGridDBDataController(TcxGridTableView* view) : view_(view), summary_(view), groups_(view) {}

    db::DataSource* DataSource() const;
    void SetDataSource(db::DataSource* source);
    db::Dataset* DataSet() const;

    // Grid mode: the rows are read from the dataset as the grid scrolls to them; otherwise the
    // grid holds every row (and may sort them itself).
    bool GridMode() const;
    void SetGridMode(bool on);

    // Rows of the grid (in grid mode, those read so far).
    int RecordCount() const;
    int RowCount() const { return RecordCount(); }
    // The focused row in grid order (-1 when none); setting it moves the dataset there.
    int FocusedRowIndex() const;
    void SetFocusedRowIndex(int row);
    // The dataset row behind a grid row, and back.
    int GetRowRecordIndex(int row) const;
    int GetRecordRowIndex(int recordIndex) const;

    // Values by grid row and column index (of the view's columns).
    QVariant GetRowValue(int row, int columnIndex) const;
    QString GetRowDisplayText(int row, int columnIndex) const;
    // Values by dataset row (record index) and column index.
    QVariant Values(int recordIndex, int columnIndex) const;
    QString DisplayTexts(int recordIndex, int columnIndex) const;

    // The focused row's field under a column gets a value (the dataset goes into edit);
    // Post writes the row.
    void SetEditValue(int columnIndex, const QVariant& value);
    void Post();
    void Cancel();

    TcxDataSummary& Summary() { return summary_; }
    const TcxDataSummary& Summary() const { return summary_; }
    TcxDataControllerGroups& Groups() { return groups_; }
    const TcxDataControllerGroups& Groups() const { return groups_; }

private:
    db::Field* fieldOf(int columnIndex) const;

    TcxGridTableView* view_;
    TcxDataSummary summary_;
    TcxDataControllerGroups groups_;
};

// ---------------------------------------------------------------------------------------------
// Options. Setting one updates the grid at once.
class TcxGridTableOptionsData {
public:
    explicit TcxGridTableOptionsData(TcxGridTableView* view) : view_(view) {}
    bool Editing() const { return editing_; }
    void SetEditing(bool on);
    bool Inserting() const { return inserting_; }
    void SetInserting(bool on) { inserting_ = on; }
    bool Appending() const { return appending_; }
    void SetAppending(bool on) { appending_ = on; }
    bool Deleting() const { return deleting_; }
    void SetDeleting(bool on) { deleting_ = on; }
    bool DeletingConfirmation() const { return deletingConfirmation_; }
    void SetDeletingConfirmation(bool on) { deletingConfirmation_ = on; }

private:
    TcxGridTableView* view_;
    bool editing_ = true;
    bool inserting_ = true;
    bool appending_ = false;
    bool deleting_ = true;
    bool deletingConfirmation_ = true;
};

class TcxGridTableOptionsView {
public:
    explicit TcxGridTableOptionsView(TcxGridTableView* view) : view_(view) {}
    bool Header() const { return header_; }
    void SetHeader(bool on);
    bool Footer() const { return footer_; }
    void SetFooter(bool on);
    bool GroupByBox() const { return groupByBox_; }
    void SetGroupByBox(bool on);
    bool ColumnAutoWidth() const { return columnAutoWidth_; }
    void SetColumnAutoWidth(bool on);
    bool BandHeaders() const { return bandHeaders_; }   // banded views
    void SetBandHeaders(bool on);

private:
    TcxGridTableView* view_;
    bool header_ = true;
    bool footer_ = false;
    bool groupByBox_ = true;
    bool columnAutoWidth_ = false;
    bool bandHeaders_ = true;
};

class TcxGridTableOptionsCustomize {
public:
    explicit TcxGridTableOptionsCustomize(TcxGridTableView* view) : view_(view) {}
    bool ColumnSorting() const { return columnSorting_; }
    void SetColumnSorting(bool on) { columnSorting_ = on; }

private:
    TcxGridTableView* view_;
    bool columnSorting_ = true;
};

class TcxGridTableOptionsSelection {
public:
    explicit TcxGridTableOptionsSelection(TcxGridTableView* view) : view_(view) {}
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool on);

private:
    TcxGridTableView* view_;
    bool multiSelect_ = false;
};

// ---------------------------------------------------------------------------------------------
class TcxGridTableView : public QObject, private GridColumnOwner, private GridTableHost {
    Q_OBJECT
public:
    ~TcxGridTableView() override;

    TcxGrid* Control() const { return grid_; }
    QString Name() const { return objectName(); }

    // --- columns ---
    int ColumnCount() const { return int(columns_.size()); }
    TcxGridColumn* Columns(int index) const;
    TcxGridColumn* ColumnByFieldName(const QString& fieldName) const;
    // The columns in the order the grid shows them (by band in a banded view).
    std::vector<TcxGridColumn*> VisibleOrder() const;

    TcxGridDBDataController& DataController() { return controller_; }
    const TcxGridDBDataController& DataController() const { return controller_; }

    TcxGridTableOptionsData& OptionsData() { return optionsData_; }
    TcxGridTableOptionsView& OptionsView() { return optionsView_; }
    TcxGridTableOptionsCustomize& OptionsCustomize() { return optionsCustomize_; }
    TcxGridTableOptionsSelection& OptionsSelection() { return optionsSelection_; }
    const TcxGridTableOptionsData& OptionsData() const { return optionsData_; }
    const TcxGridTableOptionsView& OptionsView() const { return optionsView_; }
    const TcxGridTableOptionsCustomize& OptionsCustomize() const { return optionsCustomize_; }
    const TcxGridTableOptionsSelection& OptionsSelection() const { return optionsSelection_; }

    // --- styles: the view's own styles win over those of its style sheet ---
    TcxGridTableViewStyles& Styles() { return styles_; }
    TcxGridTableViewStyleSheet* StyleSheet() const { return sheet_; }
    void SetStyleSheet(TcxGridTableViewStyleSheet* sheet);
    // After changing Styles() by hand: repaint with them.
    void StylesChanged();
    // The style in force for an element (own style over the sheet's).
    TcxStyle EffectiveStyle(TcxStyle TcxGridTableViewStyles::*element) const;

    // --- sorting ---
    int SortedItemCount() const { return int(sorted_.size()); }
    TcxGridColumn* SortedItems(int index) const;
    void ClearSorting();

    // --- rows in grid order ---
    int RowCount() const { return controller_.RecordCount(); }
    GridRow Rows(int row) const;

    // --- selection (OptionsSelection.MultiSelect) ---
    int SelectedRowCount() const;
    std::vector<int> SelectedRowIndexes() const;   // grid order
    // The selected rows in the order they were selected (first selected first).
    std::vector<int> SelectedRowIndexesInSelectionOrder() const;
    QList<db::Bookmark> SelectedBookmarks() const;
    void SelectRow(int row, bool selected = true);
    void SelectAll();
    void ClearSelection();

    // --- column fitting ---
    void ApplyBestFit();

    // --- events ---
    // Per cell before it is drawn; the handler may change the colours and the font.
    std::function<void(TcxGridTableView* sender, GridCellDraw& cell)> OnCustomDrawCell;
    // The user changed the sorting (see SortedItems for the columns in order).
    std::function<void(TcxGridTableView* sender)> OnSortingChanged;
    std::function<void(TcxGridTableView* sender, int row, TcxGridColumn* column)> OnCellDblClick;
    std::function<void(TcxGridTableView* sender, int row)> OnFocusedRecordChanged;

    // Internal to the grid.
    GridTable* site() const;
    void layoutChanged();
    // The grouping column (lowest group index), or null.
    TcxGridColumn* groupingColumn() const;
    // Hides the rows of collapsed groups, shows the others.
    void applyGroupVisibility();

protected:
    TcxGridTableView(TcxGrid* grid, const QString& name, const QString& className);
    template <class C>
    C* addColumn(C* column)
    {
        columns_.emplace_back(column);
        column->setParent(this);
        layoutChanged();
        return column;
    }
    GridColumnOwner* columnOwner() { return this; }
    // Band captions above the columns (banded views).
    virtual bool banded() const { return false; }

private:
    friend class TcxGrid;
    friend class TcxGridColumn;
    friend class TcxDataSummary;
    friend class TcxGridTableOptionsSelection;
    friend class TcxDataControllerGroups;

    // GridColumnOwner
    db::Dataset* columnDataSet() const override;
    void columnChanged(GridColumn* column) override;
    int columnIndexOf(const GridColumn* column) const override;
    // GridTableHost
    QObject* eventSender() override { return this; }
    void styleCell(GridCellDraw& cell) override;
    void titleClicked(GridColumn* column, Qt::KeyboardModifiers modifiers) override;
    void doubleClicked() override;
    void focusedRowChanged() override;
    bool multiSelect() const override { return optionsSelection_.MultiSelect(); }
    bool rowSelect() const override { return true; }
    bool canInsert() const override;
    bool canDelete() const override;
    bool confirmDeletion() override;
    QString emptyText() const override;
    bool editingAllowed() const override { return optionsData_.Editing(); }
    TcxStyle headerStyle() const override;

    void setSorting(GridColumn* column, ColumnSortOrder order, bool keepOthers);
    void applySorting();

    TcxGrid* grid_;
    std::vector<std::unique_ptr<TcxGridColumn>> columns_;
    std::vector<TcxGridColumn*> sorted_;
    TcxGridDBDataController controller_;
    TcxGridTableOptionsData optionsData_;
    TcxGridTableOptionsView optionsView_;
    TcxGridTableOptionsCustomize optionsCustomize_;
    TcxGridTableOptionsSelection optionsSelection_;
    TcxGridTableViewStyles styles_;
    QPointer<TcxGridTableViewStyleSheet> sheet_;
    bool inLayout_ = false;
};

class TcxGridDBTableView : public TcxGridTableView {
    Q_OBJECT
public:
    TcxGridDBTableView(TcxGrid* grid, const QString& name = {},
                       const QString& className = QStringLiteral("TcxGridDBTableView"))
        : TcxGridTableView(grid, name, className) {}

    TcxGridDBColumn* CreateColumn(const QString& name = {});
};

// A band: a caption above a group of columns.
class TcxGridBand {
public:
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    int Index() const { return index_; }

private:
    friend class TcxGridBandedTableView;
    TcxGridBandedTableView* view_ = nullptr;
    QString caption_;
    bool visible_ = true;
    int index_ = 0;
};

class TcxGridBandedTableView : public TcxGridTableView {
    Q_OBJECT
public:
    TcxGridBandedTableView(TcxGrid* grid, const QString& name = {},
                           const QString& className = QStringLiteral("TcxGridBandedTableView"));

    TcxGridBand* AddBand(const QString& caption = {});
    int BandCount() const { return int(bands_.size()); }
    TcxGridBand* Bands(int index) const;

protected:
    bool banded() const override { return true; }

private:
    std::vector<std::unique_ptr<TcxGridBand>> bands_;
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
    Q_OBJECT
public:
    TcxGridDBBandedTableView(TcxGrid* grid, const QString& name = {})
        : TcxGridBandedTableView(grid, name, QStringLiteral("TcxGridDBBandedTableView")) {}

    // The column stands under band `bandIndex` (0 when the view has no bands yet).
    TcxGridDBBandedColumn* CreateColumn(const QString& name = {}, int bandIndex = 0);
};

// ---------------------------------------------------------------------------------------------
class BandHeaderStrip;
class FooterStrip;

class TcxGrid : public TWidgetControl<QWidget> {
public:
    explicit TcxGrid(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TcxGrid"));
    ~TcxGrid() override;

    // Creates the view the grid shows (the grid's one level); an earlier view is freed.
    template <class V>
    V* CreateView(const QString& name = {})
    {
        V* view = new V(this, name);
        setView(view);
        return view;
    }
    TcxGridTableView* ActiveView() const { return view_; }
    TcxGridTableView* FocusedView() const { return view_; }

    // The table the view is drawn in.
    GridTable* Site() const { return table_; }

    // Internal to the views.
    void viewLayoutChanged();
    void repaintStrips();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setView(TcxGridTableView* view);

    GridTable* table_;
    QLabel* groupByBox_;
    BandHeaderStrip* bands_;
    FooterStrip* footer_;
    TcxGridTableView* view_ = nullptr;
};

} // namespace quira::ui::grid

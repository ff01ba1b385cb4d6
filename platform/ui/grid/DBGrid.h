#pragma once
// The class library's data grid (TDBGrid): a grid over a data source with columns bound to
// fields, a selected column, title clicks, whole-row multi-selection kept as bookmarks and a
// read-only switch. Without columns of its own it shows one column per visible field of the
// dataset, rebuilt each time the dataset opens.

#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/grid/GridTable.h"

#include <memory>
#include <vector>

namespace quira::ui::grid {

class TDBGrid;

// Options of the grid (the class library's TDBGridOptions).
enum TDBGridOption : unsigned {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
};
using TDBGridOptions = unsigned;
inline constexpr TDBGridOptions DefaultDBGridOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize |
                                                       dgColLines | dgRowLines | dgTabs | dgConfirmDelete |
                                                       dgCancelOnExit;

class TColumn;

// The title of a column.
class TColumnTitle {
public:
    explicit TColumnTitle(TColumn* column) : column_(column) {}
    QString Caption() const;
    void SetCaption(const QString& caption);
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment);

private:
    TColumn* column_;
};

class TColumn : public GridColumn {
    Q_OBJECT
public:
    TColumn(TDBGrid* grid, GridColumnOwner* owner);
    TDBGrid* Grid() const { return grid_; }
    TColumnTitle& Title() { return title_; }
    const TColumnTitle& Title() const { return title_; }

private:
    TDBGrid* grid_;
    TColumnTitle title_;
};

class TDBGridColumns {
public:
    explicit TDBGridColumns(TDBGrid* grid) : grid_(grid) {}
    TColumn* Add();
    int Count() const { return int(items_.size()); }
    TColumn* Items(int index) const;
    TColumn* operator[](int index) const { return Items(index); }
    void Clear();
    // The columns were made by the grid from the dataset's fields (no columns of the screen's own).
    bool DefaultColumns() const { return defaults_; }

private:
    friend class TDBGrid;
    TDBGrid* grid_;
    std::vector<std::unique_ptr<TColumn>> items_;
    bool defaults_ = true;
};

// The selected rows of a multi-select grid, as bookmarks in the grid's order.
class TBookmarkList {
public:
    explicit TBookmarkList(TDBGrid* grid) : grid_(grid) {}
    int Count() const;
    db::Bookmark Items(int index) const;
    QList<db::Bookmark> List() const;
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool selected);
    void Clear();
    // Drops bookmarks of rows that are gone; true when one was dropped.
    bool Refresh();

private:
    TDBGrid* grid_;
};

class TDBGrid : public TWidgetControl<GridTable>, private GridColumnOwner, private GridTableHost {
public:
    explicit TDBGrid(QWidget* parent, const QString& name = {},
                     const QString& className = QStringLiteral("TDBGrid"));
    ~TDBGrid() override;

    db::DataSource* DataSource() const { return gridModel()->dataSource(); }
    void SetDataSource(db::DataSource* source);
    db::Dataset* DataSet() const { return gridModel()->dataSet(); }

    TDBGridColumns& Columns() { return columns_; }
    const TDBGridColumns& Columns() const { return columns_; }
    // Fields of the columns, in column order (columns without a field are left out).
    int FieldCount() const;
    db::Field* Fields(int index) const;

    // The selected (focused) column, as an index into Columns.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    db::Field* SelectedField() const;
    TColumn* SelectedColumn() const;

    TBookmarkList& SelectedRows() { return selectedRows_; }

    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions options);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    // The Enter key of the screens' key handling: one column to the right, back to the first
    // after the last.
    void StepSelectedColumn();

    // --- events (OnClick and OnDblClick come from the control) ---
    std::function<void(TColumn* column)> OnTitleClick;
    // Per cell before it is drawn: the handler may change the colours and the font, and put a
    // picture in the cell.
    std::function<void(GridCellDraw& cell)> OnDrawColumnCell;
    // The selected column changes: OnColExit for the column left (SelectedIndex and SelectedField
    // still name it), then OnColEnter for the new one.
    TNotifyEvent OnColExit;
    TNotifyEvent OnColEnter;
    // A mouse button released over the grid's cells (position in the cells' coordinates).
    std::function<void(QObject* sender, Qt::MouseButton button, TShiftState shift, int x, int y)> OnMouseUp;

    bool WantsTab() const override { return (options_ & dgTabs) != 0; }

private:
    friend class TDBGridColumns;
    friend class TBookmarkList;

    // GridColumnOwner
    db::Dataset* columnDataSet() const override;
    void columnChanged(GridColumn* column) override;
    int columnIndexOf(const GridColumn* column) const override;
    // GridTableHost
    QObject* eventSender() override { return Widget(); }
    void styleCell(GridCellDraw& cell) override;
    void titleClicked(GridColumn* column, Qt::KeyboardModifiers modifiers) override;
    void doubleClicked() override;
    void focusedColumnChanged(int from, int to) override;
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& at) override;
    bool multiSelect() const override { return (options_ & dgMultiSelect) != 0; }
    bool rowSelect() const override { return (options_ & dgRowSelect) != 0; }
    bool canInsert() const override;
    bool canDelete() const override;
    bool confirmDeletion() override;
    bool editingAllowed() const override;

    GridColumnOwner* asColumnOwner() { return this; }
    void rebuild();
    void rebuildDefaultColumns();
    void applyOptions();

    TDBGridColumns columns_;
    TBookmarkList selectedRows_;
    TDBGridOptions options_ = DefaultDBGridOptions;
    bool readOnly_ = false;
    int selectedIndex_ = 0;
    int leavingIndex_ = -1;   // the column being left, while OnColExit runs
    bool rebuilding_ = false;
};

// The grid step of the Enter key for the screens' key handling: when `control` is a data grid
// (a TDBGrid or a descendant), its selected column moves one to the right, or back to the first
// from the last, and the result is true; any other control gives false and nothing happens.
bool GridEnterStep(TControl* control);

} // namespace quira::ui::grid

#pragma once
// The table both grids are drawn with: a QTableView over a GridModel that keeps the grid's
// current row and the dataset's current row together, remembers the selected rows by bookmark,
// paints every cell through its host (styles, row colours, check boxes, cell buttons) and hands
// title clicks, double clicks and deletions to its host.

#include "platform/ui/Graphics.h"
#include "platform/ui/grid/GridModel.h"
#include "platform/ui/grid/GridStyles.h"
#include "platform/ui/grid/GridSupport.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <vector>

namespace quira::ui::grid {

// One cell as a drawing handler sees it. The handler may change the colours and the font; the
// fields come filled with what the grid's styles give.
struct GridCellDraw {
    GridRow Row;
    GridColumn* Column = nullptr;
    bool Selected = false;     // the row (or, in cell selection, the cell) shows as selected
    bool Focused = false;      // the focused cell
    TColor Color;              // background
    TColor TextColor;
    QFont Font;
    // A picture drawn over the cell (after its text) at this offset from the cell's top-left
    // corner; none when null.
    QPixmap Picture;
    QPoint PictureAt;
};

class GridTable;

// What the grid control around the table decides.
class GridTableHost {
public:
    virtual ~GridTableHost() = default;
    virtual QObject* eventSender() = 0;
    // Fills the colours and font of a cell (styles first, then the screen's drawing handler).
    virtual void styleCell(GridCellDraw& cell) = 0;
    virtual void titleClicked(GridColumn* column, Qt::KeyboardModifiers modifiers) = 0;
    virtual void doubleClicked() = 0;
    virtual void focusedRowChanged() {}
    // The user (or the code) moved the focus from one column to another (model columns).
    virtual void focusedColumnChanged(int from, int to) { (void)from; (void)to; }
    // A mouse button was released over the grid's cells.
    virtual void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& at)
    {
        (void)button;
        (void)modifiers;
        (void)at;
    }
    virtual bool multiSelect() const = 0;
    // The whole focused row shows as selected (otherwise only the focused cell).
    virtual bool rowSelect() const = 0;
    virtual bool canInsert() const = 0;
    virtual bool canDelete() const = 0;
    // Before Ctrl+Delete removes the focused row: asks the user when the grid wants it; false
    // keeps the row.
    virtual bool confirmDeletion() = 0;
    // Painted in an empty grid (nothing when empty).
    virtual QString emptyText() const { return {}; }
    // Cells may be edited (the grid is not read-only).
    virtual bool editingAllowed() const = 0;
    // Colours and font of the column titles; unset parts take the desktop's button look.
    virtual TcxStyle headerStyle() const { return {}; }
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridTable* table);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the button of a cell-button cell is drawn.
    static QRect buttonRect(const QRect& cell);
    // The editor open now, if any, and the text it holds.
    QWidget* openEditor() const { return editor_; }
    static QString editorText(const QWidget* editor);
    static bool editorModified(const QWidget* editor);

private:
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    GridTable* table_;
    mutable QPointer<QWidget> editor_;
};

class GridTable : public QTableView {
    Q_OBJECT
public:
    explicit GridTable(QWidget* parent = nullptr);
    ~GridTable() override;

    void setHost(GridTableHost* host);
    GridTableHost* host() const { return host_; }
    GridModel* gridModel() const { return model_; }

    // Columns in display order; hidden ones stay in the model but are not shown.
    void setGridColumns(const std::vector<GridColumn*>& columns);
    void syncColumnLayout();     // widths and visibility from the columns
    // The visible columns share the grid's width in proportion to their widths.
    void setAutoWidth(bool on);
    bool autoWidth() const { return autoWidth_; }
    // Sets every row's height for the font the cells are drawn with.
    void setRowFont(const QFont& font);

    // The cell as the host wants it drawn.
    GridCellDraw cellDraw(int row, int modelColumn) const;
    bool rowIsSelected(int row) const;

    // --- focus and selection ---
    int focusedRow() const;                    // -1 when none
    void focusRow(int row);                    // moves the dataset (throws what it throws)
    int focusedColumn() const;                 // model column, -1 when none
    void focusColumn(int modelColumn);

    QList<db::Bookmark> selectedBookmarks() const;   // in grid order
    // Grid rows, ascending. Worked out once per change of the selection or the rows, in one pass
    // over the rows, so walking the selection by index is linear.
    const std::vector<int>& selectedRows() const;
    // The same rows in the order the user (or the code) selected them.
    std::vector<int> selectedRowsInSelectionOrder() const;
    void selectRow(int row, bool selected);
    void clearRowSelection();
    void selectAllRows();
    bool currentRowSelected() const;

    // Runs `action` as an event handler: failures go to the application.
    bool runGuarded(const std::function<void()>& action);

    // Writes what an open cell editor holds into its field.
    void commitOpenEditor();
    // Painting failures of the cells (drawing handlers).
    PaintErrors& paintErrors() const { return paintErrors_; }

    // Removes the focused row through the dataset, asking first when the host wants it.
    void deleteFocusedRow();

signals:
    void focusedRowMoved(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onDatasetRowChanged(int row);
    void onRowsReloaded();
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSectionClicked(int logical);
    void applySelectionMove(int row, Qt::KeyboardModifiers modifiers);
    void pruneSelection();
    void addSelected(quint64 id);
    void removeSelected(quint64 id);
    void clearSelected();
    void selectionChanged() { selectedRowsValid_ = false; }
    // Goes to the last row of the dataset (reading every row in grid mode).
    void goToLastRow();
    // Grid mode after Last: the rows before the first one held, read when the user scrolls
    // or moves up past it.
    bool canReadRowsBefore() const;
    void readRowsBefore();
    void handleKey(QKeyEvent* event);

    GridModel* model_;
    GridDelegate* delegate_;
    GridTableHost* host_ = nullptr;
    QSet<quint64> selected_;                 // bookmark ids
    std::vector<quint64> selectionOrder_;    // the same ids in the order they were selected
    mutable std::vector<int> selectedRowsCache_;
    mutable bool selectedRowsValid_ = false;
    mutable PaintErrors paintErrors_;
    // The text of an editor whose value the field refused: the editor stays open with it, and
    // the refusal is shown once for the one user action that met it.
    QPointer<QWidget> refusedEditor_;
    bool refusalPending_ = false;
    int anchorRow_ = -1;
    // The column of the last valid current cell: a rebuild of the rows (a sort, a post that
    // reloads) drops the current cell, and the grid comes back to the row in this column.
    int lastColumn_ = -1;
    bool syncing_ = false;       // the current index follows the dataset, not the user
    bool readingBefore_ = false;
    bool layoutSyncing_ = false; // section sizes follow the columns, not the user
    bool autoWidth_ = false;
    bool rowsAutoHeight_ = false;
    bool mouseMove_ = false;
    Qt::KeyboardModifiers mouseModifiers_;
};

} // namespace quira::ui::grid

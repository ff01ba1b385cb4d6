#pragma once
// The Qt model a grid shows: one row per dataset row, one column per grid column.
//
// Rows are read from the dataset by position, never by moving its cursor, so painting does not
// scroll the dataset. The dataset's current row and the grid's current row follow each other:
// the model reports the dataset's scrolls and moves the dataset when the grid asks. Edits go
// through the dataset (edit, field value, post), so its events and validations run.
//
// Grid mode: the dataset reads rows from its statement only as the grid scrolls towards them;
// otherwise every row is read when the dataset opens. The grid's order is the dataset's order,
// or, outside grid mode, the order of the columns the user sorted by.
//
// While the dataset's controls are disabled the model hears nothing and keeps its row count;
// rows it cannot read any more show empty. Enabling the controls brings it up to date.

#include "platform/db/DataSource.h"
#include "platform/ui/grid/GridColumn.h"
#include "platform/ui/grid/GridRow.h"
#include "platform/ui/grid/GridSupport.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

namespace quira::ui::grid {

class GridModel : public QAbstractTableModel, private db::DataLink {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    db::DataSource* dataSource() const { return GetDataSource(); }
    void setDataSource(db::DataSource* source);
    // The dataset while it is open (and its source enabled), else null.
    db::Dataset* activeDataSet() const;
    // The dataset behind the source, open or not.
    db::Dataset* dataSet() const;

    // The columns in the order the grid shows them.
    void setColumns(std::vector<GridColumn*> columns);
    const std::vector<GridColumn*>& columns() const { return columns_; }
    GridColumn* column(int modelColumn) const;
    int modelColumnOf(const GridColumn* column) const;   // -1 when not shown

    bool gridMode() const { return gridMode_; }
    void setGridMode(bool on);

    // Whether the grid as a whole allows editing (a read-only grid or view says no); asked
    // every time a cell could be edited.
    void setEditingAllowed(std::function<bool()> allowed) { editingAllowed_ = std::move(allowed); }

    // Local sort outside grid mode: the columns in sort order with their direction; empty
    // gives the dataset's order back.
    struct SortKey {
        GridColumn* column;
        bool descending;
    };
    void setSortKeys(std::vector<SortKey> keys);

    // Grid order <-> dataset rows.
    int rowCountNow() const { return rows_; }
    int recordOfRow(int row) const;
    int rowOfRecord(int record) const;    // -1 when the record is not a grid row
    int currentRow() const;               // the grid row of the dataset's current row, -1 for none
    GridRow row(int row) const;
    // Moves the dataset's cursor to the grid row (posting a pending edit, as any scroll does).
    // Throws what the dataset throws.
    void moveToRow(int row);

    // Reads rows until `row` is loaded (grid mode); false when the dataset has fewer.
    bool ensureRowLoaded(int row);
    // Every row of the dataset becomes a grid row (reads the remaining rows in grid mode).
    void loadAllRows();
    // Grid mode after the dataset's Last: reads a batch of the rows before the first grid row;
    // returns how many grid rows came before the rows there were. Throws what the dataset throws.
    int fetchRowsBefore();

    // Whether the cell may be edited now (grid, column, field, dataset and cell button allow it).
    bool cellEditable(int row, int modelColumn) const;

    // Writes an editor's text or a check box's state into the field of the current row; a check
    // box with immediate post posts at once. Throws what the dataset throws.
    void writeCell(int row, int modelColumn, const QVariant& value, int role);
    bool isChecked(int row, int modelColumn) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Rows are re-read and the grid re-synchronised (after the caller changed the layout).
    void refresh();
    // The columns' fields, titles or looks changed, not the rows.
    void columnsEdited();

    // The component named as the sender when an error of the model reaches the application.
    void setEventSender(QObject* sender) { sender_ = sender; }
    // Where failures of reading a cell for Qt are reported (the table's painting failures).
    void setReadErrors(PaintErrors* errors) { readErrors_ = errors; }

signals:
    // The dataset's current row is now this grid row (-1: none).
    void currentRowChanged(int row);
    // Rows appeared, vanished or were reordered, or the dataset opened or closed.
    void rowsReloaded();
    // A value of the current row changed (typing, a post, a cancel).
    void valuesChanged();
    void editingStateChanged();
    // The dataset is about to post: an open editor should hand over its text now.
    void updateDataRequested();

private:
    // DataLink
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(db::Field* field) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void UpdateData() override;
    void CheckBrowseMode() override;

    QVariant cellData(const QModelIndex& index, int role) const;
    // Runs a read Qt asked for, reporting a failure to the table's painting failures.
    void readGuarded(const std::function<void()>& read) const;
    int datasetRowCount() const;
    void resolveFields();
    std::vector<std::pair<int, bool>> sortFields() const;
    bool sortsBefore(const std::vector<std::pair<int, bool>>& keys, int a, int b) const;
    void rebuildOrder();
    // Moves one record to its place in the sorted order (its values changed).
    void resort(int record);
    void reload();
    void growTo(int rows);
    int fieldIndex(int modelColumn) const;
    bool recordReadable(int record) const;

    std::vector<GridColumn*> columns_;
    std::vector<int> fieldIndexes_;
    std::vector<SortKey> sortKeys_;
    std::vector<int> order_;     // grid row -> record, empty for the dataset's order
    std::vector<int> inverse_;   // record -> grid row when order_ is in use
    int rows_ = 0;
    int editedRecord_ = -1;      // the record in edit, until its post or cancel is heard
    bool gridMode_ = false;
    std::function<bool()> editingAllowed_;
    bool fetching_ = false;
    bool writing_ = false;
    QObject* sender_ = nullptr;
    PaintErrors* readErrors_ = nullptr;
};

} // namespace quira::ui::grid

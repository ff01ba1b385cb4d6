#pragma once
// One row of a grid as drawing handlers, cell-button conditions and iterations see it: its place
// in the grid's order, the dataset row behind it and that row's values, read without moving the
// dataset's cursor.

#include "platform/db/Dataset.h"

#include <QString>
#include <QVariant>

namespace quira::ui::grid {

class GridColumn;

class GridRow {
public:
    GridRow(const db::Dataset* dataset, int row, int recordIndex)
        : dataset_(dataset), row_(row), record_(recordIndex) {}

    int Index() const { return row_; }               // grid order
    int RecordIndex() const { return record_; }      // the dataset's row (0-based, visible order)
    const db::Dataset* DataSet() const { return dataset_; }

    // Values of the row by field name (case-insensitive); null for a name the dataset lacks.
    QVariant Value(const QString& fieldName) const;
    QString DisplayText(const QString& fieldName) const;
    // Text of the value as the field gives it ("1", "12,5", "31/12/2024"); empty for null.
    QString AsString(const QString& fieldName) const;
    // The value under a column (its field).
    QVariant Value(const GridColumn* column) const;
    QString DisplayText(const GridColumn* column) const;
    db::Bookmark Bookmark() const;

private:
    int fieldIndex(const QString& fieldName) const;

    const db::Dataset* dataset_;
    int row_;
    int record_;
};

} // namespace quira::ui::grid

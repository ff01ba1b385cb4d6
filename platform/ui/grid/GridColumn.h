#pragma once
// What every grid column has, whichever grid it belongs to: the field it shows, its title, width,
// visibility, alignment and whether it may be edited; and what only the grid pack's columns use:
// check-box and multi-line cells, a per-row cell button, the sort order and the band.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace quira::db {
class Dataset;
class Field;
} // namespace quira::db

namespace quira::ui::grid {

class GridRow;
class GridColumn;
class TcxGridTableView;

// The grid or view that owns columns.
class GridColumnOwner {
public:
    virtual ~GridColumnOwner() = default;
    virtual db::Dataset* columnDataSet() const = 0;
    // A column's layout (field, caption, width, kind, visibility, band) changed.
    virtual void columnChanged(GridColumn* column) = 0;
    // Position of the column among the owner's columns (-1 when it is not one of them).
    virtual int columnIndexOf(const GridColumn* column) const = 0;
};

enum class ColumnSortOrder { None, Ascending, Descending };

class GridColumn : public QObject {
    Q_OBJECT
public:
    enum class CellKind { Text, CheckBox, Memo };

    GridColumn(GridColumnOwner* owner, QObject* parent);

    GridColumnOwner* columnOwner() const { return owner_; }

    // The field of the owner's dataset with this name (case-insensitive); null while the
    // dataset is closed or has no such field.
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    db::Field* Field() const;

    // Empty caption: the field's display name.
    QString Caption() const;
    void SetCaption(const QString& caption);
    int Width() const { return width_; }
    void SetWidth(int width);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // Unset alignment: numbers to the right, everything else to the left.
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment);
    Qt::Alignment TitleAlignment() const { return titleAlignment_; }
    void SetTitleAlignment(Qt::Alignment alignment);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // The column's own picture for numbers (",0.00;-R$ ,0.00") and dates ("dd/mm/yyyy"); empty:
    // the field's display text.
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format);

    CellKind Kind() const { return kind_; }
    // Check box: the field holds `checked` or `unchecked` as text ("1"/"0", "S"/"N"); with
    // immediatePost a click writes the value and posts the row at once.
    void SetCheckBox(const QString& checked, const QString& unchecked, bool immediatePost = true);
    const QString& ValueChecked() const { return valueChecked_; }
    const QString& ValueUnchecked() const { return valueUnchecked_; }
    bool ImmediatePost() const { return immediatePost_; }
    // Multi-line text: wrapped in the cell, edited in a multi-line editor.
    void SetMemo();
    void SetTextCell();

    // A button in the cells of the rows for which `condition` holds; such a cell is read-only,
    // shows `hint` as its tool tip, and a click on it calls `onClick` with the row in grid order.
    void SetCellButton(std::function<bool(const GridRow&)> condition, const QString& hint,
                       std::function<void(int row)> onClick);
    void ClearCellButton();
    bool HasCellButton(const GridRow& row) const;
    const QString& CellButtonHint() const { return buttonHint_; }
    void ClickCellButton(int row) const;

    // Sorting (views of the grid pack): order and position among the sorted columns.
    ColumnSortOrder SortOrder() const { return sortOrder_; }
    int SortIndex() const { return sortIndex_; }

    // Banded views: the band the column stands under.
    int BandIndex() const { return bandIndex_; }
    void SetBandIndex(int band);

    // Position among the owner's columns (-1 for a column without an owner).
    int Index() const { return owner_ ? owner_->columnIndexOf(this) : -1; }

private:
    friend class TcxGridTableView;
    void changed();

    GridColumnOwner* owner_;
    QString fieldName_;
    QString caption_;
    int width_ = 64;
    bool visible_ = true;
    std::optional<Qt::Alignment> alignment_;
    Qt::Alignment titleAlignment_ = Qt::AlignLeft;
    bool readOnly_ = false;
    QString displayFormat_;
    CellKind kind_ = CellKind::Text;
    QString valueChecked_;
    QString valueUnchecked_;
    bool immediatePost_ = true;
    std::function<bool(const GridRow&)> buttonCondition_;
    std::function<void(int)> buttonClick_;
    QString buttonHint_;
    ColumnSortOrder sortOrder_ = ColumnSortOrder::None;
    int sortIndex_ = -1;
    int bandIndex_ = 0;
};

} // namespace quira::ui::grid

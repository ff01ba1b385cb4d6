/*
 * Keeps the settings of one grid column and works out what to show where a setting was left empty.
 * Setters store their value and then report through changed() to the owner, if there is one.
 * Field() asks the owner for its dataset on each call, so Caption() and Alignment() follow the
 * dataset as it opens and closes.
 */
#include "platform/ui/grid/GridColumn.h"

#include "platform/db/Dataset.h"
#include "platform/ui/grid/GridRow.h"

namespace quira::ui::grid {

GridColumn::GridColumn(GridColumnOwner* owner, QObject* parent) : QObject(parent), owner_(owner) {}

void GridColumn::changed()
{
    // A column without an owner can be set up too; its changes simply go unreported.
    if (owner_)
        owner_->columnChanged(this);
}

void GridColumn::SetFieldName(const QString& name)
{
    if (fieldName_ == name)
        return;
    fieldName_ = name;
    changed();
}

db::Field* GridColumn::Field() const
{
    db::Dataset* dataset = owner_ ? owner_->columnDataSet() : nullptr;
    if (!dataset || !dataset->Active() || fieldName_.isEmpty())
        return nullptr;
    return dataset->FindField(fieldName_);
}

QString GridColumn::Caption() const
{
    // Three steps: the column's own caption, then the display name of the field, then the bare
    // field name, which is what remains while the dataset is closed.
    if (!caption_.isEmpty())
        return caption_;
    if (db::Field* field = Field())
        return field->DisplayName();
    return fieldName_;
}

void GridColumn::SetCaption(const QString& caption)
{
    caption_ = caption;
    changed();
}

void GridColumn::SetWidth(int width)
{
    // A negative width is stored as 0, so SetWidth(-5) makes Width() return 0.
    width_ = std::max(0, width);
    changed();
}

void GridColumn::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    changed();
}

Qt::Alignment GridColumn::Alignment() const
{
    // The optional tells a column set to the left from one never set: over a numeric field the
    // first stays left and the second goes right.
    if (alignment_)
        return *alignment_;
    if (db::Field* field = Field(); field && field->IsNumeric())
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

void GridColumn::SetAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    changed();
}

void GridColumn::SetTitleAlignment(Qt::Alignment alignment)
{
    titleAlignment_ = alignment;
    changed();
}

void GridColumn::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    changed();
}

void GridColumn::SetDisplayFormat(const QString& format)
{
    displayFormat_ = format;
    changed();
}

void GridColumn::SetCheckBox(const QString& checked, const QString& unchecked, bool immediatePost)
{
    kind_ = CellKind::CheckBox;
    valueChecked_ = checked;
    valueUnchecked_ = unchecked;
    immediatePost_ = immediatePost;
    changed();
}

void GridColumn::SetMemo()
{
    kind_ = CellKind::Memo;
    changed();
}

void GridColumn::SetTextCell()
{
    kind_ = CellKind::Text;
    changed();
}

void GridColumn::SetCellButton(std::function<bool(const GridRow&)> condition, const QString& hint,
                               std::function<void(int row)> onClick)
{
    buttonCondition_ = std::move(condition);
    buttonHint_ = hint;
    buttonClick_ = std::move(onClick);
    changed();
}

void GridColumn::ClearCellButton()
{
    buttonCondition_ = nullptr;
    buttonClick_ = nullptr;
    buttonHint_.clear();
    changed();
}

bool GridColumn::HasCellButton(const GridRow& row) const
{
    // Calling an empty std::function throws, so a column without a condition answers false before
    // the call.
    return buttonCondition_ && buttonCondition_(row);
}

void GridColumn::ClickCellButton(int row) const
{
    if (buttonClick_)
        buttonClick_(row);
}

void GridColumn::SetBandIndex(int band)
{
    bandIndex_ = std::max(0, band);
    changed();
}

} // namespace quira::ui::grid

/*
 * Turns typed reads and writes of a column into calls on the owning dataset, which holds the
 * values. Value writes come together in SetValue, which runs convert and hands the result on, so
 * typing and width cutting happen in one place; an OnSetText hook can step in before that for
 * text. Reads go by index_, which has to be the field's place in the dataset. DisplayText and Text
 * start from the same value but use different pictures, unless an OnGetText hook supplies the
 * text.
 */
#include "platform/db/Field.h"

#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Convert.h"
#include "platform/db/Dataset.h"

namespace quira::db {

using namespace detail;

QString fieldClassName(FieldType type)
{
    switch (type) {
    case FieldType::String: return QStringLiteral("TStringField");
    case FieldType::SmallInt: return QStringLiteral("TSmallintField");
    case FieldType::Integer: return QStringLiteral("TIntegerField");
    case FieldType::Word: return QStringLiteral("TWordField");
    case FieldType::Float: return QStringLiteral("TFloatField");
    case FieldType::Currency: return QStringLiteral("TCurrencyField");
    case FieldType::BCD: return QStringLiteral("TBCDField");
    case FieldType::LargeInt: return QStringLiteral("TLargeintField");
    case FieldType::Date: return QStringLiteral("TDateField");
    case FieldType::DateTime: return QStringLiteral("TDateTimeField");
    case FieldType::Memo: return QStringLiteral("TMemoField");
    case FieldType::Blob: return QStringLiteral("TBlobField");
    case FieldType::Boolean: return QStringLiteral("TBooleanField");
    case FieldType::Unknown: break;
    }
    return QStringLiteral("TField");
}

bool isNumericType(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::LargeInt:
        return true;
    default:
        return false;
    }
}

bool isBlobType(FieldType type) { return type == FieldType::Memo || type == FieldType::Blob; }
bool isDateType(FieldType type) { return type == FieldType::Date || type == FieldType::DateTime; }

// A calculated field has no statement column behind it, so its flags are 0. Memo and blob fields
// are written but left out of the WHERE comparison; other fields keep the default of both.
Field::Field(Dataset* dataset, QString name, FieldType type, int size, FieldKind kind)
    : dataset_(dataset), name_(std::move(name)), type_(type), size_(size), kind_(kind)
{
    if (kind == FieldKind::Calculated)
        providerFlags_ = 0;
    else if (isBlobType(type))
        providerFlags_ = pfInUpdate;
}

Field::~Field() = default;

// A width set explicitly wins if it is above 0; otherwise the type decides. A string field of Size
// 40 gets 40, one of Size 0 gets 20.
int Field::DisplayWidth() const
{
    if (displayWidth_ > 0)
        return displayWidth_;
    switch (type_) {
    case FieldType::String: return size_ > 0 ? size_ : 20;
    case FieldType::SmallInt: return 6;
    case FieldType::Integer: return 11;
    case FieldType::Word: return 5;
    case FieldType::LargeInt: return 15;
    case FieldType::Date: return 10;
    case FieldType::DateTime: return 18;
    case FieldType::Boolean: return 5;
    case FieldType::Memo:
    case FieldType::Blob: return 10;
    default: return 10;
    }
}

QVariant Field::Value() const
{
    return dataset_->fieldValue(index_);
}

// Cuts after the type conversion, so the limit applies to the text as stored: with Size 5,
// "ABCDEFG" becomes "ABCDE". Size 0 switches the cut off, and memo fields are not cut.
QVariant Field::convert(const QVariant& value) const
{
    QVariant v = toStorage(value, type_);
    if (type_ == FieldType::String && size_ > 0 && v.isValid()) {
        const QString s = v.toString();
        if (s.size() > size_)
            v = QVariant(s.left(size_));
    }
    return v;
}

void Field::SetValue(const QVariant& value)
{
    dataset_->setFieldValue(this, convert(value));
}

bool Field::IsNull() const
{
    return dataset_->fieldIsNull(index_);
}

void Field::Clear()
{
    SetValue(QVariant());
}

QString Field::AsString() const
{
    if (OnGetText)
        return OnGetText(const_cast<Field&>(*this), false);
    return dataset_->fieldString(index_);
}

void Field::SetAsString(const QString& text)
{
    if (OnSetText) {
        // The hook takes over completely and has to store the value itself. It needs SetValue or
        // another setter for that, as SetAsString or SetText on the same field would land here
        // again.
        OnSetText(*this, text);
        return;
    }
    // Empty text has no number, date or Boolean reading, so it means null there; in string, memo
    // and blob fields it goes on to SetValue as text.
    if (type_ != FieldType::String && type_ != FieldType::Memo && type_ != FieldType::Blob && text.isEmpty()) {
        Clear();
        return;
    }
    SetValue(QVariant(text));
}

// Narrows the 64-bit reading to int; a column that may exceed 2147483647 needs AsLargeInt.
int Field::AsInteger() const { return int(dataset_->fieldLargeInt(index_)); }
void Field::SetAsInteger(int value) { SetValue(QVariant(qint64(value))); }
qint64 Field::AsLargeInt() const { return dataset_->fieldLargeInt(index_); }
void Field::SetAsLargeInt(qint64 value) { SetValue(QVariant(value)); }
double Field::AsFloat() const { return dataset_->fieldFloat(index_); }
void Field::SetAsFloat(double value) { SetValue(QVariant(value)); }
quira::Currency Field::AsCurrency() const { return quira::Currency::fromDouble(dataset_->fieldFloat(index_)); }
void Field::SetAsCurrency(quira::Currency value) { SetValue(QVariant(value.toDouble())); }
QDateTime Field::AsDateTime() const { return dataset_->fieldDateTime(index_); }
// A local reading in a daylight-saving gap is no valid moment, but still its date and time.
void Field::SetAsDateTime(const QDateTime& value) { SetValue(value.date().isValid() ? QVariant(quira::asWallClock(value)) : QVariant()); }
// An invalid date clears the field.
void Field::SetAsDate(const QDate& value) { SetValue(value.isValid() ? QVariant(quira::makeDateTime(value)) : QVariant()); }
bool Field::AsBoolean() const { return asBoolean(Value()); }
void Field::SetAsBoolean(bool value) { SetValue(QVariant(value)); }
QByteArray Field::AsBytes() const { return asBytes(Value()); }
void Field::SetAsBytes(const QByteArray& value) { SetValue(QVariant(value)); }

// Null comes first, so it shows as empty text and not as a formatted zero. The picture counts only
// for numeric and date types; without one, currency still gets money formatting, while other
// numbers and dates fall back to asString.
QString Field::formatValue(const QVariant& v, const QString& picture) const
{
    if (v.isNull())
        return {};
    if (isNumericType(type_)) {
        if (picture.isEmpty()) {
            if (type_ == FieldType::Currency)
                return quira::formatCurrency(asFloat(v));
            return asString(v, type_);
        }
        return quira::formatFloat(picture, asFloat(v));
    }
    if (isDateType(type_)) {
        if (picture.isEmpty())
            return asString(v, type_);
        return quira::formatDateTime(picture, asDateTime(v));
    }
    if (type_ == FieldType::Blob)
        return QStringLiteral("(BLOB)");
    return asString(v, type_);
}

QString Field::DisplayText() const
{
    if (OnGetText)
        return OnGetText(const_cast<Field&>(*this), true);
    return formatValue(Value(), displayFormat_);
}

// Unlike DisplayText, this tells the hook false and leaves out the display format. The edit format
// applies to numbers only, so a date is edited in its plain form whatever EditFormat says.
QString Field::Text() const
{
    if (OnGetText)
        return OnGetText(const_cast<Field&>(*this), false);
    const QVariant v = Value();
    if (type_ == FieldType::Memo || type_ == FieldType::Blob)
        return asString(v, type_);
    // The display format is for showing only; editing sees the plain value or the edit format.
    if (!editFormat_.isEmpty() && isNumericType(type_))
        return formatValue(v, editFormat_);
    return asString(v, type_);
}

QVariant Field::OldValue() const
{
    return dataset_->fieldOldValue(index_);
}

bool Field::Modified() const
{
    return dataset_->fieldModified(index_);
}

void Field::SetModified(bool modified)
{
    dataset_->setFieldModified(index_, modified);
}

} // namespace quira::db

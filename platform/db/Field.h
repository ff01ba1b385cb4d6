#pragma once
// A column of a dataset as the screens and routines see it: typed access to the value of the
// dataset's active record (the current row, or the edit buffer while editing or inserting),
// display and edit formatting, and the flags that decide how an update statement is generated.
//
// A field holds no value of its own; it reads and writes through its dataset. Fields are owned
// by their dataset; a pointer stays valid until the dataset is destroyed or reopened with a
// layout that no longer has the field.

// moc cannot read the standard <compare> header that Currency.h uses.
#ifndef Q_MOC_RUN
#include "platform/base/Currency.h"
#endif

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace quira::db {

class Dataset;

enum class FieldType {
    Unknown,
    String,     // TStringField: text of at most Size characters
    SmallInt,   // TSmallintField
    Integer,    // TIntegerField
    Word,       // TWordField (unsigned 16 bits)
    Float,      // TFloatField: Oracle NUMBER without integer mapping
    Currency,   // TCurrencyField (a float shown as money)
    BCD,        // TBCDField
    LargeInt,   // TLargeintField
    Date,       // TDateField
    DateTime,   // TDateTimeField: Oracle DATE (date and time of day)
    Memo,       // TMemoField: long text
    Blob,       // TBlobField: bytes
    Boolean,    // TBooleanField
};

enum class FieldKind { Data, Calculated };

// Provider flags: which fields an update statement writes (pfInUpdate), which identify the row
// in its WHERE clause (pfInWhere, pfInKey for key-only updates) and which are never sent (pfHidden:
// a change of such fields alone leaves the row unchanged for the database and its update cache).
enum ProviderFlag : unsigned {
    pfInUpdate = 1u,
    pfInWhere = 2u,
    pfInKey = 4u,
    pfHidden = 8u,
};
using ProviderFlags = unsigned;

// The class library's name of a field class ("TStringField", "TDateTimeField", ...).
QString fieldClassName(FieldType type);
bool isNumericType(FieldType type);
bool isBlobType(FieldType type);      // Memo and Blob
bool isDateType(FieldType type);      // Date and DateTime

class Field {
public:
    Field(Dataset* dataset, QString name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;
    ~Field();

    Dataset* DataSet() const { return dataset_; }
    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    QString ClassName() const { return fieldClassName(type_); }
    FieldKind Kind() const { return kind_; }
    bool Calculated() const { return kind_ == FieldKind::Calculated; }
    int Index() const { return index_; }          // position among the dataset's fields
    int FieldNo() const { return index_ + 1; }
    bool IsBlob() const { return isBlobType(type_); }
    bool IsNumeric() const { return isNumericType(type_); }

    // Declared type of the source column ("VARCHAR2(40)", "NUMBER(15,2)"), empty for expressions.
    const QString& Origin() const { return origin_; }

    // Width of a string field: longer texts put into it are cut to it (0 = unbounded).
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }

    QString DisplayLabel() const { return label_; }
    void SetDisplayLabel(const QString& label) { label_ = label; }
    QString DisplayName() const { return label_.isEmpty() ? name_ : label_; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { displayWidth_ = width; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    ProviderFlags GetProviderFlags() const { return providerFlags_; }
    void SetProviderFlags(ProviderFlags flags) { providerFlags_ = flags; }
    bool HasProviderFlag(ProviderFlag flag) const { return (providerFlags_ & flag) != 0; }

    // Pictures: numbers as the class library's FormatFloat ("#,##0.00", "00000", "0.0000";
    // with Brazilian separators), dates as FormatDateTime ("dd/mm/yyyy", "dd/mm/yyyy hh:nn").
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
    const QString& EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString& format) { editFormat_ = format; }
    const QString& EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask) { editMask_ = mask; }

    // --- value of the active record ---
    QVariant Value() const;                 // null QVariant when null
    void SetValue(const QVariant& value);   // converted to the field's type; null clears
    bool IsNull() const;
    void Clear();

    QString AsString() const;               // numbers with Brazilian decimal comma, dates dd/mm/yyyy
    void SetAsString(const QString& text);  // empty text gives null in number and date fields
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    quira::Currency AsCurrency() const;
    void SetAsCurrency(quira::Currency value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value);
    QDate AsDate() const { return AsDateTime().date(); }
    void SetAsDate(const QDate& value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QByteArray AsBytes() const;             // blob contents (text fields: UTF-8)
    void SetAsBytes(const QByteArray& value);

    // Text shown by a control that does not edit (DisplayFormat applied) and while editing.
    QString DisplayText() const;
    QString Text() const;
    void SetText(const QString& text) { SetAsString(text); }

    // Value before the current edit; for a row changed in the update cache, the value it had
    // when it was read from the database. Null for a row being inserted.
    QVariant OldValue() const;
    // The value as it now stands in the active record.
    QVariant NewValue() const { return Value(); }
    QVariant CurValue() const { return Value(); }

    // Blob and memo fields: set when the value was written during the current edit or insert.
    bool Modified() const;
    void SetModified(bool modified);

    // Hooks of the class library's field events.
    std::function<void(Field&)> OnChange;
    std::function<void(Field&)> OnValidate;                         // may throw to refuse the value
    std::function<QString(Field&, bool displayText)> OnGetText;     // replaces AsString/DisplayText
    std::function<void(Field&, const QString&)> OnSetText;          // replaces SetText

    // Converts a value to this field's storage type (throws EConvertError for text that is not a
    // number or date). Used by the dataset when it loads or assigns values.
    QVariant convert(const QVariant& value) const;

private:
    friend class Dataset;
    QString formatValue(const QVariant& v, const QString& picture) const;

    Dataset* dataset_;
    QString name_;
    FieldType type_;
    int size_;
    FieldKind kind_;
    int index_ = -1;
    int column_ = -1;          // statement column feeding the field, -1 for calculated fields
    QString origin_;
    QString label_;
    int displayWidth_ = 0;
    bool visible_ = true;
    bool required_ = false;
    bool readOnly_ = false;
    ProviderFlags providerFlags_ = pfInUpdate | pfInWhere;
    QString displayFormat_;
    QString editFormat_;
    QString editMask_;
    bool persistent_ = false;
};

} // namespace quira::db

#pragma once
// Typed parameters of a statement (":name" / ":1"). A parameter keeps its type when its value is
// cleared, so "null of a type" binds as a typed null.

#include "platform/db/Field.h"
#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace quira::db {

enum class ParamType { Unknown, Input, Output, InputOutput };

class Param {
public:
    explicit Param(QString name, FieldType type = FieldType::Unknown) : name_(std::move(name)), type_(type) {}

    const QString& Name() const { return name_; }
    FieldType DataType() const { return type_; }
    void SetDataType(FieldType type);
    ParamType GetParamType() const { return paramType_; }
    void SetParamType(ParamType type) { paramType_ = type; }
    bool Bound() const { return bound_; }
    void SetBound(bool bound) { bound_ = bound; }

    QVariant Value() const { return value_; }
    void SetValue(const QVariant& value);     // the type follows the value when it was Unknown
    bool IsNull() const { return value_.isNull(); }
    void Clear();                             // null, keeping the type

    QString AsString() const;
    void SetAsString(const QString& v);
    void SetAsMemo(const QString& v);
    int AsInteger() const;
    void SetAsInteger(int v);
    void SetAsSmallInt(int v);
    void SetAsWord(int v);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 v);
    double AsFloat() const;
    void SetAsFloat(double v);
    quira::Currency AsCurrency() const;
    void SetAsCurrency(quira::Currency v);
    void SetAsBCD(double v);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& v);
    QDate AsDate() const { return AsDateTime().date(); }
    void SetAsDate(const QDate& v);           // midnight of that day
    QByteArray AsBlob() const;
    void SetAsBlob(const QByteArray& v);
    bool AsBoolean() const;
    void SetAsBoolean(bool v);

    // Takes value and type of a field's active record.
    void AssignField(const Field& field);
    void AssignFieldValue(const Field& field, const QVariant& value);
    void Assign(const Param& other);          // value and type (name kept)

    // The value as it crosses the engine boundary.
    quira::db::Value toEngineValue() const;

private:
    QString name_;
    FieldType type_;
    ParamType paramType_ = ParamType::Input;
    QVariant value_;
    bool bound_ = false;
};

class Params {
public:
    Params() = default;
    Params(const Params& other);
    Params& operator=(const Params& other);

    int Count() const { return int(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    Param& Items(int index) { return *items_[size_t(index)]; }
    const Param& Items(int index) const { return *items_[size_t(index)]; }
    Param& operator[](int index) { return Items(index); }
    // Case-insensitive; ParamByName raises "Parameter 'X' not found" (EDatabaseError).
    Param& ParamByName(const QString& name);
    const Param& ParamByName(const QString& name) const;
    Param* FindParam(const QString& name);
    const Param* FindParam(const QString& name) const;
    Param& CreateParam(const QString& name, FieldType type = FieldType::Unknown);
    void Clear() { items_.clear(); }
    QStringList Names() const;

    // Copies values and types of the parameters that `source` has under the same name.
    void AssignValues(const Params& source);
    // Copies values and types position by position (as many as both lists have).
    void AssignByPosition(const Params& source);

    // Rebuilds the list for a new statement text: names in order of first appearance; the
    // values of parameters whose name stays are kept.
    void Rebuild(const QStringList& names);

private:
    std::vector<std::unique_ptr<Param>> items_;
};

} // namespace quira::db

/*
 * Keeps the values for a statement's parameters together with their types and turns them into
 * engine values. The typed setters fix the type along with the value, while SetValue keeps a type
 * already chosen and converts to it. Setting a value marks the parameter as bound, even when that
 * value is null. Params owns its Param objects and finds them by name without regard to case;
 * Rebuild fits the list to a new set of names and carries matching values over.
 */
#include "platform/db/Params.h"

#include "platform/base/DateTime.h"
#include "platform/db/Convert.h"
#include "platform/db/Dataset.h"
#include "platform/db/Engine.h"

namespace quira::db {

using namespace detail;

// A value already held is converted to the new type, so type and value stay in step. Null has
// nothing to convert, and Unknown leaves the value as it is.
void Param::SetDataType(FieldType type)
{
    type_ = type;
    if (!value_.isNull() && type != FieldType::Unknown)
        value_ = toStorage(value_, type);
}

void Param::SetValue(const QVariant& value)
{
    // The first valid value decides the type of an untyped parameter; later values are converted
    // to that type. This has to run before the conversion below, which depends on type_.
    if (type_ == FieldType::Unknown && value.isValid())
        type_ = typeOfVariant(value);
    if (!value.isValid() || value.isNull())
        value_ = QVariant();
    else if (value.canConvert<quira::Currency>() && value.typeId() == QMetaType::fromType<quira::Currency>().id())
        value_ = QVariant(value.value<quira::Currency>().toDouble());
    else
        value_ = type_ == FieldType::Unknown ? value : toStorage(value, type_);
    // Set for null as well, which tells a parameter deliberately given null from one never given a
    // value.
    bound_ = true;
}

void Param::Clear()
{
    value_ = QVariant();
    bound_ = true;
}

QString Param::AsString() const { return asString(value_, type_); }
void Param::SetAsString(const QString& v) { type_ = FieldType::String; value_ = QVariant(v); bound_ = true; }
void Param::SetAsMemo(const QString& v) { type_ = FieldType::Memo; value_ = QVariant(v); bound_ = true; }
int Param::AsInteger() const { return int(asLargeInt(value_)); }
// Integer types are stored as qint64 whatever their declared width; type_ alone keeps them apart.
void Param::SetAsInteger(int v) { type_ = FieldType::Integer; value_ = QVariant(qint64(v)); bound_ = true; }
void Param::SetAsSmallInt(int v) { type_ = FieldType::SmallInt; value_ = QVariant(qint64(v)); bound_ = true; }
void Param::SetAsWord(int v) { type_ = FieldType::Word; value_ = QVariant(qint64(v)); bound_ = true; }
qint64 Param::AsLargeInt() const { return asLargeInt(value_); }
void Param::SetAsLargeInt(qint64 v) { type_ = FieldType::LargeInt; value_ = QVariant(v); bound_ = true; }
double Param::AsFloat() const { return asFloat(value_); }
void Param::SetAsFloat(double v) { type_ = FieldType::Float; value_ = QVariant(v); bound_ = true; }
quira::Currency Param::AsCurrency() const { return quira::Currency::fromDouble(asFloat(value_)); }
void Param::SetAsCurrency(quira::Currency v) { type_ = FieldType::Currency; value_ = QVariant(v.toDouble()); bound_ = true; }
void Param::SetAsBCD(double v) { type_ = FieldType::BCD; value_ = QVariant(v); bound_ = true; }
QDateTime Param::AsDateTime() const { return asDateTime(value_); }

void Param::SetAsDateTime(const QDateTime& v)
{
    type_ = FieldType::DateTime;
    // A local reading in a daylight-saving gap is no valid moment, but still its date and time.
    value_ = v.date().isValid() ? QVariant(quira::asWallClock(v)) : QVariant();
    bound_ = true;
}

void Param::SetAsDate(const QDate& v)
{
    type_ = FieldType::Date;
    // An invalid date becomes null, but the parameter keeps its Date type and still counts as
    // bound.
    value_ = v.isValid() ? QVariant(quira::makeDateTime(v)) : QVariant();
    bound_ = true;
}

QByteArray Param::AsBlob() const { return asBytes(value_); }
void Param::SetAsBlob(const QByteArray& v) { type_ = FieldType::Blob; value_ = QVariant(v); bound_ = true; }
bool Param::AsBoolean() const { return asBoolean(value_); }
void Param::SetAsBoolean(bool v) { type_ = FieldType::Boolean; value_ = QVariant(v); bound_ = true; }

void Param::AssignField(const Field& field)
{
    AssignFieldValue(field, field.Value());
}

// Takes type and value as they are, without conversion, so the value must already be in the
// field's storage form. Passing it separately allows another value than the current one, such as
// the field's OldValue.
void Param::AssignFieldValue(const Field& field, const QVariant& value)
{
    type_ = field.DataType();
    value_ = value;
    bound_ = true;
}

// Copies everything but the name, which AssignValues, AssignByPosition and Rebuild depend on.
void Param::Assign(const Param& other)
{
    type_ = other.type_;
    value_ = other.value_;
    paramType_ = other.paramType_;
    bound_ = other.bound_;
}

quira::db::Value Param::toEngineValue() const
{
    return toEngine(value_, type_);
}

Params::Params(const Params& other)
{
    *this = other;
}

Params& Params::operator=(const Params& other)
{
    if (this == &other)
        return *this;
    // The copies are new objects, so pointers and references to the former parameters of this list
    // end here.
    items_.clear();
    for (const auto& p : other.items_)
        items_.push_back(std::make_unique<Param>(*p));
    return *this;
}

// Returns the first match, so of two parameters with the same name the later one is reached only
// by position.
Param* Params::FindParam(const QString& name)
{
    for (auto& p : items_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

const Param* Params::FindParam(const QString& name) const
{
    return const_cast<Params*>(this)->FindParam(name);
}

Param& Params::ParamByName(const QString& name)
{
    if (Param* p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

const Param& Params::ParamByName(const QString& name) const
{
    return const_cast<Params*>(this)->ParamByName(name);
}

Param& Params::CreateParam(const QString& name, FieldType type)
{
    items_.push_back(std::make_unique<Param>(name, type));
    return *items_.back();
}

QStringList Params::Names() const
{
    QStringList names;
    for (const auto& p : items_)
        names << p->Name();
    return names;
}

void Params::AssignValues(const Params& source)
{
    // Parameters without a namesake in the source keep their value, and extra ones in the source
    // are ignored.
    for (const auto& p : items_)
        if (const Param* s = source.FindParam(p->Name()))
            p->Assign(*s);
}

void Params::AssignByPosition(const Params& source)
{
    // The shorter list sets the limit; parameters beyond it stay unchanged.
    const size_t n = std::min(items_.size(), source.items_.size());
    for (size_t i = 0; i < n; ++i)
        items_[i]->Assign(*source.items_[i]);
}

// Puts the list in the order of the new names while keeping known values. With A = 1 and B = 2,
// the names B, C give B = 2 and a fresh C, and A is dropped.
void Params::Rebuild(const QStringList& names)
{
    std::vector<std::unique_ptr<Param>> old;
    old.swap(items_);
    for (const QString& name : names) {
        std::unique_ptr<Param> kept;
        for (auto& o : old) {
            // An entry already taken is null after the move, so a name that occurs twice gets the
            // old value once and a new parameter the second time.
            if (o && o->Name().compare(name, Qt::CaseInsensitive) == 0) {
                kept = std::move(o);
                break;
            }
        }
        // The match ignores case, so the spelling may differ. A new object then takes the new
        // spelling, and Assign brings over the rest.
        if (kept && kept->Name() != name) {
            auto renamed = std::make_unique<Param>(name, kept->DataType());
            renamed->Assign(*kept);
            kept = std::move(renamed);
        }
        items_.push_back(kept ? std::move(kept) : std::make_unique<Param>(name));
    }
}

} // namespace quira::db

/*
 * Builds contract objects from their class descriptor and guards access to their slots. The
 * constructor gives each slot an empty value of the member's kind, and set() later accepts only a
 * value of that same variant alternative. A member's index in members() is also its slot index, so
 * the descriptor must stay alive and unchanged while its contracts are in use. Presence flags must
 * be numbered before the first contract is built, since the constructor sizes its flag vector from
 * their count.
 */
#include "platform/soap/Contract.h"

#include <atomic>
#include <stdexcept>

namespace quira::soap {

namespace {

std::atomic<int> g_live{0};

// The exact type matters as much as the value: qint16(0) and qint32(0) are different alternatives.
// Owned objects start as typed null pointers, so a nested contract is not created here.
Slot emptySlot(const MemberDescriptor& m)
{
    switch (m.kind) {
    case MemberKind::Contract:
        return ContractPtr();
    case MemberKind::Enumeration:
        return qint32(0);
    case MemberKind::Array:
        if (m.type && m.type->itemKind == MemberKind::Contract)
            return ContractArray();
        return QVariantList();
    case MemberKind::Scalar:
        break;
    }
    switch (m.scalar) {
    case Scalar::String: return QString();
    case Scalar::Int: return qint32(0);
    case Scalar::Long: return qint64(0);
    case Scalar::Short: return qint16(0);
    case Scalar::UnsignedByte: return quint8(0);
    case Scalar::Boolean: return false;
    case Scalar::Double: return 0.0;
    case Scalar::Decimal: return std::unique_ptr<XSDecimal>();
    case Scalar::DateTime: return std::unique_ptr<XSDateTime>();
    case Scalar::AnyType: return QVariant();
    case Scalar::Bytes: return QByteArray();
    case Scalar::XmlDocument: return XmlDocumentPtr();
    }
    return std::monostate();
}

} // namespace

int ContractClass::memberIndex(const QString& name) const
{
    const auto& list = members();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return int(i);
    return -1;
}

void ContractClass::numberPresenceFlags()
{
    presenceFlags = 0;
    // Optional, required, optional gives 0, -1, 1 and a count of 2.
    for (MemberDescriptor& m : ownMembers)
        m.presenceIndex = m.has(mfOptional) ? presenceFlags++ : -1;
}

Contract::Contract(const ContractClass& cls)
    : class_(&cls)
    , specified_(std::size_t(cls.presenceFlagCount()), false)
{
    const auto& members = cls.members();
    slots_.reserve(members.size());
    for (const MemberDescriptor& m : members)
        slots_.push_back(emptySlot(m));
    // Counted last: if filling the slots throws, the destructor does not run and the count stays
    // right.
    ++g_live;
}

Contract::~Contract()
{
    --g_live;
}

int Contract::liveInstances()
{
    return g_live.load();
}

int Contract::indexOf(const QString& member) const
{
    const int index = class_->memberIndex(member);
    if (index < 0)
        throw std::invalid_argument(class_->className.toStdString() + " has no member " + member.toStdString());
    return index;
}

void Contract::set(const QString& member, Slot value)
{
    set(indexOf(member), std::move(value));
}

void Contract::set(int member, Slot value)
{
    const MemberDescriptor& m = class_->members().at(member);
    // Checked before anything is stored, so a rejected value leaves the slot and its flag
    // unchanged. A null pointer of the right type passes and marks an optional member present.
    if (value.index() != slots_[member].index())
        throw std::invalid_argument("wrong kind of value for " + class_->className.toStdString() + '.'
                                    + m.name.toStdString());
    slots_[member] = std::move(value);
    if (m.presenceIndex >= 0)
        specified_[m.presenceIndex] = true;
}

const Slot& Contract::get(const QString& member) const
{
    return slots_.at(indexOf(member));
}

bool Contract::isWritten(int member) const
{
    const MemberDescriptor& m = class_->members().at(member);
    // The first test keeps -1 from being used as an index.
    return m.presenceIndex < 0 || specified_[m.presenceIndex];
}

bool Contract::hasPresenceFlag(int member) const
{
    return class_->members().at(member).presenceIndex >= 0;
}

} // namespace quira::soap

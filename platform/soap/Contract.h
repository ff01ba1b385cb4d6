#pragma once
// Data contracts: a contract class is a descriptor (its members in declaration order, each with a
// type and a flag set); a contract object holds one slot per member and a presence flag for every
// optional member, and owns its contract, decimal and date-time members and the contracts of its
// arrays. An element class derives from its type class and declares no member of its own.

#include "platform/soap/XSValues.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace quira::soap {

// The member options, bit for bit as the wire options of the platform.
enum MemberFlag : std::uint16_t {
    mfOptional = 1,
    mfUnbounded = 2,
    mfNillable = 4,
    mfUnqualified = 8,
    mfAttribute = 16,
    mfText = 32,
    mfAny = 64,
    mfReference = 128,
    mfQualified = 256,
};

// How a scalar is held. `Bytes` is the message namespace's StreamBody, `XmlDocument` the shared
// document of the route monitoring's data sets.
enum class Scalar : std::uint8_t {
    String, Int, Long, Short, UnsignedByte, Boolean, Double, Decimal, DateTime, AnyType, Bytes, XmlDocument
};

enum class MemberKind : std::uint8_t { Scalar, Contract, Array, Enumeration };

struct TypeDescriptor;
struct ContractClass;

// A contract type named by namespace and XML name (the wire identity, whatever class holds it).
struct WireName {
    QString ns;
    QString name;
    friend bool operator==(const WireName&, const WireName&) = default;
};

struct MemberDescriptor {
    QString name;
    MemberKind kind = MemberKind::Scalar;
    Scalar scalar = Scalar::String;            // Scalar kind (also a text or byte alias type)
    const TypeDescriptor* type = nullptr;      // Array and Enumeration kinds; an alias for scalars
    WireName contract;                         // Contract kind
    std::uint16_t flags = 0;
    QString itemName;                          // arrays: the element name of each item
    int presenceIndex = -1;                    // optional members: their presence flag

    bool has(MemberFlag f) const { return (flags & f) != 0; }
};

// An array type, an enumeration, or a scalar registered under a name of its own (StreamBody, a
// text result type).
struct TypeDescriptor {
    enum class Kind : std::uint8_t { Array, Enumeration, Alias };
    Kind kind = Kind::Array;
    QString declaredName;
    QString ns;
    QString xmlName;
    // Array: the items.
    MemberKind itemKind = MemberKind::Scalar;
    Scalar itemScalar = Scalar::String;
    WireName itemContract;
    const TypeDescriptor* itemType = nullptr;
    // Enumeration: value names in ordinal order.
    QStringList values;
    // Alias: how it is held.
    Scalar alias = Scalar::String;
};

struct ContractClass {
    QString className;
    const ContractClass* typeClass = nullptr;  // set for an element class
    QString ns;
    QString xmlName;
    std::vector<MemberDescriptor> ownMembers;  // empty for an element class
    int presenceFlags = 0;

    // The members the class has: its own, or its type class's for an element class.
    const std::vector<MemberDescriptor>& members() const { return typeClass ? typeClass->members() : ownMembers; }
    int presenceFlagCount() const { return typeClass ? typeClass->presenceFlagCount() : presenceFlags; }
    int memberIndex(const QString& name) const;
    // Numbers the presence flags of the optional members; call once the members are in.
    void numberPresenceFlags();
};

class Contract;
using ContractPtr = std::unique_ptr<Contract>;
using ContractArray = std::vector<ContractPtr>;

// The shared XML document of a data set, released with the last contract that holds it.
struct XmlDocument {
    QByteArray xml;
};
using XmlDocumentPtr = std::shared_ptr<const XmlDocument>;

// A member's slot. Scalars: text, the integers, Boolean, double, an enumeration's ordinal (int),
// anyType as QVariant, bytes; owned decimal, date-time and contract objects; arrays of scalars
// (QVariantList) or of owned contracts.
using Slot = std::variant<std::monostate, QString, qint32, qint64, qint16, quint8, bool, double,
                          std::unique_ptr<XSDecimal>, std::unique_ptr<XSDateTime>, ContractPtr, QVariant,
                          QByteArray, XmlDocumentPtr, QVariantList, ContractArray>;

class Contract {
public:
    explicit Contract(const ContractClass& cls);
    ~Contract();
    Contract(const Contract&) = delete;
    Contract& operator=(const Contract&) = delete;

    const ContractClass& contractClass() const { return *class_; }

    // Assigning stores the value (an object or array item passes to the contract) and sets the
    // member's presence flag when it is optional; nothing clears the flag again. A value of the
    // wrong kind for the member is std::invalid_argument naming the member.
    void set(const QString& member, Slot value);
    void set(int member, Slot value);

    const Slot& get(const QString& member) const;
    const Slot& get(int member) const { return slots_.at(member); }

    // Whether the member is written: an optional member while its presence flag is set, any
    // other member always.
    bool isWritten(int member) const;
    // Whether the member has a presence flag at all (only optional members have one).
    bool hasPresenceFlag(int member) const;

    // Instances alive (for tests that show what freeing a contract frees).
    static int liveInstances();

private:
    int indexOf(const QString& member) const;

    const ContractClass* class_;
    std::vector<Slot> slots_;
    std::vector<bool> specified_;
};

} // namespace quira::soap

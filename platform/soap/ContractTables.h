#pragma once
// The constant tables that quira_soap_gen writes from the contract files: namespaces (by role and
// name, the URI made at load from the installation's settings), wire contracts with their members,
// array / enumeration / alias types, the classes and type declarations of each unit, port types
// with operations and infos, and each unit's registrations in order. Indexes refer into the
// tables of the same set.

#include <cstdint>
#include <span>

namespace quira::soap::tables {

enum class RefKind : std::uint8_t { None, Scalar, Contract, Type };

struct TypeRef {
    RefKind kind;
    std::uint8_t scalar;   // a soap::Scalar, for RefKind::Scalar
    int index;             // into contracts (Contract) or types (Type)
};

// A role: its URI is the setting's value followed by the path (and, for the data-contract role,
// the namespace's name).
struct Role {
    const char* name;
    const char* setting;
    const char* path;
};

struct Namespace {
    int role;              // -1: a fixed URI, the name itself
    const char* name;
};

struct Member {
    const char* name;
    TypeRef type;
    std::uint16_t flags;
    const char* itemName;  // "" when none is registered
};

struct ContractType {
    int ns;
    const char* xmlName;
    int firstMember;
    int memberCount;
};

enum class TypeKind : std::uint8_t { Array, Enumeration, Alias };

struct Type {
    TypeKind kind;
    int ns;
    const char* xmlName;
    TypeRef item;          // Array
    std::uint8_t alias;    // Alias: a soap::Scalar
    int firstValue;        // Enumeration: into values
    int valueCount;
};

struct ClassDecl {
    const char* className;
    int contract;
    int typeClass;         // for an element class, the index of its type class; else -1
    const char* externalName;
};

struct TypeDecl {
    const char* declaredName;
    int type;
    const char* externalName;
};

struct Param {
    const char* name;
    std::uint8_t mode;     // a soap::ParamMode
    TypeRef type;
};

struct Operation {
    const char* name;
    int firstParam;
    int paramCount;
    TypeRef result;
};

struct PortType {
    const char* name;
    const char* guid;
    int ns;
    const char* encoding;
    const char* actionPattern;   // "{namespace}" stands for the port type's namespace URI
    std::uint16_t options;       // soap::InvokeOptions bits (without ioHasDefaultSOAPAction)
    int firstOperation;
    int operationCount;
};

struct MethodInfo {
    int portType;
    int operation;               // absolute index into operations
    const char* info;
    std::uint16_t flags;
};

// A parameter's info: the literal text when there is one, else made of a Namespace attribute
// (when infoNs >= 0) followed by an ArrayItemName attribute (when itemName is not empty).
struct ParamInfo {
    int portType;
    int operation;
    const char* name;
    const char* literal;
    int infoNs;
    const char* itemName;
    std::uint16_t flags;
};

// The external member name of a class's array member: [ArrayItemName="itemName"].
struct ExternalName {
    int classDecl;
    const char* member;
    const char* itemName;
};

enum class Step : std::uint8_t { PortType, MethodInfo, ParamInfo, Class, Type, ExternalName };

struct Action {
    Step step;
    int index;
};

struct Figures {
    int portTypes;
    int methodInfos;
    int paramInfos;
    int classes;
    int types;
    int externalNames;
    int presenceFlags;
    int methodInfosOptionalNillable;
    int paramInfosNillable;
    int paramInfosNone;
    int paramInfosUnqualified;
};

struct Unit {
    const char* name;
    int firstAction;
    int actionCount;
    Figures figures;
};

struct Tables {
    std::span<const Role> roles;
    std::span<const Namespace> namespaces;
    std::span<const Member> members;
    std::span<const ContractType> contracts;
    std::span<const char* const> values;
    std::span<const Type> types;
    std::span<const ClassDecl> classes;
    std::span<const TypeDecl> typeDecls;
    std::span<const Param> params;
    std::span<const Operation> operations;
    std::span<const PortType> portTypes;
    std::span<const MethodInfo> methodInfos;
    std::span<const ParamInfo> paramInfos;
    std::span<const ExternalName> externalNames;
    std::span<const Action> actions;
    std::span<const Unit> units;
};

} // namespace quira::soap::tables

/*
 * Turns static index-based tables into descriptors and registers them. The constructor resolves
 * namespaces, then types, then classes, each step using the results of the one before.
 * registerUnit then replays a unit's actions in table order into the two registries. This object
 * owns the descriptors, and RemotableRegistry stores their addresses, so it has to outlive their
 * use there. registrationOrderFaults checks the tables alone for actions that come before what
 * they depend on.
 */
#include "platform/soap/TableRegistration.h"

#include "platform/soap/InfoText.h"

#include <QHash>

namespace quira::soap {

using namespace tables;

namespace {

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TableRegistration::TableRegistration(const Tables& t, const Setting& setting)
    : tables_(t)
    , registered_(t.units.size(), false)
{
    // Each setting is asked once, however many roles share it.
    QHash<QString, QString> values;
    // Parallel to t.roles: the setting's value followed by the role's path. A value "urn:a/" and a
    // path "b/" give "urn:a/b/".
    std::vector<QString> roleBase;
    for (const Role& r : t.roles) {
        const QString name = text(r.setting);
        auto it = values.constFind(name);
        if (it == values.cend())
            it = values.insert(name, setting(name));
        roleBase.push_back(*it + text(r.path));
    }
    // A negative role marks a namespace that is complete as it stands. Otherwise the name is
    // appended to the role's base, so "c" on "urn:a/b/" becomes "urn:a/b/c". uris_ keeps the order
    // of t.namespaces, because the tables refer to namespaces by index.
    for (const Namespace& n : t.namespaces)
        uris_.push_back(n.role < 0 ? text(n.name) : roleBase.at(std::size_t(n.role)) + text(n.name));

    // Types first: members and arrays point at them.
    firstDeclOfType_.assign(t.types.size(), nullptr);
    // Makes one descriptor per declaration, not per type, as several declarations may name the
    // same type. The first one stands for the type wherever a member or array item refers to it.
    for (const TypeDecl& d : t.typeDecls) {
        const Type& type = t.types[std::size_t(d.type)];
        auto desc = std::make_unique<TypeDescriptor>();
        desc->kind = type.kind == TypeKind::Array         ? TypeDescriptor::Kind::Array
                     : type.kind == TypeKind::Enumeration ? TypeDescriptor::Kind::Enumeration
                                                          : TypeDescriptor::Kind::Alias;
        desc->declaredName = text(d.declaredName);
        desc->ns = uris_.at(std::size_t(type.ns));
        desc->xmlName = text(type.xmlName);
        // A plain cast, so the numbers in the tables must follow the order of the Scalar
        // enumeration.
        desc->alias = Scalar(type.alias);
        // The tables store lists as a start and a count: firstValue 4 and valueCount 3 take
        // entries 4, 5 and 6. Their order fixes the ordinals that are later written as names.
        for (int v = 0; v < type.valueCount; ++v)
            desc->values << text(t.values[std::size_t(type.firstValue + v)]);
        if (!firstDeclOfType_[std::size_t(d.type)])
            firstDeclOfType_[std::size_t(d.type)] = desc.get();
        typeDecls_.push_back(std::move(desc));
    }
    // A second pass, because an array may be declared before its item type; only now is
    // firstDeclOfType_ complete. typeDecls_ has the same indexes as t.typeDecls.
    for (std::size_t i = 0; i < t.typeDecls.size(); ++i) {
        const Type& type = t.types[std::size_t(t.typeDecls[i].type)];
        if (type.kind != TypeKind::Array)
            continue;
        TypeDescriptor& desc = *typeDecls_[i];
        switch (type.item.kind) {
        case RefKind::Contract: {
            const ContractType& c = t.contracts[std::size_t(type.item.index)];
            desc.itemKind = MemberKind::Contract;
            desc.itemContract = {uris_.at(std::size_t(c.ns)), text(c.xmlName)};
            break;
        }
        // A type reference as item is taken as an enumeration. For a type without a declaration
        // itemType stays null, and the writer then formats the item as a scalar.
        case RefKind::Type:
            desc.itemKind = MemberKind::Enumeration;
            desc.itemType = firstDeclOfType_[std::size_t(type.item.index)];
            break;
        default:
            desc.itemKind = MemberKind::Scalar;
            desc.itemScalar = Scalar(type.item.scalar);
            break;
        }
    }

    for (const ClassDecl& d : t.classes) {
        auto cls = std::make_unique<ContractClass>();
        const ContractType& c = t.contracts[std::size_t(d.contract)];
        cls->className = text(d.className);
        cls->ns = uris_.at(std::size_t(c.ns));
        cls->xmlName = text(c.xmlName);
        // The type class must stand earlier in the table, since classes_ holds just the classes
        // built so far and at() throws otherwise. The raw pointer stays valid while classes_
        // grows, because the vector moves the unique_ptr and not the object.
        if (d.typeClass >= 0) {
            cls->typeClass = classes_.at(std::size_t(d.typeClass)).get();
        } else {
            cls->ownMembers.reserve(std::size_t(c.memberCount));
            for (int m = 0; m < c.memberCount; ++m)
                cls->ownMembers.push_back(memberOf(t.members[std::size_t(c.firstMember + m)]));
            // Runs once the member list is complete.
            cls->numberPresenceFlags();
        }
        classes_.push_back(std::move(cls));
    }
}

// Needs uris_ and firstDeclOfType_ filled, so the constructor calls it after the type passes.
MemberDescriptor TableRegistration::memberOf(const Member& m) const
{
    MemberDescriptor d;
    d.name = text(m.name);
    d.flags = m.flags;
    d.itemName = text(m.itemName);
    switch (m.type.kind) {
    case RefKind::Contract: {
        const ContractType& c = tables_.contracts[std::size_t(m.type.index)];
        d.kind = MemberKind::Contract;
        d.contract = {uris_.at(std::size_t(c.ns)), text(c.xmlName)};
        break;
    }
    case RefKind::Type: {
        // A type that a member refers to needs at least one declaration; without one this pointer
        // is null and the next lines would read through it.
        const TypeDescriptor* type = firstDeclOfType_.at(std::size_t(m.type.index));
        d.type = type;
        // An alias disappears into its scalar, so the member is handled like one declared with
        // that scalar directly. The descriptor stays reachable through d.type.
        if (type->kind == TypeDescriptor::Kind::Alias) {
            d.kind = MemberKind::Scalar;
            d.scalar = type->alias;
        } else {
            d.kind = type->kind == TypeDescriptor::Kind::Array ? MemberKind::Array : MemberKind::Enumeration;
        }
        break;
    }
    default:
        d.kind = MemberKind::Scalar;
        d.scalar = Scalar(m.type.scalar);
        break;
    }
    return d;
}

QString TableRegistration::typeName(const TypeRef& ref) const
{
    // Indexed by the same number that is cast to Scalar elsewhere, so a change to that enumeration
    // needs the matching change here. Index 4, for example, gives "unsignedByte".
    static const char* scalars[] = {"string", "int", "long", "short", "unsignedByte", "boolean", "double",
                                    "decimal", "dateTime", "anyType", "base64Binary", "anyType"};
    switch (ref.kind) {
    case RefKind::Scalar: return QString::fromLatin1(scalars[ref.scalar]);
    case RefKind::Contract: return text(tables_.contracts[std::size_t(ref.index)].xmlName);
    case RefKind::Type: return text(tables_.types[std::size_t(ref.index)].xmlName);
    // An empty name is how OperationDecl expresses an operation without a result.
    case RefKind::None: break;
    }
    return QString();
}

PortTypeDecl TableRegistration::portTypeDecl(int portType) const
{
    const PortType& p = tables_.portTypes[std::size_t(portType)];
    PortTypeDecl decl{text(p.name), text(p.guid), {}};
    for (int o = 0; o < p.operationCount; ++o) {
        const Operation& op = tables_.operations[std::size_t(p.firstOperation + o)];
        OperationDecl od{text(op.name), {}, typeName(op.result)};
        for (int i = 0; i < op.paramCount; ++i) {
            const Param& pr = tables_.params[std::size_t(op.firstParam + i)];
            // The mode is cast directly: 0 is Value, 1 is Var, 2 is Out.
            od.params.append({text(pr.name), ParamMode(pr.mode), typeName(pr.type)});
        }
        decl.operations.append(od);
    }
    return decl;
}

void TableRegistration::registerAll(InvokableRegistry& invokable, RemotableRegistry& remotable)
{
    for (std::size_t u = 0; u < tables_.units.size(); ++u)
        registerUnit(int(u), invokable, remotable);
}

// Registers a unit at most once per object. The flag is set before the work, so a repeated call
// does nothing, even with other registries or after an exception part of the way through.
void TableRegistration::registerUnit(int unit, InvokableRegistry& invokable, RemotableRegistry& remotable)
{
    if (registered_.at(std::size_t(unit)))
        return;
    registered_[std::size_t(unit)] = true;
    const Unit& u = tables_.units[std::size_t(unit)];
    for (int a = 0; a < u.actionCount; ++a) {
        const Action& action = tables_.actions[std::size_t(u.firstAction + a)];
        switch (action.step) {
        case Step::PortType: {
            const PortType& p = tables_.portTypes[std::size_t(action.index)];
            const QString name = text(p.name);
            const QString ns = uris_.at(std::size_t(p.ns));
            // Has to come before the pattern and the options, which the registry drops for an
            // unknown port type.
            invokable.RegisterInterface(portTypeDecl(action.index), ns, text(p.encoding), QString(), QString());
            QString pattern = text(p.actionPattern);
            // Only the namespace is filled in here; the operation's name follows per call in
            // soapAction. With "urn:x", "{namespace}#%operationName%" is registered as
            // "urn:x#%operationName%".
            if (!pattern.isEmpty())
                invokable.RegisterDefaultSOAPAction(name, pattern.replace(QStringLiteral("{namespace}"), ns));
            // Bit o stands for the InvokeOption with value o, and the ten rounds cover its ten
            // values. Options 6 has bits 1 and 2 set and so registers ioDocument and ioLiteral. A
            // new option needs a higher limit.
            for (int o = 0; o < 10; ++o)
                if (p.options & (1u << o))
                    invokable.RegisterInvokeOptions(name, InvokeOption(o));
            break;
        }
        case Step::MethodInfo: {
            const MethodInfo& m = tables_.methodInfos[std::size_t(action.index)];
            // The operation index counts through the whole operations table, not from the port
            // type's first operation.
            invokable.RegisterMethodInfo(text(tables_.portTypes[std::size_t(m.portType)].name),
                                         text(tables_.operations[std::size_t(m.operation)].name), QString(),
                                         text(m.info), m.flags);
            break;
        }
        case Step::ParamInfo: {
            const ParamInfo& p = tables_.paramInfos[std::size_t(action.index)];
            QString info = text(p.literal);
            // A literal text takes precedence over the composed one. Without it the namespace
            // comes before the item name, and when both are missing writeInfo returns an empty
            // text. Index 0 is a valid namespace, so a negative number marks its absence.
            if (info.isEmpty()) {
                QList<InfoAttribute> attributes;
                if (p.infoNs >= 0)
                    attributes.append({QStringLiteral("Namespace"), uris_.at(std::size_t(p.infoNs))});
                if (*p.itemName)
                    attributes.append({QStringLiteral("ArrayItemName"), text(p.itemName)});
                info = writeInfo(attributes);
            }
            invokable.RegisterParamInfo(text(tables_.portTypes[std::size_t(p.portType)].name),
                                        text(tables_.operations[std::size_t(p.operation)].name), text(p.name),
                                        QString(), info, p.flags);
            break;
        }
        case Step::Class: {
            const ContractClass* cls = classes_.at(std::size_t(action.index)).get();
            // The class name serves as registry name, so it becomes the wire name when the
            // external name is empty.
            remotable.RegisterXSClass(cls, cls->ns, cls->className,
                                      text(tables_.classes[std::size_t(action.index)].externalName));
            break;
        }
        case Step::Type: {
            const TypeDescriptor* type = typeDecls_.at(std::size_t(action.index)).get();
            // Declarations that share a type have separate descriptors, so each is registered
            // under its own declared name.
            remotable.RegisterXSInfo(type, type->ns, type->declaredName,
                                     text(tables_.typeDecls[std::size_t(action.index)].externalName));
            break;
        }
        case Step::ExternalName: {
            const ExternalName& e = tables_.externalNames[std::size_t(action.index)];
            remotable.RegisterExternalPropName(classes_.at(std::size_t(e.classDecl)).get(), text(e.member),
                                               writeInfo({{QStringLiteral("ArrayItemName"), text(e.itemName)}}));
            break;
        }
        }
    }
}

// Replays the actions of all units without registering anything and notes which classes and port
// types have been seen. This matters because the registries drop a misplaced info without an
// error. The flags carry over from unit to unit, so an earlier unit can satisfy a later one; the
// result therefore holds for the table order that registerAll uses. An empty list means no fault
// was found.
QStringList registrationOrderFaults(const Tables& t)
{
    QStringList faults;
    std::vector<bool> classDone(t.classes.size(), false), portTypeDone(t.portTypes.size(), false);
    for (const Unit& u : t.units) {
        for (int a = 0; a < u.actionCount; ++a) {
            const Action& action = t.actions[std::size_t(u.firstAction + a)];
            // Positions are counted from one within the unit, so the action with a equal to 0 is
            // reported as registration 1.
            const QString where = text(u.name) + QStringLiteral(", registration %1: ").arg(a + 1);
            switch (action.step) {
            case Step::PortType:
                portTypeDone[std::size_t(action.index)] = true;
                break;
            case Step::MethodInfo:
                if (!portTypeDone[std::size_t(t.methodInfos[std::size_t(action.index)].portType)])
                    faults << where + QStringLiteral("a method info before its port type");
                break;
            case Step::ParamInfo:
                if (!portTypeDone[std::size_t(t.paramInfos[std::size_t(action.index)].portType)])
                    faults << where + QStringLiteral("a parameter info before its port type");
                break;
            case Step::Class: {
                const ClassDecl& c = t.classes[std::size_t(action.index)];
                if (c.typeClass >= 0 && !classDone[std::size_t(c.typeClass)])
                    faults << where + QStringLiteral("element class %1 before its type class").arg(text(c.className));
                // Set even when a fault was just reported, so one misplaced class does not cause
                // further messages for what depends on it.
                classDone[std::size_t(action.index)] = true;
                break;
            }
            case Step::ExternalName: {
                const ExternalName& e = t.externalNames[std::size_t(action.index)];
                if (!classDone[std::size_t(e.classDecl)])
                    faults << where + QStringLiteral("external name of %1.%2 before its class")
                                          .arg(text(t.classes[std::size_t(e.classDecl)].className), text(e.member));
                break;
            }
            // A type registration depends on no earlier action, so there is nothing to check.
            case Step::Type:
                break;
            }
        }
    }
    return faults;
}

} // namespace quira::soap

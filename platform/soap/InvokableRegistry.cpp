/*
 * Keeps port types in a vector, each with its operations and the info attached to them.
 * RegisterInterface has to come first, because the other registrations look up the port type, and
 * where needed the operation, and do nothing when it is missing. Public methods take the mutex
 * once and then use the private find helpers, which do not lock. The mutex is not recursive, so a
 * public method must not call another one while holding it. Lookups return copies, so no caller
 * keeps a pointer into the vectors.
 */
#include "platform/soap/InvokableRegistry.h"

namespace quira::soap {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// A local static is created on the first call, and C++ makes that safe when several threads call
// at once.
InvokableRegistry& InvokableRegistry::instance()
{
    static InvokableRegistry registry;
    return registry;
}

// The caller must hold the lock. The result points into portTypes_, and a later RegisterInterface
// may move the elements, so it must not be kept past the lock.
InvokableRegistry::PortType* InvokableRegistry::find(const QString& name)
{
    for (PortType& p : portTypes_)
        if (p.entry.decl.name == name)
            return &p;
    return nullptr;
}

const InvokableRegistry::PortType* InvokableRegistry::find(const QString& name) const
{
    // Casting const away is sound here because the other overload changes nothing itself.
    return const_cast<InvokableRegistry*>(this)->find(name);
}

// Returns the first operation whose name matches without regard to case, so of two that differ
// only in case the later one cannot be reached.
const InvokableRegistry::Operation* InvokableRegistry::findOperation(const PortType& p, const QString& name)
{
    for (const Operation& o : p.operations)
        if (sameName(o.decl.name, name))
            return &o;
    return nullptr;
}

void InvokableRegistry::RegisterInterface(const PortTypeDecl& portType, const QString& ns, const QString& encoding,
                                          const QString& documentation, const QString& externalName)
{
    std::lock_guard lock(mutex_);
    if (find(portType.name))
        return;
    PortType p;
    p.entry = {portType, ns, encoding, documentation, externalName, QString(), InvokeOptions()};
    p.operations.reserve(std::size_t(portType.operations.size()));
    // Each operation starts without method info and parameter infos; those arrive through the
    // later calls.
    for (const OperationDecl& o : portType.operations)
        p.operations.push_back({o, std::nullopt, {}});
    portTypes_.push_back(std::move(p));
}

// A later call replaces the pattern, unlike RegisterInterface, where the first registration stays.
void InvokableRegistry::RegisterDefaultSOAPAction(const QString& portType, const QString& actionPattern)
{
    std::lock_guard lock(mutex_);
    if (PortType* p = find(portType)) {
        p->entry.defaultSOAPAction = actionPattern;
        p->entry.options.add(InvokeOption::ioHasDefaultSOAPAction);
    }
}

void InvokableRegistry::RegisterInvokeOptions(const QString& portType, InvokeOption option)
{
    std::lock_guard lock(mutex_);
    if (PortType* p = find(portType))
        p->entry.options.add(option);
}

void InvokableRegistry::RegisterMethodInfo(const QString& portType, const QString& operation,
                                           const QString& externalName, const QString& returnInfo,
                                           std::uint16_t flags)
{
    std::lock_guard lock(mutex_);
    PortType* p = find(portType);
    // The cast is valid because the operation lies in this object's own non-const vector;
    // findOperation is const only to serve the lookups too.
    auto* o = p ? const_cast<Operation*>(findOperation(*p, operation)) : nullptr;
    if (o && !o->info)
        o->info = InfoEntry{externalName, returnInfo, flags};
}

void InvokableRegistry::RegisterParamInfo(const QString& portType, const QString& operation, const QString& param,
                                          const QString& externalName, const QString& info, std::uint16_t flags)
{
    std::lock_guard lock(mutex_);
    PortType* p = find(portType);
    auto* o = p ? const_cast<Operation*>(findOperation(*p, operation)) : nullptr;
    if (!o)
        return;
    // The name is compared with the infos already stored, not with the declared parameters, which
    // is what lets the return element be registered as a parameter. The first info for a name
    // stays.
    for (const auto& entry : o->params)
        if (sameName(entry.first, param))
            return;
    o->params.emplace_back(param, InfoEntry{externalName, info, flags});
}

std::optional<PortTypeEntry> InvokableRegistry::portType(const QString& name) const
{
    std::lock_guard lock(mutex_);
    if (const PortType* p = find(name))
        return p->entry;
    return std::nullopt;
}

std::optional<OperationDecl> InvokableRegistry::operation(const QString& portType, const QString& operation) const
{
    std::lock_guard lock(mutex_);
    const PortType* p = find(portType);
    if (const Operation* o = p ? findOperation(*p, operation) : nullptr)
        return o->decl;
    return std::nullopt;
}

std::optional<InfoEntry> InvokableRegistry::methodInfo(const QString& portType, const QString& operation) const
{
    std::lock_guard lock(mutex_);
    const PortType* p = find(portType);
    // A known operation without method info gives nothing, just like an unknown one.
    if (const Operation* o = p ? findOperation(*p, operation) : nullptr)
        return o->info;
    return std::nullopt;
}

std::optional<InfoEntry> InvokableRegistry::paramInfo(const QString& portType, const QString& operation,
                                                      const QString& param) const
{
    std::lock_guard lock(mutex_);
    const PortType* p = find(portType);
    if (const Operation* o = p ? findOperation(*p, operation) : nullptr)
        for (const auto& entry : o->params)
            if (sameName(entry.first, param))
                return entry.second;
    return std::nullopt;
}

QString InvokableRegistry::soapAction(const QString& portType, const QString& operation) const
{
    std::lock_guard lock(mutex_);
    const PortType* p = find(portType);
    const Operation* o = p ? findOperation(*p, operation) : nullptr;
    if (!o || p->entry.defaultSOAPAction.isEmpty())
        return QString();
    // Works on a copy, so the stored pattern keeps its placeholder. Pattern
    // "urn:x#%operationName%" and a request for "login" give "urn:x#Login" when the operation was
    // declared as "Login": the declared spelling goes out.
    QString action = p->entry.defaultSOAPAction;
    return action.replace(QStringLiteral("%operationName%"), o->decl.name);
}

int InvokableRegistry::portTypeCount() const
{
    std::lock_guard lock(mutex_);
    return int(portTypes_.size());
}

int InvokableRegistry::methodInfoCount() const
{
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const PortType& p : portTypes_)
        for (const Operation& o : p.operations)
            n += o.info ? 1 : 0;
    return n;
}

// Counts stored parameter infos, not declared parameters.
int InvokableRegistry::paramInfoCount() const
{
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const PortType& p : portTypes_)
        for (const Operation& o : p.operations)
            n += int(o.params.size());
    return n;
}

} // namespace quira::soap

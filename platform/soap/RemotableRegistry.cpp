/*
 * Holds registered classes and types in one vector, with two hashes of indexes into it: by object
 * address and by namespace plus wire name. The two Register calls for classes and types fill all
 * three through add; lookups go through one of the hashes and return copies. The entries hold
 * plain pointers and do not own the descriptors, so whoever registers them must keep them alive
 * while they are in use.
 */
#include "platform/soap/RemotableRegistry.h"

namespace quira::soap {

namespace {

// The line feed keeps pairs apart that would join to the same text: "a" with "bc" and "ab" with
// "c" would both be "abc".
QString wireKey(const QString& ns, const QString& name)
{
    return ns + u'\n' + name;
}

} // namespace

RemotableRegistry& RemotableRegistry::instance()
{
    static RemotableRegistry registry;
    return registry;
}

// The caller must hold the lock, and the pointer is valid until the next add, which may move the
// entries.
const RemotableEntry* RemotableRegistry::entryOf(const void* key) const
{
    const auto it = byObject_.constFind(key);
    return it == byObject_.cend() ? nullptr : &entries_[std::size_t(*it)];
}

// The caller holds the lock and has checked that the key is new. The wire key is built before the
// entry is moved from. Indexes are stored because they survive the vector's growth.
void RemotableRegistry::add(const void* key, RemotableEntry entry)
{
    const qsizetype index = qsizetype(entries_.size());
    const QString wire = wireKey(entry.ns, entry.wireName());
    entries_.push_back(std::move(entry));
    byObject_.insert(key, index);
    // The first entry keeps the name; a later one with the same name can still be found by its
    // address.
    if (!byWireName_.contains(wire))
        byWireName_.insert(wire, index);
}

// The last two parameters are accepted but have no effect.
void RemotableRegistry::RegisterXSClass(const ContractClass* cls, const QString& ns, const QString& registryName,
                                        const QString& externalName, bool /*scalar*/, MultiRefOption /*multiRef*/)
{
    std::lock_guard lock(mutex_);
    if (!cls || byObject_.contains(cls))
        return;
    add(cls, {cls, nullptr, ns, registryName, externalName});
    ++classes_;
}

void RemotableRegistry::RegisterXSInfo(const TypeDescriptor* type, const QString& ns, const QString& registryName,
                                       const QString& externalName)
{
    std::lock_guard lock(mutex_);
    if (!type || byObject_.contains(type))
        return;
    add(type, {nullptr, type, ns, registryName, externalName});
    ++types_;
}

void RemotableRegistry::RegisterExternalPropName(const ContractClass* cls, const QString& member, const QString& info)
{
    std::lock_guard lock(mutex_);
    if (!cls || !byObject_.contains(cls))
        return;
    auto& names = externalNames_[cls];
    for (const auto& entry : names)
        if (entry.first == member)
            return;
    names.emplace_back(member, info);
    ++externalNameCount_;
}

std::optional<WireName> RemotableRegistry::wireName(const ContractClass* cls) const
{
    std::lock_guard lock(mutex_);
    if (const RemotableEntry* e = entryOf(cls))
        return WireName{e->ns, e->wireName()};
    return std::nullopt;
}

std::optional<WireName> RemotableRegistry::wireName(const TypeDescriptor* type) const
{
    std::lock_guard lock(mutex_);
    if (const RemotableEntry* e = entryOf(type))
        return WireName{e->ns, e->wireName()};
    return std::nullopt;
}

std::optional<RemotableEntry> RemotableRegistry::lookup(const QString& ns, const QString& wireName) const
{
    std::lock_guard lock(mutex_);
    const auto it = byWireName_.constFind(wireKey(ns, wireName));
    if (it == byWireName_.cend())
        return std::nullopt;
    return entries_[std::size_t(*it)];
}

// Searches the class itself, then its type class and so on up the chain, so an element class's own
// entry wins over an inherited one. Member names are compared exactly.
QString RemotableRegistry::externalPropName(const ContractClass* cls, const QString& member) const
{
    std::lock_guard lock(mutex_);
    for (const ContractClass* c = cls; c; c = c->typeClass) {
        const auto it = externalNames_.constFind(c);
        if (it == externalNames_.cend())
            continue;
        for (const auto& entry : *it)
            if (entry.first == member)
                return entry.second;
    }
    return QString();
}

int RemotableRegistry::classCount() const
{
    std::lock_guard lock(mutex_);
    return classes_;
}

int RemotableRegistry::typeCount() const
{
    std::lock_guard lock(mutex_);
    return types_;
}

int RemotableRegistry::externalNameCount() const
{
    std::lock_guard lock(mutex_);
    return externalNameCount_;
}

} // namespace quira::soap

#pragma once
// The remotable-type registry: contract classes, and array, enumeration and alias types, each
// under a namespace, a registry name and an optional external (wire) name; and the external
// member names of classes. Every operation holds the registry's lock; none reports an error: a
// second registration changes nothing, and an external member name for a class that is not
// registered is dropped.

#include "platform/soap/Contract.h"

#include <QHash>
#include <QString>
#include <mutex>
#include <optional>
#include <vector>

namespace quira::soap {

// The platform's multi-reference option of a class registration; the module passes the default.
enum class MultiRefOption : std::uint8_t { Default, Inline };

// What a namespace and wire name stand for: a class or a type (one of the two).
struct RemotableEntry {
    const ContractClass* cls = nullptr;
    const TypeDescriptor* type = nullptr;
    QString ns;
    QString registryName;
    QString externalName;
    QString wireName() const { return externalName.isEmpty() ? registryName : externalName; }
};

class RemotableRegistry {
public:
    static RemotableRegistry& instance();

    void RegisterXSClass(const ContractClass* cls, const QString& ns, const QString& registryName,
                         const QString& externalName = QString(), bool scalar = false,
                         MultiRefOption multiRef = MultiRefOption::Default);
    void RegisterXSInfo(const TypeDescriptor* type, const QString& ns, const QString& registryName,
                        const QString& externalName = QString());
    void RegisterExternalPropName(const ContractClass* cls, const QString& member, const QString& info);

    // A class or type to its namespace and wire name (the external name, else the registry name).
    std::optional<WireName> wireName(const ContractClass* cls) const;
    std::optional<WireName> wireName(const TypeDescriptor* type) const;
    // The first class or type registered under a namespace and wire name.
    std::optional<RemotableEntry> lookup(const QString& ns, const QString& wireName) const;
    // The external info of a member; those of a type class hold for its element classes.
    QString externalPropName(const ContractClass* cls, const QString& member) const;

    int classCount() const;
    int typeCount() const;
    int externalNameCount() const;

private:
    const RemotableEntry* entryOf(const void* key) const;
    void add(const void* key, RemotableEntry entry);

    mutable std::mutex mutex_;
    std::vector<RemotableEntry> entries_;
    QHash<const void*, qsizetype> byObject_;
    QHash<QString, qsizetype> byWireName_;   // namespace, "\n", wire name: the first entry
    QHash<const ContractClass*, std::vector<std::pair<QString, QString>>> externalNames_;
    int classes_ = 0;
    int types_ = 0;
    int externalNameCount_ = 0;
};

} // namespace quira::soap

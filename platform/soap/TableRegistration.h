#pragma once
// Registers generated contract tables with the two registries, unit by unit in the tables' order.
// The namespace URIs are made once, from the settings the caller reads (a role's URI is its
// setting's value, empty when absent, followed by its path). The descriptors live as long as the
// object; each unit registers once, a second call adds nothing.

#include "platform/soap/ContractTables.h"
#include "platform/soap/Contract.h"
#include "platform/soap/InvokableRegistry.h"
#include "platform/soap/RemotableRegistry.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace quira::soap {

// Faults in the order of the tables' registrations (a type class after its element class, an
// external member name or an info before what it names), one text each; empty when sound.
QStringList registrationOrderFaults(const tables::Tables& tables);

class TableRegistration {
public:
    using Setting = std::function<QString(const QString& name)>;

    TableRegistration(const tables::Tables& tables, const Setting& setting);

    // Each unit in order, each once.
    void registerAll(InvokableRegistry& invokable, RemotableRegistry& remotable);
    void registerUnit(int unit, InvokableRegistry& invokable, RemotableRegistry& remotable);

    QString namespaceUri(int ns) const { return uris_.at(std::size_t(ns)); }
    const ContractClass* contractClass(int classDecl) const { return classes_.at(std::size_t(classDecl)).get(); }
    const TypeDescriptor* typeDescriptor(int typeDecl) const { return typeDecls_.at(std::size_t(typeDecl)).get(); }
    const tables::Tables& tables() const { return tables_; }

private:
    MemberDescriptor memberOf(const tables::Member& m) const;
    PortTypeDecl portTypeDecl(int portType) const;
    QString typeName(const tables::TypeRef& ref) const;

    const tables::Tables& tables_;
    std::vector<QString> uris_;
    std::vector<std::unique_ptr<ContractClass>> classes_;
    std::vector<std::unique_ptr<TypeDescriptor>> typeDecls_;
    std::vector<const TypeDescriptor*> firstDeclOfType_;
    std::vector<bool> registered_;
};

} // namespace quira::soap

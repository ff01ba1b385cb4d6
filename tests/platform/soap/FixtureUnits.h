/*
 * Fills a fresh pair of registries from one set of tables for each fixture object, so that tests
 * share no registrations. The constructor turns the settings into a lookup function, hands it to
 * the table registration and registers everything; afterwards tests fetch contract classes through
 * cls by namespace and name.
 */
#pragma once
// The fixture units (tests/platform/soap/fixtures) registered with fresh registries under test
// settings.

#include "platform/soap/TableRegistration.h"

#include <QHash>
#include <memory>

extern const quira::soap::tables::Tables ContratosFicticios;

namespace quira::soap::test {

inline const QString DataContractBase = QStringLiteral("http://dc.test");
inline const QString TargetNamespace = QStringLiteral("http://alvo.test/");
inline const QString CargaNs = QStringLiteral("http://dc.test/2004/07/Dominio.ObjetosDeValor.Embarcador.Carga");
inline const QString ArraysNs = QStringLiteral("http://schemas.test/2003/10/Serialization/Arrays");
inline const QString FreteNs = QStringLiteral("urn:frete.test");

inline QHash<QString, QString> fixtureSettings()
{
    return {{QStringLiteral("WS DATA CONTRACT BASE"), DataContractBase},
            {QStringLiteral("WS SCHEMA BASE"), QStringLiteral("http://schemas.test")},
            {QStringLiteral("WS TARGET NAMESPACE"), TargetNamespace},
            {QStringLiteral("WS FREIGHT PAYMENT"), FreteNs}};
}

inline TableRegistration::Setting settingsOf(QHash<QString, QString> settings)
{
    // The lambda keeps its own copy of the settings, so it can outlive the argument. An unknown
    // name gives an empty string.
    return [settings](const QString& name) { return settings.value(name); };
}

struct FixtureUnits {
    InvokableRegistry invokable;
    RemotableRegistry remotable;
    std::unique_ptr<TableRegistration> tables;

    explicit FixtureUnits(QHash<QString, QString> settings = fixtureSettings())
    {
        tables = std::make_unique<TableRegistration>(ContratosFicticios, settingsOf(settings));
        tables->registerAll(invokable, remotable);
    }

    const ContractClass* cls(const QString& ns, const QString& wireName) const
    {
        const auto entry = remotable.lookup(ns, wireName);
        // An unknown namespace or name gives nullptr, which callers must check before
        // dereferencing.
        return entry ? entry->cls : nullptr;
    }
};

} // namespace quira::soap::test

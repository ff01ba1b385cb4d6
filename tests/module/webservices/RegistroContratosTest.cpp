// The contract units registered as the library registers them: the units in the library's order,
// the fourteen port types with their namespaces, encodings, actions and options, the namespace
// settings read once, and a second run adding nothing.

#include "module/webservices/RegistroContratos.h"
#include "platform/soap/TableRegistration.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::soap;

namespace {

// Each value can be recognised in the results, which shows which setting a namespace came from.
// Values are joined to the fixed parts as they stand, with no slash added: the route address has
// none at its end and its fixed part starts with one, while the target namespace brings its own.
const QHash<QString, QString> Settings{
    {QStringLiteral("WS DATA CONTRACT BASE"), QStringLiteral("http://dc.test")},
    {QStringLiteral("WS SCHEMA BASE"), QStringLiteral("http://schemas.test")},
    {QStringLiteral("WS TARGET NAMESPACE"), QStringLiteral("http://alvo.test/")},
    {QStringLiteral("WS ROUTE MONITORING"), QStringLiteral("https://rota.test")},
    {QStringLiteral("WS TRACEABILITY"), QStringLiteral("http://rastreio.test/")},
    {QStringLiteral("WS FREIGHT PAYMENT"), QStringLiteral("http://frete.test/")},
};

TEST(RegistroContratos, TheUnitsInTheLibrarysOrder)
{
    QStringList units;
    // The names are gathered in table order and compared as one list, so a missing, additional or
    // swapped unit fails and the message shows both lists.
    for (const tables::Unit& u : ContratosWebServices.units)
        units << QString::fromUtf8(u.name);
    EXPECT_EQ(units, (QStringList{QStringLiteral("WS_CEP"), QStringLiteral("WSIntegracaoRavex"),
                                  QStringLiteral("WSIntegracaoSafeTrace"), QStringLiteral("WSCargas"),
                                  QStringLiteral("WSNFe"), QStringLiteral("WSCTe"), QStringLiteral("WSMDFe"),
                                  QStringLiteral("InvoiceCareServices1"), QStringLiteral("WS_MDE"),
                                  QStringLiteral("U_RoterizacaoVisilogWS"), QStringLiteral("WS_PamCard"),
                                  QStringLiteral("U_AverbacaoSeguroATM")}));
}

TEST(RegistroContratos, InfosAfterTheirPortTypesClassesInTheirOrder)
{
    // The check returns one entry for each fault it finds; an empty list means the order holds,
    // and on a failure the faults themselves are printed.
    EXPECT_EQ(registrationOrderFaults(ContratosWebServices), QStringList());
}

TEST(RegistroContratos, TheFourteenPortTypes)
{
    // Filled by the lookup below, which holds it by reference. It is examined before registerAll
    // is called, so the test also shows that the settings are read when the registration is
    // constructed.
    QHash<QString, int> asked;
    TableRegistration registration(ContratosWebServices, [&asked](const QString& name) {
        ++asked[name];
        return Settings.value(name);
    });
    for (auto it = Settings.cbegin(); it != Settings.cend(); ++it)
        EXPECT_EQ(asked.value(it.key()), 1) << it.key().toStdString() << ": each setting is read once";
    // The loop proves that each known setting was read once; the equal size proves that no other
    // name was asked for.
    EXPECT_EQ(asked.size(), Settings.size());

    // Registries of the test's own, empty at the start, so the count of 14 can't be influenced by
    // what is already in the global ones.
    InvokableRegistry invokable;
    RemotableRegistry remotable;
    registration.registerAll(invokable, remotable);

    struct Case {
        const char* portType;
        const char* ns;
        const char* encoding;
        const char* action;
        bool document;
    };
    const Case cases[] = {
        {"IKVTCep", "urn:U_KVT-IKVTCep", "utf-8", "urn:U_KVT-IKVTCep#%operationName%", false},
        {"SiviraFullWebServiceSoap", "https://rota.test/sivirafull/Service.asmx", "utf-8",
         "https://rota.test/sivirafull/Service.asmx/%operationName%", true},
        {"SiviraFullWebServiceHttpGet", "https://rota.test/sivirafull/Service.asmx", "utf-8", "", false},
        {"SiviraFullWebServiceHttpPost", "https://rota.test/sivirafull/Service.asmx", "utf-8", "", false},
        {"LeitorCarnesWS", "http://rastreio.test/", "UTF-8", "", true},
        {"ICargas", "http://alvo.test/", "utf-8", "http://alvo.test/ICargas/%operationName%", true},
        {"INFe", "http://alvo.test/", "utf-8", "http://alvo.test/INFe/%operationName%", true},
        {"ICTe", "http://alvo.test/", "utf-8", "http://alvo.test/ICTe/%operationName%", true},
        {"IMDFe", "http://alvo.test/", "utf-8", "http://alvo.test/IMDFe/%operationName%", true},
        {"InvoiceCareServicesSoap", "http://alvo.test/", "utf-8", "http://alvo.test/%operationName%", true},
        {"IKVT", "urn:U_KVT-IKVT", "utf-8", "urn:U_KVT-IKVT#%operationName%", false},
        {"VisiLog_Rotas_PRO_WSSoap", "http://alvo.test/", "utf-8", "http://alvo.test/%operationName%", true},
        {"WSTransacional", "http://frete.test/", "", "", true},
        {"ATMWebSvrPortType", "urn:ATMWebSvr", "ISO-8859-1", "urn:ATMWebSvr#%operationName%", false},
    };
    // Together with the fourteen rows of the table, this rules out a port type that nobody listed.
    EXPECT_EQ(invokable.portTypeCount(), 14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portType);
        const auto p = invokable.portType(QString::fromLatin1(c.portType));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->ns, QString::fromLatin1(c.ns));
        EXPECT_EQ(p->encoding, QString::fromLatin1(c.encoding));
        EXPECT_EQ(p->defaultSOAPAction, QString::fromLatin1(c.action));
        InvokeOptions options;
        // The options follow from the row: a document style adds ioDocument and a non-empty action
        // adds ioHasDefaultSOAPAction. ICargas has both, LeitorCarnesWS only the first, IKVT only
        // the second, and SiviraFullWebServiceHttpGet neither.
        if (c.document)
            options.add(InvokeOption::ioDocument);
        if (*c.action)
            options.add(InvokeOption::ioHasDefaultSOAPAction);
        EXPECT_EQ(p->options, options);
        EXPECT_TRUE(p->documentation.isEmpty() && p->externalName.isEmpty());
    }
}

TEST(RegistroContratos, AnAbsentSettingLeavesItsPartEmpty)
{
    TableRegistration registration(ContratosWebServices, [](const QString&) { return QString(); });
    InvokableRegistry invokable;
    RemotableRegistry remotable;
    registration.registerAll(invokable, remotable);
    EXPECT_EQ(invokable.portType(QStringLiteral("SiviraFullWebServiceSoap"))->ns, QStringLiteral("/sivirafull/Service.asmx"));
    EXPECT_EQ(invokable.portType(QStringLiteral("SiviraFullWebServiceSoap"))->defaultSOAPAction,
              QStringLiteral("/sivirafull/Service.asmx/%operationName%"));
    EXPECT_EQ(invokable.portType(QStringLiteral("ICargas"))->defaultSOAPAction, QStringLiteral("ICargas/%operationName%"));
    EXPECT_EQ(invokable.portType(QStringLiteral("WSTransacional"))->ns, QString());
}

TEST(RegistroContratos, ASecondRunAddsNothing)
{
    // Works on the global registries. The figures are taken after this first call, so the test
    // holds whether or not the contracts were registered before it.
    webservices::RegistraContratos();
    const int portTypes = InvokableRegistry::instance().portTypeCount();
    const int classes = RemotableRegistry::instance().classCount();
    const int types = RemotableRegistry::instance().typeCount();
    EXPECT_EQ(portTypes, 14);
    webservices::RegistraContratos();
    EXPECT_EQ(InvokableRegistry::instance().portTypeCount(), portTypes);
    EXPECT_EQ(RemotableRegistry::instance().classCount(), classes);
    EXPECT_EQ(RemotableRegistry::instance().typeCount(), types);

    // Each unit states how many port types it has. Their sum has to match the number really
    // registered, so a port type added to a unit needs its figure raised as well.
    int figures = 0;
    for (const tables::Unit& u : ContratosWebServices.units)
        figures += u.figures.portTypes;
    EXPECT_EQ(figures, 14);
}

} // namespace

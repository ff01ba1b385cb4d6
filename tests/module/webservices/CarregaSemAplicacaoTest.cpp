// The module library loaded with dlopen by a program that has no Qt application: the contract
// units register all the same (the singletons are never made), with the route monitoring's
// namespace made of an absent setting. Its own main: no application is created.

#include "platform/soap/InvokableRegistry.h"
#include "platform/soap/RemotableRegistry.h"

#include <QCoreApplication>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <cstdlib>

using namespace quira::soap;

namespace {

TEST(CarregaSemAplicacao, TheContractsAreRegisteredAtLoad)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    InvokableRegistry& registry = InvokableRegistry::instance();
    ASSERT_EQ(registry.portTypeCount(), 0);

    void* library = dlopen(QUIRA_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_EQ(registry.portTypeCount(), 14);
    const auto soap = registry.portType(QStringLiteral("SiviraFullWebServiceSoap"));
    ASSERT_TRUE(soap);
    EXPECT_EQ(soap->ns, QStringLiteral("/sivirafull/Service.asmx")) << "the setting's part is empty";
    EXPECT_EQ(registry.portType(QStringLiteral("SiviraFullWebServiceHttpGet"))->ns, QStringLiteral("/sivirafull/Service.asmx"));
    const int classes = RemotableRegistry::instance().classCount();
    const int types = RemotableRegistry::instance().typeCount();

    // Unloaded and loaded again: the registrations run again and add nothing.
    dlclose(library);
    library = dlopen(QUIRA_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_EQ(registry.portTypeCount(), 14);
    EXPECT_EQ(RemotableRegistry::instance().classCount(), classes);
    EXPECT_EQ(RemotableRegistry::instance().typeCount(), types);
    dlclose(library);
}

} // namespace

int main(int argc, char** argv)
{
    // Nothing from the machine: no route-monitoring URL, no settings file.
    unsetenv("QUIRA_WS_ROUTE_MONITORING");
    setenv("QUIRA_SETTINGS", "/nonexistent/quira-installation.conf", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

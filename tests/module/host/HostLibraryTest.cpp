// The module library as the host uses it: loaded with dlopen, the session handed over through
// DBSync with the rows the host left in quira.quira_session, released by LibExit, unloaded.

#include "../foundation/ModuleTestDatabase.h"

#include "erp/objects/HostInterface.h"
#include "platform/db/Database.h"
#include "platform/soap/InvokableRegistry.h"
#include "platform/soap/RemotableRegistry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Languages.h"

#include <QApplication>
#include <QPointer>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>

using namespace quira;
using db::Value;

namespace {

// One hand-over row: order goes into n_value, and a null value pointer is stored as SQL NULL.
struct Row {
    const char* name;
    const char* value;
    int order;
};

struct HandOverCase {
    const char* what;
    std::vector<Row> rows;
    QStringList params;         // the connection's parameter list afterwards
    // The language expected to be active after DBSync; it is 1 when LANGUAGE is missing or not a
    // number.
    int language;
    bool reuseConnection = false;   // DBSync again on the previous case's session
};

// The condition is pasted into the statement as it stands, so it must be a complete SQL condition
// in Latin-1 text.
qint64 count(db::sqlite::SqliteConnection& c, const char* where)
{
    return c.queryValue(QStringLiteral("select count(*) from quira.quira_session where ") + QString::fromLatin1(where)).i;
}

TEST(HostLibrary, HandOverThroughTheLoadedLibraryAndRelease)
{
    // RTLD_NOW resolves every function at load time, so a missing one fails here and not in a
    // later call. RTLD_LOCAL keeps the library's symbols out of the global scope, which leaves
    // dlsym as the way to the two exports.
    void* library = dlopen(QUIRA_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<erp::DBSyncExport>(dlsym(library, "DBSync"));
    auto libExit = reinterpret_cast<erp::LibExitExport>(dlsym(library, "LibExit"));
    ASSERT_TRUE(dbSync && libExit);

    // Loading created the six singletons, owned by the application.
    for (const char* name : {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_PesquisaGlobal5Report",
                             "F_Erro", "DataModule_Library"})
        EXPECT_NE(ui::Application().FindComponent(QString::fromLatin1(name)), nullptr) << name;
    // Loading alone creates the connection but leaves it without a session; DBSync supplies that.
    db::Database* dataBase = db::Database::find(QStringLiteral("Data_Base"));
    ASSERT_NE(dataBase, nullptr);
    EXPECT_FALSE(dataBase->Connected());

    // Rows are inserted in the order written, while params follows n_value. In the duplicate case
    // LANGUAGE 3 has n_value 10 and 2 has 20, so "LANGUAGE=3" comes first and decides the
    // language.
    const std::vector<HandOverCase> cases{
        {"parameters in n_value order, LANGUAGE 2 gives Spanish",
         {{"*BDE*USER NAME", "QUIRA", 2}, {"*BDE*LANGUAGE", "2", 1}, {"*BDE*DEFAULT COMPANY", "5", 3}},
         {QStringLiteral("LANGUAGE=2"), QStringLiteral("USER NAME=QUIRA"), QStringLiteral("DEFAULT COMPANY=5")},
         2},
        {"no hand-over rows", {}, {}, 1},
        {"the same name twice: both lines, the first one counts",
         {{"*BDE*LANGUAGE", "2", 20}, {"*BDE*LANGUAGE", "3", 10}},
         {QStringLiteral("LANGUAGE=3"), QStringLiteral("LANGUAGE=2")},
         3},
        {"every *BDE* leaves the name; a null value is empty",
         {{"*BDE*SERVER*BDE* NAME", nullptr, 1}},
         {QStringLiteral("SERVER NAME=")},
         1},
        {"*bde* in lower case is no hand-over row",
         {{"*bde*x", "1", 1}, {"*BDE*LANGUAGE", "x", 2}},
         {QStringLiteral("LANGUAGE=x")},
         1},
        {"a second DBSync after the rows were deleted", {{"*BDE*LANGUAGE", "2", 1}}, {QStringLiteral("LANGUAGE=2")}, 2},
        {"the same session again", {}, {}, 1, true},
    };

    // Keeps every session alive to the end of the test, because the connection goes on pointing at
    // the previous one until the next DBSync, and the last is still queried after LibExit.
    std::vector<std::unique_ptr<db::sqlite::SqliteConnection>> sessions;
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.reuseConnection) {
            sessions.push_back(test::openSchemaConnection());
            auto& s = *sessions.back();
            s.execute(QStringLiteral("insert into quira.quira_session (name, c_value, n_value) values ('OTHER', 'kept', 0)"));
            // The host's session works for company 7; the module must not change that.
            s.execute(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(7); END;"));
            for (const Row& r : c.rows)
                s.execute(QStringLiteral("insert into quira.quira_session (name, c_value, n_value) values (:n, :v, :o)"),
                          {{QStringLiteral("n"), Value::text(QString::fromLatin1(r.name))},
                           {QStringLiteral("v"), r.value ? Value::text(QString::fromLatin1(r.value)) : Value::null()},
                           {QStringLiteral("o"), Value::integer(r.order)}});
        }
        // A reuseConnection case works on the session of the case before it, whose hand-over rows
        // are already deleted; it therefore expects no parameters and cannot come first in the
        // table.
        auto& session = *sessions.back();
        // Starts each case from language 3, so an expected 1 or 2 can only be the work of DBSync
        // and not a leftover.
        ui::TsiLangDispatcher::Main().SetActiveLanguage(3);

        dbSync(nullptr, &session, nullptr);

        EXPECT_EQ(dataBase->Params(), c.params);
        EXPECT_EQ(ui::TsiLangDispatcher::Main().ActiveLanguage(), c.language);
        // The very object handed over is in use, not a copy, so the host keeps ownership.
        EXPECT_EQ(dataBase->Handle(), &session);
        // Needs a LIKE that tells upper from lower case: with the row '*bde*x' present, this count
        // is 0 and the lower-case one below is 1.
        EXPECT_EQ(count(session, "name like '*BDE*%'"), 0);
        EXPECT_EQ(count(session, "name = 'OTHER' and c_value = 'kept'"), 1);
        // The expected count comes from the case's own rows: 1 where '*bde*x' was inserted,
        // otherwise 0.
        qint64 lowerCase = 0;
        for (const Row& r : c.rows)
            lowerCase += QString::fromLatin1(r.name).startsWith(QLatin1String("*bde*")) ? 1 : 0;
        EXPECT_EQ(count(session, "name like '*bde*%'"), lowerCase) << "neither read nor deleted";
        EXPECT_EQ(session.queryValue(QStringLiteral("select QUIRA.PKG_QUIRA.Get_Empresa from dual")).i, 7);
    }
    EXPECT_TRUE(bool(ui::Application().OnException)) << "the error dialog handles the application's exceptions";

    // A QPointer turns null when its object is destroyed, so the form's end can be observed later
    // without touching freed memory. It has to be taken before the release.
    QPointer<QObject> report = ui::Application().FindComponent(QStringLiteral("F_PesquisaGlobal5Report"));
    libExit();
    for (const char* name : {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_Erro", "DataModule_Library"})
        EXPECT_EQ(ui::Application().FindComponent(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_FALSE(report.isNull()) << "the report lookup stays until the library unloads";
    // Looked up again by name, because the dataBase pointer from before the release must no longer
    // be used.
    EXPECT_EQ(db::Database::find(QStringLiteral("Data_Base")), nullptr);
    EXPECT_FALSE(bool(ui::Application().OnException));
    // The host's session is still open.
    EXPECT_EQ(sessions.back()->queryValue(QStringLiteral("select count(*) from dual")).i, 1);

    dlclose(library);
    // RTLD_NOLOAD loads nothing and returns a handle only if the library is still mapped. That
    // handle counts as a reference of its own and needs its own dlclose.
    if (void* still = dlopen(QUIRA_MODULE_LIBRARY, RTLD_NOW | RTLD_NOLOAD))
        dlclose(still);   // the library stays mapped, and so may the report lookup
    else
        EXPECT_TRUE(report.isNull()) << "unloading freed the report lookup";
}

// The process may keep the library's code after the host unloads it (then a new load runs no
// load work): a host that loads it again finds it working after DBSync, twice over.
TEST(HostLibrary, LoadedAgainInTheSameProcessItWorksAfterDBSync)
{
    // From the second round on, the code may still be mapped and its load-time work may not run
    // again, so DBSync has to bring back what LibExit released.
    for (int load = 1; load <= 3; ++load) {
        SCOPED_TRACE(load);
        void* library = dlopen(QUIRA_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto dbSync = reinterpret_cast<erp::DBSyncExport>(dlsym(library, "DBSync"));
        auto libExit = reinterpret_cast<erp::LibExitExport>(dlsym(library, "LibExit"));
        ASSERT_TRUE(dbSync && libExit);

        // Lives until the end of the round and so outlasts both LibExit and dlclose, as a host's
        // session would.
        auto session = test::openSchemaConnection();
        session->execute(QStringLiteral("insert into quira.quira_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)"));
        ASSERT_NO_THROW(dbSync(nullptr, session.get(), nullptr));
        db::Database* dataBase = db::Database::find(QStringLiteral("Data_Base"));
        ASSERT_NE(dataBase, nullptr);
        EXPECT_EQ(dataBase->Handle(), session.get());
        EXPECT_EQ(dataBase->Params(), QStringList{QStringLiteral("LANGUAGE=2")});
        // Checked after DBSync and not straight after dlopen, since on a repeated load only DBSync
        // can be relied on to have created these.
        for (const char* name : {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_PesquisaGlobal5Report",
                                 "F_Erro", "DataModule_Library"})
            EXPECT_NE(ui::Application().FindComponent(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_TRUE(bool(ui::Application().OnException));

        libExit();
        EXPECT_EQ(db::Database::find(QStringLiteral("Data_Base")), nullptr);
        dlclose(library);
    }
}

// Loading registers the contract units first: when the first of the singletons comes into being,
// the fourteen port types are already there, in the namespaces the settings give.
TEST(HostLibrary, RegistersTheContractsBeforeItsSingletons)
{
    // Must be set before the load, because the contracts are registered during it and take their
    // namespaces from this setting.
    setenv("QUIRA_WS_ROUTE_MONITORING", "https://rota.test", 1);
    soap::InvokableRegistry& registry = soap::InvokableRegistry::instance();
    // Needs a process in which no contract has been registered yet, otherwise the count seen by
    // the filter would prove nothing about the order.
    ASSERT_EQ(registry.portTypeCount(), 0);

    // An application-wide filter sees the first event of the first form the library creates.
    struct FirstForm : QObject {
        soap::InvokableRegistry& registry;
        // -1 means that no widget has had an event yet, which keeps that case apart from a form
        // created while the registry held 0 port types.
        int portTypesThen = -1;
        explicit FirstForm(soap::InvokableRegistry& r) : registry(r) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Takes the count once, at the first widget event; events of objects that are not
            // widgets are passed over.
            if (portTypesThen < 0 && watched->isWidgetType())
                portTypesThen = registry.portTypeCount();
            return QObject::eventFilter(watched, event);
        }
    } firstForm(registry);
    // Installed on the application object, the filter sees the events of other objects too. It is
    // removed right after the load, before an assertion can leave the function and destroy
    // firstForm.
    qApp->installEventFilter(&firstForm);
    void* library = dlopen(QUIRA_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    qApp->removeEventFilter(&firstForm);
    ASSERT_NE(library, nullptr) << dlerror();

    EXPECT_NE(ui::Application().FindComponent(QStringLiteral("F_PesquisaGlobal")), nullptr);
    EXPECT_EQ(firstForm.portTypesThen, 14) << "registered before the singletons";
    EXPECT_EQ(registry.portTypeCount(), 14);
    for (const char* portType : {"SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost"})
        EXPECT_EQ(registry.portType(QString::fromLatin1(portType))->ns,
                  QStringLiteral("https://rota.test/sivirafull/Service.asmx")) << portType;

    // DBSync is not called in this test, so LibExit also has to work when no session was ever
    // handed over.
    auto libExit = reinterpret_cast<erp::LibExitExport>(dlsym(library, "LibExit"));
    ASSERT_TRUE(libExit);
    libExit();
    dlclose(library);
    unsetenv("QUIRA_WS_ROUTE_MONITORING");
}

} // namespace

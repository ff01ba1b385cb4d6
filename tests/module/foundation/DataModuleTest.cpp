/*
 * Checks the data module that owns the database connection, and the installation settings that
 * supply its role password. The fixture puts a valid password in the environment and creates the
 * module; the tests then open Database1 over a test schema connection and look at the company it
 * selects or the error it raises. Opening reads the password, so a test can replace it after the
 * module exists. Settings are looked up in the environment first and then in the file named by
 * QUIRA_SETTINGS.
 */
#include "ModuleTestDatabase.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/InstallationSettings.h"
#include "module/foundation/U_Datamodule_Library.h"
#include "platform/db/Database.h"
#include "platform/ui/Languages.h"
#include "platform/ui/grid/GridStyles.h"

#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Letters and digits only, because a password with quotes or spaces is refused when the connection
// opens.
const char* const TestRolePassword = "TESTROLE0123456789ABCDEFGHIJK";

class DataModuleLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QUIRA_ROLE_PASSWORD", TestRolePassword);
        module = ui::TDataModule::Create<TDataModule_Library>(nullptr);
    }
    // Unsetting also cleans up after a test that put its own password in the variable.
    void TearDown() override
    {
        module->Free();
        qunsetenv("QUIRA_ROLE_PASSWORD");
    }

    TDataModule_Library* module = nullptr;
};

TEST_F(DataModuleLibrary, HoldsTheConnectionTheDispatcherAndTheStyleSheets)
{
    EXPECT_EQ(module->Database1->DatabaseName(), QStringLiteral("Data_Base"));
    // The connection can be found by its name, and the lookup gives the module's own object, not a
    // second one.
    EXPECT_EQ(db::Database::find(QStringLiteral("Data_Base")), module->Database1);
    EXPECT_FALSE(module->Database1->Connected());
    EXPECT_EQ(module->Database1->ParamValue(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    EXPECT_FALSE(module->Database1->HasParam(QStringLiteral("PASSWORD")));
    EXPECT_EQ(module->siLangDispatcher_Main, &ui::TsiLangDispatcher::Main());
    EXPECT_EQ(module->siLangDispatcher_Main->ActiveLanguage(), 1);
    EXPECT_EQ(module->Default->Caption(), QStringLiteral("Windows Standard"));
    EXPECT_EQ(module->Default2->Caption(), QStringLiteral("Windows Standard"));
}

TEST_F(DataModuleLibrary, AConnectionOpeningOnItsOwnTakesTheDefaultCompany)
{
    struct Case {
        const char* parameter;   // null: absent
        int company;
    };
    // A missing, empty or non-numeric company falls back to 1 without an error: "doze" gives 1,
    // while "12" gives 12.
    const Case cases[] = {{"DEFAULT COMPANY=12", 12}, {nullptr, 1}, {"DEFAULT COMPANY=doze", 1}, {"DEFAULT COMPANY=", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter ? c.parameter : "absent");
        // The company parameter takes effect on opening, so each case closes the connection and
        // sets its parameters before it opens again.
        module->Database1->Close();
        module->Database1->SetParams(c.parameter ? QStringList{QString::fromLatin1(c.parameter)} : QStringList{});
        module->Database1->OpenWith(test::openSchemaConnection(), true);
        EXPECT_EQ(EmpresaAtual(), QVariant(c.company));
    }
    module->SetEmpresa(33);
    EXPECT_EQ(EmpresaAtual(), QVariant(33));
}

TEST_F(DataModuleLibrary, TheRolePasswordComesFromTheInstallationAndNeverShows)
{
    struct Case {
        const char* what;
        const char* password;   // null: not configured
        const char* message;    // part of the message
    };
    const Case cases[] = {
        {"not configured", nullptr, "(ROLE PASSWORD)"},
        {"not a plain word", "ABC' OR 'X", "só pode ter letras, dígitos"},
    };
    // Points to a file that does not exist, so that a settings file on the machine cannot supply
    // the password in the unconfigured case.
    qputenv("QUIRA_SETTINGS", "/nonexistent/installation.conf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.password)
            qputenv("QUIRA_ROLE_PASSWORD", c.password);
        else
            qunsetenv("QUIRA_ROLE_PASSWORD");
        try {
            module->Database1->OpenWith(test::openSchemaConnection(), true);
            ADD_FAILURE() << "opened";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
            // The message may state the rule for a password but must not repeat the refused one.
            if (c.password) {
                EXPECT_FALSE(e.message().contains(QString::fromUtf8(c.password)));
            }
        }
        // A failed opening has to leave the connection closed.
        EXPECT_FALSE(module->Database1->Connected());
    }
    qunsetenv("QUIRA_SETTINGS");
}

TEST(InstallationSettings, TheEnvironmentComesFirstThenAFileOnlyItsOwnerCanRead)
{
    const QString file = test::makeTempDir() + QStringLiteral("/installation.conf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines starting with # are ignored and the spaces around the equals sign are dropped, so the
    // value read back is exactly "FROMFILE123".
    f.write("# site settings\nROLE PASSWORD = FROMFILE123\nDATABASE DRIVER=SQLITE\n");
    f.close();
    qputenv("QUIRA_SETTINGS", file.toLocal8Bit());
    qunsetenv("QUIRA_ROLE_PASSWORD");

    // Read permission for group and others is enough to have the file refused. The error names the
    // file, so it can be corrected, but not the value in it.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    try {
        installationSetting(QStringLiteral("ROLE PASSWORD"));
        ADD_FAILURE() << "a file others can read was accepted";
    } catch (const EInstallationSettings& e) {
        EXPECT_TRUE(e.message().contains(file));
        EXPECT_FALSE(e.message().contains(QLatin1String("FROMFILE123")));
    }

    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(installationSetting(QStringLiteral("ROLE PASSWORD")), std::optional<QString>(QStringLiteral("FROMFILE123")));
    EXPECT_EQ(installationSetting(QStringLiteral("MISSING")), std::nullopt);
    // The file still holds FROMFILE123, so getting FROMENV proves that the environment wins.
    qputenv("QUIRA_ROLE_PASSWORD", "FROMENV");
    EXPECT_EQ(installationSetting(QStringLiteral("ROLE PASSWORD")), std::optional<QString>(QStringLiteral("FROMENV")));
    qunsetenv("QUIRA_ROLE_PASSWORD");
    qunsetenv("QUIRA_SETTINGS");
}

} // namespace

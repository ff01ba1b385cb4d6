// The library's main unit in-process: the screen of an export under the three-hour clock rule, and
// the life of the shared singletons from load to unload.

#include "../foundation/ModuleTestDatabase.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/U_Datamodule_Library.h"
#include "module/foundation/U_Erro.h"
#include "module/host/Exports.h"
#include "module/host/K30516_TR70249.h"
#include "platform/base/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Bodies standing in for a job and a screen of another subsystem.
TF_Enviar_Pagamento_Banco** receivedRemessa = nullptr;
// Both pointers are compared by address and not dereferenced here, so a test may pass values that
// point at no object.
TF_Enviar_Pagamento_Banco_Senha* receivedSenha = nullptr;
// Records both arguments before it looks at them, so a call with a null senha still leaves its
// trace and then ends in EAbort. One body thus serves the hand-over check and the exception check.
void GeraPagamentoEletronicoTeste(TF_Enviar_Pagamento_Banco** remessa, TF_Enviar_Pagamento_Banco_Senha* senha)
{
    receivedRemessa = remessa;
    receivedSenha = senha;
    if (!senha)
        throw EAbort();
}

class TF_Tela_Teste : public ui::TForm {
public:
    explicit TF_Tela_Teste(QObject* owner) : ui::TForm(owner, QStringLiteral("F_Tela_Teste")) {}
};
// Slot the screen export works with: the tests expect null once a modal run has ended and the live
// form after a non-modal call.
TF_Tela_Teste* F_Tela_Teste = nullptr;

} // namespace

QUIRA_PAYMENT_FILE_EXPORT(ex_gera_pagamento_eletronico_teste, GeraPagamentoEletronicoTeste)
QUIRA_SCREEN_EXPORT(ex_tela_teste, TF_Tela_Teste, F_Tela_Teste)

namespace {

const QString ClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// Gives each test a database whose server time it can set and replaces the modal loop with a
// recorder. The hooks live in the application object, outside the fixture, so they are set and
// removed around each test.
class ScreenExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetScriptFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        // Plays the user: it notes which form was shown modally and answers mrOk at once, so the
        // modal call returns without a real event loop.
        ui::Application().SetModalDriver([this](ui::TForm& form) {
            shownModally << form.objectName();
            form.SetModalResult(ui::mrOk);
        });
    }
    // The modal driver captures this fixture, so it has to be gone before the fixture is
    // destroyed. The fixed clock would otherwise reach the next test.
    void TearDown() override
    {
        ui::Application().SetModalDriver({});
        ui::SetScriptFailureHandler({});
        Clock::reset();
    }

    // Server at `server`, workstation `offsetSeconds` later.
    void setClocks(const QDateTime& server, qint64 offsetSeconds)
    {
        // The server time comes from the database and the workstation time from Clock. A positive
        // offset puts the workstation ahead, a negative one behind.
        db.setServerNow(server);
        Clock::setFixed(server.addSecs(offsetSeconds));
    }

    test::ModuleTestDatabase db;
    QStringList shownModally;
};

TEST_F(ScreenExport, AModalScreenNeedsTheClocksWithinThreeHours)
{
    struct Case {
        const char* what;
        qint64 offsetSeconds;
        bool shown;
    };
    const qint64 threeHours = 3 * 60 * 60;
    // The limit is inclusive on both sides: 3 * 60 * 60 = 10800 seconds still shows the form,
    // 10801 seconds in either direction gives the warning instead.
    const Case cases[] = {
        {"same time", 0, true},
        {"exactly three hours ahead", threeHours, true},
        {"exactly three hours behind", -threeHours, true},
        {"three hours and one second ahead", threeHours + 1, false},
        {"three hours and one second behind", -threeHours - 1, false},
    };
    const QDateTime server(QDate(2024, 5, 10), QTime(10, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shownModally.clear();
        setClocks(server, c.offsetSeconds);
        // A fresh dialog scope per case keeps an expectation of one case from being met by the
        // next.
        ui::TScopedDialogs dialogs;
        if (!c.shown)
            dialogs->ExpectMessage(ui::mtWarning, ClockWarning, ui::mrOk);
        // The QPointer turns null when the form is destroyed, which is how the release is seen
        // after the call.
        QPointer<ui::TForm> form = ui::TForm::Create<ui::TForm>(&ui::Application(), QStringLiteral("F_Teste"));
        host::MostraFormulario(form, true);
        EXPECT_EQ(shownModally, c.shown ? QStringList{QStringLiteral("F_Teste")} : QStringList{});
        EXPECT_TRUE(form.isNull()) << "the form is freed either way";
        // Zero pending means that an expected warning was really raised, not just allowed.
        EXPECT_EQ(dialogs->PendingCount(), 0);
    }
}

TEST_F(ScreenExport, EntryPointsHandTheirArgumentsToTheBodyAndAddNoHandling)
{
    auto* remessa = reinterpret_cast<TF_Enviar_Pagamento_Banco**>(0x1000);
    auto* senha = reinterpret_cast<TF_Enviar_Pagamento_Banco_Senha*>(0x2000);
    ex_gera_pagamento_eletronico_teste(remessa, senha);
    EXPECT_EQ(receivedRemessa, remessa);
    EXPECT_EQ(receivedSenha, senha);
    // The body throws for the null senha, and the EAbort has to come through the entry point to
    // the caller unchanged.
    EXPECT_THROW(ex_gera_pagamento_eletronico_teste(remessa, nullptr), EAbort);

    // Equal clocks, so the three-hour rule lets the modal call below through.
    setClocks(QDateTime(QDate(2024, 5, 10), QTime(10, 0, 0)), 0);
    ex_tela_teste(nullptr, true);
    EXPECT_EQ(shownModally, QStringList{QStringLiteral("F_Tela_Teste")});
    EXPECT_EQ(F_Tela_Teste, nullptr);
    EXPECT_EQ(ui::Application().FindComponent(QStringLiteral("F_Tela_Teste")), nullptr);

    // A non-modal form outlives the call, so the test frees it and clears the global itself.
    ex_tela_teste(nullptr, false);
    ASSERT_NE(F_Tela_Teste, nullptr);
    EXPECT_TRUE(F_Tela_Teste->isVisible());
    F_Tela_Teste->Free();
    F_Tela_Teste = nullptr;
}

TEST_F(ScreenExport, ANonModalScreenIsShownWhateverTheClocksSay)
{
    // Five hours apart is beyond what a modal screen accepts, yet no warning is expected here.
    setClocks(QDateTime(QDate(2024, 5, 10), QTime(10, 0, 0)), 5 * 60 * 60);
    ui::TScopedDialogs dialogs;
    QPointer<ui::TForm> form = ui::TForm::Create<ui::TForm>(&ui::Application(), QStringLiteral("F_Teste"));
    host::MostraFormulario(form, false);
    ASSERT_FALSE(form.isNull()) << "a non-modal screen stays open";
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(shownModally.isEmpty());
    EXPECT_TRUE(dialogs->Shown().isEmpty());
    form->Free();
}

TEST(LibraryLife, LibExitFreesFiveSingletonsAndTheUnloadTheReportLookup)
{
    host::CriaFormulariosBiblioteca();
    // The expected creation order. The component list is filtered by these names, so other
    // components of the application do not disturb the comparison.
    const QStringList order{QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
                            QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_PesquisaGlobal5Report"),
                            QStringLiteral("F_Erro"), QStringLiteral("DataModule_Library")};
    QStringList created;
    for (QObject* c : ui::Application().ComponentList())
        if (order.contains(c->objectName()))
            created << c->objectName();
    EXPECT_EQ(created, order);
    ASSERT_TRUE(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report && F_Erro
                && DataModule_Library);
    EXPECT_FALSE(F_Erro->isVisible());
    EXPECT_FALSE(DataModule_Library->Database1->Connected()) << "no connection at load";

    auto connection = test::openSchemaConnection();
    host::DBSync(connection.get());
    EXPECT_TRUE(bool(ui::Application().OnException));

    // Weak pointers taken before the release tell a destroyed object from a global that was merely
    // set to null.
    QPointer<QObject> report = F_PesquisaGlobal5Report;
    QPointer<QObject> dataModule = DataModule_Library;
    host::LibExit();
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_TRUE(dataModule.isNull());
    EXPECT_EQ(db::Database::find(QStringLiteral("Data_Base")), nullptr);
    EXPECT_FALSE(bool(ui::Application().OnException)) << "the host's application gets its hook back";
    // The report lookup has to outlive LibExit: both its global and the object are still there
    // until LiberaAoDescarregar runs below.
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_FALSE(report.isNull());

    // The host's session survives the release.
    EXPECT_EQ(connection->queryValue(QStringLiteral("select count(*) from dual")).i, 1);

    host::LiberaAoDescarregar();
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    EXPECT_TRUE(report.isNull());
}

TEST(LibraryLife, DBSyncRefusesAMissingHandle)
{
    EXPECT_THROW(host::DBSync(nullptr), Exception);
}

} // namespace

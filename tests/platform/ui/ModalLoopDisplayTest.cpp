// Modal shows in their own message loops on a real X display (a private Xvfb): a dialog closed
// by a click queued in its loop, over a form whose re-activation fails.

#include "tests/platform/ui/DisplayTestSupport.h"
#include "tests/platform/ui/ModalReactivation.h"

#include <QApplication>

namespace quira::ui::test {
namespace {

const bool onDisplay = quira::test::RequestDisplay();

using ModalLoopTest = DisplayTest;

TEST_F(ModalLoopTest, AQueuedCloseEndsTheShowAndTheErrorsOfTheFormBelowAreShownInTheirOwnLoops)
{
    ASSERT_TRUE(onDisplay);
    TScopedDialogs dialogs;
    Watchdog watchdog;
    ModalReactivation s;
    s.respondFromTheLoops();
    s.owner->Show();
    Application().ProcessMessages();
    s.failingActivations = QStringList{QStringLiteral("Falha ao reativar"), QStringLiteral("Falha de novo")};

    EXPECT_EQ(s.dialog->ShowModal(), mrOk);
    EXPECT_EQ(s.shownErrors, (QStringList{QStringLiteral("Falha ao reativar"), QStringLiteral("Falha de novo")}));
    EXPECT_FALSE(s.dialog->Modal());
    EXPECT_FALSE(s.errorBox->Modal());
    EXPECT_FALSE(s.errorBox->isVisible());

    s.owner->B_OK->click();
    EXPECT_EQ(s.shownErrors.value(2), QStringLiteral("Falha sem relação"));
    EXPECT_EQ(s.dialog->ShowModal(), mrOk);
}

// The window system may activate a window after a modal show has begun over it (the activation
// asked for when that window was shown arrives late): the form below stays inactive, its
// activation handler does not run, and the modal form stays the active one.
TEST_F(ModalLoopTest, ALateActivationOfTheFormBelowAModalShowLeavesTheModalFormActive)
{
    ASSERT_TRUE(onDisplay);
    Watchdog watchdog;
    auto* below = TForm::Create<ModalProbe>(&Application(), QStringLiteral("F_Abaixo"));
    auto* dialog = TForm::Create<ModalProbe>(below, QStringLiteral("F_Modal"));
    below->Show();
    int activations = 0;
    below->OnActivate = [&activations](QObject*) { ++activations; };
    TForm* active = nullptr;
    bool belowActive = true;
    QTimer::singleShot(0, dialog, [&] {
        // What the window system's late focus change does.
        QApplication::setActiveWindow(below);
        EXPECT_TRUE(below->isActiveWindow());
        active = Application().ActiveForm();
        belowActive = below->Active();
        dialog->B_OK->click();
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(active, dialog);
    EXPECT_FALSE(belowActive);
    EXPECT_EQ(activations, 1);   // only when the dialog's show ended
    EXPECT_EQ(Application().ActiveForm(), below);
    delete below;
}

} // namespace
} // namespace quira::ui::test

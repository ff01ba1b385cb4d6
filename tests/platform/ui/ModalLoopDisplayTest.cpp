// Modal shows in their own message loops on a real X display (a private Xvfb): a dialog closed
// by a click queued in its loop, over a form whose re-activation fails.

#include "tests/platform/ui/DisplayTestSupport.h"
#include "tests/platform/ui/ModalReactivation.h"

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

} // namespace
} // namespace quira::ui::test

// Modal shows in their own message loops on a real X display (a private Xvfb): a dialog closed
// by a click queued in its loop, over a form whose re-activation fails. A show that stayed
// modal here would never return; the watchdog turns that into a failure.

#include "tests/platform/ui/ModalReactivation.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnv.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace quira::ui::test {
namespace {

const bool onDisplay = quira::test::RequestDisplay();

// Ends the process when a modal loop never returns.
class Watchdog {
public:
    Watchdog()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            std::fprintf(stderr, "A modal show did not return: its message loop is still running\n");
            std::fflush(stderr);
            std::_Exit(2);
        });
        timer_.start(20000);
    }

private:
    QTimer timer_;
};

class ModalLoopTest : public UiTest {
protected:
    void SetUp() override
    {
        if (!quira::test::DisplayAvailable())
            GTEST_SKIP() << "no X display: " << quira::test::DisplayProblem().toStdString();
        UiTest::SetUp();
    }
};

TEST_F(ModalLoopTest, AQueuedCloseEndsTheShowAndTheErrorsOfTheFormBelowAreShownInTheirOwnLoops)
{
    ASSERT_TRUE(onDisplay);
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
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

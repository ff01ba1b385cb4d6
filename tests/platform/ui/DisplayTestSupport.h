#pragma once
// Tests whose modal shows run in real message loops on a private X display (the binary asks
// for one with RequestDisplay). A show that stayed modal would never return: the watchdog
// turns that into a failure of the process instead of a hang.

#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnv.h"

#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace quira::ui::test {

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

// Skips when the display could not be had; otherwise the screen tests' usual frame.
class DisplayTest : public UiTest {
protected:
    void SetUp() override
    {
        if (!quira::test::DisplayAvailable())
            GTEST_SKIP() << "no X display: " << quira::test::DisplayProblem().toStdString();
        ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        UiTest::SetUp();
    }
};

} // namespace quira::ui::test

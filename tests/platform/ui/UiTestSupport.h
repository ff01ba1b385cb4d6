#pragma once
// Helpers of the screen-layer tests: keys sent the way the window system delivers them, and
// the scripted failures wired to the test framework.

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/KeyInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace quira::ui::test {

using quira::test::PressKey;

// The widget that gets the keys of a form: its active control.
inline QWidget* FocusTarget(TForm* form)
{
    TControl* c = form->ActiveControl();
    QWidget* w = c ? c->Widget() : form;
    return w->focusProxy() ? w->focusProxy() : w;
}

// Scripted failures (unexpected dialogs, unused answers, modal forms left open) fail the test.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetScriptFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    void TearDown() override
    {
        Application().SetModalDriver({});
        Application().FreeComponents();
        Application().ProcessMessages();
        SetScriptFailureHandler({});
    }
};

} // namespace quira::ui::test

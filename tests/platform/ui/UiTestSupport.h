#pragma once
// Helpers of the screen-layer tests: keys sent the way the window system delivers them, and
// the scripted failures wired to the test framework.

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace quira::ui::test {

// Press and release of a key on a widget (the focused control, usually).
inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QString t = text;
    if (t.isEmpty()) {
        if (key == Qt::Key_Return)
            t = QStringLiteral("\r");
        else if (key == Qt::Key_Escape)
            t = QString(QChar(27));
        else if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
            t = QString(QChar(key)).toLower();
    }
    QKeyEvent press(QEvent::KeyPress, key, mods, t);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, t);
    QCoreApplication::sendEvent(widget, &release);
}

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

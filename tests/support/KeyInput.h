#pragma once
// Keys sent to a widget the way the window system delivers them, for the screen tests.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quira::test {

// Press and release of a key on a widget (the focused control, usually). Without `text` the key
// carries the character the window system would give it.
inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QString t = text;
    if (t.isEmpty()) {
        if (key == Qt::Key_Return)
            t = QStringLiteral("\r");
        else if (key == Qt::Key_Escape)
            t = QString(QChar(27));
        else if (key == Qt::Key_Backspace)
            t = QString(QChar(8));
        else if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
            t = QString(QChar(key)).toLower();
    }
    QKeyEvent press(QEvent::KeyPress, key, mods, t);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, t);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace quira::test

/*
 * Holds menu trees and turns key presses and pop-up choices into OnClick calls. Shortcuts are
 * brought to one normal form when an item is created and again when a key comes in, so plain
 * equality finds the match. A key travels from TMenu::IsShortCut through FindShortCut to Click,
 * while Popup copies the tree into a temporary QMenu whose actions call Click. Items add
 * themselves to the list of their menu or parent item on creation.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/Forms.h"

#include <QKeySequence>
#include <QMenu>

namespace quira::ui {

// Makes equivalent keys compare equal: Ctrl with the keypad's Enter becomes Ctrl+Return, and
// Backtab, which Qt reports for Shift+Tab, becomes Tab with its Shift kept.
TShortCut NormalizeShortCut(TShortCut shortcut)
{
    Qt::Key key = shortcut.key();
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    return QKeyCombination(shortcut.keyboardModifiers() & ~Qt::KeypadModifier, key);
}

bool HasShortCut(TShortCut shortcut)
{
    const int key = shortcut.key();
    // Qt's default key combination holds Key_unknown rather than 0, so both mean no shortcut.
    return key != 0 && key != Qt::Key_unknown;
}

TShortCut TextToShortCut(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('+'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return TShortCut();
    Qt::KeyboardModifiers mods;
    // Every part but the last must be a modifier, and one unknown name voids the whole text.
    // "Ctrl+Shift+Del" gives Control and Shift here; "Del" becomes Delete below.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString m = parts[i].trimmed().toLower();
        if (m == QLatin1String("ctrl"))
            mods |= Qt::ControlModifier;
        else if (m == QLatin1String("shift"))
            mods |= Qt::ShiftModifier;
        else if (m == QLatin1String("alt"))
            mods |= Qt::AltModifier;
        else
            return TShortCut();
    }
    // The menu designer's key names that Qt spells otherwise.
    QString keyName = parts.last().trimmed();
    const QString lower = keyName.toLower();
    if (lower == QLatin1String("enter"))
        keyName = QStringLiteral("Return");
    else if (lower == QLatin1String("ins"))
        keyName = QStringLiteral("Insert");
    else if (lower == QLatin1String("del"))
        keyName = QStringLiteral("Delete");
    else if (lower == QLatin1String("escape"))
        keyName = QStringLiteral("Esc");
    const QKeySequence seq = QKeySequence::fromString(keyName, QKeySequence::PortableText);
    if (seq.isEmpty() || seq[0].key() == Qt::Key_unknown || seq[0].keyboardModifiers() != Qt::NoModifier)
        return TShortCut();
    return NormalizeShortCut(QKeyCombination(mods, seq[0].key()));
}

QString ShortCutToText(TShortCut shortcut)
{
    if (!HasShortCut(shortcut))
        return {};
    return QKeySequence(shortcut).toString(QKeySequence::PortableText);
}

// ---------------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TMenu* menu, const QString& name, const QString& caption, TShortCut shortcut)
    : QObject(menu), menu_(menu), caption_(caption), shortcut_(NormalizeShortCut(shortcut))
{
    setObjectName(name);
    SetClassName(this, QStringLiteral("TMenuItem"));
    if (menu) {
        menu->items_.append(this);
        if (TComponentOwner* owner = OwnerOf(menu))
            quira::ui::SetOwner(this, dynamic_cast<QObject*>(owner));
    }
}

TMenuItem::TMenuItem(TMenuItem* parentItem, const QString& name, const QString& caption, TShortCut shortcut)
    : QObject(parentItem),
      menu_(parentItem ? parentItem->menu_ : nullptr),
      parentItem_(parentItem),
      caption_(caption),
      shortcut_(NormalizeShortCut(shortcut))
{
    setObjectName(name);
    SetClassName(this, QStringLiteral("TMenuItem"));
    if (parentItem) {
        parentItem->items_.append(this);
        if (TComponentOwner* owner = OwnerOf(parentItem))
            quira::ui::SetOwner(this, dynamic_cast<QObject*>(owner));
    }
}

TMenuItem::~TMenuItem()
{
    // A nested item can have menu_ set too but is listed only in its parent item, so parentItem_
    // is tested first.
    if (parentItem_)
        parentItem_->items_.removeAll(this);
    else if (menu_)
        menu_->items_.removeAll(this);
}

void TMenuItem::Click()
{
    if (!enabled_)
        return;
    // A modal result set by the handler closes the form when the outermost scope ends, not in the
    // middle of OnClick.
    TEventScope scope;
    if (OnClick)
        OnClick(this);
}

// Depth-first search that expects a normalized shortcut. A disabled item also shuts off everything
// below it, visibility plays no part, and the first match wins when items share a shortcut.
TMenuItem* TMenuItem::FindShortCut(TShortCut shortcut)
{
    if (!enabled_)
        return nullptr;
    if (HasShortCut(shortcut_) && shortcut_ == shortcut)
        return this;
    for (TMenuItem* item : items_)
        if (TMenuItem* found = item->FindShortCut(shortcut))
            return found;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

TMenu::TMenu(QObject* owner, const QString& name, const QString& className) : QObject(owner)
{
    setObjectName(name);
    SetClassName(this, className);
    quira::ui::SetOwner(this, owner);
}

TMenu::~TMenu()
{
    // The items are children of the menu and go with it; they must not unlink from a menu that
    // is already half gone.
    for (TMenuItem* item : items_)
        item->menu_ = nullptr;
    items_.clear();
}

bool TMenu::IsShortCut(TShortCut shortcut)
{
    const TShortCut sc = NormalizeShortCut(shortcut);
    if (!HasShortCut(sc))
        return false;
    for (TMenuItem* item : items_) {
        if (TMenuItem* found = item->FindShortCut(sc)) {
            // The key counts as taken even if the item has no OnClick. Returning at once also
            // avoids walking items_ further after a handler that changed it.
            found->Click();
            return true;
        }
    }
    return false;
}

TPopupMenu::TPopupMenu(QObject* owner, const QString& name, const QString& className)
    : TMenu(owner, name, className)
{
}

void TPopupMenu::Popup(int x, int y)
{
    // Runs before the tree is read, so the handler can still change the items for this showing.
    if (OnPopup)
        OnPopup(this);
    QMenu menu;
    std::function<void(QMenu*, const QList<TMenuItem*>&)> build = [&](QMenu* target, const QList<TMenuItem*>& items) {
        for (TMenuItem* item : items) {
            if (!item->Visible())
                continue;
            if (item->IsLine()) {
                target->addSeparator();
                continue;
            }
            if (item->Count() > 0) {
                QList<TMenuItem*> children;
                for (int i = 0; i < item->Count(); ++i)
                    children << item->Items(i);
                build(target->addMenu(item->Caption()), children);
                continue;
            }
            QAction* action = target->addAction(item->Caption());
            action->setEnabled(item->Enabled());
            // Only checked items are made checkable. Choosing one toggles just the temporary
            // action; the item's own mark is left to its handler.
            action->setCheckable(item->Checked());
            action->setChecked(item->Checked());
            if (HasShortCut(item->ShortCut()))
                action->setShortcut(QKeySequence(item->ShortCut()));
            // The item may be destroyed while the menu is open, or by its own handler; the guard
            // then turns null.
            QPointer<TMenuItem> guard(item);
            QObject::connect(action, &QAction::triggered, [guard] {
                if (!guard)
                    return;
                // The scope encloses the catch, so a pending modal close waits until the error is
                // handled. Exceptions are stopped here because they must not pass through Qt's
                // event loop.
                TEventScope scope;
                try {
                    guard->Click();
                } catch (...) {
                    Application().HandleException(guard);
                }
            });
        }
    };
    build(&menu, ItemList());
    // Blocks until the menu closes; x and y are screen coordinates.
    menu.exec(QPoint(x, y));
}

TMainMenu::TMainMenu(QObject* owner, const QString& name, const QString& className)
    : TMenu(owner, name, className)
{
}

} // namespace quira::ui

#pragma once
// Menus: pop-up menus and main menus whose items carry shortcuts. A shortcut is matched by the
// form before the focused control sees the key (see TForm::IsShortCut), so that a menu item such
// as Sair1 (Esc) clicks its button while any control has the focus. The items are components
// of the menu's owner (a form lists them among its components).

#include "platform/ui/Classes.h"

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace quira::ui {

// A shortcut: a key with its modifiers (Qt::Key_Escape; Qt::CTRL | Qt::Key_S).
using TShortCut = QKeyCombination;
inline TShortCut ShortCut(Qt::Key key, Qt::KeyboardModifiers shift = Qt::NoModifier)
{
    return QKeyCombination(shift, key);
}
// "Ctrl+S", "Alt+Enter", "Esc", "F3" (as the menu designer writes them); an empty or unknown
// text gives no shortcut.
TShortCut TextToShortCut(const QString& text);
QString ShortCutToText(TShortCut shortcut);
// Keypad Enter counts as Enter, and the keypad flag is ignored.
TShortCut NormalizeShortCut(TShortCut shortcut);
bool HasShortCut(TShortCut shortcut);

class TMenu;

class TMenuItem : public QObject {
public:
    // An item of `menu` (top level) or of `parentItem` (a submenu); the menu's owner owns it.
    TMenuItem(TMenu* menu, const QString& name, const QString& caption = {},
              TShortCut shortcut = TShortCut());
    TMenuItem(TMenuItem* parentItem, const QString& name, const QString& caption = {},
              TShortCut shortcut = TShortCut());
    ~TMenuItem() override;

    QString Name() const { return objectName(); }
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint) { hint_ = hint; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    TShortCut ShortCut() const { return shortcut_; }
    void SetShortCut(TShortCut shortcut) { shortcut_ = NormalizeShortCut(shortcut); }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    bool IsLine() const { return caption_ == QLatin1String("-"); }

    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int index) const { return items_.value(index); }
    TMenuItem* Parent() const { return parentItem_; }
    TMenu* Menu() const { return menu_; }

    TNotifyEvent OnClick;
    // Runs OnClick when the item is enabled.
    virtual void Click();

    // The enabled item of this subtree with the shortcut, or null.
    TMenuItem* FindShortCut(TShortCut shortcut);

private:
    friend class TMenu;
    TMenu* menu_ = nullptr;
    TMenuItem* parentItem_ = nullptr;
    QList<TMenuItem*> items_;
    QString caption_;
    QString hint_;
    TShortCut shortcut_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    int tag_ = 0;
};

class TMenu : public QObject {
public:
    TMenu(QObject* owner, const QString& name, const QString& className);
    ~TMenu() override;

    QString Name() const { return objectName(); }
    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int index) const { return items_.value(index); }
    QList<TMenuItem*> ItemList() const { return items_; }
    // Clicks the enabled item with this shortcut; true when one took it. Hidden items answer
    // their shortcuts too.
    bool IsShortCut(TShortCut shortcut);

private:
    friend class TMenuItem;
    QList<TMenuItem*> items_;
};

class TPopupMenu : public TMenu {
public:
    TPopupMenu(QObject* owner, const QString& name,
               const QString& className = QStringLiteral("TPopupMenu"));
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool autoPopup) { autoPopup_ = autoPopup; }
    TNotifyEvent OnPopup;
    // Shows the menu at a screen position (interactive use).
    void Popup(int x, int y);

private:
    bool autoPopup_ = true;
};

class TMainMenu : public TMenu {
public:
    TMainMenu(QObject* owner, const QString& name,
              const QString& className = QStringLiteral("TMainMenu"));
};

} // namespace quira::ui

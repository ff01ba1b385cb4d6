#pragma once
// What every control of a screen shares, in the class library's vocabulary: the component
// name (the QObject's objectName), the class name of the component model, the owner that lists
// it, the properties the screens touch (enabled, visible, colour, font colour, tab stop, tab
// order, caption, hint, position, size, alignment) and the events (OnClick, OnEnter, OnExit,
// OnChange, OnKeyPress, OnKeyDown).
//
// A control is a Qt widget class joined with TControl (see TWidgetControl). Properties read
// back what was set on the control itself: Enabled() and Visible() are the control's own
// flags, whatever its parents' state, as the class library keeps them.
//
// Focus, key and exit handling run through the form (TForm): entering and leaving a control
// calls EnterFocus/ExitFocus; a control that moves the focus back onto itself while it is being
// left (SetFocus in its exit handling) keeps the focus, and one whose exit handling throws keeps
// it too.

#include "platform/ui/Classes.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QResizeEvent>
#include <QString>
#include <QWidget>
#include <functional>

namespace quira::ui {

class TForm;

using TShiftState = Qt::KeyboardModifiers;
// The typed character; set it to 0 to swallow the key, or to another character to replace it.
using TKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;
// The key (a Qt::Key code) and the modifiers; set the key to 0 to swallow it.
using TKeyEvent = std::function<void(QObject* sender, int& key, TShiftState shift)>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// ---------------------------------------------------------------------------------------------
// Owners: a form, a data module and the application list what they own in creation order,
// non-visual components too, apart from the parent/child tree of the widgets, and free it
// when they go.
class TComponentOwner {
public:
    TComponentOwner() = default;
    TComponentOwner(const TComponentOwner&) = delete;
    TComponentOwner& operator=(const TComponentOwner&) = delete;
    virtual ~TComponentOwner();

    int ComponentCount() const;
    QObject* Components(int index) const;
    QList<QObject*> ComponentList() const;
    // By component name, ignoring case as the class library does; null when absent.
    QObject* FindComponent(const QString& name) const;
    template <class T>
    T* FindComponentAs(const QString& name) const { return dynamic_cast<T*>(FindComponent(name)); }

    void InsertComponent(QObject* component);
    void RemoveComponent(QObject* component);

protected:
    // Frees the owned components, the last created first (forms first get their OnDestroy).
    void DestroyComponents();

private:
    void compact() const;
    mutable QList<QPointer<QObject>> components_;
};

// Makes `owner` (a form, data module or the application; anything else is ignored) own
// `component`.
void SetOwner(QObject* component, QObject* owner);
TComponentOwner* OwnerOf(const QObject* component);
// The owner a control placed on `parent` gets: the nearest form or data module up the chain.
QObject* OwnerForParent(QWidget* parent);

// Frees a component the way the class library does: a form gets its OnDestroy first.
void FreeComponent(QObject* component);

// ---------------------------------------------------------------------------------------------
class TControl {
public:
    TControl(QWidget* self, const QString& className, const QString& name);
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl();

    QWidget* Widget() const { return self_; }
    QString Name() const { return self_->objectName(); }
    void SetName(const QString& name) { self_->setObjectName(name); }
    QString ClassName() const { return quira::ui::ClassName(self_); }
    bool InheritsFrom(const QString& ancestor) const { return quira::ui::InheritsFrom(self_, ancestor); }
    bool IsWindowed() const { return quira::ui::IsWindowed(self_); }

    // The nearest form up the parent chain (the form itself for a form's children; for a form,
    // the form that holds it, usually none).
    TForm* ParentForm() const;
    QWidget* Parent() const { return self_->parentWidget(); }
    TControl* ParentControl() const;
    void SetParent(QWidget* parent);
    // Controls placed directly on this one, in creation order.
    QList<TControl*> Controls() const;

    // --- state ---
    bool Enabled() const;
    virtual void SetEnabled(bool enabled);
    bool Visible() const;
    virtual void SetVisible(bool visible);
    bool Showing() const { return self_->isVisible(); }

    // --- position and size, relative to the parent ---
    int Left() const { return self_->x(); }
    int Top() const { return self_->y(); }
    int Width() const { return self_->width(); }
    int Height() const { return self_->height(); }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    virtual void SetBounds(int left, int top, int width, int height);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    // --- look ---
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color);
    QFont Font() const { return self_->font(); }
    void SetFont(const QFont& font);
    void SetFontBold(bool bold);

    // --- focus ---
    // Position among the windowed controls of the same parent.
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);
    // Windowed, with itself and every parent up to its form visible and enabled.
    bool CanFocus() const;
    bool Focused() const;
    // Makes this the active control of its form (running the exit and enter handling); throws
    // EInvalidOperation when the control cannot take the focus.
    void SetFocus();

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* menu);

    // --- events ---
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnChange;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyDown;

    // Runs OnClick, as a click of the user does (also for disabled controls when called from
    // code, as in the class library).
    virtual void Click();
    // The class library's steps, overridable; descendants call the base to keep the events.
    virtual void DoEnter();                    // OnEnter
    virtual void DoExit();                     // OnExit
    virtual void EnterFocus();                 // the control got the focus: DoEnter
    virtual void ExitFocus();                  // the control is being left: DoExit
    virtual void KeyDown(int& key, TShiftState shift);   // OnKeyDown
    virtual void KeyPress(QChar& key);                   // OnKeyPress
    virtual void Change();                               // OnChange
    // Keys a control keeps for itself instead of the form's Tab handling (a memo that wants tabs).
    virtual bool WantsTab() const { return false; }

    // Lays out the aligned controls placed on this one (top, bottom, left, right, client).
    void AlignControls();

protected:
    // A user's click through Qt: runs Click and hands a failure to the application.
    void UserClick();
    void UserChange();
    // Runs `work` as an event handler would: failures go to the application's exception handler.
    void RunHandler(const std::function<void()>& work);
    bool ShowPopupMenu(const QPoint& globalPos);

    virtual void ApplyColor(const QColor& color);
    virtual void ApplyFontColor(const QColor& color);
    virtual void ApplyCaption(const QString& caption) { (void)caption; }

private:
    void realignParent();

    QWidget* self_;
    QString caption_;
    QString hint_;
    TColor color_ = clDefault;
    TColor fontColor_ = clDefault;
    TAlign align_ = alNone;
    bool tabStop_ = false;
    int tag_ = 0;
    QPointer<TPopupMenu> popupMenu_;
};

// The control behind a widget: the widget itself or the nearest control up its parents (inner
// widgets of a compound control answer for the control).
TControl* ControlOf(QWidget* widget);
// The nearest form that holds `widget` (the widget itself when it is a form).
TForm* FormOf(QWidget* widget);
// Sort key of a control among its siblings in tab order.
qint64 TabKey(const QWidget* widget);

// A Qt widget class with the control behaviour. Concrete controls derive from it.
template <class W>
class TWidgetControl : public W, public TControl {
public:
    TWidgetControl(QWidget* parent, const QString& name, const QString& className)
        : W(parent), TControl(this, className, name)
    {
        // Controls are visible when created, also on a parent already shown.
        if (parent && parent->isVisible() && !quira::ui::InheritsFrom(this, QStringLiteral("TCustomForm")))
            this->show();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        W::resizeEvent(event);
        AlignControls();
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (!ShowPopupMenu(event->globalPos()))
            W::contextMenuEvent(event);
    }
};

} // namespace quira::ui

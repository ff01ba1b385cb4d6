/*
 * Implements ownership, layout, tab order, focus checks and event dispatch on top of plain Qt
 * widgets. Ownership is held twice, as a weak pointer in the owner's list and as a property on the
 * component, and SetOwner changes both. A change to an aligned control's bounds, visibility,
 * alignment or parent goes through realignParent to the AlignControls of the nearest control
 * above. Tab order rests on a number kept on each widget and drawn from one shared counter. User
 * actions enter through RunHandler, which catches failures, while direct calls such as Click let
 * them reach the caller.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <QPalette>
#include <QVariant>
#include <algorithm>

namespace quira::ui {

namespace {

const char* const OwnerProperty = "quiraOwner";

// Position in the parent's tab order: the creation sequence until SetTabOrder reorders.
const char* const TabKeyProperty = "quiraTabKey";
// Starts at 1, so a widget without the property, which reads as 0, sorts before every numbered
// control.
qint64 g_nextTabKey = 1;

// The controls placed on `parent`, looking through plain Qt widgets in between.
void collectControls(QWidget* parent, QList<TControl*>& out)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // A window parented here, such as a dialog, is not placed on the parent's surface, so it
        // and its content are left out.
        if (!w || w->isWindow())
            continue;
        // The search stops at a control it finds: that control's children belong to its own list.
        // Only plain widgets are looked through.
        if (auto* c = dynamic_cast<TControl*>(w))
            out.append(c);
        else
            collectControls(w, out);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Owners

TComponentOwner::~TComponentOwner() = default;

// Entries turn null when their object is destroyed elsewhere, for example by its Qt parent. They
// are dropped lazily here, which is why the const readers need the list to be mutable.
void TComponentOwner::compact() const
{
    components_.removeIf([](const QPointer<QObject>& p) { return p.isNull(); });
}

int TComponentOwner::ComponentCount() const
{
    compact();
    return int(components_.size());
}

// An index out of range gives null. Indexes shift down when an earlier component is destroyed, so
// one should not be kept across calls that may free components.
QObject* TComponentOwner::Components(int index) const
{
    compact();
    return components_.value(index).data();
}

QList<QObject*> TComponentOwner::ComponentList() const
{
    compact();
    QList<QObject*> list;
    list.reserve(components_.size());
    for (const auto& p : components_)
        list.append(p.data());
    return list;
}

QObject* TComponentOwner::FindComponent(const QString& name) const
{
    // An empty name must not match, or the first unnamed component would be returned. With
    // duplicate names the earliest inserted one wins.
    if (name.isEmpty())
        return nullptr;
    compact();
    for (const auto& p : components_)
        if (p && p->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return p.data();
    return nullptr;
}

// Changes the list only; OwnerOf reads the property, so use SetOwner to keep the two in step. Null
// and components already listed are ignored.
void TComponentOwner::InsertComponent(QObject* component)
{
    if (!component)
        return;
    for (const auto& p : components_)
        if (p == component)
            return;
    components_.append(component);
}

void TComponentOwner::RemoveComponent(QObject* component)
{
    components_.removeIf([component](const QPointer<QObject>& p) { return p.isNull() || p == component; });
}

void TComponentOwner::DestroyComponents()
{
    compact();
    while (!components_.isEmpty()) {
        // The entry leaves the list before the object is freed, and the loop looks at the list
        // afresh each round, because freeing one component may destroy or remove others. An entry
        // that went null that way is skipped.
        QPointer<QObject> last = components_.takeLast();
        if (last)
            FreeComponent(last.data());
    }
}

void SetOwner(QObject* component, QObject* owner)
{
    if (!component)
        return;
    // Leaving the old owner first keeps a component out of two lists, where both owners would free
    // it. A null or unsuitable owner leaves the component unowned.
    if (TComponentOwner* old = OwnerOf(component))
        old->RemoveComponent(component);
    auto* o = dynamic_cast<TComponentOwner*>(owner);
    component->setProperty(OwnerProperty, QVariant::fromValue(o ? owner : static_cast<QObject*>(nullptr)));
    if (o)
        o->InsertComponent(component);
}

TComponentOwner* OwnerOf(const QObject* component)
{
    if (!component)
        return nullptr;
    auto* owner = component->property(OwnerProperty).value<QObject*>();
    return dynamic_cast<TComponentOwner*>(owner);
}

// Starts with `parent` itself and, unlike FormOf, does not stop at a window boundary.
QObject* OwnerForParent(QWidget* parent)
{
    for (QWidget* w = parent; w; w = w->parentWidget())
        if (dynamic_cast<TComponentOwner*>(w))
            return w;
    return nullptr;
}

void FreeComponent(QObject* component)
{
    if (!component)
        return;
    if (auto* form = dynamic_cast<TForm*>(component))
        form->Free();
    else if (auto* module = dynamic_cast<TDataModule*>(component))
        module->Free();
    else
        delete component;
}

// ---------------------------------------------------------------------------------------------
// Controls

TControl::TControl(QWidget* self, const QString& className, const QString& name) : self_(self)
{
    // The class name has to be set before the IsWindowed test below, which is answered from the
    // class.
    quira::ui::SetClassName(self_, className);
    self_->setObjectName(name);
    self_->setProperty(TabKeyProperty, g_nextTabKey++);
    if (QObject* owner = OwnerForParent(self_->parentWidget()))
        SetOwner(self_, owner);
    if (!quira::ui::IsWindowed(self_))
        self_->setFocusPolicy(Qt::NoFocus);
}

TControl::~TControl() = default;

TForm* TControl::ParentForm() const
{
    return FormOf(self_->parentWidget());
}

TControl* TControl::ParentControl() const
{
    return ControlOf(self_->parentWidget());
}

void TControl::SetParent(QWidget* parent)
{
    QWidget* old = self_->parentWidget();
    // Read before the move, because QWidget::setParent hides the widget; it is shown again below
    // if it was visible. The old parent then closes the gap and the new one makes room. The
    // component's owner stays as it was.
    const bool visible = Visible();
    self_->setParent(parent);
    if (visible && parent)
        self_->show();
    if (old)
        if (TControl* c = ControlOf(old))
            c->AlignControls();
    realignParent();
}

QList<TControl*> TControl::Controls() const
{
    QList<TControl*> list;
    collectControls(self_, list);
    return list;
}

bool TControl::Enabled() const
{
    // Qt sets this attribute only on an explicit disable, so a control greyed out just because its
    // parent is disabled still reads as enabled.
    return !self_->testAttribute(Qt::WA_ForceDisabled);
}

void TControl::SetEnabled(bool enabled)
{
    self_->setEnabled(enabled);
}

bool TControl::Visible() const
{
    if (self_->isWindow())
        return self_->isVisible();
    // Qt also marks a child as hidden before it is first shown, so that flag counts only together
    // with an explicit show or hide. A fresh control on a form not yet shown therefore reads as
    // visible.
    return !(self_->testAttribute(Qt::WA_WState_ExplicitShowHide) && self_->testAttribute(Qt::WA_WState_Hidden));
}

void TControl::SetVisible(bool visible)
{
    // The second test matters for a control never explicitly shown or hidden: it already reads as
    // visible, yet the call must still reach Qt.
    if (Visible() == visible && self_->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return;
    self_->setVisible(visible);
    if (align_ != alNone)
        realignParent();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes become 0. For an aligned control the parent then lays out again and may
    // override the values: an alTop control keeps a new height, but its width is stretched back.
    self_->setGeometry(left, top, std::max(0, width), std::max(0, height));
    if (align_ != alNone)
        realignParent();
}

void TControl::SetAlign(TAlign align)
{
    align_ = align;
    // Needed for alNone too, since the remaining aligned siblings take over the space; the control
    // itself keeps its last geometry.
    realignParent();
}

void TControl::SetCaption(const QString& caption)
{
    caption_ = caption;
    ApplyCaption(caption);
}

void TControl::SetHint(const QString& hint)
{
    hint_ = hint;
    self_->setToolTip(hint);
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    if (color != clDefault)
        ApplyColor(color.ToQColor());
}

void TControl::SetFontColor(TColor color)
{
    fontColor_ = color;
    if (color != clDefault)
        ApplyFontColor(color.ToQColor());
}

void TControl::SetFont(const QFont& font)
{
    self_->setFont(font);
}

void TControl::SetFontBold(bool bold)
{
    QFont f = self_->font();
    f.setBold(bold);
    self_->setFont(f);
}

void TControl::ApplyColor(const QColor& color)
{
    // Sets both background roles, as Qt widgets differ in which one they paint with. A fully
    // transparent colour switches the background fill off.
    QPalette p = self_->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    self_->setPalette(p);
    self_->setAutoFillBackground(color.alpha() > 0);
}

void TControl::ApplyFontColor(const QColor& color)
{
    QPalette p = self_->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    self_->setPalette(p);
}

void TControl::SetTabOrder(int order)
{
    QWidget* parent = self_->parentWidget();
    if (!parent)
        return;
    TControl* parentControl = ControlOf(parent);
    QList<TControl*> siblings = parentControl ? parentControl->Controls() : QList<TControl*>{};
    siblings.removeIf([](TControl* c) { return !c->IsWindowed(); });
    std::stable_sort(siblings.begin(), siblings.end(), [](TControl* a, TControl* b) {
        return a->Widget()->property(TabKeyProperty).toLongLong() < b->Widget()->property(TabKeyProperty).toLongLong();
    });
    // Removed before clamping, so `order` counts positions among the others and a too large value
    // means last. With keys A=1, B=2, C=3 and the counter at 4, moving C to 0 gives C=4, A=5, B=6
    // and leaves the counter at 7.
    siblings.removeAll(this);
    const int at = std::clamp(order, 0, int(siblings.size()));
    siblings.insert(at, this);
    // Renumber after the keys of later-created controls, so that controls created afterwards
    // still come last.
    qint64 key = g_nextTabKey;
    for (TControl* c : siblings)
        c->Widget()->setProperty(TabKeyProperty, key++);
    g_nextTabKey = key;
}

int TControl::TabOrder() const
{
    TControl* parentControl = ControlOf(self_->parentWidget());
    if (!parentControl)
        return 0;
    QList<TControl*> siblings = parentControl->Controls();
    siblings.removeIf([](TControl* c) { return !c->IsWindowed(); });
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](TControl* a, TControl* b) { return TabKey(a->Widget()) < TabKey(b->Widget()); });
    // A graphic control is not in the list, so its index of -1 is reported as 0.
    return std::max(0, int(siblings.indexOf(const_cast<TControl*>(this))));
}

void TControl::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
}

bool TControl::CanFocus() const
{
    if (!IsWindowed())
        return false;
    TForm* form = FormOf(self_);
    if (!form)
        return false;
    for (const TControl* c = this; c; c = c->ParentControl()) {
        // Reaching the form ends the walk before its own flags are tested, so a control can be
        // made active while its form is still hidden or disabled.
        if (c == form)
            return true;
        if (!c->Visible() || !c->Enabled())
            return false;
    }
    return false;
}

bool TControl::Focused() const
{
    TForm* form = FormOf(self_->parentWidget());
    return form && form->ActiveControl() == this && form->Active();
}

void TControl::SetFocus()
{
    TForm* form = FormOf(self_->parentWidget());
    if (!form || !CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    form->SetActiveControl(this);
}

// Exceptions from the handler pass to the caller here; UserClick is the route that catches them.
void TControl::Click()
{
    TEventScope scope;
    if (OnClick)
        OnClick(self_);
}

void TControl::DoEnter()
{
    if (OnEnter)
        OnEnter(self_);
}

void TControl::DoExit()
{
    if (OnExit)
        OnExit(self_);
}

void TControl::EnterFocus()
{
    DoEnter();
}

void TControl::ExitFocus()
{
    DoExit();
}

void TControl::KeyDown(int& key, TShiftState shift)
{
    // The key is passed by reference, so a handler's change, including 0 to swallow it, is seen by
    // the caller.
    if (OnKeyDown)
        OnKeyDown(self_, key, shift);
}

void TControl::KeyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(self_, key);
}

void TControl::Change()
{
    if (OnChange)
        OnChange(self_);
}

void TControl::RunHandler(const std::function<void()>& work)
{
    TEventScope scope;
    try {
        work();
    } catch (...) {
        // Called inside the catch block, while the exception is still current. Nothing may escape
        // from here, because Qt's event delivery does not support exceptions passing through it.
        Application().HandleException(self_);
    }
}

void TControl::UserClick()
{
    RunHandler([this] { Click(); });
}

void TControl::UserChange()
{
    RunHandler([this] { Change(); });
}

TPopupMenu* TControl::PopupMenu() const
{
    return popupMenu_.data();
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    popupMenu_ = menu;
}

// False lets the widget's own context menu handling run. True means the menu was tried, even if
// its handler failed, as RunHandler has already dealt with that.
bool TControl::ShowPopupMenu(const QPoint& globalPos)
{
    TPopupMenu* menu = PopupMenu();
    if (!menu || !menu->AutoPopup())
        return false;
    // Reached from the right click: the menu's OnPopup handler runs as an event handler.
    RunHandler([&] { menu->Popup(globalPos.x(), globalPos.y()); });
    return true;
}

void TControl::realignParent()
{
    if (TControl* parent = ControlOf(self_->parentWidget()))
        parent->AlignControls();
}

void TControl::AlignControls()
{
    QList<TControl*> aligned;
    for (TControl* c : Controls())
        if (c->Align() != alNone && c->Visible())
            aligned.append(c);
    if (aligned.isEmpty())
        return;
    // The space still free; each placed control cuts its strip off. In a 200x100 area, a top
    // control of height 20 and a bottom one of 30 leave rows 20 to 69, so a left control of width
    // 50 is 50 high and a client control gets 150x50 at x=50.
    QRect r = self_->contentsRect();
    auto place = [](TControl* c, int x, int y, int w, int h) {
        // Sets the geometry directly, because SetBounds would call realignParent and start this
        // layout again from within itself.
        c->Widget()->setGeometry(x, y, std::max(0, w), std::max(0, h));
    };
    auto ofKind = [&aligned](TAlign a) {
        QList<TControl*> list;
        for (TControl* c : aligned)
            if (c->Align() == a)
                list.append(c);
        return list;
    };
    QList<TControl*> tops = ofKind(alTop);
    // Sorting by current position keeps the visual order on every new layout; controls at the same
    // position stay in the order Controls() gives.
    std::stable_sort(tops.begin(), tops.end(), [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
    for (TControl* c : tops) {
        const int h = c->Height();
        place(c, r.left(), r.top(), r.width(), h);
        r.setTop(r.top() + h);
    }
    QList<TControl*> bottoms = ofKind(alBottom);
    std::stable_sort(bottoms.begin(), bottoms.end(),
                     [](TControl* a, TControl* b) { return a->Top() + a->Height() > b->Top() + b->Height(); });
    for (TControl* c : bottoms) {
        const int h = c->Height();
        // QRect's bottom() is the last row inside, top + height - 1, hence the +1; right() works
        // the same way below.
        place(c, r.left(), r.bottom() + 1 - h, r.width(), h);
        r.setBottom(r.bottom() - h);
    }
    QList<TControl*> lefts = ofKind(alLeft);
    std::stable_sort(lefts.begin(), lefts.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    for (TControl* c : lefts) {
        const int w = c->Width();
        place(c, r.left(), r.top(), w, r.height());
        r.setLeft(r.left() + w);
    }
    QList<TControl*> rights = ofKind(alRight);
    std::stable_sort(rights.begin(), rights.end(),
                     [](TControl* a, TControl* b) { return a->Left() + a->Width() > b->Left() + b->Width(); });
    for (TControl* c : rights) {
        const int w = c->Width();
        place(c, r.right() + 1 - w, r.top(), w, r.height());
        r.setRight(r.right() - w);
    }
    // Several client controls all get the same remaining rectangle and overlap.
    for (TControl* c : ofKind(alClient))
        place(c, r.left(), r.top(), r.width(), r.height());
}

TControl* ControlOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        // Tested before the window check, so a window that is itself a control is found, but the
        // search never crosses into the window's parent.
        if (auto* c = dynamic_cast<TControl*>(w))
            return c;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

TForm* FormOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* f = dynamic_cast<TForm*>(w))
            return f;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// `widget` must not be null.
qint64 TabKey(const QWidget* widget)
{
    return widget->property(TabKeyProperty).toLongLong();
}

} // namespace quira::ui

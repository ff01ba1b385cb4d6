#include "platform/ui/Forms.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Languages.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace quira::ui {

namespace {

bool offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_unknown || key == 0;
}

// The character a key press types, as the class library hands it to OnKeyPress: Enter #13,
// Esc #27, Backspace #8, Ctrl+letter the control codes 1 to 26, Ctrl+Enter #10; Alt
// combinations type nothing.
QChar charOf(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods & Qt::AltModifier)
        return {};
    if (mods & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(char16_t(key - Qt::Key_A + 1));
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return QChar(char16_t(10));
        return {};
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(char16_t(13));
    case Qt::Key_Escape: return QChar(char16_t(27));
    case Qt::Key_Backspace: return QChar(char16_t(8));
    case Qt::Key_Tab: return QChar(char16_t(9));
    default: break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return text.at(0);
    return {};
}

// The key press that types `c` (for a character replaced by a handler).
QKeyEvent makeKeyEvent(QChar c, Qt::KeyboardModifiers mods)
{
    const char16_t u = c.unicode();
    switch (u) {
    case 13: return QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    case 27: return QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(u)));
    case 8: return QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(u)));
    case 9: return QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    default: break;
    }
    if (u >= 1 && u <= 26)
        return QKeyEvent(QEvent::KeyPress, Qt::Key_A + (u - 1), Qt::ControlModifier, QString(QChar(u)));
    int key = Qt::Key_unknown;
    if (c.isLetter() && u < 128)
        key = QChar(c).toUpper().unicode();
    else if (u >= 0x20 && u < 0x7F)
        key = u;
    return QKeyEvent(QEvent::KeyPress, key, mods & Qt::ShiftModifier, QString(c));
}

// Sees every key press of the application before the widget does, so that the form can run
// its shortcuts, its preview of the keys and the Tab handling in the class library's order.
class KeyRouter : public QObject {
public:
    static void ensureInstalled()
    {
        static KeyRouter* router = nullptr;
        if (!router && qApp) {
            router = new KeyRouter(qApp);
            qApp->installEventFilter(router);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A release, or the shortcut check that comes before each new press from the window
        // system: whatever follows is a new key, not the last one on its way.
        if (event->type() == QEvent::KeyRelease || (event->type() == QEvent::ShortcutOverride && event->spontaneous())) {
            last_ = {};
            return false;
        }
        if (event->type() != QEvent::KeyPress || resending_ || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // A key the widget left alone travels up to its parents: the form has seen it already.
        if (last_.receiver && last_.receiver != widget && widget->isAncestorOf(last_.receiver)
            && last_.key == key->key() && last_.modifiers == key->modifiers() && last_.text == key->text())
            return false;
        // The same key handed down to a child (the key that opens a grid cell's editor goes on
        // into the editor): the form and the control have seen it already.
        if (last_.receiver && last_.receiver != widget && last_.event == event && last_.receiver->isAncestorOf(widget)
            && last_.key == key->key() && last_.modifiers == key->modifiers() && last_.text == key->text())
            return false;
        TForm* form = FormOf(widget);
        if (!form)
            return false;
        TControl* control = ControlOf(widget);
        if (!control)
            return false;
        last_ = {widget, key->key(), key->modifiers(), key->text(), event};
        // A handler may show a modal form, whose loop takes other keys (and this key's release):
        // once it returns, this key goes on to the parents as the same key, seen already.
        const Last esta = last_;
        QPointer<QWidget> guard(widget);
        TEventScope scope;
        try {
            const bool feito = dispatch(form, control, guard, key);
            last_ = esta;
            return feito;
        } catch (...) {
            last_ = esta;
            Application().HandleException(control->Widget());
            return true;
        }
    }

private:
    bool dispatch(TForm* form, TControl* control, QPointer<QWidget> widget, QKeyEvent* event)
    {
        int key = event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key();
        const Qt::KeyboardModifiers shift = event->modifiers() & ~Qt::KeypadModifier;
        const bool toForm = control == form;
        // A handler may free the control (or its form) on the way.
        QPointer<QWidget> controlAlive(control->Widget());

        if (!isModifierKey(key)) {
            const Qt::Key shortcutKey = key == Qt::Key_Backtab ? Qt::Key_Tab : Qt::Key(key);
            if (form->IsShortCut(toForm ? nullptr : control, QKeyCombination(shift, shortcutKey)))
                return true;
        }
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(shift & (Qt::ControlModifier | Qt::AltModifier))
            && !(control && control->WantsTab())) {
            const bool forward = key == Qt::Key_Tab && !(shift & Qt::ShiftModifier);
            form->SelectNext(toForm ? nullptr : control, forward, true);
            return true;
        }

        if (form->KeyPreview() && !toForm) {
            form->KeyDown(key, shift);
            if (key == 0)
                return true;
        }
        if (!controlAlive)
            return true;
        control->KeyDown(key, shift);
        if (key == 0)
            return true;

        const QChar typed = charOf(event);
        if (typed.isNull())
            return false;
        QChar ch = typed;
        if (form->KeyPreview() && !toForm)
            form->KeyPress(ch);
        if (!controlAlive)
            return true;
        if (!ch.isNull())
            control->KeyPress(ch);
        if (ch.isNull())
            return true;
        if (ch != typed) {
            if (widget) {
                QKeyEvent replaced = makeKeyEvent(ch, shift);
                resending_ = true;
                QCoreApplication::sendEvent(widget, &replaced);
                resending_ = false;
            }
            return true;
        }
        return false;
    }

    struct Last {
        QPointer<QWidget> receiver;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        const QEvent* event = nullptr;
    };

    using QObject::QObject;
    Last last_;
    bool resending_ = false;
};

// A form class of the module that nobody registered is a form all the same.
const QString& formClass(const QString& className)
{
    if (!IsRegisteredClass(className))
        RegisterClass(className, QStringLiteral("TForm"));
    return className;
}

int g_beeps = 0;
TCursor g_cursor = crDefault;

void freeApplicationComponents()
{
    TApplication::Instance().FreeComponents();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(QObject* owner, const QString& name, const QString& className)
    : TWidgetControl<QWidget>(dynamic_cast<TForm*>(owner), name, formClass(className))
{
    setWindowFlag(Qt::Window, true);
    if (owner && !dynamic_cast<TForm*>(owner))
        quira::ui::SetOwner(this, owner);
    SetColor(clBtnFace);
    setFocusPolicy(Qt::NoFocus);
    KeyRouter::ensureInstalled();
    if (qApp)
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget* old, QWidget* now) { onQtFocusChanged(old, now); });
    TApplication::Instance().formCreated(this);
}

TForm::~TForm()
{
    beforeDestruction();
    if (qApp)
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (modalShow_ && modalShow_->loop)
        modalShow_->loop->quit();
    TApplication::Instance().formDestroyed(this);
    DestroyComponents();
}

void TForm::CompleteCreation()
{
    if (created_)
        return;
    created_ = true;
    for (QObject* c : ComponentList())
        if (auto* lang = dynamic_cast<TsiLang*>(c))
            lang->Translate();
    DoCreate();
}

void TForm::DoCreate()
{
    if (!OnCreate)
        return;
    try {
        OnCreate(this);
    } catch (...) {
        Application().HandleException(this);
    }
}

void TForm::DoDestroy()
{
    if (!OnDestroy)
        return;
    try {
        OnDestroy(this);
    } catch (...) {
        Application().HandleException(this);
    }
}

void TForm::beforeDestruction()
{
    if (destroying_)
        return;
    destroying_ = true;
    if (isVisible()) {
        modal_ = false;
        hide();
        TApplication::Instance().formHidden(this);
    }
    DoDestroy();
}

void TForm::Free()
{
    beforeDestruction();
    delete this;
}

void TForm::Release()
{
    QTimer::singleShot(0, this, [this] { Free(); });
}

void TForm::centre()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TForm::Show()
{
    TEventScope scope;
    if (isVisible()) {
        raise();
        TApplication::Instance().formShown(this);
        return;
    }
    if (position_ == poScreenCenter || position_ == poMainFormCenter || position_ == poOwnerFormCenter)
        centre();
    showEventDone_ = true;
    DoShow();
    show();
    showEventDone_ = false;
    AlignControls();
    TApplication::Instance().formShown(this);
}

int TForm::ShowModal()
{
    if (isVisible() || modal_)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    TApplication& app = TApplication::Instance();
    // The modal show runs its own message loop: the handler that asked for it is not running
    // meanwhile, as far as modal results are concerned.
    const int savedDepth = app.handlerDepth_;
    app.handlerDepth_ = 0;
    ModalShow show;
    modalShow_ = &show;
    modal_ = true;
    modalResult_ = mrNone;
    modalClosePending_ = false;
    // A show that did not end by a close (a failure, a driver that left it open) ends here.
    auto finish = [this, &app, &show, savedDepth] {
        app.handlerDepth_ = savedDepth;
        if (show.ended)
            return;
        endModalShow();
        if (isVisible()) {
            try {
                hideInternal();
            } catch (...) {
                Application().HandleException(this);
            }
        }
    };
    try {
        if (!app.ModalDriver() && !offscreen())
            setWindowModality(Qt::ApplicationModal);
        Show();
        if (const TModalDriver driver = app.ModalDriver()) {
            driver(*this);
            processModalResult();
            if (isVisible() && !show.ended) {
                if (modalResult_ == mrNone)
                    Close();
                processModalResult();
            }
            if (isVisible() && !show.ended) {
                ReportScriptFailure(QStringLiteral("The modal form %1 was left open by the test driver").arg(Name()));
                modalResult_ = mrCancel;
            }
        } else if (offscreen()) {
            ReportScriptFailure(QStringLiteral("The modal form %1 was shown without a display and without a driver").arg(Name()));
            modalResult_ = mrCancel;
        } else {
            QEventLoop loop;
            show.loop = &loop;
            if (isVisible() && !show.ended)
                loop.exec(QEventLoop::DialogExec);
            show.loop = nullptr;
        }
    } catch (...) {
        show.loop = nullptr;
        finish();
        setWindowModality(Qt::NonModal);
        throw;
    }
    finish();
    setWindowModality(Qt::NonModal);
    // Another show of this form may have run since this one ended (the error dialog showing the
    // error of the form it re-activated): each show answers with its own result.
    modalResult_ = show.result;
    if (show.release)
        Release();
    return show.result;
}

void TForm::Hide()
{
    TEventScope scope;
    hideInternal();
}

void TForm::hideInternal()
{
    if (!isVisible())
        return;
    showEventDone_ = true;
    try {
        DoHide();
    } catch (...) {
        showEventDone_ = false;
        hide();
        TApplication::Instance().formHidden(this);
        throw;
    }
    hide();
    showEventDone_ = false;
    TApplication::Instance().formHidden(this);
}

void TForm::Close()
{
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    TEventScope scope;
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
    case caNone:
        return;
    case caHide:
        hideInternal();
        return;
    case caMinimize:
        showMinimized();
        return;
    case caFree:
        hideInternal();
        Release();
        return;
    }
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& action)
{
    if (OnClose)
        OnClose(this, action);
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    if (!modal_ || result == mrNone)
        return;
    if (TApplication::Instance().handlerDepth() > 0)
        modalClosePending_ = true;
    else
        closeModal();
}

void TForm::processModalResult()
{
    if (!modalClosePending_)
        return;
    modalClosePending_ = false;
    if (modal_ && modalResult_ != mrNone && isVisible())
        closeModal();
}

void TForm::closeModal()
{
    TCloseAction action = caNone;
    try {
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
    } catch (...) {
        modalResult_ = mrNone;
        Application().HandleException(this);
        return;
    }
    if (action == caNone) {
        modalResult_ = mrNone;
        return;
    }
    if (action == caFree && modalShow_)
        modalShow_->release = true;
    // The show ends before the form is hidden: hiding re-activates the form below, whose
    // handlers may fail, and their errors reach the error dialog (itself a modal form, maybe
    // this one) only when no show of this form is still running.
    endModalShow();
    try {
        hideInternal();
    } catch (...) {
        Application().HandleException(this);
    }
}

// Quits the loop of the running show, leaves the modal state and keeps the show's result.
void TForm::endModalShow()
{
    modal_ = false;
    modalClosePending_ = false;
    if (!modalShow_)
        return;
    ModalShow* show = modalShow_;
    modalShow_ = nullptr;
    show->ended = true;
    show->result = modalResult_;
    if (show->loop)
        show->loop->quit();
}

void TForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TForm::Activate()
{
    if (OnActivate)
        OnActivate(this);
}

void TForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

void TForm::activate()
{
    if (active_ || destroying_)
        return;
    active_ = true;
    TControl* target = ActiveControl();
    if (!target || !target->CanFocus())
        target = FindNextControl(nullptr, true, true, false);
    activeControl_ = target ? target->Widget() : nullptr;
    focusTransition(target);
    Activate();
}

void TForm::deactivate()
{
    if (!active_)
        return;
    active_ = false;
    if (!destroying_)
        Deactivate();
}

void TForm::showEvent(QShowEvent* event)
{
    TWidgetControl<QWidget>::showEvent(event);
    if (!event->spontaneous() && !showEventDone_) {
        // Shown by a plain QWidget::show(): the form's own events still run.
        RunHandler([this] {
            DoShow();
            TApplication::Instance().formShown(this);
        });
    }
}

void TForm::hideEvent(QHideEvent* event)
{
    TWidgetControl<QWidget>::hideEvent(event);
    if (!event->spontaneous() && !showEventDone_ && !destroying_) {
        RunHandler([this] {
            DoHide();
            TApplication::Instance().formHidden(this);
        });
    }
}

void TForm::closeEvent(QCloseEvent* event)
{
    // The window's close button: the form decides, as Close does.
    event->ignore();
    if (!destroying_)
        RunHandler([this] { Close(); });
}

void TForm::changeEvent(QEvent* event)
{
    TWidgetControl<QWidget>::changeEvent(event);
    // On a real desktop the user switches between the open forms; the offscreen platform has no
    // user, and its activation events would only arrive late. A form below a running modal show
    // takes no activation: the window system's may arrive after the show has begun (the one asked
    // for when this form itself was shown), and the user cannot reach a blocked form.
    if (event->type() == QEvent::ActivationChange && !offscreen() && isActiveWindow() && !active_ && isVisible()
        && !blockedByModal())
        RunHandler([this] { TApplication::Instance().formShown(this); });
}

bool TForm::blockedByModal() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (w == modal)
            return false;
    return true;
}

void TForm::ApplyCaption(const QString& caption)
{
    setWindowTitle(caption);
}

// --- focus ---

TControl* TForm::ActiveControl() const
{
    return activeControl_ ? dynamic_cast<TControl*>(activeControl_.data()) : nullptr;
}

void TForm::SetActiveControl(TControl* control)
{
    if (control) {
        if (control == this)
            control = nullptr;
        else if (FormOf(control->Widget()->parentWidget()) != this || !control->CanFocus())
            throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    }
    if (inTransition_) {
        redirected_ = true;
        redirectTarget_ = control ? control->Widget() : nullptr;
        return;
    }
    if (!active_) {
        activeControl_ = control ? control->Widget() : nullptr;
        return;
    }
    TEventScope scope;
    focusTransition(control);
}

void TForm::focusTransition(TControl* target)
{
    TControl* from = focusedControl_ ? dynamic_cast<TControl*>(focusedControl_.data()) : nullptr;
    auto syncQtFocus = [this] {
        if (!isVisible())
            return;
        syncingFocus_ = true;
        if (TControl* c = ActiveControl())
            c->Widget()->setFocus(Qt::OtherFocusReason);
        else if (QWidget* f = QApplication::focusWidget(); f && FormOf(f) == this)
            f->clearFocus();
        syncingFocus_ = false;
    };
    if (from == target) {
        activeControl_ = target ? target->Widget() : nullptr;
        syncQtFocus();
        return;
    }
    auto containsTarget = [&target](TControl* c) {
        return target && (c == target || c->Widget()->isAncestorOf(target->Widget()));
    };

    // Leave the focused control and every container of it that does not hold the new one.
    QList<QPointer<QWidget>> exits;
    for (TControl* c = from; c && c != this && !containsTarget(c); c = c->ParentControl())
        exits.append(c->Widget());
    inTransition_ = true;
    redirected_ = false;
    for (const QPointer<QWidget>& w : exits) {
        auto* c = w ? dynamic_cast<TControl*>(w.data()) : nullptr;
        if (!c)
            continue;
        try {
            c->ExitFocus();
        } catch (...) {
            inTransition_ = false;
            activeControl_ = focusedControl_;
            syncQtFocus();
            throw;
        }
        if (redirected_)
            break;
    }
    inTransition_ = false;
    if (redirected_) {
        redirected_ = false;
        QWidget* newTarget = redirectTarget_;
        if (newTarget && newTarget == focusedControl_) {
            // The control being left took the focus back: it keeps it.
            activeControl_ = focusedControl_;
            syncQtFocus();
            return;
        }
        target = newTarget ? dynamic_cast<TControl*>(newTarget) : nullptr;
    }

    // Enter the containers of the new control that did not hold the old one, then the control.
    QList<QPointer<QWidget>> enters;
    for (TControl* c = target; c && c != this; c = c->ParentControl()) {
        if (from && (c == from || c->Widget()->isAncestorOf(from->Widget())))
            break;
        enters.prepend(c->Widget());
    }
    focusedControl_ = target ? target->Widget() : nullptr;
    activeControl_ = focusedControl_;
    syncQtFocus();
    QPointer<QWidget> expected = focusedControl_;
    for (const QPointer<QWidget>& w : enters) {
        auto* c = w ? dynamic_cast<TControl*>(w.data()) : nullptr;
        if (!c)
            continue;
        c->EnterFocus();
        // An enter handler that moved the focus on ends the entering here.
        if (focusedControl_ != expected)
            break;
    }
}

void TForm::onQtFocusChanged(QWidget* old, QWidget* now)
{
    (void)old;
    if (destroying_ || syncingFocus_ || inTransition_ || !active_ || !now)
        return;
    if (FormOf(now) != this)
        return;
    TControl* control = ControlOf(now);
    if (!control || control == this || control->Widget() == focusedControl_)
        return;
    RunHandler([this, control] { focusTransition(control); });
    if (ActiveControl() != control) {
        // The control being left kept the focus; give Qt's focus back to it once Qt is done.
        QTimer::singleShot(0, this, [this] {
            if (TControl* c = ActiveControl(); c && isVisible()) {
                syncingFocus_ = true;
                c->Widget()->setFocus(Qt::OtherFocusReason);
                syncingFocus_ = false;
            }
        });
    }
}

QList<TControl*> TForm::TabOrderList() const
{
    QList<TControl*> list;
    std::function<void(const TControl*)> add = [&](const TControl* parent) {
        QList<TControl*> children = parent->Controls();
        children.removeIf([](TControl* c) { return !c->IsWindowed(); });
        std::stable_sort(children.begin(), children.end(),
                         [](TControl* a, TControl* b) { return TabKey(a->Widget()) < TabKey(b->Widget()); });
        for (TControl* c : children) {
            list.append(c);
            add(c);
        }
    };
    add(this);
    return list;
}

TControl* TForm::FindNextControl(TControl* current, bool goForward, bool checkTabStop, bool checkParent) const
{
    const QList<TControl*> list = TabOrderList();
    if (list.isEmpty())
        return nullptr;
    int start = current ? int(list.indexOf(current)) : -1;
    if (start < 0)
        start = goForward ? int(list.size()) - 1 : 0;
    int i = start;
    do {
        if (goForward) {
            if (++i == list.size())
                i = 0;
        } else {
            if (i == 0)
                i = int(list.size());
            --i;
        }
        TControl* c = list[i];
        if (c->CanFocus() && (!checkTabStop || c->TabStop())
            && (!checkParent || c->Widget()->parentWidget() == static_cast<const QWidget*>(this)))
            return c;
    } while (i != start);
    return nullptr;
}

void TForm::SelectNext(TControl* current, bool goForward, bool checkTabStop)
{
    if (TControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

TMainMenu* TForm::Menu() const
{
    return menu_.data();
}

void TForm::SetMenu(TMainMenu* menu)
{
    menu_ = menu;
}

bool TForm::IsShortCut(TControl* focused, QKeyCombination shortcut)
{
    const TShortCut sc = NormalizeShortCut(shortcut);
    for (TControl* c = focused ? focused : this; c; c = c->ParentControl()) {
        if (TPopupMenu* menu = c->PopupMenu())
            if (menu->IsShortCut(sc))
                return true;
        if (c == this)
            break;
    }
    return Menu() && Menu()->IsShortCut(sc);
}

// ---------------------------------------------------------------------------------------------
// TDataModule

TDataModule::TDataModule(QObject* owner, const QString& name, const QString& className)
{
    setObjectName(name);
    quira::ui::SetClassName(this, className);
    if (owner)
        quira::ui::SetOwner(this, owner);
}

TDataModule::~TDataModule()
{
    if (!destroyed_) {
        destroyed_ = true;
        if (OnDestroy) {
            try {
                OnDestroy(this);
            } catch (...) {
                Application().HandleException(this);
            }
        }
    }
    DestroyComponents();
}

void TDataModule::CompleteCreation()
{
    if (created_)
        return;
    created_ = true;
    if (OnCreate) {
        try {
            OnCreate(this);
        } catch (...) {
            Application().HandleException(this);
        }
    }
}

void TDataModule::Free()
{
    if (!destroyed_) {
        destroyed_ = true;
        if (OnDestroy) {
            try {
                OnDestroy(this);
            } catch (...) {
                Application().HandleException(this);
            }
        }
    }
    delete this;
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication()
{
    setObjectName(QStringLiteral("Application"));
    quira::ui::SetClassName(this, QStringLiteral("TApplication"));
}

TApplication::~TApplication() = default;

TApplication& TApplication::Instance()
{
    static TApplication* app = [] {
        auto* a = new TApplication;
        // The forms go while Qt still stands; the object itself lives to the end of the process.
        qAddPostRoutine(freeApplicationComponents);
        return a;
    }();
    return *app;
}

TApplication& Application()
{
    return TApplication::Instance();
}

void TApplication::ProcessMessages()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::HandleException(QObject* sender)
{
    std::exception_ptr error = std::current_exception();
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const quira::EAbort&) {
        return;
    } catch (const std::exception& e) {
        if (OnException) {
            try {
                OnException(sender, e);
            } catch (const std::exception& inner) {
                ShowException(inner);
            } catch (...) {
            }
        } else {
            ShowException(e);
        }
    } catch (...) {
        const quira::Exception unknown(QStringLiteral("Unknown error"));
        if (OnException)
            OnException(sender, unknown);
        else
            ShowException(unknown);
    }
}

void TApplication::ShowException(const std::exception& error)
{
    QString message;
    if (auto* e = dynamic_cast<const quira::Exception*>(&error))
        message = e->message();
    else
        message = QString::fromUtf8(error.what());
    // The class library ends the message with a full stop when it ends in a letter or digit.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        message += QLatin1Char('.');
    Dialogs().MessageDlg(message, mtError, mbOKOnly, Title());
}

TForm* TApplication::ActiveForm() const
{
    for (auto it = shown_.crbegin(); it != shown_.crend(); ++it)
        if (*it && (*it)->Active())
            return it->data();
    return nullptr;
}

QList<TForm*> TApplication::Forms() const
{
    QList<TForm*> list;
    for (const auto& f : forms_)
        if (f)
            list.append(f.data());
    return list;
}

void TApplication::formCreated(TForm* form)
{
    forms_.append(form);
}

void TApplication::formDestroyed(TForm* form)
{
    forms_.removeIf([form](const QPointer<TForm>& f) { return f.isNull() || f == form; });
    shown_.removeIf([form](const QPointer<TForm>& f) { return f.isNull() || f == form; });
}

void TApplication::formShown(TForm* form)
{
    shown_.removeIf([form](const QPointer<TForm>& f) { return f.isNull() || f == form; });
    for (const auto& f : shown_)
        if (f && f->Active())
            f->deactivate();
    shown_.append(form);
    form->activate();
}

void TApplication::formHidden(TForm* form)
{
    const bool wasActive = form->Active();
    shown_.removeIf([form](const QPointer<TForm>& f) { return f.isNull() || f == form; });
    form->deactivate();
    if (!wasActive)
        return;
    // The form shown before it becomes the active one again.
    for (auto it = shown_.crbegin(); it != shown_.crend(); ++it) {
        if (*it && (*it)->isVisible()) {
            (*it)->activate();
            break;
        }
    }
}

void TApplication::enterHandler()
{
    ++handlerDepth_;
}

void TApplication::leaveHandler()
{
    if (--handlerDepth_ > 0)
        return;
    handlerDepth_ = 0;
    // As the message loop does after each message: a modal result set meanwhile closes its form.
    for (TForm* form : Forms())
        if (form->modalClosePending_)
            form->processModalResult();
}

// ---------------------------------------------------------------------------------------------
// Screen and beep

TCursor TScreen::Cursor()
{
    return g_cursor;
}

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == g_cursor)
        return;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (g_cursor != crDefault)
            QGuiApplication::restoreOverrideCursor();
        if (cursor != crDefault) {
            Qt::CursorShape shape = Qt::ArrowCursor;
            switch (cursor) {
            case crHourGlass:
            case crSQLWait: shape = Qt::WaitCursor; break;
            case crIBeam: shape = Qt::IBeamCursor; break;
            case crNo: shape = Qt::ForbiddenCursor; break;
            case crHandPoint: shape = Qt::PointingHandCursor; break;
            default: break;
            }
            QGuiApplication::setOverrideCursor(QCursor(shape));
        }
    }
    g_cursor = cursor;
}

void Beep()
{
    ++g_beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !offscreen())
        QApplication::beep();
}

int BeepCount()
{
    return g_beeps;
}

} // namespace quira::ui

#pragma once
// Forms, data modules, the application object and the screen, in the class library's terms.
//
// A form's life: construct it through TForm::Create<T>(owner) or TApplication::CreateForm (the
// constructor builds the components and binds the handlers; OnCreate runs once construction is
// complete), show it with Show (non-modal) or ShowModal (returns the modal result), close it
// with Close (OnCloseQuery may refuse, OnClose decides between hiding and freeing), and free it
// with Free or Release (later, once pending messages are processed). Events fire in the class
// library's order: OnCreate; OnShow, the first control's enter, OnActivate; OnCloseQuery,
// OnClose, OnHide, OnDeactivate; OnDestroy.
//
// Modal shows can be driven: with a driver installed on the application, ShowModal hands the
// shown form to the driver (which sets fields, clicks buttons, answers) and returns the modal
// result the driver's work left, without a message loop and without a display.

#include "platform/base/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

#include <QEventLoop>
#include <QKeyCombination>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace quira::ui {

// "Cannot focus a disabled or invisible window" and other misuse of forms and controls.
class EInvalidOperation : public quira::Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EInvalidOperation"); }
};

// Modal results (also the answers of message boxes).
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TPosition { poDesigned, poScreenCenter, poMainFormCenter, poOwnerFormCenter };

using TCloseEvent = std::function<void(QObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(QObject* sender, bool& canClose)>;

// ---------------------------------------------------------------------------------------------
class TForm : public TWidgetControl<QWidget>, public TComponentOwner {
public:
    // `owner`: the application, another form (the form then closes and goes with it) or null.
    explicit TForm(QObject* owner, const QString& name = {},
                   const QString& className = QStringLiteral("TForm"));
    ~TForm() override;

    // Constructs a form and completes its creation (OnCreate). The result belongs to `owner`.
    template <class T, class... Args>
    static T* Create(QObject* owner, Args&&... args)
    {
        T* form = new T(owner, std::forward<Args>(args)...);
        form->CompleteCreation();
        return form;
    }
    // Applies the translations and runs OnCreate, once; Create and CreateForm call it. A failure
    // frees the form and passes the error on.
    void CompleteCreation();
    // Runs OnDestroy and frees the form now.
    void Free();
    // Frees the form once the pending messages are processed (safe inside its own handlers).
    void Release();

    // --- showing ---
    void Show();
    int ShowModal();
    void Hide();
    // Modal: sets the modal result to mrCancel. Otherwise asks OnCloseQuery, runs OnClose and
    // hides or frees the form as its action says.
    void Close();
    virtual bool CloseQuery();
    int ModalResult() const { return modalResult_; }
    // On a modal form a non-zero result ends the modal show once the running handler returns.
    void SetModalResult(int result);
    bool Modal() const { return modal_; }
    // The form is the active one of the application (it was shown last and is still open).
    bool Active() const { return active_; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }

    // --- keys and focus ---
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool preview) { keyPreview_ = preview; }
    TControl* ActiveControl() const;
    // Setting runs the exit handling of the control being left and the enter handling of the
    // new one (when the form is active); null clears the focus, which runs the exit handling.
    void SetActiveControl(TControl* control);
    // Moves the focus to the next (or previous) control in tab order, wrapping around.
    void SelectNext(TControl* current, bool goForward, bool checkTabStop);
    TControl* FindNextControl(TControl* current, bool goForward, bool checkTabStop,
                              bool checkParent) const;
    // The windowed controls of the form in tab order (containers before their children).
    QList<TControl*> TabOrderList() const;

    TMainMenu* Menu() const;
    void SetMenu(TMainMenu* menu);
    // Finds and clicks the menu item whose shortcut this is: the pop-up menus of `focused` and
    // its parents up to the form, then the form's main menu. True when an item took the key.
    bool IsShortCut(TControl* focused, QKeyCombination shortcut);

    // --- events ---
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;

    // Internal to the screen layer: activation bookkeeping of the application.
    void activate();
    void deactivate();
    // Internal: runs the pending close of a modal show (see SetModalResult).
    void processModalResult();

protected:
    virtual void DoShow();      // OnShow
    virtual void DoHide();      // OnHide
    virtual void Activate();    // OnActivate
    virtual void Deactivate();  // OnDeactivate
    virtual void DoClose(TCloseAction& action);   // OnClose
    virtual void DoCreate();    // OnCreate
    virtual void DoDestroy();   // OnDestroy

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A modal show of another window is running over this form.
    bool blockedByModal() const;
    void ApplyCaption(const QString& caption) override;

private:
    friend class TControl;
    friend class TApplication;
    void focusTransition(TControl* target);
    void onQtFocusChanged(QWidget* old, QWidget* now);
    // One running modal show: its message loop (none when driven) and how it ended.
    struct ModalShow {
        QEventLoop* loop = nullptr;
        bool ended = false;
        int result = mrNone;
        bool release = false;   // closed with caFree: released once ShowModal returns
    };
    void closeModal();
    void endModalShow();
    void hideInternal();
    void beforeDestruction();
    void centre();

    bool created_ = false;
    bool destroying_ = false;
    bool modal_ = false;
    bool active_ = false;
    bool keyPreview_ = false;
    bool inTransition_ = false;
    bool redirected_ = false;        // a focus request arrived while a control was being left
    bool modalClosePending_ = false;
    bool showEventDone_ = false;
    bool syncingFocus_ = false;
    int modalResult_ = mrNone;
    TPosition position_ = poDesigned;
    QPointer<QWidget> activeControl_;    // ActiveControl
    QPointer<QWidget> focusedControl_;   // the control that had its enter and not yet its exit
    QPointer<QWidget> redirectTarget_;
    QPointer<TMainMenu> menu_;
    ModalShow* modalShow_ = nullptr;     // the show running now, on ShowModal's stack
};

// ---------------------------------------------------------------------------------------------
// A container of non-visual components (queries, data sources, the language dispatcher).
class TDataModule : public QObject, public TComponentOwner {
public:
    explicit TDataModule(QObject* owner, const QString& name = {},
                         const QString& className = QStringLiteral("TDataModule"));
    ~TDataModule() override;

    template <class T, class... Args>
    static T* Create(QObject* owner, Args&&... args)
    {
        T* module = new T(owner, std::forward<Args>(args)...);
        module->CompleteCreation();
        return module;
    }
    void CompleteCreation();   // OnCreate, once
    void Free();               // OnDestroy, then delete

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

private:
    bool created_ = false;
    bool destroyed_ = false;
};

// ---------------------------------------------------------------------------------------------
// A test's stand-in for the user of a modal form: it gets the shown form, works it and closes it.
using TModalDriver = std::function<void(TForm& form)>;

class TApplication : public QObject, public TComponentOwner {
public:
    static TApplication& Instance();

    // Creates a form owned by the application into its instance variable. The variable is set
    // before OnCreate runs, so the form's own creation handlers can read it.
    template <class T>
    void CreateForm(T*& reference)
    {
        T* form = new T(this);
        reference = form;
        try {
            form->CompleteCreation();
        } catch (...) {
            reference = nullptr;
            throw;
        }
    }

    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // Processes the pending window messages, including forms released meanwhile.
    void ProcessMessages();

    // The exception hook: an error that reaches an event handler's caller ends here. EAbort is
    // silent; any other goes to OnException when set, else to ShowException (an error box
    // through the dialogs service). Call HandleException inside a catch block.
    std::function<void(QObject* sender, const std::exception& error)> OnException;
    void HandleException(QObject* sender);
    void ShowException(const std::exception& error);

    // Modal shows taken over by a test; an empty driver gives the shows back to the user.
    void SetModalDriver(TModalDriver driver) { driver_ = std::move(driver); }
    const TModalDriver& ModalDriver() const { return driver_; }

    // The form shown last that is still open and active.
    TForm* ActiveForm() const;
    // Every form that exists, in creation order.
    QList<TForm*> Forms() const;

    // Frees every component the application owns (the host's shutdown; tests between cases).
    void FreeComponents() { DestroyComponents(); }

    // Internal to the screen layer.
    void formCreated(TForm* form);
    void formDestroyed(TForm* form);
    void formShown(TForm* form);
    void formHidden(TForm* form);
    void enterHandler();
    void leaveHandler();
    int handlerDepth() const { return handlerDepth_; }

private:
    friend class TForm;
    TApplication();
    ~TApplication() override;

    QString title_;
    TModalDriver driver_;
    QList<QPointer<TForm>> forms_;
    QList<QPointer<TForm>> shown_;      // activation order, the active form last
    int handlerDepth_ = 0;
};

// The application object.
TApplication& Application();

// While it lives, the code runs as an event handler: a modal result set meanwhile closes its
// form when the outermost such scope ends (as the message loop does after a message).
class TEventScope {
public:
    TEventScope() { TApplication::Instance().enterHandler(); }
    ~TEventScope() { TApplication::Instance().leaveHandler(); }
    TEventScope(const TEventScope&) = delete;
    TEventScope& operator=(const TEventScope&) = delete;
};

// ---------------------------------------------------------------------------------------------
// The screen: the mouse cursor of the whole application.
class TScreen {
public:
    static TCursor Cursor();
    static void SetCursor(TCursor cursor);
    static TForm* ActiveForm() { return Application().ActiveForm(); }
};

// Shows the hourglass while it lives and restores the previous cursor, also on failure.
class THourglass {
public:
    THourglass() : previous_(TScreen::Cursor()) { TScreen::SetCursor(crHourGlass); }
    ~THourglass() { TScreen::SetCursor(previous_); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;

private:
    TCursor previous_;
};

// The computer's beep (refused keys, values out of range). Counted, so that tests can see it.
void Beep();
int BeepCount();

} // namespace quira::ui

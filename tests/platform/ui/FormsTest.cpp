// The form base on a small screen built like the module's base windows: a white toolbar strip
// with B_Sair, a pop-up menu whose items click the buttons, Enter moving to the next control.

#include "tests/platform/ui/ModalReactivation.h"
#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

namespace quira::ui::test {
namespace {

class TestForm : public TForm {
public:
    explicit TestForm(QObject* owner) : TForm(owner, QStringLiteral("F_Teste"))
    {
        SetCaption(QStringLiteral("Teste"));
        resize(400, 240);
        SetKeyPreview(true);

        Panel_ToolBar = new TPanel(this, QStringLiteral("Panel_ToolBar"));
        Panel_ToolBar->SetHeight(37);
        Panel_ToolBar->SetAlign(alTop);
        Panel_ToolBar->SetColor(clWhite);
        Panel_ToolBar->SetBevelOuter(bvNone);
        Panel_TopToolBar = new TPanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
        Panel_TopToolBar->SetHeight(5);
        Panel_TopToolBar->SetAlign(alTop);
        Panel_TopToolBar->SetColor(clWhite);
        Panel_TopToolBar->SetBevelOuter(bvNone);
        ToolBar1 = new TToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
        ToolBar1->SetHeight(30);
        ToolBar1->SetAlign(alTop);
        ToolBar1->SetColor(clWhite);
        ToolBar1->SetButtonHeight(26);
        ToolBar1->SetButtonWidth(70);
        B_Grava = new TSpeedButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"));
        B_Sair = new TSpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
        for (TSpeedButton* b : {B_Grava, B_Sair}) {
            b->SetFontColor(clNavy);
            b->SetFontBold(true);
        }
        B_Sair->SetHint(QStringLiteral("Fechar a tela"));
        Bevel_Panel = new TBevel(Panel_ToolBar, QStringLiteral("Bevel_Panel"));
        Bevel_Panel->SetHeight(3);
        Bevel_Panel->SetAlign(alBottom);
        Bevel_Panel->SetShape(bsBottomLine);

        Edit1 = new TEdit(this, QStringLiteral("Edit1"));
        Edit1->SetBounds(10, 50, 120, 22);
        Edit2 = new TEdit(this, QStringLiteral("Edit2"));
        Edit2->SetBounds(10, 80, 120, 22);
        Memo1 = new TMemo(this, QStringLiteral("Memo1"));
        Memo1->SetBounds(10, 110, 200, 50);
        Label1 = new TLabel(this, QStringLiteral("Label1"), QStringLiteral("Rótulo"));
        Label1->SetBounds(150, 50, 80, 16);
        Edit3 = new TEdit(this, QStringLiteral("Edit3"));
        Edit3->SetBounds(10, 170, 120, 22);

        PopupMenu3 = new TPopupMenu(this, QStringLiteral("PopupMenu3"));
        Grava1 = new TMenuItem(PopupMenu3, QStringLiteral("Grava1"), QStringLiteral("&Grava"), ShortCut(Qt::Key_S, Qt::ControlModifier));
        Sair1 = new TMenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Sair"), ShortCut(Qt::Key_Escape));
        SetPopupMenu(PopupMenu3);

        B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };
        B_Grava->OnClick = [this](QObject*) { ++gravaClicks; };
        Sair1->OnClick = [this](QObject*) { B_Sair->Click(); };
        Grava1->OnClick = [this](QObject*) { B_Grava->Click(); };
        OnKeyPress = [this](QObject*, QChar& key) {
            if (key == QChar(13)) {
                SelectNext(ActiveControl(), true, true);
                key = QChar();
            }
        };
    }

    void B_SairClick(QObject*) { Close(); }

    TPanel* Panel_ToolBar;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TSpeedButton* B_Grava;
    TSpeedButton* B_Sair;
    TBevel* Bevel_Panel;
    TEdit* Edit1;
    TEdit* Edit2;
    TMemo* Memo1;
    TLabel* Label1;
    TEdit* Edit3;
    TPopupMenu* PopupMenu3;
    TMenuItem* Grava1;
    TMenuItem* Sair1;
    int gravaClicks = 0;
};

using FormTest = UiTest;

TEST_F(FormTest, EscClicksSairThroughThePopupMenuAndAReplacedHandlerRuns)
{
    TestForm* form = TForm::Create<TestForm>(&Application());
    form->Show();
    ASSERT_EQ(form->ActiveControl(), form->Edit1);

    // The base handler closes the form.
    PressKey(FocusTarget(form), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());

    // A descendant's own handler runs on Esc too: the menu item clicks the button.
    int replaced = 0;
    form->B_Sair->OnClick = [&replaced](QObject*) { ++replaced; };
    form->Show();
    PressKey(FocusTarget(form), Qt::Key_Escape);
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(form->isVisible());

    // Ctrl+S reaches Grava1, which clicks B_Grava; a disabled item takes no key.
    PressKey(FocusTarget(form), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->gravaClicks, 1);
    form->Grava1->SetEnabled(false);
    PressKey(FocusTarget(form), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->gravaClicks, 1);
}

TEST_F(FormTest, EnterMovesToTheNextControlInTabOrderAndWraps)
{
    TestForm* form = TForm::Create<TestForm>(&Application());
    form->Show();
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
        visited << form->ActiveControl()->Name();
        PressKey(FocusTarget(form), Qt::Key_Return);
    }
    // The label is no windowed control; the memo takes Enter as the next-control key here.
    EXPECT_EQ(visited, (QStringList{"Edit1", "Edit2", "Memo1", "Edit3", "Edit1"}));
    EXPECT_TRUE(form->Memo1->Text().isEmpty());

    // A changed tab order and a disabled control are followed; Tab does the same.
    form->Edit3->SetTabOrder(0);
    form->Edit2->SetEnabled(false);
    EXPECT_EQ(form->FindNextControl(nullptr, true, true, false), form->Edit3);
    form->SetActiveControl(form->Edit1);
    PressKey(FocusTarget(form), Qt::Key_Tab);
    EXPECT_EQ(form->ActiveControl(), form->Memo1);
    PressKey(FocusTarget(form), Qt::Key_Tab);
    EXPECT_EQ(form->ActiveControl(), form->Edit3);
}

TEST_F(FormTest, KeyPreviewSwallowsOrReplacesAKeyBeforeTheControl)
{
    TestForm* form = TForm::Create<TestForm>(&Application());
    form->Show();
    QStringList seenByEdit;
    form->Edit1->OnKeyPress = [&seenByEdit](QObject*, QChar& key) { seenByEdit << QString(key); };
    form->OnKeyPress = [](QObject* sender, QChar& key) {
        EXPECT_EQ(ClassName(sender), QStringLiteral("TForm"));
        if (key == QLatin1Char('x'))
            key = QChar();
        else if (key == QLatin1Char('a'))
            key = QLatin1Char('b');
    };
    PressKey(FocusTarget(form), Qt::Key_X);
    PressKey(FocusTarget(form), Qt::Key_A);
    PressKey(FocusTarget(form), Qt::Key_C);
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("bc"));
    EXPECT_EQ(seenByEdit, (QStringList{"b", "c"}));

    // Without KeyPreview the form sees nothing.
    form->SetKeyPreview(false);
    PressKey(FocusTarget(form), Qt::Key_X);
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("bcx"));
}

// A key whose handler shows a modal form (F3 opening a lookup): the user lets the key go while
// that form is in front, so its release never follows its press here. The form still sees the
// press once, and the next press of the same key reaches the control again.
TEST_F(FormTest, AKeyWhoseHandlerShowsAModalFormIsSeenOnceAndTheNextPressAgain)
{
    TestForm* form = TForm::Create<TestForm>(&Application());
    form->Show();
    TestForm* dialog = TForm::Create<TestForm>(form);
    int noControle = 0, noForm = 0, mostrado = 0;
    form->OnKeyDown = [&noForm](QObject*, int& key, TShiftState) {
        if (key == Qt::Key_F3)
            ++noForm;
    };
    form->Edit1->OnKeyDown = [&](QObject*, int& key, TShiftState) {
        if (key == Qt::Key_F3) {
            ++noControle;
            dialog->ShowModal();
        }
    };
    Application().SetModalDriver([&mostrado](TForm& f) {
        ++mostrado;
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
        QCoreApplication::sendEvent(FocusTarget(&f), &solta);
        f.SetModalResult(mrCancel);
    });
    QList<int> vistos;
    for (int i = 0; i < 2; ++i) {
        // Each press at the same place, as the window system delivers one after the other.
        QKeyEvent aperta(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QCoreApplication::sendEvent(FocusTarget(form), &aperta);
        vistos << noForm << noControle << mostrado;
    }
    EXPECT_EQ(vistos, (QList<int>{1, 1, 1, 2, 2, 2}));
}

TEST_F(FormTest, ClearingTheActiveControlRunsItsExitHandler)
{
    TestForm* form = TForm::Create<TestForm>(&Application());
    QStringList events;
    form->Edit1->OnEnter = [&events](QObject*) { events << "enter Edit1"; };
    form->Edit1->OnExit = [&events](QObject*) { events << "exit Edit1"; };
    form->Edit2->OnEnter = [&events](QObject*) { events << "enter Edit2"; };
    form->Show();
    EXPECT_EQ(events, QStringList{"enter Edit1"});
    form->SetActiveControl(nullptr);
    EXPECT_EQ(events, (QStringList{"enter Edit1", "exit Edit1"}));
    EXPECT_EQ(form->ActiveControl(), nullptr);
    form->Edit2->SetFocus();
    EXPECT_EQ(events.last(), QStringLiteral("enter Edit2"));
    EXPECT_TRUE(form->Edit2->Focused());
}

TEST_F(FormTest, AControlThatRefusesItsExitKeepsTheFocus)
{
    TestForm* form = TForm::Create<TestForm>(&Application());
    form->Show();
    bool refuse = true;
    int exits = 0;
    form->Edit1->OnExit = [&](QObject*) {
        ++exits;
        if (refuse)
            form->Edit1->SetFocus();
    };
    form->SetActiveControl(form->Edit2);
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    PressKey(FocusTarget(form), Qt::Key_Return);
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    EXPECT_EQ(exits, 2);

    // An exit handler that fails keeps the focus too, and the error reaches the caller.
    form->Edit1->OnExit = [](QObject*) { throw quira::Exception(QStringLiteral("Valor inválido")); };
    EXPECT_THROW(form->SetActiveControl(form->Edit2), quira::Exception);
    EXPECT_EQ(form->ActiveControl(), form->Edit1);

    refuse = false;
    form->Edit1->OnExit = nullptr;
    form->SetActiveControl(form->Edit2);
    EXPECT_EQ(form->ActiveControl(), form->Edit2);

    // Nothing hidden or disabled takes the focus.
    form->Edit3->SetVisible(false);
    EXPECT_FALSE(form->Edit3->CanFocus());
    EXPECT_THROW(form->Edit3->SetFocus(), EInvalidOperation);
}

TEST_F(FormTest, EventsFireInTheClassLibrarysOrder)
{
    QStringList events;
    auto* form = new TestForm(&Application());
    form->OnCreate = [&](QObject*) { events << "create"; };
    form->OnShow = [&](QObject*) { events << "show"; };
    form->OnActivate = [&](QObject*) { events << "activate"; };
    form->Edit1->OnEnter = [&](QObject*) { events << "enter"; };
    form->OnCloseQuery = [&](QObject*, bool& canClose) {
        events << "closequery";
        canClose = events.count(QStringLiteral("closequery")) > 1;
    };
    form->OnClose = [&](QObject*, TCloseAction& action) {
        events << "close";
        action = caFree;
    };
    form->OnHide = [&](QObject*) { events << "hide"; };
    form->OnDeactivate = [&](QObject*) { events << "deactivate"; };
    form->OnDestroy = [&](QObject*) { events << "destroy"; };
    form->CompleteCreation();
    QPointer<TForm> guard(form);
    form->Show();
    form->Close();   // refused
    EXPECT_TRUE(form->isVisible());
    form->Close();
    Application().ProcessMessages();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(events, (QStringList{"create", "show", "enter", "activate", "closequery", "closequery", "close",
                                   "hide", "deactivate", "destroy"}));
}

TEST_F(FormTest, ADrivenModalShowReturnsTheModalResultWithoutBlocking)
{
    TestForm* owner = TForm::Create<TestForm>(&Application());
    owner->Show();
    TestForm* dialog = TForm::Create<TestForm>(owner);
    auto* ok = new TButton(dialog, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    ok->SetModalResult(mrOk);
    QStringList seen;
    owner->OnActivate = [&seen](QObject*) { seen << "owner activated"; };
    Application().SetModalDriver([&](TForm& form) {
        seen << form.Name();
        EXPECT_TRUE(form.Modal());
        EXPECT_EQ(Application().ActiveForm(), &form);
        static_cast<TestForm&>(form).Edit1->SetText(QStringLiteral("digitado"));
        ok->Click();
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_EQ(dialog->Edit1->Text(), QStringLiteral("digitado"));
    EXPECT_EQ(seen, (QStringList{"F_Teste", "owner activated"}));
    EXPECT_EQ(Application().ActiveForm(), owner);

    // A close query that refuses keeps a modal form open: the driver closes it by other means.
    bool allow = false;
    dialog->OnCloseQuery = [&allow](QObject*, bool& canClose) { canClose = allow; };
    Application().SetModalDriver([&](TForm& form) {
        static_cast<TestForm&>(form).B_Sair->Click();   // Close: modal result mrCancel
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ModalResult(), mrNone);
        allow = true;
        form.SetModalResult(mrYes);
    });
    EXPECT_EQ(dialog->ShowModal(), mrYes);
}

TEST_F(FormTest, AModalShowIsOverBeforeTheFormBelowComesBackSoThatFormsErrorsAreShown)
{
    // The error box that could not be shown would end in the scripted error box.
    TScopedDialogs dialogs;
    ModalReactivation s;
    s.owner->Show();
    s.failingActivations = QStringList{QStringLiteral("Falha ao reativar"), QStringLiteral("Falha de novo")};
    Application().SetModalDriver([&s](TForm& form) { s.respond(form); });

    // Closing the dialog brings the owner back, which fails; closing that error brings it back
    // again, which fails once more: each error in the box with its own text.
    EXPECT_EQ(s.dialog->ShowModal(), mrOk);
    EXPECT_EQ(s.dialog->ModalResult(), mrOk);
    EXPECT_EQ(s.shownErrors, (QStringList{QStringLiteral("Falha ao reativar"), QStringLiteral("Falha de novo")}));
    for (TForm* f : {static_cast<TForm*>(s.dialog), static_cast<TForm*>(s.errorBox)}) {
        EXPECT_FALSE(f->Modal()) << f->Name().toStdString();
        EXPECT_FALSE(f->isVisible()) << f->Name().toStdString();
    }
    EXPECT_EQ(s.errorBox->ModalResult(), mrOk);
    EXPECT_EQ(Application().ActiveForm(), s.owner);

    // A later, unrelated error shows its own text, and the dialog can be shown again.
    s.owner->B_OK->click();
    EXPECT_EQ(s.shownErrors.size(), 3);
    EXPECT_EQ(s.shownErrors.value(2), QStringLiteral("Falha sem relação"));
    EXPECT_EQ(s.dialog->ShowModal(), mrOk);
}

TEST_F(FormTest, AModalFormLeftOpenByItsDriverIsReported)
{
    TestForm* dialog = TForm::Create<TestForm>(&Application());
    dialog->OnCloseQuery = [](QObject*, bool& canClose) { canClose = false; };
    QStringList failures;
    SetScriptFailureHandler([&failures](const QString& m) { failures << m; });
    Application().SetModalDriver([](TForm&) {});
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("F_Teste")));
}

struct ProbeForm : TestForm {
    static inline ProbeForm* F_Probe = nullptr;
    static inline bool sawItself = false;
    explicit ProbeForm(QObject* owner) : TestForm(owner)
    {
        OnCreate = [this](QObject*) { sawItself = F_Probe == this; };
    }
};

TEST_F(FormTest, ApplicationCreatesFormsIntoInstanceVariablesAndOwnsThem)
{
    ProbeForm*& F_Teste = ProbeForm::F_Probe;
    Application().CreateForm(F_Teste);
    ASSERT_NE(F_Teste, nullptr);
    // The instance variable is set before OnCreate runs.
    EXPECT_TRUE(ProbeForm::sawItself);
    EXPECT_TRUE(Application().ComponentList().contains(F_Teste));
    // The form lists what it owns, non-visual components too, in creation order.
    QStringList names;
    for (QObject* c : F_Teste->ComponentList())
        names << c->objectName();
    EXPECT_EQ(names, (QStringList{"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "B_Grava", "B_Sair", "Bevel_Panel",
                                  "Edit1", "Edit2", "Memo1", "Label1", "Edit3", "PopupMenu3", "Grava1", "Sair1"}));
    EXPECT_EQ(F_Teste->FindComponent(QStringLiteral("b_sair")), F_Teste->B_Sair);

    QPointer<TForm> guard(F_Teste);
    Application().FreeComponents();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(FormTest, HandledErrorsGoToTheExceptionHookAndAbortIsSilent)
{
    TestForm* form = TForm::Create<TestForm>(&Application());
    form->Show();
    QStringList errors;
    Application().OnException = [&errors](QObject* sender, const std::exception& e) {
        errors << sender->objectName() + QStringLiteral(": ") + QString::fromUtf8(e.what());
    };
    form->B_Grava->OnClick = [](QObject*) { throw quira::Exception(QStringLiteral("falhou")); };
    PressKey(FocusTarget(form), Qt::Key_S, Qt::ControlModifier);
    form->B_Grava->OnClick = [](QObject*) { throw quira::EAbort(); };
    PressKey(FocusTarget(form), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Edit1: falhou")});
    Application().OnException = nullptr;

    // Without a hook the error is shown in an error box, ended with a full stop.
    TScopedDialogs dialogs;
    dialogs->ExpectMessage(mtError, QStringLiteral("falhou de novo."), mrOk);
    form->B_Grava->OnClick = [](QObject*) { throw quira::Exception(QStringLiteral("falhou de novo")); };
    PressKey(FocusTarget(form), Qt::Key_S, Qt::ControlModifier);
}

TEST_F(FormTest, HourglassCursorIsRestoredAlsoOnFailure)
{
    EXPECT_EQ(TScreen::Cursor(), crDefault);
    try {
        THourglass hourglass;
        EXPECT_EQ(TScreen::Cursor(), crHourGlass);
        throw quira::Exception(QStringLiteral("x"));
    } catch (const quira::Exception&) {
    }
    EXPECT_EQ(TScreen::Cursor(), crDefault);
}

TEST_F(FormTest, TheFormRendersAWhiteToolbarStripWithSair)
{
    TestForm* form = TForm::Create<TestForm>(&Application());
    form->Show();
    Application().ProcessMessages();

    const QImage image = form->grab().toImage();
    const QString dir = QString::fromLocal8Bit(qgetenv("QUIRA_BINARY_DIR"));
    const QString file = (dir.isEmpty() ? QDir::currentPath() : dir) + QStringLiteral("/ui_test_form.png");
    ASSERT_TRUE(image.save(file));

    EXPECT_EQ(form->Panel_ToolBar->Height(), 37);
    EXPECT_EQ(form->Panel_ToolBar->Width(), form->width());
    const QRect sair = form->B_Sair->geometry().translated(form->B_Sair->Widget()->parentWidget()->mapTo(form, QPoint()));
    EXPECT_TRUE(form->B_Sair->isVisible());
    EXPECT_GE(sair.top(), 5);
    EXPECT_LE(sair.bottom(), 36);
    EXPECT_EQ(sair.height(), 26);
    EXPECT_EQ(sair.width(), 70);

    // White across the strip away from the buttons (the bevel draws its line in the last rows).
    const int x = image.width() - 10;
    for (int y = 0; y < 34; ++y)
        EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << "row " << y;
    // Below the strip the form has its button-face colour.
    EXPECT_EQ(image.pixelColor(x, 40), clBtnFace.ToQColor());
    // The caption of B_Sair is painted inside the strip: some pixels are dark (navy text).
    int dark = 0;
    for (int y = sair.top(); y <= sair.bottom(); ++y)
        for (int px = sair.left(); px <= sair.right(); ++px)
            if (image.pixelColor(px, y).lightness() < 128)
                ++dark;
    EXPECT_GT(dark, 5);
}

} // namespace
} // namespace quira::ui::test

namespace quira::ui::test {
namespace {

TEST_F(FormTest, EveryShortcutOfTheBaseMenusClicksItsItem)
{
    TestForm* form = TForm::Create<TestForm>(&Application());
    auto* menu = new TPopupMenu(form, QStringLiteral("PopupMenu1"));
    auto* mainMenu = new TMainMenu(form, QStringLiteral("MainMenu1"));
    form->SetMenu(mainMenu);
    form->Edit1->SetPopupMenu(menu);
    const QString shortcuts[] = {"Ins", "Alt+Enter", "Ctrl+Ins", "Ctrl+Enter", "Ctrl+Del", "Ctrl+F", "Ctrl+P",
                                 "Ctrl+L", "Ctrl+G", "Ctrl+Z", "Ctrl+F4", "F3", "F9", "Enter"};
    QStringList clicked;
    for (const QString& text : shortcuts) {
        auto* item = new TMenuItem(menu, text, text, TextToShortCut(text));
        ASSERT_TRUE(HasShortCut(item->ShortCut())) << text.toStdString();
        item->OnClick = [&clicked, text](QObject*) { clicked << text; };
    }
    auto* fechar = new TMenuItem(mainMenu, QStringLiteral("Fechar1"), QStringLiteral("Fechar"), ShortCut(Qt::Key_F4, Qt::AltModifier));
    fechar->OnClick = [&clicked](QObject*) { clicked << QStringLiteral("Alt+F4"); };
    form->Show();

    const struct {
        int key;
        Qt::KeyboardModifiers mods;
    } presses[] = {
        {Qt::Key_Insert, Qt::NoModifier},   {Qt::Key_Return, Qt::AltModifier}, {Qt::Key_Insert, Qt::ControlModifier},
        {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},             {Qt::Key_Delete, Qt::ControlModifier},
        {Qt::Key_F, Qt::ControlModifier},   {Qt::Key_P, Qt::ControlModifier},  {Qt::Key_L, Qt::ControlModifier},
        {Qt::Key_G, Qt::ControlModifier},   {Qt::Key_Z, Qt::ControlModifier},  {Qt::Key_F4, Qt::ControlModifier},
        {Qt::Key_F3, Qt::NoModifier},       {Qt::Key_F9, Qt::NoModifier},      {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_F4, Qt::AltModifier},
    };
    for (const auto& p : presses)
        PressKey(FocusTarget(form), p.key, p.mods);
    QStringList expected(std::begin(shortcuts), std::end(shortcuts));
    expected << QStringLiteral("Alt+F4");
    EXPECT_EQ(clicked, expected);
    // Enter went to the menu item before the form's Enter handling: the focus stayed.
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    // The edit's menu answers only while the edit (or a control inside it) has the focus.
    form->SetActiveControl(form->Edit2);
    PressKey(FocusTarget(form), Qt::Key_F3);
    EXPECT_EQ(clicked.size(), expected.size());
}

} // namespace
} // namespace quira::ui::test

#pragma once
// The plain family of base windows.
//
// TF_Global_Form: the toolbar strip and B_SairClick, nothing else.
// TF_Single_Form: the single-window base of most screens: the exit button B_Sair, the pop-up
// menu PopupMenu3 whose item Sair1 (Esc) clicks B_Sair, and the Enter key (grid step, next
// control, memos included).
//
// Descendants name their class with forms::FormClass (so that the class library's questions
// about the form's class see the whole family), build their own components in their constructor
// and hook their handlers to the events:
//
//     TF_Minha_Tela::TF_Minha_Tela(QObject* owner)
//         : TF_Single_Form(owner, QStringLiteral("F_Minha_Tela"),
//                          forms::FormClass(QStringLiteral("TF_Minha_Tela"), QStringLiteral("TF_Single_Form")))
//
// The handlers of the bases are virtual: a descendant overrides the one it wants to
// extend and calls the base's version where it wants the base behaviour, for example
//
//     void TF_Minha_Tela::FormShow(QObject* sender)
//     {
//         TF_Single_Form::FormShow(sender);
//         ...
//     }
//
// A descendant may also bind another function to an event (B_Sair->OnClick = ...); Esc still
// runs whatever B_Sair's click does, because Sair1 clicks the button instead of closing.

#include "module/forms/FormLook.h"
#include "platform/ui/Menus.h"

namespace quira {

namespace forms {
// Binds a single-window base's form events, its exit button and its Esc item to its handlers.
template <class Form>
void BindSingleFormEvents(Form& f)
{
    f.OnCreate = [&f](QObject* s) { f.FormCreate(s); };
    f.OnShow = [&f](QObject* s) { f.FormShow(s); };
    f.OnDestroy = [&f](QObject* s) { f.FormDestroy(s); };
    f.OnKeyPress = [&f](QObject* s, QChar& key) { f.FormKeyPress(s, key); };
    f.B_Sair->OnClick = [&f](QObject* s) { f.B_SairClick(s); };
    f.Sair1->OnClick = [&f](QObject* s) { f.Sair1Click(s); };
}
} // namespace forms

class TF_Global_Form : public ui::TForm {
public:
    explicit TF_Global_Form(QObject* owner, const QString& name = QStringLiteral("F_Global_Form"),
                            const QString& className = QStringLiteral("TF_Global_Form"));

    ui::TPanel* Panel_ToolBar = nullptr;
    ui::TPanel* Panel_TopToolBar = nullptr;
    ui::TToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;

    // Closes the form.
    virtual void B_SairClick(QObject* sender);
};

class TF_Single_Form : public TF_Global_Form {
public:
    explicit TF_Single_Form(QObject* owner, const QString& name = QStringLiteral("F_Single_Form"),
                            const QString& className = QStringLiteral("TF_Single_Form"));
    ~TF_Single_Form() override;

    ui::TPopupMenu* PopupMenu3 = nullptr;
    ui::TMenuItem* Sair1 = nullptr;
    ui::TSpeedButton* B_Sair = nullptr;

    // Lets the application process what is pending before the screen fills itself.
    virtual void FormCreate(QObject* sender);
    // Nothing in the base; descendants call them as inherited.
    virtual void FormShow(QObject* sender);
    virtual void FormDestroy(QObject* sender);
    virtual void FormKeyPress(QObject* sender, QChar& key);
    void B_SairClick(QObject* sender) override;
    // Clicks B_Sair, so that a descendant's own exit handling runs on Esc too.
    virtual void Sair1Click(QObject* sender);
};

} // namespace quira

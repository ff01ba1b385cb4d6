/*
 * Builds windows with a toolbar strip and, in the single-window base, one exit shared by the
 * button and Esc. Constructors run base first, so the strip is on the form before B_Sair is added
 * to it. BindSingleFormEvents leads the form's events to the virtual handlers, and Esc travels
 * from Sair1 through B_Sair to Close.
 */
#include "module/forms/C_Global_Form.h"

#include "module/forms/EnterKey.h"

namespace quira {

TF_Global_Form::TF_Global_Form(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, forms::BaseFormClass(className))
{
    forms::SetBaseFormLook(this, QStringLiteral("<Inserir um Título>"), forms::FormBorder::Single);
    forms::PlaceToolBarStrip(this);
}

void TF_Global_Form::B_SairClick(QObject* sender)
{
    (void)sender;
    Close();
}

// ---------------------------------------------------------------------------------------------

TF_Single_Form::TF_Single_Form(QObject* owner, const QString& name, const QString& className)
    : TF_Global_Form(owner, name, forms::BaseFormClass(className))
{
    // Replaces the Single border that the base constructor has just set.
    forms::SetFormBorder(this, forms::FormBorder::Sizeable);
    SetKeyPreview(true);

    PopupMenu3 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu3"));
    Sair1 = new ui::TMenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Salir"),
                              ui::ShortCut(Qt::Key_Escape));
    SetPopupMenu(PopupMenu3);

    B_Sair = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                     QStringLiteral("Cerra la pantalla"));

    // Dereferences B_Sair and Sair1 at once, so both must exist by now. The bound lambdas make
    // virtual calls, so a descendant's overrides are reached when the events fire.
    forms::BindSingleFormEvents(*this);
}

TF_Single_Form::~TF_Single_Form()
{
    // A form deleted without Free has no descendant left to run the destroy handler on.
    OnDestroy = nullptr;
}

void TF_Single_Form::FormCreate(QObject* sender)
{
    (void)sender;
    // Events already queued are handled here, before any code a descendant places after its
    // inherited call.
    ui::Application().ProcessMessages();
}

void TF_Single_Form::FormShow(QObject* sender)
{
    (void)sender;
}

void TF_Single_Form::FormDestroy(QObject* sender)
{
    (void)sender;
}

void TF_Single_Form::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::GridStepMemoNext);
}

void TF_Single_Form::B_SairClick(QObject* sender)
{
    (void)sender;
    Close();
}

void TF_Single_Form::Sair1Click(QObject* sender)
{
    (void)sender;
    B_Sair->Click();
}

} // namespace quira

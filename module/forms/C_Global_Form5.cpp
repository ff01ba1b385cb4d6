/*
 * Builds a second family of toolbar windows, whose single-window base closes from B_Sair or from
 * Esc. It borrows BindSingleFormEvents from the plain family; that template needs only matching
 * member names, so the two families have no common base but ui::TForm. Events go through those
 * bindings to the virtual handlers.
 */
#include "module/forms/C_Global_Form5.h"

#include "module/forms/C_Global_Form.h"
#include "module/forms/EnterKey.h"

namespace quira {

TF_Global_Form5::TF_Global_Form5(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, forms::BaseFormClass(className))
{
    forms::SetBaseFormLook(this, QStringLiteral("<Inserir um Título>"), forms::FormBorder::Single);
    forms::PlaceToolBarStrip(this);
    // ToolBar1 is null until PlaceToolBarStrip has run, so the gap can only be added after it.
    Panel_Separator_1 = forms::AddToolBarGap(ToolBar1, QStringLiteral("Panel_Separator_1"));
}

// ---------------------------------------------------------------------------------------------

TF_Single_Form5::TF_Single_Form5(QObject* owner, const QString& name, const QString& className)
    : TF_Global_Form5(owner, name, forms::BaseFormClass(className))
{
    forms::SetFormBorder(this, forms::FormBorder::Sizeable);
    SetKeyPreview(true);

    B_Sair = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                     QStringLiteral("Fechar a tela"), forms::GlyphPosition::Top);
    PopupMenu3 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu3"));
    Sair1 = new ui::TMenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                              ui::ShortCut(Qt::Key_Escape));
    SetPopupMenu(PopupMenu3);

    // Hooks the clicks of B_Sair and Sair1 as well, so it stays after the creation of both.
    forms::BindSingleFormEvents(*this);
}

TF_Single_Form5::~TF_Single_Form5()
{
    // A form deleted without Free has no descendant left to run the destroy handler on.
    OnDestroy = nullptr;
}

void TF_Single_Form5::FormCreate(QObject* sender)
{
    (void)sender;
    ui::Application().ProcessMessages();
}

void TF_Single_Form5::FormShow(QObject* sender)
{
    (void)sender;
}

void TF_Single_Form5::FormDestroy(QObject* sender)
{
    (void)sender;
}

void TF_Single_Form5::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    // With GridStepMemoNext, as in the plain family, Enter in a memo would move to the next
    // control instead of breaking the line. The key goes by reference, so the routine can change
    // what the focused control receives.
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::GridStepMemoKeeps);
}

void TF_Single_Form5::B_SairClick(QObject* sender)
{
    (void)sender;
    Close();
}

void TF_Single_Form5::Sair1Click(QObject* sender)
{
    (void)sender;
    B_Sair->Click();
}

} // namespace quira

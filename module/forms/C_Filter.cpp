/*
 * Gives a dialog form its OK and Cancel buttons and its handling of the Enter key; here both
 * buttons only close the form, and descendants build on that.
 */
#include "module/forms/C_Filter.h"

#include "module/forms/EnterKey.h"

namespace quira {

TFilter::TFilter(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, forms::BaseFormClass(className))
{
    forms::SetBaseFormLook(this, QStringLiteral("<Inserir um Título>"), forms::FormBorder::Single);
    SetKeyPreview(true);
    forms::PlaceToolBarStrip(this, 25, 67);
    B_OK = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});

    // The lambdas call the virtual handlers when the event fires, so a descendant's override runs
    // although the wiring is done here, in the base constructor.
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    OnKeyPress = [this](QObject* s, QChar& key) { FormKeyPress(s, key); };
}

void TFilter::B_OKClick(QObject* sender)
{
    (void)sender;
    Close();
}

void TFilter::B_CancelaClick(QObject* sender)
{
    (void)sender;
    Close();
}

void TFilter::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::GridStepMemoKeeps);
}

} // namespace quira

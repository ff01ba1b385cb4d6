/*
 * Extends the toolbar that TF_Single_Form sets up with the buttons of a consultation screen. The
 * work is done in the constructor body because ToolBar1 has to exist before a button can be added
 * to it.
 */
#include "module/forms/C_Consult_Form.h"

namespace quira {

TF_Consult_Form::TF_Consult_Form(QObject* owner, const QString& name, const QString& className)
    : TF_Single_Form(owner, name, forms::BaseFormClass(className))
{
    forms::SetFormBorder(this, forms::FormBorder::SizeableMaximize);
    PrintDialog1 = forms::AddComponent(this, QStringLiteral("PrintDialog1"), QStringLiteral("TPrintDialog"));
    b_grafico = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"), {});
    // The button starts hidden, so a screen that uses it has to show it as well as bind it.
    b_grafico->SetVisible(false);
    b_imprime = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"), {});
    b_detalhe = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"), {});
    b_legenda = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_legenda"), QStringLiteral("&Legenda"), {});
    b_legenda->SetVisible(false);
    ToolButton1 = forms::AddToolBarDivider(ToolBar1, QStringLiteral("ToolButton1"));
}

} // namespace quira

/*
 * Extends the inherited toolbar of a family "5" screen and supplies two default handlers. The
 * constructor adds to ToolBar1 and changes B_Sair, so it relies on the base constructor having
 * made both. Only the locate button is bound here: details, print and chart wait for a
 * descendant's handler, and CliqueTitulo for a grid whose title click is connected to it.
 */
#include "module/forms/C_Consult_Form5.h"

#include "module/forms/TitleClickOrder.h"

namespace quira {

TF_Consult_Form5::TF_Consult_Form5(QObject* owner, const QString& name, const QString& className)
    : TF_Single_Form5(owner, name, forms::BaseFormClass(className))
{
    forms::SetFormBorder(this, forms::FormBorder::SizeableMaximize);
    B_Sair->SetHint(QStringLiteral("Fechar a janela"));

    ToolButton1 = forms::AddToolBarDivider(ToolBar1, QStringLiteral("ToolButton1"));
    B_Localiza = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                         QStringLiteral("Localiza um registro"), forms::GlyphPosition::Top);
    b_detalhe = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"), {},
                                        forms::GlyphPosition::Top);
    b_imprime = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"), {},
                                        forms::GlyphPosition::Top);
    b_grafico = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"), {},
                                        forms::GlyphPosition::Top);
    b_grafico->SetVisible(false);
    PrintDialog1 = forms::AddComponent(this, QStringLiteral("PrintDialog1"), QStringLiteral("TPrintDialog"));

    // The lambda calls a virtual method, so a descendant's override runs without binding the
    // button again.
    B_Localiza->OnClick = [this](QObject* s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(QObject* sender)
{
    (void)sender;
    SetActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(ui::grid::GridColumn* Column)
{
    forms::OrderByColumn(Column);
}

} // namespace quira

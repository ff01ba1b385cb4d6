/*
 * Builds the common toolbar strip and what goes on it, sets a window's border, caption and
 * placement, and registers form classes under their parents. BuildToolBarStrip comes first: the
 * toolbar it returns is what the AddToolBar functions take, and each of them arranges that toolbar
 * again after adding its item. The class-name functions hand back the name they are given, so a
 * screen can call them inside a constructor's argument list and have the class registered before
 * its base is built.
 */
#include "module/forms/FormLook.h"

#include "platform/ui/Classes.h"

#include <QFont>

namespace quira::forms {

ToolBarStrip BuildToolBarStrip(ui::TForm* form, int buttonHeight, int buttonWidth)
{
    ToolBarStrip strip;
    strip.Panel_ToolBar = new ui::TPanel(form, QStringLiteral("Panel_ToolBar"));
    strip.Panel_ToolBar->SetAlign(ui::alTop);
    strip.Panel_ToolBar->SetHeight(37);
    strip.Panel_ToolBar->SetColor(ui::clWhite);
    strip.Panel_ToolBar->SetBevelOuter(ui::bvNone);

    strip.Panel_TopToolBar = new ui::TPanel(strip.Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    strip.Panel_TopToolBar->SetAlign(ui::alTop);
    strip.Panel_TopToolBar->SetHeight(5);
    strip.Panel_TopToolBar->SetColor(ui::clWhite);
    strip.Panel_TopToolBar->SetBevelOuter(ui::bvNone);

    strip.ToolBar1 = new ui::TToolBar(strip.Panel_ToolBar, QStringLiteral("ToolBar1"));
    strip.ToolBar1->SetAlign(ui::alTop);
    strip.ToolBar1->SetHeight(30);
    strip.ToolBar1->SetColor(ui::clWhite);
    strip.ToolBar1->SetFlat(true);
    strip.ToolBar1->SetShowCaptions(true);
    strip.ToolBar1->SetButtonHeight(buttonHeight);
    strip.ToolBar1->SetButtonWidth(buttonWidth);

    strip.Bevel_Panel = new ui::TBevel(strip.Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    strip.Bevel_Panel->SetAlign(ui::alBottom);
    strip.Bevel_Panel->SetHeight(3);
    strip.Bevel_Panel->SetShape(ui::bsBottomLine);
    return strip;
}

ui::TSpeedButton* AddToolBarButton(ui::TToolBar* toolBar, const QString& name, const QString& caption,
                                   const QString& hint, GlyphPosition glyph)
{
    auto* button = new ui::TSpeedButton(toolBar, name, caption);
    button->SetFlat(true);
    button->SetHint(hint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(true);
    button->SetFont(font);
    button->SetFontColor(ui::clNavy);
    button->SetLayout(glyph == GlyphPosition::Top ? ui::blGlyphTop : ui::blGlyphLeft);
    toolBar->ArrangeButtons();
    return button;
}

ui::TPanel* AddToolBarGap(ui::TToolBar* toolBar, const QString& name, int width)
{
    auto* gap = new ui::TPanel(toolBar, name);
    gap->SetBevelOuter(ui::bvNone);
    gap->SetColor(ui::clWhite);
    gap->SetWidth(width);
    // Follows the toolbar's own button height, so a gap is 25 high in a toolbar built with 25 and
    // 26 in one built with 26.
    gap->SetHeight(toolBar->ButtonHeight());
    toolBar->ArrangeButtons();
    return gap;
}

ui::TToolButton* AddToolBarDivider(ui::TToolBar* toolBar, const QString& name)
{
    auto* divider = new ui::TToolButton(toolBar, name);
    divider->SetStyle(ui::tbsDivider);
    divider->SetWidth(8);
    toolBar->ArrangeButtons();
    return divider;
}

void SetFormBorder(ui::TForm* form, FormBorder border)
{
    // The flags are put together afresh and replace those the form had. Qt hides a visible widget
    // when its window flags change, so call this before the form is shown.
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    switch (border) {
    case FormBorder::Single:
        flags |= Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
        break;
    case FormBorder::Sizeable:
        flags |= Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
        break;
    case FormBorder::SizeableMaximize:
        flags |= Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        break;
    }
    form->setWindowFlags(flags);
}

void SetBaseFormLook(ui::TForm* form, const QString& caption, FormBorder border)
{
    SetFormBorder(form, border);
    form->SetCaption(caption);
    form->SetPosition(ui::poScreenCenter);
}

QObject* AddComponent(ui::TForm* form, const QString& name, const QString& className)
{
    // A bare QObject whose class is just the name set below, so a cast to a control type gives
    // null. The form is its Qt parent and deletes it.
    auto* component = new QObject(form);
    component->setObjectName(name);
    ui::SetClassName(component, className);
    ui::SetOwner(component, form);
    return component;
}

const QString& BaseFormClass(const QString& className)
{
    // A local static is initialized once, at the first call, so later calls skip the table.
    // Parents stand above their children, as TF_Global_Form above TF_Single_Form above
    // TF_Consult_Form; keep that order when adding a class.
    static const bool registered = [] {
        const char* const tree[][2] = {
            {"TF_Global_Form", "TForm"},          {"TF_Single_Form", "TF_Global_Form"},
            {"TF_Consult_Form", "TF_Single_Form"}, {"TF_Global_Form5", "TForm"},
            {"TF_Single_Form5", "TF_Global_Form5"}, {"TF_Consult_Form5", "TF_Single_Form5"},
            {"TCF_Global_Form7", "TForm"},        {"TCF_DetailGrid7", "TCF_Global_Form7"},
            {"TFilter", "TForm"},                 {"TF_DetailGrid2", "TForm"},
            {"TF_DetailGrid5", "TForm"},          {"TF_Detail_Grid", "TForm"},
        };
        for (const auto& entry : tree)
            ui::RegisterClass(QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
        return true;
    }();
    (void)registered;
    // The caller's own reference comes back, not a copy. A temporary passed in lives to the end of
    // the full expression, which covers a base constructor call; do not keep the result longer.
    return className;
}

const QString& FormClass(const QString& className, const QString& parentClassName)
{
    // Called for its registration alone, so that the parent is known before the screen is
    // registered under it.
    BaseFormClass(parentClassName);
    ui::RegisterClass(className, parentClassName);
    return className;
}

} // namespace quira::forms

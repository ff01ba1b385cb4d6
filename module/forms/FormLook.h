#pragma once
// The look every base window shares: the white toolbar strip at the top (a 5-pixel white strip,
// the toolbar and a bottom line) and the flat toolbar buttons with their navy bold captions.
// The list and print bases build their strip with the same helpers, so that all screens match.

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

#include <QString>

namespace quira::forms {

struct ToolBarStrip {
    ui::TPanel* Panel_ToolBar = nullptr;      // the whole strip, 37 pixels high
    ui::TPanel* Panel_TopToolBar = nullptr;   // white margin above the buttons
    ui::TToolBar* ToolBar1 = nullptr;         // the buttons
    ui::TBevel* Bevel_Panel = nullptr;        // the line under the strip
};

// Builds the strip on `form`. Buttons of most bases are 26 by 70; the small dialogs use 25 by 67.
ToolBarStrip BuildToolBarStrip(ui::TForm* form, int buttonHeight = 26, int buttonWidth = 70);

// Builds the strip on a base window and keeps its parts in the window's members of the same names.
template <class Form>
void PlaceToolBarStrip(Form* form, int buttonHeight = 26, int buttonWidth = 70)
{
    const ToolBarStrip strip = BuildToolBarStrip(form, buttonHeight, buttonWidth);
    form->Panel_ToolBar = strip.Panel_ToolBar;
    form->Panel_TopToolBar = strip.Panel_TopToolBar;
    form->ToolBar1 = strip.ToolBar1;
    form->Bevel_Panel = strip.Bevel_Panel;
}

enum class GlyphPosition { Left, Top };

// A flat speed button on the toolbar, caption in bold navy "MS Sans Serif" 8.
ui::TSpeedButton* AddToolBarButton(ui::TToolBar* toolBar, const QString& name, const QString& caption,
                                   const QString& hint, GlyphPosition glyph = GlyphPosition::Left);

// A thin white panel that keeps a gap between buttons.
ui::TPanel* AddToolBarGap(ui::TToolBar* toolBar, const QString& name, int width = 4);
// A divider between groups of buttons.
ui::TToolButton* AddToolBarDivider(ui::TToolBar* toolBar, const QString& name);

enum class FormBorder {
    Single,            // fixed size, centred
    Sizeable,          // sizeable, system menu and minimize only
    SizeableMaximize,  // as Sizeable, with maximize
};
void SetFormBorder(ui::TForm* form, FormBorder border);

// The caption and placement the base windows start with.
void SetBaseFormLook(ui::TForm* form, const QString& caption, FormBorder border);

// A non-visual component placed on a form (the print dialog of the consultation bases).
QObject* AddComponent(ui::TForm* form, const QString& name, const QString& className);

// The class name a base window hands to its parent's constructor: the family tree of the bases
// is registered before the first form exists, so that a form's class answers the class library's
// questions (InheritsFrom "TF_Single_Form") from the start.
const QString& BaseFormClass(const QString& className);
// The same for a screen: registers `className` under its base class, once, and gives it back.
// A screen passes it to its base's constructor:
//     TF_Banco(QObject* owner)
//         : TF_Single_Form(owner, QStringLiteral("F_Banco"), forms::FormClass(QStringLiteral("TF_Banco"), QStringLiteral("TF_Single_Form")))
const QString& FormClass(const QString& className, const QString& parentClassName);

} // namespace quira::forms

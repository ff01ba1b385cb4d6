/*
 * Walks the controls of a container and switches them on or off, or between editable and
 * read-only, choosing the treatment by class name. HabilitaControles works mostly through the
 * enabled state, while HabilitaEdicao sends editors to HabilitaEdicaoControle, which also sets
 * colour and tab stop through applyLook. Two kinds of class test are used, exact name and
 * ancestry, and the order of the branches decides which one a control meets first.
 */
#include "module/foundation/ControlState.h"

#include "platform/ui/DBCtrls.h"

#include <initializer_list>

namespace quira {

namespace {

// Compares the exact class name: a descendant of a listed class does not match, unlike in
// inheritsOneOf.
bool isOneOf(const ui::TControl* control, std::initializer_list<const char*> classes)
{
    const QString name = control->ClassName();
    for (const char* c : classes)
        if (name == QLatin1String(c))
            return true;
    return false;
}

bool inheritsOneOf(const ui::TControl* control, std::initializer_list<const char*> classes)
{
    for (const char* c : classes)
        if (control->InheritsFrom(QLatin1String(c)))
            return true;
    return false;
}

// The read-only switch of whichever editor the control is.
void setReadOnly(ui::TControl* control, bool readOnly)
{
    // The first cast that succeeds decides; a control that is none of these editors is left as it
    // is.
    if (auto* edit = dynamic_cast<ui::TEdit*>(control))
        edit->SetReadOnly(readOnly);
    else if (auto* memo = dynamic_cast<ui::TMemo*>(control))
        memo->SetReadOnly(readOnly);
    else if (auto* lookup = dynamic_cast<ui::TDBLookupComboBox*>(control))
        lookup->SetReadOnly(readOnly);
    else if (auto* combo = dynamic_cast<ui::TComboBox*>(control))
        combo->SetReadOnly(readOnly);
    else if (auto* group = dynamic_cast<ui::TRadioGroup*>(control))
        group->SetReadOnly(readOnly);
    else if (auto* check = dynamic_cast<ui::TCheckBox*>(control))
        check->SetReadOnly(readOnly);
}

enum class TabRule { Follow, Keep, Untouched };

// touchEnabled matters only when turning editable: a disabled control is then enabled too.
// TabRule::Follow ties the tab stop to editability, Keep sets it both ways, and Untouched leaves
// it alone.
void applyLook(ui::TControl* control, bool editable, bool touchEnabled, TabRule tabs)
{
    if (editable) {
        if (touchEnabled)
            control->SetEnabled(true);
        setReadOnly(control, false);
        if (tabs != TabRule::Untouched)
            control->SetTabStop(true);
        control->SetColor(ui::clWhite);
    } else {
        setReadOnly(control, true);
        if (tabs == TabRule::Follow)
            control->SetTabStop(false);
        else if (tabs == TabRule::Keep)
            control->SetTabStop(true);
        control->SetColor(ui::clMenu);
    }
}

} // namespace

void HabilitaControles(ui::TControl* container, bool enable)
{
    if (!container)
        return;
    for (ui::TControl* child : container->Controls()) {
        if (child->IsWindowed() && !child->Controls().isEmpty())
            HabilitaControles(child, enable);
        // Tested before the ancestry list: plain edits become read-only but stay enabled, while
        // other descendants of TCustomEdit are disabled.
        if (isOneOf(child, {"TEdit", "TDBEdit"})) {
            setReadOnly(child, !enable);
        } else if (inheritsOneOf(child, {"TCustomEdit", "TButton", "TSpeedButton", "TCustomRadioGroup",
                                         "TcxRadioGroup", "TcxDBRadioGroup", "TCheckBox", "TDBCheckBox",
                                         "TcxDBCheckBox", "TcxDateEdit", "TcxDBDateEdit",
                                         "TDBLookupComboBox", "TcxGrid"})) {
            child->SetEnabled(enable);
        }
    }
}

void HabilitaEdicao(ui::TControl* container, bool editable)
{
    if (!container)
        return;
    for (ui::TControl* child : container->Controls()) {
        // A container that is entered gets no treatment of its own, since the other branches are
        // skipped. A panel holding a single edit is not entered, so that edit keeps its state;
        // with two edits both are reached.
        if (child->IsWindowed() && child->Controls().size() > 1) {
            HabilitaEdicao(child, editable);
        } else if (child->InheritsFrom(QStringLiteral("TCustomEdit"))) {
            // This branch catches every descendant of TCustomEdit, but the exact-class test in
            // HabilitaEdicaoControle still decides whether anything changes.
            HabilitaEdicaoControle(child, editable);
        } else if (inheritsOneOf(child, {"TButton", "TSpeedButton", "TCustomRadioGroup", "TCheckBox",
                                         "TDBCheckBox", "TcxRadioGroup"})) {
            child->SetEnabled(editable);
        } else if (child->InheritsFrom(QStringLiteral("TcxDBRadioGroup"))) {
            // Made read-only rather than disabled, unlike the radio groups in the branch above.
            setReadOnly(child, !editable);
        } else if (inheritsOneOf(child, {"TcxDateEdit", "TcxDBDateEdit", "TDBLookupComboBox", "TcxDBCalcEdit",
                                         "TDBComboBox"})) {
            HabilitaEdicaoControle(child, editable);
        }
    }
}

void HabilitaEdicaoControle(ui::TControl* control, bool editable)
{
    if (!control)
        return;
    if (isOneOf(control, {"TEdit", "TDBEdit", "TDBLookupComboBox", "TDBDateEdit", "TDBComboBox",
                          "TcxDateEdit", "TcxDBDateEdit", "TcxDBCalcEdit"}))
        applyLook(control, editable, true, TabRule::Follow);
    else if (isOneOf(control, {"TMemo", "TDBMemo"}))
        applyLook(control, editable, true, TabRule::Keep);
    else if (isOneOf(control, {"TcxDBMemo"}))
        applyLook(control, editable, false, TabRule::Untouched);
}

void HabilitaEdicaoCampo(ui::TControl* control, bool editable)
{
    HabilitaEdicaoControle(control, editable);
}

} // namespace quira

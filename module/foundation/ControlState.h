#pragma once
// Switching the controls of a screen between usable and not usable, or between editable and
// read-only. Editable fields are white; read-only fields take the menu colour and leave the tab
// order (memos stay in it, so that a long text can still be reached and scrolled).
//
// HabilitaEdicaoControle decides by the control's exact class: masked, currency and numeric
// edits, although they descend from the edits, keep their state.

namespace quira::ui {
class TControl;
} // namespace quira::ui

namespace quira {

// Enables or disables the data controls placed on `container`, its inner containers first.
void HabilitaControles(ui::TControl* container, bool enable);

// Makes the controls placed on `container` editable or read-only. A container with exactly one
// control is not entered (the grid pack's editors hold one inner control and answer themselves).
void HabilitaEdicao(ui::TControl* container, bool editable);

// One control, editable or read-only, by its exact class; any other class keeps its state.
// Read-only never changes the enabled state.
void HabilitaEdicaoControle(ui::TControl* control, bool editable);
void HabilitaEdicaoCampo(ui::TControl* control, bool editable);

} // namespace quira

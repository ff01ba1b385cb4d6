/*
 * Checks the functions that switch form controls between editable and read-only.
 * HabilitaEdicaoControle and HabilitaEdicaoCampo act on one control, HabilitaEdicao and
 * HabilitaControles on the contents of a container, and the two container functions differ in
 * which containers they enter and in what they do to each kind of control. Each test builds its
 * controls in code, switches them off and then on again, and compares the visible state after both
 * steps.
 */
#include "module/forms/NumEdit.h"
#include "module/foundation/ControlState.h"
#include "platform/ui/DBCtrls.h"
#include "tests/module/forms/print/PrintTestSupport.h"

using namespace quira;
using namespace quira::ui;

namespace {

class ControlState : public quira::test::ScreenTest {};

// The state of a control that the switching functions may change. The table below fills it by
// position, so the order of the fields matters.
struct Look {
    bool enabled;
    bool readOnly;
    bool tabStop;
    TColor color;
};

// ReadOnly is asked of the concrete classes, so each kind is tried by a cast in turn. A control of
// another kind counts as not read-only, which means that false can also stand for a control
// without that property.
bool readOnlyOf(TControl* c)
{
    if (auto* e = dynamic_cast<TDBEdit*>(c))
        return e->ReadOnly();
    if (auto* e = dynamic_cast<TDBDateEdit*>(c))
        return e->ReadOnly();
    if (auto* e = dynamic_cast<TDBMemo*>(c))
        return e->ReadOnly();
    if (auto* e = dynamic_cast<TEdit*>(c))
        return e->ReadOnly();
    if (auto* m = dynamic_cast<TMemo*>(c))
        return m->ReadOnly();
    if (auto* l = dynamic_cast<TDBLookupComboBox*>(c))
        return l->ReadOnly();
    if (auto* b = dynamic_cast<TComboBox*>(c))
        return b->ReadOnly();
    return false;
}

// Returns a copy of the values, so it is a snapshot that a later switch does not change.
Look lookOf(TControl* c)
{
    return {c->Enabled(), readOnlyOf(c), c->TabStop(), c->Color()};
}

} // namespace

// The kind of control decides what is switched. Plain edits, date edits and combos lose their tab
// stop when read-only, while memos keep it. The mask, currency and number edits come out exactly
// as they went in, which shows that descending from an edit is not enough.
TEST_F(ControlState, EditableAndReadOnlyLookFollowTheExactClass)
{
    auto* form = TForm::Create<TForm>(&Application());
    struct Row {
        TControl* control;
        Look readOnly;   // after HabilitaEdicaoControle(c, false), starting disabled
        Look editable;   // after HabilitaEdicaoControle(c, true)
    };
    const TColor untouched = clFuchsia;
    // Each control starts disabled and in a colour that neither look uses. Fuchsia afterwards
    // therefore proves that the colour was not touched, and a control that ends up enabled must
    // have been enabled by the call.
    auto prepare = [&](TControl* c) {
        c->SetEnabled(false);
        c->SetColor(untouched);
        return c;
    };
    const Row rows[] = {
        {prepare(new TEdit(form, QStringLiteral("Edit"))), {false, true, false, clMenu}, {true, false, true, clWhite}},
        {prepare(new TDBEdit(form, QStringLiteral("DBEdit"))), {false, true, false, clMenu}, {true, false, true, clWhite}},
        {prepare(new TMemo(form, QStringLiteral("Memo"))), {false, true, true, clMenu}, {true, false, true, clWhite}},
        {prepare(new TDBDateEdit(form, QStringLiteral("DBDate"))), {false, true, false, clMenu}, {true, false, true, clWhite}},
        {prepare(new TDateEdit(form, QStringLiteral("cxDate"), QStringLiteral("TcxDateEdit"))),
         {false, true, false, clMenu}, {true, false, true, clWhite}},
        {prepare(new TDBComboBox(form, QStringLiteral("DBCombo"))), {false, true, false, clMenu}, {true, false, true, clWhite}},
        {prepare(new TDBLookupComboBox(form, QStringLiteral("Lookup"))), {false, true, false, clMenu},
         {true, false, true, clWhite}},
        // the grid pack's data memo: read-only and colour only, never enabled or tab order
        {prepare(new TDBMemo(form, QStringLiteral("cxMemo"), QStringLiteral("TcxDBMemo"))), {false, true, true, clMenu},
         {false, false, true, clWhite}},
        // descendants of the edits keep their state
        {prepare(new TMaskEdit(form, QStringLiteral("Mask"))), {false, false, true, untouched}, {false, false, true, untouched}},
        {prepare(new TCurrencyEdit(form, QStringLiteral("Currency"))), {false, false, true, untouched},
         {false, false, true, untouched}},
        {prepare(new TNumEdit(form, QStringLiteral("Num"))), {false, false, true, untouched}, {false, false, true, untouched}},
    };
    // Both steps run on the same control, so the editable look is reached from the read-only one
    // and not from a new control.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control->Name().toStdString());
        HabilitaEdicaoControle(row.control, false);
        Look got = lookOf(row.control);
        EXPECT_EQ(got.enabled, row.readOnly.enabled);
        EXPECT_EQ(got.readOnly, row.readOnly.readOnly);
        EXPECT_EQ(got.tabStop, row.readOnly.tabStop);
        EXPECT_EQ(got.color, row.readOnly.color);
        // The way back goes through HabilitaEdicaoCampo, so both single-control functions are held
        // to the same table.
        HabilitaEdicaoCampo(row.control, true);
        got = lookOf(row.control);
        EXPECT_EQ(got.enabled, row.editable.enabled);
        EXPECT_EQ(got.readOnly, row.editable.readOnly);
        EXPECT_EQ(got.tabStop, row.editable.tabStop);
        EXPECT_EQ(got.color, row.editable.color);
    }
}

// HabilitaEdicao goes down into a nested container only if that holds more than one control.
// Panel2 holds just the group box, so the two edits inside stay as they were although the group
// box itself has two controls. GroupBox2 sits directly in Panel1 with two controls of its own and
// is entered.
TEST_F(ControlState, HabilitaEdicaoDoesNotEnterAContainerWithOneControl)
{
    auto* form = TForm::Create<TForm>(&Application());
    auto* panel = new TPanel(form, QStringLiteral("Panel1"));
    auto* edit = new TEdit(panel, QStringLiteral("Edit1"));
    auto* button = new TButton(panel, QStringLiteral("Button1"));
    auto* check = new TCheckBox(panel, QStringLiteral("CheckBox1"));
    // a panel whose only control is a group box of edits: not entered
    auto* lonely = new TPanel(panel, QStringLiteral("Panel2"));
    auto* box = new TGroupBox(lonely, QStringLiteral("GroupBox1"));
    auto* hidden1 = new TEdit(box, QStringLiteral("Edit2"));
    auto* hidden2 = new TEdit(box, QStringLiteral("Edit3"));
    // a group box with two edits: entered
    auto* box2 = new TGroupBox(panel, QStringLiteral("GroupBox2"));
    auto* inner1 = new TEdit(box2, QStringLiteral("Edit4"));
    auto* inner2 = new TMemo(box2, QStringLiteral("Memo1"));
    auto* label = new TLabel(panel, QStringLiteral("Label1"), QStringLiteral("x"));

    HabilitaEdicao(panel, false);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_EQ(edit->Color(), clMenu);
    // Buttons and check boxes have no read-only look here and are disabled instead; the label
    // stays as it is.
    EXPECT_FALSE(button->Enabled());
    EXPECT_FALSE(check->Enabled());
    EXPECT_FALSE(hidden1->ReadOnly());
    EXPECT_FALSE(hidden2->ReadOnly());
    EXPECT_TRUE(hidden1->TabStop());
    EXPECT_TRUE(inner1->ReadOnly());
    // The difference between edit and memo also holds inside a container: the edit leaves the tab
    // order, the memo stays in it.
    EXPECT_FALSE(inner1->TabStop());
    EXPECT_TRUE(inner2->ReadOnly());
    EXPECT_TRUE(inner2->TabStop());
    EXPECT_TRUE(label->Enabled());

    HabilitaEdicao(panel, true);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_EQ(edit->Color(), clWhite);
    EXPECT_TRUE(button->Enabled());
    EXPECT_FALSE(inner1->ReadOnly());
    EXPECT_TRUE(inner1->TabStop());
}

// HabilitaControles goes through nested containers whatever they hold, so the single edit in
// Panel2 is reached, unlike with HabilitaEdicao. Plain edits become read-only but stay enabled;
// the mask edit, memo, speed button, radio group and lookup are disabled as a whole. Panel2 itself
// stays enabled, as only the controls inside it are switched.
TEST_F(ControlState, HabilitaControlesEntersEveryContainerAndSwitchesTheDataControls)
{
    auto* form = TForm::Create<TForm>(&Application());
    auto* panel = new TPanel(form, QStringLiteral("Panel1"));
    auto* edit = new TEdit(panel, QStringLiteral("Edit1"));
    auto* mask = new TMaskEdit(panel, QStringLiteral("MaskEdit1"));
    auto* memo = new TMemo(panel, QStringLiteral("Memo1"));
    auto* speed = new TSpeedButton(panel, QStringLiteral("SpeedButton1"));
    auto* radio = new TRadioGroup(panel, QStringLiteral("RadioGroup1"));
    auto* lookup = new TDBLookupComboBox(panel, QStringLiteral("Lookup1"));
    auto* combo = new TComboBox(panel, QStringLiteral("ComboBox1"));
    auto* lonely = new TPanel(panel, QStringLiteral("Panel2"));
    auto* nested = new TEdit(lonely, QStringLiteral("Edit2"));

    HabilitaControles(panel, false);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_TRUE(edit->Enabled());     // an edit becomes read-only, not disabled
    EXPECT_FALSE(mask->Enabled());    // any other edit is disabled
    EXPECT_FALSE(memo->Enabled());
    EXPECT_FALSE(speed->Enabled());
    EXPECT_FALSE(radio->Enabled());
    EXPECT_FALSE(lookup->Enabled());
    EXPECT_TRUE(combo->Enabled());    // not one of the switched kinds
    EXPECT_TRUE(nested->ReadOnly());  // a single inner control is reached too
    EXPECT_TRUE(lonely->Enabled());

    // Switching back on must undo both ways of blocking: the read-only flag of the edits, nested
    // or not, and the disabled state of the others.
    HabilitaControles(panel, true);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(mask->Enabled());
    EXPECT_TRUE(lookup->Enabled());
    EXPECT_FALSE(nested->ReadOnly());
}

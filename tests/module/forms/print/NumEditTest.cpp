/*
 * Checks a numeric edit with a decimal comma, from plain text parsing to keys, focus changes and
 * painting. The tests send keys to a control on a shown form, then compare the text, caret, value
 * and beep count. Focus moves between the edit and a second control, because entering and leaving
 * trigger the selecting, normalising and range checks. Beeps are compared with a count read
 * earlier in the same test, so the order of the steps matters.
 */
#include "module/forms/NumEdit.h"
#include "tests/module/forms/print/PrintTestSupport.h"

using namespace quira;
using namespace quira::ui;
using quira::test::PressKey;
using quira::test::TypeText;

namespace {

// The second edit exists so that the focus has somewhere to go. The raw pointers are not deleted
// here: the form belongs to the application, whose components the base class frees in TearDown.
class NumEdit : public quira::test::ScreenTest {
protected:
    void SetUp() override
    {
        // Runs first so that a dialog failure during the set-up below is already reported to the
        // test.
        ScreenTest::SetUp();
        form = TForm::Create<TForm>(&Application());
        edit = new TNumEdit(form, QStringLiteral("NumEdit1"));
        other = new TEdit(form, QStringLiteral("Edit1"));
        form->Show();
    }
    void focus() { form->SetActiveControl(edit); }
    void type(const QString& text) { TypeText(edit, text); }
    void key(int k, const QString& text = {}) { PressKey(edit, k, Qt::NoModifier, text); }

    TForm* form = nullptr;
    TNumEdit* edit = nullptr;
    TEdit* other = nullptr;
};

} // namespace

// A minus counts only as the first character, so "12-3" gives 123 and "R$ -5" gives 5. Points are
// dropped, and digits after a second comma still count as decimals: "1,2,3" is read as 1,23.
TEST(NumEditText, ConverteTextoKeepsDigitsAndTheFirstComma)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12-3", 123},   {"-12", -12},        {"abc", 0},      {"-", 0},     {"-abc", 0},
        {"", 0},         {"1.234,56", 1234.56}, {"1,2,3", 1.23}, {",5", 0.5},  {"12,", 12},
        {"-0,00", 0},    {"R$ -5", 5},        {"-1.000,5", -1000.5},
    };
    for (const auto& c : cases) {
        // Names the input in a failure message, since the cases share one expectation.
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(TNumEdit::ConverteTexto(QString::fromUtf8(c.text)), c.value);
    }
}

TEST_F(NumEdit, DecimalsAreEnforcedWhileTyping)
{
    focus();
    EXPECT_EQ(edit->Text(), QStringLiteral("0,00"));
    EXPECT_EQ(edit->SelLength(), 4);   // entering selects everything
    const int beeps = BeepCount();
    // The first character replaces the selected "0,00"; the others are added behind it.
    type(QStringLiteral("12,34"));
    EXPECT_EQ(edit->Text(), QStringLiteral("12,34"));
    type(QStringLiteral("5"));   // a third decimal at the end
    EXPECT_EQ(edit->Text(), QStringLiteral("12,34"));
    EXPECT_EQ(BeepCount(), beeps + 1);
    edit->SetSelStart(3);        // between the comma and the decimals: the last decimal goes
    // The 9 goes in before the 3, giving "12,934", and the cut back to two decimals drops the 4.
    type(QStringLiteral("9"));
    EXPECT_EQ(edit->Text(), QStringLiteral("12,93"));
    edit->SetSelStart(0);        // a second comma only moves the caret behind the first
    key(Qt::Key_Comma, QStringLiteral(","));
    EXPECT_EQ(edit->Text(), QStringLiteral("12,93"));
    EXPECT_EQ(edit->SelStart(), 3);
    key(Qt::Key_A);
    EXPECT_EQ(edit->Text(), QStringLiteral("12,93"));
    // One beep more than after the refused third decimal: inserting the 9 and moving the caret are
    // silent, the letter is not.
    EXPECT_EQ(BeepCount(), beeps + 2);

    edit->SelectAll();
    type(QStringLiteral("7"));
    key(Qt::Key_Period, QStringLiteral("."));   // a point is the decimal comma
    type(QStringLiteral("5"));
    EXPECT_EQ(edit->Text(), QStringLiteral("7,5"));
    edit->SelectAll();
    type(QStringLiteral("1,25"));
    edit->SetSelStart(2);
    key(Qt::Key_Backspace);                     // right behind the comma: only the comma goes
    EXPECT_EQ(edit->Text(), QStringLiteral("125"));

    // A comma typed before more than Decimals digits leaves exactly Decimals digits behind it.
    edit->SelectAll();
    type(QStringLiteral("12345"));
    edit->SetSelStart(1);
    key(Qt::Key_Comma, QStringLiteral(","));
    // The comma makes "1,2345", which is cut to two decimals, not rounded up or refused.
    EXPECT_EQ(edit->Text(), QStringLiteral("1,23"));

    form->SetActiveControl(other);
    form->SetActiveControl(edit);               // entering again normalises the decimals
    EXPECT_EQ(edit->Text(), QStringLiteral("1,23"));
    // Takes effect at once on the text, without leaving the field. From here on a comma is refused
    // with a beep.
    edit->SetDecimals(0);
    EXPECT_EQ(edit->Text(), QStringLiteral("1"));
    const int before = BeepCount();
    edit->SetSelStart(1);
    key(Qt::Key_Comma, QStringLiteral(","));
    EXPECT_EQ(edit->Text(), QStringLiteral("1"));
    EXPECT_EQ(BeepCount(), before + 1);
}

TEST_F(NumEdit, TheMinusKeyTogglesTheSignAndKeepsTheCaretBeforeTheSameDigit)
{
    edit->SetDecimals(0);
    edit->SetValue(125);
    focus();
    // The caret stands before the 2. The sign shifts the text by one, so position 2 is before the
    // same digit, and removing the sign later brings it back to 1.
    edit->SetSelStart(1);
    key(Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(edit->Text(), QStringLiteral("-125"));
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_DOUBLE_EQ(edit->Value(), -125);
    const int beeps = BeepCount();
    edit->SetSelStart(0);
    type(QStringLiteral("9"));                  // nothing before the sign
    EXPECT_EQ(edit->Text(), QStringLiteral("-125"));
    EXPECT_EQ(BeepCount(), beeps + 1);
    edit->SetSelStart(2);
    key(Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(edit->Text(), QStringLiteral("125"));
    EXPECT_EQ(edit->SelStart(), 1);

    edit->SetValue(0);
    edit->SetSelStart(1);
    key(Qt::Key_Minus, QStringLiteral("-"));    // zero has no sign
    EXPECT_EQ(edit->Text(), QStringLiteral("0"));
    edit->SelectAll();
    key(Qt::Key_Minus, QStringLiteral("-"));    // the whole text selected: the sign replaces it
    // A lone minus is allowed as a step towards a negative number; ConverteTexto reads it as 0
    // until a digit follows.
    EXPECT_EQ(edit->Text(), QStringLiteral("-"));
    type(QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(edit->Value(), -8);
}

// Both limits belong to the range: 0 and 100 may be left, -1 and 150 may not.
TEST_F(NumEdit, LeavingOutOfRangeKeepsTheFocus)
{
    edit->SetMinValue(0);
    edit->SetMaxValue(100);
    int outOfRange = 0;
    edit->OnOutOfRange = [&](QObject*) { ++outOfRange; };
    int exits = 0;
    edit->OnExit = [&](QObject*) { ++exits; };
    for (double bad : {150.0, -1.0}) {
        edit->SetValue(bad);
        focus();
        // The range check runs during this focus change and takes the focus back, with the whole
        // text selected for retyping.
        form->SetActiveControl(other);
        EXPECT_EQ(form->ActiveControl(), edit) << bad;
        EXPECT_EQ(edit->SelLength(), edit->Text().size());
    }
    EXPECT_EQ(outOfRange, 2);
    // OnExit must not run for a refused exit, or handlers would work with a value out of range.
    EXPECT_EQ(exits, 0);
    for (double good : {0.0, 100.0}) {
        edit->SetValue(good);
        // The edit still has the focus from the last refused exit, and the focus call below
        // returns it for the next value.
        form->SetActiveControl(other);
        EXPECT_EQ(form->ActiveControl(), other) << good;
        focus();
    }
    EXPECT_EQ(exits, 2);

    // Without a handler the control itself beeps, and the focus is still kept.
    edit->OnOutOfRange = nullptr;
    const int beeps = BeepCount();
    edit->SetValue(101);
    form->SetActiveControl(other);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(form->ActiveControl(), edit);
}

TEST_F(NumEdit, ThousandSeparatorsOnlyWithoutTheFocus)
{
    edit->SetValue(1234567.8);
    EXPECT_EQ(edit->Text(), QStringLiteral("1234567,80"));
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("1.234.567,80"));
    edit->SetShowSeparator(false);
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("1234567,80"));
    edit->SetShowSeparator(true);
    // Rounds to zero at two decimals, and the sign is dropped with it: "0,00", not "-0,00".
    edit->SetValue(-0.004);
    EXPECT_EQ(edit->Text(), QStringLiteral("0,00"));
    edit->SetValue(-1234.5);
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("-1.234,50"));
    EXPECT_EQ(edit->Alignment(), taRightJustify);
    // Renders the widget into a pixmap, which runs the paint code for the separated text; the
    // picture itself is not compared.
    edit->grab();   // paints without the focus
    focus();
    EXPECT_EQ(edit->Text(), QStringLiteral("-1234,50"));
    edit->grab();
}

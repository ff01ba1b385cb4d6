// Controls: the properties and events the screens rely on.

#include "tests/platform/ui/UiTestSupport.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToggleSwitch.h"

#include <QContextMenuEvent>

namespace quira::ui::test {
namespace {

using ControlsTest = UiTest;

// Writing and parsing are checked as inverses on the same five items, then parsing alone on texts
// the writer would not produce: blanks as separators, a trailing comma and a null text.
TEST(StringLists, CommaTextQuotesWhatNeedsItAndSplitsAtBlanks)
{
    // One item for each quoting rule: a plain word stays bare, while a blank, a comma or a quote
    // inside forces quotes. A quote within the item is doubled, so x"y becomes "x""y". The empty
    // item is written as "" so that it still counts as an item.
    EXPECT_EQ(CommaText({"A", "b c", "", "x\"y", "1,2"}), QStringLiteral("A,\"b c\",\"\",\"x\"\"y\",\"1,2\""));
    EXPECT_EQ(ParseCommaText(QStringLiteral("A,\"b c\",\"\",\"x\"\"y\",\"1,2\"")), (QStringList{"A", "b c", "", "x\"y", "1,2"}));
    // Outside quotes a blank separates just as a comma does, which is why the writer has to quote
    // "b c" above.
    EXPECT_EQ(ParseCommaText(QStringLiteral("um dois,tres")), (QStringList{"um", "dois", "tres"}));
    // A comma at the end opens one more, empty item, so "a," gives two. A null text gives none at
    // all rather than one empty item.
    EXPECT_EQ(ParseCommaText(QStringLiteral("a,")), (QStringList{"a", ""}));
    EXPECT_TRUE(ParseCommaText(QString()).isEmpty());
}

// A mask has three parts split by semicolons: the pattern, whether the literals are kept in the
// text, and the character shown for a blank position. The middle part goes to saveLiterals, the
// other two into the Qt mask.
TEST(EditMasks, ClassLibraryMasksBecomeQtMasks)
{
    // The digit codes swap meaning between the two notations: here 9 is an optional digit and 0 a
    // required one, while in Qt 0 is optional and 9 required. Copying the pattern unchanged would
    // turn optional digits into required ones.
    const TEditMaskInfo cep = ConvertEditMask(QStringLiteral("99999-999;1;_"));
    EXPECT_EQ(cep.qtMask, QStringLiteral("00000-000;_"));
    EXPECT_TRUE(cep.saveLiterals);
    // The leading "!" has no place in the Qt mask and is dropped. The 0 in the middle part leaves
    // the dots and the dash out of the text.
    const TEditMaskInfo plain = ConvertEditMask(QStringLiteral("!000.000.000-00;0;_"));
    EXPECT_EQ(plain.qtMask, QStringLiteral("999.999.999-99;_"));
    EXPECT_FALSE(plain.saveLiterals);
    // With no second and third part the blank character falls back to "_". The case marker ">"
    // passes through and each L, a required letter, becomes A.
    EXPECT_EQ(ConvertEditMask(QStringLiteral(">LL")).qtMask, QStringLiteral(">AA;_"));
}

// Walks one edit through a series of changes, each step starting from the text the one before it
// left, so the steps cannot be reordered.
TEST_F(ControlsTest, EditSelectionCaretAndChangeEvents)
{
    TForm* form = TForm::Create<TForm>(&Application());
    auto* edit = new TEdit(form, QStringLiteral("Edit1"));
    int changes = 0;
    edit->OnChange = [&changes](QObject*) { ++changes; };
    // Text set from code fires OnChange too, once for the whole text and not per character.
    edit->SetText(QStringLiteral("12345"));
    EXPECT_EQ(changes, 1);
    // Positions count from 0 and the length runs from the start already set: start 1 and length 3
    // in "12345" cover "234".
    edit->SetSelStart(1);
    edit->SetSelLength(3);
    EXPECT_EQ(edit->SelText(), QStringLiteral("234"));
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 3);
    // Only the selected part is replaced: "1" and "5" stay around the new "x". The replacement
    // counts as a single change, which takes the counter from 1 to 2.
    edit->SetSelText(QStringLiteral("x"));
    EXPECT_EQ(edit->Text(), QStringLiteral("1x5"));
    EXPECT_EQ(changes, 2);
    // The case rule applies to the text already present, not just to what is typed later.
    edit->SetCharCase(ecUpperCase);
    EXPECT_EQ(edit->Text(), QStringLiteral("1X5"));

    // Read-only edits take the menu colour by the screens' rule; the colour reads back as set.
    edit->SetReadOnly(true);
    edit->SetColor(clMenu);
    EXPECT_EQ(edit->Color(), clMenu);
    // The colour must reach the palette's Base role, which Qt paints behind the text of an edit.
    // Reading Color() back would not show that.
    EXPECT_EQ(edit->palette().color(QPalette::Base), clMenu.ToQColor());
    edit->SetTabStop(false);
    EXPECT_FALSE(edit->TabStop());
}

// The same eight digits go in under two masks that differ only in their middle part, which decides
// whether MaskedText carries the dash.
TEST_F(ControlsTest, MaskedEditTextWithAndWithoutLiterals)
{
    TForm* form = TForm::Create<TForm>(&Application());
    auto* edit = new TMaskEdit(form, QStringLiteral("MaskEdit1"));
    edit->SetEditMask(QStringLiteral("99999-999;1;_"));
    // A mask with nothing typed reads as an empty text, not as blanks around a dash, so callers
    // can test for emptiness directly.
    EXPECT_TRUE(edit->MaskedText().isEmpty());
    edit->SetText(QStringLiteral("01310100"));
    EXPECT_EQ(edit->MaskedText(), QStringLiteral("01310-100"));
    // The text is set again after the new mask, so the result does not depend on what a change of
    // mask does to text already there.
    edit->SetEditMask(QStringLiteral("99999-999;0;_"));
    edit->SetText(QStringLiteral("01310100"));
    EXPECT_EQ(edit->MaskedText(), QStringLiteral("01310100"));
}

// Each way of flipping the switch must add exactly one to the counter: code, a mouse click and the
// space key. The running totals 1, 2 and 3 show which step fired too often or not at all.
TEST_F(ControlsTest, ToggleSwitchFlipsOnClickAndSpaceAndFiresOnClickOncePerChange)
{
    TForm* form = TForm::Create<TForm>(&Application());
    auto* toggle = new TToggleSwitch(form, QStringLiteral("ToggleSwitchFiltros"), QStringLiteral("Opções de filtragem"));
    toggle->resize(toggle->sizeHint());
    int clicks = 0;
    toggle->OnClick = [&clicks](QObject*) { ++clicks; };
    EXPECT_EQ(toggle->State(), tssOff);
    EXPECT_EQ(toggle->text(), QStringLiteral("Opções de filtragem"));

    toggle->SetState(tssOn);
    // Setting the state it already has is no change, so the counter stays at 1.
    toggle->SetState(tssOn);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(clicks, 1);
    // The user's click on the caption flips it as well.
    toggle->click();
    EXPECT_EQ(toggle->State(), tssOff);
    EXPECT_EQ(clicks, 2);
    // A Qt widget holds the keyboard focus only while it is visible, so the form is shown before
    // the focus and the key press.
    form->Show();
    toggle->setFocus();
    PressKey(toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(clicks, 3);
    // Disabled: the user cannot flip it.
    toggle->SetEnabled(false);
    toggle->click();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(clicks, 3);
}

// For both controls a change made from code runs OnClick as a user's click does, but only if the
// value really changes. Handlers that set a control from code must expect this.
TEST_F(ControlsTest, CheckBoxAndRadioGroupClickOnChangesFromCode)
{
    TForm* form = TForm::Create<TForm>(&Application());
    auto* check = new TCheckBox(form, QStringLiteral("CheckBox1"), QStringLiteral("Ativo"));
    auto* radio = new TRadioGroup(form, QStringLiteral("AdrockDBRadioGroup1"), QStringLiteral("Origem"));
    radio->SetItems({"Diversos", "Previsões", "Faturamento"});
    int checkClicks = 0;
    int radioClicks = 0;
    check->OnClick = [&checkClicks](QObject*) { ++checkClicks; };
    radio->OnClick = [&radioClicks](QObject*) { ++radioClicks; };

    check->SetChecked(true);
    check->SetChecked(true);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(checkClicks, 1);
    radio->SetItemIndex(2);
    radio->SetItemIndex(2);
    EXPECT_EQ(radio->ItemIndex(), 2);
    // The index and the buttons have to agree: setting the index from code also checks the button
    // at that position.
    EXPECT_TRUE(radio->Button(2)->isChecked());
    EXPECT_EQ(radioClicks, 1);

    // Items enabled one by one; the user's click on a read-only group changes nothing.
    radio->SetItemEnabled(0, false);
    EXPECT_FALSE(radio->ItemEnabled(0));
    EXPECT_TRUE(radio->ItemEnabled(1));
    radio->SetReadOnly(true);
    // The group is read-only here, so the click must leave both the selection and the OnClick
    // count alone. The later total of 2 counts the code change and the second click only.
    radio->Button(1)->click();
    EXPECT_EQ(radio->ItemIndex(), 2);
    radio->SetReadOnly(false);
    radio->Button(1)->click();
    EXPECT_EQ(radio->ItemIndex(), 1);
    EXPECT_EQ(radioClicks, 2);
    // An index of -1 means no item is chosen, so the button checked until now has to be released.
    radio->SetItemIndex(-1);
    EXPECT_FALSE(radio->Button(1)->isChecked());
}

// A page can be changed from code or by the user, and the two differ: SetActivePage switches
// silently, while SelectPageByUser first asks OnChanging and then reports through OnChange.
TEST_F(ControlsTest, PageControlHidesTabsAndFiresOnChangeForTheUserOnly)
{
    TForm* form = TForm::Create<TForm>(&Application());
    form->resize(300, 200);
    auto* pages = new TPageControl(form, QStringLiteral("PageControl1"));
    pages->SetBounds(0, 0, 300, 200);
    auto* documento = new TTabSheet(pages, QStringLiteral("TabSheet1"), QStringLiteral("Documento"));
    auto* boleto = new TTabSheet(pages, QStringLiteral("TabBoleto"), QStringLiteral("Boleto"));
    auto* serasa = new TTabSheet(pages, QStringLiteral("TabSerasa"), QStringLiteral("Serasa/PEFIN"));
    auto* edit = new TEdit(boleto, QStringLiteral("Edit1"));
    int changes = 0;
    pages->OnChange = [&changes](QObject*) { ++changes; };
    form->Show();

    // No page was chosen, so the first sheet created is the active one.
    EXPECT_EQ(pages->ActivePage(), documento);
    EXPECT_FALSE(edit->CanFocus());   // its page is not the active one
    // An edit on a hidden page cannot take the focus; making its page active is enough to change
    // that, with no OnChange run.
    pages->SetActivePage(boleto);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(edit->CanFocus());

    // A hidden tab leaves the visible list but keeps its place among the sheets: PageIndex stays
    // 2, so code that works by index is not upset when tabs are hidden.
    serasa->SetTabVisible(false);
    EXPECT_EQ(pages->VisibleTabs(), (QList<TTabSheet*>{documento, boleto}));
    EXPECT_EQ(serasa->PageIndex(), 2);

    bool allow = false;
    // The handler reads the local flag by reference, so the test can switch from refusing to
    // allowing without setting a new handler.
    pages->OnChanging = [&allow](QObject*, bool& allowChange) { allowChange = allow; };
    // Refused by the handler, so the page stays where it was. The final count of 1 shows that a
    // refused change does not fire OnChange.
    pages->SelectPageByUser(documento);
    EXPECT_EQ(pages->ActivePage(), boleto);
    allow = true;
    pages->SelectPageByUser(documento);
    EXPECT_EQ(pages->ActivePage(), documento);
    EXPECT_EQ(changes, 1);
}

// A sorted list decides by itself where texts go, so callers must use the index Add returns and
// not assume the end of the list.
TEST_F(ControlsTest, ListBoxSortedAndCommaText)
{
    TForm* form = TForm::Create<TForm>(&Application());
    auto* list = new TListBox(form, QStringLiteral("ListBox1"));
    list->SetSorted(true);
    list->SetCommaText(QStringLiteral("banana,\"Abacate verde\",caju"));
    // Sorting ignores case: the capital "A" comes first because of the letter, and the text with a
    // blank arrives as one item because it was quoted.
    EXPECT_EQ(list->Items(), (QStringList{"Abacate verde", "banana", "caju"}));
    // "Bacuri" goes between "Abacate verde" and "banana", as "c" comes before "n" in the third
    // letter once case is set aside; the index returned is therefore 1.
    EXPECT_EQ(list->Add(QStringLiteral("Bacuri")), 1);
    EXPECT_EQ(list->CommaText(), QStringLiteral("\"Abacate verde\",Bacuri,banana,caju"));
    // The search ignores case as well, so "CAJU" finds "caju", now at 3 after the insertion.
    EXPECT_EQ(list->IndexOf(QStringLiteral("CAJU")), 3);

    auto* view = new TListView(form, QStringLiteral("ListView1"));
    view->AddColumn(QStringLiteral("Banco"), 60);
    view->AddColumn(QStringLiteral("Nome"), 120);
    // The first text fills column 0 and the list fills the columns from 1 on, so SubItems does not
    // include the caption.
    view->AddItem(QStringLiteral("341"), {QStringLiteral("Itaú")});
    EXPECT_EQ(view->ItemCount(), 1);
    EXPECT_EQ(view->SubItems(0), QStringList{QStringLiteral("Itaú")});
    EXPECT_EQ(view->ColumnCaption(1), QStringLiteral("Nome"));
}

// The payment-modality list of the Bradesco CNAB 240 tab is a sorted combo whose positions map to
// the codes written to the bank file: the list must come out in exactly this order (accents
// weigh only after the base letters, so "Débito" comes before "Depósito" and "DOC/TED").
TEST_F(ControlsTest, SortedComboOrdersPortugueseTextsAsTheReaderDoes)
{
    // The blanks and tabs at the ends belong to the texts and are compared too. Trimming them here
    // or in the combo would make the comparison fail.
    const QStringList expected{
        "Cadastro de favorecidos \t",
        "Cartão Salário\t",
        "Cheque Pagamento / Administrativo\t",
        "Crédito em Conta Corrente\t",
        "Crédito em Conta Poupança\t",
        "Débito em Conta Corrente\t",
        "Depósito Judicial em Conta Corrente\t",
        "Depósito Judicial em Poupança\t",
        "DOC/TED\t",
        "Extrato de Conta Corrente\t",
        "Extrato de Conta Investimento\t",
        "Extrato para Gestão de Caixa\t",
        "Liquidação de Títulos do Próprio Banco",
        "OP à Disposição\t",
        "Pagamento com Autenticação\t",
        "Pagamento de Contas e Tributos com Código de Barras\t",
        "Pagamento de Títulos de Outros Bancos",
        "Pix QR-CODE",
        "Pix Transferência",
        "TED - Mesma Titularidade \t",
        "TED - Outra Titularidade \t",
        "TED para Transferência de Conta Investimento\t",
        "Tributo - DARF Normal\t",
        "Tributo - DARF Simples\t",
        "Tributo - DARJ\t",
        "Tributo - DPVAT\t",
        "Tributo - GARE-SP DR\t",
        "Tributo - GARE-SP ICMS\t",
        "Tributo - GARE-SP ITCMD\t",
        "Tributo - GPS (Guia da Previdência Social)\t",
        "Tributo - IPTU - Prefeituras\t",
        "Tributo - IPVA\t",
        "Tributo - Licenciamento\t",
    };
    // Guards the table itself: a line lost or added by accident would shift the positions after
    // it.
    ASSERT_EQ(expected.size(), 33);
    // Given in an order far from the sorted one: reversed, with the halves swapped.
    QStringList given(expected.rbegin(), expected.rend());
    // The reversed list is cut after 16 entries and the parts swapped, so it runs from expected
    // position 16 down to 0 and then from 32 down to 17. Neither keeping nor reversing the given
    // order would pass.
    given = given.mid(16) + given.mid(0, 16);

    TForm* form = TForm::Create<TForm>(&Application());
    auto* combo = new TComboBox(form, QStringLiteral("DBCBFormaLancamentoBradesco"));
    combo->SetSorted(true);
    combo->SetItems(given);
    const QStringList items = combo->Items();
    // Stops the test on a wrong count, since the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(items.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(items[i].toStdString(), expected[i].toStdString()) << "position " << i;

    // Items added one by one land at the same positions.
    auto* added = new TComboBox(form, QStringLiteral("ComboBox2"));
    // Inserting one at a time takes each text to its place among those already present, and must
    // agree with filling the combo in one go.
    added->SetSorted(true);
    for (const QString& item : given)
        added->AddItem(item);
    EXPECT_EQ(added->Items(), expected);

    // Accents and case only part texts that are otherwise equal.
    EXPECT_LT(CompareListText(QStringLiteral("e"), QStringLiteral("é")), 0);
    // The base letter outweighs the accent: "é" is still an "e" and stays before "f", although its
    // character code is higher.
    EXPECT_LT(CompareListText(QStringLiteral("é"), QStringLiteral("f")), 0);
    // Letters and accents are the same here, so case decides, with the small letter first.
    EXPECT_LT(CompareListText(QStringLiteral("ação"), QStringLiteral("Ação")), 0);
    // Base letters are compared over the whole text first: "acao" against "acoes" is settled at
    // the third letter, a before o, before the capital or the accents count.
    EXPECT_LT(CompareListText(QStringLiteral("Ação"), QStringLiteral("acoes")), 0);
    EXPECT_EQ(CompareListText(QStringLiteral("Ç"), QStringLiteral("Ç")), 0);
}

// The right click reaches the popup menu's OnPopup through Qt's event handling: a handler that
// fails goes to the error dialog and the process carries on.
TEST_F(ControlsTest, FailingPopupHandlerOfARightClickReachesTheErrorDialog)
{
    TForm* form = TForm::Create<TForm>(&Application());
    auto* edit = new TEdit(form, QStringLiteral("Edit1"));
    auto* menu = new TPopupMenu(form, QStringLiteral("PopupMenu1"));
    // The text has no full stop, while the dialog expected below has one: the error dialog adds
    // it.
    menu->OnPopup = [](QObject*) { throw quira::Exception(QStringLiteral("Menu indisponível")); };
    edit->SetPopupMenu(menu);
    form->Show();
    TScopedDialogs dialogs;
    // The expected dialog and its answer are set up before the event is sent, because the dialog
    // comes up while sendEvent is still running.
    dialogs->ExpectMessage(mtError, QStringLiteral("Menu indisponível."), mrOk);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    // Qt does not support exceptions passing through its event handling, so the error must be
    // caught before it gets back here.
    EXPECT_NO_THROW(QCoreApplication::sendEvent(edit, &event));
    dialogs->Verify();
}

// Both edits take loose text while they have the focus and settle it on leaving: the date edit
// checks it, the amount edit reads and reformats it. Moving the active control is therefore what
// triggers most of the results.
TEST_F(ControlsTest, DateAndCurrencyEdits)
{
    TForm* form = TForm::Create<TForm>(&Application());
    auto* date = new TDateEdit(form, QStringLiteral("DateEdit1"));
    auto* amount = new TCurrencyEdit(form, QStringLiteral("CurrencyEdit1"));
    auto* other = new TEdit(form, QStringLiteral("Edit1"));
    form->Show();

    // A new date edit starts empty and gives an invalid QDate, not today's date.
    EXPECT_TRUE(date->IsEmpty());
    EXPECT_FALSE(date->Date().isValid());
    date->SetDate(QDate(2024, 2, 29));
    EXPECT_EQ(date->Date(), QDate(2024, 2, 29));
    // SetText accepts a day that does not exist; the check waits until the control is left.
    date->SetText(QStringLiteral("31/02/2024"));
    form->SetActiveControl(date);
    EXPECT_THROW(form->SetActiveControl(other), quira::Exception);
    EXPECT_EQ(form->ActiveControl(), date);   // not a date: the focus stays
    // An invalid QDate empties the edit. That removes the bad text, and an empty date may be left.
    date->SetDate(QDate());
    form->SetActiveControl(other);
    EXPECT_EQ(form->ActiveControl(), other);

    // Without the focus the amount shows two decimals and points between thousands. On entry the
    // points go, which leaves plain text to edit.
    amount->SetValue(1234567.891);
    EXPECT_EQ(amount->Text(), QStringLiteral("1.234.567,89"));
    form->SetActiveControl(amount);
    EXPECT_EQ(amount->Text(), QStringLiteral("1234567,89"));
    amount->SetText(QString());
    const int beeps = BeepCount();
    // The period is taken as the decimal separator and shown as a comma, so 1, 2, period, 5 give
    // "12,5". The comma after it would be a second separator and is refused, as is the letter.
    for (int key : {int(Qt::Key_1), int(Qt::Key_A), int(Qt::Key_2), int(Qt::Key_Period), int(Qt::Key_5), int(Qt::Key_Comma)})
        PressKey(FocusTarget(form), key);
    EXPECT_EQ(amount->Text(), QStringLiteral("12,5"));
    EXPECT_EQ(BeepCount(), beeps + 2);   // the letter and the second separator
    form->SetActiveControl(other);
    EXPECT_DOUBLE_EQ(amount->Value(), 12.5);
    EXPECT_EQ(amount->Text(), QStringLiteral("12,50"));
}

// Top and bottom panels keep their height and take the full width of the form; the client panel
// gets whatever is left between them.
TEST_F(ControlsTest, AlignedControlsFillTheirParent)
{
    TForm* form = TForm::Create<TForm>(&Application());
    form->resize(300, 200);
    auto* top = new TPanel(form, QStringLiteral("Top"));
    top->SetHeight(40);
    top->SetAlign(alTop);
    auto* bottom = new TPanel(form, QStringLiteral("Bottom"));
    bottom->SetHeight(20);
    bottom->SetAlign(alBottom);
    auto* client = new TPanel(form, QStringLiteral("Client"));
    client->SetAlign(alClient);
    form->Show();
    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 40));
    EXPECT_EQ(bottom->geometry(), QRect(0, 180, 300, 20));
    // The height is what remains of the form: 200 - 40 - 20 = 140, starting below the top panel at
    // 40.
    EXPECT_EQ(client->geometry(), QRect(0, 40, 300, 140));
    top->SetVisible(false);
    // A hidden panel gives up its space at once: the client moves up to 0 and grows by 40 to 180,
    // with no call to lay out the form again.
    EXPECT_EQ(client->geometry(), QRect(0, 0, 300, 180));
}

} // namespace
} // namespace quira::ui::test

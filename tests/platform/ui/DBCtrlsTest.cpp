// Data-aware controls over an in-memory dataset: typing edits, leaving writes, scrolling shows.

#include "tests/platform/ui/UiTestSupport.h"

#include "platform/db/MemoryDataset.h"
#include "platform/ui/DBCtrls.h"

namespace quira::ui::test {
namespace {

// Each test gets a shown form with a two-row dataset, a data source and three bound controls. Data
// flows both ways: a move in the dataset refreshes the controls, while a user's change first puts
// the row into edit and normally reaches the field when the control loses the focus or the row is
// posted. Tests compare the control with the field before and after that moment.
class DBCtrlsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = TForm::Create<TForm>(&Application());
        titles = new db::MemoryDataset(form);
        // The fields have to be defined before CreateDataSet builds the dataset from them.
        titles->AddField(QStringLiteral("NUMERO_TITULO"), db::FieldType::String, 20);
        titles->AddField(QStringLiteral("ATIVO"), db::FieldType::String, 1);
        titles->AddField(QStringLiteral("ORIGEM"), db::FieldType::String, 1);
        titles->AddField(QStringLiteral("VALOR"), db::FieldType::Float);
        titles->AddField(QStringLiteral("DATA_VENCIMENTO"), db::FieldType::Date);
        titles->AddField(QStringLiteral("CODIGO_BANCO"), db::FieldType::Integer);
        titles->CreateDataSet();
        // Both rows differ in each column, so a control that fails to follow a scroll shows up.
        // Tests rely on these values, such as 10.5 and 341 in the first row.
        addRow("T-1", "S", "D", 10.5, QDate(2025, 1, 10), 341);
        addRow("T-2", "N", "F", 20, QDate(2025, 2, 20), 237);
        // Appending leaves the dataset away from the first row, and the tests expect to start on
        // T-1.
        titles->First();
        source = new db::DataSource(form);
        source->SetDataSet(titles);

        numero = new TDBEdit(form, QStringLiteral("DBEdit1"));
        // The field name is given while there is no source yet, so it is looked up once the source
        // arrives. Given after the source, an unknown name is refused at once.
        numero->SetDataField(QStringLiteral("NUMERO_TITULO"));
        numero->SetDataSource(source);
        ativo = new TDBCheckBox(form, QStringLiteral("DBCheckBox1"), QStringLiteral("Ativo"));
        // The two texts tie the tick to the field: S reads as ticked and N as not. Setting them
        // before the source means the first value shown is already read correctly.
        ativo->SetValueChecked(QStringLiteral("S"));
        ativo->SetValueUnchecked(QStringLiteral("N"));
        ativo->SetDataField(QStringLiteral("ATIVO"));
        ativo->SetDataSource(source);
        origem = new TDBRadioGroup(form, QStringLiteral("AdrockDBRadioGroup1"), QStringLiteral("Origem"));
        origem->SetItems({"Diversos", "Previsões", "Faturamento"});
        // Values and items go by position: the second caption, index 1, stands for "P" in the
        // field.
        origem->SetValues({"D", "P", "F"});
        origem->SetDataField(QStringLiteral("ORIGEM"));
        origem->SetDataSource(source);
        // A plain edit with no field behind it, used as the place the focus moves to when a test
        // has to leave a bound control.
        other = new TEdit(form, QStringLiteral("Edit1"));
        form->Show();
    }

    // Appends and posts one complete row. The row is posted here so that each test starts from a
    // dataset in browse state.
    void addRow(const char* numero, const char* ativo, const char* origem, double valor, QDate vencimento, int banco)
    {
        titles->Append();
        titles->FieldByName(QStringLiteral("NUMERO_TITULO"))->SetAsString(QString::fromUtf8(numero));
        titles->FieldByName(QStringLiteral("ATIVO"))->SetAsString(QString::fromUtf8(ativo));
        titles->FieldByName(QStringLiteral("ORIGEM"))->SetAsString(QString::fromUtf8(origem));
        titles->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(valor);
        titles->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->SetAsDate(vencimento);
        titles->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetAsInteger(banco);
        titles->Post();
    }
    // Reads the current row's field straight from the dataset, past the controls, so a test can
    // tell text that is merely shown from text already written.
    QString field(const char* name) const { return titles->FieldByName(QString::fromUtf8(name))->AsString(); }
    // Two banks, CODIGO and NOME, for the lookups.
    db::DataSource* banks()
    {
        // The rows go in as 237 and then 341, and the lookup tests depend on that order: picking
        // row 0 means the bank with code 237.
        auto* list = new db::MemoryDataset(form);
        list->AddField(QStringLiteral("CODIGO"), db::FieldType::Integer);
        list->AddField(QStringLiteral("NOME"), db::FieldType::String, 30);
        list->CreateDataSet();
        for (auto [code, name] : {std::pair{237, "Bradesco"}, std::pair{341, "Itaú"}}) {
            list->Append();
            list->FieldByName(QStringLiteral("CODIGO"))->SetAsInteger(code);
            list->FieldByName(QStringLiteral("NOME"))->SetAsString(QString::fromUtf8(name));
            list->Post();
        }
        auto* listSource = new db::DataSource(form);
        listSource->SetDataSet(list);
        return listSource;
    }

    TForm* form = nullptr;
    db::MemoryDataset* titles = nullptr;
    db::DataSource* source = nullptr;
    TDBEdit* numero = nullptr;
    TDBCheckBox* ativo = nullptr;
    TDBRadioGroup* origem = nullptr;
    TEdit* other = nullptr;
};

// Nothing is typed here: the controls change only because the dataset moves or a field is set from
// code.
TEST_F(DBCtrlsTest, ControlsShowTheCurrentRecordAndFollowAScroll)
{
    EXPECT_EQ(numero->Text(), QStringLiteral("T-1"));
    EXPECT_TRUE(ativo->Checked());
    EXPECT_EQ(origem->ItemIndex(), 0);
    titles->Next();
    EXPECT_EQ(numero->Text(), QStringLiteral("T-2"));
    EXPECT_EQ(ativo->State(), cbUnchecked);
    // "F" is the third of the values D, P, F, hence index 2.
    EXPECT_EQ(origem->ItemIndex(), 2);
    EXPECT_EQ(origem->Value(), QStringLiteral("F"));
    // A value no item carries checks nothing; a null grays the check box.
    titles->Edit();
    // A field can be set only while the row is in edit. The controls follow the write directly,
    // before any post.
    titles->FieldByName(QStringLiteral("ORIGEM"))->SetAsString(QStringLiteral("X"));
    titles->FieldByName(QStringLiteral("ATIVO"))->Clear();
    EXPECT_EQ(origem->ItemIndex(), -1);
    EXPECT_EQ(ativo->State(), cbGrayed);
}

// The typed text passes through three places: the control at the key press, the field on leaving
// or posting, and the stored row at the post. The checks follow it from one to the next.
TEST_F(DBCtrlsTest, TypingEditsTheDatasetAndLeavingWritesTheField)
{
    form->SetActiveControl(numero);
    // Entering the control is not an edit: the row stays in browse until a key changes something.
    EXPECT_EQ(titles->State(), db::dsBrowse);
    // With the whole text selected, the key replaces "T-1" instead of adding to it.
    numero->SelectAll();
    PressKey(FocusTarget(form), Qt::Key_9);
    EXPECT_EQ(titles->State(), db::dsEdit);
    EXPECT_EQ(numero->Text(), QStringLiteral("9"));
    EXPECT_EQ(field("NUMERO_TITULO"), QStringLiteral("T-1"));   // not yet written
    form->SetActiveControl(other);
    EXPECT_EQ(field("NUMERO_TITULO"), QStringLiteral("9"));

    // A post asks the focused control for its pending text too.
    form->SetActiveControl(numero);
    // Moves the caret behind the "9" and drops the selection, so the 8 is added to give "98".
    // Otherwise it would replace the text.
    numero->SetSelStart(1);   // entering selected the whole text
    PressKey(FocusTarget(form), Qt::Key_8);
    // The focus has not moved, so the "8" exists only in the control. The post must fetch it
    // before saving, or "9" would be stored.
    titles->Post();
    EXPECT_EQ(field("NUMERO_TITULO"), QStringLiteral("98"));
    EXPECT_EQ(titles->State(), db::dsBrowse);
}

// Buttons follow the same rule as typed text: the click changes the control and puts the row into
// edit, and the field waits for the exit.
TEST_F(DBCtrlsTest, CheckBoxAndRadioGroupWriteTheirFieldsOnExit)
{
    form->SetActiveControl(ativo);
    ativo->click();   // the user's click
    EXPECT_EQ(titles->State(), db::dsEdit);
    EXPECT_FALSE(ativo->Checked());
    EXPECT_EQ(field("ATIVO"), QStringLiteral("S"));
    // The exit from the check box writes its value, even though the focus goes to another bound
    // control of the same row.
    form->SetActiveControl(origem);
    EXPECT_EQ(field("ATIVO"), QStringLiteral("N"));

    origem->Button(1)->click();
    EXPECT_EQ(origem->Value(), QStringLiteral("P"));
    EXPECT_EQ(field("ORIGEM"), QStringLiteral("D"));
    form->SetActiveControl(other);
    EXPECT_EQ(field("ORIGEM"), QStringLiteral("P"));

    // The written values survive a scroll away and back.
    titles->Next();
    titles->First();
    EXPECT_EQ(origem->ItemIndex(), 1);
    EXPECT_FALSE(ativo->Checked());
}

// A refused change must leave no trace: neither the text nor the dataset's state may move, or the
// row would need a post or cancel for nothing.
TEST_F(DBCtrlsTest, ReadOnlyControlsAndMissingFields)
{
    numero->SetReadOnly(true);
    form->SetActiveControl(numero);
    const int beeps = BeepCount();
    PressKey(FocusTarget(form), Qt::Key_7);
    EXPECT_EQ(titles->State(), db::dsBrowse);
    EXPECT_EQ(numero->Text(), QStringLiteral("T-1"));
    // The beep is the user's sign that the key was refused. The count is compared with the one
    // taken before, so earlier beeps do not matter.
    EXPECT_EQ(BeepCount(), beeps + 1);

    origem->SetReadOnly(true);
    origem->Button(2)->click();
    EXPECT_EQ(origem->ItemIndex(), 0);
    EXPECT_EQ(titles->State(), db::dsBrowse);

    auto* wrong = new TDBEdit(form, QStringLiteral("DBEdit9"));
    // The source comes first here, so the dataset is known when the field name is given and the
    // mistake is reported on that line, not later when the control is used.
    wrong->SetDataSource(source);
    EXPECT_THROW(wrong->SetDataField(QStringLiteral("NAO_EXISTE")), EInvalidOperation);
}

// The controls share one row, so after each exit the next control starts on a row already in edit,
// and the final scroll has to refresh them together.
TEST_F(DBCtrlsTest, DateCalcLookupAndTextControls)
{
    auto* vencimento = new TDBDateEdit(form, QStringLiteral("AdrockDBDateTimeEdit3"), QStringLiteral("TcxDBDateEdit"));
    vencimento->SetDataField(QStringLiteral("DATA_VENCIMENTO"));
    vencimento->SetDataSource(source);
    auto* valor = new TDBCalcEdit(form, QStringLiteral("DBEdit4"));
    valor->SetDataField(QStringLiteral("VALOR"));
    valor->SetDataSource(source);
    auto* rotulo = new TDBText(form, QStringLiteral("DBText27"));
    rotulo->SetDataField(QStringLiteral("NUMERO_TITULO"));
    rotulo->SetDataSource(source);

    db::DataSource* bankSource = banks();
    auto* banco = new TDBLookupComboBox(form, QStringLiteral("DBLookupComboBox1"));
    // A lookup has two sides: the list source, key field and list field describe the rows to
    // choose from, while the data field and source name the field that receives the key. The
    // stored 341 is shown by the name of that bank.
    banco->SetListSource(bankSource);
    banco->SetKeyField(QStringLiteral("CODIGO"));
    banco->SetListField(QStringLiteral("NOME"));
    banco->SetDataField(QStringLiteral("CODIGO_BANCO"));
    banco->SetDataSource(source);

    EXPECT_EQ(vencimento->Date(), QDate(2025, 1, 10));
    EXPECT_DOUBLE_EQ(valor->Value(), 10.5);
    EXPECT_EQ(rotulo->Caption(), QStringLiteral("T-1"));
    EXPECT_EQ(banco->Text(), QStringLiteral("Itaú"));

    // The lookup writes the key as soon as the user picks a row.
    banco->SelectByUser(0);
    EXPECT_EQ(titles->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger(), 237);

    form->SetActiveControl(vencimento);
    vencimento->SelectAll();
    // Eight digits without slashes are enough, read with the day first: 05 03 2026 is 5 March
    // 2026.
    for (int key : {Qt::Key_0, Qt::Key_5, Qt::Key_0, Qt::Key_3, Qt::Key_2, Qt::Key_0, Qt::Key_2, Qt::Key_6})
        PressKey(FocusTarget(form), key);
    // Moving on to the amount is what writes the date.
    form->SetActiveControl(valor);
    EXPECT_EQ(titles->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDate(), QDate(2026, 3, 5));

    valor->SelectAll();
    for (int key : {Qt::Key_7, Qt::Key_Comma, Qt::Key_2, Qt::Key_5})
        PressKey(FocusTarget(form), key);
    // The comma is the decimal separator, so "7,25" is stored as 7.25 when the edit is left.
    form->SetActiveControl(other);
    EXPECT_DOUBLE_EQ(titles->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 7.25);
    EXPECT_EQ(valor->Text(), QStringLiteral("7,25"));

    titles->Next();
    EXPECT_EQ(vencimento->Date(), QDate(2025, 2, 20));
    EXPECT_EQ(rotulo->Caption(), QStringLiteral("T-2"));
    EXPECT_EQ(banco->Text(), QStringLiteral("Bradesco"));
}

// An amount edit whose text is no amount used to write 0,00 into the field without a word.
TEST_F(DBCtrlsTest, CalcEditRefusesTextThatIsNoAmountAndKeepsTheFieldsValue)
{
    auto* valor = new TDBCalcEdit(form, QStringLiteral("cxDBCalcEdit1"));
    valor->SetDataField(QStringLiteral("VALOR"));
    valor->SetDataSource(source);
    // The negative mark works because no case has a negative amount. The accepted texts drop a
    // currency sign, ignore points between groups of three digits and round: "1.234,567" gives
    // 1234.57 and "0,004" gives 0. "1.2345,00" is refused because its group has four digits.
    struct Case {
        const char* pasted;
        double written;   // < 0: refused
    };
    // A point only groups thousands: "12.34" (an amount written the other way) is no amount
    // here, not 1.234,00. What is written is the amount shown, to the edit's two decimals.
    for (const Case& c : {Case{"12-5", -1}, Case{"abc", -1}, Case{"R$ 10,00", 10}, Case{"1.234,50", 1234.5},
                          Case{"12.34", -1}, Case{"1.2.3", -1}, Case{"1.2345,00", -1}, Case{"12.345.678,9", 12345678.9},
                          Case{"1.234,567", 1234.57}, Case{"0,004", 0}}) {
        SCOPED_TRACE(c.pasted);
        // Each round starts from the first row with 10.5 in the field; both branches below restore
        // that before they end.
        titles->First();
        form->SetActiveControl(valor);
        // The text goes in through insert and not through key presses, so the row is put into edit
        // here explicitly.
        titles->Edit();
        valor->SelectAll();
        valor->insert(QString::fromUtf8(c.pasted));   // as a paste does
        if (c.written < 0) {
            // Caught by hand because the message is compared as well; reaching the line after the
            // move means the bad text was accepted.
            try {
                form->SetActiveControl(other);
                ADD_FAILURE() << "the text was taken";
            } catch (const quira::EConvertError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value for field 'VALOR'")
                                           .arg(QString::fromUtf8(c.pasted)));
            }
            // The focus and the text both stay, so the user can correct what was entered, and the
            // old amount is still in the field.
            EXPECT_EQ(form->ActiveControl(), valor);
            EXPECT_EQ(valor->Text(), QString::fromUtf8(c.pasted));
            EXPECT_DOUBLE_EQ(titles->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 10.5);
            // A post asks the edit too: refused the same way, nothing written.
            EXPECT_THROW(titles->Post(), quira::EConvertError);
            EXPECT_DOUBLE_EQ(titles->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 10.5);
            // Gives up the edit, so the next round does not begin with the refused text still
            // pending.
            titles->Cancel();
        } else {
            form->SetActiveControl(other);
            titles->Post();
            EXPECT_DOUBLE_EQ(titles->FieldByName(QStringLiteral("VALOR"))->AsFloat(), c.written);
            // The accepted amount was really posted, so 10.5 is put back: later refused cases
            // compare the field with that value.
            titles->Edit();
            titles->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(10.5);
            titles->Post();
        }
    }
}

// A whole number: the arrow keys step it (putting the row into edit as typing does), letters are
// not typed, a pasted text that is no number is refused naming the field, an empty text is null.
TEST_F(DBCtrlsTest, SpinEditStepsWritesWholeNumbersAndWritesNullForAnEmptyText)
{
    auto* linha = new TDBSpinEdit(form, QStringLiteral("SpinLinha"));
    linha->SetDataField(QStringLiteral("CODIGO_BANCO"));
    linha->SetDataSource(source);
    titles->First();
    EXPECT_EQ(linha->Text(), QStringLiteral("341"));
    form->SetActiveControl(linha);
    // The step is one: 341 becomes 342, and the row goes into edit just as it would for a typed
    // digit.
    PressKey(FocusTarget(form), Qt::Key_Up);
    EXPECT_EQ(titles->State(), db::dsEdit);
    EXPECT_EQ(linha->Text(), QStringLiteral("342"));
    PressKey(FocusTarget(form), Qt::Key_A);
    EXPECT_EQ(linha->Text(), QStringLiteral("342"));
    form->SetActiveControl(other);
    EXPECT_EQ(field("CODIGO_BANCO"), QStringLiteral("342"));

    form->SetActiveControl(linha);
    linha->SelectAll();
    // The key filter that stopped the letter A does not see inserted text, so the check on exit is
    // the one that has to catch "12a".
    linha->insert(QStringLiteral("12a"));   // as a paste does
    try {
        form->SetActiveControl(other);
        ADD_FAILURE() << "the text was taken";
    } catch (const quira::EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'12a' is not a valid integer value for field 'CODIGO_BANCO'"));
    }
    EXPECT_EQ(form->ActiveControl(), linha);
    EXPECT_EQ(field("CODIGO_BANCO"), QStringLiteral("342"));

    linha->SelectAll();
    // Deleting the selection leaves an empty text, which stands for no value: the field becomes
    // null, not 0.
    linha->del();
    form->SetActiveControl(other);
    EXPECT_TRUE(titles->FieldByName(QStringLiteral("CODIGO_BANCO"))->IsNull());
    // Nothing was posted since the start, so the cancel undoes both the 342 and the null, and the
    // control shows the original 341 again.
    titles->Cancel();
    EXPECT_EQ(linha->Text(), QStringLiteral("341"));
}

// Typing a separator over a selected amount: the selection goes, so its comma does not count.
TEST_F(DBCtrlsTest, CalcEditTakesADecimalCommaTypedOverTheSelectedAmount)
{
    auto* valor = new TDBCalcEdit(form, QStringLiteral("cxDBCalcEdit1"));
    valor->SetDataField(QStringLiteral("VALOR"));
    valor->SetDataSource(source);
    form->SetActiveControl(valor);
    // The amount already holds a comma. With no selection, a second one would be refused.
    EXPECT_EQ(valor->Text(), QStringLiteral("10,50"));
    valor->SelectAll();
    for (int key : {Qt::Key_Comma, Qt::Key_5})
        PressKey(FocusTarget(form), key);
    // The leading zero is not added while typing; ",5" is still read as 0.5 on exit.
    EXPECT_EQ(valor->Text(), QStringLiteral(",5"));
    form->SetActiveControl(other);
    EXPECT_DOUBLE_EQ(titles->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 0.5);
}

// The grid pack's check box with immediate post: the click handler reads the new value in the
// field while the row is still being edited or inserted (its rule runs only then), and the tick
// posts nothing (the checks before a post do not meet a half-filled row).
TEST_F(DBCtrlsTest, CheckBoxWithImmediatePostWritesTheFieldBeforeItsClickHandler)
{
    int posts = 0;
    // Counts the posts from here on; the expected total at the end is the single one the test asks
    // for itself.
    titles->AfterPost = [&](db::Dataset&) { ++posts; };
    ativo->SetImmediatePost(true);
    QStringList seen;
    // Notes the field's value and the dataset's state at the moment the handler runs, as "N/"
    // followed by the state number. Checked after the click, a late write could pass unnoticed.
    ativo->OnClick = [&](QObject*) { seen << field("ATIVO") + QLatin1Char('/') + QString::number(int(titles->State())); };
    form->SetActiveControl(ativo);
    // The first click turns S into N and the second turns it back, both within the same edit, so
    // the handler must see N and then S.
    ativo->click();
    ativo->click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("N/%1").arg(int(db::dsEdit)), QStringLiteral("S/%1").arg(int(db::dsEdit))}));
    EXPECT_EQ(posts, 0);
    titles->Post();
    EXPECT_EQ(field("ATIVO"), QStringLiteral("S"));

    // A new row stays in insert.
    seen.clear();
    titles->Append();
    // The new row has no value for the box yet, so the first click ticks it. The field gets S and
    // the row remains in insert.
    ativo->click();
    EXPECT_EQ(seen, QStringList{QStringLiteral("S/%1").arg(int(db::dsInsert))});
    // The unfinished row is dropped, so the count stays at the one post made above.
    titles->Cancel();
    EXPECT_EQ(posts, 1);
    titles->First();

    // Without it the field is written when the control is left, as before.
    ativo->SetImmediatePost(false);
    seen.clear();
    // The box is already unticked, but the handler still reads the old S from the field: the N is
    // written only when the focus moves on.
    ativo->click();
    EXPECT_EQ(seen, QStringList{QStringLiteral("S/%1").arg(int(db::dsEdit))});
    form->SetActiveControl(other);
    EXPECT_EQ(field("ATIVO"), QStringLiteral("N"));
}

// The callback is useful to a screen only if the field already holds the new key when it runs. The
// test therefore records the field's value from inside the callback.
TEST_F(DBCtrlsTest, LookupListsTwoFieldsAndCallsItsCloseUpAfterThePick)
{
    db::DataSource* bankSource = banks();
    auto* banco = new TDBLookupComboBox(form, QStringLiteral("Combo_Empresa"));
    banco->SetListSource(bankSource);
    banco->SetKeyField(QStringLiteral("CODIGO"));
    // Several list fields are separated by a semicolon. Each becomes a column of the open list,
    // and the closed box shows the first, so it reads "341" and not the bank's name.
    banco->SetListField(QStringLiteral("CODIGO;NOME"));
    banco->SetDataField(QStringLiteral("CODIGO_BANCO"));
    banco->SetDataSource(source);

    EXPECT_EQ(banco->ListRow(0), (QStringList{QStringLiteral("237"), QStringLiteral("Bradesco")}));
    EXPECT_EQ(banco->ListRow(1), (QStringList{QStringLiteral("341"), QStringLiteral("Itaú")}));
    EXPECT_EQ(banco->Text(), QStringLiteral("341"));

    QList<int> closedOn;
    banco->OnCloseUp = [&](QObject* sender) {
        EXPECT_EQ(sender, banco);
        // Called before the pick was written, this would record the old 341.
        closedOn << titles->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger();
    };
    form->SetActiveControl(banco);
    // The popup closes before the pick is delivered, so the callback cannot run directly from
    // hidePopup; it has to wait for the event loop.
    banco->showPopup();
    banco->hidePopup();
    banco->SelectByUser(0);   // the pick arrives after the list closed
    // Lets the waiting callback run. The list must then hold 237 alone, which also shows that it
    // was called once for the whole pick.
    QCoreApplication::processEvents();
    EXPECT_EQ(closedOn, QList<int>{237});
}

} // namespace
} // namespace quira::ui::test

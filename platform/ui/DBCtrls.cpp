/*
 * Ties input controls to dataset fields through a TFieldDataLink, which finds the field, keeps the
 * pending-change flag and calls back into its control. Values come in through OnDataChange, and
 * each editor's Change ignores text that the code itself sets, so showing a record leaves nothing
 * pending. Values go out when typing or a click sets the flag and leaving the control runs
 * UpdateRecord, then UpdateData, then OnUpdateData. User input first has to pass EditField, which
 * tries to put the dataset into edit, and is dropped when that fails. The lookup combo box
 * differs: it writes at the moment of the pick and fills its list through a second link.
 */
#include "platform/ui/DBCtrls.h"

#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Forms.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace quira::ui {

namespace {

// Characters that change a text: printable ones, Backspace, Ctrl+V and Ctrl+X.
bool editsText(QChar key)
{
    // Other control codes, such as Ctrl+C (3), Enter (13) and Escape (27), still work on a field
    // that cannot be edited. A null key is no edit either, so a key that an earlier handler
    // swallowed neither beeps nor starts an edit.
    const char16_t k = key.unicode();
    return k == 8 || k == 22 || k == 24 || k >= 32;
}

// A key that would change the text of a control whose field cannot be edited beeps and is
// swallowed; true when it was.
bool refusedEdit(TFieldDataLink& link, QChar& key)
{
    // The order matters: EditField may switch the dataset into edit, so it is asked only for keys
    // that would change the text.
    if (!editsText(key) || link.EditField())
        return false;
    Beep();
    // A null character is how a key handler tells its caller that the key is used up.
    key = QChar();
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFieldDataLink

void TFieldDataLink::SetFieldName(const QString& name)
{
    // Setting the same name again must not rebind, since that would drop a pending change.
    if (name == fieldName_)
        return;
    fieldName_ = name;
    bindField();
}

// Runs on a new field name, on opening or closing and on a layout change, because the cached
// pointer is only good for the dataset's present set of fields. An inactive link or an empty name
// gives a null field without an error; a name the open dataset lacks throws.
void TFieldDataLink::bindField()
{
    db::Field* field = nullptr;
    if (Active() && !fieldName_.isEmpty()) {
        field = DataSet()->FindField(fieldName_);
        if (!field)
            throw EInvalidOperation(QStringLiteral("%1: Field '%2' not found")
                                        .arg(control_ ? control_->Name() : QString(), fieldName_));
    }
    field_ = field;
    // What was typed belonged to the previous binding and must not be written into the new field.
    modified_ = false;
    // The control first settles whether it accepts input, then shows the value; both callbacks
    // already see the new field.
    if (OnActiveChange)
        OnActiveChange();
    if (OnDataChange)
        OnDataChange();
}

bool TFieldDataLink::CanModify() const
{
    // Active() comes before DataSet() and field_ before its use, so an unbound link answers false
    // instead of following a null pointer.
    return !readOnly_ && field_ && Active() && !field_->ReadOnly() && DataSet()->CanModify();
}

bool TFieldDataLink::EditField()
{
    // CanModify is tested first so that a read-only control never puts the dataset into edit.
    return CanModify() && Edit();
}

void TFieldDataLink::Reset()
{
    // Only the control's text is dropped; the dataset stays in edit if it was.
    modified_ = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::UpdateRecord()
{
    // While this flag is set, RecordChanged ignores field notifications, so writing the value does
    // not make the control redraw itself halfway. It has to be cleared on an exception too, or
    // later changes to the field would go unseen.
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TFieldDataLink::UpdateData()
{
    if (!modified_)
        return;
    if (field_ && OnUpdateData) {
        // If the dataset refuses to edit, the change stays pending and the control keeps its text.
        if (!Editing() && !Edit())
            return;
        // An exception here skips the reset below, so the value stays pending and the next exit
        // tries it again.
        OnUpdateData();
    }
    // Also reached without a field or a writer, where there is nowhere to put the value.
    modified_ = false;
}

void TFieldDataLink::ActiveChanged()
{
    bindField();
}

void TFieldDataLink::LayoutChanged()
{
    bindField();
}

void TFieldDataLink::RecordChanged(db::Field* field)
{
    // A null field means that the whole record may have changed; a change to another field is of
    // no interest here.
    if (field && field != field_)
        return;
    if (updating_ && field)
        return;   // the control's own write coming back
    // The record's value wins over unsaved typing, so the flag goes before the control is redrawn.
    modified_ = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

// ---------------------------------------------------------------------------------------------
// TDBEdit

TDBEdit::TDBEdit(QWidget* parent, const QString& name, const QString& className)
    : TMaskEdit(parent, name, className), TDataControl(this)
{
    link_.OnDataChange = [this] { dataChange(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] { updateReadOnly(); };
    // Field() needs no null test in this callback, because UpdateData calls it only while a field
    // is bound. The same holds for the other controls' writers.
    link_.OnUpdateData = [this] { link_.Field()->SetText(IsMasked() ? MaskedText() : Text()); };
    updateReadOnly();
}

void TDBEdit::dataChange()
{
    db::Field* f = link_.Field();
    if (!f) {
        setTextSilently(QString());
        return;
    }
    // The mask has to be in place before the text is set, so that the text is laid out by the new
    // mask.
    if (f->EditMask() != EditMask())
        SetEditMask(f->EditMask());
    // The field's size serves only as a default: a limit that is already set is kept.
    if (MaxLength() == 0 && f->DataType() == db::FieldType::String && f->Size() > 0)
        setMaxLength(f->Size());
    SetAlignment(f->IsNumeric() ? taRightJustify : taLeftJustify);
    // With the focus the user gets the editable form, otherwise the formatted one. EnterFocus and
    // ExitFocus switch between the two.
    setTextSilently(Focused() ? f->Text() : f->DisplayText());
    updateReadOnly();
}

void TDBEdit::updateReadOnly()
{
    // The widget is locked until the dataset is in edit. The EditField call in KeyPress or KeyDown
    // starts the edit, and OnEditingChange then leads back here to unlock it.
    setReadOnly(link_.ReadOnly() || !link_.Editing());
}

void TDBEdit::SetReadOnly(bool readOnly)
{
    link_.SetReadOnly(readOnly);
    updateReadOnly();
}

void TDBEdit::KeyPress(QChar& key)
{
    // The base goes first and may swallow the key; nothing more is done with it then.
    TMaskEdit::KeyPress(key);
    if (key.isNull())
        return;
    // Escape with a pending change restores the field's text and is used up. Without one it passes
    // on, so it can still serve the form.
    if (key == QChar(27) && link_.IsModified()) {
        link_.Reset();
        SelectAll();
        key = QChar();
        return;
    }
    refusedEdit(link_, key);
}

void TDBEdit::KeyDown(int& key, TShiftState shift)
{
    TMaskEdit::KeyDown(key, shift);
    // Delete arrives as a key code and not as a character, so KeyPress cannot stop it.
    if (key == Qt::Key_Delete && !link_.EditField())
        key = 0;
}

void TDBEdit::Change()
{
    // Without this test, showing a record would count as typing and be written back on exit.
    if (!settingText())
        link_.Modified();
    TMaskEdit::Change();
}

void TDBEdit::EnterFocus()
{
    // Showing the field again here would overwrite text that is still waiting to be written.
    if (!link_.IsModified())
        dataChange();
    TMaskEdit::EnterFocus();
}

void TDBEdit::ExitFocus()
{
    try {
        // Written before the base handles the exit: if the field refuses the value, the exception
        // leaves this method first and the text is selected for correction.
        link_.UpdateRecord();
    } catch (...) {
        SelectAll();
        throw;
    }
    TMaskEdit::ExitFocus();
    // Back to the formatted text, unless the change is still pending because the dataset refused
    // to edit; then the typed text stays visible.
    if (db::Field* f = link_.Field(); f && !link_.IsModified())
        setTextSilently(f->DisplayText());
}

// ---------------------------------------------------------------------------------------------
// TDBMemo

TDBMemo::TDBMemo(QWidget* parent, const QString& name, const QString& className)
    : TMemo(parent, name, className), TDataControl(this)
{
    link_.OnDataChange = [this] { dataChange(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] { link_.Field()->SetAsString(Text()); };
    updateReadOnly();
}

void TDBMemo::dataChange()
{
    // The memo shows and writes the plain string with or without the focus, so unlike TDBEdit it
    // needs no switch on entering.
    db::Field* f = link_.Field();
    setTextSilently(f ? f->AsString() : QString());
    updateReadOnly();
}

void TDBMemo::updateReadOnly()
{
    setReadOnly(link_.ReadOnly() || !link_.Editing());
}

void TDBMemo::SetReadOnly(bool readOnly)
{
    link_.SetReadOnly(readOnly);
    updateReadOnly();
}

void TDBMemo::KeyPress(QChar& key)
{
    TMemo::KeyPress(key);
    refusedEdit(link_, key);
}

void TDBMemo::KeyDown(int& key, TShiftState shift)
{
    TMemo::KeyDown(key, shift);
    if (key == Qt::Key_Delete && !link_.EditField())
        key = 0;
}

void TDBMemo::Change()
{
    if (!settingText())
        link_.Modified();
    TMemo::Change();
}

void TDBMemo::ExitFocus()
{
    // An exception from the write skips the base's exit handling.
    link_.UpdateRecord();
    TMemo::ExitFocus();
}

// ---------------------------------------------------------------------------------------------
// TDBCheckBox

namespace {

// With the list "S;Sim", the value "sim" matches the second entry. Entries are not trimmed, so in
// "S; Sim" the second one would be " Sim" with its space.
bool valueMatches(const QString& list, const QString& value)
{
    for (const QString& v : list.split(QLatin1Char(';')))
        if (v.compare(value, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString firstValue(const QString& list)
{
    // "S;Sim" gives "S"; a list without a semicolon is returned whole.
    return list.section(QLatin1Char(';'), 0, 0);
}

} // namespace

TDBCheckBox::TDBCheckBox(QWidget* parent, const QString& name, const QString& caption, const QString& className)
    : TCheckBox(parent, name, caption, className), TDataControl(this)
{
    // There is no read-only state to keep up to date here: nextCheckState asks for permission at
    // each click.
    link_.OnDataChange = [this] { dataChange(); };
    link_.OnUpdateData = [this] { updateData(); };
}

void TDBCheckBox::dataChange()
{
    // No field shows unchecked, while a bound field that is null shows grayed. The checked list is
    // tried first, so a text found in both lists counts as checked.
    db::Field* f = link_.Field();
    TCheckBoxState state = cbUnchecked;
    if (f) {
        if (f->IsNull())
            state = cbGrayed;
        else if (f->DataType() == db::FieldType::Boolean)
            state = f->AsBoolean() ? cbChecked : cbUnchecked;
        else if (valueMatches(valueChecked_, f->Text()))
            state = cbChecked;
        else if (valueMatches(valueUnchecked_, f->Text()))
            state = cbUnchecked;
        else
            state = cbGrayed;
    }
    setStateSilently(state);
}

void TDBCheckBox::updateData()
{
    db::Field* f = link_.Field();
    // Grayed is written as null, so it must be tested before Checked(), which knows only two
    // answers.
    if (State() == cbGrayed)
        f->Clear();
    else if (f->DataType() == db::FieldType::Boolean)
        f->SetAsBoolean(Checked());
    else
        f->SetText(firstValue(Checked() ? valueChecked_ : valueUnchecked_));
}

// Qt calls this for a click in place of its own toggling, so returning early leaves the box as it
// was.
void TDBCheckBox::nextCheckState()
{
    // Starts as false, so an EditField that throws also counts as a refusal.
    bool allowed = false;
    RunHandler([this, &allowed] { allowed = link_.EditField(); });
    if (!allowed)
        return;
    // A click chooses between checked and unchecked only; it cannot bring back the grayed state.
    setStateSilently(Checked() ? cbUnchecked : cbChecked);
    // The state was set silently, so the change has to be marked by hand or UpdateRecord would
    // skip it.
    link_.Modified();
    if (!immediatePost_)
        return;
    // Written into the field before the click's handlers run, so they read the new value with
    // the row still in edit or insert; the row itself is posted as any other (a rule that runs
    // only while the row is being edited, or the checks before a post, must not meet a row that
    // a tick posted half filled).
    RunHandler([this] { link_.UpdateRecord(); });
}

void TDBCheckBox::ExitFocus()
{
    link_.UpdateRecord();
    TCheckBox::ExitFocus();
}

// ---------------------------------------------------------------------------------------------
// TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(QWidget* parent, const QString& name, const QString& caption, const QString& className)
    : TRadioGroup(parent, name, caption, className), TDataControl(this)
{
    link_.OnDataChange = [this] { dataChange(); };
    // Writes value_ and not the item index, so a field text that no button stands for is not lost
    // by being shown.
    link_.OnUpdateData = [this] { link_.Field()->SetText(value_); };
}

// With values "A" and "" and captions "Active", "Blocked" and "Other", index 0 gives "A", 1 gives
// "Blocked" because its value is empty, and 2 gives "Other" because the list is shorter. An index
// outside the items, such as -1, gives an empty text.
QString TDBRadioGroup::ButtonValue(int index) const
{
    if (index < 0 || index >= ItemCount())
        return {};
    if (index < values_.size() && !values_[index].isEmpty())
        return values_[index];
    return Items().value(index);
}

void TDBRadioGroup::dataChange()
{
    db::Field* f = link_.Field();
    value_ = f ? f->Text() : QString();
    // Stays -1, with no button chosen, when the field's text matches none. The comparison is
    // exact, case included, and the last of several equal values wins.
    int index = -1;
    for (int i = 0; i < ItemCount(); ++i)
        if (ButtonValue(i) == value_)
            index = i;
    setItemIndexSilently(index);
}

void TDBRadioGroup::Click()
{
    TRadioGroup::Click();
    value_ = ButtonValue(ItemIndex());
    // A selection made while the dataset is not in edit updates value_ but leaves nothing to be
    // written.
    if (link_.Editing())
        link_.Modified();
}

void TDBRadioGroup::UserClicked(int index)
{
    bool allowed = false;
    RunHandler([this, &allowed] { allowed = !ReadOnly() && link_.EditField(); });
    if (!allowed) {
        // The clicked button may already look chosen, so the group is set back to the item it
        // still holds.
        setItemIndexSilently(ItemIndex());
        return;
    }
    TRadioGroup::UserClicked(index);
}

void TDBRadioGroup::ExitFocus()
{
    link_.UpdateRecord();
    TRadioGroup::ExitFocus();
}

// ---------------------------------------------------------------------------------------------
// TDBComboBox

TDBComboBox::TDBComboBox(QWidget* parent, const QString& name, const QString& className)
    : TComboBox(parent, name, className), TDataControl(this)
{
    link_.OnDataChange = [this] { dataChange(); };
    link_.OnUpdateData = [this] { link_.Field()->SetText(Text()); };
}

void TDBComboBox::dataChange()
{
    db::Field* f = link_.Field();
    TComboBox::SetText(f ? f->Text() : QString());
}

void TDBComboBox::KeyPress(QChar& key)
{
    TComboBox::KeyPress(key);
    refusedEdit(link_, key);
}

void TDBComboBox::Change()
{
    // Text that the control sets itself must not become a pending write.
    if (!silent())
        link_.Modified();
    TComboBox::Change();
}

void TDBComboBox::UserSelected()
{
    bool allowed = false;
    RunHandler([this, &allowed] { allowed = link_.EditField(); });
    if (!allowed) {
        // The list already shows the refused pick; reading the field again puts the old text back.
        dataChange();
        return;
    }
    TComboBox::UserSelected();
    // Marked here as well, so that the pick is pending whatever the base did about Change.
    link_.Modified();
}

void TDBComboBox::ExitFocus()
{
    link_.UpdateRecord();
    TComboBox::ExitFocus();
}

// ---------------------------------------------------------------------------------------------
// TDBLookupComboBox

class TDBLookupComboBox::ListLink : public db::DataLink {
public:
    explicit ListLink(TDBLookupComboBox* owner) : owner_(owner) {}

protected:
    void ActiveChanged() override { owner_->rebuild(); }
    void DataSetChanged() override { owner_->rebuild(); }
    // Moving through the list dataset leaves its rows as they are, so the list is not read again
    // for it.
    void DataSetScrolled(int) override {}
    void LayoutChanged() override { owner_->rebuild(); }

private:
    TDBLookupComboBox* owner_;
};

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QComboBox>(parent, name, className), TDataControl(this), listLink_(new ListLink(this))
{
    SetTabStop(true);
    setEditable(false);
    SetColor(clWindow);
    link_.OnDataChange = [this] { dataChange(); };
    // Qt sends activated only for a user's choice, even when the same row is picked again.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int row) {
        if (!silent_)
            SelectByUser(row);
    });
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    // The link holds a plain pointer back to this control and calls rebuild, so it has to go while
    // the control is still whole.
    delete listLink_;
}

db::DataSource* TDBLookupComboBox::ListSource() const
{
    return listLink_->GetDataSource();
}

void TDBLookupComboBox::SetListSource(db::DataSource* source)
{
    listLink_->SetDataSource(source);
    rebuild();
}

// Reads the whole list again and keeps keys_ parallel to the model: keys_[i] belongs to row i.
// Without an active list or a key field both stay empty. silent_ is set throughout because
// replacing the model moves the current row.
void TDBLookupComboBox::rebuild()
{
    silent_ = true;
    keys_.clear();
    db::Dataset* list = listLink_->Active() ? listLink_->DataSet() : nullptr;
    db::Field* key = list && !keyField_.isEmpty() ? list->FindField(keyField_) : nullptr;
    std::vector<int> shown;
    // "CODIGO;NOME" gives two columns in that order. Names the dataset lacks are skipped, and if
    // none is left the key itself is shown.
    if (list)
        for (const QString& name : listField_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (db::Field* f = list->FindField(name.trimmed()))
                shown.push_back(f->Index());
    if (shown.empty() && key)
        shown.push_back(key->Index());
    auto* model = new QStandardItemModel(this);
    // At least one column, so that column 0 chosen below exists even for an empty list.
    model->setColumnCount(int(std::max<size_t>(shown.size(), 1)));
    if (list && key) {
        // Rows not fetched yet would be missing from the list. The loop then reads by row number
        // and does not move the current record.
        list->FetchAll();
        for (int row = 0; row < list->FetchedRecordCount(); ++row) {
            keys_.append(list->RecordValue(row, key->Index()));
            QList<QStandardItem*> cells;
            for (int f : shown)
                cells << new QStandardItem(list->RecordDisplayText(row, f));
            model->appendRow(cells);
        }
    }
    setModel(model);   // the previous list model, the control's own, goes with it
    setModelColumn(0);
    // Several list fields: a drop-down of columns; one field: the plain list.
    if (shown.size() > 1) {
        auto* table = new QTableView(this);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setShowGrid(false);
        table->setWordWrap(false);
        setView(table);
        // Column widths can be measured only after setView has connected the table to the model.
        table->resizeColumnsToContents();
        int width = 0;
        for (int c = 0; c < model->columnCount(); ++c)
            width += table->columnWidth(c);
        // The minimum width keeps the columns from being cut to the width of the closed control.
        // Columns of 60 and 140 with a scroll bar of 16 give 60 + 140 + 16 + 4 = 220.
        table->setMinimumWidth(width + table->verticalScrollBar()->sizeHint().width() + 4);
    } else if (qobject_cast<QTableView*>(view())) {
        setView(new QListView(this));
    }
    silent_ = false;
    // The new model has lost the chosen row, so it is found again from keyValue_.
    showKey();
}

QStringList TDBLookupComboBox::ListRow(int row) const
{
    QStringList texts;
    const QAbstractItemModel* m = model();
    if (row < 0 || row >= m->rowCount())
        return texts;
    for (int c = 0; c < m->columnCount(); ++c)
        texts << m->index(row, c).data().toString();
    return texts;
}

void TDBLookupComboBox::dataChange()
{
    db::Field* f = link_.Field();
    // Kept even when the list has no such key, so the row appears once a later rebuild brings it
    // in.
    keyValue_ = f ? f->Value() : QVariant();
    showKey();
}

// Selects the row whose key equals keyValue_, either as a value or as text, so a number 7 also
// finds a key stored as "7". The last of several equal keys wins. A null or unknown key selects no
// row.
void TDBLookupComboBox::showKey()
{
    silent_ = true;
    int row = -1;
    if (!keyValue_.isNull())
        for (int i = 0; i < keys_.size(); ++i)
            if (keys_[i] == keyValue_ || keys_[i].toString() == keyValue_.toString())
                row = i;
    setCurrentIndex(row);
    silent_ = false;
}

void TDBLookupComboBox::SetKeyValue(const QVariant& value)
{
    // Changes only what is shown; the bound field is not written.
    keyValue_ = value;
    showKey();
}

void TDBLookupComboBox::SelectByUser(int row)
{
    RunHandler([this, row] {
        // A copy is taken because writing the field can call back into this control. A row outside
        // the list gives a null key, which is then stored as null.
        const QVariant key = row >= 0 && row < keys_.size() ? keys_[row] : QVariant();
        // Without a bound field the control works as a plain chooser and only keeps the key.
        if (link_.Field()) {
            if (!link_.EditField()) {
                showKey();
                return;
            }
            // The field is written at once, so nothing is left pending for the exit.
            link_.Field()->SetValue(key);
        }
        // Needed when no field is bound, as dataChange does not run then; the handlers below read
        // the new key.
        keyValue_ = key;
        showKey();
        Click();
        Change();
    });
}

void TDBLookupComboBox::showPopup()
{
    // A read-only control does not open its list at all.
    if (!link_.ReadOnly())
        QComboBox::showPopup();
}

void TDBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The list closes before the pick reaches the control: the handler runs once the pick has
    // been taken, and reads the new key.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The control is the context of the queued call, so Qt drops the call if the control
            // is destroyed first.
            RunHandler([this] {
                if (OnCloseUp)
                    OnCloseUp(this);
            });
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// TDBDateEdit

TDBDateEdit::TDBDateEdit(QWidget* parent, const QString& name, const QString& className)
    : TDateEdit(parent, name, className), TDataControl(this)
{
    link_.OnDataChange = [this] { dataChange(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] {
        // An empty date is written as null.
        const QDate date = Date();
        if (date.isValid())
            link_.Field()->SetAsDate(date);
        else
            link_.Field()->Clear();
    };
    updateReadOnly();
}

void TDBDateEdit::dataChange()
{
    db::Field* f = link_.Field();
    const QDate date = f && !f->IsNull() ? f->AsDate() : QDate();
    setTextSilently(date.isValid() ? quira::dateToStr(date) : QString());
    updateReadOnly();
}

void TDBDateEdit::updateReadOnly()
{
    setReadOnly(link_.ReadOnly() || !link_.Editing());
}

void TDBDateEdit::SetReadOnly(bool readOnly)
{
    link_.SetReadOnly(readOnly);
    updateReadOnly();
}

void TDBDateEdit::KeyPress(QChar& key)
{
    TDateEdit::KeyPress(key);
    refusedEdit(link_, key);
}

void TDBDateEdit::Change()
{
    if (!settingText())
        link_.Modified();
    TDateEdit::Change();
}

void TDBDateEdit::ExitFocus()
{
    // The text is checked before anything is written: a bad date throws from Date(), is selected,
    // and the field keeps its value.
    if (CheckOnExit() && !IsEmpty()) {
        try {
            (void)Date();
        } catch (...) {
            selectAll();
            throw;
        }
    }
    link_.UpdateRecord();
    // Goes directly to TMaskEdit, past TDateEdit's own exit handling; the date check has been made
    // above.
    TMaskEdit::ExitFocus();
}

// ---------------------------------------------------------------------------------------------
// TDBCalcEdit

TDBCalcEdit::TDBCalcEdit(QWidget* parent, const QString& name, const QString& className)
    : TCurrencyEdit(parent, name, className), TDataControl(this)
{
    link_.OnDataChange = [this] { dataChange(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] {
        // A text that is no amount never becomes a zero: the field keeps its value and the
        // user learns which field refused what.
        double value = 0;
        if (!ReadText(value))
            throw quira::EConvertError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                           .arg(Text(), link_.Field()->DisplayName()));
        link_.Field()->SetAsFloat(Rounded(value));
    };
    updateReadOnly();
}

void TDBCalcEdit::dataChange()
{
    db::Field* f = link_.Field();
    // Null is shown as 0, but set silently, so passing through the control without typing leaves
    // the null in place.
    setValueSilently(f && !f->IsNull() ? f->AsFloat() : 0.0);
    updateReadOnly();
}

void TDBCalcEdit::updateReadOnly()
{
    setReadOnly(link_.ReadOnly() || !link_.Editing());
}

void TDBCalcEdit::SetReadOnly(bool readOnly)
{
    link_.SetReadOnly(readOnly);
    updateReadOnly();
}

void TDBCalcEdit::KeyPress(QChar& key)
{
    // Refusal comes before the base here, so the base gets a text-changing key only once the
    // dataset is in edit.
    if (refusedEdit(link_, key))
        return;
    TCurrencyEdit::KeyPress(key);
}

void TDBCalcEdit::Change()
{
    if (!settingText())
        link_.Modified();
    TCurrencyEdit::Change();
}

void TDBCalcEdit::ExitFocus()
{
    try {
        // The base's exit handling runs only after the write has succeeded.
        link_.UpdateRecord();
    } catch (...) {
        SelectAll();
        throw;
    }
    TCurrencyEdit::ExitFocus();
}

// ---------------------------------------------------------------------------------------------
// TDBSpinEdit

TDBSpinEdit::TDBSpinEdit(QWidget* parent, const QString& name, const QString& className)
    : TSpinEdit(parent, name, className), TDataControl(this)
{
    link_.OnDataChange = [this] { dataChange(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] { updateReadOnly(); };
    // An empty text writes null, "12" writes 12, and "1x" throws, which leaves the field unchanged
    // and the text pending.
    link_.OnUpdateData = [this] {
        int value = 0;
        bool empty = false;
        if (!ReadText(value, empty))
            throw quira::EConvertError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                                           .arg(Text(), link_.Field()->DisplayName()));
        if (empty)
            link_.Field()->Clear();
        else
            link_.Field()->SetAsInteger(value);
    };
    updateReadOnly();
}

void TDBSpinEdit::dataChange()
{
    db::Field* f = link_.Field();
    // Null becomes an empty text, not 0, which matches how an empty text is written back.
    setTextSilently(f && !f->IsNull() ? QString::number(f->AsInteger()) : QString());
    updateReadOnly();
}

void TDBSpinEdit::updateReadOnly()
{
    setReadOnly(link_.ReadOnly() || !link_.Editing());
}

void TDBSpinEdit::SetReadOnly(bool readOnly)
{
    link_.SetReadOnly(readOnly);
    updateReadOnly();
}

bool TDBSpinEdit::CanStep()
{
    // More than a question: a true answer means that the dataset is now in edit. Enabled() is
    // tested first so that a disabled control never starts an edit.
    return Enabled() && link_.EditField();
}

void TDBSpinEdit::KeyPress(QChar& key)
{
    if (refusedEdit(link_, key))
        return;
    TSpinEdit::KeyPress(key);
}

void TDBSpinEdit::KeyDown(int& key, TShiftState shift)
{
    // Refused before the base sees the key, so the base cannot act on a Delete that is not
    // allowed.
    if (key == Qt::Key_Delete && !link_.EditField()) {
        key = 0;
        return;
    }
    TSpinEdit::KeyDown(key, shift);
}

void TDBSpinEdit::Change()
{
    if (!settingText())
        link_.Modified();
    TSpinEdit::Change();
}

void TDBSpinEdit::ExitFocus()
{
    try {
        // On failure the text is selected and the exception goes on to whoever moved the focus.
        link_.UpdateRecord();
    } catch (...) {
        SelectAll();
        throw;
    }
    TSpinEdit::ExitFocus();
}

// ---------------------------------------------------------------------------------------------
// TDBText

TDBText::TDBText(QWidget* parent, const QString& name, const QString& className)
    : TLabel(parent, name, QString(), className), TDataControl(this)
{
    // Only the showing side is set: with no OnUpdateData, the link never writes to the field.
    link_.OnDataChange = [this] {
        db::Field* f = link_.Field();
        SetCaption(f ? f->DisplayText() : QString());
    };
}

} // namespace quira::ui

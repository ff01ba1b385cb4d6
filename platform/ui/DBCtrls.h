#pragma once
// Data-aware controls: each shows one field of the current record of a data source's dataset.
// Typing (or clicking) puts the dataset into edit; leaving the control writes its value into
// the field (so does a post of the dataset, which asks the controls for their pending values);
// a scroll or a change of the record shows the new values. A control whose value cannot be
// written keeps the focus and the error reaches the caller of the focus change.
//
// The grid pack's data-aware editors are the same controls under their own class names
// (a TDBDateEdit created with "TcxDBDateEdit", a TDBMemo with "TcxDBMemo", ...).

#include "platform/db/DataSource.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

namespace quira::ui {

// The link of a control to one field. The control supplies how it shows the field
// (OnDataChange) and how it writes it (OnUpdateData).
class TFieldDataLink : public db::DataLink {
public:
    explicit TFieldDataLink(TControl* control) : control_(control) {}

    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    db::Field* Field() const { return field_; }
    // The field can take a new value: the link is active, the field and the dataset writable.
    bool CanModify() const;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Puts the dataset into edit when the control may change it.
    bool EditField();

    bool IsModified() const { return modified_; }
    void Modified() { modified_ = true; }
    // Shows the field again, dropping what was typed.
    void Reset();
    // Writes a pending value into the field.
    void UpdateRecord();

    std::function<void()> OnDataChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnEditingChange;
    std::function<void()> OnActiveChange;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override { RecordChanged(nullptr); }
    void RecordChanged(db::Field* field) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    void bindField();

    TControl* control_;
    QString fieldName_;
    db::Field* field_ = nullptr;
    bool modified_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
};

// The data properties every data-aware control has.
class TDataControl {
public:
    explicit TDataControl(TControl* control) : link_(control) {}
    virtual ~TDataControl() = default;
    db::DataSource* DataSource() const { return link_.GetDataSource(); }
    void SetDataSource(db::DataSource* source) { link_.SetDataSource(source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    db::Field* Field() const { return link_.Field(); }
    TFieldDataLink& DataLink() { return link_; }

protected:
    TFieldDataLink link_;
};

// ---------------------------------------------------------------------------------------------
class TDBEdit : public TMaskEdit, public TDataControl {
public:
    explicit TDBEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TDBEdit"));
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool readOnly) override;
    void KeyPress(QChar& key) override;
    void KeyDown(int& key, TShiftState shift) override;
    void Change() override;
    void EnterFocus() override;
    void ExitFocus() override;

private:
    void dataChange();
    void updateReadOnly();
};

class TDBMemo : public TMemo, public TDataControl {
public:
    explicit TDBMemo(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TDBMemo"));
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool readOnly) override;
    void KeyPress(QChar& key) override;
    void KeyDown(int& key, TShiftState shift) override;
    void Change() override;
    void ExitFocus() override;

private:
    void dataChange();
    void updateReadOnly();
};

// Checked when the field holds one of ValueChecked ("S;Sim": any of the texts, ignoring case),
// unchecked for one of ValueUnchecked, grayed for null or any other value; Boolean fields
// follow their value. Writing puts the first text of the list.
class TDBCheckBox : public TCheckBox, public TDataControl {
public:
    explicit TDBCheckBox(QWidget* parent, const QString& name = {}, const QString& caption = {},
                         const QString& className = QStringLiteral("TDBCheckBox"));
    QString ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const QString& value) { valueChecked_ = value; dataChange(); }
    QString ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const QString& value) { valueUnchecked_ = value; dataChange(); }
    // The grid pack's check box: a click writes the field at once, before OnClick runs (the
    // row stays in edit or insert until it is posted).
    bool ImmediatePost() const { return immediatePost_; }
    void SetImmediatePost(bool immediatePost) { immediatePost_ = immediatePost; }
    void ExitFocus() override;

protected:
    void nextCheckState() override;

private:
    void dataChange();
    void updateData();
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
    bool immediatePost_ = false;
};

// The field holds the value of the chosen item: Values[i] when given, else the item's caption.
class TDBRadioGroup : public TRadioGroup, public TDataControl {
public:
    explicit TDBRadioGroup(QWidget* parent, const QString& name = {}, const QString& caption = {},
                           const QString& className = QStringLiteral("TDBRadioGroup"));
    QStringList Values() const { return values_; }
    void SetValues(const QStringList& values) { values_ = values; dataChange(); }
    // The value of the chosen item ("" when none).
    QString Value() const { return value_; }
    QString ButtonValue(int index) const;
    void Click() override;
    void ExitFocus() override;

protected:
    void UserClicked(int index) override;

private:
    void dataChange();
    QStringList values_;
    QString value_;
};

class TDBComboBox : public TComboBox, public TDataControl {
public:
    explicit TDBComboBox(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TDBComboBox"));
    void KeyPress(QChar& key) override;
    void Change() override;
    void ExitFocus() override;

protected:
    void UserSelected() override;

private:
    void dataChange();
};

// A list from a second dataset (ListSource): shows ListField, stores KeyField's value into the
// field as soon as the user picks a row. ListField may name several fields ("CODIGO;NOME"): the
// drop-down list shows them side by side, the closed control the first one.
class TDBLookupComboBox : public TWidgetControl<QComboBox>, public TDataControl {
public:
    explicit TDBLookupComboBox(QWidget* parent, const QString& name = {},
                               const QString& className = QStringLiteral("TDBLookupComboBox"));
    ~TDBLookupComboBox() override;
    db::DataSource* ListSource() const;
    void SetListSource(db::DataSource* source);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& name) { keyField_ = name; rebuild(); }
    QString ListField() const { return listField_; }
    void SetListField(const QString& name) { listField_ = name; rebuild(); }
    QVariant KeyValue() const { return keyValue_; }
    void SetKeyValue(const QVariant& value);
    QString Text() const { return currentText(); }
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool readOnly) { link_.SetReadOnly(readOnly); }
    // The user's choice of a row of the list (-1: none).
    void SelectByUser(int row);
    // Keys and texts of the list, in its order.
    QVariantList ListKeys() const { return keys_; }
    // The texts of a row of the list, one per list field.
    QStringList ListRow(int row) const;

    // The drop-down list closed (after the user's pick, when there was one).
    TNotifyEvent OnCloseUp;

    void showPopup() override;
    void hidePopup() override;

private:
    class ListLink;
    void rebuild();
    void dataChange();
    void showKey();

    ListLink* listLink_;
    QString keyField_;
    QString listField_;
    QVariantList keys_;
    QVariant keyValue_;
    bool silent_ = false;
};

class TDBDateEdit : public TDateEdit, public TDataControl {
public:
    explicit TDBDateEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TDBDateEdit"));
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool readOnly) override;
    void KeyPress(QChar& key) override;
    void Change() override;
    void ExitFocus() override;

private:
    void dataChange();
    void updateReadOnly();
};

class TDBCalcEdit : public TCurrencyEdit, public TDataControl {
public:
    explicit TDBCalcEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TcxDBCalcEdit"));
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool readOnly) override;
    void KeyPress(QChar& key) override;
    void Change() override;
    void ExitFocus() override;

private:
    void dataChange();
    void updateReadOnly();
};

// A whole number of the field: an empty text writes null, a text that is no number is refused
// naming the field; a step puts the dataset into edit as typing does.
class TDBSpinEdit : public TSpinEdit, public TDataControl {
public:
    explicit TDBSpinEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TcxDBSpinEdit"));
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool readOnly) override;
    void KeyPress(QChar& key) override;
    void KeyDown(int& key, TShiftState shift) override;
    void Change() override;
    void ExitFocus() override;

protected:
    bool CanStep() override;

private:
    void dataChange();
    void updateReadOnly();
};

// A label showing the field's display text.
class TDBText : public TLabel, public TDataControl {
public:
    explicit TDBText(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TDBText"));
};

} // namespace quira::ui

#pragma once
// The standard controls: label, edit, masked edit, memo, rich memo, check box, radio button,
// button, combo box, list box, group box and radio group.
//
// Every constructor takes the parent widget, the component name and the class name of the
// component model (so that the same control serves the grid pack's editors: a TEdit created
// with the class name "TcxTextEdit").

#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTextEdit>

class QButtonGroup;

namespace quira::ui {

// The class library's comma text of a string list: items separated by commas, an item quoted
// with double quotes (inner quotes doubled) when it is empty or holds a blank, comma or quote.
// Reading splits at commas and at blanks outside quotes.
QString CommaText(const QStringList& items);
QStringList ParseCommaText(const QString& text);
// The order of two texts of a sorted list, as a Brazilian reader looks them up: letters by their
// base letter without regard to accents or case ("Débito" before "DOC"), blanks and punctuation
// before digits and letters; texts equal on that count are told apart by their accents (the
// unaccented first), then by case (lower case first). Negative, zero or positive.
int CompareListText(const QString& a, const QString& b);
// Sorted as the class library sorts lists: CompareListText, equal texts keeping their order.
void SortStrings(QStringList& items);

// ---------------------------------------------------------------------------------------------
class TLabel : public TWidgetControl<QLabel> {
public:
    explicit TLabel(QWidget* parent, const QString& name = {}, const QString& caption = {},
                    const QString& className = QStringLiteral("TLabel"));
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool wrap) { setWordWrap(wrap); }
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool transparent) { setAutoFillBackground(!transparent); }

protected:
    void ApplyCaption(const QString& caption) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
};

// ---------------------------------------------------------------------------------------------
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TEdit : public TWidgetControl<QLineEdit> {
public:
    explicit TEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TEdit"));

    QString Text() const { return text(); }
    // Fires OnChange when the text changes, as typing does.
    virtual void SetText(const QString& text);
    void Clear() { SetText(QString()); }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);            // 0: no limit
    bool ReadOnly() const { return isReadOnly(); }
    virtual void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase charCase);
    QChar PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(QChar c);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool Modified() const { return isModified(); }
    void SetModified(bool modified) { setModified(modified); }

    // Selection and caret: SelStart is where the selection begins (the caret when nothing is
    // selected); setting it moves the caret and clears the selection; SelLength selects from
    // SelStart onwards.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const { return selectedText(); }
    void SetSelText(const QString& text);
    void SelectAll() { selectAll(); }
    void ClearSelection() { deselect(); }

protected:
    void EnterFocus() override;
    // Text written by the control itself (data, formatting) without firing OnChange.
    void setTextSilently(const QString& text);
    bool settingText() const { return settingText_; }
    virtual void UserEdited();

private:
    int maxLength_ = 0;
    TEditCharCase charCase_ = ecNormal;
    QChar passwordChar_;
    bool autoSelect_ = true;
    TAlignment alignment_ = taLeftJustify;
    bool settingText_ = false;
};

// The class library's edit masks ("!99/99/9999;1;_": mask characters, whether the text keeps the
// literal characters, and the blank character), in Qt's input-mask notation.
struct TEditMaskInfo {
    QString qtMask;           // empty when there is no mask
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
};
TEditMaskInfo ConvertEditMask(const QString& editMask);

class TMaskEdit : public TEdit {
public:
    explicit TMaskEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TMaskEdit"));
    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask);
    bool IsMasked() const { return !editMask_.isEmpty(); }
    // The text as shown, literals and blanks included.
    QString EditText() const { return displayText(); }
    // Masked: the typed characters, with the literals when the mask keeps them; blanks are
    // spaces, and a text with no typed character at all is empty.
    QString MaskedText() const;

private:
    QString editMask_;
    TEditMaskInfo info_;
};

// ---------------------------------------------------------------------------------------------
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TWidgetControl<QPlainTextEdit> {
public:
    explicit TMemo(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TMemo"));

    // Lines joined with CR LF, as the class library gives a memo's text.
    QString Text() const;
    virtual void SetText(const QString& text);
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    void AddLine(const QString& line);
    void Clear() { SetText(QString()); }
    bool ReadOnly() const { return isReadOnly(); }
    virtual void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }
    void SetScrollBars(TScrollStyle style);
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool want) { wantReturns_ = want; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool want) { wantTabs_ = want; }
    bool WantsTab() const override { return wantTabs_; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }

    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SelectAll() { selectAll(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A paste keeps to the maximum length as typing does: the text is cut to the room left.
    void insertFromMimeData(const QMimeData* source) override;
    void setTextSilently(const QString& text);
    bool settingText() const { return settingText_; }
    virtual void UserEdited();

private:
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    bool settingText_ = false;
    int maxLength_ = 0;
};

class TRichEdit : public TWidgetControl<QTextEdit> {
public:
    explicit TRichEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TRichEdit"));
    QString Text() const;
    void SetText(const QString& text);
    QStringList Lines() const;
    // Adds a line in a colour (the default text colour for clDefault).
    void AddLine(const QString& line, TColor color = clDefault);
    void Clear();
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
};

// ---------------------------------------------------------------------------------------------
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWidgetControl<QCheckBox> {
public:
    explicit TCheckBox(QWidget* parent, const QString& name = {}, const QString& caption = {},
                       const QString& className = QStringLiteral("TCheckBox"));
    bool Checked() const { return State() == cbChecked; }
    // A change fires OnClick, as a click does.
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const;
    virtual void SetState(TCheckBoxState state);
    bool AllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool allow) { setTristate(allow); }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

protected:
    void ApplyCaption(const QString& caption) override { setText(caption); }
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void setStateSilently(TCheckBoxState state);
    virtual void UserToggled();

private:
    bool readOnly_ = false;
    bool silent_ = false;
};

class TRadioButton : public TWidgetControl<QRadioButton> {
public:
    explicit TRadioButton(QWidget* parent, const QString& name = {}, const QString& caption = {},
                          const QString& className = QStringLiteral("TRadioButton"));
    bool Checked() const { return isChecked(); }
    // Checking fires OnClick, as a click does.
    void SetChecked(bool checked);

protected:
    void ApplyCaption(const QString& caption) override { setText(caption); }
};

class TButton : public TWidgetControl<QPushButton> {
public:
    explicit TButton(QWidget* parent, const QString& name = {}, const QString& caption = {},
                     const QString& className = QStringLiteral("TButton"));
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    bool Default() const { return default_; }
    void SetDefault(bool value) { default_ = value; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    void SetGlyph(const QIcon& glyph) { setIcon(glyph); }
    // Sets the form's modal result (when the button has one), then OnClick.
    void Click() override;

protected:
    void ApplyCaption(const QString& caption) override { setText(caption); }

private:
    int modalResult_ = 0;
    bool default_ = false;
    bool cancel_ = false;
};

// ---------------------------------------------------------------------------------------------
enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TWidgetControl<QComboBox> {
public:
    explicit TComboBox(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TComboBox"));

    TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle style);
    QStringList Items() const;
    void SetItems(const QStringList& items);
    int AddItem(const QString& item);
    void Clear();
    int ItemCount() const { return count(); }
    int ItemIndex() const { return currentIndex(); }
    // Selects an item from code; OnChange does not fire.
    void SetItemIndex(int index);
    QString Text() const;
    // Editable: the edit text; a list: the item with that text (none when absent).
    virtual void SetText(const QString& text);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int count) { setMaxVisibleItems(count); }
    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool readOnly);

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void ApplyColor(const QColor& color) override;
    // The user chose an item or typed: OnClick and OnChange (the class library's order).
    virtual void UserSelected();
    virtual void UserEdited();
    bool silent() const { return silent_; }

private:
    void connectEdit();
    bool sorted_ = false;
    bool readOnly_ = false;
    bool silent_ = false;
};

class TListBox : public TWidgetControl<QListWidget> {
public:
    explicit TListBox(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TListBox"));

    QStringList Items() const;
    void SetItems(const QStringList& items);
    int Add(const QString& item);           // the index where it went
    void Delete(int index);
    void Clear();
    int Count() const { return count(); }
    int IndexOf(const QString& item) const;  // ignoring case, -1 when absent
    QString CommaText() const { return quira::ui::CommaText(Items()); }
    void SetCommaText(const QString& text) { SetItems(ParseCommaText(text)); }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool multi);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;

private:
    bool sorted_ = false;
    bool silent_ = false;
};

// ---------------------------------------------------------------------------------------------
class TGroupBox : public TWidgetControl<QGroupBox> {
public:
    explicit TGroupBox(QWidget* parent, const QString& name = {}, const QString& caption = {},
                       const QString& className = QStringLiteral("TGroupBox"));

protected:
    void ApplyCaption(const QString& caption) override { setTitle(caption); }
};

// A group of radio buttons built from its items; the group is the control that takes the
// focus. Item values are the data-aware group's business (TDBRadioGroup).
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(QWidget* parent, const QString& name = {}, const QString& caption = {},
                         const QString& className = QStringLiteral("TRadioGroup"));

    QStringList Items() const { return items_; }
    void SetItems(const QStringList& items);
    void AddItem(const QString& item);
    int ItemCount() const { return int(items_.size()); }
    int ItemIndex() const { return itemIndex_; }
    // A change fires OnClick, as a click does (-1 checks nothing).
    virtual void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    bool ItemVisible(int index) const;
    void SetItemVisible(int index, bool visible);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    QRadioButton* Button(int index) const { return buttons_.value(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The user clicked an item.
    virtual void UserClicked(int index);
    void setItemIndexSilently(int index);

private:
    void rebuild();
    void arrange();

    QStringList items_;
    QList<QRadioButton*> buttons_;
    QButtonGroup* group_ = nullptr;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool readOnly_ = false;
};

} // namespace quira::ui

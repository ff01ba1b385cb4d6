/*
 * Puts a set of form controls on top of Qt widgets, together with the comma-text and list-sorting
 * helpers that the combo box and list box use. User input arrives through Qt signals or event
 * overrides and goes on to the UserChange, UserClick or RunHandler calls of the common base.
 * Setters called by the program change the widget directly; where Qt would signal such a change as
 * well, a flag (settingText_, silent_) is raised around the call so that it is not taken for the
 * user's. A setter that has to report its change then calls Change or Click itself, after the
 * widget holds the new value.
 */
#include "platform/ui/StdCtrls.h"

#include <QMimeData>

#include "platform/ui/Forms.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QValidator>
#include <algorithm>
#include <array>

namespace quira::ui {

// ---------------------------------------------------------------------------------------------
// String lists

QString CommaText(const QStringList& items)
{
    // Quotes go around an item that is empty or holds a blank, a control character, a quote or a
    // comma. The items a, "b c" and an empty one give a,"b c","" and ParseCommaText reads the same
    // three back.
    QStringList parts;
    for (const QString& item : items) {
        // An empty item needs its quotes: a list of one empty item gives "", while a list without
        // items gives an empty text, and ParseCommaText can tell the two apart.
        bool quote = item.isEmpty();
        for (QChar c : item)
            if (c <= QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char(','))
                quote = true;
        if (quote) {
            QString q = item;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}

// Reads a text from left to right, with i as the one position shared by the loop and skipBlanks. A
// comma or a run of blanks ends an unquoted item, so a b,c gives three items; blanks around a
// comma add none. An empty or blank text gives an empty list.
QStringList ParseCommaText(const QString& text)
{
    QStringList items;
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && text[i] <= QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote inside a quoted item stands for one quote, so "a""b" is read
                    // as a"b. A quoted item that is not closed runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] > QLatin1Char(' ') && text[i] != QLatin1Char(','))
                item += text[i++];
        }
        items << item;
        skipBlanks();
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            skipBlanks();
            // The loop ends with the text, so the empty item after a last comma is added here: a,
            // gives "a" and an empty item.
            if (i >= n)
                items << QString();
        }
    }
    return items;
}

namespace {

// A character as the first comparison sees it: its base letter in lower case ("É", "é" and "e"
// are all "e"; "Ç" is "c"). Blanks, tabs and punctuation stay themselves and so come before
// digits and letters.
char16_t decomposedBase(char16_t c)
{
    // Form D splits an accented letter into its base letter and the combining marks after it, so
    // the first code unit is the base: "É" becomes "E" plus an accent, and then "e".
    const QString decomposed = QString(QChar(c)).normalized(QString::NormalizationForm_D);
    return QChar::toLower(decomposed.isEmpty() ? c : decomposed.at(0).unicode());
}

char16_t baseLetter(char16_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
    // The Latin letters of Portuguese (and their neighbours) from a table: sorting a long list
    // compares them often.
    static const std::array<char16_t, 0x250> latin = [] {
        // The table is filled once, on the first call with a character outside ASCII, and covers
        // the code units below 0x250. Characters above it are decomposed at every call.
        std::array<char16_t, 0x250> table{};
        for (char16_t c = 0; c < table.size(); ++c)
            table[c] = decomposedBase(c);
        return table;
    }();
    return c < latin.size() ? latin[c] : decomposedBase(c);
}

// Compares code unit by code unit through `key`, and the first difference decides. When one text
// is the start of the other, the shorter comes first: "ana" before "anas". Returns -1, 0 or 1.
template <class Key>
int compareBy(QStringView a, QStringView b, Key key)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = key(a[i].unicode());
        const char16_t y = key(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

// Runs up to three passes over the whole texts, each one only when the pass before found no
// difference. Accents therefore do not outweigh a later letter: "ébano" comes before "eco" because
// b is less than c, although é itself has a higher code than e. "a" and "A" tie in the first two
// passes and the third puts "a" first.
int CompareListText(const QString& a, const QString& b)
{
    if (const int c = compareBy(a, b, [](char16_t ch) { return baseLetter(ch); }))
        return c;
    // Equal but for accents or case: the unaccented first, then lower case before upper case.
    if (const int c = compareBy(a, b, [](char16_t ch) { return char16_t(QChar::toLower(ch)); }))
        return c;
    return compareBy(a, b, [](char16_t ch) { return char16_t(QChar::isUpper(ch) ? 1 : 0); });
}

// The sorted combo box and list box look for the place of a new item with the same
// CompareListText, so items added one by one land where a full sort would put them.
void SortStrings(QStringList& items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return CompareListText(a, b) < 0; });
}

// ---------------------------------------------------------------------------------------------
// TLabel

TLabel::TLabel(QWidget* parent, const QString& name, const QString& caption, const QString& className)
    : TWidgetControl<QLabel>(parent, name, className)
{
    // Set before the caption: by default a QLabel guesses the format from the text, and a caption
    // with tags in it would be shown as rich text.
    setTextFormat(Qt::PlainText);
    SetCaption(caption);
}

void TLabel::ApplyCaption(const QString& caption)
{
    // "&&" shows one ampersand; a single "&" marks the accelerator and is not shown.
    QString shown;
    // "&Sair && fim" is shown as "Sair & fim": the first mark is dropped, and of the pair one is
    // kept and the other stepped over by the extra ++i.
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                shown += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        shown += caption[i];
    }
    setText(shown);
    // A word-wrapped label keeps the size it was given, because its height depends on its width
    // and sizeHint would choose a width of its own.
    if (autoSize_ && !wordWrap())
        resize(sizeHint());
}

void TLabel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    Qt::Alignment a = Qt::AlignLeft;
    if (alignment == taRightJustify)
        a = Qt::AlignRight;
    else if (alignment == taCenter)
        a = Qt::AlignHCenter;
    // QLabel centres its text vertically by default, so the top alignment is given along with the
    // horizontal one.
    setAlignment(a | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (autoSize && !wordWrap())
        resize(sizeHint());
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that got the press, even when the pointer has left it.
    // The test of the position makes a press that is dragged off the label no click.
    if (rect().contains(event->position().toPoint()))
        UserClick();
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    RunHandler([this] {
        if (OnDblClick)
            OnDblClick(this);
    });
}

// ---------------------------------------------------------------------------------------------
// TEdit

namespace {

// Turns typed letters into capitals or small letters, as the edit's character case asks.
class CaseValidator : public QValidator {
public:
    CaseValidator(TEditCharCase charCase, QObject* parent) : QValidator(parent), charCase_(charCase) {}
    // QLineEdit takes over the changed `input`, so the validator works as a converter: it accepts
    // whatever comes and refuses no key. Any case other than ecUpperCase gives small letters;
    // SetCharCase installs no validator for ecNormal.
    State validate(QString& input, int&) const override
    {
        input = charCase_ == ecUpperCase ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    TEditCharCase charCase_;
};

} // namespace

TEdit::TEdit(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QLineEdit>(parent, name, className)
{
    SetTabStop(true);
    SetColor(clWindow);
    setMaxLength(32767);
    // textChanged also comes when the program sets the text. setTextSilently raises settingText_
    // for that time, so changes made outside it reach UserEdited.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!settingText_)
            UserEdited();
    });
}

void TEdit::UserEdited()
{
    UserChange();
}

// Setting the text already shown does nothing and runs no Change. Otherwise Change is called once
// from here, since the signal is held back by setTextSilently.
void TEdit::SetText(const QString& text)
{
    if (text == this->text())
        return;
    setTextSilently(text);
    TEventScope scope;
    Change();
}

void TEdit::setTextSilently(const QString& text)
{
    // setText sends textChanged before it returns, so the flag needs to be up only around this one
    // call.
    settingText_ = true;
    setText(text);
    settingText_ = false;
}

void TEdit::SetMaxLength(int length)
{
    // Zero or less means no limit: maxLength_ keeps 0, while Qt gets 32767, the same limit the
    // constructor sets.
    maxLength_ = std::max(0, length);
    setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TEdit::SetCharCase(TEditCharCase charCase)
{
    charCase_ = charCase;
    if (charCase == ecNormal) {
        setValidator(nullptr);
    } else {
        // setValidator does not take ownership; the edit owns the validator as its parent.
        setValidator(new CaseValidator(charCase, this));
        // Text already in the edit is converted here, without a Change.
        setTextSilently(charCase == ecUpperCase ? text().toUpper() : text().toLower());
    }
}

void TEdit::SetPasswordChar(QChar c)
{
    passwordChar_ = c;
    // The character only switches the hiding on or off: Qt draws its own password sign, and `c` is
    // just remembered. A null character shows the text again.
    setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TEdit::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    if (alignment == taRightJustify)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (alignment == taCenter)
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int TEdit::SelStart() const
{
    // Without a selection QLineEdit gives -1 as the selection start, so the cursor position stands
    // in for it.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TEdit::SetSelStart(int start)
{
    // Drops the selection, so a caller that wants to select a range sets the start first and the
    // length after it.
    deselect();
    setCursorPosition(std::clamp(start, 0, int(text().size())));
}

int TEdit::SelLength() const
{
    return hasSelectedText() ? int(selectedText().size()) : 0;
}

void TEdit::SetSelLength(int length)
{
    const int start = SelStart();
    if (length <= 0) {
        SetSelStart(start);
        return;
    }
    // The length is cut at the end of the text: in "abcdef" with the start at 4, a length of 10
    // selects the 2 characters "ef".
    setSelection(start, std::min(length, int(text().size()) - start));
}

void TEdit::SetSelText(const QString& text)
{
    // insert replaces the selection, or puts the text at the cursor when there is none.
    // settingText_ is not raised here, so the change goes through UserEdited as typing does.
    insert(text);
}

void TEdit::EnterFocus()
{
    // The text is selected before the inherited call, so what that call runs finds the selection
    // made and can still change it.
    if (autoSelect_)
        selectAll();
    TControl::EnterFocus();
}

// ---------------------------------------------------------------------------------------------
// TMaskEdit

TEditMaskInfo ConvertEditMask(const QString& editMask)
{
    // Splits the mask from its end and then translates the rest character by character.
    // "000.000.000-00;1;_" gives the fields "1" and "_" and the body "000.000.000-00", so literals
    // are kept, the blank is "_" and the Qt mask is "999.999.999-99;_".
    TEditMaskInfo info;
    if (editMask.isEmpty())
        return info;
    // The last two ";"-separated fields are the literal flag and the blank character, when present.
    QString mask = editMask;
    QStringList fields;
    int pos = int(mask.size());
    for (int k = 0; k < 2; ++k) {
        const int semi = int(mask.lastIndexOf(QLatin1Char(';'), pos - 1));
        // A semicolon after a backslash belongs to the body, so the search for fields stops there.
        if (semi < 0 || (semi > 0 && mask[semi - 1] == QLatin1Char('\\')))
            break;
        fields.prepend(mask.mid(semi + 1, pos - semi - 1));
        pos = semi;
    }
    const QString body = mask.left(pos);
    if (fields.size() == 2) {
        // Only "0" leaves the literals out; any other flag, an empty one too, keeps them. An empty
        // blank field leaves info.blank at its initial value.
        info.saveLiterals = fields[0] != QLatin1String("0");
        if (!fields[1].isEmpty())
            info.blank = fields[1][0];
    } else if (fields.size() == 1) {
        info.saveLiterals = fields[0] != QLatin1String("0");
    }
    // Characters with a meaning in a Qt input mask. One that has no meaning in the edit mask
    // reaches the default case below and gets a backslash: a literal D becomes \D, as Qt would
    // otherwise ask for a digit there.
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!\\{}[]");
    QString qt;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        case '0': qt += QLatin1Char('9'); break;     // digit required
        case '9': qt += QLatin1Char('0'); break;     // digit optional
        case '#': qt += QLatin1Char('#'); break;
        case 'L': qt += QLatin1Char('A'); break;     // letter required
        case 'l': qt += QLatin1Char('a'); break;
        case 'A': qt += QLatin1Char('N'); break;     // letter or digit required
        case 'a': qt += QLatin1Char('n'); break;
        case 'C': qt += QLatin1Char('X'); break;     // any character required
        case 'c': qt += QLatin1Char('x'); break;
        case '>':
            if (i + 1 < body.size() && body[i + 1] == QLatin1Char('<')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('>');
            }
            break;
        case '<': qt += QLatin1Char('<'); break;
        case '!': break;                              // blanks kept at the start: no equivalent needed
        case '\\':
            // The character after a backslash is taken over without translation, still escaped. A
            // lone backslash at the end of the body is dropped.
            if (i + 1 < body.size()) {
                qt += QLatin1Char('\\');
                qt += body[++i];
            }
            break;
        default:
            if (qtSpecial.contains(c))
                qt += QLatin1Char('\\');
            qt += c;
            break;
        }
    }
    info.qtMask = qt + QLatin1Char(';') + info.blank;
    return info;
}

TMaskEdit::TMaskEdit(QWidget* parent, const QString& name, const QString& className)
    : TEdit(parent, name, className)
{
}

void TMaskEdit::SetEditMask(const QString& mask)
{
    editMask_ = mask;
    // info_ and the input mask of Qt are set from the same conversion; MaskedText relies on this
    // when it walks info_.qtMask alongside the shown text.
    info_ = ConvertEditMask(mask);
    setInputMask(info_.qtMask);
}

// Gives the text with a space for each position not filled in. With the Qt mask 99/99, the blank
// "_" and only a 1 typed, the shown text is "1_/__"; the result is "1", a space, "/" and two
// spaces, or "1" and three spaces when literals are not saved.
QString TMaskEdit::MaskedText() const
{
    if (!IsMasked())
        return text();
    // Walk the mask: literal positions and typed positions of the shown text.
    const QString shown = displayText();
    const QString mask = info_.qtMask.left(info_.qtMask.lastIndexOf(QLatin1Char(';')));
    QString result;
    bool typedAny = false;
    int p = 0;
    for (int i = 0; i < mask.size() && p < shown.size(); ++i) {
        const QChar m = mask[i];
        // The case marks take no place in the shown text, so the mask moves on while p stays.
        if (m == QLatin1Char('>') || m == QLatin1Char('<') || m == QLatin1Char('!'))
            continue;
        bool literal = false;
        // An escaped literal takes two characters of the mask but one of the shown text, hence the
        // second step of i.
        if (m == QLatin1Char('\\')) {
            literal = true;
            ++i;
        } else if (!QStringLiteral("AaNnXx90Dd#HhBb").contains(m)) {
            literal = true;
        }
        const QChar c = shown[p++];
        if (literal) {
            if (info_.saveLiterals)
                result += c;
        } else if (c == info_.blank) {
            result += QLatin1Char(' ');
        } else {
            result += c;
            typedAny = true;
        }
    }
    // When nothing but blanks was found the result is empty, even if literals are saved, so an
    // untouched field does not come out as its separators.
    return typedAny ? result : QString();
}

// ---------------------------------------------------------------------------------------------
// TMemo

TMemo::TMemo(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QPlainTextEdit>(parent, name, className)
{
    SetTabStop(true);
    SetColor(clWindow);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_)
            UserEdited();
    });
}

void TMemo::UserEdited()
{
    UserChange();
}

QString TMemo::Text() const
{
    // Lines are parted by a single line feed inside the widget; the carriage returns are added
    // here on the way out and removed by setTextSilently on the way in.
    return Lines().join(QStringLiteral("\r\n"));
}

void TMemo::setTextSilently(const QString& text)
{
    QString t = text;
    // The pairs go first: if the single carriage returns were replaced before them, every "\r\n"
    // would turn into two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    settingText_ = true;
    setPlainText(t);
    settingText_ = false;
}

void TMemo::SetText(const QString& text)
{
    // There is no comparison with the present text as in TEdit::SetText, so Change runs even when
    // the text stays the same.
    setTextSilently(text);
    TEventScope scope;
    Change();
}

QStringList TMemo::Lines() const
{
    const QString t = toPlainText();
    // Splitting an empty text would give one empty line. With an empty list instead, AddLine on an
    // empty memo starts at the first line.
    if (t.isEmpty())
        return {};
    return t.split(QLatin1Char('\n'));
}

void TMemo::SetLines(const QStringList& lines)
{
    SetText(lines.join(QLatin1Char('\n')));
}

void TMemo::AddLine(const QString& line)
{
    // Goes through the whole text again, so a line added runs one Change, and the cost grows with
    // the length of the memo.
    QStringList lines = Lines();
    lines << line;
    SetLines(lines);
}

void TMemo::SetScrollBars(TScrollStyle style)
{
    // As the class library: a bar the style does not name is never shown.
    setHorizontalScrollBarPolicy(style == ssHorizontal || style == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(style == ssVertical || style == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int TMemo::SelStart() const
{
    // Positions count a line break as one character, while Text() writes two: with the lines "ab"
    // and "cd", the c is at 3 here and at 4 in Text().
    return textCursor().selectionStart();
}

void TMemo::SetSelStart(int start)
{
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(start, 0, int(toPlainText().size())));
    setTextCursor(c);
}

int TMemo::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TMemo::SetSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    // Setting the start without KeepAnchor puts the anchor there, and the second call stretches
    // the selection from it. A negative length counts as 0, and the end is cut at the end of the
    // text.
    c.setPosition(start);
    c.setPosition(std::min(start + std::max(0, length), int(toPlainText().size())), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString TMemo::SelText() const
{
    // Qt parts the lines of a selected text with the paragraph separator U+2029 instead of a line
    // feed.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ignoring the event lets Qt offer Enter to the parent widget instead of breaking the line.
    // Ctrl+Enter goes on to the editor.
    if (enter && !wantReturns_ && !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    // At the limit only printable characters are swallowed, so Backspace and the control keys
    // still work. With a selection the key passes, because the character replaces what is
    // selected.
    if (maxLength_ > 0 && !event->text().isEmpty() && event->text()[0].isPrint() && !textCursor().hasSelection()
        && toPlainText().size() >= maxLength_) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    if (maxLength_ <= 0 || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    // The selection is about to be replaced, so its length counts as free. With a limit of 10, a
    // text of 8 and 3 selected, the room is 10 - (8 - 3) = 5, and a longer paste is cut to 5
    // characters.
    const qsizetype room = maxLength_ - (toPlainText().size() - cursor.selectedText().size());
    if (room <= 0)
        return;
    cursor.insertText(source->text().left(room));
    // textCursor() gave a copy, so the moved cursor has to be handed back to the widget.
    setTextCursor(cursor);
    ensureCursorVisible();
}

// ---------------------------------------------------------------------------------------------
// TRichEdit

TRichEdit::TRichEdit(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QTextEdit>(parent, name, className)
{
    SetTabStop(true);
    SetColor(clWindow);
    // Pasted text comes in without its formatting; colours are set through AddLine.
    setAcceptRichText(false);
}

QString TRichEdit::Text() const
{
    return Lines().join(QStringLiteral("\r\n"));
}

void TRichEdit::SetText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Unlike TMemo::SetText, this calls no Change.
    setPlainText(t);
}

QStringList TRichEdit::Lines() const
{
    const QString t = toPlainText();
    if (t.isEmpty())
        return {};
    return t.split(QLatin1Char('\n'));
}

void TRichEdit::AddLine(const QString& line, TColor color)
{
    // Works with a cursor of its own on the document rather than the one the user edits with. The
    // first line goes into the block that an empty document already has, so no empty line stands
    // before it.
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    if (!document()->isEmpty())
        c.insertBlock();
    // A fresh format for every line keeps the colour of the line before from carrying over; with
    // clDefault no colour is set and the text follows the widget's palette.
    QTextCharFormat format;
    if (color != clDefault)
        format.setForeground(color.ToQColor());
    c.insertText(line, format);
}

void TRichEdit::Clear()
{
    clear();
}

// ---------------------------------------------------------------------------------------------
// TCheckBox, TRadioButton, TButton

TCheckBox::TCheckBox(QWidget* parent, const QString& name, const QString& caption, const QString& className)
    : TWidgetControl<QCheckBox>(parent, name, className)
{
    SetTabStop(true);
    SetCaption(caption);
    // clicked does not come from setCheckState, so setting the state from the program needs no
    // flag here.
    connect(this, &QAbstractButton::clicked, this, [this] { UserToggled(); });
}

void TCheckBox::UserToggled()
{
    UserClick();
}

TCheckBoxState TCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TCheckBox::setStateSilently(TCheckBoxState state)
{
    // Nothing here turns the third state off again, so after a grayed state the user's clicks step
    // through grayed too.
    if (state == cbGrayed)
        setTristate(true);
    setCheckState(state == cbChecked ? Qt::Checked : state == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCheckBox::SetState(TCheckBoxState state)
{
    // Click runs for a real change only, so setting the present state again has no effect.
    if (state == State())
        return;
    setStateSilently(state);
    Click();
}

bool TCheckBox::hitButton(const QPoint& pos) const
{
    // Qt asks this before it takes a mouse press as a toggle; answering false keeps a read-only
    // box as it is while it stays enabled. Space, the key that toggles, is caught in
    // keyPressEvent.
    return !readOnly_ && QCheckBox::hitButton(pos);
}

void TCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (readOnly_ && event->key() == Qt::Key_Space) {
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

TRadioButton::TRadioButton(QWidget* parent, const QString& name, const QString& caption, const QString& className)
    : TWidgetControl<QRadioButton>(parent, name, className)
{
    SetTabStop(true);
    SetCaption(caption);
    connect(this, &QAbstractButton::clicked, this, [this] { UserClick(); });
}

void TRadioButton::SetChecked(bool checked)
{
    if (checked == isChecked())
        return;
    setChecked(checked);
    // Only switching on counts as a click; switching off changes the button without one.
    if (checked)
        Click();
}

TButton::TButton(QWidget* parent, const QString& name, const QString& caption, const QString& className)
    : TWidgetControl<QPushButton>(parent, name, className)
{
    SetTabStop(true);
    // In a dialog Qt gives push buttons auto-default, and Enter would then press the one that has
    // the focus.
    setAutoDefault(false);
    SetCaption(caption);
    connect(this, &QAbstractButton::clicked, this, [this] { UserClick(); });
}

void TButton::Click()
{
    TEventScope scope;
    // The result is set before TControl::Click, so whatever the click runs sees it and can still
    // change it. A button with mrNone leaves the form's result alone.
    if (TForm* form = ParentForm(); form && modalResult_ != mrNone)
        form->SetModalResult(modalResult_);
    TControl::Click();
}

// ---------------------------------------------------------------------------------------------
// TComboBox

TComboBox::TComboBox(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QComboBox>(parent, name, className)
{
    SetTabStop(true);
    setEditable(true);
    // Otherwise Enter in the edit part would add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    SetColor(clWindow);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] {
        if (!silent_)
            UserSelected();
    });
    connectEdit();
}

void TComboBox::connectEdit()
{
    // Qt deletes the line edit when the box stops being editable and makes a new one when it
    // becomes so again, which then needs its own connection. textEdited reports the user's typing
    // and not setText.
    if (QLineEdit* edit = lineEdit())
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (!silent_)
                UserEdited();
        });
}

void TComboBox::UserSelected()
{
    RunHandler([this] {
        Click();
        Change();
    });
}

void TComboBox::UserEdited()
{
    UserChange();
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    // Read first, since in an editable box the text lives in the line edit, which
    // setEditable(false) deletes.
    const QString current = Text();
    silent_ = true;
    setEditable(style == csDropDown);
    if (style == csDropDown) {
        setInsertPolicy(QComboBox::NoInsert);
        connectEdit();
        if (lineEdit())
            lineEdit()->setText(current);
    }
    silent_ = false;
    // A new line edit starts with its own palette, so the colour is applied once more.
    if (Color() != clDefault)
        ApplyColor(Color().ToQColor());
}

QStringList TComboBox::Items() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

void TComboBox::SetItems(const QStringList& items)
{
    // clear() empties the edit part and addItems selects the first item of a box that was empty.
    // The text is therefore saved here and put back after the index is set to -1, whether or not
    // it is in the new list. A box without an edit part ends with no selection.
    const QString text = Text();
    QStringList list = items;
    if (sorted_)
        SortStrings(list);
    silent_ = true;
    clear();
    addItems(list);
    if (isEditable()) {
        setCurrentIndex(-1);
        lineEdit()->setText(text);
    } else {
        setCurrentIndex(-1);
    }
    silent_ = false;
}

int TComboBox::AddItem(const QString& item)
{
    silent_ = true;
    int at = count();
    if (sorted_) {
        at = 0;
        // Passes over equal items, so a new one goes after them: "b" added to a, b, c gets
        // position 2. This relies on the list being in order already.
        while (at < count() && CompareListText(itemText(at), item) <= 0)
            ++at;
    }
    const QString text = Text();
    const int index = currentIndex();
    insertItem(at, item);
    // Qt selects the item put into an empty box; when nothing was selected before, that is undone
    // and the typed text restored.
    if (index < 0) {
        setCurrentIndex(-1);
        if (isEditable())
            lineEdit()->setText(text);
    }
    silent_ = false;
    return at;
}

void TComboBox::Clear()
{
    silent_ = true;
    clear();
    if (isEditable())
        lineEdit()->clear();
    silent_ = false;
}

void TComboBox::SetItemIndex(int index)
{
    silent_ = true;
    // An index outside the list selects nothing. Neither Click nor Change runs.
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    if (index < 0 && isEditable())
        lineEdit()->clear();
    silent_ = false;
}

QString TComboBox::Text() const
{
    if (isEditable())
        return lineEdit()->text();
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void TComboBox::SetText(const QString& text)
{
    silent_ = true;
    if (isEditable()) {
        const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // Setting the index also rewrites the edit part, with the item's text or with nothing for
        // -1, so the wanted text has to be set after it. The search is for the whole text with its
        // case.
        setCurrentIndex(index);
        lineEdit()->setText(text);
    } else {
        setCurrentIndex(findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    }
    silent_ = false;
}

void TComboBox::SetSorted(bool sorted)
{
    sorted_ = sorted;
    // Sorts the present items by setting them again, with the effect on the selection that
    // SetItems has. Switching sorting off leaves the order as it is.
    if (sorted)
        SetItems(Items());
}

void TComboBox::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    if (lineEdit())
        lineEdit()->setReadOnly(readOnly);
}

void TComboBox::showPopup()
{
    if (!readOnly_)
        QComboBox::showPopup();
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    // These keys would choose another item. In a box without an edit part typed characters would
    // do so too, by searching the list; in an editable one they go to the line edit, which
    // SetReadOnly has made read-only.
    if (readOnly_) {
        const int k = event->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown
            || k == Qt::Key_Home || k == Qt::Key_End || (!event->text().isEmpty() && !isEditable())) {
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void TComboBox::wheelEvent(QWheelEvent* event)
{
    if (readOnly_) {
        // Accepted rather than passed on, so the wheel does not scroll a parent widget either.
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TComboBox::ApplyColor(const QColor& color)
{
    TControl::ApplyColor(color);
    // The line edit paints its own background, so the box's colour has to go into its palette as
    // well.
    if (QLineEdit* edit = lineEdit()) {
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, color);
        edit->setPalette(p);
    }
}

// ---------------------------------------------------------------------------------------------
// TListBox

TListBox::TListBox(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QListWidget>(parent, name, className)
{
    SetTabStop(true);
    SetColor(clWindow);
    // itemClicked comes from the mouse, so moving through the rows by key runs no UserClick here.
    connect(this, &QListWidget::itemClicked, this, [this] {
        if (!silent_)
            UserClick();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        RunHandler([this] {
            if (OnDblClick)
                OnDblClick(this);
        });
    });
}

QStringList TListBox::Items() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << item(i)->text();
    return list;
}

void TListBox::SetItems(const QStringList& items)
{
    QStringList list = items;
    if (sorted_)
        SortStrings(list);
    silent_ = true;
    clear();
    addItems(list);
    silent_ = false;
}

int TListBox::Add(const QString& text)
{
    int at = count();
    if (sorted_) {
        at = 0;
        // The same rule as in TComboBox::AddItem: after equal items, in a list that is already in
        // order.
        while (at < count() && CompareListText(item(at)->text(), text) <= 0)
            ++at;
    }
    silent_ = true;
    insertItem(at, text);
    silent_ = false;
    return at;
}

void TListBox::Delete(int index)
{
    if (index < 0 || index >= count())
        return;
    silent_ = true;
    // takeItem hands the item over to the caller, who has to delete it.
    delete takeItem(index);
    silent_ = false;
}

void TListBox::Clear()
{
    silent_ = true;
    clear();
    silent_ = false;
}

int TListBox::IndexOf(const QString& text) const
{
    // Finds the first match without regard to case, but accents count: "É" matches "é" and not
    // "e". Gives -1 when there is none.
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TListBox::SetSorted(bool sorted)
{
    sorted_ = sorted;
    if (sorted)
        SetItems(Items());
}

void TListBox::SetItemIndex(int index)
{
    silent_ = true;
    // An index outside the list clears the current row, and no click is reported.
    setCurrentRow(index >= 0 && index < count() ? index : -1);
    silent_ = false;
}

void TListBox::SetMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int index) const
{
    // item() gives null for an index outside the list, which counts as not selected.
    const QListWidgetItem* i = item(index);
    return i && i->isSelected();
}

void TListBox::SetSelected(int index, bool selected)
{
    if (QListWidgetItem* i = item(index)) {
        silent_ = true;
        i->setSelected(selected);
        silent_ = false;
    }
}

int TListBox::SelCount() const
{
    return int(selectedItems().size());
}

// ---------------------------------------------------------------------------------------------
// TGroupBox, TRadioGroup

TGroupBox::TGroupBox(QWidget* parent, const QString& name, const QString& caption, const QString& className)
    : TWidgetControl<QGroupBox>(parent, name, className)
{
    SetCaption(caption);
    // The top margin leaves room for a caption of one text line. TRadioGroup::arrange places its
    // buttons in contentsRect and so stays below it.
    setContentsMargins(2, fontMetrics().height() + 2, 2, 2);
}

TRadioGroup::TRadioGroup(QWidget* parent, const QString& name, const QString& caption, const QString& className)
    : TGroupBox(parent, name, caption, className)
{
    SetTabStop(true);
    setFocusPolicy(Qt::StrongFocus);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    // The ids are the item indexes given in rebuild. idClicked is not sent by setChecked, so
    // setItemIndexSilently needs no flag.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { UserClicked(id); });
}

void TRadioGroup::rebuild()
{
    // The buttons are made anew, so what SetItemEnabled and SetItemVisible set on the old ones is
    // gone after a change of the items.
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
        b->setFocusPolicy(Qt::StrongFocus);
        group_->addButton(b, i);
        buttons_.append(b);
        // A child added to a parent that is already on the screen stays hidden until it is shown;
        // otherwise it appears together with the parent.
        if (isVisible())
            b->show();
    }
    // Comes after the loop because setItemIndexSilently checks the index against the buttons that
    // exist.
    setItemIndexSilently(itemIndex_ < items_.size() ? itemIndex_ : -1);
    arrange();
}

void TRadioGroup::arrange()
{
    if (buttons_.isEmpty())
        return;
    const QRect r = contentsRect();
    const int cols = std::max(1, columns_);
    // Rounded up, and the columns are filled from top to bottom: 5 buttons in 2 columns give (5 +
    // 1) / 2 = 3 rows, so button 3 starts the second column.
    const int rows = int((buttons_.size() + cols - 1) / cols);
    const int colWidth = r.width() / cols;
    const int rowHeight = std::max(1, r.height() / std::max(1, rows));
    for (int i = 0; i < buttons_.size(); ++i) {
        const int col = i / rows;
        const int row = i % rows;
        // A button is no taller than its own hint and is centred in its row: with a row of 30 and
        // a hint of 20 it starts 5 below the top of the row.
        const int h = std::min(rowHeight, buttons_[i]->sizeHint().height());
        buttons_[i]->setGeometry(r.left() + 6 + col * colWidth, r.top() + row * rowHeight + (rowHeight - h) / 2,
                                 colWidth - 8, h);
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    TGroupBox::resizeEvent(event);
    arrange();
}

void TRadioGroup::SetItems(const QStringList& items)
{
    items_ = items;
    // The selection is kept by position, not by text, and is dropped without a Click when the new
    // list is too short for it.
    if (itemIndex_ >= items_.size())
        itemIndex_ = -1;
    rebuild();
}

void TRadioGroup::AddItem(const QString& item)
{
    items_ << item;
    rebuild();
}

void TRadioGroup::setItemIndexSilently(int index)
{
    itemIndex_ = index >= 0 && index < buttons_.size() ? index : -1;
    if (itemIndex_ < 0) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // while all of them are cleared.
        group_->setExclusive(false);
        for (QRadioButton* b : buttons_)
            b->setChecked(false);
        group_->setExclusive(true);
        setFocusProxy(nullptr);
    } else {
        buttons_[itemIndex_]->setChecked(true);
        // Focus given to the group goes to the chosen button; with none chosen the group keeps it
        // itself.
        setFocusProxy(buttons_[itemIndex_]);
    }
}

void TRadioGroup::SetItemIndex(int index)
{
    // Indexes outside the list are all taken as -1 before the comparison, so clearing a group that
    // has no selection runs no Click.
    const int normalized = index >= 0 && index < items_.size() ? index : -1;
    if (normalized == itemIndex_)
        return;
    setItemIndexSilently(normalized);
    Click();
}

void TRadioGroup::UserClicked(int index)
{
    // Qt has already checked the clicked button when this runs, so a read-only group puts its
    // earlier choice back, or clears all buttons if there was none.
    if (readOnly_) {
        setItemIndexSilently(itemIndex_);
        return;
    }
    if (index == itemIndex_)
        return;
    setItemIndexSilently(index);
    UserClick();
}

void TRadioGroup::SetColumns(int columns)
{
    columns_ = std::max(1, columns);
    arrange();
}

bool TRadioGroup::ItemEnabled(int index) const
{
    const QRadioButton* b = buttons_.value(index);
    // WA_ForceDisabled tells whether the button itself was disabled. isEnabled() would also be
    // false for every button of a disabled group.
    return b && !b->testAttribute(Qt::WA_ForceDisabled);
}

void TRadioGroup::SetItemEnabled(int index, bool enabled)
{
    if (QRadioButton* b = buttons_.value(index))
        b->setEnabled(enabled);
}

bool TRadioGroup::ItemVisible(int index) const
{
    const QRadioButton* b = buttons_.value(index);
    // isHidden() tells whether the button itself was hidden, so the answer does not depend on the
    // group being on the screen.
    return b && !b->isHidden();
}

void TRadioGroup::SetItemVisible(int index, bool visible)
{
    // A hidden button keeps its place, since arrange counts all buttons. An index outside the list
    // is ignored.
    if (QRadioButton* b = buttons_.value(index))
        b->setVisible(visible);
}

} // namespace quira::ui

/*
 * Keeps a number as text and converts it on each read, so there is no separate numeric field to
 * hold in step. Writing goes through fixedText and reading through ConverteTexto, and the key
 * steps edit that same text. KeyPress passes a key through the steps in order, and a step refuses
 * or consumes it by setting it to null. On entry the text is rewritten and selected; on exit the
 * range decides whether the focus may go. Without the focus, paintEvent draws DisplayText and
 * leaves the text itself alone.
 */
#include "module/forms/NumEdit.h"

#include "platform/base/NumberFormat.h"
#include "platform/ui/Forms.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include <algorithm>

namespace quira {

namespace {

constexpr QChar DecimalSeparator = u',';
constexpr char16_t CtrlC = 3;
constexpr char16_t CtrlV = 22;
constexpr char16_t CtrlX = 24;
constexpr char16_t BackSpace = 8;

const QString& registeredClass(const QString& className)
{
    // Runs while the base constructor's arguments are evaluated, so TNumEdit is registered before
    // TEdit receives a class name, also when a derived class passes its own.
    ui::RegisterClass(QStringLiteral("TNumEdit"), QStringLiteral("TCustomEdit"));
    return className;
}

bool isClipboardOrBackspace(char16_t k)
{
    return k == BackSpace || k == CtrlC || k == CtrlV || k == CtrlX;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent, const QString& name, const QString& className)
    : TEdit(parent, name, registeredClass(className))
{
    TEdit::SetAlignment(ui::taRightJustify);
    // decimals_ already has its default of 2 here, so a new edit starts with 0,00.
    setTextSilently(fixedText(0));
}

void TNumEdit::SetAlignment(ui::TAlignment alignment)
{
    if (alignment == Alignment())
        return;
    TEdit::SetAlignment(alignment);
    if (Focused())
        SelectAll();
}

void TNumEdit::SetDecimals(int decimals)
{
    // The value must be read before the text is rewritten. Going from 2 decimals to 1 loses the
    // second digit for good, since going back to 2 can only add a zero.
    const double value = Value();
    decimals_ = std::clamp(decimals, 0, 255);
    SetText(fixedText(value));
    if (Focused())
        SelectAll();
    update();
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == showSeparator_)
        return;
    showSeparator_ = show;
    update();
}

double TNumEdit::ConverteTexto(const QString& text)
{
    // The leading zero lets an empty text read as 0 and ",5" as 0,5. For "-1.234,50" the loop
    // collects "01234,50", and the minus at the very start then makes it -1234.5.
    QString collected = QStringLiteral("0");
    bool separator = false;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            collected += c;
        } else if (c == DecimalSeparator && !separator) {
            collected += c;
            separator = true;
        }
    }
    QString number = collected;
    if (number.endsWith(DecimalSeparator))
        number.chop(1);
    double value = strToFloat(number);
    if (collected != QLatin1String("0") && text.startsWith(u'-'))
        value = -value;
    // Turns a negative zero, as from "-0,00", into plain zero so that no sign shows up when it is
    // formatted again.
    return value == 0 ? 0.0 : value;
}

double TNumEdit::LeValor() const
{
    // A text equal to the component's name counts as no number; otherwise a name such as Edit1
    // would read as 1.
    if (!Name().isEmpty() && Text() == Name())
        return 0;
    return ConverteTexto(Text());
}

QString TNumEdit::fixedText(double value) const
{
    // The point in the picture marks the decimal place; 2 decimals give "0.00", and 12.5 becomes
    // 12,50.
    const QString picture = decimals_ > 0 ? QStringLiteral("0.") + QString(decimals_, u'0') : QStringLiteral("0");
    return formatFloat(picture, value);
}

void TNumEdit::GravaValor(double value)
{
    // The text is the only store, so digits beyond decimals_ are lost here and Value() returns the
    // shortened number.
    SetText(fixedText(value));
    if (Focused())
        SelectAll();
    update();
}

QString TNumEdit::DisplayText() const
{
    const QString decimals = decimals_ > 0 ? QStringLiteral(".") + QString(decimals_, u'0') : QString();
    return formatFloat((showSeparator_ ? QStringLiteral(",0") : QStringLiteral("0")) + decimals, Value());
}

bool TNumEdit::allSelected() const
{
    // Also true for an empty text, where both sides are 0.
    return SelLength() == Text().size();
}

// ---------------------------------------------------------------------------------------------
// Focus

void TNumEdit::EnterFocus()
{
    SetText(fixedText(Value()));
    TEdit::EnterFocus();
    SelectAll();
}

bool TNumEdit::ValidaFaixa() const
{
    // The limits themselves are allowed. A range with one limit at 0, such as 0 to 100, is still
    // checked; just the pair 0 and 0 turns the check off.
    const double value = Value();
    return (minValue_ == 0 && maxValue_ == 0) || (value <= maxValue_ && value >= minValue_);
}

void TNumEdit::ExitFocus()
{
    if (ValidaFaixa()) {
        update();
        TEdit::ExitFocus();
        return;
    }
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        ui::Beep();
    SelectAll();
    // Taking the focus back while being left keeps it here; the exit handling does not run.
    SetFocus();
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    // Read before the base handles the press, which may itself give the focus. The first click
    // thus selects everything, while later clicks place the caret.
    const bool wasFocused = Focused();
    TEdit::mousePressEvent(event);
    if (!wasFocused && event->button() == Qt::LeftButton)
        SelectAll();
}

// ---------------------------------------------------------------------------------------------
// Keys

void TNumEdit::KeyPress(QChar& key)
{
    // The base goes first and may clear the key, which ends the handling. FiltraTecla must precede
    // the other steps because it turns a point into the comma they test for.
    TEdit::KeyPress(key);
    if (key.isNull())
        return;
    const char16_t k = key.unicode();
    // Enter, Esc and Tab are the form's business; nothing is typed into a single-line edit.
    if (k == 13 || k == 27 || k == 9)
        return;
    if (!FiltraTecla(key))
        return;
    if (key == u'-' && !TrocaSinal(key))
        return;
    if (key == DecimalSeparator && !TrataSeparador(key))
        return;
    if (!isClipboardOrBackspace(key.unicode()))
        LimitaDecimais(key);
}

bool TNumEdit::FiltraTecla(QChar& key)
{
    if (key == u',' || key == u'.')
        key = DecimalSeparator;
    const char16_t k = key.unicode();
    const bool allowed = (k >= u'0' && k <= u'9') || k == u'-' || key == DecimalSeparator || isClipboardOrBackspace(k);
    // With -12,00 and the caret before the sign, a typed 5 would give 5-12,00, which reads as 512.
    const bool beforeSign = Value() < 0 && SelStart() == 0 && SelLength() == 0 && k != u'-';
    if (!allowed || beforeSign || (key == DecimalSeparator && decimals_ == 0)) {
        ui::Beep();
        key = QChar();
        return false;
    }
    return true;
}

bool TNumEdit::TrocaSinal(QChar& key)
{
    if (allSelected())
        return true;   // the sign replaces the whole text
    const QString text = Text();
    const int caret = SelStart();
    const double value = Value();
    // The minus key toggles the sign wherever the caret is: 12,00 becomes -12,00 and the caret
    // moves one place right with its digit. A zero stays unchanged. The key is consumed either
    // way.
    QString changed = text;
    if (value > 0)
        changed.prepend(u'-');
    else if (value < 0)
        changed.remove(0, 1);
    if (changed != text) {
        SetText(changed);
        SetSelStart(std::max(0, caret + int(changed.size() - text.size())));
    }
    key = QChar();
    return false;
}

bool TNumEdit::TrataSeparador(QChar& key)
{
    const QString text = Text();
    const bool all = allSelected();
    const qsizetype existing = text.indexOf(DecimalSeparator);
    // A second comma is never inserted; the caret jumps behind the existing one instead.
    if (existing >= 0 && !all) {
        SetSelStart(int(existing) + 1);
        key = QChar();
        return false;
    }
    const int caret = SelStart();
    // Digits right of the caret become decimals, so the surplus is cut first. With 2 decimals,
    // 12345 and the caret after the 1, the text is cut to 123 and the comma makes it 1,23.
    if (!all && text.size() - caret > decimals_) {
        SetText(text.left(caret + decimals_));
        SetSelStart(caret);
    }
    return true;
}

bool TNumEdit::LimitaDecimais(QChar& key)
{
    const QString text = Text();
    const qsizetype separator = text.indexOf(DecimalSeparator);
    const int caret = SelStart();
    if (separator < 0 || caret <= separator || SelLength() != 0)
        return true;
    if (text.size() - separator - 1 < decimals_)
        return true;
    // With the decimals full, a digit typed among them pushes the last one out: in 1,25 with the
    // caret after the comma, the text becomes 1,2 and a typed 9 gives 1,92. At the end of the text
    // there is nothing to push out, so the key is refused.
    if (caret < text.size()) {
        SetText(text.left(text.size() - 1));
        SetSelStart(caret);
        return true;
    }
    ui::Beep();
    key = QChar();
    return false;
}

// ---------------------------------------------------------------------------------------------
// Painting without the focus

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (Focused()) {
        TEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .marginsRemoved(textMargins())
                           .adjusted(2, 0, -2, 0);
    Qt::Alignment align = Qt::AlignVCenter;
    switch (Alignment()) {
    case ui::taLeftJustify: align |= Qt::AlignLeft; break;
    case ui::taRightJustify: align |= Qt::AlignRight; break;
    case ui::taCenter: align |= Qt::AlignHCenter; break;
    }
    painter.setFont(font());
    painter.setPen(isEnabled() ? palette().color(QPalette::Text)
                               : palette().color(QPalette::Disabled, QPalette::Text));
    // A number wider than the field is cut at the contents area instead of being drawn over the
    // frame.
    painter.setClipRect(area);
    painter.drawText(area, int(align), DisplayText());
}

} // namespace quira

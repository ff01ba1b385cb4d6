/*
 * Paints a two-state switch with its caption and keeps the state in the checked flag of
 * QAbstractButton, with no copy of its own. A click lets Qt flip the flag first and reaches
 * UserClick through the clicked signal, while a change from code flips the flag itself and calls
 * Click. The size hint, the track rectangle and the painting share the constants below, so a
 * change to one of these shows in all three.
 */
#include "platform/ui/ToggleSwitch.h"

#include <QPainter>
#include <QStyleOption>

namespace quira::ui {

namespace {
constexpr int TrackWidth = 36;
constexpr int TrackHeight = 18;
constexpr int Gap = 6;
} // namespace

TToggleSwitch::TToggleSwitch(QWidget* parent, const QString& name, const QString& caption, const QString& className)
    : TWidgetControl<QAbstractButton>(parent, name, className)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    SetTabStop(true);
    SetCaption(caption);
    connect(this, &QAbstractButton::clicked, this, [this] { UserClick(); });
}

void TToggleSwitch::SetState(TToggleSwitchState state)
{
    if (state == State())
        return;
    // setChecked emits toggled but not clicked, so the connection made in the constructor stays
    // silent and Click has to be called here. By then State() gives the new value.
    setChecked(state == tssOn);
    Click();
}

void TToggleSwitch::ApplyCaption(const QString& caption)
{
    setText(caption);
    updateGeometry();
    update();
}

QSize TToggleSwitch::sizeHint() const
{
    const QFontMetrics fm(font());
    const int textWidth = text().isEmpty() ? 0 : Gap + fm.horizontalAdvance(text());
    // Without a caption and with a font 14 pixels high this gives 36 + 0 + 2 = 38 by 18 + 4 = 22.
    return {TrackWidth + textWidth + 2, std::max(TrackHeight, fm.height()) + 4};
}

QRect TToggleSwitch::trackRect() const
{
    return {1, (height() - TrackHeight) / 2, TrackWidth, TrackHeight};
}

bool TToggleSwitch::hitButton(const QPoint& pos) const
{
    // The caption belongs to the switch, as a check box's does.
    return rect().contains(pos);
}

void TToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect track = trackRect();
    const bool on = isChecked();
    const QPalette& pal = palette();
    const QColor accent = isEnabled() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid);
    const QColor frame = isEnabled() ? pal.color(QPalette::WindowText) : pal.color(QPalette::Mid);
    const qreal radius = track.height() / 2.0;

    p.setPen(QPen(on ? accent : frame, 1.2));
    p.setBrush(on ? accent : pal.color(QPalette::Base));
    p.drawRoundedRect(QRectF(track).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const int knob = track.height() - 6;
    // QRect::right() is the last pixel inside: for a track at 1 with width 36 it is 36. The knob
    // is 12 wide, so it starts at 4 when off and at 36 - 3 - 12 = 21 when on.
    const int x = on ? track.right() - 3 - knob : track.left() + 3;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? pal.color(QPalette::HighlightedText) : frame);
    p.drawEllipse(QRect(x, track.top() + 3, knob, knob));

    if (!text().isEmpty()) {
        p.setPen(isEnabled() ? pal.color(QPalette::WindowText) : pal.color(QPalette::Mid));
        const QRect textRect(track.right() + Gap, 0, width() - track.right() - Gap, height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(0, 0, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

} // namespace quira::ui

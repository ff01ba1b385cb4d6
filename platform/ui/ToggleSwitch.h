#pragma once
// The class library's toggle switch: a sliding on/off switch with a caption beside it. A click
// (mouse, space) flips the state and fires OnClick; setting the state from code fires OnClick
// too, as the class library's switch does.

#include "platform/ui/Controls.h"

#include <QAbstractButton>

namespace quira::ui {

enum TToggleSwitchState { tssOff, tssOn };

class TToggleSwitch : public TWidgetControl<QAbstractButton> {
public:
    explicit TToggleSwitch(QWidget* parent, const QString& name = {}, const QString& caption = {},
                           const QString& className = QStringLiteral("TToggleSwitch"));

    TToggleSwitchState State() const { return isChecked() ? tssOn : tssOff; }
    void SetState(TToggleSwitchState state);
    bool IsOn() const { return isChecked(); }
    void Toggle() { SetState(IsOn() ? tssOff : tssOn); }

    QSize sizeHint() const override;

protected:
    void ApplyCaption(const QString& caption) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRect trackRect() const;
};

} // namespace quira::ui

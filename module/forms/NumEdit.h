#pragma once
// TNumEdit: the single-line edit for numbers used across the screens. While it has the focus it
// shows the plain number with a fixed number of decimals and filters the keys so that only a
// well-formed number can be typed; without the focus it paints the number itself, with thousand
// separators when asked. Leaving it checks an optional range. The value lives only in the text.
//
// Numbers follow the module's conventions whatever the machine's locale: decimal comma and
// thousand dot; a point typed while editing becomes the decimal comma.

#include "platform/ui/StdCtrls.h"

namespace quira {

class TNumEdit : public ui::TEdit {
public:
    explicit TNumEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TNumEdit"));

    // Right by default; applies to the edit and to the painting without the focus.
    ui::TAlignment Alignment() const { return TEdit::Alignment(); }
    void SetAlignment(ui::TAlignment alignment);
    // Digits after the decimal comma (2 by default); changing it rewrites the text.
    int Decimals() const { return decimals_; }
    void SetDecimals(int decimals);
    // The allowed range; both 0 means no range.
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { maxValue_ = value; }
    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { minValue_ = value; }
    // Thousand separators in the painting without the focus (on by default).
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool show);

    // Read from the text (LeValor) and written to it in fixed notation (GravaValor).
    double Value() const { return LeValor(); }
    void SetValue(double value) { GravaValor(value); }

    // The value left the range on exit; without a handler the computer beeps.
    ui::TNotifyEvent OnOutOfRange;

    // Text to number: the digits and the first decimal comma are kept, everything else (thousand
    // dots, signs, letters) is dropped; a leading minus sign makes a non-zero number negative.
    // "12-3" is 123, "-12" is -12, letters alone are 0.
    static double ConverteTexto(const QString& text);

    // The text painted without the focus.
    QString DisplayText() const;

    void EnterFocus() override;
    void ExitFocus() override;
    void KeyPress(QChar& key) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double LeValor() const;
    void GravaValor(double value);
    QString fixedText(double value) const;
    bool allSelected() const;
    // The key steps; each returns false when it consumed or refused the key.
    bool FiltraTecla(QChar& key);
    bool TrocaSinal(QChar& key);
    bool TrataSeparador(QChar& key);
    bool LimitaDecimais(QChar& key);
    bool ValidaFaixa() const;

    int decimals_ = 2;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool showSeparator_ = true;
};

} // namespace quira

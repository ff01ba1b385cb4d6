#pragma once
// Colours as the class library numbers them: an ordinary colour is 0x00BBGGRR, a system colour
// (window, menu, button face, ...) is 0xFF0000nn and follows the desktop's scheme. Screens set
// and compare colours by these values ("read-only fields take the menu colour"), so a control
// keeps the value it was given and only its painting resolves it to an RGB colour.

#include <QColor>
#include <QtGlobal>

namespace quira::ui {

class TColor {
public:
    constexpr TColor() = default;
    constexpr explicit TColor(quint32 value) : value_(value) {}
    // From an RGB colour (red, green, blue).
    static constexpr TColor FromRgb(int r, int g, int b)
    {
        return TColor(quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16));
    }

    constexpr quint32 Value() const { return value_; }
    constexpr bool IsSystem() const { return (value_ & 0xFF000000u) == 0xFF000000u; }
    // The colour painted: system colours in the classic desktop scheme, clNone transparent.
    QColor ToQColor() const;

    friend constexpr bool operator==(TColor a, TColor b) { return a.value_ == b.value_; }
    friend constexpr bool operator!=(TColor a, TColor b) { return a.value_ != b.value_; }

private:
    quint32 value_ = 0x20000000u;   // clDefault
};

// System colours.
inline constexpr TColor clScrollBar{0xFF000000u};
inline constexpr TColor clBackground{0xFF000001u};
inline constexpr TColor clActiveCaption{0xFF000002u};
inline constexpr TColor clInactiveCaption{0xFF000003u};
inline constexpr TColor clMenu{0xFF000004u};
inline constexpr TColor clWindow{0xFF000005u};
inline constexpr TColor clWindowFrame{0xFF000006u};
inline constexpr TColor clMenuText{0xFF000007u};
inline constexpr TColor clWindowText{0xFF000008u};
inline constexpr TColor clCaptionText{0xFF000009u};
inline constexpr TColor clActiveBorder{0xFF00000Au};
inline constexpr TColor clInactiveBorder{0xFF00000Bu};
inline constexpr TColor clAppWorkSpace{0xFF00000Cu};
inline constexpr TColor clHighlight{0xFF00000Du};
inline constexpr TColor clHighlightText{0xFF00000Eu};
inline constexpr TColor clBtnFace{0xFF00000Fu};
inline constexpr TColor clBtnShadow{0xFF000010u};
inline constexpr TColor clGrayText{0xFF000011u};
inline constexpr TColor clBtnText{0xFF000012u};
inline constexpr TColor clInactiveCaptionText{0xFF000013u};
inline constexpr TColor clBtnHighlight{0xFF000014u};
inline constexpr TColor cl3DDkShadow{0xFF000015u};
inline constexpr TColor cl3DLight{0xFF000016u};
inline constexpr TColor clInfoText{0xFF000017u};
inline constexpr TColor clInfoBk{0xFF000018u};

// Ordinary colours.
inline constexpr TColor clBlack{0x000000u};
inline constexpr TColor clMaroon{0x000080u};
inline constexpr TColor clGreen{0x008000u};
inline constexpr TColor clOlive{0x008080u};
inline constexpr TColor clNavy{0x800000u};
inline constexpr TColor clPurple{0x800080u};
inline constexpr TColor clTeal{0x808000u};
inline constexpr TColor clGray{0x808080u};
inline constexpr TColor clSilver{0xC0C0C0u};
inline constexpr TColor clRed{0x0000FFu};
inline constexpr TColor clLime{0x00FF00u};
inline constexpr TColor clYellow{0x00FFFFu};
inline constexpr TColor clBlue{0xFF0000u};
inline constexpr TColor clFuchsia{0xFF00FFu};
inline constexpr TColor clAqua{0xFFFF00u};
inline constexpr TColor clWhite{0xFFFFFFu};
inline constexpr TColor clMoneyGreen{0xC0DCC0u};
inline constexpr TColor clSkyBlue{0xF0CAA6u};
inline constexpr TColor clCream{0xF0FBFFu};
inline constexpr TColor clMedGray{0xA4A0A4u};
inline constexpr TColor clNone{0x1FFFFFFFu};
inline constexpr TColor clDefault{0x20000000u};

// Mouse cursors of the screen.
enum TCursor : int {
    crDefault = 0,
    crArrow = -2,
    crIBeam = -4,
    crHourGlass = -11,
    crNo = -12,
    crSQLWait = -17,
    crHandPoint = -21,
};

} // namespace quira::ui

#include "platform/ui/Graphics.h"

namespace quira::ui {

QColor TColor::ToQColor() const
{
    if (value_ == clNone.Value())
        return QColor(Qt::transparent);
    if (value_ == clDefault.Value())
        return QColor(0xFF, 0xFF, 0xFF);
    if (IsSystem()) {
        // The classic desktop scheme the screens were drawn for.
        static const QRgb scheme[] = {
            qRgb(0xC8, 0xC8, 0xC8),   // scroll bar
            qRgb(0x00, 0x00, 0x00),   // background
            qRgb(0x99, 0xB4, 0xD1),   // active caption
            qRgb(0xBF, 0xCD, 0xDB),   // inactive caption
            qRgb(0xF0, 0xF0, 0xF0),   // menu
            qRgb(0xFF, 0xFF, 0xFF),   // window
            qRgb(0x64, 0x64, 0x64),   // window frame
            qRgb(0x00, 0x00, 0x00),   // menu text
            qRgb(0x00, 0x00, 0x00),   // window text
            qRgb(0x00, 0x00, 0x00),   // caption text
            qRgb(0xB4, 0xB4, 0xB4),   // active border
            qRgb(0xF4, 0xF7, 0xFC),   // inactive border
            qRgb(0xAB, 0xAB, 0xAB),   // application workspace
            qRgb(0x33, 0x99, 0xFF),   // highlight
            qRgb(0xFF, 0xFF, 0xFF),   // highlight text
            qRgb(0xF0, 0xF0, 0xF0),   // button face
            qRgb(0xA0, 0xA0, 0xA0),   // button shadow
            qRgb(0x6D, 0x6D, 0x6D),   // gray text
            qRgb(0x00, 0x00, 0x00),   // button text
            qRgb(0x43, 0x4E, 0x54),   // inactive caption text
            qRgb(0xFF, 0xFF, 0xFF),   // button highlight
            qRgb(0x69, 0x69, 0x69),   // 3-D dark shadow
            qRgb(0xE3, 0xE3, 0xE3),   // 3-D light
            qRgb(0x00, 0x00, 0x00),   // info text
            qRgb(0xFF, 0xFF, 0xE1),   // info background
        };
        const quint32 index = value_ & 0xFFu;
        if (index < sizeof(scheme) / sizeof(scheme[0]))
            return QColor(scheme[index]);
        return QColor(0xF0, 0xF0, 0xF0);
    }
    return QColor(int(value_ & 0xFF), int((value_ >> 8) & 0xFF), int((value_ >> 16) & 0xFF));
}

} // namespace quira::ui

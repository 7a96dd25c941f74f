/*
 * Converts between stored colour numbers and QColor. A number with its top bit set picks a role of
 * the application palette, asked anew at each call; any other is split into bytes, red lowest. The
 * way back gives plain byte values only, so a system colour does not return to its index.
 */
#include "OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

QColor oleColor(quint32 value)
{
    if (value & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        // Only the low byte selects the colour; the bits between it and the top bit are ignored.
        switch (value & 0xFFu) {
        case 0x01: // desktop
        case 0x02: // active caption
            return pal.color(QPalette::Highlight);
        case 0x04: // menu
        case 0x05: // window
            return pal.color(QPalette::Base);
        case 0x06: // window frame
            return pal.color(QPalette::Shadow);
        case 0x07: // menu text
        case 0x08: // window text
            return pal.color(QPalette::Text);
        case 0x0D: // highlight
            return pal.color(QPalette::Highlight);
        case 0x0E: // highlighted text
            return pal.color(QPalette::HighlightedText);
        case 0x0F: // button face
            return pal.color(QPalette::Button);
        case 0x10: // button shadow
            return pal.color(QPalette::Dark);
        case 0x11: // grey text
            return pal.color(QPalette::Disabled, QPalette::Text);
        case 0x12: // button text
            return pal.color(QPalette::ButtonText);
        case 0x14: // button highlight
            return pal.color(QPalette::Light);
        case 0x18: // tool-tip background
            return pal.color(QPalette::ToolTipBase);
        case 0x17: // tool-tip text
            return pal.color(QPalette::ToolTipText);
        default:
            return pal.color(QPalette::Window);
        }
    }
    // 0x000080FF gives red 255, green 128, blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 toOleColor(const QColor &c)
{
    // Alpha is dropped: the top byte stays 0, so the result is never taken for a system colour.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

} // namespace platform

/*
 * Converts the grid's twips, colour values and alignment codes into the pixels, QColor and
 * Qt::Alignment that Qt works with, and sizes and colours back again. The functions are
 * independent of each other and keep no state.
 */
#include "platform/GridCodes.h"

#include <cmath>
#include <iterator>

namespace platform {

int twipsToPixels(double twips)
{
    // Halves round away from zero: 22 twips give 1 pixel and 23 give 2.
    return int(std::lround(twips / 15.0));
}

int pixelsToTwips(int pixels)
{
    return pixels * 15;
}

namespace {

// System colours (index = low byte of 0x800000nn) as RGB: the desktop's standard light scheme.
constexpr unsigned kSystemColors[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xFFFFE1,
};

} // namespace

QColor colorFromBgr(qint64 bgr)
{
    // Keeping the low 32 bits lets a negative value work too: -2147483643 becomes 0x80000005,
    // system colour 5, which is white here.
    const auto v = quint32(bgr);
    if (v & 0x80000000u) {
        const unsigned idx = v & 0xFFu;
        // An index past the end of the table gives black.
        const unsigned rgb = idx < std::size(kSystemColors) ? kSystemColors[idx] : 0;
        return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int bgrFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

Qt::Alignment qtAlignment(int code, bool numericText)
{
    // AlignGeneral and other codes outside 0 to 8 go by the text: numbers to the right, the rest
    // to the left.
    if (code < 0 || code > 8)
        code = numericText ? AlignRightCenter : AlignLeftCenter;
    static constexpr Qt::Alignment horiz[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::Alignment vert[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // Codes run through top, centre and bottom within each horizontal position: 5 / 3 = 1 is
    // centred and 5 % 3 = 2 is bottom.
    return horiz[code / 3] | vert[code % 3];
}

} // namespace platform

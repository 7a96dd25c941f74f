/*
 * Shrinks a font to a line height in at most 80 quarter-point steps, leaving one sized in pixels
 * unchanged.
 */
#include "FontFit.h"

#include <algorithm>

#include <QFontMetrics>

namespace platform {

QFont fontWithinHeight(QFont font, int height)
{
    for (int step = 0;
         step < 80 && height > 0 && QFontMetrics(font).height() > height && font.pointSizeF() > 1;
         ++step)
        font.setPointSizeF(std::max(1.0, font.pointSizeF() - 0.25));
    return font;
}

} // namespace platform

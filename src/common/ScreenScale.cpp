/*
 * Turns display sizes into scale factors and chooses a starting size by testing the window width
 * those same factors give.
 */
#include "ScreenScale.h"

#include <cmath>

namespace common {

float screenFactor(int size, int workAreaHeightTwips)
{
    switch (size) {
    case 1:
        return 1.0f;
    case 2:
        return 1.28f;
    case 3:
        return 1.61f;
    case 4:
        return 2.3f;
    default:
        return float(workAreaHeightTwips) / 8600.0f;
    }
}

int sizeForFirstStart(int workAreaWidthTwips, int workAreaHeightTwips)
{
    auto fits = [&](int size) {
        return kNarrowWindowTwips * double(screenFactor(size, workAreaHeightTwips)) <=
               double(workAreaWidthTwips);
    };
    if (fits(5))
        return 5;
    // Work area 15360 × 11520 twips: size 5 has factor 1.34 and needs about 16061, sizes 4 and 3
    // need more, size 2 needs 15347 and is taken.
    for (int size = 4; size > 1; --size)
        if (fits(size))
            return size;
    return 1;
}

int scaledFontSize(double base, float factor)
{
    return int(std::floor(base * double(factor)));
}

bool keepsFactorOne(int mainButtonWidthPixels)
{
    // Integer division: 288 / 15 gives 19, not 19.2.
    return mainButtonWidthPixels == kFixedScaleButtonTwips / 15;
}

} // namespace common

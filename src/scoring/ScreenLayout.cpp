/*
 * Holds the base places of the main window's controls and the arithmetic that fits them to a
 * window size. effectiveSize settles which of the five sizes applies, and the factor belonging to
 * it feeds the scaling functions. controlPlaces gives the unscaled table; designedWidth and
 * riderSpinnerLeft supply values for entries it leaves blank. Nothing here changes a control.
 */
#include "ScreenLayout.h"

#include <cmath>
#include <string_view>

namespace scoring::layout {

// The array counts from 0 but sizes count from 1, so the caption of size 5, which fits the
// work-area height, is element 4.
const std::array<QString, kSizes> kSizeCaptions = {
    QStringLiteral("縮小 (800×600)(&S)"), QStringLiteral("標準 (1024×788)(&M)"),
    QStringLiteral("拡大① (1200×900)(&B)"), QStringLiteral("拡大② (1600×1200)(&A)"),
    QStringLiteral("画面の高さに合わせる(&F)")};

int effectiveSize(int stored, int screenWidthTwips)
{
    if (stored >= 1 && stored <= kSizes)
        return stored;
    // 1024 pixels at 15 twips each make 15360; the open range accepts 7 twips to either side.
    return (screenWidthTwips > 15352 && screenWidthTwips < 15368) ? 2 : 5;
}

int scaled(double twips, float factor)
{
    // A blank table entry must be caught before scaling, since -1 at factor 2 would come out as -2
    // and no longer read as blank.
    return int(std::nearbyint(twips * double(factor)));
}

int riderSpinnerLeft(float factor)
{
    // The second term vanishes at factor 1, giving 1980, and shifts the edge further as the window
    // grows: factor 2 gives 4110 rather than 3960.
    return int(std::nearbyint(1980.0 * double(factor) + 150.0 * (double(factor) - 1.0)));
}

int designedWidth(const char *name, float factor)
{
    const std::string_view n(name);
    // The class caption: a class name and its lap at the label's font (scaled with the factor,
    // as that font is).
    if (n == "lblClassName")
        return scaled(5400, factor);
    // The spinner stays narrower than the gap between its left edge and the score card.
    if (n == "updRider")
        return 195;
    return -1;
}

ImageSize toolbarImageSize(bool fixedScale, float factor)
{
    // lround takes halves away from zero, unlike nearbyint above. With base 17 at factor 1.5 the
    // side is 25.5, so the image is 27 wide and 26 high; nearbyint would make both 26.
    const double side = (fixedScale ? 23.0 : 17.0) * double(factor);
    return {int(std::lround(side + 1.0)), int(std::lround(side))};
}

const std::vector<ControlPlace> &controlPlaces()
{
    // Built on the first call and then shared by reference. The numbers in a row run top, left,
    // width, height, font, so top comes before left. Control array indexes follow the control:
    // cmdClass starts at 1, while lblPG, txtPG and txtRider start at 0. The class buttons step
    // down by 270 twips and are 255 high, which leaves 15 between them at factor 1.
    static const std::vector<ControlPlace> places = {
        {"cmdClass", 1, 5565, 570, 1340, 255, 8, nullptr},
        {"cmdClass", 2, 5565 + 270, 570, 1340, 255, 8, nullptr},
        {"cmdClass", 3, 5565 + 540, 570, 1340, 255, 8, nullptr},
        {"cmdClass", 4, 5565 + 810, 570, 1340, 255, 8, nullptr},
        {"cmdClass", 5, 5565 + 1080, 570, 1340, 255, 8, nullptr},
        {"cmdClass", 6, 5565 + 1350, 570, 1340, 255, 8, nullptr},
        {"Frame2", -1, 405, 570, 10815, 4545, 0, nullptr},
        {"lblRiderMax", -1, 255, 6400, 1380, 240, 9, "Frame2"},
        {"flxRiderShow", -1, 480, 400, -1, 3465, 0, "Frame2"},
        {"flxTryShow", -1, 480, 6350, -1, 3465, 0, "Frame2"},
        {"lblClassName", -1, 195, 450, -1, 240, 12, "Frame2"},
        {"lblSecLap", -1, 4020, 400, 2055, 270, 10, "Frame2"},
        {"lblTime", -1, 240, 9450, 895, 210, 9, "Frame2"},
        {"lblTryAll", -1, -1, -1, 1520, 240, 9, "Frame2"},
        {"tolBarLap", -1, 3996, 2912, -1, 390, 0, "Frame2"},
        {"Frame1", -1, 5085, 9435, 1950, 465, 0, nullptr},
        {"lblPG", 0, 180, 90, 300, 195, 9, "Frame1"},
        {"lblPG", 1, 180, 1065, 300, 195, 9, "Frame1"},
        {"txtPG", 0, 120, 390, 465, 285, 10, "Frame1"},
        {"txtPG", 1, 120, 1365, 465, 285, 10, "Frame1"},
        {"lblErrMsg", -1, 510, 900, -1, 180, 9, "picCardErrMsg"},
        {"txtRider", 0, 5175, 4185, 1785, 330, 11, nullptr},
        {"txtRider", 1, 5175, 6000, 720, 330, 11, nullptr},
        {"txtRider", 2, 5175, 6750, 1905, 330, 11, nullptr},
        {"txtRider", 3, 5175, 8685, 720, 330, 11, nullptr},
        {"txtRider", 4, 5175, 9435, 1950, 330, 11, nullptr},
        {"chk9100", -1, 5200, 2235, 810, 255, 10, nullptr},
        {"lbl9100", -1, 5175, 3120, 900, 330, 11, nullptr},
        {"updRider", -1, 5560, -1, -1, 1620, 0, nullptr},
        {"MSFlexGrid1", -1, 5535, 2180, 9105, 1650, 0, nullptr},
        {"ProgressBar1", -1, 7365, 2610, 5310, 240, 0, nullptr},
    };
    return places;
}

} // namespace scoring::layout

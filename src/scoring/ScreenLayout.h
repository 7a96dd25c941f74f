#pragma once
// The five window sizes of the main window and the base places of its controls (twips at
// factor 1). Plain data and arithmetic; the window applies them.
#include "common/ScreenScale.h"

#include <QString>
#include <array>
#include <vector>

namespace scoring::layout {

inline constexpr int kSizes = 5;

// Captions of the menu items ScreenSet(0..4).
extern const std::array<QString, kSizes> kSizeCaptions;

// The size a stored TrSize gives: 1..5 as stored; 0 (or anything outside 1..5) becomes 2 on a
// screen 1024 pixels wide (15352 < width < 15368 twips), else 5.
int effectiveSize(int stored, int screenWidthTwips);

// The factor of a size 1..5 (single precision); size 5 fits the work-area height.
inline float sizeFactor(int size, int workAreaHeightTwips)
{
    return common::screenFactor(size, workAreaHeightTwips);
}

// A font size for a base size and factor: the whole part of their product.
using common::scaledFontSize;

// A place scaled by the factor, rounded to whole twips.
int scaled(double twips, float factor);

// One row of the layout table. -1 means "not changed"; frame names the control's container.
struct ControlPlace
{
    const char *name;
    int index; // element of a control array, -1 for a single control
    double top;
    double left;
    double width;
    double height;
    double font; // base font size in points, 0 = none
    const char *frame;
};

// The table, in the order the controls are placed.
const std::vector<ControlPlace> &controlPlaces();

// Left edge of updRider, which has its own formula.
int riderSpinnerLeft(float factor);

// The width (twips) a control keeps where the table leaves its width blank; -1 when another
// routine gives it its width (the lists by their columns, the lap bar by its buttons, the error
// panel's message by the panel). The spinner keeps 195 twips at every size; the class caption's
// 5400 twips grow with the factor, as its font does, so a class name with its lap never gets cut.
int designedWidth(const char *name, float factor);

// Main toolbar buttons 288 twips wide keep every layout at factor 1.
using common::keepsFactorOne;
using common::kFixedScaleButtonTwips;
// The scoring toolbar's images: base 23 px at the fixed scale, else 17; height base × factor and
// width base × factor + 1, each to the nearest pixel.
struct ImageSize
{
    int width;
    int height;
};
ImageSize toolbarImageSize(bool fixedScale, float factor);

// Window width and height (twips) for a factor.
inline constexpr double kWindowWidth = 11990;
inline constexpr double kWindowHeight = 8990;

} // namespace scoring::layout

#pragma once
// The display sizes both main windows offer: the scale factor of a size, the font size a factor
// gives, and the toolbar buttons that keep a window at factor 1.

namespace common {

// The factor of a display size, in single precision: 1.0, 1.28, 1.61 and 2.3 for sizes 1 to 4;
// any other size (5, and 0 for "not chosen") fits the work area: its height in twips / 8600.
float screenFactor(int size, int workAreaHeightTwips);

// Both main windows are 11990 twips × factor wide where the work area is narrower than their
// widest layout.
inline constexpr double kNarrowWindowTwips = 11990;

// The size a main window takes when none is stored and it would fit the work area's height
// (size 5): size 5 when its window, kNarrowWindowTwips × factor wide, fits the work area's width;
// otherwise the largest of the fixed sizes 1..4 whose window fits, and size 1 when none does.
int sizeForFirstStart(int workAreaWidthTwips, int workAreaHeightTwips);

// A font size for a design size and a factor: the whole part of their product. The factor stays
// in single precision, so 10 points at 2.3 (just below 2.3 in single precision) give 22.
int scaledFontSize(double base, float factor);

// Main toolbar buttons 288 twips wide keep every layout at factor 1. Measured in whole pixels
// of 15 twips, that is a button 19 pixels wide.
inline constexpr int kFixedScaleButtonTwips = 288;
bool keepsFactorOne(int mainButtonWidthPixels);

} // namespace common

#pragma once
// Fonts made to fit a fixed line height: rows laid out for a face whose line is as high as its
// point size hold a Japanese face only a little smaller.
#include <QFont>

namespace platform {

// The font, made smaller a quarter point at a time, until its line is no higher than `height`
// pixels; unchanged when it already fits (or when height is not positive).
QFont fontWithinHeight(QFont font, int height);

} // namespace platform

#pragma once
// The display sizes both main windows offer: the scale factor of a size.

namespace common {

// The factor of a display size, in single precision: 1.0, 1.28, 1.61 and 2.3 for sizes 1 to 4;
// any other size (5, and 0 for "not chosen") fits the work area: its height in twips / 8600.
float screenFactor(int size, int workAreaHeightTwips);

} // namespace common

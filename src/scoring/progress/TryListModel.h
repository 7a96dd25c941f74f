#pragma once
// What the progress list shows for one class, without widgets: for each lap of the class the
// riders whose next lap it is (bib and name, in class-list order) and how many riders that lap
// has, the number of rows the list draws, and the sizes of the window and its list for them.
#include "scoring/CompetitionState.h"

#include <QStringList>
#include <array>

namespace platform {
class Grid;
}

namespace scoring::trylist {

// A list with anybody on course has at least this many rows.
inline constexpr int kMinimumRows = 15;

struct ClassProgress
{
    int laps = 0;                               // lap columns of the class
    int rows = 0;                               // rows drawn; 0 = nobody on course
    std::array<int, kMaxLaps> lapCounts{};      // riders whose next lap is k + 1
    std::array<QStringList, kMaxLaps> riders{}; // "bib  name" of each of them, in list order
};

// The progress of class slot `slot` from the counters and its class list.
ClassProgress progressOf(const CompetitionState &mdl, const platform::Grid &classList, int slot);

// A rider's line: the bib right-aligned in three characters, two blanks and the name.
QString riderLine(const QString &bib, const QString &name);

// Sizes for a class of `laps` laps with `rows` rows, for a list face whose row is rowPixels high
// and whose half-width character is charPixels wide, in a frame baseHeightTwips high.
struct ListGeometry
{
    int windowWidthTwips = 0; // laps * lap column * 15 + 1250
    int baseWidthTwips = 0;   // the frame: window width - 500
    int listHeightTwips = 0;  // the drawing surface: all rows, or the frame's height
    bool scrollBar = false;   // the rows do not fit in the frame
    int scrollMax = 0;        // rows that lie below the frame
};
ListGeometry geometryOf(int laps, int rows, int rowPixels, int charPixels, int baseHeightTwips);

} // namespace scoring::trylist

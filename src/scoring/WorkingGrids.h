#pragma once
// The working grids of the main window: six class lists, 24 lap ranking lists, the score card
// and its totals line. Their cells are an interface: other parts of the program and the output
// commands read them as text, so the column layout and texts are fixed here in one place.
#include "CompetitionState.h"
#include "ScoreCardLayout.h"
#include "platform/GridModel.h"

#include <array>

namespace scoring {

// Columns of a class list flxTryShow(slot).
namespace trycol {
inline constexpr int Bib = 0;
inline constexpr int Name = 1;
inline constexpr int FirstLap = 2; // 2..5: laps 1..4
inline constexpr int RecordNo = 6;
inline constexpr int BibKey = 7;
inline constexpr int FirstLapRow = 8; // 8..11: row in the lap ranking list of laps 1..4
inline constexpr int LapsDone = 12;
inline constexpr int FirstLapRank = 13; // 13..16: rank in laps 1..4 alone
inline constexpr int Count = 17;
} // namespace trycol

// Columns of a lap ranking list flxRiderShow(slot * 4 + lap - 1).
namespace ridercol {
inline constexpr int Rank = 0;
inline constexpr int Bib = 1;
inline constexpr int Name = 2;
inline constexpr int LapPoints = 3;
inline constexpr int LapCleans = 4;
inline constexpr int Unused = 5;
inline constexpr int TotalPoints = 6;
inline constexpr int TotalCleans = 7;
inline constexpr int CumulativeKey = 8;
inline constexpr int FixedOrder = 9;
inline constexpr int TryShowRow = 10;
inline constexpr int LapKey = 11;
inline constexpr int Status = 12;
inline constexpr int Count = 13;
} // namespace ridercol

// The mark shown in a class list's lap column for the lap a rider rides next, and for the lap
// of a retirement or disqualification and every later lap.
inline const QString kNextLapMark = QStringLiteral("⇒");
inline const QString kDroppedLapMark = QStringLiteral("×");

struct WorkingGrids
{
    WorkingGrids();
    WorkingGrids(const WorkingGrids &) = delete;
    WorkingGrids &operator=(const WorkingGrids &) = delete;

    std::array<platform::Grid, kClassSlots> flxTryShow;
    std::array<platform::Grid, kLapLists> flxRiderShow;
    platform::Grid MSFlexGrid1; // score card
    platform::Grid flxTotal;    // totals line

    platform::Grid &rankingList(int slot, int lap)
    {
        return flxRiderShow[slot * kMaxLaps + lap - 1];
    }
};

// A length in twips times a scale, rounded to a whole number (halves to even).
int scaledTwips(double twips, double scale);

// Gives a lap ranking list its columns for a scale; returns the width the grid takes (twips).
int setupRiderShowGrid(platform::Grid &g, double scale);
// Gives a class list its columns for a scale; returns the width the grid takes (twips).
int setupTryShowGrid(platform::Grid &g, double scale);
// Fits the lap columns of a class list to its lap count (1..4).
void setupLapColumns(platform::Grid &g, int laps, double scale);
// Width of a lap column of a class with that many laps, at a scale.
int lapColumnWidth(int laps, double scale);
// The grid font size in points for a scale (9 points at scale 1).
double listFontSize(double scale);

} // namespace scoring

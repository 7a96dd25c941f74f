/*
 * Works out, from the working grids and the lap counters, which lap a class's results are output
 * for and whether the class is still running. A class-list row links to its row in each lap's
 * ranking list, and the lap choice follows those links, leaving out retired and disqualified
 * riders. The progress questions read only the counters in CompetitionState.
 */
#include "scoring/results/ResultSource.h"

#include "common/FilePaths.h"
#include "platform/Grid.h"
#include "scoring/ranking/LapScore.h"

#include <algorithm>

namespace scoring::results {

int classRiders(const WorkingGrids &grids, int slot)
{
    // The heading row is not a rider; max keeps a grid without rows at 0 instead of -1.
    return std::max(0, grids.flxTryShow[std::size_t(slot)].rows() - 1);
}

int rankedRiders(const WorkingGrids &grids, int slot, int lap)
{
    return std::max(0, grids.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)].rows() - 1);
}

namespace {

// The row of a class-list rider in a lap's ranking list, 0 when the lap has none.
int rankingRow(const WorkingGrids &grids, int slot, int classRow, int lap)
{
    const platform::Grid &list = grids.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)];
    const int p = leadingNumber(
        grids.flxTryShow[std::size_t(slot)].textMatrix(classRow, trycol::FirstLapRow + lap - 1));
    return p >= 1 && p < list.rows() ? p : 0;
}

// Marked out of the class ("×": retired, or disqualified without a lap) or standing retired or
// disqualified in a lap's ranking list.
bool outOfCompetition(const WorkingGrids &grids, int slot, int classRow)
{
    const platform::Grid &classList = grids.flxTryShow[std::size_t(slot)];
    for (int lap = 1; lap <= kMaxLaps; ++lap) {
        if (classList.textMatrix(classRow, trycol::FirstLap + lap - 1) == kDroppedLapMark)
            return true;
        const int p = rankingRow(grids, slot, classRow, lap);
        const platform::Grid &list = grids.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)];
        if (p > 0 && leadingNumber(list.textMatrix(p, ridercol::Status)) != 0)
            return true;
    }
    return false;
}

} // namespace

// Example: laps 1 to 3 have lists, but the only rider in lap 3 is disqualified and the others
// reached lap 2: the result is 2. With every rider out it is 3; with riders still in but none of
// them listed it is 1.
int outputLap(const WorkingGrids &grids, int slot)
{
    int highestListed = 0;
    for (int lap = 1; lap <= kMaxLaps; ++lap) {
        if (rankedRiders(grids, slot, lap) > 0)
            highestListed = lap;
    }
    if (highestListed == 0)
        return 0;
    bool anyStillIn = false;
    int highestStillIn = 0;
    for (int row = 1; row <= classRiders(grids, slot); ++row) {
        if (outOfCompetition(grids, slot, row))
            continue;
        anyStillIn = true;
        for (int lap = 1; lap <= kMaxLaps; ++lap) {
            if (rankingRow(grids, slot, row, lap) > 0)
                highestStillIn = std::max(highestStillIn, lap);
        }
    }
    return anyStillIn ? std::max(highestStillIn, 1) : highestListed;
}

int tableLap(const WorkingGrids &grids, int slot)
{
    // With an empty class list outputLap could still return a listed lap, so that case is settled
    // first.
    return classRiders(grids, slot) == 0 ? 0 : outputLap(grids, slot);
}

int ridersOnCourse(const CompetitionState &state, int slot)
{
    // With 3 laps the entries 0, 1 and 2 are summed and entry 3 is not; the clamp keeps at least
    // entry 0 in the sum.
    const int laps = std::clamp<int>(state.SlotLapCount[std::size_t(slot)], 1, kMaxLaps);
    int sum = 0;
    for (int k = 0; k < laps; ++k)
        sum += state.LapProgress[std::size_t(slot)][std::size_t(k)];
    return sum;
}

bool anyLapRegistered(const CompetitionState &state)
{
    for (int s = 0; s < kClassSlots; ++s) {
        for (int k = 1; k <= kMaxLaps; ++k) {
            if (state.LapProgress[std::size_t(s)][std::size_t(k)] > 0)
                return true;
        }
    }
    return false;
}

bool classInProgress(const CompetitionState &state, int slot, int n)
{
    // Reaching the last lap is not enough: with n = 3 of 3, one rider still counted by
    // ridersOnCourse keeps the class in progress.
    return n < state.SlotLapCount[std::size_t(slot)] || ridersOnCourse(state, slot) > 0;
}

QString lapSuffix(const CompetitionState &state, int slot, int n)
{
    if (!classInProgress(state, slot, n))
        return QString();
    return QStringLiteral("（%1ﾗｯﾌﾟ競技中）").arg(n);
}

QString eventName(const QString &eventPath)
{
    return common::UserFile(eventPath);
}

} // namespace scoring::results

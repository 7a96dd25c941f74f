#include "scoring/results/ResultSource.h"

#include "common/FilePaths.h"

#include <algorithm>

namespace scoring::results {

int classRiders(const WorkingGrids &grids, int slot)
{
    return std::max(0, grids.flxTryShow[std::size_t(slot)].rows() - 1);
}

int rankedRiders(const WorkingGrids &grids, int slot, int lap)
{
    return std::max(0, grids.flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)].rows() - 1);
}

int outputLap(const WorkingGrids &grids, int slot)
{
    int n = 0;
    for (int lap = 1; lap <= kMaxLaps; ++lap) {
        if (rankedRiders(grids, slot, lap) > 0)
            ++n;
    }
    return n;
}

int tableLap(const WorkingGrids &grids, int slot)
{
    return classRiders(grids, slot) == 0 ? 0 : outputLap(grids, slot);
}

int ridersOnCourse(const CompetitionState &state, int slot)
{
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

/*
 * Refills the per-slot arrays of the competition state: section and lap counts with their maxima,
 * rider tallies with zero.
 */
#include "CompetitionState.h"

namespace scoring {

void CompetitionState::resetSlotCounts()
{
    SlotSectionCount.fill(kMaxSections);
    SlotLapCount.fill(kMaxLaps);
}

void CompetitionState::clearCounters()
{
    RidersPerClass.fill(0);
    NonStartersPerClass.fill(0);
    for (auto &row : LapProgress)
        row.fill(0);
}

} // namespace scoring

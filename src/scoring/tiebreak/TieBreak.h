#pragma once
// Settling a group of tied riders in a lap ranking list: finding the group around a row, the
// texts the tie-break dialog lists, and writing an order fixed by hand or a declared tie into
// the ranking list, the class list and the riders' records. No widgets.
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {
class Grid;
}

namespace scoring {

class RiderRecordAccess;

namespace tiebreak {

// First and last row of a run of consecutive ranking-list rows with equal cumulative keys.
struct TieGroup
{
    int first = 0;
    int last = 0;
    int size() const { return last - first + 1; }
    bool valid() const { return first >= 1 && last >= first; }
};

// The group of rows that share the cumulative key of row anchor (the hand-order value is not
// compared). An invalid group when anchor is not a rider row.
TieGroup findTieGroup(const platform::Grid &ranking, int anchor);

// Row r of the ranking list has the cumulative key of the row above or of the row below.
bool isTiedRow(const platform::Grid &ranking, int r);

// A list entry: the bib text right-aligned in three characters, a blank and the name.
QString listEntryText(const platform::Grid &ranking, int row);

enum class TieDecision : std::uint8_t {
    FixOrder,   // 順位確定: ranks first..last in list order, hand order 10000 + rank
    DeclareTie, // 同着とする: every rider gets the first rank, hand order 20000 + first; the
                // riders stand in class-list order, as a fresh open lists them
};

// The hand-order value of the rider standing at row t of a settled group.
int handOrderValue(TieDecision how, const TieGroup &group, int t);

// Writes the order of a group: sources[p] is the ranking-list row (as it was when the group was
// found) of the rider who is to stand at row group.first + p; a declared tie, whose value keeps no
// order inside the group, puts the sources in class-list order first. The rows move with their
// cells, every rank cell of the group is painted red and gets its rank (a retired or disqualified
// rider keeps "ﾘﾀｲｱ" or "失格"), column 9 its hand-order value,
// the class list's back-link (column lap + 7) its new row, and each rider's record the hand-order
// value of the lap with the regulation stamp.
void writeTieOrder(platform::Grid &ranking, platform::Grid &classList, int lap,
                   const TieGroup &group, std::vector<int> sources, TieDecision how,
                   RiderRecordAccess &riders, std::int32_t stamp);

} // namespace tiebreak
} // namespace scoring

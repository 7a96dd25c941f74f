#pragma once
// Searches and the sort that the lap ranking lists and the tie-break dialog share.
//
// A ranking list keeps its riders in the order of the composed key: the cumulative rank key
// (column 8) followed by the hand-order value (column 9) right-aligned in `width` characters.
// A disqualified row (status 9100 in column 12) keeps its real keys in the cells but is ordered
// as if its key began with "9100", so disqualified riders come after every other rider and a
// rider is always placed by his own key, whatever rows the search probes.
#include <QString>
#include <vector>

namespace platform {
class Grid;
}

namespace scoring::ranksearch {

inline constexpr int kStatusDisqualified = 9100;
inline constexpr int kStatusRetired = 8100;

// Hand-order values (ranking-list column 9 and RiderRecord.LapFixedOrder of the lap). Below
// kHandFixedOrder the value is a tied rider's row number when the tie arose (0 = none).
// kHandFixedOrder + rank: an order fixed by hand in the tie-break dialog (rank text in red).
inline constexpr int kHandFixedOrder = 10000;
// kDeclaredTie + first rank: riders declared tied; each shows the rank of the group's first row,
// which the value follows when rows above the group come or go.
inline constexpr int kDeclaredTie = 20000;

// The hand-order value right-aligned in width characters (blank-padded; a longer value keeps its
// last width characters; width 0 gives an empty text).
QString handOrderText(int handOrder, int width);

// The cumulative key a row with a status (0, retired or disqualified) is ordered by: a retired
// rider's key has the status in place of its points (it is stored so); a disqualified rider keeps
// his real key behind the status, so that disqualified riders come after all others in the order
// of their real keys, and two of them share a place only when they are tied.
QString orderKey(int status, const QString &cumulativeKey);

// The key a row of a ranking list is ordered by: the text of `column` (for a disqualified row
// the orderKey) followed by its hand-order value in width characters.
QString rowOrderKey(const platform::Grid &g, int row, int column, int width);

// Two rows of a ranking list are tied: the same cumulative key (the key in the cell, not the one
// the row is ordered by) and the same status (a retired or disqualified row never ties with a row
// of another status).
bool sameCumulativeKey(const platform::Grid &g, int a, int b);

// The row among 1..rows whose leading numeric value in `column` equals value (the column is in
// ascending order), or -1.
int GridFindValue(const platform::Grid &g, int value, int column, int rows);

// Where a row with the composed key `key` is inserted: after every row among 1..rows whose
// composed key is not greater (rows + 1 when there is none greater). The bound is the ranking's
// defined one (a binary search over the rows); tie groups and insert places follow from it.
int GridTieLast(const platform::Grid &g, const QString &key, int column, int rows, int width);

// The first row among 1..rows whose key text in `column` is not less than key (rows + 1 when
// there is none): the ranking's defined lower bound of a tie group.
int GridTieFirst(const platform::Grid &g, const QString &key, int column, int rows);

// One rider of a lap ranking, as the lap-rank numbering sorts them.
struct RankRecord
{
    QString bib;    // ranking-list column 1
    QString lapKey; // column 11
    QString status; // column 12
    int rank = 0;
    int classRow = 0; // column 10: the rider's class-list row
};

// The key a rank record is sorted by: "9100~~~~" for a disqualified rider, else its lap key.
QString effectiveRankKey(const RankRecord &r);

// Sorts records[first..last] in place by effective key, ascending, by the ranking's defined
// quicksort (middle pivot, not stable). Kept as it is: the order it leaves equal keys in decides
// the lap ranks of disqualified riders, who all sort by "9100~~~~".
void RankQuickSort(std::vector<RankRecord> &records, int first, int last);

} // namespace scoring::ranksearch

#pragma once
// Searches and the sort that the lap ranking lists and the tie-break dialog share.
//
// A ranking list keeps its riders in the order the opening of the event file builds (openingKey,
// riders of equal keys in class-list order), and every live change keeps it so: the cumulative
// rank key (column 8) followed by the hand-order value (column 9) in four characters. A retired
// row (status 8100 in column 12) holds the status in place of its points; a disqualified row
// (9100) keeps its real keys in the cells but is ordered as if its key began with "9100", so
// disqualified riders come after every rider of fewer than 9100 points and a rider is always
// placed by his own key, whatever rows the search probes. A disqualified rider who never scored
// has an empty key: his hand-order value stands where the other disqualified riders' points
// stand, so such riders need not stand together.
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

// The key the opening orders a row of a ranking list by: its order key followed by its
// hand-order value in four characters. A fresh open enters each lap's riders in the order of this
// key, riders with equal keys in the order of the class list, and every live change keeps a list
// in that order. (A disqualified rider who never scored has an empty cumulative key: his
// hand-order value then stands where the points of the other disqualified riders stand.)
QString openingKey(const platform::Grid &g, int row, int column);

// Row a stands before row b in the opening's order: a smaller openingKey, or an equal one and an
// earlier class-list row.
bool opensBefore(const platform::Grid &g, int a, int b, int column);

// Where a row with the composed key `key` is inserted: after every row among 1..rows whose
// composed key is not greater (rows + 1 when there is none greater). A binary search over the
// rows in the order the opening builds. With width 0 the key is a cumulative key alone and the
// rows of that key, whatever their hand-order values, count as not greater, so the row goes after
// its tie group; that relies on the rows of one cumulative key standing together, which holds for
// every key but the one of disqualified riders who never scored ("9100" alone): they stand among
// the other disqualified riders by their hand orders, and LapJunUpdate places such a rider with
// GridOpeningPlace instead. (Every row of the key "9100" counts as not greater, and the rows of
// other keys only when their order key is not greater, so with such rows apart the search may
// stop at either side of them.)
int GridTieLast(const platform::Grid &g, const QString &key, int column, int rows, int width);

// Where the opening puts a row of the opening key `key` whose rider stands in class-list row
// classRow: after the rows of a smaller key, and after those of an equal key that stand before
// him in the class list.
int GridOpeningPlace(const platform::Grid &g, const QString &key, int classRow, int column,
                     int rows);

// The rows tied with row r (sameCumulativeKey), as the list stands: the run of neighbours around
// it. This is the one way a tie group is found (the tie-break dialog, a lap taken out of a pair,
// the hand orders written when a rider comes level): since the list stands in the opening's
// order, the rows of one cumulative key stand together. The exception is the disqualified riders
// who never scored: the opening orders them by their hand orders among the other disqualified
// riders' points, so such riders of one list may stand apart, and each run of them is a group of
// its own; a rider who comes level with them is placed after all of them
// (unscoredDisqualifiedRows).
struct TiedRun
{
    int first = 0;
    int last = -1;
    int size() const { return last - first + 1; }
};
TiedRun tiedRun(const platform::Grid &g, int r);

// A disqualified rider who never scored: status 9100 and an empty cumulative key.
bool isUnscoredDisqualifiedRow(const platform::Grid &g, int row);
// The rows of such riders among 1..rows, top to bottom.
std::vector<int> unscoredDisqualifiedRows(const platform::Grid &g, int rows);

// The disqualified rows, wherever they stand in a lap's ranking list (a rider of 9100 points or
// more stands after them), put back into the order a fresh open gives them (openingKey, then
// class-list row), after a live change moved a hand-order value that their order reads. The rows
// change places among the rows the disqualified riders hold, taking their texts and colours
// along, and the class list's links into the lap (columns trycol::FirstLapRow + lap - 1) follow.
// True when a row moved.
bool keepDisqualifiedInOpeningOrder(platform::Grid &ranking, platform::Grid &classList, int lap);

// One row of a ranking list moved from row `from` to row `to`, with its texts, colours and row
// data (columns 1 and on; the rank text, column 0, stays with the row as well).
void moveRankingRow(platform::Grid &g, int from, int to);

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

/*
 * Keeps the rows of a lap ranking list in order and finds places in it by binary search. The
 * order, called the opening's order, compares a row's key text, then its hand order in four
 * characters, then its class-list row. The searches rely on rows 1 onward already standing in that
 * order, row 0 being the heading. When disqualified riders change places, the row numbers held in
 * the class list are rewritten with them. Lap ranks are sorted apart from this, on RankRecord
 * entries.
 */
#include "scoring/ranking/RankingSearch.h"

#include "platform/GridModel.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapScore.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace scoring::ranksearch {

namespace {

constexpr int kColCumulativeKey = ridercol::CumulativeKey;
constexpr int kColHandOrder = ridercol::FixedOrder;
constexpr int kColStatus = ridercol::Status;
constexpr int kColClassRow = ridercol::TryShowRow;

bool isDisqualifiedRow(const platform::Grid &g, int row)
{
    return leadingNumber(g.textMatrix(row, kColStatus)) == kStatusDisqualified;
}

// Only a disqualified row gets its status put in front here, because its cell is compared
// elsewhere as the bare key. The cell of any other row is used as it stands.
QString rowKeyText(const platform::Grid &g, int row, int column)
{
    const QString t = g.textMatrix(row, column);
    return isDisqualifiedRow(g, row) ? orderKey(kStatusDisqualified, t) : t;
}

// What a row of a ranking list carries when it changes place: every cell's text and colours, and
// the row data.
struct RowCells
{
    struct Cell
    {
        QString text;
        qint64 back;
        qint64 fore;
    };
    std::vector<Cell> cells;
    qint64 data = 0;
};

RowCells takeRow(const platform::Grid &g, int row)
{
    RowCells out;
    out.data = g.rowData(row);
    for (int c = 0; c < g.cols(); ++c)
        out.cells.push_back(
            {g.textMatrix(row, c), g.cellBackColor(row, c), g.cellForeColor(row, c)});
    return out;
}

void putRow(platform::Grid &g, int row, const RowCells &cells)
{
    for (int c = 0; c < g.cols() && c < int(cells.cells.size()); ++c) {
        const RowCells::Cell &cell = cells.cells[std::size_t(c)];
        g.setTextMatrix(row, c, cell.text);
        g.setCellBackColor(row, c, cell.back);
        g.setCellForeColor(row, c, cell.fore);
    }
    g.setRowData(row, cells.data);
}

} // namespace

QString orderKey(int status, const QString &cumulativeKey)
{
    if (status == kStatusDisqualified)
        return QString::number(status) + cumulativeKey;
    // The four characters of points are dropped, so such riders compare by their tie-break counts
    // alone: "  12{}" leaves "{}" after the status.
    if (status != 0)
        return QString::number(status) + cumulativeKey.mid(4);
    return cumulativeKey;
}

// Only the last characters of a long value survive: at width 4, 10003 gives "0003" while 3 gives "
// 3". The two stay distinct, and the blank-padded one sorts first.
QString handOrderText(int handOrder, int width)
{
    if (width <= 0)
        return QString();
    const QString t = QString::number(handOrder);
    return t.size() >= width ? t.right(width) : t.rightJustified(width, u' ');
}

QString rowOrderKey(const platform::Grid &g, int row, int column, int width)
{
    return rowKeyText(g, row, column) +
           handOrderText(leadingNumber(g.textMatrix(row, kColHandOrder)), width);
}

bool sameCumulativeKey(const platform::Grid &g, int a, int b)
{
    if (a < 1 || b < 1)
        return false; // the heading row ties with nothing
    // The real keys: two disqualified riders tie only when their own keys are equal.
    return leadingNumber(g.textMatrix(a, kColStatus)) ==
               leadingNumber(g.textMatrix(b, kColStatus)) &&
           g.textMatrix(a, kColCumulativeKey) == g.textMatrix(b, kColCumulativeKey);
}

// Needs the column's numbers ascending over rows 1..rows. Among equal values it returns whichever
// row the halving meets first, not necessarily the topmost; -1 means not found, also when rows is
// 0.
int GridFindValue(const platform::Grid &g, int value, int column, int rows)
{
    int lo = 1, hi = rows;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int v = leadingNumber(g.textMatrix(mid, column));
        if (v < value)
            lo = mid + 1;
        else if (v > value)
            hi = mid - 1;
        else
            return mid;
    }
    return -1;
}

QString openingKey(const platform::Grid &g, int row, int column)
{
    return rowOrderKey(g, row, column, 4);
}

// The class row is compared as a number, so row 9 comes before row 10, which a text comparison
// would reverse.
bool opensBefore(const platform::Grid &g, int a, int b, int column)
{
    const QString ka = openingKey(g, a, column);
    const QString kb = openingKey(g, b, column);
    return ka < kb || (ka == kb && leadingNumber(g.textMatrix(a, kColClassRow)) <
                                       leadingNumber(g.textMatrix(b, kColClassRow)));
}

// Returns the row after the last one not greater than key, from 1 up to rows + 1, which is the
// place to insert behind all ties. The test must hold for an unbroken run of rows from the top, or
// the halving goes astray.
int GridTieLast(const platform::Grid &g, const QString &key, int column, int rows, int width)
{
    // The rows stand in the opening's order; with a cumulative key alone (width 0) the rows of
    // that key, whatever their hand-order values, count as not greater.
    const auto notGreater = [&](int row) {
        if (width != 0)
            return rowOrderKey(g, row, column, width) <= key;
        // The equality test is needed because an opening key is longer than the bare key it starts
        // with, and so compares greater: "  12{}   3" comes after "  12{}".
        return rowKeyText(g, row, column) == key || openingKey(g, row, column) <= key;
    };
    int lo = 1, hi = rows + 1; // answer in lo..hi
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (notGreater(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Unlike GridTieLast this stops at the first row that does not come before the given pair, so a
// row with the same key and class row yields its own number. The key must already end in the four
// hand-order characters, as openingKey builds it.
int GridOpeningPlace(const platform::Grid &g, const QString &key, int classRow, int column,
                     int rows)
{
    int lo = 1, hi = rows + 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const QString k = openingKey(g, mid, column);
        if (k < key || (k == key && leadingNumber(g.textMatrix(mid, kColClassRow)) < classRow))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Grows the run from r in both directions by comparing neighbours, so tied rows must stand
// together. Hand orders do not split a run. A row outside the list gives a default TiedRun.
TiedRun tiedRun(const platform::Grid &g, int r)
{
    const int n = g.rows() - 1;
    if (r < 1 || r > n)
        return {};
    TiedRun run{r, r};
    while (run.first > 1 && sameCumulativeKey(g, run.first - 1, run.first))
        --run.first;
    while (run.last < n && sameCumulativeKey(g, run.last, run.last + 1))
        ++run.last;
    return run;
}

// The row ends up with number `to` whether it moves up or down. Row numbers stored in the class
// list are not adjusted here.
void moveRankingRow(platform::Grid &g, int from, int to)
{
    if (from == to || from < 1 || to < 1 || from >= g.rows() || to >= g.rows())
        return;
    const RowCells cells = takeRow(g, from);
    g.removeItem(from);
    // rows() is already one less after the removal. Moving row 2 to row 5 in a list of heading
    // plus five leaves rows() at 5, so the row is appended and becomes row 5 again.
    g.addItem(QString(), to < g.rows() ? to : -1);
    putRow(g, to, cells);
}

bool isUnscoredDisqualifiedRow(const platform::Grid &g, int row)
{
    return isDisqualifiedRow(g, row) && g.textMatrix(row, kColCumulativeKey).isEmpty();
}

std::vector<int> unscoredDisqualifiedRows(const platform::Grid &g, int rows)
{
    std::vector<int> out;
    for (int r = 1; r <= rows && r < g.rows(); ++r) {
        if (isUnscoredDisqualifiedRow(g, r))
            out.push_back(r);
    }
    return out;
}

// Sorts the disqualified riders among the rows they already hold; every other row keeps its place.
// Returns whether anything moved.
bool keepDisqualifiedInOpeningOrder(platform::Grid &ranking, platform::Grid &classList, int lap)
{
    const int n = ranking.rows() - 1;
    std::vector<int> held; // the rows the disqualified riders hold, top to bottom
    for (int r = 1; r <= n; ++r) {
        if (isDisqualifiedRow(ranking, r))
            held.push_back(r);
    }
    std::vector<int> order = held;
    const auto before = [&ranking](int a, int b) {
        return opensBefore(ranking, a, b, kColCumulativeKey);
    };
    if (std::is_sorted(order.begin(), order.end(), before))
        return false;
    std::stable_sort(order.begin(), order.end(), before);
    // The rows' cells taken first, then written into the held rows in the opening's order.
    std::vector<RowCells> rows;
    rows.reserve(order.size());
    for (int r : order)
        rows.push_back(takeRow(ranking, r));
    // With held rows 3, 5, 6 and order 5, 3, 6, the cells of row 5 go to row 3 and those of row 3
    // to row 5. The class row is read after putRow, so it belongs to the rider now standing there.
    for (std::size_t i = 0; i < held.size(); ++i) {
        const int t = held[i];
        putRow(ranking, t, rows[i]);
        const int classRow = leadingNumber(ranking.textMatrix(t, kColClassRow));
        if (classRow >= 1 && classRow < classList.rows() && lap >= 1 && lap <= kMaxLaps)
            classList.setTextMatrix(classRow, trycol::FirstLapRow + lap - 1, QString::number(t));
    }
    return true;
}

QString effectiveRankKey(const RankRecord &r)
{
    // One fixed key makes all disqualified riders tie with each other and sort after any lap key
    // below 9100 points.
    if (leadingNumber(r.status) == kStatusDisqualified)
        return QStringLiteral("9100~~~~");
    return r.lapKey;
}

// Sorts records first..last, both included, in ascending effective key; an empty or single-record
// range is left alone. Equal keys may change their relative order.
void RankQuickSort(std::vector<RankRecord> &records, int first, int last)
{
    while (first < last) {
        // The pivot is a copy of the key, since the swaps below may move the record it came from.
        const QString pivot = effectiveRankKey(records[std::size_t((first + last) / 2)]);
        int i = first, j = last;
        for (;;) {
            // Both scans also stop on keys equal to the pivot. If they meet on one record, its key
            // equals the pivot and neither part needs to include it.
            while (i < last && effectiveRankKey(records[std::size_t(i)]) < pivot)
                ++i;
            while (j > first && effectiveRankKey(records[std::size_t(j)]) > pivot)
                --j;
            if (i >= j)
                break;
            std::swap(records[std::size_t(i)], records[std::size_t(j)]);
            --j;
            ++i;
        }
        // Recurse into the smaller part, loop on the larger one (bounded stack depth).
        if (i - 1 - first < last - (j + 1)) {
            RankQuickSort(records, first, i - 1);
            first = j + 1;
        } else {
            RankQuickSort(records, j + 1, last);
            last = i - 1;
        }
    }
}

} // namespace scoring::ranksearch

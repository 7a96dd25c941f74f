#include "scoring/ranking/RankingSearch.h"

#include "platform/GridModel.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapScore.h"

#include <utility>

namespace scoring::ranksearch {

namespace {

constexpr int kColCumulativeKey = ridercol::CumulativeKey;
constexpr int kColHandOrder = ridercol::FixedOrder;
constexpr int kColStatus = ridercol::Status;

bool isDisqualifiedRow(const platform::Grid &g, int row)
{
    return leadingNumber(g.textMatrix(row, kColStatus)) == kStatusDisqualified;
}

QString rowKeyText(const platform::Grid &g, int row, int column)
{
    const QString t = g.textMatrix(row, column);
    return isDisqualifiedRow(g, row) ? orderKey(kStatusDisqualified, t) : t;
}

} // namespace

QString orderKey(int status, const QString &cumulativeKey)
{
    if (status == kStatusDisqualified)
        return QString::number(status) + cumulativeKey;
    if (status != 0)
        return QString::number(status) + cumulativeKey.mid(4);
    return cumulativeKey;
}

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

int GridTieLast(const platform::Grid &g, const QString &key, int column, int rows, int width)
{
    int lo = 1, hi = rows + 1; // answer in lo..hi
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (rowOrderKey(g, mid, column, width) <= key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int GridTieFirst(const platform::Grid &g, const QString &key, int column, int rows)
{
    int lo = 1, hi = rows + 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (rowKeyText(g, mid, column) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

QString effectiveRankKey(const RankRecord &r)
{
    if (leadingNumber(r.status) == kStatusDisqualified)
        return QStringLiteral("9100~~~~");
    return r.lapKey;
}

void RankQuickSort(std::vector<RankRecord> &records, int first, int last)
{
    while (first < last) {
        const QString pivot = effectiveRankKey(records[std::size_t((first + last) / 2)]);
        int i = first, j = last;
        for (;;) {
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

#include "scoring/tiebreak/TieBreak.h"

#include "platform/Grid.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapScore.h"
#include "scoring/ranking/RankingSearch.h"

#include <algorithm>
#include <array>

namespace scoring::tiebreak {

using platform::Grid;

namespace {

int num(const Grid &g, int r, int c)
{
    return leadingNumber(g.textMatrix(r, c));
}

// Columns 1..12 of a ranking-list row with their colours, as they travel when the row moves.
struct SavedRow
{
    std::array<QString, ridercol::Count> text;
    std::array<qint64, ridercol::Count> back{};
    std::array<qint64, ridercol::Count> fore{};
    qint64 data = 0;
};

SavedRow saveRow(const Grid &g, int r)
{
    SavedRow s;
    for (int c = ridercol::Bib; c < ridercol::Count; ++c) {
        s.text[std::size_t(c)] = g.textMatrix(r, c);
        s.back[std::size_t(c)] = g.cellBackColor(r, c);
        s.fore[std::size_t(c)] = g.cellForeColor(r, c);
    }
    s.data = g.rowData(r);
    return s;
}

void restoreRow(Grid &g, int r, const SavedRow &s)
{
    for (int c = ridercol::Bib; c < ridercol::Count; ++c) {
        g.setTextMatrix(r, c, s.text[std::size_t(c)]);
        g.setCellBackColor(r, c, s.back[std::size_t(c)]);
        g.setCellForeColor(r, c, s.fore[std::size_t(c)]);
    }
    g.setRowData(r, s.data);
}

} // namespace

TieGroup findTieGroup(const Grid &ranking, int anchor)
{
    const int n = ranking.rows() - 1;
    if (anchor < 1 || anchor > n)
        return {};
    // The key with the disqualified status in front, so that the searches find the anchor's own
    // run whatever its status; the hand-order value is left out (width 0).
    const QString key = ranksearch::rowOrderKey(ranking, anchor, ridercol::CumulativeKey, 0);
    TieGroup group;
    group.first = ranksearch::GridTieFirst(ranking, key, ridercol::CumulativeKey, n);
    group.last = ranksearch::GridTieLast(ranking, key, ridercol::CumulativeKey, n, 0) - 1;
    // The searches stop early at a disqualified row: make the run exactly the anchor's.
    group.first = std::clamp(group.first, 1, anchor);
    while (group.first < anchor && !ranksearch::sameCumulativeKey(ranking, group.first, anchor))
        ++group.first;
    while (group.first > 1 && ranksearch::sameCumulativeKey(ranking, group.first - 1, anchor))
        --group.first;
    group.last = std::clamp(group.last, anchor, n);
    while (group.last > anchor && !ranksearch::sameCumulativeKey(ranking, group.last, anchor))
        --group.last;
    while (group.last < n && ranksearch::sameCumulativeKey(ranking, group.last + 1, anchor))
        ++group.last;
    return group;
}

bool isTiedRow(const Grid &ranking, int r)
{
    const int n = ranking.rows() - 1;
    if (n < 2 || r < 1 || r > n)
        return false;
    return (r > 1 && ranksearch::sameCumulativeKey(ranking, r, r - 1)) ||
           (r < n && ranksearch::sameCumulativeKey(ranking, r, r + 1));
}

QString listEntryText(const Grid &ranking, int row)
{
    return ranking.textMatrix(row, ridercol::Bib).rightJustified(3, u' ') + u' ' +
           ranking.textMatrix(row, ridercol::Name);
}

int handOrderValue(TieDecision how, const TieGroup &group, int t)
{
    return how == TieDecision::FixOrder ? ranksearch::kHandFixedOrder + t
                                        : ranksearch::kDeclaredTie + group.first;
}

void writeTieOrder(Grid &ranking, Grid &classList, int lap, const TieGroup &group,
                   std::vector<int> sources, TieDecision how, RiderRecordAccess &riders,
                   std::int32_t stamp)
{
    if (!group.valid() || int(sources.size()) != group.size() || lap < 1 || lap > kMaxLaps)
        return;
    const bool redraw = ranking.redraw();
    ranking.setCol(ridercol::Rank);
    ranking.setRedraw(false);
    for (int p = 0; p < int(sources.size()); ++p) {
        const int t = group.first + p;
        const int s = sources[std::size_t(p)];
        if (s < t || s > group.last)
            continue; // not a row of the group that is still to be placed
        if (s != t) {
            const SavedRow saved = saveRow(ranking, s);
            ranking.removeItem(s);
            ranking.addItem(QString(), t);
            restoreRow(ranking, t, saved);
            // The rows between t and s moved down by one.
            for (int q = p + 1; q < int(sources.size()); ++q) {
                if (sources[std::size_t(q)] < s)
                    ++sources[std::size_t(q)];
            }
        }
        const int value = handOrderValue(how, group, t);
        // A retired or disqualified rider keeps his mark; the order stands all the same.
        const QString status = statusRankText(num(ranking, t, ridercol::Status));
        ranking.setTextMatrix(
            t, ridercol::Rank,
            !status.isEmpty() ? status
                              : QString::number(how == TieDecision::FixOrder ? t : group.first));
        ranking.setCellForeColor(t, ridercol::Rank, rankmark::Red);
        ranking.setTextMatrix(t, ridercol::FixedOrder, QString::number(value));
        const int classRow = num(ranking, t, ridercol::TryShowRow);
        if (classRow >= 1 && classRow < classList.rows()) {
            classList.setTextMatrix(classRow, trycol::FirstLapRow + lap - 1, QString::number(t));
            riders.putLapFixedOrder(num(classList, classRow, trycol::RecordNo), lap, value, stamp);
        }
    }
    ranking.setCol(ridercol::Bib);
    ranking.setRedraw(redraw);
}

} // namespace scoring::tiebreak

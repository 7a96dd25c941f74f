#include "scoring/tiebreak/TieBreak.h"

#include "platform/Grid.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapRanking.h"
#include "scoring/ranking/LapScore.h"
#include "scoring/ranking/RankingSearch.h"

#include <algorithm>

namespace scoring::tiebreak {

using platform::Grid;

namespace {

int num(const Grid &g, int r, int c)
{
    return leadingNumber(g.textMatrix(r, c));
}

} // namespace

TieGroup findTieGroup(const Grid &ranking, int anchor)
{
    // The anchor's own run of tied rows, as the list stands (in the order the opening builds).
    const ranksearch::TiedRun run = ranksearch::tiedRun(ranking, anchor);
    if (run.size() < 1)
        return {};
    TieGroup group;
    group.first = run.first;
    group.last = run.last;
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
    if (how == TieDecision::DeclareTie) {
        // Every rider of a declared group gets the same hand-order value, so the file holds no
        // order inside the group: a fresh open lists such riders in the order of the class list,
        // and so does the live list, whatever order they were dragged into.
        std::stable_sort(sources.begin(), sources.end(), [&ranking](int a, int b) {
            return num(ranking, a, ridercol::TryShowRow) < num(ranking, b, ridercol::TryShowRow);
        });
    }
    const bool redraw = ranking.redraw();
    ranking.setCol(ridercol::Rank);
    ranking.setRedraw(false);
    for (int p = 0; p < int(sources.size()); ++p) {
        const int t = group.first + p;
        const int s = sources[std::size_t(p)];
        if (s < t || s > group.last)
            continue; // not a row of the group that is still to be placed
        if (s != t) {
            ranksearch::moveRankingRow(ranking, s, t);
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
    // Hand-order values fixed for disqualified riders who never scored move them among the other
    // disqualified riders, as a fresh open orders them.
    ranksearch::keepDisqualifiedInOpeningOrder(ranking, classList, lap);
    ranking.setCol(ridercol::Bib);
    ranking.setRedraw(redraw);
}

} // namespace scoring::tiebreak

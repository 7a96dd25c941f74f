#include "scoring/ranking/LapRanking.h"

#include "common/BibRules.h"
#include "platform/GridModel.h"
#include "scoring/ranking/LapReplay.h"
#include "scoring/ranking/RankingSearch.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace scoring {

namespace {

using platform::Grid;

int num(const Grid &g, int r, int c)
{
    return leadingNumber(g.textMatrix(r, c));
}

// A rank text that the renumbering may change: empty or a number (not "ﾘﾀｲｱ" or "失格").
bool isPlainRank(const QString &t)
{
    if (t.isEmpty())
        return true;
    bool ok = false;
    t.trimmed().toInt(&ok);
    return ok;
}

} // namespace

QString statusRankText(int status)
{
    if (status == ranksearch::kStatusRetired)
        return rankmark::Retired;
    if (status == ranksearch::kStatusDisqualified)
        return rankmark::Disqualified;
    return QString();
}

RankingGrids rankingGridsOf(WorkingGrids &w)
{
    RankingGrids g;
    for (int s = 0; s < kClassSlots; ++s)
        g.tryShow[std::size_t(s)] = &w.flxTryShow[std::size_t(s)];
    for (int i = 0; i < kLapLists; ++i)
        g.riderShow[std::size_t(i)] = &w.flxRiderShow[std::size_t(i)];
    g.scoreCard = &w.MSFlexGrid1;
    return g;
}

LapRanking::LapRanking(CompetitionState &state, MainFormState &form, const RankingGrids &grids,
                       RiderRecordAccess &riders)
    : st_(state), form_(form), grids_(grids), riders_(riders)
{
}

Grid &LapRanking::classList(int slot) const
{
    return *grids_.tryShow[std::size_t(slot)];
}

Grid &LapRanking::lapList(int slot, int lap) const
{
    return *grids_.riderShow[std::size_t(slot * kMaxLaps + lap - 1)];
}

int LapRanking::riderRow(int slot) const
{
    const Grid &cl = classList(slot);
    const int count = st_.RidersPerClass[std::size_t(slot)];
    auto holdsRider = [&](int row) {
        return row >= 1 && row <= count && row < cl.rows() &&
               num(cl, row, trycol::BibKey) == st_.CurrentBib;
    };
    if (holdsRider(classRowHint))
        return classRowHint;
    // The selected rider, when that is the rider of CurrentBib.
    const int selected = form_.SelectedRowPerClass[std::size_t(slot)] + 1;
    if (holdsRider(selected))
        return selected;
    return ranksearch::GridFindValue(cl, st_.CurrentBib, trycol::BibKey, count);
}

void LapRanking::ComputeLapScore(const QString &marks, LapScore &score, int lap, bool retireFlag)
{
    const int slot = st_.CurrentClassSlot;
    QString previous;
    if (lap >= 2) {
        const Grid &cl = classList(slot);
        const int r = riderRow(slot);
        if (r > 0) {
            const Grid &g = lapList(slot, lap - 1);
            const int p = num(cl, r, trycol::FirstLapRow + lap - 2);
            // Without a row in the previous lap (a file with a gap) the previous values are 0.
            if (p >= 1 && p < g.rows())
                previous = g.textMatrix(p, ridercol::CumulativeKey);
        }
    }
    computeLapScore(marks, score, lap, retireFlag, st_.SlotSectionCount[std::size_t(slot)],
                    st_.TieBreakDepth, previous);
}

void LapRanking::colourClassRow(Grid &cl, int row, RowState state) const
{
    qint64 back = 0, fore = 0;
    switch (state) {
    case RowState::Riding:
        back = rankmark::White;
        fore = 0;
        break;
    case RowState::Finished:
        back = rankmark::Black;
        fore = rankmark::FinishedText;
        break;
    case RowState::Out:
        back = rankmark::Black;
        fore = rankmark::Red;
        break;
    case RowState::Default:
        break;
    }
    for (int c = 0; c <= 5; ++c) {
        cl.setCellBackColor(row, c, back);
        cl.setCellForeColor(row, c, fore);
    }
}

// A rider out of the competition from this lap on: "×" in this and every later lap.
void LapRanking::markOut(int slot, int row, int lap)
{
    Grid &cl = classList(slot);
    const int lapCount = st_.SlotLapCount[std::size_t(slot)];
    if (lap < kMaxLaps)
        cl.setTextMatrix(row, trycol::FirstLap + lap, QString());
    for (int l = lap; l <= lapCount; ++l)
        cl.setTextMatrix(row, trycol::FirstLap + l - 1, kDroppedLapMark);
    if (!deferCounters) {
        auto &progress = st_.LapProgress[std::size_t(slot)];
        progress[std::size_t(lap - 1)] = CountRidersOnLap(slot, lap - 1);
        progress[std::size_t(lapCount)] = CountFinishedRiders(slot);
    }
    colourClassRow(cl, row, RowState::Out);
}

void LapRanking::LapJunUpdate(LapScore &score, int lap, int handOrder, int width, int /*flag*/)
{
    const int slot = st_.CurrentClassSlot;
    const int r = riderRow(slot);
    if (r < 1)
        return;
    markLapDone(slot, r, lap);
    const int status = lapStatus(slot, r, lap, score);
    if (status == kNoRankingRow)
        return;

    QString key = score.CumulativeKey;
    if (status != 0)
        key = QString::number(status) + key.mid(4);
    Grid &g = lapList(slot, lap);
    const int n = g.rows() - 1;
    // A lap that already has a row is not entered twice.
    const int existing = num(classList(slot), r, trycol::FirstLapRow + lap - 1);
    if (existing >= 1 && existing <= n && num(g, existing, ridercol::TryShowRow) == r)
        return;

    const QString order = ranksearch::orderKey(status, score.CumulativeKey);
    // Live, a disqualified rider who never scored is placed where the opening puts him: by his
    // hand-order value among the other disqualified riders' points (comingLevelUnscored).
    const bool unscoredOut =
        width == 0 && status == ranksearch::kStatusDisqualified && score.CumulativeKey.isEmpty();
    bool cameLevel = false;
    if (unscoredOut)
        cameLevel = comingLevelUnscored(slot, lap, handOrder);
    const int pos =
        unscoredOut
            ? ranksearch::GridOpeningPlace(g, order + ranksearch::handOrderText(handOrder, 4), r,
                                           ridercol::CumulativeKey, n)
            : ranksearch::GridTieLast(g, order + ranksearch::handOrderText(handOrder, width),
                                      ridercol::CumulativeKey, n, width);
    insertRankingRow(slot, r, lap, pos, score, status, key, handOrder);
    if (cameLevel)
        putHandOrder(lap, r); // the value he takes, into his record as well
    else
        unrankTiesAbove(lap, pos, status, handOrder, width);
    if (handOrder > ranksearch::kHandFixedOrder)
        g.setCellForeColor(pos, ridercol::Rank, rankmark::Red);
    if (status == 0 && !deferCounters) {
        auto &progress = st_.LapProgress[std::size_t(slot)];
        progress[std::size_t(lap - 1)] = CountRidersOnLap(slot, lap - 1);
        progress[std::size_t(lap)] = CountRidersOnLap(slot, lap);
        progress[std::size_t(st_.SlotLapCount[std::size_t(slot)])] = CountFinishedRiders(slot);
    }
    if (handOrder > ranksearch::kDeclaredTie && status == 0)
        showDeclaredRank(lap, pos, width == 0);
    if (grids_.scoreCard && lap < grids_.scoreCard->rows() && grids_.scoreCard->cols() > 1)
        grids_.scoreCard->setTextMatrix(lap, 1, g.textMatrix(pos, ridercol::Rank));
    renumberRowsBelow(slot, lap, pos, n, width == 0);
    // The hand-order values written for a tie may move disqualified riders who never scored.
    if (width == 0 && status == ranksearch::kStatusDisqualified)
        ranksearch::keepDisqualifiedInOpeningOrder(g, classList(slot), lap);
}

bool LapRanking::enterLapsAfterOut(LapScore &score, int fromLap, const QString &outMarks,
                                   const std::function<LaterLap(int lap)> &lapValues,
                                   const std::function<bool(int lap)> &entered)
{
    const int slot = st_.CurrentClassSlot;
    const int lapCount = std::min<int>(st_.SlotLapCount[std::size_t(slot)], kMaxLaps);
    for (int lap = std::max(fromLap, 1); lap <= lapCount; ++lap) {
        const LaterLap values = lapValues ? lapValues(lap) : LaterLap{};
        score.TimePenalty = values.timePenalty;
        score.AddedPenalty = values.addedPenalty;
        form_.WorkLapMarks = outMarks.toStdString();
        ComputeLapScore(outMarks, score, lap, true);
        LapJunUpdate(score, lap, values.handOrder, 0);
        RankLap(slot, lap);
        if (entered && !entered(lap))
            return false;
    }
    return true;
}

LapScore LapRanking::scoreBeforeLap(int lap) const
{
    LapScore score;
    const int slot = st_.CurrentClassSlot;
    const int r = riderRow(slot);
    if (lap < 2 || r < 1)
        return score;
    const Grid &g = lapList(slot, lap - 1);
    const int p = num(classList(slot), r, trycol::FirstLapRow + lap - 2);
    if (p >= 1 && p < g.rows() && num(g, p, ridercol::Status) != ranksearch::kStatusRetired) {
        score.CumulativeKey = g.textMatrix(p, ridercol::CumulativeKey);
        score.LapKey = g.textMatrix(p, ridercol::LapKey);
    }
    return score;
}

// The class-list row has done the lap: the next lap's mark, the colours and the lap count.
void LapRanking::markLapDone(int slot, int r, int lap)
{
    Grid &cl = classList(slot);
    const int lapCount = st_.SlotLapCount[std::size_t(slot)];
    cl.setTextMatrix(r, trycol::FirstLap + lap - 1, QString());
    if (lap < lapCount) {
        cl.setTextMatrix(r, trycol::FirstLap + lap, kNextLapMark);
        colourClassRow(cl, r, RowState::Riding);
    } else {
        colourClassRow(cl, r, RowState::Finished);
    }
    cl.setTextMatrix(r, trycol::LapsDone, QString::number(lap));
}

// The status the lap stands with: 0, retired (8100) or disqualified (9100); a rider out of the
// competition is marked out from this lap on. A lap retired before the start has no row.
int LapRanking::lapStatus(int slot, int r, int lap, const LapScore &score)
{
    const int sections = st_.SlotSectionCount[std::size_t(slot)];
    const QString marks = QString::fromStdString(form_.WorkLapMarks).left(sections);
    int status = 0;
    if (isRetiredLap(marks)) {
        markOut(slot, r, lap);
        if (marks.contains(u'R'))
            return kNoRankingRow;
        status = ranksearch::kStatusRetired;
    }
    if (score.Disqualified == 1) {
        markOut(slot, r, lap);
        status = ranksearch::kStatusDisqualified;
    }
    return status;
}

// A new row at pos of the lap's ranking list with the rider's bib, name, points and keys.
void LapRanking::insertRankingRow(int slot, int r, int lap, int pos, const LapScore &score,
                                  int status, const QString &key, int handOrder)
{
    Grid &cl = classList(slot);
    Grid &g = lapList(slot, lap);
    const int n = g.rows() - 1;
    g.addItem(QString::number(pos), pos > n ? -1 : pos);
    g.setTextMatrix(pos, ridercol::Bib, cl.textMatrix(r, trycol::Bib));
    g.setTextMatrix(pos, ridercol::Name, cl.textMatrix(r, trycol::Name));
    if (status == 0 || status == ranksearch::kStatusDisqualified) {
        // A lap a disqualified rider never rode, and a retired lap of his ("-", "R" or "/",
        // written or carried), stand with his totals, without points or cleans of their own.
        const QByteArray marks = QByteArray::fromStdString(form_.WorkLapMarks);
        const int sections = st_.SlotSectionCount[std::size_t(slot)];
        if (lapRidden(marks) && !isRetiredLap(QString::fromLatin1(marks.left(sections)))) {
            g.setTextMatrix(pos, ridercol::LapPoints,
                            QString::number(score.LapPoints - score.SpecialPoints +
                                            score.TimePenalty + score.AddedPenalty));
            g.setTextMatrix(pos, ridercol::LapCleans, QString::number(score.Cleans));
        }
        g.setTextMatrix(
            pos, ridercol::TotalPoints,
            QString::number(leadingNumber(score.CumulativeKey.left(4)) - score.SpecialPoints));
        g.setTextMatrix(pos, ridercol::TotalCleans, QString::number(score.CumulativeCleans));
        g.setTextMatrix(pos, ridercol::CumulativeKey, score.CumulativeKey);
        g.setTextMatrix(pos, ridercol::LapKey, score.LapKey);
        if (score.SpecialPoints > 0) {
            for (int c = 1; c <= 11; ++c)
                g.setCellBackColor(pos, c, rankmark::White);
        }
    } else {
        g.setTextMatrix(pos, ridercol::CumulativeKey, key);
        g.setTextMatrix(pos, ridercol::LapKey, QString::number(status) + score.LapKey.mid(4));
    }
    g.setTextMatrix(pos, ridercol::Status, QString::number(status));
    g.setTextMatrix(pos, ridercol::FixedOrder, QString::number(handOrder));
    g.setTextMatrix(pos, ridercol::TryShowRow, QString::number(r));
    cl.setTextMatrix(r, trycol::FirstLapRow + lap - 1, QString::number(pos));
    form_.SelectedRowPerClass[std::size_t(slot)] = r - 1;
    if (status != 0)
        g.setTextMatrix(pos, ridercol::Rank, statusRankText(status));
}

// Ties above the new row: riders with the same cumulative key stay unranked until the tie is
// settled; live (width 0) the tied riders keep their places by hand-order values, rising from
// row to row as a fresh open orders them (the new row ends with its row number, so the row above
// it keeps a smaller value). Where the values so written do not rise down the group (a 0 that an
// older file holds above or between written values, which a fresh open sorts first), every row
// of the group takes its row number.
void LapRanking::unrankTiesAbove(int lap, int pos, int status, int handOrder, int width)
{
    Grid &g = lapList(st_.CurrentClassSlot, lap);
    int first = pos;
    for (int l = pos; l > 1 && ranksearch::sameCumulativeKey(g, l - 1, l); --l) {
        first = l - 1;
        if (handOrder < ranksearch::kHandFixedOrder) {
            g.setTextMatrix(l - 1, ridercol::Rank, statusRankText(status));
            g.setTextMatrix(l, ridercol::Rank, statusRankText(status));
        }
        const int below = l == pos ? std::min(num(g, l, ridercol::FixedOrder), pos)
                                   : num(g, l, ridercol::FixedOrder);
        if (width == 0 && num(g, l - 1, ridercol::FixedOrder) >= below) {
            g.setTextMatrix(l - 1, ridercol::FixedOrder, QString::number(l - 1));
            putHandOrder(lap, num(g, l - 1, ridercol::TryShowRow));
        }
        if (width == 0 && l == pos) {
            g.setTextMatrix(l, ridercol::FixedOrder, QString::number(l));
            putHandOrder(lap, num(g, l, ridercol::TryShowRow));
        }
    }
    if (width != 0 || first == pos)
        return;
    bool rising = true;
    for (int l = first + 1; l <= pos && rising; ++l)
        rising = ranksearch::opensBefore(g, l - 1, l, ridercol::CumulativeKey);
    for (int l = first; l <= pos && !rising; ++l)
        putRowNumberAsHandOrder(lap, l);
}

// Row l of the lap's list takes its row number as hand-order value, in the list and in the
// rider's record; a value fixed by hand that it replaces no longer shows red.
void LapRanking::putRowNumberAsHandOrder(int lap, int l)
{
    Grid &g = lapList(st_.CurrentClassSlot, lap);
    if (num(g, l, ridercol::FixedOrder) == l)
        return;
    g.setTextMatrix(l, ridercol::FixedOrder, QString::number(l));
    g.setCellForeColor(l, ridercol::Rank, 0);
    putHandOrder(lap, num(g, l, ridercol::TryShowRow));
}

// A disqualified rider who never scored comes level with the other such riders of the lap, who
// stand among the disqualified riders by their hand-order values as if those were points: he
// stands after all of them, so that they keep the order in which they came level. Each of them
// who holds no value yet (0) takes the row he stands in; where their values then do not rise down
// the list, or one of them holds an order fixed by hand or declared, which his coming opens again,
// each takes his row number. He takes the row after the last of them, or one more than the
// highest value they hold when that is more (handOrder, on return). The disqualified rows are put
// back into the opening's order for the values written. False, and handOrder as given, when no
// such rider stands in the lap.
bool LapRanking::comingLevelUnscored(int slot, int lap, int &handOrder)
{
    Grid &g = lapList(slot, lap);
    const int n = g.rows() - 1;
    std::vector<int> level = ranksearch::unscoredDisqualifiedRows(g, n);
    if (level.empty())
        return false;
    const auto value = [&g](int row) { return num(g, row, ridercol::FixedOrder); };
    for (int row : level) {
        if (value(row) == 0)
            putRowNumberAsHandOrder(lap, row);
    }
    bool open = true;
    for (std::size_t i = 0; i < level.size() && open; ++i) {
        open = value(level[i]) < ranksearch::kHandFixedOrder &&
               (i == 0 || ranksearch::handOrderText(value(level[i - 1]), 4) <
                              ranksearch::handOrderText(value(level[i]), 4));
    }
    if (!open) {
        for (int row : level)
            putRowNumberAsHandOrder(lap, row);
    }
    ranksearch::keepDisqualifiedInOpeningOrder(g, classList(slot), lap);
    level = ranksearch::unscoredDisqualifiedRows(g, n);
    int taken = level.back() + 1;
    for (int row : level)
        taken = std::max(taken, value(row) + 1);
    handOrder = taken;
    return true;
}

// A row of a declared tie shows the rank of the group's first row: one more than the riders
// above the group. Live (write), the hand orders follow as kDeclaredTie + that rank, in the list
// and in the rider's record; the replay at opening writes nothing, and a record that holds
// another rank follows at the group's next live change.
void LapRanking::showDeclaredRank(int lap, int row, bool write)
{
    Grid &g = lapList(st_.CurrentClassSlot, lap);
    int first = row;
    while (first > 1 && ranksearch::sameCumulativeKey(g, first - 1, first))
        --first;
    g.setTextMatrix(row, ridercol::Rank, QString::number(first));
    const int value = ranksearch::kDeclaredTie + first;
    const int held = num(g, row, ridercol::FixedOrder);
    if (write && held > ranksearch::kDeclaredTie && held != value) {
        g.setTextMatrix(row, ridercol::FixedOrder, QString::number(value));
        putHandOrder(lap, num(g, row, ridercol::TryShowRow));
    }
}

// Rows below the new one move down by one: their ranks, class-list links and ties. Live (write),
// a declared tie among them takes its new rank into the riders' records.
void LapRanking::renumberRowsBelow(int slot, int lap, int pos, int n, bool write)
{
    Grid &cl = classList(slot);
    Grid &g = lapList(slot, lap);
    for (int i = pos + 1; i <= n + 1; ++i) {
        const int h = num(g, i, ridercol::FixedOrder);
        const int c = num(g, i, ridercol::TryShowRow);
        if (c >= 1 && c < cl.rows())
            cl.setTextMatrix(c, trycol::FirstLapRow + lap - 1, QString::number(i));
        if (isPlainRank(g.textMatrix(i, ridercol::Rank))) {
            if (h > ranksearch::kDeclaredTie)
                showDeclaredRank(lap, i, write);
            else
                g.setTextMatrix(i, ridercol::Rank, QString::number(i));
        }
        if (h < ranksearch::kHandFixedOrder && ranksearch::sameCumulativeKey(g, i - 1, i)) {
            for (int row : {i - 1, i}) {
                if (isPlainRank(g.textMatrix(row, ridercol::Rank)))
                    g.setTextMatrix(row, ridercol::Rank, QString());
            }
        }
    }
}

void LapRanking::RemoveLapFromRanking(int lap)
{
    using namespace ranksearch;
    const int slot = st_.CurrentClassSlot;
    Grid &cl = classList(slot);
    const int lapCount = st_.SlotLapCount[std::size_t(slot)];
    const int c0 = form_.SelectedRowPerClass[std::size_t(slot)] + 1;
    if (c0 < 1 || c0 >= cl.rows())
        return;
    Grid &g = lapList(slot, lap);
    const int p = num(cl, c0, trycol::FirstLapRow + lap - 1);

    if (p < 1 || p >= g.rows()) {
        // The lap has no ranking row (retired before the start, or a lap the rider is listed
        // through but never rode).
        const int t = num(cl, c0, trycol::LapsDone) - 1;
        cl.setTextMatrix(c0, trycol::LapsDone, QString::number(t));
        colourClassRow(cl, c0, RowState::Default);
        if (lap < lapCount && lap < kMaxLaps)
            cl.setTextMatrix(c0, trycol::FirstLap + lap, QString());
        if (t >= 0 && t < kMaxLaps)
            cl.setTextMatrix(c0, trycol::FirstLap + t, kNextLapMark);
        recountProgress(slot);
        return;
    }

    const TiedRun tied = tiedRun(g, p);
    if (tied.size() == 2) {
        // The one rider left of the removed rider's pair is no longer tied.
        const int v = tied.first + tied.last - p;
        if (isPlainRank(g.textMatrix(v, ridercol::Rank)))
            g.setTextMatrix(v, ridercol::Rank, QString::number(tied.first));
        g.setTextMatrix(v, ridercol::FixedOrder, QStringLiteral("0"));
        g.setCellForeColor(v, ridercol::Rank, 0);
        putHandOrder(lap, num(g, v, ridercol::TryShowRow));
    }

    const int c = num(g, p, ridercol::TryShowRow);
    if (c >= 1 && c < cl.rows()) {
        cl.setTextMatrix(c, trycol::FirstLapRow + lap - 1, QString());
        // The lap rank of a lap that is no longer registered goes with it.
        cl.setTextMatrix(c, trycol::FirstLapRank + lap - 1, QString());
        cl.setTextMatrix(c, trycol::LapsDone, QString::number(lap - 1));
        if (lap < lapCount && lap < kMaxLaps)
            cl.setTextMatrix(c, trycol::FirstLap + lap, QString());
        if (lapCount >= lap) {
            cl.setTextMatrix(c, trycol::FirstLap + lap - 1, kNextLapMark);
            recountProgress(slot);
        }
        colourClassRow(cl, c, RowState::Default);
    }

    g.removeItem(p);
    for (int i = p; i < g.rows(); ++i) {
        const int row = num(g, i, ridercol::TryShowRow);
        if (row >= 1 && row < cl.rows())
            cl.setTextMatrix(row, trycol::FirstLapRow + lap - 1, QString::number(i));
        const QString t = g.textMatrix(i, ridercol::Rank);
        if (!t.isEmpty() && isPlainRank(t)) {
            if (num(g, i, ridercol::FixedOrder) > kDeclaredTie)
                showDeclaredRank(lap, i, true);
            else
                g.setTextMatrix(i, ridercol::Rank, QString::number(i));
        }
    }
    keepDisqualifiedInOpeningOrder(g, cl, lap);
    RankLap(slot, lap);
}

void LapRanking::RankLap(int slot, int lap)
{
    using namespace ranksearch;
    const Grid &g = lapList(slot, lap);
    const int count = g.rows() - 1;
    if (count < 1)
        return;
    std::vector<RankRecord> records(std::size_t(count) + 1);
    for (int i = 1; i <= count; ++i) {
        RankRecord &rec = records[std::size_t(i)];
        rec.bib = g.textMatrix(i, ridercol::Bib);
        rec.lapKey = g.textMatrix(i, ridercol::LapKey);
        rec.status = g.textMatrix(i, ridercol::Status);
        rec.classRow = num(g, i, ridercol::TryShowRow);
    }
    RankQuickSort(records, 1, count);
    for (int i = 1; i <= count; ++i) {
        RankRecord &rec = records[std::size_t(i)];
        rec.rank = i;
        if (i > 1) {
            const RankRecord &prev = records[std::size_t(i - 1)];
            // A disqualified rider never shares the rank of a rider who is not.
            const bool sameStanding = (leadingNumber(rec.status) == kStatusDisqualified) ==
                                      (leadingNumber(prev.status) == kStatusDisqualified);
            if (sameStanding && rec.lapKey == prev.lapKey)
                rec.rank = prev.rank;
        }
    }
    Grid &cl = classList(slot);
    QHash<QString, int> rowOfBib;
    for (int r = cl.rows() - 1; r >= 1; --r)
        rowOfBib.insert(cl.textMatrix(r, trycol::Bib), r); // the first row of a bib wins
    for (int i = 1; i <= count; ++i) {
        const RankRecord &rec = records[std::size_t(i)];
        // The row the ranking list names, when it holds this bib: two riders of a class may
        // share a bib, and each keeps a rank of its own.
        int row = rec.classRow;
        if (row < 1 || row >= cl.rows() || cl.textMatrix(row, trycol::Bib) != rec.bib) {
            const auto it = rowOfBib.constFind(rec.bib);
            row = it != rowOfBib.constEnd() ? *it : -1;
        }
        if (row >= 1)
            cl.setTextMatrix(row, trycol::FirstLapRank + lap - 1, QString::number(rec.rank));
    }
}

int LapRanking::CountRidersOnLap(int slot, int k) const
{
    const Grid &cl = classList(slot);
    const int col = trycol::FirstLap + k;
    int n = 0;
    for (int r = 1; r < cl.rows(); ++r) {
        if (cl.textMatrix(r, col) == kNextLapMark)
            ++n;
    }
    return n;
}

int LapRanking::CountFinishedRiders(int slot)
{
    const Grid &cl = classList(slot);
    const int lapCount = st_.SlotLapCount[std::size_t(slot)];
    int nonStarters = 0, finished = 0;
    riders_.beginPass();
    for (int j = 1; j < cl.rows(); ++j) {
        const int recordNo = num(cl, j, trycol::RecordNo);
        bool counted = false;
        for (int d = 0; d < lapCount && !counted; ++d) {
            if (riders_.lapMarks(recordNo, d + 1)
                    .left(st_.SlotSectionCount[std::size_t(slot)])
                    .contains(u'R')) {
                ++nonStarters;
                counted = true;
            } else if (cl.textMatrix(j, trycol::FirstLap + d) == kNextLapMark) {
                counted = true;
            }
        }
        if (!counted)
            ++finished;
    }
    riders_.endPass();
    st_.NonStartersPerClass[std::size_t(slot)] = nonStarters;
    return finished;
}

void LapRanking::recountProgress(int slot)
{
    const int lapCount = st_.SlotLapCount[std::size_t(slot)];
    auto &progress = st_.LapProgress[std::size_t(slot)];
    for (int k = 0; k < lapCount; ++k)
        progress[std::size_t(k)] = CountRidersOnLap(slot, k);
    progress[std::size_t(lapCount)] = CountFinishedRiders(slot);
}

void LapRanking::putHandOrder(int lap, int classRow)
{
    const int slot = st_.CurrentClassSlot;
    const Grid &cl = classList(slot);
    if (classRow < 1 || classRow >= cl.rows())
        return;
    const Grid &g = lapList(slot, lap);
    const int row = num(cl, classRow, trycol::FirstLapRow + lap - 1);
    const int value = (row >= 1 && row < g.rows()) ? num(g, row, ridercol::FixedOrder) : 0;
    riders_.putLapFixedOrder(num(cl, classRow, trycol::RecordNo), lap, value,
                             common::regulationStamp(st_.ClassRegulationKey[std::size_t(slot)]));
}

} // namespace scoring

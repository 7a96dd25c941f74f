#pragma once
// The main window's lists and counters set beside those a fresh open of its event file builds:
// every lap ranking list, every class list and the progress counters. A difference is reported
// with the slot, the list and the row texts of both sides.
#include "LoadedMeeting.h"
#include "MainWindowUi.h"

#include <QList>
#include <QStringList>
#include <QTest>

#include <algorithm>

namespace freshload {

// A rider's row in one lap's ranking list that a live registration leaves out on purpose (the
// laps between a retirement typed by hand and the class's last lap): the fresh side's row of
// that rider is not compared, nor the class list's cells of that lap.
struct LeftOut
{
    int slot;
    int classRow;
    int lap;
    bool operator==(const LeftOut &) const = default;
};

inline const QList<int> kRankingCols = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12};

inline bool leftOut(const QList<LeftOut> &out, int slot, int classRow, int lap)
{
    return out.contains(LeftOut{slot, classRow, lap});
}

// Rows 1.. of a lap's ranking list, without the rows left out.
inline QStringList rankingRows(const platform::Grid &g, int slot, int lap,
                               const QList<LeftOut> &out)
{
    QStringList rows;
    for (int r = 1; r < g.rows(); ++r) {
        if (leftOut(out, slot, int(g.value(r, scoring::ridercol::TryShowRow)), lap))
            continue;
        QStringList cells;
        for (int c : kRankingCols)
            cells << g.textMatrix(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// Rows 1.. of a class list. The link to a ranking row reads as the bib of the row it names, so
// that a row left out above it does not count; the laps done as a number (a load leaves it empty
// before lap 1, a deletion writes 0).
inline bool lapHasLeftOut(const QList<LeftOut> &out, int slot, int lap)
{
    return std::any_of(out.begin(), out.end(),
                       [&](const LeftOut &o) { return o.slot == slot && o.lap == lap; });
}

inline QStringList classRows(scoring::WorkingGrids &grids, int slot, const QList<LeftOut> &outs)
{
    using namespace scoring;
    const platform::Grid &g = grids.flxTryShow[std::size_t(slot)];
    QStringList rows;
    for (int r = 1; r < g.rows(); ++r) {
        QStringList cells;
        for (int c = trycol::Bib; c <= trycol::BibKey; ++c)
            cells << g.textMatrix(r, c);
        for (int lap = 1; lap <= kMaxLaps; ++lap) {
            if (leftOut(outs, slot, r, lap)) {
                cells << "-" << "-";
                continue;
            }
            const platform::Grid &list = grids.rankingList(slot, lap);
            const int p = int(g.value(r, trycol::FirstLapRow + lap - 1));
            const bool ranked = p >= 1 && p < list.rows();
            cells << (ranked ? "->" + list.textMatrix(p, ridercol::Bib) + "@" +
                                   list.textMatrix(p, ridercol::TryShowRow)
                             : QStringLiteral("none"));
            // A rider left out of a lap is counted in the lap ranks of the riders out of the
            // competition there (they rank after every rider still in it).
            const bool out = ranked && list.value(p, ridercol::Status) != 0;
            cells << (out && lapHasLeftOut(outs, slot, lap)
                          ? QStringLiteral("*")
                          : g.textMatrix(r, trycol::FirstLapRank + lap - 1));
        }
        cells << "done=" + QString::number(g.value(r, trycol::LapsDone));
        rows << cells.join(u'|');
    }
    return rows;
}

// The first difference between the window and a fresh open of path, or an empty text.
inline QString differenceFromFreshLoad(scoring::fomTrComMain &w, const QString &path,
                                       const QList<LeftOut> &out = {})
{
    using namespace scoring;
    loadedmeeting::Meeting fresh(path);
    if (!fresh.outcome.read)
        return QStringLiteral("the file did not load: ") + fresh.outcome.error;
    auto &live = scoringtest::ui(w);
    const auto differ = [](const QString &what, const QStringList &a, const QStringList &b) {
        return what + QStringLiteral("\n live:  ") + a.join(QStringLiteral("\n        ")) +
               QStringLiteral("\n fresh: ") + b.join(QStringLiteral("\n        "));
    };
    for (int slot = 0; slot < kClassSlots; ++slot) {
        for (int lap = 1; lap <= kMaxLaps; ++lap) {
            const QStringList a = rankingRows(live.grids.rankingList(slot, lap), slot, lap, out);
            const QStringList b = rankingRows(fresh.ranking(slot, lap), slot, lap, out);
            if (a != b)
                return differ(QStringLiteral("slot %1 lap %2 ranking").arg(slot).arg(lap), a, b);
        }
        const QStringList a = classRows(live.grids, slot, out);
        const QStringList b = classRows(*fresh.grids, slot, out);
        if (a != b)
            return differ(QStringLiteral("slot %1 class list").arg(slot), a, b);
    }
    if (live.mdl.LapProgress != fresh.state.LapProgress) {
        QStringList a, b;
        for (int s = 0; s < kClassSlots; ++s) {
            for (int k = 0; k <= kMaxLaps; ++k) {
                a << QString::number(live.mdl.LapProgress[std::size_t(s)][std::size_t(k)]);
                b << QString::number(fresh.state.LapProgress[std::size_t(s)][std::size_t(k)]);
            }
        }
        return differ(QStringLiteral("progress counters"), {a.join(u' ')}, {b.join(u' ')});
    }
    if (live.mdl.NonStartersPerClass != fresh.state.NonStartersPerClass)
        return QStringLiteral("non-starter counts differ");
    return QString();
}

} // namespace freshload

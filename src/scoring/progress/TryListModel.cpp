#include "scoring/progress/TryListModel.h"

#include "platform/Grid.h"
#include "scoring/WorkingGrids.h"

#include <algorithm>
#include <cmath>

namespace scoring::trylist {

QString riderLine(const QString &bib, const QString &name)
{
    return bib.rightJustified(3, QLatin1Char(' ')) + QStringLiteral("  ") + name;
}

ClassProgress progressOf(const CompetitionState &mdl, const platform::Grid &classList, int slot)
{
    ClassProgress p;
    const auto s = std::size_t(slot);
    p.laps = std::clamp(int(mdl.SlotLapCount[s]), 0, kMaxLaps);
    for (int k = 0; k < p.laps; ++k) {
        p.lapCounts[std::size_t(k)] = mdl.LapProgress[s][std::size_t(k)];
        p.rows = std::max(p.rows, p.lapCounts[std::size_t(k)]);
    }
    if (p.rows >= 1 && p.rows <= kMinimumRows)
        p.rows = kMinimumRows;
    if (p.rows == 0)
        return p;
    // A rider stands under the lap his class-list row marks as the one he rides next, the mark
    // the counters count: a rider out of the competition (retired or disqualified, also one who
    // never rode a lap) has none and is not listed, whatever his count of laps says.
    for (int j = 1; j <= mdl.RidersPerClass[s] && j < classList.rows(); ++j) {
        for (int k = 0; k < p.laps; ++k) {
            if (classList.textMatrix(j, trycol::FirstLap + k) != kNextLapMark)
                continue;
            p.riders[std::size_t(k)] << riderLine(classList.textMatrix(j, trycol::Bib),
                                                  classList.textMatrix(j, trycol::Name));
        }
    }
    return p;
}

ListGeometry geometryOf(int laps, int rows, int rowPixels, int charPixels, int baseHeightTwips)
{
    ListGeometry g;
    const int column = 20 * charPixels;
    g.windowWidthTwips = laps * column * 15 + 1250;
    g.baseWidthTwips = g.windowWidthTwips - 500;
    const int listPixels = rows * rowPixels + 10;
    g.listHeightTwips = listPixels * 15;
    if (rowPixels > 0) {
        const double below =
            double(listPixels) / rowPixels - double(baseHeightTwips) / rowPixels / 15.0;
        g.scrollMax = std::max(0, int(std::nearbyint(below)));
    }
    if (g.listHeightTwips <= baseHeightTwips) {
        g.listHeightTwips = baseHeightTwips;
        g.scrollBar = false;
    } else {
        g.scrollBar = true;
    }
    return g;
}

} // namespace scoring::trylist

#include "scoring/progress/TryListModel.h"

#include "platform/Grid.h"
#include "scoring/WorkingGrids.h"

#include <algorithm>
#include <cmath>

namespace scoring::trylist {

namespace {

int numberIn(const platform::Grid &g, int row, int col)
{
    return int(platform::Grid::leadingNumber(g.textMatrix(row, col)));
}

} // namespace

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
    for (int j = 1; j <= mdl.RidersPerClass[s] && j < classList.rows(); ++j) {
        // The next lap is the one after the laps registered; the lap before it must have put
        // the rider into its ranking (the bib key stands in for the start).
        const int g = numberIn(classList, j, trycol::LapsDone);
        if (g < 0 || g >= p.laps)
            continue;
        if (numberIn(classList, j, trycol::BibKey + g) <= 0)
            continue;
        p.riders[std::size_t(g)] << riderLine(classList.textMatrix(j, trycol::Bib),
                                              classList.textMatrix(j, trycol::Name));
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

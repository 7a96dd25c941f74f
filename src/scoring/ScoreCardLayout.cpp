/*
 * Computes the score card's whole geometry from eight layout values and a window scale, without
 * touching a grid. scoreCardGeometry first swaps in the defaults if nothing is stored, then takes
 * header texts and alignment from the format string, sets fonts and sizes, and hides unused
 * sections and laps. The card's outer size and the totals line are derived last, from the widths
 * and heights that remain.
 */
#include "ScoreCardLayout.h"

#include <QStringList>
#include <cfenv>
#include <cmath>

namespace scoring {

// One entry per column, separated by "|", so the count must match kScoreCardColumns and the order
// must match the column constants. The last four entries have no "^" and are therefore not
// centred.
const char *const kScoreCardFormat =
    "^ﾗｯﾌﾟ|^順位|^1 |^2 |^3 |^4 |^5 |^6 |^7 |^8 |^9 |^10|^11|^12|^13|^14|^15|^16|^17|^18|^19|"
    "^20|timeP|追加P|減点|ｸﾘｰﾝ";

ScoreCardSettings defaultScoreCardSettings()
{
    ScoreCardSettings s;
    s.ShowAllSections = 0;
    s.ShowAllLaps = 0;
    s.SectionsShown = 20;
    s.LapsShown = 4;
    s.ColumnScale = 5;
    s.RowScale = 5;
    s.FontLinked = -1;
    s.FixedFontSize = 10;
    return s;
}

ScoreCardSettings effectiveSettings(const ScoreCardSettings &settings)
{
    return hasStoredSettings(settings) ? settings : defaultScoreCardSettings();
}

int roundTwips(double twips)
{
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(twips));
}

static std::array<bool, kScoreCardColumns> centredColumns()
{
    std::array<bool, kScoreCardColumns> centred{};
    const QStringList parts = QString::fromUtf8(kScoreCardFormat).split(u'|');
    for (int c = 0; c < kScoreCardColumns && c < parts.size(); ++c)
        centred[c] = parts[c].startsWith(u'^');
    return centred;
}

std::array<QString, kScoreCardColumns> scoreCardHeaderTexts()
{
    std::array<QString, kScoreCardColumns> texts;
    const QStringList parts = QString::fromUtf8(kScoreCardFormat).split(u'|');
    for (int c = 0; c < kScoreCardColumns && c < parts.size(); ++c) {
        QString t = parts[c];
        // Only the alignment mark is dropped; the blank after a one-digit section number stays in
        // the text.
        if (t.startsWith(u'^'))
            t.remove(0, 1);
        texts[c] = t;
    }
    return texts;
}

ScoreCardGeometry scoreCardGeometry(const ScoreCardSettings &settings, float screenScale)
{
    const ScoreCardSettings s = effectiveSettings(settings);
    const double f = screenScale;
    ScoreCardGeometry g;
    g.headerTexts = scoreCardHeaderTexts();
    g.columnCentred = centredColumns();

    if (s.FontLinked == -1) {
        // The width divides in floating point but the size in whole numbers: at RowScale 5 and
        // factor 1 they are 3.375 and 9 points, and RowScale 4 to 7 all give 9.
        g.fontWidth = (s.ColumnScale / 8.0 + 2.75) * f;
        g.fontSize = (s.RowScale / 4 + 8) * f; // whole quotient of the row scale
    } else {
        g.fontWidth = 0;
        g.fontSize = s.FixedFontSize * f;
    }

    // At the default scales and factor 1 these give 583, 292, 558 and 320 twips. Each is rounded
    // before it is summed, so the card size adds up from the sizes the cells really get.
    const int wideColumn = roundTwips((s.ColumnScale * 500.0 / 30 + 500) * f);
    const int sectionColumn = roundTwips((s.ColumnScale * 250.0 / 30 + 250) * f);
    const int penaltyColumn = roundTwips((s.ColumnScale * 350.0 / 30 + 500) * f);
    const int row = roundTwips((s.RowScale * 240.0 / 15 + 240) * f);
    g.columnWidths[0] = g.columnWidths[1] = wideColumn;
    for (int c = kFirstSectionColumn; c < kFirstSectionColumn + kScoreCardSections; ++c)
        g.columnWidths[c] = sectionColumn;
    for (int c = kTimePenaltyColumn; c <= kCleansColumn; ++c)
        g.columnWidths[c] = penaltyColumn;
    g.rowHeights.fill(row);

    if (s.ShowAllSections == 0) {
        for (int sec = s.SectionsShown + 1; sec <= kScoreCardSections; ++sec) {
            // Section n sits in column n + 1, after lap and rank: with 15 sections shown, columns
            // 17 to 21 are hidden. A count above 20 leaves the loop without a pass.
            const int c = sec + 1;
            g.columnWidths[c] = 0;
            g.headerTexts[c] = QStringLiteral(" ");
        }
    }
    if (s.ShowAllLaps == 0) {
        for (int lap = s.LapsShown + 1; lap <= kScoreCardLaps; ++lap)
            g.rowHeights[lap] = 0;
    }

    // Summing has to follow the hiding above, so that hidden columns and rows take no room. The
    // defaults at factor 1 give 9338 by 1700 twips.
    g.cardWidth = 100;
    for (int w : g.columnWidths)
        g.cardWidth += w;
    g.cardHeight = 100;
    for (int h : g.rowHeights)
        g.cardHeight += h;

    for (int lap = 1; lap <= kScoreCardLaps; ++lap)
        g.lapLabels[lap] = QStringLiteral("Lap%1").arg(lap);

    // The totals line is placed from the card's right and bottom edges and takes its height from
    // lap 1's row, so that row must stay visible. At the defaults its left is 8122 and its top
    // 1640.
    g.totalTop = g.cardHeight - 60;
    g.totalLeft =
        g.cardWidth - g.columnWidths[kPointsColumn] - g.columnWidths[kAddedPenaltyColumn] - 100;
    g.totalWidth = g.columnWidths[kCleansColumn] + g.columnWidths[kTimePenaltyColumn] + 100;
    g.totalHeight = g.rowHeights[1] + 100;
    g.totalRowHeight = g.rowHeights[1];
    g.totalColumnWidths = {g.columnWidths[kPointsColumn], g.columnWidths[kCleansColumn]};
    return g;
}

} // namespace scoring

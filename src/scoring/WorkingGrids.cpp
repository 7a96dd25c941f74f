/*
 * Builds the grids behind the class lists, the lap ranking lists, the score card and the totals
 * line, and lays out their columns. The constructor fixes the row and column counts; the setup
 * functions then write widths, headings and alignments for a scale and can be run again for
 * another one. setupLapColumns belongs after setupTryShowGrid, which gives all four lap columns
 * their default width and heading again. Columns of width 0 are out of sight but still hold texts.
 */
#include "WorkingGrids.h"

#include <cmath>

namespace scoring {

using platform::Grid;

WorkingGrids::WorkingGrids()
{
    for (Grid &g : flxTryShow) {
        g.setCols(trycol::Count);
        g.setRows(1);
        g.setFixedRows(1);
        g.setFixedCols(0);
    }
    for (Grid &g : flxRiderShow) {
        g.setCols(ridercol::Count);
        g.setRows(1);
        g.setFixedRows(1);
        g.setFixedCols(0);
    }
    MSFlexGrid1.setRows(kScoreCardRows);
    MSFlexGrid1.setCols(kScoreCardColumns);
    MSFlexGrid1.setFixedRows(1);
    MSFlexGrid1.setFixedCols(1);
    flxTotal.setRows(1);
    flxTotal.setCols(2);
    flxTotal.setFixedRows(0);
    flxTotal.setFixedCols(0);
}

int scaledTwips(double twips, double scale)
{
    // nearbyint follows the current rounding mode, by default halves to even: at scale 0.75 a
    // width of 550 is 412.5 and gives 412, while 450 is 337.5 and gives 338.
    return int(std::nearbyint(twips * scale));
}

double listFontSize(double scale)
{
    return 9.0 * scale;
}

int setupRiderShowGrid(Grid &g, double s)
{
    using namespace ridercol;
    // A grid with more columns keeps them; one with fewer is grown first, since the loops below
    // address all 13.
    if (g.cols() < Count)
        g.setCols(Count);
    g.setColAlignment(Rank, platform::AlignRightCenter);
    g.setColAlignment(Bib, platform::AlignRightCenter);
    static const int widths[Count] = {500, 550, 1400, 500, 500, 0, 550, 550, 0, 0, 0, 0, 0};
    for (int c = 0; c < Count; ++c)
        g.setColWidth(c, scaledTwips(widths[c], s));
    static const char *const heads[Count] = {"順位",       "ｾﾞｯｹﾝ", "氏  名", "減点",   "ｸﾘｰﾝ",
                                             "",           "Ｇ 計", "Ｃ 計",  "     *", "     ",
                                             "flxTryShow", "",      ""};
    for (int c = 0; c < Count; ++c)
        g.setTextMatrix(0, c, QString::fromUtf8(heads[c]));
    for (int c = 0; c <= TotalPoints; ++c)
        g.setFixedAlignment(c, platform::AlignCenterCenter);
    return g.widthOfCols(0, TotalCleans) + 360;
}

int setupTryShowGrid(Grid &g, double s)
{
    using namespace trycol;
    if (g.cols() < Count)
        g.setCols(Count);
    g.setColAlignment(Bib, platform::AlignRightCenter);
    g.setColWidth(Bib, scaledTwips(550, s));
    g.setColWidth(Name, scaledTwips(1400, s));
    for (int c = FirstLap; c < FirstLap + kMaxLaps; ++c)
        g.setColWidth(c, scaledTwips(450, s));
    for (int c = RecordNo; c < Count; ++c)
        g.setColWidth(c, 0);
    g.setTextMatrix(0, Bib, QStringLiteral("ｾﾞｯｹﾝ"));
    g.setTextMatrix(0, Name, QStringLiteral("氏  名"));
    for (int lap = 1; lap <= kMaxLaps; ++lap)
        g.setTextMatrix(0, FirstLap + lap - 1, QString::number(lap) + QLatin1Char('L'));
    for (int c = RecordNo; c < Count; ++c)
        g.setTextMatrix(0, c, QStringLiteral(" "));
    for (int c = 0; c <= RecordNo; ++c)
        g.setFixedAlignment(c, platform::AlignCenterCenter);
    for (int c = FirstLap; c < FirstLap + kMaxLaps; ++c)
        g.setColAlignment(c, platform::AlignCenterCenter);
    // At scale 1 this is 550 + 1400 + 4 * 450 + 370 = 4120; the 370 is not scaled.
    return g.widthOfCols(0, RecordNo) + 370;
}

int lapColumnWidth(int laps, double scale)
{
    // Three columns of 600 take the same 1800 twips as four of 450.
    return scaledTwips(laps <= 3 ? 600 : 450, scale);
}

void setupLapColumns(Grid &g, int n, double scale)
{
    using namespace trycol;
    const int w = lapColumnWidth(n, scale);
    for (int lap = 1; lap <= n && lap <= kMaxLaps; ++lap) {
        g.setColWidth(FirstLap + lap - 1, w);
        g.setTextMatrix(0, FirstLap + lap - 1, QString::number(lap) + QLatin1Char('L'));
    }
    // Column n + 2 is the first past the last lap in use: with n = 2, columns 4 and 5 are hidden
    // here and the headings of columns 4 to 12 are blanked below.
    for (int c = n + 2; c <= FirstLap + kMaxLaps - 1; ++c)
        g.setColWidth(c, 0);
    for (int c = n + 2; c <= LapsDone; ++c)
        g.setTextMatrix(0, c, QStringLiteral(" "));
}

} // namespace scoring

// Column layout and texts of the working grids, and the screen-size arithmetic.
#include "TestSupport.h"

#include "scoring/ScreenLayout.h"
#include "scoring/WorkingGrids.h"

#include <QTest>

using namespace scoring;

// Checks the column setup of the two kinds of working grid and the pure size functions without
// opening a window. Each grid test builds its own WorkingGrids, runs a setup function on one grid
// and reads back headings, widths and the returned total width. Lap columns are adjusted on a grid
// that setupTryShowGrid has already laid out.
class TstScoringGrids : public QObject
{
    Q_OBJECT

private slots:
    void rankingListColumns();
    void classListColumns();
    void lapColumnsFollowLapCount_data();
    void lapColumnsFollowLapCount();
    void screenSizes();
};

void TstScoringGrids::rankingListColumns()
{
    WorkingGrids g;
    platform::Grid &list = g.rankingList(2, 3);
    // Slot 2 counts from 0 and lap 3 from 1; with four laps to a slot, 2 * 4 + (3 - 1) = 10.
    QCOMPARE(&list, &g.flxRiderShow[10]);
    const int width = setupRiderShowGrid(list, 1.0);
    const QStringList heads = {"順位",  "ｾﾞｯｹﾝ",  "氏  名", "減点",       "ｸﾘｰﾝ", "", "Ｇ 計",
                               "Ｃ 計", "     *", "     ",  "flxTryShow", "",     ""};
    QCOMPARE(list.cols(), heads.size());
    for (int c = 0; c < heads.size(); ++c)
        QCOMPARE(list.textMatrix(0, c), heads[c]);
    const int widths[] = {500, 550, 1400, 500, 500, 0, 550, 550, 0, 0, 0, 0, 0};
    for (int c = 0; c < 13; ++c)
        QCOMPARE(list.colWidth(c), widths[c]);
    // The returned width is the sum of the visible columns plus a fixed 360: 4550 + 360 = 4910.
    QCOMPARE(width, 500 + 550 + 1400 + 500 + 500 + 550 + 550 + 360);
    QCOMPARE(list.rows(), 1);
    // At 1.28 every width is scaled and rounded.
    setupRiderShowGrid(list, 1.28);
    // A second setup starts again from the base widths: 1400 * 1.28 = 1792.
    QCOMPARE(list.colWidth(2), 1792);
    QCOMPARE(list.colWidth(0), 640);
}

void TstScoringGrids::classListColumns()
{
    WorkingGrids g;
    platform::Grid &list = g.flxTryShow[0];
    const int width = setupTryShowGrid(list, 1.0);
    QCOMPARE(list.cols(), 17);
    QCOMPARE(list.textMatrix(0, 0), QString("ｾﾞｯｹﾝ"));
    QCOMPARE(list.textMatrix(0, 1), QString("氏  名"));
    QCOMPARE(list.textMatrix(0, 2), QString("1L"));
    QCOMPARE(list.textMatrix(0, 5), QString("4L"));
    for (int c = 6; c < 17; ++c) {
        // A hidden column's heading is one space, not an empty string.
        QCOMPARE(list.textMatrix(0, c), QString(" "));
        QCOMPARE(list.colWidth(c), 0);
    }
    QCOMPARE(width, 550 + 1400 + 4 * 450 + 0 + 370);
}

void TstScoringGrids::lapColumnsFollowLapCount_data()
{
    QTest::addColumn<int>("laps");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QStringList>("heads");
    QTest::newRow("4 laps") << 4 << QList<int>{450, 450, 450, 450}
                            << QStringList{"1L", "2L", "3L", "4L"};
    // Three columns of 600 fill the same 1800 as four of 450; with two laps the width stays at
    // 600.
    QTest::newRow("3 laps") << 3 << QList<int>{600, 600, 600, 0}
                            << QStringList{"1L", "2L", "3L", " "};
    QTest::newRow("2 laps") << 2 << QList<int>{600, 600, 0, 0} << QStringList{"1L", "2L", " ", " "};
}

void TstScoringGrids::lapColumnsFollowLapCount()
{
    QFETCH(int, laps);
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, heads);
    WorkingGrids g;
    platform::Grid &list = g.flxTryShow[1];
    setupTryShowGrid(list, 1.0);
    setupLapColumns(list, laps, 1.0);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(list.colWidth(2 + i), widths[i]);
        QCOMPARE(list.textMatrix(0, 2 + i), heads[i]);
    }
    for (int c = 6; c <= 12; ++c)
        QCOMPARE(list.textMatrix(0, c), QString(" "));
    // Back to four laps: the hidden columns come back.
    setupLapColumns(list, 4, 1.0);
    // Column 5 had width 0 in the 3 and 2 lap rows, so both its width and heading must be
    // restored.
    QCOMPARE(list.colWidth(5), 450);
    QCOMPARE(list.textMatrix(0, 5), QString("4L"));
}

void TstScoringGrids::screenSizes()
{
    QCOMPARE(layout::effectiveSize(0, 15360), 2);
    QCOMPARE(layout::effectiveSize(0, 19200), 5);
    // 7 is outside the sizes 1 to 5 and is treated like 0: the screen width decides. A valid size
    // such as 3 is kept.
    QCOMPARE(layout::effectiveSize(7, 15360), 2);
    QCOMPARE(layout::effectiveSize(3, 19200), 3);
    QCOMPARE(layout::sizeFactor(2, 0), 1.28f);
    // Size 5 follows the width: 17200 / 8600 = 2.0.
    QCOMPARE(layout::sizeFactor(5, 8600 * 2), 2.0f);
    QCOMPARE(layout::scaledFontSize(9, 1.61f), 14);
    QCOMPARE(layout::scaledFontSize(9, 2.3f), 20);
    // Font sizes are truncated, not rounded. 2.3f lies just below 2.3, so the product is about
    // 22.9999995 and gives 22; multiplying in float would give 23.
    QCOMPARE(layout::scaledFontSize(10, 2.3f), 22);
    QCOMPARE(layout::scaledFontSize(12, 1.28f), 15);
}

QTEST_MAIN(TstScoringGrids)
#include "tst_scoring_grids.moc"

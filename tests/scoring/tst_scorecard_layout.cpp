// Score-card layout arithmetic: defaults, hidden sections and laps, fonts and scales.
#include "scoring/ScoreCardLayout.h"

#include <QtTest>
#include <numeric>

using namespace scoring;

// Checks the score-card layout arithmetic through the returned geometry alone. A test takes the
// default settings, changes the few fields it is about, passes them with a window scale to
// scoreCardGeometry, and compares widths, heights, fonts and texts with figures worked out by
// hand. Columns 0 and 1 lead the card, 2 to 21 hold the twenty sections and 22 to 25 close it; row
// 0 is the header and rows 1 to 4 are the laps. Each test builds its own settings, so none depends
// on the order of running.
class TestScoreCardLayout : public QObject
{
    Q_OBJECT
private slots:
    void defaultCard();
    void emptySettingsLayOutDefaults();
    void hiddenSections_data();
    void hiddenSections();
    void hiddenLaps();
    void fonts_data();
    void fonts();
    void scaledWindowKeepsProportions();
    void halvesRoundToEven();
};

void TestScoreCardLayout::defaultCard()
{
    const ScoreCardGeometry g = scoreCardGeometry(defaultScoreCardSettings(), 1.0f);
    QCOMPARE(g.columnWidths[0], 583);
    QCOMPARE(g.columnWidths[1], 583);
    // Section columns: 5 * 250 / 30 + 250 = 291.67, rounded to 292.
    for (int c = 2; c <= 21; ++c)
        QCOMPARE(g.columnWidths[c], 292);
    // Closing columns: 5 * 350 / 30 + 500 = 558.33, rounded to 558.
    for (int c = 22; c <= 25; ++c)
        QCOMPARE(g.columnWidths[c], 558);
    for (int r = 0; r < 5; ++r)
        QCOMPARE(g.rowHeights[r], 320);
    // The width adds up the rounded columns plus a border of 100: 2 * 583 + 20 * 292 + 4 * 558 +
    // 100 = 9338. The height is 5 * 320 + 100 = 1700.
    QCOMPARE(g.cardWidth, 9338);
    QCOMPARE(g.cardHeight, 1700);
    QCOMPARE(g.fontSize, 9.0);
    QCOMPARE(g.fontWidth, 3.375);
    // Two closing columns plus 100 give 1216 and one row plus 100 gives 420. The left edge is 9338
    // - 1216 = 8122, and the top overlaps the card by 60: 1700 - 60 = 1640.
    QCOMPARE(g.totalWidth, 1216);
    QCOMPARE(g.totalHeight, 420);
    QCOMPARE(g.totalLeft, 8122);
    QCOMPARE(g.totalTop, 1640);
    QCOMPARE(g.totalRowHeight, 320);
    QCOMPARE(g.totalColumnWidths[0], 558);
    QCOMPARE(g.totalColumnWidths[1], 558);
    QCOMPARE(g.headerTexts[0], QStringLiteral("ﾗｯﾌﾟ"));
    QCOMPARE(g.headerTexts[2], QStringLiteral("1 "));
    QCOMPARE(g.headerTexts[21], QStringLiteral("20"));
    QCOMPARE(g.headerTexts[23], QStringLiteral("追加P"));
    QCOMPARE(g.headerTexts[25], QStringLiteral("ｸﾘｰﾝ"));
    QVERIFY(g.columnCentred[0] && g.columnCentred[21]);
    QVERIFY(!g.columnCentred[22] && !g.columnCentred[25]);
    QCOMPARE(g.lapLabels[1], QStringLiteral("Lap1"));
    QCOMPARE(g.lapLabels[4], QStringLiteral("Lap4"));
}

void TestScoreCardLayout::emptySettingsLayOutDefaults()
{
    const ScoreCardSettings empty;
    // Default-constructed settings count as not stored, which is what makes effectiveSettings put
    // the defaults in their place.
    QVERIFY(!hasStoredSettings(empty));
    QCOMPARE(effectiveSettings(empty), defaultScoreCardSettings());
    const ScoreCardGeometry a = scoreCardGeometry(empty, 1.0f);
    const ScoreCardGeometry b = scoreCardGeometry(defaultScoreCardSettings(), 1.0f);
    QCOMPARE(a.columnWidths, b.columnWidths);
    QCOMPARE(a.cardWidth, 9338);
    const ScoreCardSettings d = defaultScoreCardSettings();
    QCOMPARE(int(d.ShowAllSections), 0);
    QCOMPARE(int(d.ShowAllLaps), 0);
    QCOMPARE(int(d.SectionsShown), 20);
    QCOMPARE(int(d.LapsShown), 4);
    QCOMPARE(int(d.ColumnScale), 5);
    QCOMPARE(int(d.RowScale), 5);
    QCOMPARE(int(d.FontLinked), -1);
    QCOMPARE(int(d.FixedFontSize), 10);
}

void TestScoreCardLayout::hiddenSections_data()
{
    QTest::addColumn<int>("showAll");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("visible");
    QTest::newRow("12 of 20 hidden") << 0 << 12 << 12;
    // ShowAllSections overrides the count: 12 stays in SectionsShown, yet all 20 columns keep
    // their width.
    QTest::newRow("12 shown all") << 1 << 12 << 20;
    QTest::newRow("one section") << 0 << 1 << 1;
    QTest::newRow("all twenty") << 0 << 20 << 20;
}

void TestScoreCardLayout::hiddenSections()
{
    QFETCH(int, showAll);
    QFETCH(int, shown);
    QFETCH(int, visible);
    ScoreCardSettings s = defaultScoreCardSettings();
    s.ShowAllSections = std::uint8_t(showAll);
    s.SectionsShown = std::uint8_t(shown);
    const ScoreCardGeometry g = scoreCardGeometry(s, 1.0f);
    for (int sec = 1; sec <= 20; ++sec) {
        // Two columns come before the sections, so section 1 is column 2 and section 20 is column
        // 21.
        const int c = sec + 1;
        if (sec <= visible) {
            QCOMPARE(g.columnWidths[c], 292);
            // One-digit headers carry padding, as in "1 ", so they are trimmed before the
            // comparison.
            QCOMPARE(g.headerTexts[c].trimmed(), QString::number(sec));
        } else {
            // A hidden section keeps its column index with width 0, so the closing columns stay at
            // 22 to 25; its header is one blank, not an empty text.
            QCOMPARE(g.columnWidths[c], 0);
            QCOMPARE(g.headerTexts[c], QStringLiteral(" "));
        }
    }
    // With 12 visible, eight columns drop out: 9338 - 8 * 292 = 7002.
    QCOMPARE(g.cardWidth, 9338 - (20 - visible) * 292);
    // The totals line stays under the last two columns.
    QCOMPARE(g.totalLeft + g.totalWidth, g.cardWidth);
}

void TestScoreCardLayout::hiddenLaps()
{
    ScoreCardSettings s = defaultScoreCardSettings();
    s.LapsShown = 2;
    ScoreCardGeometry g = scoreCardGeometry(s, 1.0f);
    QCOMPARE(g.rowHeights[3], 0);
    QCOMPARE(g.rowHeights[4], 0);
    // The header row and two laps remain: 3 * 320 + 100 = 1060, and the totals move up with the
    // card to 1000.
    QCOMPARE(g.cardHeight, 3 * 320 + 100);
    QCOMPARE(g.totalTop, 3 * 320 + 100 - 60);
    s.ShowAllLaps = 1;
    g = scoreCardGeometry(s, 1.0f);
    QCOMPARE(g.cardHeight, 1700);
}

void TestScoreCardLayout::fonts_data()
{
    QTest::addColumn<int>("linked");
    QTest::addColumn<int>("rowScale");
    QTest::addColumn<int>("columnScale");
    QTest::addColumn<float>("scale");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("width");
    QTest::newRow("row scale 7 gives 9 points") << -1 << 7 << 5 << 1.0f << 9.0 << 3.375;
    // Both linked widths fit columnScale / 8 + 2.75: 16 gives 4.75 and 5 gives 3.375.
    QTest::newRow("row scale 8") << -1 << 8 << 16 << 1.0f << 10.0 << 4.75;
    QTest::newRow("fixed 0") << 0 << 5 << 5 << 1.0f << 10.0 << 0.0;
    // Only -1 links the font to the scales here; 10 behaves as 0 does, with the fixed size 10 and
    // width 0.
    QTest::newRow("other value is fixed") << 10 << 5 << 5 << 1.0f << 10.0 << 0.0;
    // The expected size widens the float 1.28f, because the double 1.28 differs by more than
    // QCOMPARE tolerates.
    QTest::newRow("fixed scaled") << 0 << 5 << 5 << 1.28f << 10 * double(1.28f) << 0.0;
}

void TestScoreCardLayout::fonts()
{
    QFETCH(int, linked);
    QFETCH(int, rowScale);
    QFETCH(int, columnScale);
    QFETCH(float, scale);
    QFETCH(double, size);
    QFETCH(double, width);
    ScoreCardSettings s = defaultScoreCardSettings();
    s.FontLinked = std::int16_t(linked);
    s.RowScale = std::uint8_t(rowScale);
    s.ColumnScale = std::uint8_t(columnScale);
    const ScoreCardGeometry g = scoreCardGeometry(s, scale);
    QCOMPARE(g.fontSize, size);
    QCOMPARE(g.fontWidth, width);
}

void TestScoreCardLayout::scaledWindowKeepsProportions()
{
    const ScoreCardGeometry g = scoreCardGeometry(defaultScoreCardSettings(), 2.3f);
    // (5*500/30+500)*2.3 = 1341.67, (5*250/30+250)*2.3 = 670.83, (5*350/30+500)*2.3 = 1284.17
    QCOMPARE(g.columnWidths[0], 1342);
    QCOMPARE(g.columnWidths[2], 671);
    QCOMPARE(g.columnWidths[22], 1284);
    QCOMPARE(g.rowHeights[0], 736);
    const int sum = std::accumulate(g.columnWidths.begin(), g.columnWidths.end(), 0);
    // The border of 100 does not grow with the scale: the rounded columns sum to 21240, so the
    // card is 21340 wide.
    QCOMPARE(g.cardWidth, sum + 100);
}

void TestScoreCardLayout::halvesRoundToEven()
{
    // Rounding halves upwards would give 293 here; the 293.5 case alone could not tell the two
    // rules apart.
    QCOMPARE(roundTwips(292.5), 292);
    QCOMPARE(roundTwips(293.5), 294);
    // Row scale 1 at scale 1.25: (16+240)*1.25 = 320 exactly; column scale 3:
    // (3*250/30+250)*1 = 275 exactly; scale 3 columns 0/1: 550.
    ScoreCardSettings s = defaultScoreCardSettings();
    s.ColumnScale = 3;
    const ScoreCardGeometry g = scoreCardGeometry(s, 1.0f);
    QCOMPARE(g.columnWidths[0], 550);
    QCOMPARE(g.columnWidths[2], 275);
    QCOMPARE(g.columnWidths[22], 535);
}

// The guiless main creates no GUI application, so the layout code has to work without a display or
// font metrics.
QTEST_GUILESS_MAIN(TestScoreCardLayout)
#include "tst_scorecard_layout.moc"

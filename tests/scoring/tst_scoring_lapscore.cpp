// The scoring rule: points per mark, tie-break counts and the two rank keys.
#include "scoring/ranking/LapScore.h"

#include <QTest>

using scoring::LapScore;

// Checks the lap scoring function and its two text helpers by giving it strings of section marks
// and comparing the points, counts and rank keys it leaves in a LapScore. A key is the points
// right-aligned in four characters, then one character per tie-break count (cleans, ones, twos,
// threes and, at depth 4, misses), each being "~" minus the count. A plain ascending text sort of
// keys therefore gives the ranking. Tests with several laps reuse one record and pass the previous
// lap's cumulative key into the next call.
class TestLapScore : public QObject
{
    Q_OBJECT

private slots:
    void marks_data();
    void marks();
    void workedExample();
    void retiredLapsLeaveRecordUnchanged_data();
    void retiredLapsLeaveRecordUnchanged();
    void disqualifiedRiderIsScoredWithRetireFlag();
    void depthFourCountsMisses();
    void keyOrderIsRankOrder();
    void pointsTextKeepsLastFourDigits();
    void lapThreeBuildsOnLapTwo();
};

// One lap of ten sections: points, the counts carried in the key, and the key itself.
void TestLapScore::marks_data()
{
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("lapPoints");
    QTest::addColumn<int>("cleans");
    QTest::addColumn<int>("special");
    QTest::addColumn<QString>("key");

    // Ten cleans give "t", ten places below "~" in character order, so a larger count sorts
    // earlier.
    QTest::newRow("clean") << "0000000000" << 0 << 10 << 0 << "   0t~~~";
    QTest::newRow("ones") << "1111111111" << 10 << 0 << 0 << "  10~t~~";
    QTest::newRow("twos") << "2222222222" << 20 << 0 << 0 << "  20~~t~";
    QTest::newRow("threes") << "3333333333" << 30 << 0 << 0 << "  30~~~t";
    QTest::newRow("fives") << "5555555555" << 50 << 0 << 0 << "  50~~~~";
    QTest::newRow("escapes") << "EEEEEEEEEE" << 50 << 0 << 0 << "  50~~~~";
    QTest::newRow("misses") << "XXXXXXXXXX" << 100 << 0 << 0 << " 100~~~~";
    QTest::newRow("special") << "**********" << 200 << 0 << 200 << " 200~~~~";
    // A blank is a closed section: it costs no points, but it is not counted as a clean either.
    QTest::newRow("closed") << "          " << 0 << 0 << 0 << "   0~~~~";
    QTest::newRow("unknown mark scores nothing") << "0Q00000000" << 0 << 9 << 0 << "   0u~~~";
    // 1+2+3+5+5+10+20 = 46 points. The two cleans give "|", and the single one, two and three give
    // "}" each. The 5, E, X and * add points but have no count at depth 3.
    QTest::newRow("mixed") << "0123 5EX*0" << 46 << 2 << 20 << "  46|}}}";
    // Only the class's sections count: marks beyond them are ignored.
    QTest::newRow("beyond sections") << "0000000000XXXXX" << 0 << 10 << 0 << "   0t~~~";
    // A retirement mark left beyond the sections (the count was lowered) retires nothing.
    QTest::newRow("R beyond sections") << "0000000000R" << 0 << 10 << 0 << "   0t~~~";
    QTest::newRow("- beyond sections") << "1111111111-" << 10 << 0 << 0 << "  10~t~~";
    QTest::newRow("/ beyond sections") << "0000000000/" << 0 << 10 << 0 << "   0t~~~";
}

void TestLapScore::marks()
{
    QFETCH(QString, marks);
    QFETCH(int, lapPoints);
    QFETCH(int, cleans);
    QFETCH(int, special);
    QFETCH(QString, key);
    LapScore s;
    // On lap 1 with an empty previous key the cumulative key must equal the lap key, so one
    // expected key serves both checks below.
    scoring::computeLapScore(marks, s, 1, false, 10, 3, QString());
    QCOMPARE(int(s.LapPoints), lapPoints);
    QCOMPARE(int(s.Cleans), cleans);
    QCOMPARE(int(s.SpecialPoints), special);
    QCOMPARE(s.LapKey, key);
    QCOMPARE(s.CumulativeKey, key);
    QCOMPARE(int(s.CumulativeCleans), cleans);
    // Every point must land in exactly one category. A mark added to the total but to no category,
    // or to two, breaks this sum.
    QCOMPARE(int(s.LapPoints), s.OnePoints + s.TwoPoints + s.ThreePoints + s.FivePoints +
                                   s.EscapePoints + s.MissPoints + s.SpecialPoints);
}

void TestLapScore::workedExample()
{
    LapScore s;
    // 1+2+3+5+5+10 = 26 points and four cleans, hence "z", four below "~".
    scoring::computeLapScore("0010235E0X", s, 1, false, 10, 3, QString());
    QCOMPARE(int(s.LapPoints), 26);
    QCOMPARE(int(s.Cleans), 4);
    QCOMPARE(int(s.OnePoints), 1);
    QCOMPARE(int(s.TwoPoints), 2);
    QCOMPARE(int(s.ThreePoints), 3);
    QCOMPARE(int(s.FivePoints), 5);
    QCOMPARE(int(s.EscapePoints), 5);
    QCOMPARE(int(s.MissPoints), 10);
    QCOMPARE(s.LapKey, QString("  26z}}}"));
    QCOMPARE(s.CumulativeKey, QString("  26z}}}"));

    // The next call replaces CumulativeKey, so the value after lap 1 is kept here to be passed in
    // as the base of lap 2.
    const QString afterLap1 = s.CumulativeKey;
    s.TimePenalty = 1;
    scoring::computeLapScore("0000000000", s, 2, false, 10, 3, afterLap1);
    QCOMPARE(int(s.LapPoints), 0);
    // The time penalty enters the keys but not LapPoints: a lap of ten cleans has 0 points and a
    // key starting with 1.
    QCOMPARE(s.LapKey, QString("   1t~~~"));
    // 26 + 0 + 1 = 27 points, and 4 + 10 = 14 cleans give "p". The other counts stay as lap 1 left
    // them.
    QCOMPARE(s.CumulativeKey, QString("  27p}}}"));
    QCOMPARE(int(s.CumulativeCleans), 14);

    LapScore d4;
    scoring::computeLapScore("0010235E0X", d4, 1, false, 10, 4, QString());
    // Depth 4 appends the count of misses; the single X gives the last "}".
    QCOMPARE(d4.LapKey, QString("  26z}}}}"));
}

void TestLapScore::retiredLapsLeaveRecordUnchanged_data()
{
    QTest::addColumn<QString>("marks");
    QTest::addColumn<bool>("retireFlag");
    QTest::addColumn<int>("disqualified");
    QTest::newRow("retired during") << "00-0000000" << false << 0;
    QTest::newRow("retired before start") << "RRRRRRRRRR" << false << 0;
    QTest::newRow("retire flag, not disqualified") << "0000000000" << true << 0;
    // Disqualification cancels only the retire flag. A retirement mark within the sections still
    // retires the lap.
    QTest::newRow("disqualified with R") << "R000000000" << true << 1;
    // A "/" is read as a "-": its lap is a retired lap.
    QTest::newRow("slash") << "00/0000000" << false << 0;
    QTest::newRow("slash, every section") << "//////////" << false << 0;
    QTest::newRow("disqualified with slash") << "00000000/0" << true << 1;
}

void TestLapScore::retiredLapsLeaveRecordUnchanged()
{
    QFETCH(QString, marks);
    QFETCH(bool, retireFlag);
    QFETCH(int, disqualified);
    LapScore s;
    // Lap 1 fills the record with ten ones, so that a retired lap 2 wrongly scored, or cleared to
    // zero, would show up in the comparisons.
    scoring::computeLapScore("1111111111", s, 1, false, 10, 3, QString());
    s.Disqualified = static_cast<qint16>(disqualified);
    const LapScore before = s;
    scoring::computeLapScore(marks, s, 2, retireFlag, 10, 3, before.CumulativeKey);
    QCOMPARE(s.LapKey, before.LapKey);
    QCOMPARE(s.CumulativeKey, before.CumulativeKey);
    QCOMPARE(int(s.LapPoints), int(before.LapPoints));
    QCOMPARE(int(s.OnePoints), int(before.OnePoints));
    QCOMPARE(int(s.Cleans), int(before.Cleans));
}

// For a disqualified rider the retire flag alone does not stop the scoring: the same flag without
// Disqualified would leave the record untouched.
void TestLapScore::disqualifiedRiderIsScoredWithRetireFlag()
{
    LapScore s;
    s.Disqualified = 1;
    scoring::computeLapScore("3333333333", s, 1, true, 10, 3, QString());
    QCOMPARE(int(s.LapPoints), 30);
    QCOMPARE(s.LapKey, QString("  30~~~t"));
}

void TestLapScore::depthFourCountsMisses()
{
    LapScore a, b;
    scoring::computeLapScore("XX55500000", a, 1, false, 10, 4, QString());
    scoring::computeLapScore("X55E500000", b, 1, false, 10, 4, QString());
    QCOMPARE(int(a.LapPoints), 35);
    QCOMPARE(int(b.LapPoints), 30);
    // Equal points: more misses sorts first with depth 4 ...
    LapScore c;
    scoring::computeLapScore("XXE5 00000", c, 1, false, 10, 4, QString());
    LapScore e;
    scoring::computeLapScore("X55EE00000", e, 1, false, 10, 4, QString());
    QCOMPARE(int(c.LapPoints), int(e.LapPoints));
    // Both laps have 30 points and five cleans, so only the last character differs: two misses
    // give "|", one gives "}", and "|" sorts first.
    QVERIFY(c.LapKey < e.LapKey);
    QCOMPARE(c.LapKey.size(), 9);
    // ... and with depth 3 the two keys are identical.
    LapScore c3, e3;
    scoring::computeLapScore("XXE5 00000", c3, 1, false, 10, 3, QString());
    scoring::computeLapScore("X55EE00000", e3, 1, false, 10, 3, QString());
    QCOMPARE(c3.LapKey, e3.LapKey);
    // "E" and "5" change no count.
    QCOMPARE(c3.LapKey.mid(4), QString("y~~~"));
    // A depth beyond four keeps five counts at most.
    LapScore d9;
    scoring::computeLapScore("XXE5 00000", d9, 1, false, 10, 9, QString());
    QCOMPARE(d9.LapKey, c.LapKey);
}

void TestLapScore::keyOrderIsRankOrder()
{
    // Fewer points first; for equal points more cleans, then more ones ... first.
    const QStringList laps = {"0000000000", "0000000001", "0000000011", "0000000003",
                              "0000000102", "0000001110", "5555555555", "**********"};
    QStringList keys;
    for (const QString &m : laps) {
        LapScore s;
        scoring::computeLapScore(m, s, 1, false, 10, 3, QString());
        keys << s.LapKey;
    }
    QStringList sorted = keys;
    sorted.sort();
    // The list is written in rank order, so sorting the keys as text must change nothing.
    QCOMPARE(sorted, keys);
}

void TestLapScore::pointsTextKeepsLastFourDigits()
{
    QCOMPARE(scoring::pointsText(7), QString("   7"));
    QCOMPARE(scoring::pointsText(1234), QString("1234"));
    // The text never grows past four characters, which keeps the counts at fixed positions in a
    // key; the leading digit is dropped instead.
    QCOMPARE(scoring::pointsText(12345), QString("2345"));
    // Reading stops at the first character that is not part of the number, so the points can be
    // taken straight from a key. Text without a leading number gives 0.
    QCOMPARE(scoring::leadingNumber("  26z}}}"), 26);
    QCOMPARE(scoring::leadingNumber(""), 0);
    QCOMPARE(scoring::leadingNumber("ﾘﾀｲｱ"), 0);
    QCOMPARE(scoring::leadingNumber("  -3"), -3);
}

void TestLapScore::lapThreeBuildsOnLapTwo()
{
    LapScore s;
    scoring::computeLapScore("0000011111", s, 1, false, 10, 3, QString());
    const QString k1 = s.CumulativeKey;
    s.AddedPenalty = 5;
    scoring::computeLapScore("0000022222", s, 2, false, 10, 3, k1);
    // Lap 1 gives 5 points; lap 2 adds 10 for its twos and 5 for the added penalty, making 20. Ten
    // cleans give "t", five ones and five twos give "y" each.
    QCOMPARE(s.CumulativeKey, QString("  20tyy~"));
    const QString k2 = s.CumulativeKey;
    // The penalty of lap 2 is already inside k2. Left in the record, it would be added again to
    // lap 3.
    s.AddedPenalty = 0;
    scoring::computeLapScore("3000000000", s, 3, false, 10, 3, k2);
    QCOMPARE(s.LapKey, QString("   3u~~}"));
    // 20 + 3 = 23 points, and 10 + 9 = 19 cleans give "k"; the three of this lap turns the last
    // "~" into "}".
    QCOMPARE(s.CumulativeKey, QString("  23kyy}"));
    QCOMPARE(int(s.CumulativeCleans), 19);
}

// The guiless main creates no GUI application, so these tests run without a display.
QTEST_GUILESS_MAIN(TestLapScore)
#include "tst_scoring_lapscore.moc"

/*
 * Checks the bib number and regulation key rules against fixed expected values, without opening an
 * event file. Tables feed the sort key, display text and saturation tests one row at a time, while
 * the inverse and key tests work out their own cases. The key built from class settings is a
 * double, and the stamp is its 32-bit form.
 */
#include "TestSupport.h"
#include "common/BibRules.h"
#include "common/EventFile.h"

#include <QtTest>

#include <limits>

using namespace common;

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for its
// namesake, which then runs once per row.
class TestBibRules : public QObject
{
    Q_OBJECT
private slots:
    void sortKey_data();
    void sortKey();
    void sortKeyIsItsOwnInverse();
    void displayText_data();
    void displayText();
    void regulationKey();
    void regulationStampSaturates_data();
    void regulationStampSaturates();
};

void TestBibRules::sortKey_data()
{
    QTest::addColumn<int>("zno");
    QTest::addColumn<bool>("lowFirst");
    QTest::addColumn<int>("key");
    QTest::newRow("5 low first") << 5 << true << 1005;
    QTest::newRow("1005 low first") << 1005 << true << 5;
    // 1000 is still on the adding side, so it gives 2000 and not 0; subtraction starts at 1001.
    QTest::newRow("1000 low first") << 1000 << true << 2000;
    QTest::newRow("1099 low first") << 1099 << true << 99;
    QTest::newRow("999 low first") << 999 << true << 1999;
    QTest::newRow("0 low first") << 0 << true << 1000;
    QTest::newRow("5 plain") << 5 << false << 5;
    QTest::newRow("1005 plain") << 1005 << false << 1005;
    QTest::newRow("1099 plain") << 1099 << false << 1099;
}

void TestBibRules::sortKey()
{
    QFETCH(int, zno);
    QFETCH(bool, lowFirst);
    QFETCH(int, key);
    QCOMPARE(ZnoSwap1099(zno, lowFirst), key);
}

void TestBibRules::sortKeyIsItsOwnInverse()
{
    // Every stored bib comes back from its key, and with low bibs first every leading-zero bib
    // sorts before every plain one.
    int maxLow = std::numeric_limits<int>::min();
    int minPlain = std::numeric_limits<int>::max();
    for (int zno = 1; zno <= 1099; ++zno) {
        // 1000 is neither a leading-zero bib nor a plain one, and the else branch below would
        // count it as plain.
        if (zno == 1000)
            continue;
        for (bool low : {false, true})
            QCOMPARE(ZnoSwap1099(ZnoSwap1099(zno, low), low), zno);
        const int key = ZnoSwap1099(zno, true);
        if (zno > 1000)
            maxLow = std::max(maxLow, key);
        else
            minPlain = std::min(minPlain, key);
    }
    // Leading-zero bibs 1001 to 1099 take keys 1 to 99 and plain bibs 1 to 999 take 1001 to 1999,
    // so 99 is compared with 1001.
    QVERIFY(maxLow < minPlain);
}

void TestBibRules::displayText_data()
{
    QTest::addColumn<int>("zno");
    QTest::addColumn<QString>("text");
    QTest::newRow("7") << 7 << " 7";
    QTest::newRow("1") << 1 << " 1";
    QTest::newRow("10") << 10 << " 10";
    QTest::newRow("42") << 42 << " 42";
    QTest::newRow("99") << 99 << " 99";
    QTest::newRow("100") << 100 << "100";
    QTest::newRow("305") << 305 << "305";
    QTest::newRow("999") << 999 << "999";
    // Above 1000 the excess is shown behind one zero: 1005 gives "05" and 1012 gives "012".
    QTest::newRow("1001") << 1001 << "01";
    QTest::newRow("1005") << 1005 << "05";
    QTest::newRow("1009") << 1009 << "09";
    QTest::newRow("1010") << 1010 << "010";
    QTest::newRow("1012") << 1012 << "012";
    QTest::newRow("1099") << 1099 << "099";
    QTest::newRow("0") << 0 << " 0";
}

void TestBibRules::displayText()
{
    QFETCH(int, zno);
    QFETCH(QString, text);
    QCOMPARE(ZnoCH099(zno), text);
}

void TestBibRules::regulationKey()
{
    // 20 * 100000000 + 4 * 10000000 + 291 * 10000 + 291 * 10 + 5 = 2042912915.
    QCOMPARE(ClassRegulationKey(20, 4, 291, 291, 5), 2042912915.0);
    QCOMPARE(regulationStamp(ClassRegulationKey(20, 4, 291, 291, 5)), 2042912915);

    EventHeader h;
    h.layout = HeaderLayout::SixClass;
    h.SlotSectionCounts[2] = 20;
    h.SlotLapCounts[2] = 4;
    h.PenaltyOverLimits = {291, 291};
    h.RankingOption = 5;
    QCOMPARE(ClassRegulationKey(h, 2), 2042912915.0);
    // Counts not set are taken as stored (0).
    QCOMPARE(ClassRegulationKey(h, 0), 2912915.0);
    // Slots run from 0 to 5; an index outside them gives key 0.
    QCOMPARE(ClassRegulationKey(h, 6), 0.0);
    QCOMPARE(ClassRegulationKey(h, -1), 0.0);
}

void TestBibRules::regulationStampSaturates_data()
{
    QTest::addColumn<double>("key");
    QTest::addColumn<int>("stamp");
    constexpr int kMax = std::numeric_limits<qint32>::max();
    constexpr int kMin = std::numeric_limits<qint32>::min();
    // 10748 is the largest first limit that fits with 20 sections and 4 laps: 10749 would make
    // 2147490000, past 2147483647.
    QTest::newRow("P1 10748 fits") << ClassRegulationKey(20, 4, 10748, 0, 0) << 2147480000;
    QTest::newRow("P1 10749 held at max") << ClassRegulationKey(20, 4, 10749, 0, 0) << kMax;
    QTest::newRow("P1 32767 held at max") << ClassRegulationKey(20, 4, 32767, 32767, 255) << kMax;
    QTest::newRow("255 sections held at max") << ClassRegulationKey(255, 255, 0, 0, 0) << kMax;
    QTest::newRow("exact max") << double(kMax) << kMax;
    // -32768 * 10000 - 32768 * 10 = -328007680.
    QTest::newRow("negative P1 fits") << ClassRegulationKey(0, 0, -32768, -32768, 0) << -328007680;
    QTest::newRow("below min") << -1e12 << kMin;
    QTest::newRow("half rounds to even") << 2.5 << 2;
    // NaN compares false with both bounds, so a range check alone would not catch it.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestBibRules::regulationStampSaturates()
{
    QFETCH(double, key);
    QFETCH(int, stamp);
    QCOMPARE(regulationStamp(key), stamp);
}

QTEST_MAIN(TestBibRules)
#include "tst_bibrules.moc"

// Lap ranking lists, lap ranks and progress counters, driven through the grids.
#include "RankingFixture.h"
#include "scoring/ranking/RankingSearch.h"
#include "scoring/tiebreak/TieBreak.h"

#include <QTest>

using rankfixture::Competition;
using namespace scoring;

namespace {

// Marks of ten sections worth the given points in ones and the rest clean.
QString lapOf(int ones)
{
    return QString(ones, u'1') + QString(10 - ones, u'0');
}

// bib, 1L, 2L, 3L, laps registered, row in lap 1 and lap-1 rank of a class-list row.
QString rowOf(Competition &c, int row)
{
    QStringList cells;
    for (int col : {0, 2, 3, 4, 12, 8, 13})
        cells << c.cl().textMatrix(row, col);
    return cells.join(u'|');
}

} // namespace

class TestRanking : public QObject
{
    Q_OBJECT

private slots:
    void searches();
    void searchesInTheOpeningsOrder();
    void quickSortOrderOfEqualKeys_data();
    void quickSortOrderOfEqualKeys();
    void lapRanksShareEqualKeys();
    void equalCumulativeKeysStayUnranked();
    void pairLosesTieWhenOneIsRemoved();
    void displayedPointsLeaveOutSpecialSection();
    void retiredAndDisqualifiedRows();
    void disqualifiedWithRetirementMark();
    void retiredBeforeStartHasNoRow();
    void insertionAtTopRenumbers();
    void declaredTieKeepsFirstRank();
    void storedRowOrdersKeepTiesUnranked();
    void removalRelinksClassList();
    void removingTheLastLapGivesItBack();
    void lapAlreadyRankedIsNotEnteredTwice();
    void progressCounters();
    void disqualifiedRowsDoNotMisplaceBetterRiders();
    void disqualifiedNeighbourNeverTiesOrMarks();
    void disqualifiedRidersTieOnlyOnTheirOwnKeys();
    void disqualifiedRiderNeverSharesAWinnersLapRank();
    void selectedRiderSharingABib();
};

// A list as the opening orders it: retired riders without a scored lap before the other retired
// ones, disqualified riders by their real keys, one who never scored by his hand order where the
// others' points stand. The searches of a live change find tie groups and places in that order.
void TestRanking::searchesInTheOpeningsOrder()
{
    platform::Grid g(1, 13, 1, 0);
    // cumulative key, hand order, status, class-list row
    const QList<std::tuple<QString, int, int, int>> rows = {
        {"   0}~~~", 0, 0, 1},    {"8100", 1, 8100, 2},     {"8100", 2, 8100, 3},
        {"8100}~~~", 0, 8100, 4}, {"", 0, 9100, 5},         {"", 0, 9100, 6},
        {"   0}~~~", 0, 9100, 7}, {"   2~~}~", 4, 9100, 8}, {"   2~~}~", 5, 9100, 9},
        {"", 7, 9100, 10}};
    for (const auto &[key, hand, status, classRow] : rows) {
        const int r = g.addItem(QString());
        g.setTextMatrix(r, 8, key);
        g.setTextMatrix(r, 9, QString::number(hand));
        g.setTextMatrix(r, 10, QString::number(classRow));
        g.setTextMatrix(r, 12, QString::number(status));
    }
    for (int r = 2; r <= 10; ++r)
        QVERIFY(ranksearch::openingKey(g, r - 1, 8) <= ranksearch::openingKey(g, r, 8));
    // A live row of a key goes after the key's group, whatever its hand orders: key, insert
    // place.
    const QList<std::tuple<QString, int>> groups = {{"8100", 4},
                                                    {"8100}~~~", 5},
                                                    {"9100   0}~~~", 8},
                                                    {"9100   2~~}~", 10},
                                                    {"9100   1~~~~", 8}};
    for (const auto &[key, place] : groups)
        QCOMPARE(ranksearch::GridTieLast(g, key, 8, 10, 0), place);
    // One who never scored goes where the opening puts him: by his hand order among the points,
    // by his class-list row among equal keys.
    QCOMPARE(ranksearch::GridOpeningPlace(g, "9100   0", 4, 8, 10), 5);
    QCOMPARE(ranksearch::GridOpeningPlace(g, "9100   0", 11, 8, 10), 7);
    QCOMPARE(ranksearch::GridOpeningPlace(g, "9100   3", 11, 8, 10), 10);
    QCOMPARE(ranksearch::GridOpeningPlace(g, "9100   9", 1, 8, 10), 11);
    // Tied runs as the list stands: the two who never scored at the top of the disqualified
    // riders tie with each other only; the one below the others' points stands alone.
    QCOMPARE(ranksearch::tiedRun(g, 5).first, 5);
    QCOMPARE(ranksearch::tiedRun(g, 6).last, 6);
    QCOMPARE(ranksearch::tiedRun(g, 9).first, 8);
    QCOMPARE(ranksearch::tiedRun(g, 10).size(), 1);
    QCOMPARE(ranksearch::tiedRun(g, 1).size(), 1);
    QCOMPARE(ranksearch::tiedRun(g, 2).last, 3);
    // The riders who never scored, wherever they stand.
    QCOMPARE(ranksearch::unscoredDisqualifiedRows(g, 10), std::vector<int>({5, 6, 10}));
    QCOMPARE(ranksearch::unscoredDisqualifiedRows(g, 9), std::vector<int>({5, 6}));
    // The opening's order of two rows: by key, then by class-list row.
    QVERIFY(ranksearch::opensBefore(g, 5, 6, 8));
    QVERIFY(!ranksearch::opensBefore(g, 6, 5, 8));
    QVERIFY(ranksearch::opensBefore(g, 9, 10, 8));
    QVERIFY(!ranksearch::opensBefore(g, 5, 5, 8));

    // A hand order that moves a rider who never scored puts him where a fresh open does, his
    // class-list link following.
    platform::Grid cl(12, 13, 1, 0);
    g.setTextMatrix(6, 9, "3");
    QVERIFY(ranksearch::keepDisqualifiedInOpeningOrder(g, cl, 1));
    QStringList order;
    for (int r = 5; r <= 10; ++r)
        order << g.textMatrix(r, 10);
    QCOMPARE(order.join(u' '), QString("5 7 8 9 6 10"));
    QCOMPARE(cl.textMatrix(6, trycol::FirstLapRow), QString("9"));
    QVERIFY(!ranksearch::keepDisqualifiedInOpeningOrder(g, cl, 1));

    // A rider of 9990 points stands after the disqualified riders: they are put in order among
    // the rows they hold, and he keeps his.
    const int last = g.addItem(QStringLiteral("11"));
    g.setTextMatrix(last, 8, "9990}~~~");
    g.setTextMatrix(last, 9, "0");
    g.setTextMatrix(last, 10, "11");
    g.setTextMatrix(last, 12, "0");
    QVERIFY(ranksearch::opensBefore(g, 10, last, 8));
    g.setTextMatrix(5, 9, "9");
    QVERIFY(ranksearch::keepDisqualifiedInOpeningOrder(g, cl, 1));
    order.clear();
    for (int r = 5; r <= 11; ++r)
        order << g.textMatrix(r, 10);
    QCOMPARE(order.join(u' '), QString("7 8 9 6 10 5 11"));
    QCOMPARE(g.textMatrix(11, 0), QString("11"));
    QCOMPARE(cl.textMatrix(5, trycol::FirstLapRow), QString("10"));
    QCOMPARE(cl.textMatrix(10, trycol::FirstLapRow), QString("9"));
}

void TestRanking::quickSortOrderOfEqualKeys_data()
{
    // Riders as "bib:lap key"; a bib starting "DQ" is a disqualified rider (status 9100, sorted by
    // "9100~~~~" whatever his lap key). The sort is not stable: riders with equal keys come out
    // in the order its partitioning leaves them, which decides the lap ranks of disqualified
    // riders.
    QTest::addColumn<QStringList>("riders");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("three equal keys reversed")
        << QStringList{"R1:   4~~~~", "R2:   4~~~~", "R3:   4~~~~"}
        << QStringList{"R3", "R2", "R1"};
    QTest::newRow("four equal keys, halves swapped")
        << QStringList{"R1:   4~~~~", "R2:   4~~~~", "R3:   4~~~~", "R4:   4~~~~"}
        << QStringList{"R3", "R4", "R1", "R2"};
    QTest::newRow("three disqualified")
        << QStringList{"DQ1:   1~~~~", "DQ2:   2~~~~", "DQ3:   3~~~~"}
        << QStringList{"DQ3", "DQ2", "DQ1"};
    QTest::newRow("disqualified after the others")
        << QStringList{"DQ1:   3~~~~", "R1:  10~~~~", "DQ2:   1~~~~", "R2:   5~~~~"}
        << QStringList{"R2", "R1", "DQ1", "DQ2"};
}

void TestRanking::quickSortOrderOfEqualKeys()
{
    QFETCH(QStringList, riders);
    QFETCH(QStringList, sorted);
    std::vector<ranksearch::RankRecord> records(std::size_t(riders.size()) + 1);
    for (qsizetype i = 0; i < riders.size(); ++i) {
        const QStringList parts = riders[i].split(u':');
        ranksearch::RankRecord &r = records[std::size_t(i) + 1];
        r.bib = parts[0];
        r.lapKey = parts[1];
        r.status = parts[0].startsWith(u"DQ") ? QStringLiteral("9100") : QStringLiteral("0");
    }
    ranksearch::RankQuickSort(records, 1, int(riders.size()));
    QStringList order;
    for (std::size_t i = 1; i < records.size(); ++i)
        order << records[i].bib;
    QCOMPARE(order.join(u' '), sorted.join(u' '));
}

void TestRanking::searches()
{
    platform::Grid g(1, 13, 1, 0);
    const QStringList keys = {"   5~~~~", "   7~~~~", "   7~~~~", "   9~~~~"};
    for (const QString &k : keys) {
        const int r = g.addItem(QString());
        g.setTextMatrix(r, 8, k);
        g.setTextMatrix(r, 9, QString::number(r));
        g.setTextMatrix(r, 12, "0");
        g.setTextMatrix(r, 7, QString::number(r * 10));
    }
    QCOMPARE(ranksearch::GridTieLast(g, "   7~~~~", 8, 4, 0), 4);
    QCOMPARE(ranksearch::GridTieLast(g, "   1~~~~", 8, 4, 0), 1);
    QCOMPARE(ranksearch::GridTieLast(g, "  10~~~~", 8, 4, 0), 5);
    QCOMPARE(ranksearch::GridTieLast(g, "   1~~~~", 8, 0, 0), 1);
    // The group of a row: its run of tied neighbours.
    for (int r : {2, 3}) {
        QCOMPARE(ranksearch::tiedRun(g, r).first, 2);
        QCOMPARE(ranksearch::tiedRun(g, r).last, 3);
    }
    QCOMPARE(ranksearch::tiedRun(g, 1).size(), 1);
    QCOMPARE(ranksearch::tiedRun(g, 4).size(), 1);
    QCOMPARE(ranksearch::tiedRun(g, 5).size(), 0);
    // With width 4 the hand order takes part: "   7~~~~   2" sits after row 2 ("...   2").
    QCOMPARE(ranksearch::GridTieLast(g, "   7~~~~   2", 8, 4, 4), 3);
    QCOMPARE(ranksearch::GridTieLast(g, "   7~~~~   1", 8, 4, 4), 2);
    QCOMPARE(ranksearch::handOrderText(10003, 4), QString("0003"));
    QCOMPARE(ranksearch::handOrderText(7, 4), QString("   7"));
    QCOMPARE(ranksearch::handOrderText(7, 0), QString());
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(ranksearch::GridFindValue(g, i * 10, 7, 4), i);
    QCOMPARE(ranksearch::GridFindValue(g, 25, 7, 4), -1);
    QCOMPARE(ranksearch::GridFindValue(g, 10, 7, 0), -1);
}

void TestRanking::lapRanksShareEqualKeys()
{
    Competition c;
    for (int bib : {1, 2, 3, 4, 5})
        c.addRider(0, bib);
    c.registerLap(0, 1, 1, lapOf(9));
    c.registerLap(0, 2, 1, lapOf(5));
    c.registerLap(0, 3, 1, lapOf(7));
    c.registerLap(0, 4, 1, lapOf(5));
    // Lap ranks in class-list column 13, by bib order 1..5 (bib 5 has not ridden).
    QCOMPARE(c.classColumn(13), QStringList({"4", "1", "3", "1", ""}));
    // A disqualified rider with the best lap still gets the last lap rank.
    c.registerLap(0, 5, 1, lapOf(0), 0, true);
    QCOMPARE(c.classColumn(13), QStringList({"4", "1", "3", "1", "5"}));
    QCOMPARE(c.column(1, 1), QStringList({" 2", " 4", " 3", " 1", " 5"}));
    QCOMPARE(c.column(1, 0), QStringList({"", "", "3", "4", "失格"}));
}

void TestRanking::equalCumulativeKeysStayUnranked()
{
    Competition c;
    for (int bib : {1, 2, 3, 4})
        c.addRider(0, bib);
    c.registerLap(0, 4, 1, lapOf(1));
    c.registerLap(0, 1, 1, lapOf(3));
    c.registerLap(0, 2, 1, lapOf(3));
    c.registerLap(0, 3, 1, lapOf(3));
    QCOMPARE(c.column(1, 1), QStringList({" 4", " 1", " 2", " 3"}));
    QCOMPARE(c.column(1, 0), QStringList({"1", "", "", ""}));
    QCOMPARE(c.column(1, 9), QStringList({"0", "2", "3", "4"}));
    for (int bib : {1, 2, 3})
        QCOMPARE(c.stored(0, bib).fixedOrder[0], bib + 1);
    QCOMPARE(c.stored(0, 4).orderWrites, 0);
}

void TestRanking::pairLosesTieWhenOneIsRemoved()
{
    Competition c;
    for (int bib : {1, 2, 3})
        c.addRider(0, bib);
    c.registerLap(0, 1, 1, lapOf(1));
    c.registerLap(0, 2, 1, lapOf(4));
    c.registerLap(0, 3, 1, lapOf(4));
    QCOMPARE(c.column(1, 0), QStringList({"1", "", ""}));
    c.removeLap(0, 2, 1);
    QCOMPARE(c.column(1, 1), QStringList({" 1", " 3"}));
    QCOMPARE(c.column(1, 0), QStringList({"1", "2"}));
    QCOMPARE(c.column(1, 9), QStringList({"0", "0"}));
    QCOMPARE(c.stored(0, 3).fixedOrder[0], 0);
    // The removed rider rides lap 1 again.
    const int row = c.classRowOf(0, 2);
    QCOMPARE(c.cl().textMatrix(row, 2), QString("⇒"));
    QCOMPARE(c.cl().textMatrix(row, 8), QString());
    QCOMPARE(c.cl().textMatrix(row, 12), QString("0"));
    QCOMPARE(c.state.LapProgress[0][0], 1);
}

void TestRanking::displayedPointsLeaveOutSpecialSection()
{
    Competition c;
    c.addRider(0, 8);
    c.registerLap(0, 8, 1, "*000000011", 3);
    platform::Grid &g = c.lap(1);
    QCOMPARE(g.textMatrix(1, 3), QString("5"));        // 2 + 3 time penalty, "*" left out
    QCOMPARE(g.textMatrix(1, 6), QString("5"));        // 25 - 20
    QCOMPARE(g.textMatrix(1, 8), QString("  25w|~~")); // the full key
    QCOMPARE(g.cellBackColor(1, 1), qint64(0xFFFFFF));
    QCOMPARE(g.cellBackColor(1, 11), qint64(0xFFFFFF));
    QCOMPARE(g.cellBackColor(1, 0), qint64(0));
}

void TestRanking::retiredAndDisqualifiedRows()
{
    Competition c(10, 3);
    for (int bib : {1, 2, 3})
        c.addRider(0, bib);
    c.registerLap(0, 1, 1, lapOf(2));
    c.registerLap(0, 2, 1, "000-000000");
    c.registerLap(0, 3, 1, lapOf(6), 0, true);
    QCOMPARE(c.column(1, 1), QStringList({" 1", " 2", " 3"}));
    QCOMPARE(c.column(1, 0), QStringList({"1", "ﾘﾀｲｱ", "失格"}));
    QCOMPARE(c.column(1, 3), QStringList({"2", "", "6"}));
    QCOMPARE(c.column(1, 6), QStringList({"2", "", "6"}));
    QVERIFY(c.column(1, 8)[1].startsWith("8100"));
    QVERIFY(c.column(1, 11)[1].startsWith("8100"));
    QCOMPARE(c.column(1, 8)[2], QString("   6zx~~"));
    QCOMPARE(c.column(1, 12), QStringList({"0", "8100", "9100"}));
    // Class list: "×" from lap 1 on for both, red on black.
    for (int bib : {2, 3}) {
        const int row = c.classRowOf(0, bib);
        QCOMPARE(c.cl().textMatrix(row, 2), QString("×"));
        QCOMPARE(c.cl().textMatrix(row, 3), QString("×"));
        QCOMPARE(c.cl().textMatrix(row, 4), QString("×"));
        QCOMPARE(c.cl().cellForeColor(row, 0), qint64(255));
        QCOMPARE(c.cl().cellBackColor(row, 5), qint64(1));
    }
    QCOMPARE(c.cl().textMatrix(c.classRowOf(0, 1), 3), QString("⇒"));
    QCOMPARE(c.cl().cellBackColor(c.classRowOf(0, 1), 0), qint64(0xFFFFFF));
    // Retired and disqualified riders count as finished.
    QCOMPARE(c.state.LapProgress[0][0], 0);
    QCOMPARE(c.state.LapProgress[0][1], 1);
    QCOMPARE(c.state.LapProgress[0][3], 2);
}

// A disqualified rider whose lap also holds a retirement mark stands as disqualified, behind the
// retired rider, whatever order the laps come in.
void TestRanking::disqualifiedWithRetirementMark()
{
    Competition c(10, 3);
    for (int bib : {1, 2, 3})
        c.addRider(0, bib);
    c.registerLap(0, 3, 1, "00-0000000", 0, true);
    c.registerLap(0, 2, 1, "000-000000");
    c.registerLap(0, 1, 1, lapOf(2));
    QCOMPARE(c.column(1, 1), QStringList({" 1", " 2", " 3"}));
    QCOMPARE(c.column(1, 0), QStringList({"1", "ﾘﾀｲｱ", "失格"}));
    QCOMPARE(c.column(1, 12), QStringList({"0", "8100", "9100"}));
    QVERIFY(c.column(1, 8)[1].startsWith("8100"));
    // Lap ranks in the class list: the disqualified rider is last.
    QCOMPARE(c.classColumn(13), QStringList({"1", "2", "3"}));
}

void TestRanking::retiredBeforeStartHasNoRow()
{
    Competition c(10, 2);
    c.addRider(0, 1);
    c.addRider(0, 2);
    c.registerLap(0, 1, 1, "RRRRRRRRRR");
    QCOMPARE(c.lap(1).rows(), 1);
    const int row = c.classRowOf(0, 1);
    QCOMPARE(c.cl().textMatrix(row, 2), QString("×"));
    QCOMPARE(c.cl().textMatrix(row, 3), QString("×"));
    QCOMPARE(c.state.NonStartersPerClass[0], 1);
    QCOMPARE(c.state.LapProgress[0][0], 1); // bib 2 still waits for lap 1
    QCOMPARE(c.state.LapProgress[0][2], 0); // the non-starter is not finished
    // Taking the lap out again gives the rider lap 1 back.
    c.removeLap(0, 1, 1);
    QCOMPARE(c.cl().textMatrix(row, 2), QString("⇒"));
    QCOMPARE(c.cl().textMatrix(row, 12), QString("0"));
    QCOMPARE(c.state.LapProgress[0][0], 2);
}

void TestRanking::insertionAtTopRenumbers()
{
    Competition c;
    for (int bib : {1, 2, 3, 4, 5})
        c.addRider(0, bib);
    c.registerLap(0, 1, 1, lapOf(3));
    c.registerLap(0, 2, 1, lapOf(5));
    c.registerLap(0, 3, 1, lapOf(5));
    c.registerLap(0, 4, 1, "-000000000");
    QCOMPARE(c.column(1, 0), QStringList({"1", "", "", "ﾘﾀｲｱ"}));
    c.registerLap(0, 5, 1, lapOf(0));
    QCOMPARE(c.column(1, 1), QStringList({" 5", " 1", " 2", " 3", " 4"}));
    QCOMPARE(c.column(1, 0), QStringList({"1", "2", "", "", "ﾘﾀｲｱ"}));
    // Class-list back-links follow the rows.
    for (int bib : {1, 2, 3, 4, 5}) {
        const int row = c.classRowOf(0, bib);
        const int p = c.cl().textMatrix(row, 8).toInt();
        QCOMPARE(c.lap(1).textMatrix(p, 1).trimmed(), QString::number(bib));
        QCOMPARE(c.lap(1).textMatrix(p, 10).toInt(), row);
    }
}

void TestRanking::declaredTieKeepsFirstRank()
{
    Competition c;
    for (int bib : {1, 2, 3, 4, 5})
        c.addRider(0, bib);
    // Replayed with width 4: bibs 2 and 3 were declared tied at rank 2.
    c.registerLap(0, 1, 1, lapOf(2), 0, false, 0, 4);
    c.registerLap(0, 2, 1, lapOf(4), 0, false, 20002, 4);
    c.registerLap(0, 3, 1, lapOf(4), 0, false, 20002, 4);
    QCOMPARE(c.column(1, 0), QStringList({"1", "2", "2"}));
    // A row above the group at opening: the group shows the rank of its first row; the replay
    // writes nothing.
    c.registerLap(0, 4, 1, lapOf(0), 0, false, 0, 4);
    QCOMPARE(c.column(1, 1), QStringList({" 4", " 1", " 2", " 3"}));
    QCOMPARE(c.column(1, 0), QStringList({"1", "2", "3", "3"}));
    QCOMPARE(c.column(1, 9), QStringList({"0", "0", "20002", "20002"}));
    QCOMPARE(c.lap(1).cellForeColor(3, 0), qint64(255));
    QCOMPARE(c.stored(0, 2).orderWrites, 0);
    // Live, a rider registered above the group moves it down, and the riders' records follow.
    c.registerLap(0, 5, 1, lapOf(1));
    QCOMPARE(c.column(1, 1), QStringList({" 4", " 5", " 1", " 2", " 3"}));
    QCOMPARE(c.column(1, 0), QStringList({"1", "2", "3", "4", "4"}));
    QCOMPARE(c.column(1, 9), QStringList({"0", "0", "0", "20004", "20004"}));
    for (int bib : {2, 3})
        QCOMPARE(c.stored(0, bib).fixedOrder[0], 20004);
    // A lap taken out above it moves it up again.
    c.removeLap(0, 4, 1);
    QCOMPARE(c.column(1, 1), QStringList({" 5", " 1", " 2", " 3"}));
    QCOMPARE(c.column(1, 0), QStringList({"1", "2", "3", "3"}));
    QCOMPARE(c.column(1, 9), QStringList({"0", "0", "20003", "20003"}));
    for (int bib : {2, 3})
        QCOMPARE(c.stored(0, bib).fixedOrder[0], 20003);
    QCOMPARE(c.stored(0, 1).orderWrites, 0);
    // A stored declared rank that is not the group's first row shows that row's rank at opening.
    Competition d;
    const struct
    {
        int ones;
        int handOrder;
    } stored[] = {{2, 0}, {4, 20003}, {4, 20003}};
    for (int bib = 1; bib <= 3; ++bib)
        d.addRider(0, bib);
    for (int bib = 1; bib <= 3; ++bib)
        d.registerLap(0, bib, 1, lapOf(stored[bib - 1].ones), 0, false, stored[bib - 1].handOrder,
                      4);
    QCOMPARE(d.column(1, 0), QStringList({"1", "2", "2"}));
    QCOMPARE(d.column(1, 9), QStringList({"0", "20003", "20003"}));
    QCOMPARE(d.stored(0, 2).orderWrites + d.stored(0, 3).orderWrites, 0);
    // Orders fixed by hand (10000 + rank) order the tied riders and show their row numbers.
    Competition h;
    for (int bib : {1, 2, 3})
        h.addRider(0, bib);
    h.registerLap(0, 1, 1, lapOf(4), 0, false, 10003, 4);
    h.registerLap(0, 2, 1, lapOf(4), 0, false, 10001, 4);
    h.registerLap(0, 3, 1, lapOf(4), 0, false, 10002, 4);
    QCOMPARE(h.column(1, 1), QStringList({" 2", " 3", " 1"}));
    QCOMPARE(h.column(1, 0), QStringList({"1", "2", "3"}));
    QCOMPARE(h.riders.records[2].orderWrites, 0); // the replay writes nothing
}

// A stored hand order under 10000 is the row the rider held in the tie, however far down the
// list: the tied riders stay unranked until the tie is settled, as with the first rows.
void TestRanking::storedRowOrdersKeepTiesUnranked()
{
    for (int first : {2, 99, 100, 150, 9997}) {
        Competition c;
        for (int bib : {1, 2, 3, 4})
            c.addRider(0, bib);
        c.registerLap(0, 1, 1, lapOf(2), 0, false, 0, 4);
        c.registerLap(0, 2, 1, lapOf(4), 0, false, first, 4);
        c.registerLap(0, 3, 1, lapOf(4), 0, false, first + 1, 4);
        c.registerLap(0, 4, 1, lapOf(4), 0, false, first + 2, 4);
        QVERIFY2(c.column(1, 1) == QStringList({" 1", " 2", " 3", " 4"}),
                 qPrintable(QString::number(first)));
        QVERIFY2(c.column(1, 0) == QStringList({"1", "", "", ""}),
                 qPrintable(QStringLiteral("hand orders from %1: %2")
                                .arg(first)
                                .arg(c.column(1, 0).join(u'|'))));
    }
}

void TestRanking::removalRelinksClassList()
{
    Competition c;
    for (int bib : {1, 2, 3, 4, 5, 6})
        c.addRider(0, bib);
    c.registerLap(0, 1, 1, lapOf(1));
    c.registerLap(0, 2, 1, lapOf(2));
    c.registerLap(0, 3, 1, lapOf(4));
    c.registerLap(0, 4, 1, lapOf(4));
    c.registerLap(0, 5, 1, "-000000000");
    c.registerLap(0, 6, 1, lapOf(7));
    c.removeLap(0, 2, 1);
    QCOMPARE(c.column(1, 1), QStringList({" 1", " 3", " 4", " 6", " 5"}));
    QCOMPARE(c.column(1, 0), QStringList({"1", "", "", "4", "ﾘﾀｲｱ"}));
    for (int r = 1; r < c.lap(1).rows(); ++r) {
        const int classRow = c.lap(1).textMatrix(r, 10).toInt();
        QCOMPARE(c.cl().textMatrix(classRow, 8).toInt(), r);
    }
    QCOMPARE(c.cl().textMatrix(c.classRowOf(0, 2), 8), QString());
    QCOMPARE(c.classColumn(13), QStringList({"1", "", "2", "2", "5", "4"}));
}

void TestRanking::removingTheLastLapGivesItBack()
{
    Competition c(10, 3);
    c.addRider(0, 1);
    c.addRider(0, 2);
    c.registerLap(0, 1, 1, lapOf(1));
    c.registerLap(0, 1, 2, lapOf(2));
    c.registerLap(0, 2, 1, lapOf(0));
    QCOMPARE(rowOf(c, 1), QString(" 1|||⇒|2|2|2"));
    c.removeLap(0, 1, 2);
    // Lap 2 is to be ridden again; its row, back-link and lap rank are gone.
    QCOMPARE(rowOf(c, 1), QString(" 1||⇒||1|2|2"));
    QCOMPARE(c.cl().textMatrix(1, 9), QString());
    QCOMPARE(c.cl().textMatrix(1, 14), QString());
    QCOMPARE(c.lap(2).rows(), 1);
    QCOMPARE(c.state.LapProgress[0][0], 0);
    QCOMPARE(c.state.LapProgress[0][1], 2);
    QCOMPARE(c.state.LapProgress[0][2], 0);
    QCOMPARE(c.cl().cellBackColor(1, 0), qint64(0));
}

void TestRanking::lapAlreadyRankedIsNotEnteredTwice()
{
    Competition c;
    c.addRider(0, 1);
    c.registerLap(0, 1, 1, lapOf(1));
    c.registerLap(0, 1, 1, lapOf(3));
    QCOMPARE(c.lap(1).rows(), 2);
    QCOMPARE(c.lap(1).textMatrix(1, 3), QString("1"));
}

void TestRanking::progressCounters()
{
    Competition c(10, 2);
    for (int bib : {1, 2, 3})
        c.addRider(0, bib);
    QCOMPARE(c.ranking->CountRidersOnLap(0, 0), 3);
    c.registerLap(0, 1, 1, lapOf(1));
    QCOMPARE(c.state.LapProgress[0][0], 2);
    QCOMPARE(c.state.LapProgress[0][1], 1);
    QCOMPARE(c.state.LapProgress[0][2], 0);
    c.registerLap(0, 1, 2, lapOf(1));
    QCOMPARE(c.state.LapProgress[0][1], 0);
    QCOMPARE(c.state.LapProgress[0][2], 1);
    QCOMPARE(c.cl().cellBackColor(c.classRowOf(0, 1), 0), qint64(1));
    QCOMPARE(c.cl().cellForeColor(c.classRowOf(0, 1), 0), qint64(0xE0E0E0));
    // An empty ranking list leaves the lap ranks alone.
    c.cl().setTextMatrix(1, 14, "7");
    c.ranking->RankLap(1, 2);
    QCOMPARE(c.cl().textMatrix(1, 14), QString("7"));
}

// Disqualified riders at the end of a list are never probed as a stop: a rider is placed by his
// key even when disqualified rows fill half the list.
void TestRanking::disqualifiedRowsDoNotMisplaceBetterRiders()
{
    Competition c;
    for (int bib = 1; bib <= 9; ++bib)
        c.addRider(0, bib);
    c.registerLap(0, 1, 1, lapOf(1));
    c.registerLap(0, 2, 1, lapOf(3));
    c.registerLap(0, 3, 1, lapOf(9));
    for (int bib = 4; bib <= 8; ++bib)
        c.registerLap(0, bib, 1, lapOf(bib - 4), 0, true);
    c.registerLap(0, 9, 1, lapOf(2));
    QCOMPARE(c.column(1, 1).mid(0, 4), QStringList({" 1", " 9", " 2", " 3"}));
    QCOMPARE(c.column(1, 0),
             QStringList({"1", "2", "3", "4", "失格", "失格", "失格", "失格", "失格"}));
    QCOMPARE(c.column(1, 12).mid(4), QStringList(5, "9100"));
    const QStringList ranks = c.classColumn(13);
    QCOMPARE(QStringList({ranks[0], ranks[1], ranks[2], ranks[8]}),
             QStringList({"1", "3", "4", "2"}));
    QStringList dq = ranks.mid(3, 5);
    dq.sort();
    QCOMPARE(dq, QStringList({"5", "6", "7", "8", "9"}));
    // The insert search orders disqualified rows last too.
    QCOMPARE(ranksearch::GridTieLast(c.lap(1), "   2t~~~", 8, 9, 0), 2);
}

// A disqualified rider whose real key equals another rider's neither ties with him nor gives him
// the "失格" text.
void TestRanking::disqualifiedNeighbourNeverTiesOrMarks()
{
    Competition c;
    for (int bib : {1, 2, 3, 4})
        c.addRider(0, bib);
    c.registerLap(0, 1, 1, lapOf(3));
    c.registerLap(0, 2, 1, lapOf(3), 0, true);
    c.registerLap(0, 3, 1, lapOf(3), 0, true);
    QCOMPARE(c.column(1, 0), QStringList({"1", "失格", "失格"}));
    QCOMPARE(c.column(1, 9), QStringList({"0", "2", "3"}));
    QCOMPARE(c.stored(0, 1).orderWrites, 0);
    c.registerLap(0, 4, 1, lapOf(5));
    QCOMPARE(c.column(1, 0), QStringList({"1", "2", "失格", "失格"}));
    // Lap ranks: the disqualified riders share a rank with each other, never with bib 1.
    QCOMPARE(c.classColumn(13), QStringList({"1", "3", "3", "2"}));
    // Taking bib 1's lap out leaves the disqualified pair alone.
    c.removeLap(0, 1, 1);
    QCOMPARE(c.column(1, 0), QStringList({"1", "失格", "失格"}));
    QCOMPARE(c.column(1, 9), QStringList({"0", "2", "3"}));
}

// Two disqualified riders whose keys differ only in points (the same marks, a time penalty for
// one of them) are not tied: no hand order is written and no tie is offered; equal real keys
// still tie.
void TestRanking::disqualifiedRidersTieOnlyOnTheirOwnKeys()
{
    Competition c;
    for (int bib : {1, 2, 3})
        c.addRider(0, bib);
    c.registerLap(0, 1, 1, lapOf(0), 0, true);
    c.registerLap(0, 2, 1, lapOf(0), 3, true);
    QCOMPARE(c.column(1, 0), QStringList({"失格", "失格"}));
    const QStringList keys = c.column(1, 8);
    QVERIFY(keys[0] != keys[1]);
    QCOMPARE(keys[0].mid(4), keys[1].mid(4));
    QVERIFY(!ranksearch::sameCumulativeKey(c.lap(1), 1, 2));
    QVERIFY(!tiebreak::isTiedRow(c.lap(1), 1));
    QCOMPARE(c.column(1, 9), QStringList({"0", "0"}));
    QCOMPARE(c.stored(0, 1).orderWrites + c.stored(0, 2).orderWrites, 0);
    c.registerLap(0, 3, 1, lapOf(0), 3, true);
    QCOMPARE(c.column(1, 1), QStringList({" 1", " 2", " 3"}));
    QVERIFY(ranksearch::sameCumulativeKey(c.lap(1), 2, 3));
}

// A disqualified rider whose lap key equals the best rider's is still ranked last for the lap,
// not beside the winner (two riders: lap ranks 1 and 2).
void TestRanking::disqualifiedRiderNeverSharesAWinnersLapRank()
{
    Competition c;
    for (int bib : {1, 2})
        c.addRider(0, bib);
    c.registerLap(0, 1, 1, lapOf(3));
    c.registerLap(0, 2, 1, lapOf(3), 0, true);
    QCOMPARE(c.classColumn(13), QStringList({"1", "2"}));
}

// Two riders of one class with the same bib: a live registration goes to the selected one.
void TestRanking::selectedRiderSharingABib()
{
    Competition c(3, 2);
    c.addRider(0, 5, "A");
    c.addRider(0, 5, "B");
    c.addRider(0, 6, "C");
    c.form.SelectedRowPerClass[0] = 1; // B
    c.registerLap(0, 5, 1, "111");
    c.form.SelectedRowPerClass[0] = 0; // A
    c.registerLap(0, 5, 1, "000");
    QCOMPARE(c.column(1, 2), QStringList({"A", "B"}));
    QCOMPARE(c.column(1, 10), QStringList({"1", "2"}));
    QCOMPARE(c.classColumn(8), QStringList({"1", "2", ""}));
    QCOMPARE(c.classColumn(13), QStringList({"1", "2", ""}));
}

QTEST_GUILESS_MAIN(TestRanking)
#include "tst_scoring_ranking.moc"

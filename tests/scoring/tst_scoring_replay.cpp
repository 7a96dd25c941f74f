// Class lists and the replay of stored laps when an event file is opened.
#include "EventFileBuilder.h"
#include "LoadedMeeting.h"
#include "RankingFixture.h"
#include "TestSupport.h"
#include "common/BibRules.h"
#include "common/EventFile.h"
#include "scoring/EventFileRiderAccess.h"
#include "scoring/ranking/LapReplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <random>

using loadedmeeting::applyHeader;
using loadedmeeting::rowsOf;
using rankfixture::Competition;
using testsupport::EventFileBuilder;
using namespace scoring;

namespace {

struct Loaded
{
    Competition c;
    common::EventHeader header;
    std::vector<common::RiderRecord> riders;
    std::unique_ptr<LoadedRiderAccess> access;
    std::unique_ptr<LapRanking> ranking;
    int firstSlot = -1;
    QList<int> progress;
};

// Opens a file as the program does: list the riders, choose the first class, replay the laps.
void load(Loaded &l, const QString &path, bool replay = true)
{
    QVERIFY(common::readEventFile(path, l.header, l.riders));
    applyHeader(l.c.state, l.header);
    l.c.state.CurrentEventPath = path.toStdString();
    auto record = [&l](int v) { l.progress << v; };
    ListClassRiders(l.c.state, l.c.grids, l.riders, record);
    l.firstSlot = ChooseFirstClass(l.c.state, l.c.grids);
    l.access = std::make_unique<LoadedRiderAccess>(l.riders);
    l.ranking = std::make_unique<LapRanking>(l.c.state, l.c.form, l.c.grids, *l.access);
    if (replay)
        ReplayStoredLaps(*l.ranking, l.c.state, l.c.form, l.riders, record);
}

// Entering the stored laps rider by rider in class-list order, lap after lap, exactly as a
// straightforward replay does (used to check the ordered replay against it).
void replayOneByOne(LapRanking &ranking, CompetitionState &st, MainFormState &form,
                    const std::vector<common::RiderRecord> &riders)
{
    ranking.deferCounters = true;
    for (int j = 0; j < kClassSlots; ++j) {
        platform::Grid &cl = ranking.classList(j);
        const int sections = st.SlotSectionCount[std::size_t(j)];
        const std::int32_t stamp = common::regulationStamp(st.ClassRegulationKey[std::size_t(j)]);
        for (int k = 1; k <= st.RidersPerClass[std::size_t(j)]; ++k) {
            const common::RiderRecord &r = riders[std::size_t(cl.value(k, 6)) - 2];
            st.CurrentBib = int(cl.value(k, 7));
            char carry = 0;
            bool rode = false;
            LapScore s;
            for (int lap = 1; lap <= st.SlotLapCount[std::size_t(j)]; ++lap) {
                QByteArray marks = r.LapMarks[std::size_t(lap - 1)];
                const bool nul = marks.count('\0') == marks.size();
                const bool dqLater = nul && !carry && rode && r.Disqualified == 1;
                rode = rode || !nul;
                if (nul && carry)
                    marks = QByteArray(sections, carry) + QByteArray(20 - sections, '\0');
                else if (marks.contains('-'))
                    carry = '-';
                else if (marks.contains('R'))
                    carry = 'R';
                else if (marks.contains('/'))
                    carry = '/';
                int order = r.LapFixedOrder[std::size_t(lap - 1)];
                if (r.RegulationStamp != stamp)
                    order %= 10000;
                s.TimePenalty = r.LapTimePenalty[std::size_t(lap - 1)];
                s.AddedPenalty = r.LapAddedPenalty[std::size_t(lap - 1)];
                s.Disqualified = r.Disqualified;
                const bool dq = r.Disqualified == 1;
                if (dqLater)
                    marks.clear(); // a disqualified rider stands in every later lap, unmarked
                if (dqLater || marks.count('\0') != marks.size()) {
                    st.CurrentClassSlot = std::uint8_t(j);
                    form.WorkLapMarks = marks.toStdString();
                    ranking.ComputeLapScore(QString::fromLatin1(marks), s, lap, dq);
                    ranking.LapJunUpdate(s, lap, order, 4, dq);
                } else if (lap == 1 && dq) {
                    cl.setTextMatrix(k, 2, "×");
                    for (int c = 0; c <= 5; ++c) {
                        cl.setCellBackColor(k, c, 1);
                        cl.setCellForeColor(k, c, 255);
                    }
                    break;
                }
            }
        }
        ranking.recountProgress(j);
        for (int lap = 1; lap <= st.SlotLapCount[std::size_t(j)]; ++lap)
            ranking.RankLap(j, lap);
    }
    ranking.deferCounters = false;
}

QString dump(const platform::Grid &g)
{
    QString out;
    for (int r = 0; r < g.rows(); ++r) {
        for (int c = 0; c < g.cols(); ++c)
            out += g.textMatrix(r, c) +
                   QStringLiteral("[%1/%2]|").arg(g.cellForeColor(r, c)).arg(g.cellBackColor(r, c));
        out += u'\n';
    }
    return out;
}

void compareLines(const QString &a, const QString &b)
{
    const QStringList la = a.split(u'\n'), lb = b.split(u'\n');
    QCOMPARE(la.size(), lb.size());
    for (int i = 0; i < la.size(); ++i)
        QCOMPARE(la[i], lb[i]);
}

} // namespace

class TestReplay : public QObject
{
    Q_OBJECT

private slots:
    void lowBibsFirstOrdersClassList();
    void listingRules();
    void noRiders();
    void fixtureMatchesHandComputation();
    void retiredBeforeStartCarriesToLaterLaps();
    void disqualifiedWithRetirementMark();
    void marksBeyondTheSectionsDoNotRetire();
    void handOrderUnderOtherStampIsReduced();
    void handOrderWrittenKeepsOtherLapsDropped();
    void sameBibTwiceInOneClass();
    void orderedReplayEqualsOneByOne();
    void liveAccessWritesHandOrder();
    void handOrderThatCannotBeReadIsToldOnce();
    void finishLoadOnTheWorkingGrids();
};

void TestReplay::lowBibsFirstOrdersClassList()
{
    testsupport::TestEnv env;
    for (bool low : {true, false}) {
        EventFileBuilder b;
        b.event(3).slot(0, 1, 2, 5).lowBibsFirst(low);
        b.rider("A").inClass(1, 1005);
        b.rider("B").inClass(1, 3);
        b.rider("C").inClass(1, 999);
        Loaded l;
        load(l, b.write(env.file(low ? "low.vek" : "high.vek")));
        const QStringList expected =
            low ? QStringList({"05", " 3", "999"}) : QStringList({" 3", "999", "05"});
        QCOMPARE(l.c.classColumn(0), expected);
        QCOMPARE(l.c.classColumn(7),
                 low ? QStringList({"5", "1003", "1999"}) : QStringList({"3", "999", "1005"}));
    }
}

void TestReplay::listingRules()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 2, 5).slot(1, 2, 2, 5).slot(3, 2, 2, 5);
    b.rider("Two").inClass(1, 20).inClass(2, 21);
    b.rider("Other").entry(401, 5);
    auto zero = b.rider("Zero");
    zero.record().EntryCodes[1] = 301;
    zero.record().EntryBibs[1] = 6;
    b.rider("NoBib").inClass(1, 0);
    b.rider("Same1").inClass(1, 7);
    b.rider("Same2").inClass(1, 7);
    b.rider("NoSlot").inClass(9, 8);
    Loaded l;
    load(l, b.write(env.file("list.vek")));
    QCOMPARE(l.c.classColumn(1, 0), QStringList({"Same1", "Same2", "Two"}));
    QCOMPARE(l.c.classColumn(6, 0), QStringList({"6", "7", "2"}));
    QCOMPARE(l.c.classColumn(1, 1), QStringList({"Two"}));
    QCOMPARE(l.c.classColumn(0, 1), QStringList({" 21"}));
    QCOMPARE(l.c.classColumn(2, 1), QStringList({"⇒"}));
    // Only the first slot of a class gets its riders.
    QCOMPARE(l.c.state.RidersPerClass[3], 0);
    QCOMPARE(l.c.state.RidersPerClass[0], 3);
    QCOMPARE(l.firstSlot, 0);
    QCOMPARE(int(l.c.state.CurrentClassSlot), 0);
    QCOMPARE(l.c.state.CurrentBib, 7);
    // Progress: one step per record, then one per listed rider of the replay, ending at 2 x N.
    const int n = int(l.riders.size()) + 1;
    QCOMPARE(l.progress.first(), 2);
    QCOMPARE(l.progress.last(), 2 * n);
    // Empty slots have their (empty) lists ranked without harm.
    QCOMPARE(l.c.lap(1, 2).rows(), 1);
}

void TestReplay::noRiders()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 2, 5);
    Loaded l;
    load(l, b.write(env.file("none.vek")));
    QCOMPARE(l.firstSlot, -1);
    for (int s = 0; s < kClassSlots; ++s)
        QCOMPARE(l.c.cl(s).rows(), 1);
}

void TestReplay::fixtureMatchesHandComputation()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 2, 5).slot(1, 2, 3, 4).slot(2, 5, 2, 5);
    b.rider("A").inClass(1, 1).lap(1, "01000").lap(2, "00000").lapOrder(1, 1);
    b.rider("B").inClass(1, 2).lap(1, "00000").lap(2, "00300");
    b.rider("C").inClass(1, 3).lap(1, "0-000");
    b.rider("D").inClass(1, 4).lap(1, "00100").lap(2, "/////").disqualified();
    b.rider("E").inClass(1, 5).lap(1, "RRRRR");
    b.rider("F").inClass(1, 6).disqualified();
    b.rider("G").inClass(1, 7).lap(1, "10000").lapOrder(1, 2);
    b.rider("K").inClass(1, 8).inClass(2, 13);
    b.rider("H").inClass(2, 10).lap(1, "1100").lapOrder(1, 10002).stamp(12345);
    b.rider("I").inClass(2, 11).lap(1, "0011").lapOrder(1, 10001);
    b.rider("J").inClass(2, 12).lap(1, "2000");
    Loaded l;
    load(l, b.write(env.file("meet.vek")));

    // Class 1, lap 1: rank | bib | lap points | cleans | total | total cleans | key | hand order
    // | status.
    QCOMPARE(rowsOf(l.c.lap(1, 0), {0, 1, 3, 4, 6, 7, 8, 9, 12}),
             QStringList({
                 "1| 2|0|5|0|5|   0y~~~|0|0",
                 "| 1|1|4|1|4|   1z}~~|1|0",
                 "| 7|1|4|1|4|   1z}~~|2|0",
                 "ﾘﾀｲｱ| 3|||||8100|0|8100",
                 "失格| 4|1|4|1|4|   1z}~~|0|9100",
             }));
    QCOMPARE(rowsOf(l.c.lap(2, 0), {0, 1, 3, 4, 6, 7, 8, 11, 12}),
             QStringList({
                 "1| 1|0|5|1|9|   1u}~~|   0y~~~|0",
                 "2| 2|3|4|3|9|   3u~~}|   3z~~}|0",
                 "ﾘﾀｲｱ| 3|||||8100|8100|8100",
                 // "/////" is a retired lap: no lap points or cleans, the keys of lap 1.
                 "失格| 4|||1|4|   1z}~~|   1z}~~|9100",
             }));
    // Class list: bib | 1L | 2L | row in lap 1 | row in lap 2 | laps | lap ranks 1 and 2.
    QCOMPARE(rowsOf(l.c.cl(0), {0, 2, 3, 8, 9, 12, 13, 14}), QStringList({
                                                                 " 1|||2|1|2|2|1",
                                                                 " 2|||1|2|2|1|2",
                                                                 " 3|×|×|4|3|2|4|3",
                                                                 " 4|×|×|5|4|2|5|4",
                                                                 " 5|×|×|||2||",
                                                                 " 6|×||||||",
                                                                 " 7||⇒|3||1|2|",
                                                                 " 8|⇒||||||",
                                                             }));
    // Colours of columns 0..5: finished, out (retired, disqualified, not started), riding.
    const qint64 fore[] = {0xE0E0E0, 0xE0E0E0, 255, 255, 255, 255, 0, 0};
    const qint64 back[] = {1, 1, 1, 1, 1, 1, 0xFFFFFF, 0};
    for (int r = 1; r <= 8; ++r) {
        QCOMPARE(l.c.cl(0).cellForeColor(r, 5), fore[r - 1]);
        QCOMPARE(l.c.cl(0).cellBackColor(r, 0), back[r - 1]);
    }
    QCOMPARE(l.c.state.LapProgress[0][0], 1);      // K
    QCOMPARE(l.c.state.LapProgress[0][1], 1);      // G
    QCOMPARE(l.c.state.LapProgress[0][2], 5);      // A, B, C, D, F
    QCOMPARE(l.c.state.NonStartersPerClass[0], 1); // E

    // Class 2: H's order 10002 was fixed under another regulation and replays as 2; I keeps
    // 10001 (red rank text); J has more cleans and leads.
    QCOMPARE(rowsOf(l.c.lap(1, 1), {0, 1, 8, 9}),
             QStringList({"1| 12|   2{~}~|0", "2| 10|   2||~~|2", "3| 11|   2||~~|10001"}));
    QCOMPARE(l.c.lap(1, 1).cellForeColor(3, 0), qint64(255));
    QCOMPARE(l.c.lap(1, 1).cellForeColor(2, 0), qint64(0));
    QCOMPARE(rowsOf(l.c.cl(1), {0, 3, 13}),
             QStringList({" 10|⇒|2", " 11|⇒|2", " 12|⇒|1", " 13||"}));
    QCOMPARE(l.c.state.LapProgress[1][0], 1);
    QCOMPARE(l.c.state.LapProgress[1][1], 3);
    QCOMPARE(l.c.state.LapProgress[1][3], 0);
    // The replay writes nothing.
    QCOMPARE(env.readFile("meet.vek"), b.bytes());
}

void TestReplay::retiredBeforeStartCarriesToLaterLaps()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 3, 5);
    b.rider("A").inClass(1, 1).lap(1, "RRRRR");
    b.rider("B").inClass(1, 2).lap(1, "00000").lap(2, "00-00");
    Loaded l;
    load(l, b.write(env.file("r.vek")));
    QCOMPARE(rowsOf(l.c.cl(0), {0, 2, 3, 4, 12}), QStringList({" 1|×|×|×|3", " 2||×|×|3"}));
    for (int lap = 1; lap <= 3; ++lap)
        QCOMPARE(l.c.column(lap, 1, 0), QStringList({" 2"}));
    QCOMPARE(l.c.column(3, 0, 0), QStringList({"ﾘﾀｲｱ"}));
    // The retired rider keeps the counts of his last scored lap behind "8100".
    QCOMPARE(l.c.column(3, 8, 0), QStringList({"8100y~~~"}));
    QCOMPARE(l.c.state.NonStartersPerClass[0], 1);
    QCOMPARE(l.c.state.LapProgress[0][3], 1);
}

// A stored lap with a retirement mark of a disqualified rider replays as disqualified: behind
// the retired rider, with "失格" and status 9100.
void TestReplay::disqualifiedWithRetirementMark()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 2, 5);
    b.rider("A").inClass(1, 1).lap(1, "0-000").disqualified();
    b.rider("B").inClass(1, 2).lap(1, "00-00");
    b.rider("C").inClass(1, 3).lap(1, "00100");
    Loaded l;
    load(l, b.write(env.file("dq.vek")));
    QCOMPARE(rowsOf(l.c.lap(1, 0), {0, 1, 12}),
             QStringList({"1| 3|0", "ﾘﾀｲｱ| 2|8100", "失格| 1|9100"}));
    QCOMPARE(rowsOf(l.c.cl(0), {0, 13}), QStringList({" 1|3", " 2|2", " 3|1"}));
}

// Marks stored beyond the class's sections (its count was lowered from 6 to 5 after the lap was
// registered) are not scored: a "-" or "R" there neither retires the rider nor leaves his lap
// unscored at the top of the list.
void TestReplay::marksBeyondTheSectionsDoNotRetire()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 2, 5);
    b.rider("A").inClass(1, 1).lap(1, "01100-");
    b.rider("B").inClass(1, 2).lap(1, "00100R");
    b.rider("C").inClass(1, 3).lap(1, "00300");
    Loaded l;
    load(l, b.write(env.file("lowered.vek")));
    // rank | bib | lap points | status
    QCOMPARE(rowsOf(l.c.lap(1, 0), {0, 1, 3, 12}),
             QStringList({"1| 2|1|0", "2| 1|2|0", "3| 3|3|0"}));
    // Nobody is out: each waits for lap 2, nobody counts as a non-starter.
    QCOMPARE(rowsOf(l.c.cl(0), {0, 2, 3}), QStringList({" 1||⇒", " 2||⇒", " 3||⇒"}));
    QCOMPARE(l.c.state.NonStartersPerClass[0], 0);
    QCOMPARE(l.c.state.LapProgress[0][1], 3);
}

void TestReplay::handOrderUnderOtherStampIsReduced()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 1, 3);
    b.rider("A").inClass(1, 1).lap(1, "111").lapOrder(1, 10003).stamp(7);
    b.rider("B").inClass(1, 2).lap(1, "111").lapOrder(1, 20001);
    b.rider("C").inClass(1, 3).lap(1, "111").lapOrder(1, 20001);
    Loaded l;
    load(l, b.write(env.file("stamp.vek")));
    QCOMPARE(rowsOf(l.c.lap(1, 0), {0, 1, 9}), QStringList({"1| 1|3", "1| 2|20001", "1| 3|20001"}));
    // Under its own stamp the same value stays an order fixed by hand.
    EventFileBuilder same;
    same.event(3).slot(0, 1, 1, 3);
    same.rider("A").inClass(1, 1).lap(1, "111").lapOrder(1, 10003);
    same.rider("B").inClass(1, 2).lap(1, "111").lapOrder(1, 10001);
    Loaded k;
    load(k, same.write(env.file("same.vek")));
    QCOMPARE(rowsOf(k.c.lap(1, 0), {0, 1, 9}), QStringList({"1| 2|10001", "2| 1|10003"}));
}

// Orders fixed by hand under another regulation are dropped by the opening on every lap. A
// lap-1 order written later (the tie-break dialog's decision) stamps the records with the class's
// regulation: the orders of the other laps, lap 4 as well, stay dropped at the next opening.
void TestReplay::handOrderWrittenKeepsOtherLapsDropped()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 4, 3);
    for (const auto &[name, bib, order] :
         {std::tuple{"A", 1, 10002}, std::tuple{"B", 2, 10001}}) {
        auto r = b.rider(name).inClass(1, bib);
        for (int lap = 1; lap <= 4; ++lap)
            r.lap(lap, "111").lapOrder(lap, lap == 1 ? 0 : order);
        r.stamp(7);
    }
    const QString path = b.write(env.file("renew.vek"));
    Loaded before;
    load(before, path);
    QList<QStringList> dropped;
    for (int lap = 2; lap <= 4; ++lap)
        dropped << rowsOf(before.c.lap(lap, 0), {0, 1, 9});
    // Tied without a decision: every lap's ranks are empty.
    QCOMPARE(dropped.last(), QStringList({"| 2|1", "| 1|2"}));
    EventFileRiderAccess file(before.c.state);
    const std::int32_t stamp = common::regulationStamp(before.c.state.ClassRegulationKey[0]);
    file.putLapFixedOrder(2, 1, 10002, stamp);
    file.putLapFixedOrder(3, 1, 10001, stamp);
    Loaded after;
    load(after, path);
    QCOMPARE(rowsOf(after.c.lap(1, 0), {0, 1, 9}), QStringList({"1| 2|10001", "2| 1|10002"}));
    for (int lap = 2; lap <= 4; ++lap)
        QCOMPARE(rowsOf(after.c.lap(lap, 0), {0, 1, 9}), dropped.at(lap - 2));
}

// Two riders of one class with the same bib: each rider's laps go to that rider's own row.
void TestReplay::sameBibTwiceInOneClass()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 2, 3);
    b.rider("A").inClass(1, 5).lap(1, "000").lap(2, "000");
    b.rider("B").inClass(1, 5).lap(1, "111").lap(2, "000");
    b.rider("C").inClass(1, 6).lap(1, "222").lap(2, "001");
    Loaded l;
    load(l, b.write(env.file("samebib.vek")));
    QCOMPARE(rowsOf(l.c.cl(0), {0, 1, 8, 9, 12}),
             QStringList({" 5|A|1|1|2", " 5|B|2|2|2", " 6|C|3|3|2"}));
    // Each of them has a lap rank of its own (lap 2: A and B tie on "000", C follows).
    QCOMPARE(rowsOf(l.c.cl(0), {13, 14}), QStringList({"1|1", "2|1", "3|3"}));
    QCOMPARE(rowsOf(l.c.lap(1, 0), {0, 2, 6, 10}), QStringList({"1|A|0|1", "2|B|3|2", "3|C|6|3"}));
    // Lap 2 adds to each rider's own lap-1 key.
    QCOMPARE(rowsOf(l.c.lap(2, 0), {0, 2, 6, 10}), QStringList({"1|A|0|1", "2|B|3|2", "3|C|7|3"}));
}

// The ordered replay gives the same grids as entering the riders one by one in class-list order.
void TestReplay::orderedReplayEqualsOneByOne()
{
    testsupport::TestEnv env;
    QRandomGenerator rng(20261213);
    for (int round = 0; round < 6; ++round) {
        EventFileBuilder b;
        b.event(2).slot(0, 1, 4, 3).slot(1, 2, 3, 2).slot(2, 3, 2, 4);
        const char marks[] = "0000011235EX* ";
        // Bibs are unique within a class (riders are found by bib).
        QList<int> bibs[3];
        for (QList<int> &l : bibs) {
            for (int v = 1; v <= 60; ++v)
                l << v;
            std::shuffle(l.begin(), l.end(), std::mt19937(rng.generate()));
        }
        for (int i = 0; i < 90; ++i) {
            const int cls = 1 + int(rng.bounded(3));
            const int laps = cls == 1 ? 4 : cls == 2 ? 3 : 2;
            const int sections = cls == 1 ? 3 : cls == 2 ? 2 : 4;
            auto r = b.rider(QStringLiteral("R%1").arg(i));
            r.inClass(cls, bibs[cls - 1].takeFirst());
            const int ridden = int(rng.bounded(laps + 1));
            for (int lap = 1; lap <= ridden; ++lap) {
                QByteArray m;
                for (int s = 0; s < sections; ++s)
                    m += marks[rng.bounded(int(sizeof marks) - 1)];
                const int fate = int(rng.bounded(20));
                if (fate == 0)
                    m[0] = '-';
                else if (fate == 1 && lap == 1)
                    m = QByteArray(sections, 'R');
                r.lap(lap, m);
                const int o = int(rng.bounded(10));
                if (o < 3)
                    r.lapOrder(lap, 1 + int(rng.bounded(4)));
                else if (o == 3)
                    r.lapOrder(lap, 10001 + int(rng.bounded(4)));
                else if (o == 4)
                    r.lapOrder(lap, 20001 + int(rng.bounded(3)));
            }
            if (rng.bounded(12) == 0)
                r.disqualified();
            if (rng.bounded(8) == 0)
                r.stamp(1);
        }
        const QString path = b.write(env.file(QStringLiteral("rnd%1.vek").arg(round)));
        Loaded ordered, oneByOne;
        load(ordered, path);
        load(oneByOne, path, false);
        replayOneByOne(*oneByOne.ranking, oneByOne.c.state, oneByOne.c.form, oneByOne.riders);
        for (int s = 0; s < kClassSlots; ++s) {
            compareLines(dump(ordered.c.cl(s)), dump(oneByOne.c.cl(s)));
            for (int lap = 1; lap <= 4; ++lap)
                compareLines(dump(ordered.c.lap(lap, s)), dump(oneByOne.c.lap(lap, s)));
        }
        QCOMPARE(ordered.c.state.LapProgress, oneByOne.c.state.LapProgress);
        QCOMPARE(ordered.c.state.NonStartersPerClass, oneByOne.c.state.NonStartersPerClass);
    }
}

// A hand order whose record cannot be read is told to the operator once, not once a rider, and
// nothing is written.
void TestReplay::handOrderThatCannotBeReadIsToldOnce()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 1, 3);
    b.rider("A").inClass(1, 1);
    b.rider("B").inClass(1, 2);
    const QString path = b.write(env.file("gone.vek"));
    Loaded l;
    load(l, path);
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path)); // a folder where the event file was: every read fails
    testsupport::MsgBoxRecorder boxes;
    EventFileRiderAccess file(l.c.state);
    file.putLapFixedOrder(2, 1, 1, 0);
    file.putLapFixedOrder(3, 1, 2, 0);
    QCOMPARE(boxes.boxes().size(), 1);
    QVERIFY2(boxes.last().text.contains(path), qPrintable(boxes.last().text));
    QVERIFY(QFileInfo(path).isDir());
}

// Live registrations write a tied rider's hand order into the open event file.
void TestReplay::liveAccessWritesHandOrder()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 1, 1, 3);
    b.rider("A").inClass(1, 1);
    b.rider("B").inClass(1, 2);
    b.rider("N").inClass(1, 3).lap(1, "RRR");
    const QString path = b.write(env.file("live.vek"));
    Loaded l;
    load(l, path);
    EventFileRiderAccess file(l.c.state);
    LapRanking live(l.c.state, l.c.form, l.c.grids, file);
    for (int bib : {1, 2}) {
        l.c.state.CurrentBib = bib;
        l.c.form.WorkLapMarks = "111";
        LapScore s;
        live.ComputeLapScore("111", s, 1, false);
        live.LapJunUpdate(s, 1, 0, 0);
        live.RankLap(0, 1);
    }
    common::RiderRecord a, c;
    QVERIFY(common::readRider(path, 2, a));
    QVERIFY(common::readRider(path, 3, c));
    QCOMPARE(int(a.LapFixedOrder[0]), 1);
    QCOMPARE(int(c.LapFixedOrder[0]), 2);
    const auto stamp = common::regulationStamp(l.c.state.ClassRegulationKey[0]);
    QCOMPARE(a.RegulationStamp, stamp);
    QCOMPARE(c.RegulationStamp, stamp);
    QCOMPARE(a.RiderName, QString("A"));
    QCOMPARE(file.lapMarks(2, 1), QString());
    QCOMPARE(file.lapMarks(4, 1), QString("RRR") + QString(17, u' '));
    // Counting reads the riders' laps from the file: the non-starter counts as neither.
    l.c.state.NonStartersPerClass[0] = 0;
    QCOMPARE(live.CountFinishedRiders(0), 2);
    QCOMPARE(l.c.state.NonStartersPerClass[0], 1);
}

// The call the loader makes: state from the header, then the lists and the replay on the main
// window's grids.
void TestReplay::finishLoadOnTheWorkingGrids()
{
    testsupport::TestEnv env;
    EventFileBuilder b;
    b.event(3).slot(0, 4, 2, 5).slot(2, 1, 2, 5);
    b.rider("A").inClass(1, 2).lap(1, "00000");
    b.rider("B").inClass(1, 1).lap(1, "01000");
    b.rider("C").inClass(7, 1);
    const QString path = b.write(env.file("finish.vek"));
    common::EventHeader h;
    QVERIFY(common::readHeader(path, h));
    WorkingGrids w;
    CompetitionState st;
    MainFormState form;
    applyHeader(st, h);
    st.CurrentEventPath = path.toStdString();
    st.CurrentClassSlot = 5;
    int last = 0;
    const LoadOutcome out = FinishClassListsAndReplay(st, form, w, [&last](int v) { last = v; });
    QVERIFY(out.read);
    QCOMPARE(out.lastRecordNo, 4);
    QCOMPARE(out.firstSlot, 2);
    QCOMPARE(int(st.CurrentClassSlot), 2);
    QCOMPARE(st.CurrentBib, 1);
    QVERIFY(!st.NoEventLoaded);
    QCOMPARE(form.ClassButtonEnabled,
             (std::array<bool, 7>{false, false, false, true, false, false, false}));
    QCOMPARE(last, 8);
    QCOMPARE(w.rankingList(2, 1).rows(), 3);
    QCOMPARE(w.rankingList(2, 1).textMatrix(1, 1), QString(" 2"));
    QCOMPARE(w.flxTryShow[2].textMatrix(1, 13), QString("2"));
    QCOMPARE(st.LapProgress[2][1], 2);

    // A file without riders lists nothing and leaves the program waiting.
    EventFileBuilder empty;
    empty.event(3).slot(0, 1, 2, 5);
    WorkingGrids w2;
    CompetitionState st2;
    MainFormState form2;
    st2.CurrentEventPath = empty.write(env.file("empty.vek")).toStdString();
    const LoadOutcome none = FinishClassListsAndReplay(st2, form2, w2);
    QVERIFY(none.read);
    QCOMPARE(none.lastRecordNo, 1);
    QCOMPARE(none.firstSlot, -1);
    QVERIFY(st2.NoEventLoaded);
    // An unreadable file says so.
    st2.CurrentEventPath = env.file("missing.vek").toStdString();
    const LoadOutcome missing = FinishClassListsAndReplay(st2, form2, w2);
    QVERIFY(!missing.read);
    QVERIFY(!missing.error.isEmpty());
}

QTEST_GUILESS_MAIN(TestReplay)
#include "tst_scoring_replay.moc"

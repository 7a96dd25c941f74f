// Laps registered on the main window by hand (several laps with one Enter, or lap by lap), by
// cards and taken back by deletions, each time set beside a fresh open of the event file the
// window wrote: the lap ranking lists, the class lists and the progress counters must agree,
// but for the laps a retirement typed by hand leaves out between its lap and the class's last.
#include "EventFileBuilder.h"
#include "FreshLoadCompare.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"

#include "MainWindowUi.h"
#include "common/BibRules.h"
#include "common/EventFile.h"
#include "scoring/fomTrComMain.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <random>

using namespace scoring;
using platform::MsgResult;
using scoringtest::ui;
using testsupport::EventFileBuilder;

namespace {

constexpr int kSections = 5;

// Event 5: class IA (slot 0) of 3 laps and class IB (slot 1) of 4 laps, 5 sections each.
struct Desk
{
    mainwindowfixture::MainWindowTest t;
    QString path;

    explicit Desk(const std::function<void(EventFileBuilder &)> &riders)
    {
        mainwindowfixture::writeMasters(t.env);
        EventFileBuilder b;
        b.event(5).slot(0, 1, 3, kSections).slot(1, 2, 4, kSections);
        riders(b);
        path = b.write(t.env.file("VekData/Reg.vek"));
        t.startShown(path);
        t.boxes.clear();
    }
    fomTrComMain &w() { return t.window(); }
    platform::Grid &card() { return ui(w()).grids.MSFlexGrid1; }
    platform::Grid &list(int slot) { return ui(w()).grids.flxTryShow[std::size_t(slot)]; }

    int rowOfBib(int slot, int bib) { return loadedmeeting::rowOfBib(list(slot), bib); }
    int recordOf(int slot, int bib) { return int(list(slot).value(rowOfBib(slot, bib), 6)); }
    common::RiderRecord record(int slot, int bib)
    {
        common::RiderRecord r;
        common::readRider(path, recordOf(slot, bib), r);
        return r;
    }
    // The operator's choice of a rider: the class button, then the rider's row of the list.
    void choose(int slot, int bib)
    {
        if (ui(w()).mdl.CurrentClassSlot != slot)
            QTest::mouseClick(ui(w()).cmdClass[std::size_t(slot + 1)], Qt::LeftButton);
        platform::GridView *v = ui(w()).flxTryShow[std::size_t(slot)];
        const int row = rowOfBib(slot, bib);
        const QRect cell = v->visualRect(v->model()->index(row, 1));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(ui(w()).form.SelectedRowPerClass[std::size_t(slot)], row - 1);
        if (!ui(w()).MSFlexGrid1->isEnabled()) {
            QAction *unlock =
                ui(w()).tolBarScor->findChild<QAction *>(QStringLiteral("KeyUnLock"));
            QTest::mouseClick(ui(w()).tolBarScor->widgetForAction(unlock), Qt::LeftButton);
        }
        QVERIFY(ui(w()).MSFlexGrid1->isEnabled());
    }
    // Keys typed into a lap row of the score card from its first section on.
    void type(int lap, const QString &keys)
    {
        card().setCurrentCell(lap, 2);
        testsupport::typeText(ui(w()).MSFlexGrid1, keys);
    }
    void enter() { QTest::keyClick(ui(w()).MSFlexGrid1, Qt::Key_Return); }
    void clickDisqualified()
    {
        QCheckBox *box = ui(w()).chk9100;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
    // A card read by the card reader; a card the error panel stops is cancelled there.
    void card(int slot, int bib, int lap, const QString &marks)
    {
        ui(w()).cardIntake()->MSComm1_OnComm(mainwindowfixture::makeCard(bib, lap, marks, slot));
        if (ui(w()).picCardErrMsg->isVisible()) {
            auto *cancel = ui(w()).picCardErrMsg->findChild<QPushButton *>("cmdErrMsg0");
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        QVERIFY(!ui(w()).cardIntake()->cardInHand());
    }
    QString difference(const QList<freshload::LeftOut> &out = {})
    {
        return freshload::differenceFromFreshLoad(w(), path, out);
    }
};

// The acted-on rider "対象" with what is stored, after "先行" (bib 3, laps 1 and 2) of the class.
void storedRider(EventFileBuilder &b, int classCode, const QStringList &stored, bool disqualified)
{
    b.rider("先行").inClass(classCode, 3).lap(1, "00100").lap(2, "00000");
    auto r = b.rider("対象").inClass(classCode, 9);
    for (int lap = 1; lap <= stored.size(); ++lap)
        r.lap(lap, stored.at(lap - 1).toLatin1());
    r.disqualified(disqualified);
}

// A lap field as a test reads it: its class sections, "" when never written.
QString lapOf(const common::RiderRecord &r, int lap)
{
    const QByteArray &m = r.LapMarks[std::size_t(lap - 1)];
    return r.lapRegistered(lap) ? QString::fromLatin1(m.left(kSections)) : QString();
}

QStringList lapsOf(const common::RiderRecord &r, int laps)
{
    QStringList out;
    for (int lap = 1; lap <= laps; ++lap)
        out << lapOf(r, lap);
    return out;
}

} // namespace

class TstScoringRegistrations : public QObject
{
    Q_OBJECT

private slots:
    void handEntryMatchesFreshOpen_data();
    void handEntryMatchesFreshOpen();
    void cardsMatchFreshOpen_data();
    void cardsMatchFreshOpen();
    void lastLapTakenBackMatchesFreshOpen_data();
    void lastLapTakenBackMatchesFreshOpen();
    void disqualifiedRidersInTheOrderOfTheirPoints();
    void randomStepsMatchFreshOpen();
};

// What the acted-on rider (bib 9) has stored before, what the operator does, and what the record
// holds after. Steps: "k:keys" types keys from section 1 of lap k, "E" presses Enter, "Q" clicks
// the disqualification box. The other riders of the class keep their laps.
void TstScoringRegistrations::handEntryMatchesFreshOpen_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("disqualified");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("leftOut");

    const QStringList none;
    // Three laps: retired in lap 2 after lap 1 of the same registration.
    QTest::newRow("3 laps, retired in lap 2, one Enter")
        << 0 << none << false << QStringList{"1:00000", "2:1-", "E"}
        << QStringList{"00000", "1----", "-----"} << QList<int>{};
    QTest::newRow("3 laps, retired in lap 2, lap by lap")
        << 0 << none << false << QStringList{"1:00000", "E", "2:1-", "E"}
        << QStringList{"00000", "1----", "-----"} << QList<int>{};
    QTest::newRow("3 laps, lap 1 stored, retired in lap 3 with lap 2, one Enter")
        << 0 << QStringList{"01000"} << false << QStringList{"2:00100", "3:-", "E"}
        << QStringList{"01000", "00100", "-----"} << QList<int>{};
    // Four laps: the lap between the retirement and the last lap is left out live.
    QTest::newRow("4 laps, retired in lap 2, one Enter")
        << 1 << none << false << QStringList{"1:00000", "2:1-", "E"}
        << QStringList{"00000", "1----", "-----", "-----"} << QList<int>{3};
    QTest::newRow("4 laps, retired in lap 2, lap by lap")
        << 1 << none << false << QStringList{"1:00000", "E", "2:1-", "E"}
        << QStringList{"00000", "1----", "-----", "-----"} << QList<int>{3};
    QTest::newRow("4 laps, retired in lap 1")
        << 1 << none << false << QStringList{"1:-", "E"}
        << QStringList{"-----", "-----", "-----", "-----"} << QList<int>{2, 3};
    QTest::newRow("4 laps, retired before the start")
        << 1 << none << false << QStringList{"1:R", "E"}
        << QStringList{"RRRRR", "RRRRR", "RRRRR", "RRRRR"} << QList<int>{};
    // Disqualified with the laps of the same registration.
    QTest::newRow("disqualified with two laps typed")
        << 1 << none << false << QStringList{"1:01000", "2:00100", "Q"}
        << QStringList{"01000", "00100", "", ""} << QList<int>{};
    QTest::newRow("disqualified with laps stored")
        << 1 << QStringList{"01000", "00100", "00010"} << false << QStringList{"Q"}
        << QStringList{"01000", "00100", "00010", ""} << QList<int>{};
    QTest::newRow("disqualification taken back")
        << 1 << QStringList{"01000", "00100"} << true << QStringList{"Q"}
        << QStringList{"01000", "00100", "", ""} << QList<int>{};
    QTest::newRow("retired in lap 2 and disqualified")
        << 1 << none << false << QStringList{"1:00000", "2:1-", "Q"}
        << QStringList{"00000", "1----", "", ""} << QList<int>{3};
    // An earlier lap edited: the stored retirement is on the card and in the edited range.
    QTest::newRow("lap 1 edited, retired in lap 3 of 4 stored")
        << 1 << QStringList{"00000", "01000", "2----", "-----"} << false
        << QStringList{"1:3", "E"} << QStringList{"30000", "01000", "2----", "-----"}
        << QList<int>{};
    QTest::newRow("lap 1 edited, retired in lap 2 of 4 stored")
        << 1 << QStringList{"00000", "1----", "-----", "-----"} << false
        << QStringList{"1:3", "E"} << QStringList{"30000", "1----", "-----", "-----"}
        << QList<int>{3};
    QTest::newRow("lap 1 edited, retirement in lap 2 of 4 never carried into the file")
        << 1 << QStringList{"00000", "1----"} << false << QStringList{"1:3", "E"}
        << QStringList{"30000", "1----", "-----", "-----"} << QList<int>{3};
    // The retirement typed over.
    QTest::newRow("retirement in lap 2 typed over in lap 2")
        << 1 << QStringList{"00000", "1----", "-----", "-----"} << false
        << QStringList{"2:10000", "E"} << QStringList{"00000", "10000", "-----", "-----"}
        << QList<int>{};
    QTest::newRow("retirement typed over in every lap")
        << 1 << QStringList{"00000", "1----", "-----", "-----"} << false
        << QStringList{"2:10000", "3:00000", "4:00200", "E"}
        << QStringList{"00000", "10000", "00000", "00200"} << QList<int>{};
    // Marks no key types, stored and covered by the edited range.
    QTest::newRow("stored R, lap 2 typed")
        << 1 << QStringList{"RRRRR"} << false << QStringList{"2:00000", "E"}
        << QStringList{"RRRRR", "RRRRR", "RRRRR", "RRRRR"} << QList<int>{};
    QTest::newRow("stored slash, lap 2 typed")
        << 1 << QStringList{"0/000"} << false << QStringList{"2:00000", "E"}
        << QStringList{"0/000", "00000", "/////", "/////"} << QList<int>{};
    QTest::newRow("stored slash, disqualified")
        << 1 << QStringList{"0/000", "00100"} << false << QStringList{"Q"}
        << QStringList{"0/000", "00100", "/////", "/////"} << QList<int>{};
}

void TstScoringRegistrations::handEntryMatchesFreshOpen()
{
    QFETCH(int, slot);
    QFETCH(QStringList, stored);
    QFETCH(bool, disqualified);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, leftOut);

    const int classCode = slot + 1;
    Desk d([&](EventFileBuilder &b) {
        storedRider(b, classCode, stored, disqualified);
        b.rider("同点").inClass(classCode, 5).lap(1, "01000");
        b.rider("後続").inClass(classCode, 12).lap(1, "1-----");
    });
    d.choose(slot, 9);
    // Laps up to the rider's last lap so far are cut to the class's sections with blanks.
    const int lapsBefore = std::max(1, int(d.list(slot).value(d.rowOfBib(slot, 9), trycol::LapsDone)));
    for (const QString &step : steps) {
        if (step == "E")
            d.enter();
        else if (step == "Q")
            d.clickDisqualified();
        else
            d.type(step.section(u':', 0, 0).toInt(), step.section(u':', 1));
        for (const platform::MsgBoxRequest &box : d.t.boxes.boxes())
            QVERIFY2(box.title == "PK98 登録確認", qPrintable(box.title + ": " + box.text));
    }
    QVERIFY(!ui(d.w()).form.CardChanged);
    const common::RiderRecord r = d.record(slot, 9);
    QCOMPARE(lapsOf(r, slot == 0 ? 3 : 4), after);
    // The box ticks or unticks the disqualification; the laps beyond the rider's last lap so far
    // end at the class's sections in NULs.
    QCOMPARE(r.Disqualified == 1, disqualified != steps.contains("Q"));
    for (int lap = 1; lap <= after.size(); ++lap) {
        if (after.at(lap - 1).isEmpty())
            continue;
        const char pad = lap <= lapsBefore ? ' ' : '\0';
        QCOMPARE(r.LapMarks[std::size_t(lap - 1)].mid(kSections),
                 QByteArray(common::kLapMarksWidth - kSections, pad));
    }
    QList<freshload::LeftOut> out;
    for (int lap : leftOut)
        out << freshload::LeftOut{slot, d.rowOfBib(slot, 9), lap};
    const QString diff = d.difference(out);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// A card for bib 9 of class IB (4 laps) after what is stored.
void TstScoringRegistrations::cardsMatchFreshOpen_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("disqualified");
    QTest::addColumn<int>("lap");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("next lap") << QStringList{"00000"} << false << 2 << "01200"
                              << QStringList{"00000", "01200", "", ""};
    QTest::newRow("retirement on the card")
        << QStringList{"00000"} << false << 2 << "01---"
        << QStringList{"00000", "01---", "-----", "-----"};
    QTest::newRow("after a retirement")
        << QStringList{"00000", "1----", "-----", "-----"} << false << 3 << "00000"
        << QStringList{"00000", "1----", "-----", "-----"};
    QTest::newRow("after a retirement never carried into the file")
        << QStringList{"00000", "1----"} << false << 3 << "00000"
        << QStringList{"00000", "1----", "", ""};
    QTest::newRow("earlier lap missing") << QStringList{"00000"} << false << 3 << "00000"
                                         << QStringList{"00000", "", "", ""};
    QTest::newRow("retired before the start") << QStringList{"RRRRR"} << false << 2 << "00000"
                                              << QStringList{"RRRRR", "", "", ""};
    QTest::newRow("disqualified before lap 1")
        << QStringList{} << true << 1 << "00300" << QStringList{"00300", "", "", ""};
}

void TstScoringRegistrations::cardsMatchFreshOpen()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, disqualified);
    QFETCH(int, lap);
    QFETCH(QString, marks);
    QFETCH(QStringList, after);

    Desk d([&](EventFileBuilder &b) { storedRider(b, 2, stored, disqualified); });
    d.card(1, 9, lap, marks);
    QCOMPARE(lapsOf(d.record(1, 9), 4), after);
    const QString diff = d.difference();
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// "最終ラップの　減点を削除" for bib 9 of class IB (4 laps) after what is stored: the lap the
// question names and the laps the record keeps.
void TstScoringRegistrations::lastLapTakenBackMatchesFreshOpen_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("disqualified");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("a lap") << QStringList{"00000", "01000"} << false << 2
                           << QStringList{"00000", "", "", ""};
    QTest::newRow("retired in lap 2") << QStringList{"00000", "1----", "-----", "-----"} << false
                                      << 2 << QStringList{"00000", "", "", ""};
    QTest::newRow("retired in lap 2, later laps never written")
        << QStringList{"00000", "1----"} << false << 2 << QStringList{"00000", "", "", ""};
    QTest::newRow("retired before the start")
        << QStringList{"RRRRR", "RRRRR", "RRRRR", "RRRRR"} << false << 1
        << QStringList{"", "", "", ""};
    QTest::newRow("disqualified after two laps")
        << QStringList{"00000", "01000"} << true << 2 << QStringList{"00000", "", "", ""};
    QTest::newRow("disqualified after one lap")
        << QStringList{"00000"} << true << 1 << QStringList{"", "", "", ""};
}

void TstScoringRegistrations::lastLapTakenBackMatchesFreshOpen()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, disqualified);
    QFETCH(int, asked);
    QFETCH(QStringList, after);

    Desk d([&](EventFileBuilder &b) {
        storedRider(b, 2, stored, disqualified);
        b.rider("同じ失格").inClass(2, 12).lap(1, "00000").disqualified();
    });
    d.choose(1, 9);
    d.w().findChild<QAction *>(QStringLiteral("DelGenten"))->trigger();
    QCOMPARE(d.t.boxes.count(), 1);
    QCOMPARE(d.t.boxes.last().text,
             QStringLiteral("(対象) 選手の最終 %1 ラップ目を削除します。").arg(asked));
    const common::RiderRecord r = d.record(1, 9);
    QCOMPARE(lapsOf(r, 4), after);
    QCOMPARE(r.Disqualified == 1, disqualified);
    const QString diff = d.difference();
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Two disqualified riders with the same marks but different time penalties: the one with fewer
// points comes first, live and after a fresh open, whoever was disqualified last.
void TstScoringRegistrations::disqualifiedRidersInTheOrderOfTheirPoints()
{
    Desk d([](EventFileBuilder &b) {
        b.rider("罰あり").inClass(2, 9).lap(1, "00000").lapPenalties(1, 2, 0);
        b.rider("罰なし").inClass(2, 12).lap(1, "00000").disqualified();
    });
    d.choose(1, 9);
    d.clickDisqualified();
    for (int lap : {1, 4}) {
        const platform::Grid &g = ui(d.w()).grids.rankingList(1, lap);
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.textMatrix(1, ridercol::Bib), common::ZnoCH099(12));
        QCOMPARE(g.textMatrix(2, ridercol::Bib), common::ZnoCH099(9));
        QCOMPARE(g.textMatrix(2, ridercol::Rank), rankmark::Disqualified);
    }
    const QString diff = d.difference();
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

namespace {

// The random walk's choices, from one seeded generator.
class Steps
{
public:
    explicit Steps(unsigned seed) : gen_(seed) {}
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(gen_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    // Marks of one lap as keys: mostly low marks and cleans, sometimes a retirement from a
    // section on (the key handler fills the rest of the class's laps).
    QString lapKeys(bool mayRetire)
    {
        static const QString kMarks = QStringLiteral("0000112235 ");
        QString keys;
        for (int s = 0; s < kSections; ++s) {
            if (mayRetire && chance(4))
                return keys + u'-';
            keys += kMarks.at(pick(0, int(kMarks.size()) - 1));
        }
        return keys;
    }

private:
    std::mt19937 gen_;
};

} // namespace

void TstScoringRegistrations::randomStepsMatchFreshOpen()
{
    constexpr int kRiders = 5;
    Desk d([](EventFileBuilder &b) {
        for (int i = 0; i < kRiders; ++i) {
            b.rider(QStringLiteral("一組%1").arg(i)).inClass(1, 1 + i);
            b.rider(QStringLiteral("二組%1").arg(i)).inClass(2, 21 + i);
        }
    });
    Steps rnd(20261215);
    // Riders whose retirement was last registered by hand: slot, class row -> lap of retirement.
    QMap<QPair<int, int>, int> handRetired;
    QStringList log;
    constexpr int kSteps = 300;
    for (int step = 0; step < kSteps; ++step) {
        const int slot = rnd.pick(0, 1);
        const int laps = slot == 0 ? 3 : 4;
        const int bib = (slot == 0 ? 1 : 21) + rnd.pick(0, kRiders - 1);
        const int row = d.rowOfBib(slot, bib);
        const int done = int(d.list(slot).value(row, trycol::LapsDone));
        const int kind = rnd.pick(1, 100);
        QString what;
        bool byHand = false;
        if (kind <= 30 && done < laps) {
            // Several laps with one Enter, or lap by lap.
            const bool oneEnter = rnd.chance(60);
            const int upTo = rnd.pick(done + 1, laps);
            d.choose(slot, bib);
            what = QStringLiteral("hand %1 laps %2..%3:").arg(oneEnter ? "one" : "each").arg(done + 1).arg(upTo);
            for (int lap = done + 1; lap <= upTo; ++lap) {
                const QString keys =
                    (lap == 1 && rnd.chance(3)) ? QStringLiteral("R") : rnd.lapKeys(true);
                d.type(lap, keys);
                what += " " + keys;
                const bool out = keys.contains(u'-') || keys == "R";
                if (!oneEnter || out || lap == upTo) {
                    d.enter();
                    if (out)
                        break;
                }
            }
            byHand = true;
        } else if (kind <= 40 && done >= 1) {
            // An earlier lap typed over.
            const int lap = rnd.pick(1, std::min(done, laps));
            const QString keys = rnd.lapKeys(rnd.chance(30));
            d.choose(slot, bib);
            d.type(lap, keys);
            d.enter();
            what = QStringLiteral("edit lap %1: %2").arg(lap).arg(keys);
            byHand = true;
        } else if (kind <= 45) {
            d.choose(slot, bib);
            d.clickDisqualified();
            what = QStringLiteral("disqualification box");
            byHand = true;
        } else if (kind <= 75) {
            const int lap = rnd.chance(80) ? std::min(done + 1, laps) : rnd.pick(1, laps);
            const QString marks = rnd.lapKeys(rnd.chance(50)).leftJustified(kSections, u'-');
            d.card(slot, bib, lap, marks);
            what = QStringLiteral("card lap %1: %2").arg(lap).arg(marks);
        } else if (kind <= 92) {
            d.choose(slot, bib);
            d.w().findChild<QAction *>(QStringLiteral("DelGenten"))->trigger();
            what = QStringLiteral("delete last lap");
        } else if (kind <= 99) {
            d.choose(slot, bib);
            d.w().findChild<QAction *>(QStringLiteral("AllDelGenten"))->trigger();
            what = QStringLiteral("delete the rider's scores");
        } else {
            d.choose(slot, bib);
            d.w().findChild<QAction *>(QStringLiteral("ClassDelGenten"))->trigger();
            what = QStringLiteral("delete the class's scores");
            for (auto it = handRetired.begin(); it != handRetired.end();) {
                it = it.key().first == slot ? handRetired.erase(it) : std::next(it);
            }
        }
        if (QTest::currentTestFailed())
            return;
        log << QStringLiteral("%1: slot %2 bib %3 (%4 done) %5")
                   .arg(step)
                   .arg(slot)
                   .arg(bib)
                   .arg(done)
                   .arg(what);
        QVERIFY2(!ui(d.w()).form.CardChanged, qPrintable(log.join(u'\n')));

        // The retirement the rider's record holds now, and whether a hand registration made it.
        const common::RiderRecord r = d.record(slot, bib);
        int retiredAt = 0;
        for (int lap = 1; lap <= laps && retiredAt == 0; ++lap) {
            if (lapOf(r, lap).contains(u'-'))
                retiredAt = lap;
        }
        const auto key = qMakePair(slot, row);
        if (retiredAt == 0)
            handRetired.remove(key);
        else if (byHand)
            handRetired[key] = retiredAt;
        else if (handRetired.value(key) != retiredAt)
            handRetired.remove(key);
        QList<freshload::LeftOut> out;
        for (auto it = handRetired.cbegin(); it != handRetired.cend(); ++it) {
            const int lapCount = it.key().first == 0 ? 3 : 4;
            for (int lap = it.value() + 1; lap < lapCount; ++lap)
                out << freshload::LeftOut{it.key().first, it.key().second, lap};
        }
        const QString diff = d.difference(out);
        if (!diff.isEmpty()) {
            for (const QString &line : log)
                qWarning("%s", qPrintable(line));
        }
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
}

QTEST_MAIN(TstScoringRegistrations)
#include "tst_scoring_registrations.moc"

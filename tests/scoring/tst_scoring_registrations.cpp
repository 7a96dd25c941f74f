// Laps registered on the main window by hand (several laps with one Enter, or lap by lap), by
// cards and taken back by deletions, each time set beside a fresh open of the event file the
// window wrote: the lap ranking lists, the class lists and the progress counters must agree, and
// so must the result outputs made from them.
#include "EventFileBuilder.h"
#include "FreshLoadCompare.h"
#include "MainWindowFixture.h"
#include "ModalWindow.h"
#include "PdfProbe.h"
#include "TestSupport.h"
#include "TieDialogDrag.h"
#include "XlsxReader.h"

#include "MainWindowUi.h"
#include "common/BibRules.h"
#include "common/EventFile.h"
#include "platform/print/PrintJob.h"
#include "platform/sjis.h"
#include "scoring/fomTrComMain.h"
#include "scoring/print/RankSheet.h"
#include "scoring/results/ResultSource.h"
#include "scoring/results/ResultTextFile.h"
#include "scoring/results/ResultWorkbook.h"
#include "scoring/setup/fomSyuClassSet.h"
#include "scoring/tiebreak/TieBreak.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <optional>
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
        path = write(riders);
        t.startShown(path);
        t.boxes.clear();
    }
    QString write(const std::function<void(EventFileBuilder &)> &riders)
    {
        EventFileBuilder b;
        b.event(5).slot(0, 1, 3, kSections).slot(1, 2, 4, kSections);
        riders(b);
        return b.write(t.env.file("VekData/Reg.vek"));
    }
    // The event file written anew and loaded again into the window; false when it did not load.
    bool reopen(const std::function<void(EventFileBuilder &)> &riders)
    {
        return write(riders) == path && reload();
    }
    // The event file as it stands loaded again into the window; false when it did not load.
    bool reload()
    {
        t.boxes.clear();
        const bool loaded = !ui(w()).OldFileLoad().isEmpty();
        t.boxes.clear();
        return loaded;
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
            QAction *unlock = ui(w()).tolBarScor->findChild<QAction *>(QStringLiteral("KeyUnLock"));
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
    // The lap button of the toolbar over the lists ("1LAP" to "4LAP").
    void pressLap(int lap)
    {
        QTest::mouseClick(
            ui(w()).tolBarLap->widgetForAction(ui(w()).lapButtons[std::size_t(lap - 1)]),
            Qt::LeftButton);
    }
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
    void command(const char *name)
    {
        w().findChild<QAction *>(QString::fromLatin1(name))->trigger();
    }
    // The rank cell of the rider's row in the lap's ranking list pressed, and the tie-break
    // dialog that opens answered: "順位確定", or "同着とする" (with DeclareDragged, first the
    // riders dragged into the reverse of the class list's order, which a declared tie does not
    // keep). False when no dialog opened.
    enum class Settle { Fix, Declare, DeclareDragged };
    bool settleTie(int slot, int bib, int lap, Settle how)
    {
        choose(slot, bib);
        pressLap(lap);
        platform::GridView *v = ui(w()).flxRiderShow[std::size_t(slot * kMaxLaps + lap - 1)];
        const int row = int(list(slot).value(rowOfBib(slot, bib), trycol::FirstLapRow + lap - 1));
        int seen = 0;
        const platform::Grid &g = ui(w()).grids.rankingList(slot, lap);
        modalwindow::whenShown<fomJUNSET>(
            [how, &g](fomJUNSET *d) {
                const auto classRow = [&](int i) {
                    return int(g.value(d->lstJun->item(i)->data(Qt::UserRole).toInt(),
                                       ridercol::TryShowRow));
                };
                for (int p = 0; how == Settle::DeclareDragged && p < d->lstJun->count(); ++p) {
                    int last = p;
                    for (int q = p + 1; q < d->lstJun->count(); ++q)
                        last = classRow(q) > classRow(last) ? q : last;
                    if (last != p)
                        tiedialog::drag(*d, last, p);
                }
                QTest::mouseClick(d->Command1[how == Settle::Fix ? 1 : 3], Qt::LeftButton);
            },
            &seen);
        const QRect cell = v->visualRect(v->model()->index(row, ridercol::Rank));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        return seen == 1;
    }
    // "入力を登録" after keys typed into the box of the chosen rider's first overall penalty (P①).
    void savePenalty(const QString &p1)
    {
        testsupport::typeText(ui(w()).txtPG[0], p1);
        QAction *save = ui(w()).tolBarScor->findChild<QAction *>(QStringLiteral("SaveGen"));
        QTest::mouseClick(ui(w()).tolBarScor->widgetForAction(save), Qt::LeftButton);
    }
    // The class's section count changed in the setup dialog ("競技設定"); the file is loaded again.
    bool setSections(int slot, int sections)
    {
        int seen = 0;
        modalwindow::whenShown<fomSyuClassSet>(
            [slot, sections](fomSyuClassSet *dlg) {
                QLineEdit *box = dlg->txtSec[std::size_t(slot)];
                box->setFocus();
                box->selectAll();
                QTest::keyClick(box, Qt::Key_Delete);
                testsupport::typeText(box, QString::number(sections));
                QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
            },
            &seen);
        ui(w()).SyumokuClassSet->trigger();
        return seen == 1 && ui(w()).mdl.SlotSectionCount[std::size_t(slot)] == sections;
    }
    QString difference() { return freshload::differenceFromFreshLoad(w(), path); }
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

// The test functions that run as tests of their own (tests/scoring/CMakeLists.txt), so that each
// holds its time limit on a busy machine, are left out of a run of the whole program: false when
// the function running was named on the command line (it runs here). Otherwise true, the caller
// to return: skipped when the whole program's test names the function (or "function:data tag")
// in TRIAL_OWN_TESTS among the tests of their own, failed when it does not, so that a part
// without a test of its own never passes silently.
bool leftToOwnTest(const char *ownTest)
{
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (std::any_of(args.cbegin(), args.cend(), [&function](const QString &arg) {
            return arg.section(u':', 0, 0) == function;
        }))
        return false;
    const QString tagged = function + u':' + QString::fromLatin1(QTest::currentDataTag());
    const QStringList own = qEnvironmentVariable("TRIAL_OWN_TESTS").split(u',', Qt::SkipEmptyParts);
    if (own.contains(function) || own.contains(tagged)) {
        QTest::qSkip(qPrintable(QStringLiteral("run as a test of its own: ") + ownTest), __FILE__,
                     __LINE__);
    } else {
        QTest::qFail(
            qPrintable(tagged + QStringLiteral(" has no test of its own (TRIAL_OWN_TESTS): "
                                               "give it one in tests/scoring/"
                                               "CMakeLists.txt")),
            __FILE__, __LINE__);
    }
    return true;
}

// The steps a walk took, printed when the walk fails, whichever check stops it: the steps done,
// then the step under way.
struct StepLog
{
    QStringList done;
    QString current;
    StepLog() = default;
    StepLog(const StepLog &) = delete;
    StepLog &operator=(const StepLog &) = delete;
    ~StepLog()
    {
        if (!QTest::currentTestFailed())
            return;
        for (const QString &line : done)
            qWarning("%s", qPrintable(line));
        if (!current.isEmpty())
            qWarning("%s: the step that failed", qPrintable(current));
    }
};

void slashRows();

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
    void interimStatesMatchFreshOpen_data();
    void interimStatesMatchFreshOpen() { interimStates(); }
    void lapsNeverRiddenMatchFreshOpen_data();
    void lapsNeverRiddenMatchFreshOpen() { interimStates(); }
    void declaredTiesMatchFreshOpen_data();
    void declaredTiesMatchFreshOpen() { interimStates(); }
    void olderOrdersMatchFreshOpen_data();
    void olderOrdersMatchFreshOpen() { interimStates(); }
    void undecidedTiesMatchFreshOpen_data();
    void undecidedTiesMatchFreshOpen();
    void slashLapsOpened_data() { slashRows(); }
    void slashLapsOpened() { slashOnRoad({}); }
    void slashLapsTakenBack_data() { slashRows(); }
    void slashLapsTakenBack() { slashOnRoad({"c9", "D"}); }
    void slashLapsPenaltySaved_data() { slashRows(); }
    void slashLapsPenaltySaved() { slashOnRoad({"c9", "P3"}); }
    void slashLapsRegisteredByHand_data() { slashRows(); }
    void slashLapsRegisteredByHand() { slashOnRoad({"c9", "1:0", "E"}); }
    void slashLapsCardRead_data() { slashRows(); }
    void slashLapsCardRead() { slashOnRoad({"K9@2=01000"}); }
    void randomStepsMatchFreshOpen_data();
    void randomStepsMatchFreshOpen();

private:
    void interimStates();
    void slashOnRoad(const QStringList &road);
};

// What the acted-on rider (bib 9) has stored before, what the operator does, and what the record
// holds after. Steps: "k:keys" types keys from section 1 of lap k, "E" presses Enter, "Q" clicks
// the disqualification box, "P<keys>" types keys into the P① box and saves it ("入力を登録"),
// "L<k>" presses the lap button of lap k.
// The other riders of the class keep their laps.
void TstScoringRegistrations::handEntryMatchesFreshOpen_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("disqualified");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("after");

    const QStringList none;
    // Three laps: retired in lap 2 after lap 1 of the same registration.
    QTest::newRow("3 laps, retired in lap 2, one Enter")
        << 0 << none << false << QStringList{"1:00000", "2:1-", "E"}
        << QStringList{"00000", "1----", "-----"};
    QTest::newRow("3 laps, retired in lap 2, lap by lap")
        << 0 << none << false << QStringList{"1:00000", "E", "2:1-", "E"}
        << QStringList{"00000", "1----", "-----"};
    QTest::newRow("3 laps, lap 1 stored, retired in lap 3 with lap 2, one Enter")
        << 0 << QStringList{"01000"} << false << QStringList{"2:00100", "3:-", "E"}
        << QStringList{"01000", "00100", "-----"};
    // Four laps: the retired rider stands in every lap after his retirement.
    QTest::newRow("4 laps, retired in lap 2, one Enter")
        << 1 << none << false << QStringList{"1:00000", "2:1-", "E"}
        << QStringList{"00000", "1----", "-----", "-----"};
    QTest::newRow("4 laps, retired in lap 2, lap by lap")
        << 1 << none << false << QStringList{"1:00000", "E", "2:1-", "E"}
        << QStringList{"00000", "1----", "-----", "-----"};
    QTest::newRow("4 laps, retired in lap 1") << 1 << none << false << QStringList{"1:-", "E"}
                                              << QStringList{"-----", "-----", "-----", "-----"};
    QTest::newRow("4 laps, retired before the start")
        << 1 << none << false << QStringList{"1:R", "E"}
        << QStringList{"RRRRR", "RRRRR", "RRRRR", "RRRRR"};
    // Disqualified with the laps of the same registration.
    QTest::newRow("disqualified with two laps typed")
        << 1 << none << false << QStringList{"1:01000", "2:00100", "Q"}
        << QStringList{"01000", "00100", "", ""};
    QTest::newRow("disqualified with laps stored")
        << 1 << QStringList{"01000", "00100", "00010"} << false << QStringList{"Q"}
        << QStringList{"01000", "00100", "00010", ""};
    // The lap looked at when the box is ticked is no lap typed on: nothing is asked about it and
    // it stays unwritten.
    QTest::newRow("disqualified after lap 2 with lap 3 looked at")
        << 1 << QStringList{"01000", "00100"} << false << QStringList{"L3", "Q"}
        << QStringList{"01000", "00100", "", ""};
    QTest::newRow("disqualified after lap 2 with lap 4 looked at")
        << 1 << QStringList{"01000", "00100"} << false << QStringList{"L4", "Q"}
        << QStringList{"01000", "00100", "", ""};
    QTest::newRow("disqualified without a lap, lap 3 looked at")
        << 1 << none << false << QStringList{"L3", "Q"} << QStringList{"     ", "", "", ""};
    QTest::newRow("disqualified after lap 2 with lap 4 typed")
        << 1 << QStringList{"01000", "00100"} << false << QStringList{"4:00200", "Q"}
        << QStringList{"01000", "00100", "     ", "00200"};
    QTest::newRow("disqualification taken back")
        << 1 << QStringList{"01000", "00100"} << true << QStringList{"Q"}
        << QStringList{"01000", "00100", "", ""};
    QTest::newRow("retired in lap 2 and disqualified")
        << 1 << none << false << QStringList{"1:00000", "2:1-", "Q"}
        << QStringList{"00000", "1----", "", ""};
    // An earlier lap edited: the stored retirement is on the card and in the edited range.
    QTest::newRow("lap 1 edited, retired in lap 3 of 4 stored")
        << 1 << QStringList{"00000", "01000", "2----", "-----"} << false << QStringList{"1:3", "E"}
        << QStringList{"30000", "01000", "2----", "-----"};
    QTest::newRow("lap 1 edited, retired in lap 2 of 4 stored")
        << 1 << QStringList{"00000", "1----", "-----", "-----"} << false << QStringList{"1:3", "E"}
        << QStringList{"30000", "1----", "-----", "-----"};
    QTest::newRow("lap 1 edited, retirement in lap 2 of 4 never carried into the file")
        << 1 << QStringList{"00000", "1----"} << false << QStringList{"1:3", "E"}
        << QStringList{"30000", "1----", "-----", "-----"};
    // The retirement typed over.
    QTest::newRow("retirement in lap 2 typed over in lap 2")
        << 1 << QStringList{"00000", "1----", "-----", "-----"} << false
        << QStringList{"2:10000", "E"} << QStringList{"00000", "10000", "-----", "-----"};
    QTest::newRow("retirement typed over in every lap")
        << 1 << QStringList{"00000", "1----", "-----", "-----"} << false
        << QStringList{"2:10000", "3:00000", "4:00200", "E"}
        << QStringList{"00000", "10000", "00000", "00200"};
    // Marks no key types, stored and covered by the edited range.
    QTest::newRow("stored R, lap 2 typed")
        << 1 << QStringList{"RRRRR"} << false << QStringList{"2:00000", "E"}
        << QStringList{"RRRRR", "RRRRR", "RRRRR", "RRRRR"};
    // A "/" is read as a "-": the rider is out from its lap, whatever the card shows later.
    QTest::newRow("stored slash, lap 2 typed")
        << 1 << QStringList{"0/000"} << false << QStringList{"2:00000", "E"}
        << QStringList{"0/000", "/////", "/////", "/////"};
    QTest::newRow("stored -, lap 2 typed")
        << 1 << QStringList{"0-000"} << false << QStringList{"2:00000", "E"}
        << QStringList{"0-000", "-----", "-----", "-----"};
    QTest::newRow("stored slash, disqualified")
        << 1 << QStringList{"0/000", "00100"} << false << QStringList{"Q"}
        << QStringList{"0/000", "00100", "/////", "/////"};
    // The penalty saved after the rider went out: his last lap is a retired lap, not scored.
    QTest::newRow("stored slash, penalty saved")
        << 1 << QStringList{"00000", "0/000"} << false << QStringList{"P3"}
        << QStringList{"00000", "0/000", "", ""};
    QTest::newRow("stored -, penalty saved")
        << 1 << QStringList{"00000", "0-000"} << false << QStringList{"P3"}
        << QStringList{"00000", "0-000", "", ""};
}

void TstScoringRegistrations::handEntryMatchesFreshOpen()
{
    QFETCH(int, slot);
    QFETCH(QStringList, stored);
    QFETCH(bool, disqualified);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);

    const int classCode = slot + 1;
    Desk d([&](EventFileBuilder &b) {
        storedRider(b, classCode, stored, disqualified);
        b.rider("同点").inClass(classCode, 5).lap(1, "01000");
        b.rider("後続").inClass(classCode, 12).lap(1, "1-----");
    });
    d.choose(slot, 9);
    // Laps up to the rider's last lap so far are cut to the class's sections with blanks.
    const int lapsBefore =
        std::max(1, int(d.list(slot).value(d.rowOfBib(slot, 9), trycol::LapsDone)));
    for (const QString &step : steps) {
        if (step == "E")
            d.enter();
        else if (step == "Q")
            d.clickDisqualified();
        else if (step.startsWith(u'P'))
            d.savePenalty(step.mid(1));
        else if (step.startsWith(u'L'))
            d.pressLap(step.mid(1).toInt());
        else
            d.type(step.section(u':', 0, 0).toInt(), step.section(u':', 1));
        for (const platform::MsgBoxRequest &box : d.t.boxes.boxes())
            QVERIFY2(box.title == "PK98 登録確認", qPrintable(box.title + ": " + box.text));
    }
    // Only laps registered closed are named in the question.
    QString closedAsked;
    for (int lap = 1; lap <= after.size(); ++lap) {
        if (after.at(lap - 1).trimmed().isEmpty() && !after.at(lap - 1).isEmpty())
            closedAsked += QStringList{"①", "②", "③", "④"}.at(lap - 1) + u',';
    }
    bool closedQuestion = false;
    for (const platform::MsgBoxRequest &box : d.t.boxes.boxes()) {
        if (!box.text.contains("ラップの全セクションが閉鎖"))
            continue;
        closedQuestion = true;
        QVERIFY2(box.text.startsWith(closedAsked + "ラップ"), qPrintable(box.text));
    }
    QCOMPARE(closedQuestion, !closedAsked.isEmpty());
    QVERIFY(!ui(d.w()).form.CardChanged);
    const common::RiderRecord r = d.record(slot, 9);
    QCOMPARE(lapsOf(r, slot == 0 ? 3 : 4), after);
    // The box ticks or unticks the disqualification; the laps beyond the rider's last lap so far
    // end at the class's sections in NULs.
    QCOMPARE(r.Disqualified == 1, disqualified != steps.contains("Q"));
    for (int lap = 1; lap <= after.size(); ++lap) {
        if (after.at(lap - 1).isEmpty()) {
            if (lap > lapsBefore)
                QCOMPARE(r.LapMarks[std::size_t(lap - 1)],
                         QByteArray(common::kLapMarksWidth, '\0'));
            continue;
        }
        const char pad = lap <= lapsBefore ? ' ' : '\0';
        QCOMPARE(r.LapMarks[std::size_t(lap - 1)].mid(kSections),
                 QByteArray(common::kLapMarksWidth - kSections, pad));
    }
    const QString diff = d.difference();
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
    QTest::newRow("retirement on the card") << QStringList{"00000"} << false << 2 << "01---"
                                            << QStringList{"00000", "01---", "-----", "-----"};
    QTest::newRow("after a retirement")
        << QStringList{"00000", "1----", "-----", "-----"} << false << 3 << "00000"
        << QStringList{"00000", "1----", "-----", "-----"};
    QTest::newRow("after a retirement never carried into the file")
        << QStringList{"00000", "1----"} << false << 3 << "00000"
        << QStringList{"00000", "1----", "", ""};
    QTest::newRow("earlier lap missing")
        << QStringList{"00000"} << false << 3 << "00000" << QStringList{"00000", "", "", ""};
    QTest::newRow("retired before the start")
        << QStringList{"RRRRR"} << false << 2 << "00000" << QStringList{"RRRRR", "", "", ""};
    QTest::newRow("disqualified before lap 1")
        << QStringList{} << true << 1 << "00300" << QStringList{"00300", "", "", ""};
    // Hand orders left in the laps he never rode (a class deletion keeps them): the card puts
    // those of the laps he now stands in as disqualified.
    QTest::newRow("disqualified before lap 1, hand orders left in later laps")
        << QStringList{"", "", "", "", "7"} << true << 1 << "00300"
        << QStringList{"00300", "", "", ""};
}

void TstScoringRegistrations::cardsMatchFreshOpen()
{
    if (leftToOwnTest("tst_scoring_registrations_cards"))
        return;
    QFETCH(QStringList, stored);
    QFETCH(bool, disqualified);
    QFETCH(int, lap);
    QFETCH(QString, marks);
    QFETCH(QStringList, after);

    // Stored laps after the fourth are hand orders left in laps 2 to 4.
    QStringList laps = stored.mid(0, 4);
    while (!laps.isEmpty() && laps.last().isEmpty())
        laps.removeLast();
    Desk d([&](EventFileBuilder &b) {
        storedRider(b, 2, laps, disqualified);
        for (int later = 2; later <= 4 && stored.size() > 4; ++later)
            b.riderAt(1).lapOrder(later, stored.at(4).toInt());
    });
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
    QTest::newRow("retired before the start") << QStringList{"RRRRR", "RRRRR", "RRRRR", "RRRRR"}
                                              << false << 1 << QStringList{"", "", "", ""};
    QTest::newRow("disqualified after two laps")
        << QStringList{"00000", "01000"} << true << 2 << QStringList{"00000", "", "", ""};
    QTest::newRow("disqualified after one lap")
        << QStringList{"00000"} << true << 1 << QStringList{"", "", "", ""};
}

void TstScoringRegistrations::lastLapTakenBackMatchesFreshOpen()
{
    if (leftToOwnTest("tst_scoring_registrations_lastlap"))
        return;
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

// Riders "bib=lap1,lap2,..." entered in class code classCode. A lap "marks+t" holds a time
// penalty of t ("marks+t+a" an added penalty of a as well), a lap "marks#order" a hand order; a lap
// without marks is never written. At the end, "!" marks a disqualified rider and "~" a record last
// scored under another regulation than the class's.
void storedRiders(EventFileBuilder &b, int classCode, const QStringList &riders)
{
    for (const QString &rider : riders) {
        const int bib = rider.section(u'=', 0, 0).toInt();
        QString laps = rider.section(u'=', 1);
        bool disqualified = false, olderRegulation = false;
        for (; laps.endsWith(u'!') || laps.endsWith(u'~'); laps.chop(1))
            (laps.endsWith(u'!') ? disqualified : olderRegulation) = true;
        auto r = b.rider(QStringLiteral("選手%1").arg(bib)).inClass(classCode, bib);
        const QStringList stored = laps.split(u',');
        for (int lap = 1; lap <= stored.size(); ++lap) {
            const QString entry = stored.at(lap - 1).section(u'#', 0, 0);
            const QString marks = entry.section(u'+', 0, 0);
            if (!marks.isEmpty())
                r.lap(lap, marks.toLatin1());
            if (entry.contains(u'+'))
                r.lapPenalties(lap, entry.section(u'+', 1, 1).toInt(),
                               entry.section(u'+', 2, 2).toInt());
            if (stored.at(lap - 1).contains(u'#'))
                r.lapOrder(lap, stored.at(lap - 1).section(u'#', 1).toInt());
        }
        r.disqualified(disqualified);
        if (olderRegulation)
            r.stamp(1);
    }
}

// One side of a comparison with a fresh open: the window's state and lists, or a fresh open's.
struct OutputSide
{
    QString name;
    CompetitionState &state;
    WorkingGrids &grids;
};

// The rider's row of a lap's ranking list: rank, lap points, cleans, total points, total cleans.
QString listCells(const OutputSide &side, int slot, int lap, int bib)
{
    const platform::Grid &g = side.grids.rankingList(slot, lap);
    for (int r = 1; r < g.rows(); ++r) {
        if (g.textMatrix(r, ridercol::Bib) != common::ZnoCH099(bib))
            continue;
        QStringList cells;
        for (int c : {ridercol::Rank, ridercol::LapPoints, ridercol::LapCleans,
                      ridercol::TotalPoints, ridercol::TotalCleans})
            cells << g.textMatrix(r, c);
        return cells.join(u'|');
    }
    return QStringLiteral("no row");
}

// The rider's line of a lap in the result text file (tab-separated), its fields joined by "|".
QString textLine(const results::ResultSource &src, int bib, int lap)
{
    QByteArray bytes;
    if (!results::resultFileBytes(src, u'\t', bytes))
        return QStringLiteral("not written");
    const QStringList lines =
        QString::fromStdString(platform::sjis::decode(bytes.toStdString())).split("\r\n");
    for (int i = 0; i + lap - 1 < lines.size(); ++i) {
        if (lines.at(i).section(u'\t', 1, 1).trimmed() == common::ZnoCH099(bib).trimmed())
            return QString(lines.at(i + lap - 1)).replace(u'\t', u'|');
    }
    return QStringLiteral("no line");
}

// The first sheet of the result workbook saved at path (per-section layout); nullopt (with why)
// when it was not written or cannot be read.
std::optional<xlsx::Sheet> resultBook(const results::ResultSource &src, const QString &path,
                                      const QString &programFolder, QString &why)
{
    results::WorkbookHooks hooks;
    hooks.busy = [](const QString &, const QString &, const QString &) {};
    hooks.busyDone = [] {};
    hooks.enableMainWindow = [](bool) {};
    hooks.openWorkbook = [](const QString &) { return true; };
    hooks.programFolder = programFolder;
    QDir().mkpath(programFolder + QStringLiteral("/Base"));
    why = QStringLiteral("not written");
    if (results::ResultExcelMake(src, path, hooks) != path)
        return std::nullopt;
    const xlsx::Workbook wb = xlsx::read(path);
    why = QStringLiteral("not read");
    if (!wb.ok || wb.sheets.isEmpty())
        return std::nullopt;
    return wb.sheets.first();
}

// The rider's row of a lap on a result workbook's sheet, from column A to the total cleans.
QString bookRow(const xlsx::Sheet &sheet, int sections, int bib, int lap)
{
    const int lastColumn = sections + 10;
    for (int r = 4; r < 100; ++r) {
        if (sheet.cells.value(QStringLiteral("B%1").arg(r)) != common::ZnoCH099(bib).trimmed())
            continue;
        QStringList cells;
        for (int c = 0; c < lastColumn; ++c)
            cells << sheet.cells.value(QString(QChar(u'A' + c)) + QString::number(r + lap - 1));
        return cells.join(u'|');
    }
    return QStringLiteral("no row");
}

// The ranking sheet of a class after lap n printed into a PDF and read back with pdftotext; the
// words, or nullopt (with why) when nothing was printed.
std::optional<QList<testsupport::PdfWord>>
rankSheetWords(const OutputSide &side, const std::array<QString, kClassSlots> &names, int slot,
               int n, const QString &pdf, QString &why)
{
    using namespace platform::print;
    RankSheetOptions options;
    RankSheet sheet(side.state, side.grids, names, options);
    auto target = PdfTarget::open(pdf, nullptr);
    PrintJob job(*target);
    why = QStringLiteral("no paper");
    if (!job.applyPaper(kPaperA4, QStringLiteral("PK98")))
        return std::nullopt;
    job.setOrientation(Orientation::Portrait);
    const JobOutcome printed = job.print(QStringLiteral("PK98"), [&](DrawSurface &s) {
        int flag = 0;
        sheet.PrintStart(s, 1.0f, slot, 0, 0, 500, 350, 500, n, flag);
    });
    why = QStringLiteral("not printed");
    if (printed != JobOutcome::Printed)
        return std::nullopt;
    return testsupport::pdfWords(pdf);
}

// The words a ranking sheet prints on the rider's line of a lap, from the lap rank to the lap
// points (sheet x 3850 to 9600).
QString sheetWords(const QList<testsupport::PdfWord> &words, int bib, int lap)
{
    // The name stands on the line of lap 1, 94 twips below the block's top; the left margin is
    // 500 twips.
    const auto name = testsupport::pdfWordsNamed(words, QStringLiteral("選手%1").arg(bib));
    if (name.size() != 1)
        return QStringLiteral("no block");
    const double line = name.first().box.top() + 169.92 * (lap - 1) / 20.0;
    QStringList out;
    for (const testsupport::PdfWord &w : words) {
        if (qAbs(w.box.top() - line) < 2.0 && w.box.left() >= (500 + 3850) / 20.0 - 0.6 &&
            w.box.left() < (500 + 9600) / 20.0)
            out << w.text;
    }
    return out.join(u' ');
}

// Captions of the window's class buttons, by slot.
std::array<QString, kClassSlots> classNames(Desk &d)
{
    std::array<QString, kClassSlots> names;
    for (int s = 0; s < kClassSlots; ++s)
        names[std::size_t(s)] = ui(d.w()).cmdClass[std::size_t(s + 1)]->text();
    return names;
}

// The block of the one class of a result text file: its title field and, per rider, the rank and
// the bib of the rider's first line.
struct ResultBlock
{
    QString title;
    QStringList riders;
};

ResultBlock resultBlock(const QByteArray &bytes)
{
    ResultBlock block;
    const QStringList lines =
        QString::fromStdString(platform::sjis::decode(bytes.toStdString())).split("\r\n");
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).startsWith(QStringLiteral("RESULT／")))
            continue;
        block.title = lines.at(i).section(u'\t', 0, 0);
        for (int j = i + 2; j < lines.size() && !lines.at(j).isEmpty(); ++j) {
            const QStringList fields = lines.at(j).split(u'\t');
            if (fields.size() > 1 && !fields.at(1).trimmed().isEmpty())
                block.riders << fields.at(0) + u' ' + fields.at(1).trimmed();
        }
    }
    return block;
}

// A check of what the outputs show of one rider, "<what> <bib>[.<lap>]=<expected>", made on the
// window and on a fresh open of its event file; the first side that differs, or an empty text.
//   list<n> <bib>: his row of the lap-n ranking list (rank, lap points, cleans, total points,
//                  total cleans);
//   text <bib>.<lap>: his line of that lap in the result text file, the fields joined by "|";
//   book <bib>.<lap>: his row of that lap on the result workbook's sheet, columns A to the total
//                  cleans;
//   sheet<n> <bib>.<lap>: the words of his line of that lap on the ranking sheet after lap n, from
//                  the lap rank to the lap points.
QString shownDifference(Desk &d, int slot, const QString &check)
{
    const QString what = check.section(u' ', 0, 0);
    const QString rider = check.section(u' ', 1).section(u'=', 0, 0);
    const QString expected = check.section(u'=', 1);
    const int bib = rider.section(u'.', 0, 0).toInt();
    const int lap = rider.section(u'.', 1).toInt();
    const int n = what.right(1).toInt();

    auto &live = ui(d.w());
    loadedmeeting::Meeting fresh(d.path);
    const std::array<QString, kClassSlots> names = classNames(d);
    const OutputSide sides[] = {{QStringLiteral("window"), live.mdl, live.grids},
                                {QStringLiteral("fresh open"), fresh.state, *fresh.grids}};
    for (const OutputSide &side : sides) {
        const results::ResultSource src{side.state, side.grids, names, d.path, QString()};
        const QString file = d.t.env.file(side.name.left(5));
        QString shown, why;
        if (what.startsWith(QStringLiteral("list"))) {
            shown = listCells(side, slot, n, bib);
        } else if (what == QStringLiteral("text")) {
            shown = textLine(src, bib, lap);
        } else if (what == QStringLiteral("book")) {
            const auto sheet = resultBook(src, file + QStringLiteral(".xlsx"), d.t.env.home(), why);
            const int sections = side.state.SlotSectionCount[std::size_t(slot)];
            shown = sheet ? bookRow(*sheet, sections, bib, lap) : why;
        } else if (what.startsWith(QStringLiteral("sheet"))) {
            const auto words =
                rankSheetWords(side, names, slot, n, file + QStringLiteral(".pdf"), why);
            shown = words ? sheetWords(*words, bib, lap) : why;
        }
        if (shown != expected)
            return QStringLiteral("%1 on the %2:\n shown:    %3\n expected: %4")
                .arg(check.section(u'=', 0, 0), side.name, shown, expected);
    }
    return QString();
}

// The first line where two lists of lines differ, both sides shown; empty when they agree.
QString firstDifference(const QStringList &a, const QStringList &b)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1:\n  %2\n  %3").arg(i + 1).arg(a.value(i), b.value(i));
    }
    return a.size() == b.size() ? QString() : QStringLiteral("lengths differ");
}

// What the outputs of the window show of a class, as lines of text, set beside a fresh open of
// its event file: every lap ranking list and the class list, the progress counters, the result
// outputs (text file, result table, Web CSV) and, with books, the result workbook's first sheet
// cell by cell and the ranking sheet's lines of the riders named, every lap. The window's lines;
// the first line that differs from the fresh open's goes to difference.
QStringList shownOutputs(Desk &d, int slot, const QList<int> &bibs, bool books,
                         QString &difference)
{
    auto &live = ui(d.w());
    loadedmeeting::Meeting fresh(d.path);
    fresh.state.CurrentEventPath = d.path.toStdString();
    const std::array<QString, kClassSlots> names = classNames(d);
    const QString day = QString::fromStdString(live.form.MeetingDateText);
    const OutputSide sides[] = {{QStringLiteral("window"), live.mdl, live.grids},
                                {QStringLiteral("fresh open"), fresh.state, *fresh.grids}};
    QStringList shown[2];
    for (int i = 0; i < 2; ++i) {
        const OutputSide &side = sides[i];
        QStringList &out = shown[i];
        const QString file = d.t.env.file(side.name.left(5));
        for (int lap = 1; lap <= kMaxLaps; ++lap) {
            for (const QString &row : freshload::rankingRows(side.grids.rankingList(slot, lap)))
                out << QStringLiteral("list %1: ").arg(lap) + row;
        }
        for (const QString &row : freshload::classRows(side.grids, slot))
            out << QStringLiteral("class list: ") + row;
        QStringList counters;
        for (int k = 0; k <= kMaxLaps; ++k)
            counters << QString::number(side.state.LapProgress[std::size_t(slot)][std::size_t(k)]);
        out << QStringLiteral("counters: %1, non-starters %2")
                   .arg(counters.join(u' '))
                   .arg(side.state.NonStartersPerClass[std::size_t(slot)]);
        const results::ResultSource src{side.state, side.grids, names, d.path, day};
        for (const QString &line : freshload::resultOutputs(src, file + QStringLiteral("-table")))
            out << line.split(QStringLiteral("\r\n"));
        if (!books)
            continue;
        QString why;
        const auto sheet = resultBook(src, file + QStringLiteral(".xlsx"), d.t.env.home(), why);
        if (sheet) {
            for (auto c = sheet->cells.cbegin(); c != sheet->cells.cend(); ++c)
                out << QStringLiteral("book %1=").arg(c.key()) + c.value();
        } else {
            out << QStringLiteral("book: ") + why;
        }
        const int laps = side.state.SlotLapCount[std::size_t(slot)];
        if (const auto words = rankSheetWords(side, names, slot, laps,
                                              file + QStringLiteral(".pdf"), why)) {
            for (int bib : bibs) {
                for (int lap = 1; lap <= laps; ++lap)
                    out << QStringLiteral("sheet %1.%2: ").arg(bib).arg(lap) +
                               sheetWords(*words, bib, lap);
            }
        } else {
            out << QStringLiteral("sheet: ") + why;
        }
    }
    difference = firstDifference(shown[0], shown[1]);
    return shown[0];
}

// The operator's steps on the window (see interimStatesMatchFreshOpen); bib is the rider last
// chosen.
void runSteps(Desk &d, int slot, const QStringList &steps, int &bib)
{
    for (const QString &step : steps) {
        if (step.startsWith(u'c')) {
            bib = step.mid(1).toInt();
            d.choose(slot, bib);
        } else if (step.startsWith(u'K')) {
            const QString card = step.mid(1);
            d.card(slot, card.section(u'@', 0, 0).toInt(),
                   card.section(u'@', 1).section(u'=', 0, 0).toInt(), card.section(u'=', 1));
        } else if (step == "E") {
            d.enter();
        } else if (step == "Q") {
            d.clickDisqualified();
        } else if (step == "D") {
            d.command("DelGenten");
        } else if (step.startsWith(u'?')) {
            const QString shown = shownDifference(d, slot, step.mid(1));
            QVERIFY2(shown.isEmpty(), qPrintable(shown));
        } else if (step == "C") {
            d.command("AllDelGenten");
        } else if (step.startsWith(u'P')) {
            d.savePenalty(step.mid(1));
        } else if (step.startsWith(u'L')) {
            d.pressLap(step.mid(1).toInt());
        } else if (step.startsWith(u'T') || step.startsWith(u'F')) {
            const bool dragged = step.endsWith(u'^');
            const QString at = step.mid(1).chopped(dragged ? 1 : 0);
            bib = at.section(u'@', 0, 0).toInt();
            const Desk::Settle how = step.startsWith(u'F') ? Desk::Settle::Fix
                                     : dragged             ? Desk::Settle::DeclareDragged
                                                           : Desk::Settle::Declare;
            QVERIFY(d.settleTie(slot, bib, at.section(u'@', 1).toInt(), how));
        } else {
            d.type(step.section(u':', 0, 0).toInt(), step.section(u':', 1));
        }
        if (QTest::currentTestFailed())
            return;
    }
}

void interimColumns()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("riders");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("listed");
}

} // namespace

// Interim states of one class built on the window: the class's riders as stored, then the
// operator's steps: "c<bib>" chooses a rider, "k:keys" types keys from section 1 of lap k, "E"
// presses Enter, "Q" clicks the disqualification box, "D" takes the last lap back (Ctrl+D), "C"
// takes all of the rider's laps back (Ctrl+C), "P<keys>" types keys into the rider's P① box and
// saves it ("入力を登録"), "L<lap>" presses the lap button, "K<bib>@<lap>=<marks>" reads a card,
// "T<bib>@<lap>" presses the
// rider's rank cell in the lap's list and declares the tie ("同着とする"; "T<bib>@<lap>^" after
// dragging the riders into the reverse of the class list's order), "F<bib>@<lap>" fixes
// the order there ("順位確定"); "?<check>" checks what the outputs show of a rider on the window
// and on a fresh open (shownDifference). Then the lists, counters and result outputs equal those
// of a fresh open, and the result text file's block of the class has the title and riders given.
// The cases stand in four tables, each a test of its own (tst_scoring_registrations_<table>):
// retirements and disqualifications (interim), the laps never ridden (neverridden), ties settled
// by hand (ties) and orders fixed under another regulation (olderorders).
void TstScoringRegistrations::interimStatesMatchFreshOpen_data()
{
    interimColumns();
    const QString ia = QStringLiteral("RESULT／IA");
    const QString ib = QStringLiteral("RESULT／IB");
    QTest::newRow("4 laps, lap 1 and a retirement in lap 2 with one Enter, the others on lap 1")
        << 1 << QStringList{"3=", "5=", "9="} << QStringList{"c9", "1:00000", "2:0-", "E"}
        << ib + "（1ﾗｯﾌﾟ競技中）" << QStringList{"1 9"};
    QTest::newRow("3 laps, disqualified after lap 1, the others with lap 1")
        << 0 << QStringList{"4=00000", "5=01100", "6=00100"} << QStringList{"c4", "Q"}
        << ia + "（1ﾗｯﾌﾟ競技中）" << QStringList{"1 6", "2 5", "失格 4"};
    QTest::newRow("3 laps, every rider disqualified after lap 1")
        << 0 << QStringList{"4=00000!", "5=01100!", "6=00100"} << QStringList{"c6", "Q"} << ia
        << QStringList{"失格 4", "失格 6", "失格 5"};
    QTest::newRow("4 laps, retired in lap 2 by a card, the others with lap 1")
        << 1 << QStringList{"3=00100", "5=02000", "9=00000"} << QStringList{"K9@2=01---"}
        << ib + "（1ﾗｯﾌﾟ競技中）" << QStringList{"1 9", "2 3", "3 5"};
    QTest::newRow("3 laps, disqualified after lap 1 and after lap 2")
        << 0 << QStringList{"3=00000,00000,00000", "4=33330", "5=00100,00010"}
        << QStringList{"c4", "Q", "c5", "Q"} << ia << QStringList{"1 3", "失格 5", "失格 4"};
    QTest::newRow("3 laps, retired in the last lap")
        << 0 << QStringList{"3=00000,00000,00000", "9=00000,01000"}
        << QStringList{"c9", "3:00-", "E"} << ia << QStringList{"1 3", "ﾘﾀｲｱ 9"};
    QTest::newRow("4 laps, every rider retired")
        << 1 << QStringList{"3=", "9="} << QStringList{"K3@1=0----", "c9", "1:-", "E"} << ib
        << QStringList{"ﾘﾀｲｱ 3", "ﾘﾀｲｱ 9"};
    QTest::newRow("3 laps, a disqualified rider's lap 2 taken back, the others on lap 1 and 2")
        << 0 << QStringList{"3=00000", "4=00000,01000!", "5="} << QStringList{"c4", "D"}
        << ia + "（1ﾗｯﾌﾟ競技中）" << QStringList{"1 3", "失格 4"};
    QTest::newRow("4 laps, finished with a retirement and a disqualification")
        << 1
        << QStringList{"3=00000,00000,00000,00000", "5=00100,1----", "7=00000,00000,00000,01000!",
                       "9=00000,00100,00000"}
        << QStringList{"c7", "D", "c9", "4:00000", "E"} << ib
        << QStringList{"1 3", "2 9", "ﾘﾀｲｱ 5", "失格 7"};
    // A rider disqualified after the class's last lap stands 失格 in the block of an earlier lap.
    QTest::newRow("3 laps from a file: disqualified after lap 3, the others on laps 1 and 2")
        << 0 << QStringList{"3=00000,00100", "4=00000,00000,00000!", "5=00200"} << QStringList{}
        << ia + "（2ﾗｯﾌﾟ競技中）" << QStringList{"1 3", "失格 4"};
    // Stored disqualified without a lap: the penalty save keeps him out from the start ("×").
    QTest::newRow("3 laps, disqualified before lap 1, overall penalty saved")
        << 0 << QStringList{"3=00000", "9=!"} << QStringList{"c9", "P5"} << ia + "（1ﾗｯﾌﾟ競技中）"
        << QStringList{"1 3"};
    // A "/" in a stored lap: a retired lap, carried into lap 3 and printed as "/"; the riders out
    // do not hold the results at lap 3.
    QTest::newRow("3 laps from a file: \"/\" in lap 2, another rider registers lap 2")
        << 0 << QStringList{"3=01000", "9=00000,00///", "13=11000,00///!"}
        << QStringList{"c3",
                       "2:00000",
                       "E",
                       "?list2 9=ﾘﾀｲｱ||||",
                       "?list3 9=ﾘﾀｲｱ||||",
                       "?list2 13=失格|||2|3",
                       "?list3 13=失格|||2|3",
                       "?text 9.2=|||||0|0|/|/|/||||||",
                       "?text 13.2=|||||0|0|/|/|/||||||",
                       "?sheet3 13.2=0 0 / / /",
                       "?sheet3 13.3=/ / / / /"}
        << ia + "（2ﾗｯﾌﾟ競技中）" << QStringList{"1 3", "ﾘﾀｲｱ 9", "失格 13"};
    QTest::newRow("3 laps from a file: the lap holding \"/\" taken back")
        << 0 << QStringList{"3=01000", "9=00000,00///"}
        << QStringList{"c3", "2:00000", "E", "c9", "D"} << ia + "（2ﾗｯﾌﾟ競技中）"
        << QStringList{"1 3"};
}

// The laps a disqualified or retired rider never rode.
void TstScoringRegistrations::lapsNeverRiddenMatchFreshOpen_data()
{
    interimColumns();
    const QString ia = QStringLiteral("RESULT／IA");
    // A disqualified rider stands in the laps after the last he rode with the totals of the laps
    // he rode; those laps have no lap points or cleans of their own, in the lists, the result
    // file, the workbook and on the ranking sheet (their penalties are still shown).
    QTest::newRow("3 laps, disqualified after lap 1: the laps he never rode have no points")
        << 0 << QStringList{"3=00000,00000", "5=01000,00100", "13=02300"}
        << QStringList{"c13",
                       "Q",
                       "?list2 13=失格|||5|3",
                       "?list3 13=失格|||5|3",
                       "?text 13.1=失格| 13|選手13|||0|2|3|0|0|||5|5|3",
                       "?text 13.2=|||||||||||||||",
                       "?book 13.2=|| ||||||||||||",
                       "?sheet3 13.1=0 2 3 0 0 5",
                       "?sheet3 13.2=",
                       "?sheet3 13.3="}
        << ia + "（2ﾗｯﾌﾟ競技中）" << QStringList{"1 3", "2 5", "失格 13"};
    // The lap button pressed before the box is ticked: the lap looked at is not ridden either.
    QTest::newRow("4 laps, disqualified after lap 2 with lap 3 looked at")
        << 1 << QStringList{"3=00000,00000,00000", "13=02300,00100"}
        << QStringList{"c13",
                       "L3",
                       "Q",
                       "?list3 13=失格|||6|7",
                       "?list4 13=失格|||6|7",
                       "?text 13.3=|||||||||||||||"}
        << QStringLiteral("RESULT／IB（3ﾗｯﾌﾟ競技中）") << QStringList{"1 3", "失格 13"};
    QTest::newRow("3 laps, a disqualified rider's lap 2 taken back: laps 2 and 3 have no points")
        << 0 << QStringList{"3=00000,00000,00000", "13=02300,00000!"}
        << QStringList{"c13",
                       "D",
                       "?list2 13=失格|||5|3",
                       "?list3 13=失格|||5|3",
                       "?text 13.3=|||||||||||||||",
                       "?sheet3 13.3="}
        << ia << QStringList{"1 3", "失格 13"};
    // From a file: a disqualified rider with a time penalty stored for a lap he never rode, and a
    // rider retired in lap 2 whose lap 3 was never written (the lists carry the retirement
    // into it).
    QTest::newRow("3 laps from a file: a lap never ridden, a retirement carried into lap 3")
        << 0 << QStringList{"3=00000,00000,00000", "13=02300,+2,!", "56=00000,00---"}
        << QStringList{"?list2 13=失格|||7|3",       "?text 13.2=|||||||||| 2 |||||",
                       "?book 13.2=||||||||||2||||", "?sheet3 13.2=2",
                       "?list3 56=ﾘﾀｲｱ||||",         "?text 56.3=|||||-|-|-|-|-||||||",
                       "?book 56.3=|| ||||||||||||", "?sheet3 56.3=- - - - -"}
        << ia << QStringList{"1 3", "ﾘﾀｲｱ 56", "失格 13"};
}

// Ties declared or settled by hand, and the riders around them.
void TstScoringRegistrations::declaredTiesMatchFreshOpen_data()
{
    interimColumns();
    const QString ia = QStringLiteral("RESULT／IA");
    const QString ib = QStringLiteral("RESULT／IB");
    // A group declared tied stands at the rank of its first row when a rider above it comes or
    // goes, live and in the riders' records.
    QTest::newRow("3 laps, a rider registered above a group declared tied")
        << 0 << QStringList{"3=00000", "4=00200", "5=00300", "6=00300", "7="}
        << QStringList{"T5@1", "c7", "1:00100", "E"} << ia + "（1ﾗｯﾌﾟ競技中）"
        << QStringList{"1 3", "2 7", "3 4", "4 5", "4 6"};
    QTest::newRow("3 laps, a lap taken back above a group declared tied")
        << 0 << QStringList{"3=00000", "4=00200", "5=00300#20003", "6=00300#20003"}
        << QStringList{"c4", "D"} << ia + "（1ﾗｯﾌﾟ競技中）" << QStringList{"1 3", "2 5", "2 6"};
    QTest::newRow("3 laps, every lap taken back above a group declared tied")
        << 0 << QStringList{"3=00000", "4=00200,00000", "5=00300#20003", "6=00300#20003"}
        << QStringList{"c4", "C"} << ia + "（1ﾗｯﾌﾟ競技中）" << QStringList{"1 3", "2 5", "2 6"};
    // A group declared tied from a file: its disqualified and retired members stand by their
    // status, not at the group's rank.
    QTest::newRow("3 laps from a file: disqualified and retired members of a declared group")
        << 0
        << QStringList{"3=00000", "4=00200#20002", "5=00200#20002!", "6=00200#20002",
                       "7=002--#20002"}
        << QStringList{"?list1 4=2|2|4|2|4", "?list1 5=失格|2|4|2|4", "?list1 6=2|2|4|2|4",
                       "?list1 7=ﾘﾀｲｱ||||"}
        << ia + "（1ﾗｯﾌﾟ競技中）" << QStringList{"1 3", "2 4", "2 6", "ﾘﾀｲｱ 7", "失格 5"};
    // The overall penalty saved: the lap is entered again without the decision by hand, in the
    // record as well.
    QTest::newRow("3 laps, an order fixed by hand dropped by the penalty save")
        << 0 << QStringList{"3=00000", "4=00100", "5=00200#10003"} << QStringList{"c5", "P5"}
        << ia + "（1ﾗｯﾌﾟ競技中）" << QStringList{"1 3", "2 4", "3 5"};
    // The file holds no order inside a declared group: its riders stand in class-list order,
    // whatever order they were dragged into or the list showed them in.
    QTest::newRow("4 laps, tied after lap 4, the later rider dragged above, declared tied")
        << 1 << QStringList{"21=00100,00000,00000,00000#1", "22=00000,00000,00000,00100#2"}
        << QStringList{"T21@4^"} << ib << QStringList{"1 21", "1 22"};
    QTest::newRow("3 laps, a tie shown against the class list's order declared without a drag")
        << 0 << QStringList{"3=00000#2", "5=00000#1"} << QStringList{"T3@1"}
        << ia + "（1ﾗｯﾌﾟ競技中）" << QStringList{"1 3", "1 5"};
    QTest::newRow("3 laps, a declared rank dropped by the penalty save")
        << 0 << QStringList{"3=00000", "4=00100", "5=00200#20002"} << QStringList{"c5", "P5"}
        << ia + "（1ﾗｯﾌﾟ競技中）" << QStringList{"1 3", "2 4", "3 5"};
}

// Orders fixed by hand under another regulation than the class's.
void TstScoringRegistrations::olderOrdersMatchFreshOpen_data()
{
    interimColumns();
    const QString ib = QStringLiteral("RESULT／IB");
    // Riders 3 and 5 tied on lap 1 with orders fixed by hand under another regulation, which the
    // opening drops: every write that stamps one of their records with the class's regulation
    // keeps the other laps' orders dropped.
    const QString ib1 = ib + "（1ﾗｯﾌﾟ競技中）";
    const QString ib2 = ib + "（2ﾗｯﾌﾟ競技中）";
    const QStringList olderOrders{"3=00100#10002,00000~", "5=00100#10001~"};
    QTest::newRow("4 laps, older orders, the last lap taken back")
        << 1 << olderOrders << QStringList{"c3", "D"} << ib1 << QStringList{" 5", " 3"};
    QTest::newRow("4 laps, older orders, overall penalty saved")
        << 1 << olderOrders << QStringList{"c3", "P5"} << ib2 << QStringList{"1 3"};
    QTest::newRow("4 laps, older orders, lap 2 by a card")
        << 1 << QStringList{"3=00100#10002~", "5=00100#10001~"} << QStringList{"K3@2=00000"} << ib2
        << QStringList{"1 3"};
    QTest::newRow("4 laps, older orders, lap 2 order fixed in the tie-break dialog")
        << 1 << (olderOrders + QStringList{"7=00000,00100"}) << QStringList{"F3@2"} << ib2
        << QStringList{"1 3", "2 7"};
    QTest::newRow("4 laps, older orders, a tie on lap 2 arising")
        << 1 << (olderOrders + QStringList{"7=00000"}) << QStringList{"c7", "2:00100", "E"} << ib2
        << QStringList{" 3", " 7"};
    // 5 and 7 also tied on lap 2: taking 3 out of lap 1 writes 5's record.
    const QStringList olderOrdersTwoLaps{"3=00100#10001~", "5=00100#10002,00000#10001~",
                                         "7=00000,00100#10002~"};
    QTest::newRow("4 laps, older orders, lap 2 typed by another rider of the lap-1 tie")
        << 1 << olderOrdersTwoLaps << QStringList{"c3", "2:00200", "E"} << ib2
        << QStringList{" 5", " 7", "3 3"};
    QTest::newRow("4 laps, older orders, another rider of the lap-1 tie loses every lap")
        << 1 << olderOrdersTwoLaps << QStringList{"c3", "C"} << ib2 << QStringList{" 5", " 7"};
}

void TstScoringRegistrations::interimStates()
{
    if (leftToOwnTest("tst_scoring_registrations_<table>"))
        return;
    QFETCH(int, slot);
    QFETCH(QStringList, riders);
    QFETCH(QStringList, steps);
    QFETCH(QString, title);
    QFETCH(QStringList, listed);

    Desk d([&](EventFileBuilder &b) { storedRiders(b, slot + 1, riders); });
    int bib = 0;
    runSteps(d, slot, steps, bib);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!ui(d.w()).form.CardChanged);
    const QString diff = d.difference();
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    const QString outputs =
        freshload::differenceInResultOutputs(d.w(), d.path, d.t.env.file("outputs"));
    QVERIFY2(outputs.isEmpty(), qPrintable(outputs));

    // The result text file as 順位成績ファイル作成 writes it, saved as tab-separated text; the
    // question about riders still on course is answered with Yes.
    const QString file = d.t.env.file(QStringLiteral("結果.txt"));
    d.choose(slot, bib > 0 ? bib : riders.first().section(u'=', 0, 0).toInt());
    // The save dialog is answered with the file; any other window (a tie left open, say) fails
    // the row at once with its text.
    modalwindow::Driver modals;
    modals.on<QFileDialog>([file](QFileDialog *dialog) {
        dialog->selectNameFilter(dialog->nameFilters().value(0));
        emit dialog->filterSelected(dialog->nameFilters().value(0));
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    d.t.boxes.clear();
    d.t.boxes.answer(MsgResult::Yes);
    // The window was started with the file on its command line, which names no result file yet.
    ui(d.w()).form.ResultFilePath = file.toStdString();
    ui(d.w()).MakeXlaFile->trigger();
    if (QTest::currentTestFailed())
        return;
    QStringList titles;
    for (const platform::MsgBoxRequest &box : d.t.boxes.boxes())
        titles << box.title + ": " + box.text;
    QVERIFY2(!titles.isEmpty() && d.t.boxes.last().title == QStringLiteral("PK98 作成完了"),
             qPrintable(titles.join(u'\n')));
    const QByteArray written = loadedmeeting::fileBytes(file);
    loadedmeeting::Meeting fresh(d.path);
    fresh.state.CurrentEventPath = d.path.toStdString();
    std::array<QString, kClassSlots> names;
    for (int s = 0; s < kClassSlots; ++s)
        names[std::size_t(s)] = ui(d.w()).cmdClass[std::size_t(s + 1)]->text();
    QByteArray freshBytes;
    QVERIFY(results::resultFileBytes(
        results::ResultSource{fresh.state, *fresh.grids, names, d.path, QString()}, u'\t',
        freshBytes));
    QCOMPARE(written, freshBytes);
    const ResultBlock block = resultBlock(written);
    QCOMPARE(block.title, title);
    QCOMPARE(block.riders, listed);
}

namespace {

// A lap's ranking list as its riders' bibs, top to bottom.
QString lapOrderOf(const platform::Grid &g)
{
    QStringList bibs;
    for (int r = 1; r < g.rows(); ++r)
        bibs << g.textMatrix(r, ridercol::Bib).trimmed();
    return bibs.join(u' ');
}

} // namespace

// Riders who come level with undecided ties whose stored hand orders are 0, as older files hold
// them, and disqualified riders who never scored (class IA: 3 laps, 5 sections). The riders as
// stored ("%" a lap's mark of the riders out of the competition, "-" in one row and "/" in the
// other), the operator's steps (see interimStatesMatchFreshOpen), and the lap lists after the
// last step, lap 1 first. After every step the lists, the class list, the counters and the result
// outputs equal a fresh open's.
void TstScoringRegistrations::undecidedTiesMatchFreshOpen_data()
{
    QTest::addColumn<QStringList>("riders");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("lists");
    for (const QString &mark : {QStringLiteral("-"), QStringLiteral("/")}) {
        const QString m = QStringLiteral(" \"%1\"").arg(mark);
        QStringList riders;
        // Bib 16 comes level with 11 in lap 1 and with 11 and 12 in lap 2, whose lap-2 hand
        // orders are 0; retired bib 8 loses his laps and retires again beside 5 and 6, whose
        // hand orders are 0 in every lap.
        riders =
            QStringList{"5=%%%%%", "6=%%%%%", "8=%%%%%", "11=00000,00001", "12=00001,00000", "16="};
        riders.replaceInStrings(QStringLiteral("%"), mark);
        QTest::newRow(qPrintable("a tie of hand orders 0 joined, by hand and retired" + m))
            << riders << QStringList{"c16", "1:00000", "2:00001", "E", "c8", "C", "1:-", "E"}
            << QStringList{"11 16 12 5 6 8", "11 12 16 5 6 8", "5 6 8"};
        // Bibs 3 and 4 disqualified without a point, then 5: they stand in the order in which
        // they came level, in every lap.
        riders =
            QStringList{"3=%%%%%#1!", "4=%%%%%#2!", "5=%%%%%", "6=%%%%%", "7=00000,00000,00000"};
        riders.replaceInStrings(QStringLiteral("%"), mark);
        QTest::newRow(qPrintable("a rider out in lap 1 disqualified after two others" + m))
            << riders << QStringList{"c5", "Q"}
            << QStringList{"7 6 3 4 5", "7 6 3 4 5", "7 6 3 4 5"};
        // Bib 2 holds 9990 points and stands after the disqualified riders: 3 disqualified with
        // his lap 1, then 4 and 5, out in lap 1, disqualified.
        QTest::newRow(qPrintable("disqualified riders above a rider of 9990 points" + m))
            << QStringList{"2=00000+0+9990", "3=", "4=" + QString(5, mark[0]),
                           "5=" + QString(5, mark[0])}
            << QStringList{"c3", "1:00000", "Q", "c4", "Q", "c5", "Q"}
            << QStringList{"3 4 5 2", "3 4 5", "3 4 5"};
    }
    // The same with 4 and 5 going out by hand.
    QTest::newRow("disqualified riders above a rider of 9990 points, out by hand")
        << QStringList{"2=00000+0+9990", "3=", "4=", "5="}
        << QStringList{"c3", "1:00000", "Q", "c4", "1:-", "Q", "c5", "1:-", "Q"}
        << QStringList{"3 4 5 2", "3 4 5", "3 4 5"};
}

void TstScoringRegistrations::undecidedTiesMatchFreshOpen()
{
    if (leftToOwnTest("tst_scoring_registrations_undecided"))
        return;
    QFETCH(QStringList, riders);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, lists);
    constexpr int slot = 0;
    Desk d([&](EventFileBuilder &b) { storedRiders(b, slot + 1, riders); });
    int bib = 0;
    QStringList done;
    for (const QString &step : steps) {
        runSteps(d, slot, {step}, bib);
        if (QTest::currentTestFailed())
            return;
        done << step;
        if (ui(d.w()).form.CardChanged)
            continue; // marks typed, not yet registered
        const QString where = "after " + done.join(u' ') + ": ";
        const QString diff = d.difference();
        QVERIFY2(diff.isEmpty(), qPrintable(where + diff));
        const QString outputs =
            freshload::differenceInResultOutputs(d.w(), d.path, d.t.env.file("outputs"));
        QVERIFY2(outputs.isEmpty(), qPrintable(where + outputs));
    }
    QStringList shown;
    for (int lap = 1; lap <= lists.size(); ++lap)
        shown << lapOrderOf(ui(d.w()).grids.rankingList(slot, lap));
    QCOMPARE(shown, lists);
}

namespace {

// The files of the "/" roads (slashOnRoad): the riders of class IA, "%" standing for the mark,
// and the operator's steps before the road's own.
void slashRows()
{
    QTest::addColumn<QStringList>("riders");
    QTest::addColumn<QStringList>("before");

    QTest::newRow("in lap 2, lap 3 never written, another rider on lap 1")
        << QStringList{"3=01000", "9=00000,00%%%"} << QStringList{};
    QTest::newRow("disqualified, in lap 2")
        << QStringList{"3=01000", "9=11000,00%%%!"} << QStringList{};
    QTest::newRow("in lap 1") << QStringList{"3=00000,00100", "9=0%%%%"} << QStringList{};
    QTest::newRow("disqualified, in lap 1")
        << QStringList{"3=00000,00100", "9=0%%%%!"} << QStringList{};
    QTest::newRow("in the last lap")
        << QStringList{"3=00000,00000,00000", "9=00000,00100,0%%%%"} << QStringList{};
    QTest::newRow("a written lap after it")
        << QStringList{"3=00000", "9=0%%%%,01000"} << QStringList{};
    QTest::newRow("disqualified, a written lap after it")
        << QStringList{"3=00000", "9=00100,0%%%%,01000!"} << QStringList{};
    QTest::newRow("two such laps")
        << QStringList{"3=00000,00000", "9=00%%%,%%%%%"} << QStringList{};
    QTest::newRow("other riders in lap 2")
        << QStringList{"3=00000,00100", "5=01000,00000+3", "9=00000,0%%%%"} << QStringList{};
    QTest::newRow("the disqualification box ticked and unticked")
        << QStringList{"3=00000", "9=00000,0%%%%"} << QStringList{"c9", "Q", "Q"};
}

} // namespace

// A "/" in a stored lap is read as a "-" in that lap on every road. Each file is written twice,
// once with "/" and once with "-" where "%" stands, and opened on the window (class IA, 3 laps);
// the operator takes the road: none (the file as opened), Ctrl+D, a penalty saved, lap 1
// registered by hand or a card of lap 2, each on rider 9. After it, the window's outputs equal a
// fresh open's (shownOutputs; the workbook and the ranking sheet on the files as opened), the
// "/" window's equal the "-" window's but for the printed mark, and the "/" file holds what the
// "-" file holds with "/" wherever that one has "-". Each road is a test of its own
// (tst_scoring_registrations_slash_<road>).
void TstScoringRegistrations::slashOnRoad(const QStringList &road)
{
    QFETCH(QStringList, riders);
    QFETCH(QStringList, before);
    if (leftToOwnTest("tst_scoring_registrations_slash_<road>"))
        return;
    constexpr int slot = 0;
    const bool opened = road.isEmpty();
    const QChar marks[] = {u'/', u'-'};
    QStringList shown[2];
    std::vector<common::RiderRecord> records[2];
    for (int i = 0; i < 2; ++i) {
        QStringList file = riders;
        file.replaceInStrings(QStringLiteral("%"), QString(marks[i]));
        Desk d([&](EventFileBuilder &b) { storedRiders(b, slot + 1, file); });
        const QString where = QStringLiteral("the \"%1\" file: ").arg(marks[i]);
        int bib = 0;
        runSteps(d, slot, before + road, bib);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!ui(d.w()).form.CardChanged, qPrintable(where + "marks left pending"));
        const QString diff = d.difference();
        QVERIFY2(diff.isEmpty(), qPrintable(where + diff));
        QString differs;
        shown[i] = shownOutputs(d, slot, {3, 5, 9}, opened, differs);
        QVERIFY2(differs.isEmpty(),
                 qPrintable(where + "the window and a fresh open differ, " + differs));
        common::EventHeader header;
        QVERIFY(common::readEventFile(d.path, header, records[i]));
    }
    // Outputs: equal once the printed "/" reads "-".
    for (int i = 0; i < 2; ++i)
        shown[i].replaceInStrings(QStringLiteral("/"), QStringLiteral("-"));
    const QString outputs = firstDifference(shown[0], shown[1]);
    QVERIFY2(outputs.isEmpty(),
             qPrintable("the \"/\" file's outputs and the \"-\" file's, " + outputs));
    // The files: the "-" file's laps with "/" wherever they hold "-", every other byte the same.
    QCOMPARE(records[0].size(), records[1].size());
    for (std::size_t r = 0; r < records[0].size(); ++r) {
        common::RiderRecord expected = records[1][r];
        for (QByteArray &lap : expected.LapMarks)
            lap.replace('-', '/');
        QCOMPARE(lapsOf(records[0][r], 3), lapsOf(expected, 3));
        QCOMPARE(records[0][r].toBytes(), expected.toBytes());
    }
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
    QString lapKeys(bool mayRetire, int sections = kSections)
    {
        static const QString kMarks = QStringLiteral("0000112235 ");
        QString keys;
        for (int s = 0; s < sections; ++s) {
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

// Walks of random steps, each from a seed of its own, over two classes of ten riders: laps by
// hand and by cards, riders who go out in lap 1 and are disqualified, ties settled, laps and
// scores taken back; now and then the file is opened again, so that the later steps act on lists
// the opening built. After each step the lists equal a fresh open's. The walks run as tests of
// their own (tst_scoring_registrations_walk<n>, naming the function and the walk on the command
// line), so that each holds its time limit on a busy machine; a run of the whole program leaves
// them out.
void TstScoringRegistrations::randomStepsMatchFreshOpen_data()
{
    QTest::addColumn<unsigned>("seed");
    // The even walks start from a file as older programs left it: undecided ties whose hand
    // orders are 0, among riders who scored, riders retired in lap 1 and riders out in lap 1 and
    // disqualified.
    QTest::addColumn<bool>("undecided");
    const unsigned seeds[] = {20261215, 20261216, 20261217, 20261218,
                              20261219, 20261220, 20261221, 20261222};
    for (std::size_t i = 0; i < std::size(seeds); ++i)
        QTest::newRow(qPrintable(QStringLiteral("walk %1").arg(i + 1))) << seeds[i] << (i % 2 == 1);
}

void TstScoringRegistrations::randomStepsMatchFreshOpen()
{
    if (leftToOwnTest("tst_scoring_registrations_walk<n> (randomStepsMatchFreshOpen:\"walk <n>\")"))
        return;
    QFETCH(unsigned, seed);
    QFETCH(bool, undecided);
    constexpr int kRiders = 10;
    Desk d([undecided](EventFileBuilder &b) {
        // Riders 0..2 tied after lap 1, 3 and 4 after laps 1 and 2, 5 and 6 retired in lap 1
        // ("-" in class IA, "/" in IB), 7 and 8 out in lap 1 and disqualified; every hand order 0.
        const auto stored = [undecided](testsupport::RiderRef r, int i, char out) {
            if (!undecided)
                return;
            if (i <= 2)
                r.lap(1, "00100");
            else if (i <= 4)
                r.lap(1, "01000").lap(2, "00000");
            else if (i <= 8)
                r.lap(1, QByteArray(kSections, out)).disqualified(i >= 7);
        };
        for (int i = 0; i < kRiders; ++i) {
            stored(b.rider(QStringLiteral("一組%1").arg(i)).inClass(1, 1 + i), i, '-');
            stored(b.rider(QStringLiteral("二組%1").arg(i)).inClass(2, 21 + i), i, '/');
        }
    });
    Steps rnd(seed);
    // Now and then a lap takes another rider's stored marks of that lap, so that riders come level
    // and ties arise: empty when that rider has none or went out there.
    const auto levelWith = [&d, &rnd](int slot, int bib, int lap, int sections) {
        QStringList stored;
        for (int other = (slot == 0 ? 1 : 21); other < (slot == 0 ? 1 : 21) + kRiders; ++other) {
            const common::RiderRecord r = d.record(slot, other);
            const QString marks =
                QString::fromLatin1(r.LapMarks[std::size_t(lap - 1)].left(sections));
            if (other != bib && r.lapRegistered(lap) && !marks.contains(u'-') &&
                !marks.contains(u'R') && !marks.contains(u'/'))
                stored << marks;
        }
        return stored.isEmpty() || !rnd.chance(50) ? QString()
                                                   : stored.at(rnd.pick(0, int(stored.size()) - 1));
    };
    // The rider whose laps a deletion takes back: bib, or when he has none the next rider of the
    // class who has.
    const auto lapsTaken = [&d](int slot, int bib) {
        const int first = slot == 0 ? 1 : 21;
        for (int i = 0; i < kRiders; ++i) {
            const int other = first + (bib - first + i) % kRiders;
            if (d.list(slot).value(d.rowOfBib(slot, other), trycol::LapsDone) >= 1)
                return other;
        }
        return bib;
    };
    StepLog log;
    constexpr int kSteps = 60;
    for (int step = 0; step < kSteps; ++step) {
        const int slot = rnd.pick(0, 1);
        const int laps = slot == 0 ? 3 : 4;
        const int sections = ui(d.w()).mdl.SlotSectionCount[std::size_t(slot)];
        const int bib = (slot == 0 ? 1 : 21) + rnd.pick(0, kRiders - 1);
        const int row = d.rowOfBib(slot, bib);
        const int done = int(d.list(slot).value(row, trycol::LapsDone));
        // Each walk opens with riders disqualified after a lap 1 of few points and riders out in
        // lap 1 and disqualified (who stand among the others by their hand orders as if those
        // were points), then the file opened again.
        constexpr int kOpening = 12;
        const int kind = step < kOpening    ? (step % 2 == 0 ? 0 : 40)
                         : step == kOpening ? 90
                                            : rnd.pick(1, 100);
        log.current = QStringLiteral("%1: slot %2 bib %3 (%4 done), step kind %5")
                          .arg(step)
                          .arg(slot)
                          .arg(bib)
                          .arg(done)
                          .arg(kind);
        QString what;
        if (kind == 0) {
            d.choose(slot, bib);
            if (done >= 1 || ui(d.w()).chk9100->isChecked())
                d.command("AllDelGenten");
            QString keys;
            for (int s = 0; s < sections; ++s)
                keys += rnd.chance(80) ? u'0' : u'1';
            d.type(1, keys);
            d.enter();
            if (!ui(d.w()).chk9100->isChecked())
                d.clickDisqualified();
            what = QStringLiteral("lap 1 %1, disqualified").arg(keys);
        } else if (kind <= 20 && done < laps) {
            // Several laps with one Enter, or lap by lap.
            const bool oneEnter = rnd.chance(60);
            const int upTo = rnd.pick(done + 1, laps);
            d.choose(slot, bib);
            what = QStringLiteral("hand %1 laps %2..%3:")
                       .arg(oneEnter ? "one" : "each")
                       .arg(done + 1)
                       .arg(upTo);
            for (int lap = done + 1; lap <= upTo; ++lap) {
                const QString level = levelWith(slot, bib, lap, sections);
                const QString keys = !level.isEmpty()              ? level
                                     : (lap == 1 && rnd.chance(3)) ? QStringLiteral("R")
                                                                   : rnd.lapKeys(true, sections);
                d.type(lap, keys);
                what += " " + keys;
                const bool out = keys.contains(u'-') || keys == "R";
                if (!oneEnter || out || lap == upTo) {
                    d.enter();
                    if (out)
                        break;
                }
            }
        } else if (kind <= 26 && done >= 1) {
            // An earlier lap typed over.
            const int lap = rnd.pick(1, std::min(done, laps));
            const QString level = levelWith(slot, bib, lap, sections);
            const QString keys = !level.isEmpty() ? level : rnd.lapKeys(rnd.chance(30), sections);
            d.choose(slot, bib);
            d.type(lap, keys);
            d.enter();
            what = QStringLiteral("edit lap %1: %2").arg(lap).arg(keys);
        } else if (kind <= 32) {
            d.choose(slot, bib);
            d.clickDisqualified();
            what = QStringLiteral("disqualification box");
        } else if (kind <= 44) {
            // Out in lap 1 and disqualified, the rider's scores taken back first.
            d.choose(slot, bib);
            what = QStringLiteral("out in lap 1, disqualified");
            if (done >= 1 || ui(d.w()).chk9100->isChecked()) {
                d.command("AllDelGenten");
                what = "scores taken back, " + what;
            }
            d.type(1, QStringLiteral("-"));
            d.enter();
            if (!ui(d.w()).chk9100->isChecked())
                d.clickDisqualified();
        } else if (kind <= 56) {
            const int lap = rnd.chance(80) ? std::min(done + 1, laps) : rnd.pick(1, laps);
            const QString level = levelWith(slot, bib, lap, sections);
            const QString marks =
                !level.isEmpty()
                    ? level
                    : rnd.lapKeys(rnd.chance(50), sections).leftJustified(sections, u'-');
            d.card(slot, bib, lap, marks);
            what = QStringLiteral("card lap %1: %2").arg(lap).arg(marks);
        } else if (kind <= 63) {
            // A tied rider of one of the class's lists: his group's order fixed, or the group
            // declared tied.
            QList<QPair<int, int>> tied; // lap, bib
            for (int lap = 1; lap <= laps; ++lap) {
                const platform::Grid &g = ui(d.w()).grids.rankingList(slot, lap);
                for (int r = 1; r < g.rows(); ++r) {
                    if (tiebreak::isTiedRow(g, r))
                        tied << qMakePair(lap, g.textMatrix(r, ridercol::Bib).trimmed().toInt());
                }
            }
            what = QStringLiteral("no tie to settle");
            if (!tied.isEmpty()) {
                const auto [lap, tiedBib] = tied.at(rnd.pick(0, int(tied.size()) - 1));
                const bool declare = rnd.chance(50);
                QVERIFY(d.settleTie(slot, tiedBib, lap,
                                    declare ? Desk::Settle::DeclareDragged : Desk::Settle::Fix));
                what = QStringLiteral("%1 bib %2's group of lap %3")
                           .arg(declare ? "declare tied" : "fix the order of")
                           .arg(tiedBib)
                           .arg(lap);
            }
        } else if (kind <= 67) {
            const QString p1 = QString::number(rnd.pick(0, 9));
            d.choose(slot, bib);
            d.savePenalty(p1);
            what = QStringLiteral("P1 typed %1 and saved").arg(p1);
        } else if (kind <= 82) {
            const int taken = lapsTaken(slot, bib);
            d.choose(slot, taken);
            d.command("DelGenten");
            what = QStringLiteral("delete the last lap of bib %1").arg(taken);
        } else if (kind <= 88) {
            const int taken = lapsTaken(slot, bib);
            d.choose(slot, taken);
            d.command("AllDelGenten");
            what = QStringLiteral("delete the scores of bib %1").arg(taken);
        } else if (kind <= 97) {
            QVERIFY(d.reload());
            what = QStringLiteral("the file opened again");
        } else if (kind <= 99) {
            // The class's regulation changed: its sections between 5 and 6.
            const int now = sections == kSections ? kSections + 1 : kSections;
            QVERIFY(d.setSections(slot, now));
            what = QStringLiteral("sections %1").arg(now);
        } else {
            d.choose(slot, bib);
            d.command("ClassDelGenten");
            what = QStringLiteral("delete the class's scores");
        }
        if (QTest::currentTestFailed())
            return;
        log.done << QStringLiteral("%1: slot %2 bib %3 (%4 done) %5")
                        .arg(step)
                        .arg(slot)
                        .arg(bib)
                        .arg(done)
                        .arg(what);
        log.current.clear();
        // A failure from here on prints the steps, this one last.
        QVERIFY2(!ui(d.w()).form.CardChanged, "a card edit is still pending after the step");
        const QString diff = d.difference();
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        if (step % 15 == 14) {
            const QString outputs =
                freshload::differenceInResultOutputs(d.w(), d.path, d.t.env.file("outputs"));
            QVERIFY2(outputs.isEmpty(), qPrintable(outputs));
        }
    }
}

QTEST_MAIN(TstScoringRegistrations)
#include "tst_scoring_registrations.moc"

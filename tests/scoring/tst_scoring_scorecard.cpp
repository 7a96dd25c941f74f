// Class selection, the score card of the selected rider and the registration of laps typed into
// the card, driven on the main window with a fixture event file.
#include "EventFileBuilder.h"
#include "TestSupport.h"

#include "MainWindowUi.h"
#include "common/BibRules.h"
#include "common/EventFile.h"
#include "platform/Grid.h"
#include "platform/profile.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/fomTrComMain.h"
#include "scoring/ranking/RankingSearch.h"
#include "scoring/scorecard/RiderScoreCard.h"
#include "scoring/scorecard/ScoreCardRules.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

using namespace scoring;
using platform::MsgResult;
using scoringtest::ui;
using testsupport::EventFileBuilder;

namespace {

// The event number ties three fixture parts together: the header written by b.event, the line
// starting with 5 in OZR.FIL and the suffix of OzrClass.F05. Change all of them together.
constexpr int kEvent = 5;

// Class 1 (slot 0): 4 laps of 10 sections; class 2 (slot 1): 3 laps of 6 sections.
struct Fixture
{
    // Declared first, so it is destroyed last: the folder with the event file outlives the
    // recorder and the path.
    testsupport::TestEnv env;
    // Collects the boxes of the whole test. Answers are queued with answer() before the action
    // that raises the box, and count() runs on from one action to the next.
    testsupport::MsgBoxRecorder boxes;
    QString path;

    // Writes the settings, the two masters and the event file, in that order. The riders added by
    // "more" come after the four standard ones, so the record numbers 2 to 5 below stay valid and
    // the first added rider gets 6.
    explicit Fixture(const std::function<void(EventFileBuilder &)> &more = {})
    {
        const std::string ini = env.file("Pk98setUp.ini").toStdString();
        // The nine port entries lead to a path "nodev" in the test folder that the fixture never
        // creates, so a window under test finds no real device behind them.
        for (int n = 1; n <= 9; ++n)
            platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                         env.file("nodev").toStdString());
        // The masters are written in code page 932, the encoding the other test of these files
        // also compares them in.
        env.writeFile("OZR.FIL", testsupport::cp932("5,#TRUE#,\"地方選手権\"\r\n"));
        env.writeFile("OzrClass.F05", testsupport::cp932("1,#TRUE#,\"IAスーパー\"\r\n"
                                                         "2,#TRUE#,\"IA\"\r\n"));
        EventFileBuilder b;
        // The arguments are slot, class number, laps and sections. Slots count from 0 and class
        // numbers from 1, so class 2 sits in slot 1.
        b.event(kEvent).slot(0, 1, 4, 10).slot(1, 2, 3, 6);
        // lapPenalties takes the lap, the time penalty and the added penalty: 3 for time in lap 1,
        // 2 added in lap 2. He is the only standard rider with two laps.
        auto a = b.rider("山田 一郎").inClass(1, 5).machine("TRS").lap(1, "0123500000");
        a.lap(2, "0000010000").lapPenalties(1, 3, 0).lapPenalties(2, 0, 2);
        // A birth date has eight characters: four for the year, two each for month and day, padded
        // with a blank. "1990 7 1" is 1 July 1990.
        a.record().BirthDate = QStringLiteral("1990 7 1");
        // Ten points in lap 1 against the 14 of bib 5, so this rider leads that lap until a test
        // changes the laps.
        b.rider("佐藤 二郎").inClass(1, 7).lap(1, "1111111111");
        // No laps at all: the tests that enter a first lap use this rider, so that nothing in the
        // record was registered before.
        b.rider("鈴木 三郎").inClass(1, 9).record().BirthDate = QStringLiteral("2000 510");
        b.rider("田中 四郎").inClass(2, 12).lap(1, "000000").overall(3, 5);
        // The default argument is an empty std::function, and calling an empty one throws, hence
        // the check.
        if (more)
            more(b);
        // Written last, when all riders are in the builder. The window loads this path and
        // record() reads it back.
        path = b.write(env.file("VekData/meet.vek"));
    }

    // Reads the rider from the file on each call, so a check sees what was stored on disk and not
    // what the window holds in memory.
    common::RiderRecord record(int recordNo) const
    {
        common::RiderRecord r;
        common::readRider(path, recordNo, r);
        return r;
    }
    // The whole record as stored. The size is passed explicitly because unwritten laps hold zero
    // bytes, which would end a plain C string.
    QByteArray bytes(int recordNo) const
    {
        const common::RiderRecord r = record(recordNo);
        return QByteArray(r.raw.data(), common::kRecordSize);
    }
};

// Record numbers of the fixture riders.
constexpr int kYamada = 2, kSato = 3, kSuzuki = 4, kTanaka = 5;

// The main window loaded with the fixture's file, plus helpers that work its widgets. Declare it
// after the Fixture: it loads the fixture's path, and being destroyed first it never outlives the
// folder.
struct Window
{
    fomTrComMain w;
    explicit Window(const Fixture &fx)
    {
        // Set before Form_Load, because the load already shows a rider with his age. With the date
        // fixed, the riders born on 1 July 1990 and 10 May 2000 are 33 and 24 whenever the tests
        // run.
        ui(w).scoreCard()->today = [] { return QDate(2024, 5, 10); };
        // QVERIFY would only return from this constructor and let the test run on with an unloaded
        // window; qFatal ends the program.
        if (!w.Form_Load(fx.path))
            qFatal("the main window did not start");
        w.show();
        // The tests send mouse clicks and ask isVisible(), which is false for a child widget as
        // long as its window is not shown.
        if (!QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs))
            qFatal("the main window is not shown");
    }
    platform::Grid &card() { return ui(w).grids.MSFlexGrid1; }
    // The class list of a slot, counted from 0. The class buttons count from 1, so slot 0 belongs
    // to button 1.
    platform::Grid &list(int slot) { return ui(w).grids.flxTryShow[std::size_t(slot)]; }
    // Finds a rider's row by comparing the bib text as the list shows it. Row 0 is the heading, so
    // the search starts at 1; the result is -1 when the bib is not in the list.
    int rowOfBib(int slot, int bib)
    {
        const platform::Grid &g = list(slot);
        for (int r = 1; r < g.rows(); ++r)
            if (g.textMatrix(r, trycol::Bib) == common::ZnoCH099(bib))
                return r;
        return -1;
    }
    // Takes the button number, not the slot: clickClass(2) selects slot 1. A real click is sent,
    // so a disabled button ignores it.
    void clickClass(int index)
    {
        QTest::mouseClick(ui(w).cmdClass[std::size_t(index)], Qt::LeftButton);
    }
    // Shows the rider of a bib by stepping the up-down with the arrow keys (the first rider of
    // the list has the highest value).
    void stepTo(int slot, int bib)
    {
        // The count belongs to the slot asked for, which need not be the class shown yet; the next
        // step switches to it if needed.
        const int riders = ui(w).mdl.RidersPerClass[std::size_t(slot)];
        if (ui(w).mdl.CurrentClassSlot != slot)
            clickClass(slot + 1);
        // The value runs against the list: of three riders, row 1 has value 2 and row 3 has value
        // 0. Bib 9 in row 3 gives 3 - 1 - (3 - 1) = 0.
        const int target = riders - 1 - (rowOfBib(slot, bib) - 1);
        // With inverted controls the Down key raises the value, so the two keys are swapped to
        // keep the direction of the steps right.
        const Qt::Key increase = ui(w).updRider->invertedControls() ? Qt::Key_Down : Qt::Key_Up;
        const Qt::Key decrease = increase == Qt::Key_Up ? Qt::Key_Down : Qt::Key_Up;
        // The window refuses to step while an edit is open, and the value then never reaches the
        // target. The limit of 50 keys ends the loop in that case.
        for (int guard = 0; guard < 50 && ui(w).updRider->value() != target; ++guard) {
            QTest::keyClick(ui(w).updRider, ui(w).updRider->value() < target ? increase : decrease);
        }
    }
    // Marks typed into the card as the key handler leaves them: the cells hold the marks, the
    // current row is the lap worked on and the card counts as changed.
    void typeLap(int lap, const QString &marks)
    {
        // Section 1 is in column 2, so ten marks fill columns 2 to 11. A blank in the marks is
        // trimmed to an empty cell, the way the card shows a closed section.
        for (int s = 0; s < marks.size(); ++s)
            card().setTextMatrix(lap, 2 + s, marks.mid(s, 1).trimmed());
        edited(lap);
    }
    // Marks a lap as worked on without typing into it. Calling it for further laps widens the
    // edited range: laps 2, 1 and 3 in turn give the range 1 to 3.
    void edited(int lap)
    {
        // Moving the current cell would raise the grid's own events; they are held back so that
        // only the explicit call below handles the lap.
        ui(w).form.SuppressGridEvents = true;
        card().setCurrentCell(lap, 2);
        ui(w).form.SuppressGridEvents = false;
        // Must be set before the call below, which is made for a changed card. Its second argument
        // false only records the lap in the edited range; nothing is asked or written.
        ui(w).form.CardChanged = true;
        ui(w).scoreCard()->RegisterEnteredLap(0, false);
    }
    // The same call with true registers the edited laps of the card. It asks for confirmation, so
    // queue the answer first; on an unchanged card it asks nothing.
    void enter() { ui(w).scoreCard()->RegisterEnteredLap(0, true); }
    // Manual entry on by the scoring toolbar's "KeyUnLock" button, pressed with the mouse.
    void manualEntryOn()
    {
        // The toolbar button has no member of its own here: the action is found by its object
        // name, and the click goes to the widget the toolbar made for it.
        QAction *unlock = ui(w).tolBarScor->findChild<QAction *>(QStringLiteral("KeyUnLock"));
        QTest::mouseClick(ui(w).tolBarScor->widgetForAction(unlock), Qt::LeftButton);
    }
    // Keys typed into the score card from a cell on.
    void typeAt(int lap, int col, const QString &keys)
    {
        // Needs manual entry on, since the card is disabled after a load. The current cell moves
        // on with each mark, so ten keys typed at column 2 fill columns 2 to 11.
        card().setCurrentCell(lap, col);
        testsupport::typeText(ui(w).MSFlexGrid1, keys);
    }
    // Enter through the card's key handling, while enter() calls the registration directly.
    void pressEnter() { QTest::keyClick(ui(w).MSFlexGrid1, Qt::Key_Return); }
    // Both ends are included. Column 1 holds the rank, 2 to 21 the sections, 22 the time penalty,
    // 23 the added penalty, 24 the lap's points and 25 its cleans.
    QStringList cardRow(int lap, int first, int last)
    {
        QStringList out;
        for (int c = first; c <= last; ++c)
            out << card().textMatrix(lap, c);
        return out;
    }
};

// Turns stored marks into the texts the card should show: a zero byte, meaning nothing was
// written, becomes an empty cell. "sections" must not exceed the length of the field, 20 bytes for
// a lap.
QStringList marksOf(const QByteArray &field, int sections)
{
    QStringList out;
    for (int s = 0; s < sections; ++s)
        out << (field.at(s) == '\0' ? QString() : QString(QChar::fromLatin1(field.at(s))));
    return out;
}

// Bytes of a record outside the fields a scoring write may change.
QByteArray entryBytes(const QByteArray &record)
{
    // The scoring fields are overwritten with '#' in a copy, so two records give equal results
    // exactly when all their other bytes agree.
    QByteArray out = record;
    // The offsets come from the program's own field table, and width times count covers fields
    // repeated for each lap. The filler is as long as the field, so later offsets stay right.
    for (const common::FieldSpec &f : common::riderFields()) {
        const QString name = QString::fromLatin1(f.name);
        if (name == "LapMarks" || name == "LapFixedOrder" || name == "OverallPenalty" ||
            name == "RegulationStamp" || name == "LapTimePenalty" || name == "LapAddedPenalty" ||
            name == "Disqualified")
            out.replace(f.offset, f.width * f.count, QByteArray(f.width * f.count, '#'));
    }
    return out;
}

} // namespace

// The tests of the window each build their own Fixture and Window, so no state passes from one to
// the next and their order does not matter.
class TstScoringScoreCard : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first and then runs the test of the same name once for
    // each of its rows.
    void ageText_data();
    void ageText();
    void selectClassAndRider();
    void upDownStepsThroughTheList();
    void classButtonRefusedWhileEditing();
    void classWithFewerLaps();
    void retiredAndDisqualifiedShown();
    void registerWritesScoringBytes();
    void retireAtLap2();
    void blankLapsConfirmation();
    void timePenaltyQuestion_data();
    void timePenaltyQuestion();
    void reRegisterKeepsOtherLaps();
    void editedRangeEndsWithTheEdit();
    void penaltyBoxesFromRecord();
    void timeLimitFromSettings_data();
    void timeLimitFromSettings();
    void typedLapsRegisteredByEnter();
    void scoreEntryFollowsTheShownRider();
    void classChosenForUnreadableCard_data();
    void classChosenForUnreadableCard();
    void sectionsLabelWarnsOfHiddenColumns();
    void lap2WithoutLap1StartsAtLap1();
    void disqualificationBoxRegisters();
    void classOfMoreSectionsThanTheCard();
};

// The age goes up on the birthday itself: born on 10 May 2000, the rider is 23 on 9 May 2024 and
// 24 a day later. "200012 1" is 1 December 2000, so on 1 January 2025 the year difference of 25 is
// lowered to 24. Without a date the age is a question mark.
void TstScoringScoreCard::ageText_data()
{
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("age");
    QTest::newRow("birthday") << "2000 510" << QDate(2024, 5, 10) << "24歳";
    QTest::newRow("day before") << "2000 510" << QDate(2024, 5, 9) << "23歳";
    QTest::newRow("later month") << "2000 510" << QDate(2024, 4, 30) << "23歳";
    QTest::newRow("earlier month") << "200012 1" << QDate(2025, 1, 1) << "24歳";
    QTest::newRow("blank") << "        " << QDate(2024, 5, 10) << "？歳";
    QTest::newRow("empty") << "" << QDate(2024, 5, 10) << "？歳";
}

void TstScoringScoreCard::ageText()
{
    QFETCH(QString, birth);
    QFETCH(QDate, today);
    QFETCH(QString, age);
    QCOMPARE(scorecard::ageText(birth, today), age);
}

void TstScoringScoreCard::selectClassAndRider()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;

    // Right after the load the up-down names the first rider of the first class and steps.
    QCOMPARE(ui(w).updRider->maximum(), ui(w).mdl.RidersPerClass[0] - 1);
    // The highest value, 2 for three riders, stands for the first row of the list.
    QCOMPARE(ui(w).updRider->value(), ui(w).mdl.RidersPerClass[0] - 1);
    QCOMPARE(ui(w).txtRider[1]->text(), win.list(0).textMatrix(1, trycol::Bib));
    win.stepTo(0, 7);
    QCOMPARE(ui(w).txtRider[2]->text(), QString("佐藤 二郎"));

    // The second class by mouse: its only rider, lap 1 and the overall penalties.
    win.clickClass(2);
    QCOMPARE(int(ui(w).mdl.CurrentClassSlot), 1);
    QCOMPARE(ui(w).txtRider[0]->text(), QString("IA"));
    QCOMPARE(ui(w).txtRider[1]->text(), common::ZnoCH099(12));
    QCOMPARE(ui(w).txtRider[2]->text(), QString("田中 四郎"));
    QCOMPARE(ui(w).lblSecLap->text(), QString("6ｾｸｼｮﾝ / 3ﾗｯﾌﾟ"));
    // The heading joins the class name with the lap chosen by the lap buttons, here still lap 1.
    QCOMPARE(ui(w).lblClassName->text(), QString("IA  1Lap"));
    QCOMPARE(ui(w).lblRiderMax->text(), QString("選手数：1"));
    QCOMPARE(ui(w).lblTryAll->text(), QString("競技中 1台"));
    QCOMPARE(ui(w).ClassDelGenten->text(), QString("IAクラスの　全減点を削除"));
    QCOMPARE(win.cardRow(1, 1, 7), QStringList({"1", "0", "0", "0", "0", "0", "0"}));
    // The points and cleans texts end in a blank, which belongs to the expected value. Six marks
    // of 0 give no points and six cleans.
    QCOMPARE(win.cardRow(1, 24, 25), QStringList({"0 ", "6 "}));
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 0), QString("0 "));
    // The rider also has overall penalties of 3 and 5; these total cells show the laps alone.
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 1), QString("6 "));
    QCOMPARE(win.cardRow(2, 1, 25).join(""), QString());

    // Back to the first class by mouse, then the rider of bib 5 by keys.
    win.clickClass(1);
    QCOMPARE(int(ui(w).mdl.CurrentClassSlot), 0);
    QCOMPARE(ui(w).lblSecLap->text(), QString("10ｾｸｼｮﾝ / 4ﾗｯﾌﾟ"));
    win.stepTo(0, 9);
    QCOMPARE(ui(w).txtRider[1]->text(), common::ZnoCH099(9));
    win.stepTo(0, 5);
    QCOMPARE(ui(w).txtRider[1]->text(), common::ZnoCH099(5));
    // The model keeps the bib in another form than the text boxes, so it is compared through its
    // own conversion.
    QCOMPARE(ui(w).mdl.CurrentBib, common::ZnoSwap1099(5, false));
    QCOMPARE(ui(w).txtRider[2]->text(), QString("山田 一郎"));
    QCOMPARE(ui(w).txtRider[3]->text(), QString("33歳"));
    QCOMPARE(ui(w).txtRider[4]->text(), QString("TRS"));
    // Every cell against the stored laps and the rankings.
    const common::RiderRecord rec = fx.record(kYamada);
    for (int lap = 1; lap <= 2; ++lap) {
        QCOMPARE(win.cardRow(lap, 2, 11), marksOf(rec.LapMarks[lap - 1], 10));
        // The class has 10 sections, so the card's other ten section columns, 12 to 21, must stay
        // empty.
        QCOMPARE(win.cardRow(lap, 12, 21).join(""), QString());
    }
    // Lap 1: 1+2+3+5 = 11 points, 6 cleans, time penalty 3; lap 2: 1 point, added penalty 2.
    QCOMPARE(win.cardRow(1, 22, 25), QStringList({"3", "", "14 ", "6 "}));
    // The time penalty of lap 1 does not reappear here: the points are those of the lap alone, 1 +
    // 2 = 3.
    QCOMPARE(win.cardRow(2, 22, 25), QStringList({"", "2", "3 ", "9 "}));
    const int row = win.rowOfBib(0, 5);
    for (int lap = 1; lap <= 2; ++lap) {
        const platform::Grid &g = ui(w).grids.rankingList(0, lap);
        // For each lap the class list stores the rider's row in that lap's ranking grid. The rank
        // on the card must be the one in that row.
        const int p = int(win.list(0).value(row, trycol::FirstLapRow + lap - 1));
        QCOMPARE(win.card().textMatrix(lap, 1), g.textMatrix(p, ridercol::Rank));
    }
    QCOMPARE(win.card().textMatrix(1, 1), QString("2")); // bib 7 has 10 points in lap 1
    // He is the only rider with a lap 2, so he is first in it.
    QCOMPARE(win.card().textMatrix(2, 1), QString("1"));
    // 14 + 3 points over the two laps, and 6 + 9 cleans below.
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 0), QString("17 "));
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 1), QString("15 "));
    QCOMPARE(win.cardRow(3, 1, 25).join(""), QString());
    QVERIFY(!ui(w).chk9100->isChecked());
    QVERIFY(ui(w).txtPG[0]->text().isEmpty());

    // A rider without laps: every lap row empty, no totals.
    win.stepTo(0, 9);
    for (int lap = 1; lap <= 4; ++lap)
        QCOMPARE(win.cardRow(lap, 1, 25).join(""), QString());
    // No laps leaves the total empty, not zero.
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 0), QString());
    QCOMPARE(ui(w).txtRider[3]->text(), QString("24歳"));

    // Each class keeps its own selected rider.
    win.clickClass(2);
    // Leaving the class and coming back must show bib 9 again, not the first rider of the list.
    win.clickClass(1);
    QCOMPARE(ui(w).txtRider[1]->text(), common::ZnoCH099(9));
}

// The up-down's upper arrow and the Up key go up the class list, the lower arrow and Down go
// down it; nothing moves past either end.
void TstScoringScoreCard::upDownStepsThroughTheList()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    QVERIFY(ui(w).mdl.RidersPerClass[0] >= 2);
    // The selected row counts from 0 without the heading, so selection 1 is grid row 2.
    QCOMPARE(ui(w).form.SelectedRowPerClass[0], 0);
    // A quarter and three quarters of the height lie in the middle of the upper and the lower
    // arrow.
    const QPoint upper(ui(w).updRider->width() / 2, ui(w).updRider->height() / 4);
    const QPoint lower(ui(w).updRider->width() / 2, ui(w).updRider->height() * 3 / 4);
    const QString first = ui(w).txtRider[1]->text();

    QTest::mouseClick(ui(w).updRider, Qt::LeftButton, {}, lower);
    QCOMPARE(ui(w).form.SelectedRowPerClass[0], 1);
    QCOMPARE(ui(w).txtRider[1]->text(), win.list(0).textMatrix(2, trycol::Bib));
    QTest::mouseClick(ui(w).updRider, Qt::LeftButton, {}, upper);
    QCOMPARE(ui(w).form.SelectedRowPerClass[0], 0);
    QCOMPARE(ui(w).txtRider[1]->text(), first);
    // Already at the first rider: the upper arrow stays there.
    QTest::mouseClick(ui(w).updRider, Qt::LeftButton, {}, upper);
    QCOMPARE(ui(w).form.SelectedRowPerClass[0], 0);

    QTest::keyClick(ui(w).updRider, Qt::Key_Down);
    QCOMPARE(ui(w).form.SelectedRowPerClass[0], 1);
    QTest::keyClick(ui(w).updRider, Qt::Key_Up);
    QCOMPARE(ui(w).form.SelectedRowPerClass[0], 0);
    const int last = ui(w).mdl.RidersPerClass[0] - 1;
    // Two clicks more than needed from the first rider: with three riders, four clicks must still
    // stop at row 2.
    for (int i = 0; i < last + 2; ++i)
        QTest::mouseClick(ui(w).updRider, Qt::LeftButton, {}, lower);
    QCOMPARE(ui(w).form.SelectedRowPerClass[0], last);
    QCOMPARE(ui(w).updRider->value(), 0);
}

void TstScoringScoreCard::classButtonRefusedWhileEditing()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    win.clickClass(1);
    // Kept to show later that a refused click changes neither the heading nor the menu text.
    const QString heading = ui(w).lblClassName->text();
    const QString menu = ui(w).ClassDelGenten->text();
    // Set by hand to stand for marks that were typed but not yet registered.
    ui(w).form.CardChanged = true;
    win.clickClass(2);
    QCOMPARE(fx.boxes.beeps(), 1);
    QCOMPARE(int(ui(w).mdl.CurrentClassSlot), 0);
    QCOMPARE(ui(w).lblClassName->text(), heading);
    QCOMPARE(ui(w).ClassDelGenten->text(), menu);
    // The rider up-down refuses as well and keeps the selection.
    const int selected = ui(w).form.SelectedRowPerClass[0];
    QTest::keyClick(ui(w).updRider, Qt::Key_Up);
    // The first rider is selected, so Up could not move anyway; this key is the one that would
    // change the selection.
    QTest::keyClick(ui(w).updRider, Qt::Key_Down);
    QCOMPARE(ui(w).form.SelectedRowPerClass[0], selected);
    // One beep came from the class button, so at least one more must come from the two keys.
    QVERIFY(fx.boxes.beeps() >= 2);
    ui(w).form.CardChanged = false;
    // Changed penalties alone block the class buttons too, with the card itself unchanged.
    ui(w).form.PenaltiesChanged = true;
    win.clickClass(2);
    QCOMPARE(int(ui(w).mdl.CurrentClassSlot), 0);
    ui(w).form.PenaltiesChanged = false;
    // With both flags cleared the same click goes through, so the refusals came from the flags.
    win.clickClass(2);
    QCOMPARE(int(ui(w).mdl.CurrentClassSlot), 1);
}

void TstScoringScoreCard::classWithFewerLaps()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    for (int k = 0; k < 4; ++k)
        ui(w).lapButtons[k]->setChecked(k == 3);
    // The button and the stored lap are set together to look like lap 4 chosen by the user. Class
    // 2 has three laps, so the choice must drop to lap 3.
    ui(w).form.CurrentLap = 4;
    win.clickClass(2);
    QVERIFY(ui(w).lapButtons[2]->isChecked());
    QVERIFY(!ui(w).lapButtons[3]->isChecked());
    QVERIFY(!ui(w).lapButtons[3]->isEnabled());
    QVERIFY(ui(w).lapButtons[2]->isEnabled());
    QCOMPARE(int(ui(w).form.CurrentLap), 3);
    QCOMPARE(ui(w).lblClassName->text(), QString("IA  3Lap"));
    win.clickClass(1);
    // The fourth button comes back for the class with four laps.
    QVERIFY(ui(w).lapButtons[3]->isEnabled());
}

void TstScoringScoreCard::retiredAndDisqualifiedShown()
{
    // Three endings: retired in lap 2, disqualified with one lap ridden, and disqualified without
    // any lap. They get bibs of their own, so the standard riders stay as they are.
    Fixture fx([](EventFileBuilder &b) {
        b.rider("小林 五郎").inClass(1, 20).lap(1, "0000000000").lap(2, "00--------");
        b.rider("加藤 六郎").inClass(1, 21).lap(1, "1000000000").disqualified();
        b.rider("伊藤 七郎").inClass(1, 22).disqualified();
    });
    Window win(fx);
    auto &w = win.w;
    // Retired in lap 2, laps 3 and 4 never written.
    win.stepTo(0, 20);
    QCOMPARE(ui(w).txtRider[1]->text(), common::ZnoCH099(20));
    const int r = win.rowOfBib(0, 20);
    // Only two laps are stored, yet a retired rider counts as done with all four laps of the
    // class.
    QCOMPARE(win.list(0).textMatrix(r, trycol::LapsDone), QString("4"));
    for (int lap = 3; lap <= 4; ++lap) {
        // The dashes are filled in for the card; the record has nothing for these laps.
        QCOMPARE(win.cardRow(lap, 2, 11), QStringList(QList<QString>(10, "-")));
        QCOMPARE(win.card().textMatrix(lap, 1), rankmark::Retired);
    }
    QCOMPARE(win.card().textMatrix(2, 1), rankmark::Retired);
    QVERIFY(!ui(w).chk9100->isChecked());
    QVERIFY(!ui(w).lbl9100->isVisible());

    // Disqualified after lap 1.
    win.stepTo(0, 21);
    QCOMPARE(ui(w).txtRider[1]->text(), common::ZnoCH099(21));
    // He stands disqualified in the laps he never rode as well.
    for (int lap = 1; lap <= 4; ++lap)
        QCOMPARE(win.card().textMatrix(lap, 1), rankmark::Disqualified);
    // Unlike retirement, disqualification puts no dashes into the unridden laps; only the rank
    // column shows it.
    QCOMPARE(win.cardRow(2, 2, 11).join(""), QString());
    QVERIFY(ui(w).chk9100->isChecked());
    QVERIFY(ui(w).lbl9100->isVisible());
    QCOMPARE(ui(w).lbl9100->text(), QString("失格者"));
    // One lap ridden and then disqualified counts as all four laps done, while the rider with no
    // lap at all stays at 0 below.
    QCOMPARE(win.list(0).textMatrix(win.rowOfBib(0, 21), trycol::LapsDone), QString("4"));

    // Disqualified before any lap: nothing ridden, nothing to take back.
    win.stepTo(0, 22);
    QCOMPARE(ui(w).txtRider[1]->text(), common::ZnoCH099(22));
    QCOMPARE(win.list(0).value(win.rowOfBib(0, 22), trycol::LapsDone), 0.0);
    for (int lap = 1; lap <= 4; ++lap)
        QCOMPARE(win.cardRow(lap, 1, 25).join(""), QString());
    QVERIFY(ui(w).chk9100->isChecked());
}

void TstScoringScoreCard::registerWritesScoringBytes()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    win.stepTo(0, 9);
    // The stored bytes before the entry: the rider's own record as the base of the expected one,
    // and the other riders' to show they are not touched.
    const QByteArray before = fx.bytes(kSuzuki);
    const QByteArray others = fx.bytes(kYamada) + fx.bytes(kSato) + fx.bytes(kTanaka);

    // The marks add up to 0+1+2+3+5 twice, 22 points, with two cleans. The 4 below makes it 26.
    win.typeLap(1, "0123501235");
    // Typed after the lap was marked as edited: the registration reads the penalty from the card
    // when it runs.
    win.card().setTextMatrix(1, 22, "4");
    QVERIFY(ui(w).form.FirstEditedLap == 1 && ui(w).form.LastEditedLap == 1);
    fx.boxes.answer(MsgResult::Ok);
    win.enter();
    QCOMPARE(fx.boxes.count(), 1);
    QCOMPARE(fx.boxes.last().text, QString(" 登録します。 入力した点数を確認！"));
    QCOMPARE(fx.boxes.last().title, QString("PK98 登録確認"));
    QCOMPARE(fx.boxes.last().buttons, platform::MsgButtons::OkCancel);

    // Exactly the scoring bytes changed.
    common::RiderRecord expected = common::RiderRecord::fromBytes(before);
    // A lap field holds 20 marks; the ten places beyond the class's sections are filled with
    // blanks.
    expected.LapMarks[0] = QByteArray("0123501235") + QByteArray(10, ' ');
    expected.LapTimePenalty[0] = 4;
    // Registering also stamps the record with a value derived from the regulation key the window
    // holds for the class.
    expected.RegulationStamp = common::regulationStamp(ui(w).mdl.ClassRegulationKey[0]);
    const common::RecordBytes want = expected.toBytes(common::TextPad::Blank);
    const QByteArray after = fx.bytes(kSuzuki);
    QCOMPARE(after, QByteArray(want.data(), common::kRecordSize));
    QCOMPARE(entryBytes(after), entryBytes(before));
    QCOMPARE(fx.bytes(kYamada) + fx.bytes(kSato) + fx.bytes(kTanaka), others);

    // Lap 1 ranking: 22 points + 4 beats no one: third of three.
    const platform::Grid &g = ui(w).grids.rankingList(0, 1);
    // Three riders and the heading row.
    QCOMPARE(g.rows(), 4);
    QCOMPARE(g.textMatrix(3, ridercol::Bib), common::ZnoCH099(9));
    QCOMPARE(g.textMatrix(3, ridercol::Rank), QString("3"));
    QCOMPARE(g.textMatrix(3, ridercol::LapPoints), QString("26"));
    QCOMPARE(g.textMatrix(3, ridercol::LapCleans), QString("2"));
    const int row = win.rowOfBib(0, 9);
    QCOMPARE(win.list(0).textMatrix(row, trycol::LapsDone), QString("1"));
    // A finished lap has an empty mark cell, and the mark for the next lap moves on to lap 2.
    QCOMPARE(win.list(0).textMatrix(row, trycol::FirstLap), QString());
    QCOMPARE(win.list(0).textMatrix(row, trycol::FirstLap + 1), kNextLapMark);
    // One cell holds the row in the ranking grid, the other the rank shown. Both are 3 here, but
    // they are separate values.
    QCOMPARE(win.list(0).textMatrix(row, trycol::FirstLapRow), QString("3"));
    QCOMPARE(win.list(0).textMatrix(row, trycol::FirstLapRank), QString("3"));
    // The card shows the registered lap; the edit is over.
    QCOMPARE(win.card().textMatrix(1, 1), QString("3"));
    QCOMPARE(win.cardRow(1, 22, 25), QStringList({"4", "", "26 ", "2 "}));
    QVERIFY(!ui(w).form.CardChanged);
    // 0 means that no lap is being edited; a range left over would be applied to the next
    // registration.
    QCOMPARE(int(ui(w).form.FirstEditedLap), 0);
    QCOMPARE(int(ui(w).form.LastEditedLap), 0);
    QCOMPARE(int(ui(w).form.CurrentLap), 1);
    QVERIFY(ui(w).lapButtons[0]->isChecked());
    QCOMPARE(ui(w).lblTryCunt[1]->text(), QString("2"));
}

void TstScoringScoreCard::retireAtLap2()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    win.stepTo(0, 7);
    // "-" typed at section 3 of lap 2 fills the rest of lap 2 and every later lap.
    for (int lap = 3; lap <= 4; ++lap)
        for (int c = 2; c <= 11; ++c)
            win.card().setTextMatrix(lap, c, "-");
    // Laps 3 and 4 were filled before this call and are not marked as edited, so the range ends at
    // lap 2. They are stored all the same, because the retirement covers them.
    win.typeLap(2, "01--------");
    QCOMPARE(int(ui(w).form.LastEditedLap), 2);
    fx.boxes.answer(MsgResult::Ok);
    win.enter();
    QCOMPARE(fx.boxes.count(), 1);

    for (int lap = 2; lap <= 4; ++lap)
        QCOMPARE(win.card().textMatrix(lap, 1), rankmark::Retired);
    // Lap 1 was finished before he retired, so its rank stays.
    QCOMPARE(win.card().textMatrix(1, 1), QString("1"));
    const common::RiderRecord rec = fx.record(kSato);
    QCOMPARE(rec.LapMarks[0], QByteArray("1111111111") + QByteArray(10, ' '));
    // Only laps already registered are cut to the class's sections with blanks.
    QCOMPARE(rec.LapMarks[1], QByteArray("01--------") + QByteArray(10, '\0'));
    QCOMPARE(rec.LapMarks[2], QByteArray("----------") + QByteArray(10, '\0'));
    QCOMPARE(rec.LapMarks[3], QByteArray("----------") + QByteArray(10, '\0'));
    // In the rankings of lap 2 and every later lap as retired.
    auto rowOf = [&](int lap) {
        // Looks the rider up in the ranking itself, not through the row stored in the class list;
        // -1 means he is not ranked in that lap.
        const platform::Grid &g = ui(w).grids.rankingList(0, lap);
        for (int r = 1; r < g.rows(); ++r)
            if (g.textMatrix(r, ridercol::Bib) == common::ZnoCH099(7))
                return r;
        return -1;
    };
    for (int lap : {2, 3, 4}) {
        const platform::Grid &g = ui(w).grids.rankingList(0, lap);
        const int r = rowOf(lap);
        QVERIFY(r > 0);
        QCOMPARE(g.textMatrix(r, ridercol::Rank), rankmark::Retired);
        QVERIFY(g.textMatrix(r, ridercol::CumulativeKey).startsWith("8100"));
        QCOMPARE(g.textMatrix(r, ridercol::LapPoints), QString());
    }
    const int row = win.rowOfBib(0, 7);
    for (int lap = 2; lap <= 4; ++lap)
        QCOMPARE(win.list(0).textMatrix(row, trycol::FirstLap + lap - 1), kDroppedLapMark);
    // A retired rider's total is a single blank, different from the empty cell of a rider without
    // laps.
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 0), QString(" "));
}

void TstScoringScoreCard::blankLapsConfirmation()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    win.stepTo(0, 9);
    const QByteArray before = fx.bytes(kSuzuki);
    win.typeLap(2, "0000000000");
    // Only lap 2 has marks. Adding laps 1 and 3 to the edited range leaves them empty inside it,
    // and an empty lap counts as all sections closed, so the question names exactly these two.
    win.edited(1);
    win.edited(3);
    fx.boxes.answer(MsgResult::Cancel);
    win.enter();
    QCOMPARE(fx.boxes.count(), 1);
    QCOMPARE(fx.boxes.last().text, QString("①,③,ラップの全セクションが閉鎖に設定されています。\r"
                                           "これで登録してもよろしいですか？"));
    QCOMPARE(fx.boxes.last().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(fx.boxes.last().title, QString("PK98 登録確認"));
    // Cancel writes nothing and shows the file again.
    QCOMPARE(fx.bytes(kSuzuki), before);
    // The heading and the two riders who had lap 1 before: the cancelled lap was not ranked.
    QCOMPARE(ui(w).grids.rankingList(0, 1).rows(), 3);
    // The typed marks of lap 2 are gone as well, since the card was filled from the file again.
    QCOMPARE(win.cardRow(2, 2, 11).join(""), QString());
    QVERIFY(!ui(w).form.CardChanged);
    QCOMPARE(int(ui(w).form.FirstEditedLap), 0);
}

void TstScoringScoreCard::timePenaltyQuestion_data()
{
    // The question comes only above the limit of 10, so 10 itself asks nothing. The answer is held
    // as an int and turned back into a MsgResult when it is queued.
    QTest::addColumn<QString>("penalty");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("disqualified");
    QTest::newRow("10 is the limit") << "10" << int(MsgResult::Yes) << 0 << 0;
    QTest::newRow("11 answered No") << "11" << int(MsgResult::No) << 1 << 0;
    QTest::newRow("11 answered Yes") << "11" << int(MsgResult::Yes) << 1 << 1;
    QTest::newRow("120") << "120" << int(MsgResult::Yes) << 1 << 1;
}

void TstScoringScoreCard::timePenaltyQuestion()
{
    QFETCH(QString, penalty);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(int, disqualified);
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    win.stepTo(0, 9);
    // A lap without points, so that only the time penalty differs between the rows.
    win.typeLap(1, "0000000000");
    win.card().setTextMatrix(1, 22, penalty);
    // The answers are used in order: Ok for the registration, the next one for the
    // disqualification. With a penalty of 10 the second is never asked for.
    fx.boxes.answer(MsgResult::Ok);
    fx.boxes.answer(MsgResult(answer));
    win.enter();
    QCOMPARE(fx.boxes.count(), 1 + questions);
    if (questions) {
        QCOMPARE(fx.boxes.last().text,
                 QString("タイムペナルティの値により失格者となります。よろしいですか？\r\n"));
        QCOMPARE(fx.boxes.last().buttons, platform::MsgButtons::YesNo);
        QCOMPARE(fx.boxes.last().icon, platform::MsgIcon::Question);
        QCOMPARE(fx.boxes.last().title, QString("PK98 登録確認"));
    }
    // No does not cancel the entry: the lap and its penalty of 11 are stored in either case, and
    // only the disqualification differs.
    const common::RiderRecord rec = fx.record(kSuzuki);
    QCOMPARE(int(rec.Disqualified), disqualified);
    QCOMPARE(int(rec.LapTimePenalty[0]), penalty.toInt());
    QCOMPARE(ui(w).chk9100->isChecked(), disqualified == 1);
    const platform::Grid &g = ui(w).grids.rankingList(0, 1);
    // The ranking row is taken from the class list, since the rider's place depends on the answer.
    const int p = int(win.list(0).value(win.rowOfBib(0, 9), trycol::FirstLapRow));
    QCOMPARE(g.textMatrix(p, ridercol::Rank) == rankmark::Disqualified, disqualified == 1);
    if (disqualified) {
        // Disqualified: placed last, and in the last lap's ranking as well.
        QCOMPARE(p, g.rows() - 1);
        QCOMPARE(win.list(0).textMatrix(win.rowOfBib(0, 9), trycol::FirstLap + 3), kDroppedLapMark);
        // The heading and this rider alone: nobody rode lap 4, but the disqualification ranks him
        // in every lap to the end.
        QCOMPARE(ui(w).grids.rankingList(0, 4).rows(), 2);
        QCOMPARE(win.card().textMatrix(4, 1), rankmark::Disqualified);
    }
}

void TstScoringScoreCard::reRegisterKeepsOtherLaps()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    win.stepTo(0, 5);
    // A correction of lap 1 of a rider with two laps enters both laps again, in order.
    win.typeLap(1, "0000000000");
    fx.boxes.answer(MsgResult::Ok);
    win.enter();
    const common::RiderRecord rec = fx.record(kYamada);
    QCOMPARE(rec.LapMarks[0], QByteArray("0000000000") + QByteArray(10, ' '));
    QCOMPARE(rec.LapMarks[1], QByteArray("0000010000") + QByteArray(10, ' '));
    // The correction replaced the marks only; both penalties keep their stored values.
    QCOMPARE(rec.LapTimePenalty[0], qint16(3));
    QCOMPARE(rec.LapAddedPenalty[1], qint16(2));
    // The row counts are those from before the correction, so entering the laps again replaced the
    // old rows and added none.
    QCOMPARE(ui(w).grids.rankingList(0, 1).rows(), 3);
    QCOMPARE(ui(w).grids.rankingList(0, 2).rows(), 2);
    QCOMPARE(win.card().textMatrix(1, 1), QString("1"));
    // Now 0 points plus the kept penalty of 3, with ten cleans. That beats the 10 points of bib 7,
    // and the total becomes 3 + 3 = 6.
    QCOMPARE(win.cardRow(1, 24, 25), QStringList({"3 ", "10 "}));
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 0), QString("6 "));
    QCOMPARE(win.list(0).textMatrix(win.rowOfBib(0, 5), trycol::LapsDone), QString("2"));
}

void TstScoringScoreCard::editedRangeEndsWithTheEdit()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    // Enter on the unchanged card of a rider with two laps, on lap 2.
    win.stepTo(0, 5);
    // Puts the current cell on lap 2 without the grid's events, so the card still counts as
    // unchanged when Enter comes.
    ui(w).form.SuppressGridEvents = true;
    win.card().setCurrentCell(2, 2);
    ui(w).form.SuppressGridEvents = false;
    win.enter();
    QCOMPARE(fx.boxes.count(), 0);
    QCOMPARE(int(ui(w).form.FirstEditedLap), 0);
    QCOMPARE(int(ui(w).form.LastEditedLap), 0);

    // A typed lap discarded by showing the rider again leaves no range behind either.
    win.typeLap(2, "1111111111");
    QVERIFY(ui(w).form.LastEditedLap >= 2);
    // Clearing the flag and showing the rider again throws the typed lap away, and the range has
    // to go with it.
    ui(w).form.CardChanged = false;
    ui(w).scoreCard()->RiderScoreShow();
    QCOMPARE(int(ui(w).form.FirstEditedLap), 0);

    // The next rider, with one lap, corrects lap 1: his lap 2 stays unwritten.
    win.stepTo(0, 7);
    win.typeLap(1, "2222222222");
    fx.boxes.answer(MsgResult::Ok);
    win.enter();
    const common::RiderRecord rec = fx.record(kSato);
    QCOMPARE(rec.LapMarks[0], QByteArray("2222222222") + QByteArray(10, ' '));
    // Twenty zero bytes are a lap that was never written. A range still reaching to lap 2 would
    // have stored something here.
    QCOMPARE(rec.LapMarks[1], QByteArray(20, '\0'));
    QCOMPARE(win.list(0).textMatrix(win.rowOfBib(0, 7), trycol::LapsDone), QString("1"));
    // The heading and bib 5 only.
    QCOMPARE(ui(w).grids.rankingList(0, 2).rows(), 2);
    // The first rider's laps are still ranked.
    const int yamada = win.rowOfBib(0, 5);
    QCOMPARE(win.list(0).textMatrix(yamada, trycol::LapsDone), QString("2"));
    QVERIFY(win.list(0).value(yamada, trycol::FirstLapRow + 1) > 0);
}

void TstScoringScoreCard::penaltyBoxesFromRecord()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    win.clickClass(2);
    QCOMPARE(ui(w).txtPG[0]->text(), QString("3"));
    QCOMPARE(ui(w).txtPG[1]->text(), QString("5"));
    // Six marks for a class of six sections. Registering a lap must leave the overall penalties 3
    // and 5 in the record.
    win.typeLap(1, "000010");
    fx.boxes.answer(MsgResult::Ok);
    win.enter();
    const common::RiderRecord rec = fx.record(kTanaka);
    QCOMPARE(rec.OverallPenalty[0], qint16(3));
    QCOMPARE(rec.OverallPenalty[1], qint16(5));
    // The six marks are followed by 14 blanks up to the field's 20.
    QCOMPARE(rec.LapMarks[0], QByteArray("000010") + QByteArray(14, ' '));
    // A rider without overall penalties shows empty boxes.
    win.clickClass(1);
    QVERIFY(ui(w).txtPG[0]->text().isEmpty());
    QVERIFY(ui(w).txtPG[1]->text().isEmpty());
}

void TstScoringScoreCard::timeLimitFromSettings_data()
{
    // A null text stands for a missing entry and nothing is written for it. Zero and text that is
    // no number give 10 as well, while a negative number is taken as it stands and a leading blank
    // is ignored.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("limit");
    QTest::newRow("missing") << QString() << 10;
    QTest::newRow("zero") << " 0" << 10;
    QTest::newRow("text") << "abc" << 10;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("fifteen") << " 15" << 15;
}

void TstScoringScoreCard::timeLimitFromSettings()
{
    QFETCH(QString, stored);
    QFETCH(int, limit);
    testsupport::TestEnv env;
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    if (!stored.isNull())
        platform::profile::putString(ini, "Pk98Regulation", "DisqualifiedPassOverTime",
                                     stored.toStdString());
    // Reading the limit must not write the default back, so the file is compared before and after.
    const QByteArray before = env.readFile("Pk98setUp.ini");
    QCOMPARE(scorecard::ReadDsqTimeLimit(), limit);
    QCOMPARE(env.readFile("Pk98setUp.ini"), before);
}

void TstScoringScoreCard::typedLapsRegisteredByEnter()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    win.stepTo(0, 9);
    win.manualEntryOn();
    QVERIFY(ui(w).MSFlexGrid1->isEnabled());
    const QByteArray before = fx.bytes(kSuzuki);
    // The same lap and penalty as in registerWritesScoringBytes, this time through the keyboard,
    // so both ways must lead to the same record.
    win.typeAt(1, 2, "0123501235");
    win.typeAt(1, 22, "4");
    fx.boxes.answer(MsgResult::Ok);
    win.pressEnter();
    QCOMPARE(fx.boxes.count(), 1);
    QCOMPARE(fx.boxes.last().text, QString(" 登録します。 入力した点数を確認！"));
    common::RiderRecord expected = common::RiderRecord::fromBytes(before);
    expected.LapMarks[0] = QByteArray("0123501235") + QByteArray(10, ' ');
    expected.LapTimePenalty[0] = 4;
    expected.RegulationStamp = common::regulationStamp(ui(w).mdl.ClassRegulationKey[0]);
    const common::RecordBytes want = expected.toBytes(common::TextPad::Blank);
    QCOMPARE(fx.bytes(kSuzuki), QByteArray(want.data(), common::kRecordSize));
    QCOMPARE(win.cardRow(1, 22, 25), QStringList({"4", "", "26 ", "2 "}));
    for (int c = 2; c <= 11; ++c)
        QCOMPARE(win.card().cellForeColor(1, c), qint64(0));

    // "-" typed at section 3 of lap 2 of the rider of bib 7 retires him.
    win.stepTo(0, 7);
    win.manualEntryOn();
    win.typeAt(2, 2, "01-");
    // Checked before Enter: the dash fills the later laps on the card at once, not at
    // registration.
    QCOMPARE(win.cardRow(3, 2, 11), QStringList(QList<QString>(10, "-")));
    fx.boxes.answer(MsgResult::Ok);
    win.pressEnter();
    for (int lap = 2; lap <= 4; ++lap)
        QCOMPARE(win.card().textMatrix(lap, 1), rankmark::Retired);
    const common::RiderRecord rec = fx.record(kSato);
    QCOMPARE(rec.LapMarks[1].left(10), QByteArray("01--------"));
    QCOMPARE(rec.LapMarks[3].left(10), QByteArray("----------"));
    // A retired rider stands in the last row of the lap's ranking.
    QCOMPARE(ui(w).grids.rankingList(0, 2).textMatrix(ui(w).grids.rankingList(0, 2).rows() - 1,
                                                      ridercol::Rank),
             rankmark::Retired);

    // Blank laps 1 and 3 of a rider without laps: the closed-lap confirmation, Cancel.
    Fixture fx2;
    Window win2(fx2);
    win2.stepTo(0, 9);
    win2.manualEntryOn();
    const QByteArray before2 = fx2.bytes(kSuzuki);
    // A typed blank leaves the cell empty but still makes the lap part of the edit, which is how
    // laps 1 and 3 come into the question.
    win2.typeAt(1, 2, " ");
    win2.typeAt(3, 2, " ");
    win2.typeAt(2, 2, "0000000000");
    win2.card().setCurrentCell(3, 2);
    fx2.boxes.answer(MsgResult::Cancel);
    win2.pressEnter();
    QCOMPARE(fx2.boxes.count(), 1);
    QVERIFY(fx2.boxes.last().text.startsWith(
        QString("①,③,ラップの全セクションが閉鎖に設定されています。")));
    QCOMPARE(fx2.bytes(kSuzuki), before2);
}

void TstScoringScoreCard::scoreEntryFollowsTheShownRider()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    // The buttons of the scoring toolbar are reached through the object names of their actions.
    auto button = [&](const char *key) {
        return ui(w).tolBarScor->findChild<QAction *>(QString::fromLatin1(key));
    };
    // A rider is shown after the load: the card is locked, "KeyLock" pressed and usable.
    QVERIFY(button("KeyLock")->isChecked());
    QVERIFY(button("KeyLock")->isEnabled());
    QVERIFY(button("NotSave")->isEnabled());
    QVERIFY(!button("SaveGen")->isEnabled());
    QVERIFY(!ui(w).MSFlexGrid1->isEnabled());
    QVERIFY(ui(w).toolbarButton("BakUpSave")->isEnabled());

    ui(w).scoreCard()->DisableScoreEntry();
    QVERIFY(!button("KeyLock")->isEnabled());
    QVERIFY(!button("KeyUnLock")->isEnabled());
    QVERIFY(!button("NotSave")->isEnabled());
    QVERIFY(!ui(w).toolbarButton("BakUpSave")->isEnabled());
    QVERIFY(!ui(w).NewName->isEnabled());
    QCOMPARE(ui(w).ClassDelGenten->text(), QString("IAスーパークラスの　全減点を削除"));

    // Manual entry on: enabling opens the card and "SaveGen".
    ui(w).scoreCard()->EnableScoreEntry();
    win.manualEntryOn();
    // Switching score entry off and on again must bring back the manual mode chosen before, not
    // the locked state.
    ui(w).scoreCard()->DisableScoreEntry();
    ui(w).scoreCard()->EnableScoreEntry();
    QVERIFY(ui(w).MSFlexGrid1->isEnabled());
    QVERIFY(button("SaveGen")->isEnabled());
    QVERIFY(ui(w).NewName->isEnabled());

    // With no rider shown, disabling leaves the card locked and enabling changes nothing.
    for (QLineEdit *box : ui(w).txtRider)
        box->clear();
    // The rider boxes were emptied by hand just above; that alone must make both calls treat the
    // window as showing no rider.
    ui(w).scoreCard()->DisableScoreEntry();
    QVERIFY(button("KeyLock")->isChecked());
    ui(w).scoreCard()->EnableScoreEntry();
    QVERIFY(!button("KeyLock")->isEnabled());

    // The rider boxes never keep the focus: a click goes to the class button.
    ui(w).scoreCard()->RiderScoreShow();
    QTest::mouseClick(ui(w).txtRider[2], Qt::LeftButton);
    QVERIFY(!ui(w).txtRider[2]->hasFocus());
}

void TstScoringScoreCard::classChosenForUnreadableCard_data()
{
    // Each digit is one of four marks. Classes 1 and 3 have a single 9 at their own place; class 5
    // uses the first and fourth places, class 6 the second and fourth.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("classMarks");
    QTest::newRow("1") << 1 << "9000";
    QTest::newRow("3") << 3 << "0090";
    QTest::newRow("5") << 5 << "9009";
    QTest::newRow("6") << 6 << "0909";
}

void TstScoringScoreCard::classChosenForUnreadableCard()
{
    QFETCH(int, index);
    QFETCH(QString, classMarks);
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    // The fixture has only two classes, and a disabled button would ignore the click for the
    // others.
    for (int k = 1; k <= 6; ++k)
        ui(w).cmdClass[std::size_t(k)]->setEnabled(true);
    int pressed = 0;
    // Replaces the press of the error panel's button with a counter, so the test sees that the
    // choice goes on exactly once.
    ui(w).scoreCard()->pressErrorPanelOk = [&] { ++pressed; };
    // Ones up to position 18 and zeros after them. The class marks at positions 2 to 5 start as
    // 9999, so a write one place too early or too late shows up in the neighbouring ones.
    ui(w).form.TRDat = std::string(19, '1') + std::string(119, '0');
    ui(w).form.TRDat.replace(2, 4, "9999");
    // This text is what turns a click on a class button into the answer for the unreadable card
    // instead of a change of class.
    ui(w).form.PendingCorrection = "クラス";
    win.clickClass(index);
    QCOMPARE(QString::fromStdString(ui(w).form.TRDat.substr(2, 4)), classMarks);
    QCOMPARE(QString::fromStdString(ui(w).form.TRDat.substr(0, 2)), QString("11"));
    QCOMPARE(QString::fromStdString(ui(w).form.TRDat.substr(6, 13)), QString(13, '1'));
    QCOMPARE(pressed, 1);
    // Without a pending class choice the record stays.
    ui(w).form.PendingCorrection.clear();
    // With the pending text cleared, the same kind of click leaves the data alone and does not
    // press the panel's button.
    const std::string kept = ui(w).form.TRDat;
    win.clickClass(1);
    QCOMPARE(ui(w).form.TRDat, kept);
    QCOMPARE(pressed, 1);
}

void TstScoringScoreCard::sectionsLabelWarnsOfHiddenColumns()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    // Tests for white text; the red background is checked separately below.
    auto red = [&] { return ui(w).lblSecLap->palette().color(QPalette::WindowText) == Qt::white; };
    win.clickClass(1);
    QVERIFY(!red());
    // The card shows 8 sections and 3 laps: class 1 (10 sections, 4 laps) loses some.
    win.card().setColWidth(21, 0);
    // 10 sections against 8 shown is enough for the warning, with the laps still fitting.
    ui(w).mdl.GridMaxSections = 8;
    ui(w).scoreCard()->SecLapLabelSet();
    QVERIFY(red());
    QCOMPARE(ui(w).lblSecLap->palette().color(QPalette::Window), QColor(255, 0, 0));
    // The sections fit again, so the warning that follows can only come from the laps: four in the
    // class, three on the card.
    ui(w).mdl.GridMaxSections = 20;
    win.card().setRowHeight(4, 0);
    ui(w).mdl.GridMaxLaps = 3;
    ui(w).scoreCard()->SecLapLabelSet();
    QVERIFY(red());
    // Class 2 (6 sections, 3 laps) loses nothing.
    ui(w).mdl.GridMaxSections = 8;
    // 6 sections fit in 8 and 3 laps fit in 3: a class that just fills the limit gives no warning.
    win.clickClass(2);
    QVERIFY(!red());
}

void TstScoringScoreCard::lap2WithoutLap1StartsAtLap1()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    win.stepTo(0, 9);
    win.manualEntryOn();
    // Only lap 2 is typed; lap 1 is not touched at any point.
    win.typeAt(2, 2, "1111100000");
    fx.boxes.answer(MsgResult::Ok);
    win.pressEnter();
    // Lap 1 was left blank: it is confirmed as all closed, then both laps go in, in order.
    QCOMPARE(fx.boxes.count(), 1);
    QVERIFY(fx.boxes.last().text.startsWith(QString("①,ラップの")));
    const common::RiderRecord rec = fx.record(kSuzuki);
    // Blanks mean closed sections of a registered lap, while zero bytes would mean that the lap
    // was never entered.
    QCOMPARE(rec.LapMarks[0], QByteArray(20, ' '));
    QCOMPARE(rec.LapMarks[1], QByteArray("1111100000") + QByteArray(10, '\0'));
    const int row = win.rowOfBib(0, 9);
    QCOMPARE(win.list(0).textMatrix(row, trycol::LapsDone), QString("2"));
    QVERIFY(win.list(0).value(row, trycol::FirstLapRow) > 0);
    QVERIFY(win.list(0).value(row, trycol::FirstLapRow + 1) > 0);
    // Lap 1 alone: no points, ten closed sections, the best lap of the class.
    QCOMPARE(win.card().textMatrix(1, 1), QString("1"));
    QCOMPARE(win.cardRow(1, 24, 25), QStringList({"0 ", "0 "}));
    // Five marks of 1 make 5 points, and the five zeros make 5 cleans.
    QCOMPARE(win.cardRow(2, 24, 25), QStringList({"5 ", "5 "}));
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 0), QString("5 "));
}

void TstScoringScoreCard::disqualificationBoxRegisters()
{
    Fixture fx;
    Window win(fx);
    auto &w = win.w;
    win.stepTo(0, 5);
    win.manualEntryOn();
    QVERIFY(ui(w).chk9100->isEnabled());
    fx.boxes.answer(MsgResult::Ok);
    // A check box reacts on its indicator and label, not on its whole area, so the click goes near
    // the left edge instead of the centre. The click alone starts the registration, without Enter.
    QTest::mouseClick(ui(w).chk9100, Qt::LeftButton, {}, QPoint(5, ui(w).chk9100->height() / 2));
    QCOMPARE(fx.boxes.count(), 1);
    const common::RiderRecord rec = fx.record(kYamada);
    QCOMPARE(int(rec.Disqualified), 1);
    // Both laps scored again, the rider disqualified in each and in every later lap, which is
    // not written.
    QCOMPARE(rec.LapMarks[0].left(10), QByteArray("0123500000"));
    QCOMPARE(rec.LapMarks[1].left(10), QByteArray("0000010000"));
    // The later laps show the disqualification on the card only; the record still has them as not
    // entered.
    QVERIFY(!rec.lapRegistered(3));
    QVERIFY(!rec.lapRegistered(4));
    for (int lap = 1; lap <= 4; ++lap)
        QCOMPARE(win.card().textMatrix(lap, 1), rankmark::Disqualified);
    QVERIFY(ui(w).chk9100->isChecked());
    QVERIFY(ui(w).lbl9100->isVisible());
    QVERIFY(!ui(w).form.CardChanged);
}

// Makes the main function with the application object the widgets need. The test below is declared
// in the class, so it runs as well although its body comes later.
QTEST_MAIN(TstScoringScoreCard)

// A damaged header claiming 25 sections for a class: the card shows and takes the 20 sections it
// has, and its penalty and points columns keep their own values.
void TstScoringScoreCard::classOfMoreSectionsThanTheCard()
{
    // The second call for slot 1 replaces the class of 6 sections with one of 25. The added rider
    // brings a full lap of 20 marks and a time penalty of 7, which makes any spill into column 22
    // visible.
    Fixture fx([](EventFileBuilder &b) {
        b.slot(1, 2, 3, 25);
        b.rider("森 八郎").inClass(2, 30).lap(1, "11111111111111111111").lapPenalties(1, 7, 0);
    });
    Window win(fx);
    auto &w = win.w;
    win.clickClass(2);
    // The class now has two riders and bib 12 is shown first, so one step is needed.
    win.stepTo(1, 30);
    QCOMPARE(ui(w).txtRider[1]->text(), common::ZnoCH099(30));
    win.manualEntryOn();
    win.typeAt(1, 2, "0123");
    // Column 21 is the card's last section. The dash fills the rest of the lap and the later laps,
    // and going by the claimed 25 sections it would run on into the penalty and points columns.
    win.typeAt(1, 21, "-");
    QCOMPARE(win.cardRow(1, 2, 5).join(""), QString("0123"));
    QCOMPARE(win.card().textMatrix(1, 21), QString("-"));
    QCOMPARE(win.card().textMatrix(1, 22), QString("7"));
    // The dashes of lap 2 stop at column 21 too, and its penalty cell stays empty.
    QCOMPARE(win.card().textMatrix(2, 22), QString());
    QCOMPARE(win.card().textMatrix(2, 21), QString("-"));
    fx.boxes.answer(MsgResult::Ok);
    win.pressEnter();
    // The added rider comes right after the standard ones, in record 6.
    const common::RiderRecord r = fx.record(kTanaka + 1);
    // Four typed marks, fifteen old ones and the dash fill the 20 places exactly, so there is no
    // padding.
    QCOMPARE(r.LapMarks[0], QByteArray("0123111111111111111-"));
    QCOMPARE(int(r.LapTimePenalty[0]), 7);
    QCOMPARE(win.cardRow(1, 2, 21).join(""), QString("0123111111111111111-"));
    QCOMPARE(win.card().textMatrix(1, 22), QString("7"));
}

#include "tst_scoring_scorecard.moc"

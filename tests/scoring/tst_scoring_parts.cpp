// Parts of the scoring main window tested on their own, through the controls and functions they
// declare: the deletion commands and the tie-break opening, over a meeting loaded the way the
// window loads it, with no main window.
#include "EventFileBuilder.h"
#include "LoadedMeeting.h"
#include "TestSupport.h"

#include "common/EventFile.h"
#include "platform/Grid.h"
#include "scoring/MainCommands.h"
#include "scoring/lapdelete/DeletionCommands.h"
#include "scoring/tiebreak/TieBreakOpen.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using loadedmeeting::Meeting;
using loadedmeeting::rowsOf;
using testsupport::EventFileBuilder;
using namespace scoring;

namespace {

// Class 1 (slot 0) with three riders, two laps of five sections each registered for bibs 1 and 2.
QString writeMeeting(const testsupport::TestEnv &env)
{
    // Marks add up to 0 + 1 = 1 point for A and 1 + 3 = 4 for B, so the lap-2 ranking lists bib 1
    // before bib 2. C has no lap and therefore appears in the class list only.
    EventFileBuilder b;
    b.event(3).slot(0, 1, 3, 5);
    b.rider("A").inClass(1, 1).lap(1, "00000").lap(2, "00100");
    b.rider("B").inClass(1, 2).lap(1, "01000").lap(2, "00300");
    b.rider("C").inClass(1, 3);
    return b.write(env.file("meet.vek"));
}

// Grid row of a bib in the class list of slot 0, or -1 when no row holds it. Row 0 is skipped as
// the heading. Callers subtract 1 before storing the result as a selection, so they must ask for a
// bib the meeting holds.
int classRowOf(Meeting &m, int bib)
{
    for (int r = 1; r < m.classList(0).rows(); ++r)
        if (m.classList(0).value(r, trycol::BibKey) == bib)
            return r;
    return -1;
}

// What a deletion command asks of the window, recorded.
struct DeletionDesk
{
    // The controls and hooks point into this object, so a desk has to be declared before the part
    // that uses it and must not be copied or moved afterwards.
    QWidget window;
    QLineEdit riderName;
    std::array<QLineEdit, 2> penalties;
    QCheckBox disqualified;
    std::array<QLabel, kMaxLaps> counters;
    QStringList bracket;
    int countersShown = 0;
    int progressLists = 0;
    bool panelUp = false;

    DeletionCommands::Controls controls()
    {
        // The counter pointers are listed by hand, so a change of kMaxLaps has to be followed
        // here.
        return {&window,
                &riderName,
                {&penalties[0], &penalties[1]},
                &disqualified,
                {&counters[0], &counters[1], &counters[2], &counters[3]}};
    }
    DeletionCommands::Hooks hooks()
    {
        DeletionCommands::Hooks h;
        h.classCaption = [](int slot) { return QStringLiteral("Class%1").arg(slot + 1); };
        h.showLapCounters = [this] { ++countersShown; };
        // Each step of the bracket leaves one word in the list, which lets a test check the order
        // of the calls and not just their number. The flag of the first step tells its two uses
        // apart: false is written as "lock", true as "unlock".
        h.dialogBracket = [this] {
            return DialogBracket{[this](bool restore) { bracket << (restore ? "unlock" : "lock"); },
                                 [this] { bracket << "close"; }, [this] { bracket << "reopen"; }};
        };
        // Read at the time of the call, so a test can raise the panel after the part has been
        // built.
        h.errorPanelVisible = [this] { return panelUp; };
        h.showProgressList = [this] { ++progressLists; };
        return h;
    }
};

} // namespace

// Every test builds its own folder, meeting and part, so none depends on what another left behind
// or on the order they run in.
class TstScoringParts : public QObject
{
    Q_OBJECT

private slots:
    void lastLapDeletedThroughCommand();
    void deletionRefusedWhileEditing();
    void counterClickOpensProgressList();
    void classListPressSelectsRider();
};

void TstScoringParts::lastLapDeletedThroughCommand()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    Meeting m(writeMeeting(env));
    DeletionDesk desk;
    DeletionCommands part(m.state, m.form, *m.grids, desk.controls(), desk.hooks());
    MainCommands commands;
    QAction delGenten;
    // The action is registered before connectCommands, which then has something to attach the
    // deletion to; isReady confirms the link before the trigger relies on it.
    commands.add(Command::DelGenten, &delGenten);
    part.connectCommands(commands);
    QVERIFY(commands.isReady(Command::DelGenten));

    const int row = classRowOf(m, 1);
    // Selections count riders from 0 while grid rows count from 1 below the heading: grid row 1 is
    // stored as 0.
    m.form.SelectedRowPerClass[0] = row - 1;
    desk.riderName.setText(QStringLiteral("A"));
    // Both riders stand in the lap-2 list beforehand, so the shorter list checked later can only
    // come from the deletion.
    QCOMPARE(rowsOf(m.ranking(0, 2), {1}), QStringList({" 1", " 2"}));
    delGenten.trigger();

    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("PK98 登録確認"));
    // The lap named is the last one registered, 2 of the 2 laps A has ridden, and not the number
    // of laps in the class.
    QCOMPARE(boxes.last().text, QStringLiteral("(A) 選手の最終 2 ラップ目を削除します。"));
    // The file first: rider A has lap 1 only.
    common::RiderRecord rec;
    // Record 2 is rider A. Reading it back from disk shows that the deletion reached the file and
    // not just the grids.
    QVERIFY(common::readRider(env.file("meet.vek"), 2, rec));
    QVERIFY(rec.lapRegistered(1));
    QVERIFY(!rec.lapRegistered(2));
    // Then the lists: A left the lap-2 ranking and stands at one lap.
    QCOMPARE(rowsOf(m.ranking(0, 2), {1}), QStringList({" 2"}));
    // The row found before the deletion still applies, because removing a lap leaves the rider in
    // the class list.
    QCOMPARE(m.classList(0).textMatrix(row, trycol::LapsDone), QStringLiteral("1"));
    // The file dialog steps nest: what is locked first is unlocked last, with close and reopen in
    // between.
    QCOMPARE(desk.bracket, QStringList({"lock", "close", "reopen", "unlock"}));
    // Only a lower bound, so the counters may be refreshed more than once during a deletion.
    QVERIFY(desk.countersShown >= 1);
}

void TstScoringParts::deletionRefusedWhileEditing()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    const QString path = writeMeeting(env);
    // Taken before the meeting is loaded, so the comparison at the end would also catch a write
    // made by loading.
    const QByteArray before = env.readFile("meet.vek");
    Meeting m(path);
    DeletionDesk desk;
    DeletionCommands part(m.state, m.form, *m.grids, desk.controls(), desk.hooks());
    // Bib 2 has two laps and is properly selected, which leaves the pending card edit as the
    // reason for the refusal.
    m.form.SelectedRowPerClass[0] = classRowOf(m, 2) - 1;
    m.form.CardChanged = true;
    part.DelGenten_Click();
    part.AllDelGenten_Click();
    part.ClassDelGenten_Click();
    // One beep for each of the three commands and no message box: the refusal comes before any
    // question is asked.
    QCOMPARE(boxes.beeps(), 3);
    QCOMPARE(boxes.count(), 0);
    // An empty bracket means the commands turned back before locking anything.
    QVERIFY(desk.bracket.isEmpty());
    QCOMPARE(env.readFile("meet.vek"), before);
    QCOMPARE(rowsOf(m.ranking(0, 2), {1}), QStringList({" 1", " 2"}));
}

void TstScoringParts::counterClickOpensProgressList()
{
    testsupport::TestEnv env;
    Meeting m(writeMeeting(env));
    DeletionDesk desk;
    DeletionCommands part(m.state, m.form, *m.grids, desk.controls(), desk.hooks());
    MainCommands commands;
    // No action is registered here; the counter labels have to respond without one.
    part.connectCommands(commands);
    QTest::mouseClick(&desk.counters[1], Qt::LeftButton);
    QCOMPARE(desk.progressLists, 1);
    // Not while the card-error panel is up.
    desk.panelUp = true;
    // The count stays at 1 from the first click, so this one was ignored.
    QTest::mouseClick(&desk.counters[0], Qt::LeftButton);
    QCOMPARE(desk.progressLists, 1);
}

void TstScoringParts::classListPressSelectsRider()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    Meeting m(writeMeeting(env));
    QWidget window;
    platform::GridView card(&m.grids->MSFlexGrid1, &window);
    TieBreakOpener::Controls c;
    c.window = &window;
    c.MSFlexGrid1 = &card;
    // Owns the views, while the controls keep plain pointers to them. Growing the vector moves
    // only the unique_ptrs, so those pointers stay valid. Being declared after the window, the
    // views are destroyed before it.
    std::vector<std::unique_ptr<platform::GridView>> views;
    for (int i = 0; i < kLapLists; ++i) {
        views.push_back(std::make_unique<platform::GridView>(&m.grids->flxRiderShow[i], &window));
        c.flxRiderShow[std::size_t(i)] = views.back().get();
    }
    for (int s = 0; s < kClassSlots; ++s) {
        views.push_back(std::make_unique<platform::GridView>(&m.grids->flxTryShow[s], &window));
        c.flxTryShow[std::size_t(s)] = views.back().get();
    }
    int shown = 0;
    QList<int> spinner;
    TieBreakOpener::Hooks h;
    // The hooks capture locals by reference; these are declared before the part and so outlive it.
    h.riderScoreShow = [&] { ++shown; };
    h.setRiderSpinner = [&](int value) { spinner << value; };
    h.errorPanelVisible = [] { return false; };
    TieBreakOpener part(m.state, m.form, *m.grids, c, h);

    const int row = classRowOf(m, 3);
    part.flxTryShow_MouseDown(0, Qt::LeftButton, row);
    QCOMPARE(m.form.SelectedRowPerClass[0], row - 1);
    QCOMPARE(m.state.CurrentBib, 3);
    QCOMPARE(shown, 1);
    // The spinner receives the bib counted from 0 less the selected row: for bib 3 in grid row 3
    // that is 2 - 2 = 0.
    QCOMPARE(spinner, QList<int>({3 - 1 - (row - 1)}));
    // A press on a class list that is not shown, or while the card holds an edit, does nothing.
    part.flxTryShow_MouseDown(1, Qt::LeftButton, 1);
    // The edit is set up by hand, as an enabled card together with the changed flag.
    card.setEnabled(true);
    m.form.CardChanged = true;
    part.flxTryShow_MouseDown(0, Qt::LeftButton, classRowOf(m, 1));
    QCOMPARE(shown, 1);
    // The single beep is the total for both ignored presses, and the selection below still belongs
    // to bib 3.
    QCOMPARE(boxes.beeps(), 1);
    QCOMPARE(m.form.SelectedRowPerClass[0], row - 1);
}

// Widgets need a QApplication, which this macro creates. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstScoringParts)
#include "tst_scoring_parts.moc"

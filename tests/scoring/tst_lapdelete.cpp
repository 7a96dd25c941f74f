// Taking back scores from the main window: the last lap, all of a rider's scores and all of a
// class's scores, checked against the bytes of the event file and against a fresh load of it;
// and the tie-break dialog opened from the rank cell of a tied rider.
#include "EventFileBuilder.h"
#include "FreshLoadCompare.h"
#include "LoadedMeeting.h"
#include "RetirementMarks.h"
#include "TestSupport.h"

#include "MainWindowUi.h"
#include "platform/profile.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/fomTrComMain.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace scoring;
using loadedmeeting::Meeting;
using scoringtest::ui;
using testsupport::EventFileBuilder;

namespace {

constexpr int kLapMarksAt = 356;
constexpr int kFixedOrderAt = 436;
constexpr int kStampAt = 448;

// Class 1 (slot 0, 4 laps, 5 sections) of event 3:
//   A (bib 2, record 2) laps 1..3; B (3) laps 1..3; C (4) laps 1..2; D (5) a non-starter;
//   E (6) no lap but overall penalties and disqualified; F (7) and G (8) tied on lap 1, settled
//   by hand. Class 2 (slot 1) holds H, who keeps his scores whatever happens to class 1.
QString writeMeeting(const testsupport::TestEnv &env)
{
    env.writeFile("OZR.FIL", testsupport::cp932("3,#TRUE#,\"テスト大会\"\r\n"));
    env.writeFile("OzrClass.F03", testsupport::cp932("1,#TRUE#,\"IA\"\r\n2,#TRUE#,\"IB\"\r\n"));
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     env.file("nodev").toStdString());
    EventFileBuilder b;
    b.event(3).slot(0, 1, 4, 5).slot(1, 2, 2, 5);
    b.rider("A").inClass(1, 2).lap(1, "01000").lap(2, "00000").lap(3, "02000").overall(1, 0);
    b.rider("B").inClass(1, 3).lap(1, "00300").lap(2, "10000").lap(3, "00000");
    b.rider("C").inClass(1, 4).lap(1, "00000").lap(2, "05000").lapPenalties(2, 3, 1);
    b.rider("D").inClass(1, 5).lap(1, "RRRRR").lap(2, "RRRRR").lap(3, "RRRRR").lap(4, "RRRRR");
    b.rider("E").inClass(1, 6).overall(5, 3).disqualified();
    b.rider("F").inClass(1, 7).lap(1, "11000").lapOrder(1, 10005);
    b.rider("G").inClass(1, 8).lap(1, "11000").lapOrder(1, 10004);
    b.rider("H").inClass(2, 9).lap(1, "33000");
    return b.write(env.file("VekData/Del.vek"));
}

struct Window
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    QString path;
    std::unique_ptr<fomTrComMain> w;
    bool exposed = false;

    explicit Window(
        const std::function<QString(const testsupport::TestEnv &)> &write = writeMeeting)
    {
        mainWindowHooks() = MainWindowHooks{};
        path = write(env);
        w = std::make_unique<fomTrComMain>();
        w->Form_Load(QStringLiteral("ReLood ") + path);
        boxes.clear();
        w->show();
        exposed = QTest::qWaitForWindowExposed(w.get(), testsupport::kWaitMs);
    }

    // Clicks a cell of the shown class list, as the operator chooses a rider.
    void clickClassRow(int row, int col = 1)
    {
        platform::GridView *v = ui(*w).flxTryShow[ui(*w).mdl.CurrentClassSlot];
        const QRect cell = v->visualRect(v->model()->index(row, col));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    int classRowOf(const QString &name)
    {
        const platform::Grid &cl = ui(*w).grids.flxTryShow[ui(*w).mdl.CurrentClassSlot];
        for (int r = 1; r < cl.rows(); ++r) {
            if (cl.textMatrix(r, trycol::Name) == name)
                return r;
        }
        return -1;
    }
    void chooseRider(const QString &name)
    {
        clickClassRow(classRowOf(name));
        QCOMPARE(ui(*w).form.SelectedRowPerClass[ui(*w).mdl.CurrentClassSlot],
                 classRowOf(name) - 1);
    }
    // The chosen rider's disqualification box clicked, hand entry switched on first.
    void clickDisqualified()
    {
        if (!ui(*w).MSFlexGrid1->isEnabled()) {
            QAction *unlock = ui(*w).tolBarScor->findChild<QAction *>(QStringLiteral("KeyUnLock"));
            QTest::mouseClick(ui(*w).tolBarScor->widgetForAction(unlock), Qt::LeftButton);
        }
        QCheckBox *box = ui(*w).chk9100;
        QVERIFY(box->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
    // Runs a Hensyu command as the operator does: it is enabled while a rider is shown.
    void run(QAction *command)
    {
        QVERIFY(command->isEnabled());
        command->trigger();
    }
};

const QList<int> kAllRankingCols = freshload::kRankingCols;

// Ranking lists, class lists and counters of every slot equal those of a fresh load.
void compareWithFreshLoad(fomTrComMain &w, const QString &path)
{
    const QString diff = freshload::differenceFromFreshLoad(w, path);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Every offset where the file changed lies in one of the ranges [from, to) of record recordNo.
void onlyChanged(const QByteArray &before, const QByteArray &after, int recordNo,
                 const QList<QPair<int, int>> &ranges)
{
    QVERIFY(before != after);
    for (int off : loadedmeeting::differingOffsets(before, after)) {
        bool inside = false;
        for (const auto &[from, to] : ranges) {
            inside = inside || (off >= loadedmeeting::riderOffset(recordNo, from) &&
                                off < loadedmeeting::riderOffset(recordNo, to));
        }
        QVERIFY2(inside, qPrintable(QStringLiteral("byte %1 changed").arg(off)));
    }
}

// Meetings of one class (IA, slot 0) and one section in which disqualified riders went out in
// lap 1; mark is the retirement mark the file holds ("-" or "/"). Riders are named by their bibs.
//   1: two laps; bib 1 disqualified, out in lap 1 with lap-1 hand order 7; bib 10 "0", "0"; bibs
//      11 and 12 out in lap 1; bibs 13 and 14 disqualified, out in lap 1; bibs 15 and 16
//      disqualified with "0" and "2".
//   2: meeting 1 with bib 17 "0", "0", bibs 10 and 17 holding lap-1 hand orders 1 and 2.
//   3: three laps, all disqualified; bib 1 "1", "1", out in lap 3; bib 2 "0", out in lap 2; bib 3
//      out in lap 1 with lap-2 hand order 3.
QString writeOutInLapOne(const testsupport::TestEnv &env, int meeting, char mark)
{
    writeMeeting(env);
    const QByteArray out(1, mark);
    EventFileBuilder b;
    b.event(3).slot(0, 1, meeting == 3 ? 3 : 2, 1);
    const auto rider = [&b](int bib) { return b.rider(QString::number(bib)).inClass(1, bib); };
    if (meeting == 3) {
        rider(1).lap(1, "1").lap(2, "1").lap(3, out).disqualified();
        rider(2).lap(1, "0").lap(2, out).disqualified();
        rider(3).lap(1, out).lapOrder(2, 3).disqualified();
        return b.write(env.file("VekData/Out.vek"));
    }
    rider(1).lap(1, out).lapOrder(1, 7).disqualified();
    auto leader = rider(10).lap(1, "0").lap(2, "0");
    rider(11).lap(1, out);
    rider(12).lap(1, out);
    rider(13).lap(1, out).disqualified();
    rider(14).lap(1, out).disqualified();
    rider(15).lap(1, "0").disqualified();
    rider(16).lap(1, "2").disqualified();
    if (meeting == 2) {
        leader.lapOrder(1, 1);
        rider(17).lap(1, "0").lap(2, "0").lapOrder(1, 2);
    }
    return b.write(env.file("VekData/Out.vek"));
}

// A lap's ranking list as "bib rank" per row, the rank text as it stands.
QString rankingOrder(const platform::Grid &g)
{
    QStringList rows;
    for (int r = 1; r < g.rows(); ++r)
        rows << g.textMatrix(r, ridercol::Bib).trimmed() + u' ' + g.textMatrix(r, ridercol::Rank);
    return rows.join(QStringLiteral(", "));
}

// Class 1 (slot 0, 4 laps, 5 sections) of event 3, riders named by their bibs: 1 disqualified
// in lap 4 (the "4LAP" button) after three laps; 2 disqualified in lap 2 after one; 3 four laps,
// not disqualified; 4 two laps.
QString writeDisqualified(const testsupport::TestEnv &env)
{
    writeMeeting(env);
    EventFileBuilder b;
    b.event(3).slot(0, 1, 4, 5);
    b.rider("1").inClass(1, 1).lap(1, "01000").lap(2, "00300").lap(3, "10000").disqualified();
    b.rider("2").inClass(1, 2).lap(1, "00100").lapPenalties(1, 2, 1).disqualified();
    b.rider("3").inClass(1, 3).lap(1, "00000").lap(2, "02000").lap(3, "00010").lap(4, "00000");
    b.rider("4").inClass(1, 4).lap(1, "00200").lap(2, "00000").overall(3, 0);
    return b.write(env.file("VekData/Dsq.vek"));
}

// What the score card shows of the chosen rider: each lap row, the totals (without the blank
// beside them, whose side differs between the deletion and the card shown afresh), the penalty
// boxes, the disqualification box and its label.
QStringList scoreCardShown(fomTrComMain &w)
{
    auto &u = ui(w);
    const platform::Grid &card = u.grids.MSFlexGrid1;
    QStringList out;
    for (int r = 1; r <= kMaxLaps; ++r) {
        QStringList cells;
        for (int c = 1; c <= 25 && c < card.cols(); ++c)
            cells << card.textMatrix(r, c);
        out << QStringLiteral("lap %1: ").arg(r) + cells.join(u'|');
    }
    out << "totals: " + u.grids.flxTotal.textMatrix(0, 0).trimmed() + u'|' +
               u.grids.flxTotal.textMatrix(0, 1).trimmed()
        << "P: " + u.txtPG[0]->text() + u'|' + u.txtPG[1]->text()
        << QStringLiteral("失格: %1 %2").arg(u.chk9100->isChecked()).arg(u.lbl9100->isVisible())
        << "rider: " + u.txtRider[1]->text() + u'|' + u.txtRider[2]->text();
    return out;
}

} // namespace

class TestLapDelete : public QObject
{
    Q_OBJECT
private slots:
    void lastLapLeavesOtherBytesAndMatchesFreshLoad();
    void cancelledOrRefusedChangesNothing();
    void nothingToDeleteAsksNothing();
    void riderScoresWithAndWithoutLaps();
    void classScoresKeepOrdersAndRecountNonStarters();
    void rankCellOfTiedRiderOpensDialog();
    void counterClickOpensProgressList();
    void lapsBeyondTheClassLapCount();
    void retiredRidersLastLap_data();
    void retiredRidersLastLap();
    void outInLapOneMatchesFreshOpen_data();
    void outInLapOneMatchesFreshOpen();
    void scoreCardMatchesFreshOpen_data();
    void scoreCardMatchesFreshOpen();
};

void TestLapDelete::lastLapLeavesOtherBytesAndMatchesFreshLoad()
{
    Window t;
    fomTrComMain &w = *t.w;
    QCOMPARE(ui(w).mdl.NonStartersPerClass[0], 1);
    t.chooseRider("A");
    QCOMPARE(ui(w).txtRider[2]->text(), QString("A"));
    const QByteArray before = loadedmeeting::fileBytes(t.path);
    const int onLap3 = ui(w).mdl.LapProgress[0][2];
    const int finishedLap3 = ui(w).grids.rankingList(0, 3).rows() - 1;
    t.run(ui(w).DelGenten);

    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text, QString("(A) 選手の最終 3 ラップ目を削除します。"));
    QCOMPARE(t.boxes.last().title, QString("PK98 登録確認"));
    QCOMPARE(t.boxes.last().buttons, platform::MsgButtons::OkCancel);
    // NULs over laps 3 and 4 of A; nothing else.
    const QByteArray after = loadedmeeting::fileBytes(t.path);
    onlyChanged(before, after, 2, {{kLapMarksAt + 40, kLapMarksAt + 80}});
    QCOMPARE(after.mid(loadedmeeting::riderOffset(2, kLapMarksAt + 40), 40), QByteArray(40, '\0'));

    const platform::Grid &cl = ui(w).grids.flxTryShow[0];
    const int a = t.classRowOf("A");
    QCOMPARE(cl.textMatrix(a, trycol::LapsDone), QString("2"));
    QCOMPARE(cl.textMatrix(a, trycol::FirstLap + 2), QString("⇒"));
    QCOMPARE(ui(w).grids.rankingList(0, 3).rows() - 1, finishedLap3 - 1);
    QCOMPARE(ui(w).mdl.LapProgress[0][2], onLap3 + 1);
    // The totals of lap 2 and the counters as they now stand.
    const platform::Grid &lap2 = ui(w).grids.rankingList(0, 2);
    const int row2 = cl.textMatrix(a, trycol::FirstLapRow + 1).toInt();
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 0),
             " " + lap2.textMatrix(row2, ridercol::TotalPoints));
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 1),
             " " + lap2.textMatrix(row2, ridercol::TotalCleans));
    QCOMPARE(ui(w).lblTryCunt[2]->text(), QString::number(ui(w).mdl.LapProgress[0][2]));
    int onCourse = 0;
    for (int k = 0; k < 4; ++k)
        onCourse += ui(w).mdl.LapProgress[0][k];
    QCOMPARE(ui(w).lblTryAll->text(), QStringLiteral("競技中 %1台").arg(onCourse));
    compareWithFreshLoad(w, t.path);
    // The bracket gave the class buttons back.
    QVERIFY(ui(w).cmdClass[1]->isEnabled());

    // All laps of the non-starter: he is counted as one no more.
    t.chooseRider("D");
    t.run(ui(w).AllDelGenten);
    QCOMPARE(t.boxes.last().text, QString("(D) 選手の＜全ての減点、ペナルティ＞を削除します。"));
    common::RiderRecord d;
    QVERIFY(common::readRider(t.path, 5, d));
    for (int lap = 1; lap <= 4; ++lap)
        QVERIFY(!d.lapRegistered(lap));
    QCOMPARE(ui(w).mdl.NonStartersPerClass[0], 0);
    compareWithFreshLoad(w, t.path);
}

void TestLapDelete::cancelledOrRefusedChangesNothing()
{
    Window t;
    fomTrComMain &w = *t.w;
    t.chooseRider("B");
    const QByteArray before = loadedmeeting::fileBytes(t.path);
    const QStringList lap3 = loadedmeeting::rowsOf(ui(w).grids.rankingList(0, 3), kAllRankingCols);
    t.boxes.answer(platform::MsgResult::Cancel);
    t.run(ui(w).toolbarButton("LapDel")); // the toolbar key asks the same question
    QCOMPARE(t.boxes.last().text, QString("(B) 選手の最終 3 ラップ目を削除します。"));
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(loadedmeeting::fileBytes(t.path), before);
    QCOMPARE(loadedmeeting::rowsOf(ui(w).grids.rankingList(0, 3), kAllRankingCols), lap3);
    for (int col = 1; col <= 25; ++col)
        QCOMPARE(ui(w).grids.MSFlexGrid1.cellForeColor(3, col), qint64(0));
    QCOMPARE(ui(w).lblTryCunt[0]->text(), QString::number(ui(w).mdl.LapProgress[0][0]));

    // An unregistered edit: every command only beeps.
    ui(w).form.CardChanged = true;
    for (QAction *a : {ui(w).DelGenten, ui(w).AllDelGenten, ui(w).ClassDelGenten}) {
        const int beeps = t.boxes.beeps();
        t.run(a);
        QCOMPARE(t.boxes.beeps(), beeps + 1);
    }
    ui(w).form.CardChanged = false;
    ui(w).form.PenaltiesChanged = true;
    t.run(ui(w).ClassDelGenten);
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(loadedmeeting::fileBytes(t.path), before);
}

void TestLapDelete::nothingToDeleteAsksNothing()
{
    Window t;
    fomTrComMain &w = *t.w;
    // E has penalties but no lap: the last-lap command has nothing to do.
    t.chooseRider("E");
    t.run(ui(w).DelGenten);
    QCOMPARE(t.boxes.count(), 0);
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
    QVERIFY(ui(w).cmdClass[2]->isEnabled());
}

void TestLapDelete::riderScoresWithAndWithoutLaps()
{
    Window t;
    fomTrComMain &w = *t.w;
    const QByteArray before = loadedmeeting::fileBytes(t.path);

    // E: penalties and the disqualified flag, no lap.
    t.chooseRider("E");
    QCOMPARE(ui(w).txtPG[0]->text(), QString("5"));
    QCOMPARE(ui(w).txtPG[1]->text(), QString("3"));
    QVERIFY(ui(w).chk9100->isChecked());
    t.run(ui(w).AllDelGenten);
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text, QString("(E) 選手の＜全ての減点、ペナルティ＞を削除します。"));
    QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Exclamation);
    common::RiderRecord e;
    QVERIFY(common::readRider(t.path, 6, e));
    QCOMPARE(e.OverallPenalty, (std::array<std::int16_t, 2>{0, 0}));
    QCOMPARE(int(e.Disqualified), 0);
    QVERIFY(ui(w).txtPG[0]->text().isEmpty());
    QVERIFY(!ui(w).chk9100->isChecked());
    const int rowE = t.classRowOf("E");
    QCOMPARE(ui(w).grids.flxTryShow[0].textMatrix(rowE, trycol::FirstLap), QString("⇒"));
    QCOMPARE(ui(w).grids.flxTryShow[0].textMatrix(rowE, trycol::LapsDone), QString("0"));

    // C: two laps and a lap penalty; every lap goes.
    t.chooseRider("C");
    t.run(ui(w).AllDelGenten);
    QCOMPARE(t.boxes.count(), 2);
    common::RiderRecord c;
    QVERIFY(common::readRider(t.path, 4, c));
    for (int lap = 1; lap <= 4; ++lap)
        QVERIFY(!c.lapRegistered(lap));
    QCOMPARE(int(c.LapTimePenalty[1]), 0);
    QCOMPARE(int(c.LapAddedPenalty[1]), 0);
    QCOMPARE(ui(w).grids.flxTryShow[0].textMatrix(t.classRowOf("C"), trycol::LapsDone),
             QString("0"));
    compareWithFreshLoad(w, t.path);
    // Nobody else's bytes changed.
    const QByteArray after = loadedmeeting::fileBytes(t.path);
    for (int off : loadedmeeting::differingOffsets(before, after)) {
        const int rec = off / common::kRecordSize + 1;
        QVERIFY2(rec == 4 || rec == 6, qPrintable(QString::number(off)));
    }
}

void TestLapDelete::classScoresKeepOrdersAndRecountNonStarters()
{
    Window t;
    fomTrComMain &w = *t.w;
    QCOMPARE(ui(w).mdl.NonStartersPerClass[0], 1);
    const QByteArray before = loadedmeeting::fileBytes(t.path);
    t.run(ui(w).ClassDelGenten);
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text, QString("IAクラスの＜全ての減点、ペナルティ＞を削除します。"));
    QCOMPARE(t.boxes.last().icon, platform::MsgIcon::Exclamation);
    const QByteArray after = loadedmeeting::fileBytes(t.path);

    // E has no lap: his record stays byte for byte, penalties and flag included; so do the
    // riders of the other class.
    auto record = [](const QByteArray &file, int k) {
        return file.mid((k - 1) * common::kRecordSize, common::kRecordSize);
    };
    QCOMPARE(record(after, 6), record(before, 6));
    QCOMPARE(record(after, 9), record(before, 9));
    // The riders with laps lose marks and penalties and keep hand orders and stamps.
    for (int k : {2, 3, 4, 5, 7, 8}) {
        onlyChanged(record(before, k), record(after, k), 1,
                    {{kLapMarksAt, kFixedOrderAt}, {444, kStampAt}, {452, 468}, {492, 494}});
        QCOMPARE(record(after, k).mid(kFixedOrderAt, 8), record(before, k).mid(kFixedOrderAt, 8));
        QCOMPARE(record(after, k).mid(kStampAt, 4), record(before, k).mid(kStampAt, 4));
        QCOMPARE(record(after, k).mid(kLapMarksAt, 80), QByteArray(80, '\0'));
    }
    common::RiderRecord f;
    QVERIFY(common::readRider(t.path, 7, f));
    QCOMPARE(int(f.LapFixedOrder[0]), 10005);

    // Lists emptied, counters as a fresh load gives them; the non-starter is one no more.
    for (int lap = 1; lap <= 4; ++lap)
        QCOMPARE(ui(w).grids.rankingList(0, lap).rows(), 1);
    QCOMPARE(ui(w).mdl.NonStartersPerClass[0], 0);
    // Everybody rides lap 1 again except E, whose disqualification stays in his record.
    QCOMPARE(ui(w).mdl.LapProgress[0][0], ui(w).mdl.RidersPerClass[0] - 1);
    QCOMPARE(ui(w).lblTryCunt[0]->text(), QString::number(ui(w).mdl.RidersPerClass[0] - 1));
    for (int k = 1; k < 4; ++k)
        QVERIFY(ui(w).lblTryCunt[k]->text().isEmpty());
    compareWithFreshLoad(w, t.path);
}

void TestLapDelete::rankCellOfTiedRiderOpensDialog()
{
    Window t;
    fomTrComMain &w = *t.w;
    // F (bib 7) and G (bib 8) have equal keys on lap 1.
    platform::Grid &g = ui(w).grids.rankingList(0, 1);
    auto rowOfBib = [&g](int bib) {
        for (int r = 1; r < g.rows(); ++r) {
            if (g.textMatrix(r, ridercol::Bib).trimmed() == QString::number(bib))
                return r;
        }
        return -1;
    };
    const int tied = rowOfBib(7);
    QVERIFY(tied > 0);
    platform::GridView *v = ui(w).flxRiderShow[0];
    const QRect name = v->visualRect(v->model()->index(tied, ridercol::Name));
    // A press on the name only selects the rider.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, name.center());
    QCOMPARE(ui(w).txtRider[2]->text(), QString("F"));
    QVERIFY(!QApplication::activeModalWidget());

    // A press on the rank cell opens the dialog on the whole group.
    QStringList listed;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<fomJUNSET *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seen = true;
        for (int i = 0; i < dlg->lstJun->count(); ++i)
            listed << dlg->lstJun->item(i)->text();
        QTest::mouseClick(dlg->Command1[3], Qt::LeftButton);
    });
    const QRect rank = v->visualRect(v->model()->index(tied, ridercol::Rank));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, rank.center());
    QVERIFY(seen);
    QCOMPARE(listed.size(), 2);
    const int f = rowOfBib(7), gg = rowOfBib(8);
    QCOMPARE(g.textMatrix(f, ridercol::Rank), QString::number(std::min(f, gg)));
    QCOMPARE(g.textMatrix(gg, ridercol::Rank), QString::number(std::min(f, gg)));
    QCOMPARE(g.textMatrix(f, ridercol::FixedOrder), QString::number(20000 + std::min(f, gg)));
    common::RiderRecord rf;
    QVERIFY(common::readRider(t.path, 7, rf));
    QCOMPARE(int(rf.LapFixedOrder[0]), 20000 + std::min(f, gg));
    // The class is shown again: F's score card has his new rank.
    QCOMPARE(ui(w).txtRider[2]->text(), QString("F"));
    QCOMPARE(ui(w).grids.MSFlexGrid1.textMatrix(1, 1).trimmed(), QString::number(std::min(f, gg)));
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
}

void TestLapDelete::counterClickOpensProgressList()
{
    Window t;
    fomTrComMain &w = *t.w;
    int opened = 0;
    mainWindowHooks().showProgressList = [&opened] { ++opened; };
    QTest::mouseClick(ui(w).lblTryCunt[1], Qt::LeftButton);
    QCOMPARE(opened, 1);
    // Not while the card-error panel is shown.
    ui(w).picCardErrMsg->show();
    QTest::mouseClick(ui(w).lblTryCunt[0], Qt::LeftButton);
    QCOMPARE(opened, 1);
    mainWindowHooks().showProgressList = {};
}

// Class 1 was cut to two laps after J had ridden three.
QString writeReducedMeeting(const testsupport::TestEnv &env)
{
    writeMeeting(env);
    EventFileBuilder b;
    b.event(3).slot(0, 1, 2, 5);
    b.rider("J").inClass(1, 2).lap(1, "01000").lap(2, "00000").lap(3, "02000");
    b.rider("K").inClass(1, 3).lap(1, "00000");
    return b.write(env.file("VekData/Reduced.vek"));
}

void TestLapDelete::lapsBeyondTheClassLapCount()
{
    Window t(writeReducedMeeting);
    fomTrComMain &w = *t.w;
    t.chooseRider("J");
    const QByteArray before = loadedmeeting::fileBytes(t.path);
    t.run(ui(w).DelGenten);
    // The lap asked about is the class's last lap; laps 2 to 4 go from the file.
    QCOMPARE(t.boxes.last().text, QString("(J) 選手の最終 2 ラップ目を削除します。"));
    onlyChanged(before, loadedmeeting::fileBytes(t.path), 2,
                {{kLapMarksAt + 20, kLapMarksAt + 80}});
    const platform::Grid &cl = ui(w).grids.flxTryShow[0];
    const int j = t.classRowOf("J");
    QCOMPARE(cl.textMatrix(j, trycol::LapsDone), QString("1"));
    // The totals line shows lap 1, the last lap still registered.
    const int row1 = cl.textMatrix(j, trycol::FirstLapRow).toInt();
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 0),
             " " + ui(w).grids.rankingList(0, 1).textMatrix(row1, ridercol::TotalPoints));
    compareWithFreshLoad(w, t.path);
}

// L retired in lap 2 of class 1 (4 laps) with the mark given, carried into laps 3 and 4 in the
// file; M rode two laps.
template <char mark> QString writeRetiredMeeting(const testsupport::TestEnv &env)
{
    writeMeeting(env);
    EventFileBuilder b;
    b.event(3).slot(0, 1, 4, 5);
    const QByteArray out(5, mark);
    b.rider("L").inClass(1, 2).lap(1, "01000").lap(2, "00" + out.left(3)).lap(3, out).lap(4, out);
    b.rider("M").inClass(1, 3).lap(1, "00000").lap(2, "00100");
    return b.write(env.file("VekData/Retired.vek"));
}

// The retirement's lap is the rider's last: the laps after it hold its mark and go with it. A
// "/" (older files) is read as a "-".
void TestLapDelete::retiredRidersLastLap_data()
{
    retirementmarks::rows();
}

void TestLapDelete::retiredRidersLastLap()
{
    QFETCH(char, mark);
    Window t(mark == '/' ? writeRetiredMeeting<'/'> : writeRetiredMeeting<'-'>);
    fomTrComMain &w = *t.w;
    t.chooseRider("L");
    const QByteArray before = loadedmeeting::fileBytes(t.path);
    t.run(ui(w).DelGenten);
    QCOMPARE(t.boxes.last().text, QString("(L) 選手の最終 2 ラップ目を削除します。"));
    onlyChanged(before, loadedmeeting::fileBytes(t.path), 2,
                {{kLapMarksAt + 20, kLapMarksAt + 80}});
    common::RiderRecord l;
    QVERIFY(common::readRider(t.path, 2, l));
    QVERIFY(l.lapRegistered(1));
    for (int lap = 2; lap <= 4; ++lap)
        QVERIFY(!l.lapRegistered(lap));
    QCOMPARE(ui(w).grids.flxTryShow[0].textMatrix(t.classRowOf("L"), trycol::LapsDone),
             QString("1"));
    compareWithFreshLoad(w, t.path);
}

// Taking back the lap of one rider leaves every other rider as a fresh open of the file shows
// him, also where disqualified riders went out in lap 1, and so does disqualifying a rider by the
// box: the lists, the class list and the result outputs equal a fresh open's after each step. A
// Ctrl+D changes no other rider's record; the box changes other riders' hand orders only. The
// lists as opened are those the meeting has always opened with.
void TestLapDelete::outInLapOneMatchesFreshOpen_data()
{
    QTest::addColumn<int>("meeting");
    QTest::addColumn<QStringList>("opened"); // the lap lists as opened, lap 1 first
    // "D<bib>" takes the rider's last lap back (Ctrl+D), "Q<bib>" clicks his disqualification box;
    // "+<bib>" after it names another rider whose hand orders the step may change (a tie that
    // arises or ends).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("after"); // the lap lists after the last step

    const QString out = QStringLiteral(", 11 ﾘﾀｲｱ, 12 ﾘﾀｲｱ");
    const QString lap1 = out + QStringLiteral(", 13 失格, 14 失格, 15 失格, 16 失格, 1 失格");
    const QString lap2 = out + QStringLiteral(", 1 失格, 13 失格, 14 失格, 15 失格, 16 失格");
    const QString without1 = out + QStringLiteral(", 13 失格, 14 失格, 15 失格, 16 失格");
    for (const char mark : {'-', '/'}) {
        const QString m = QStringLiteral(" \"%1\"").arg(QChar::fromLatin1(mark));
        QTest::newRow(qPrintable("leader after disqualified riders" + m))
            << 1 << QStringList{"10 1" + lap1, "10 1" + lap2} << QStringList{"D1", "D10"}
            << QStringList{"10 1" + without1, without1.mid(2)};
        QTest::newRow(qPrintable("tied leaders after disqualified riders" + m))
            << 2 << QStringList{"10 , 17 " + lap1, "10 , 17 " + lap2} << QStringList{"D1"}
            << QStringList{"10 , 17 " + without1, "10 , 17 " + without1};
        const QStringList three = {QStringLiteral("3 失格, 2 失格, 1 失格"),
                                   QStringLiteral("2 失格, 1 失格, 3 失格"),
                                   QStringLiteral("3 失格, 2 失格, 1 失格")};
        QTest::newRow(qPrintable("all disqualified, one out in each lap" + m))
            << 3 << three << QStringList{"D2"} << three;
        // Bibs 11 and 12 disqualified one after the other: coming level with the riders out in
        // lap 1 and disqualified before them, each stands after those riders, who take their
        // rows as hand orders where they hold none, and takes the row after them; the hand
        // orders order them among the disqualified riders' points. 12 taken back, bib 1 is left
        // of his pair. Bib 15 no longer disqualified ties with the leader.
        QTest::newRow(qPrintable("riders out in lap 1 disqualified by the box" + m))
            << 1 << QStringList{"10 1" + lap1, "10 1" + lap2}
            << QStringList{"Q11+1+13+14", "Q12+11+1", "D13", "D12+1", "D14", "Q15+10"}
            << QStringList{"10 , 15 , 16 失格, 1 失格, 11 失格", "10 1, 16 失格, 1 失格, 11 失格"};
    }
}

void TestLapDelete::outInLapOneMatchesFreshOpen()
{
    QFETCH(int, meeting);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);
    const char mark = QByteArray(QTest::currentDataTag()).endsWith("\"/\"") ? '/' : '-';
    Window t([meeting, mark](const testsupport::TestEnv &env) {
        return writeOutInLapOne(env, meeting, mark);
    });
    fomTrComMain &w = *t.w;
    const auto lists = [&w, &opened] {
        QStringList out;
        for (int lap = 1; lap <= opened.size(); ++lap)
            out << rankingOrder(ui(w).grids.rankingList(0, lap));
        return out;
    };
    QCOMPARE(lists(), opened);
    for (const QString &step : steps) {
        const QStringList bibs = step.mid(1).split(u'+');
        const QString where = QStringLiteral("%1 on bib %2: ")
                                  .arg(step.startsWith(u'D') ? "Ctrl+D" : "the box", bibs.first());
        t.chooseRider(bibs.first());
        const platform::Grid &cl = ui(w).grids.flxTryShow[0];
        const int own = int(cl.value(t.classRowOf(bibs.first()), trycol::RecordNo));
        QList<int> handOrdersOf;
        for (const QString &bib : bibs.mid(1))
            handOrdersOf << int(cl.value(t.classRowOf(bib), trycol::RecordNo));
        const QByteArray before = loadedmeeting::fileBytes(t.path);
        if (step.startsWith(u'D')) {
            t.run(ui(w).DelGenten);
        } else {
            const bool was = ui(w).chk9100->isChecked();
            t.clickDisqualified();
            QVERIFY2(ui(w).chk9100->isChecked() != was, qPrintable(where + "the box unchanged"));
        }
        if (QTest::currentTestFailed())
            return;
        const QByteArray now = loadedmeeting::fileBytes(t.path);
        QVERIFY2(now != before, qPrintable(where + "nothing written"));
        // Every other rider's record stays byte for byte, but for the hand orders (of the four
        // laps) of the riders named.
        for (int off : loadedmeeting::differingOffsets(before, now)) {
            const int record = off / common::kRecordSize + 1;
            const int at = off % common::kRecordSize;
            const bool handOrder =
                handOrdersOf.contains(record) && at >= kFixedOrderAt && at < kFixedOrderAt + 8;
            QVERIFY2(
                record == own || handOrder,
                qPrintable(where +
                           QStringLiteral("record %1 changed at byte %2").arg(record).arg(at)));
        }
        const QString diff = freshload::differenceFromFreshLoad(w, t.path);
        QVERIFY2(diff.isEmpty(), qPrintable(where + diff));
        const QString outputs =
            freshload::differenceInResultOutputs(w, t.path, t.env.file("outputs"));
        QVERIFY2(outputs.isEmpty(), qPrintable(where + outputs));
    }
    QCOMPARE(lists(), after);
}

void TestLapDelete::scoreCardMatchesFreshOpen_data()
{
    QTest::addColumn<QString>("bib");
    QTest::addColumn<int>("deletions"); // Ctrl+D pressed one after the other
    QTest::newRow("disqualified at 4LAP after three laps") << "1" << 3;
    QTest::newRow("disqualified at 2LAP after one lap") << "2" << 1;
    QTest::newRow("four laps, not disqualified") << "3" << 4;
    QTest::newRow("two laps and a penalty") << "4" << 2;
}

// After each Ctrl+D the score card shows the rider as a fresh open of the file shows him: a
// rider still disqualified stands 失格 in the laps taken back and the later ones.
void TestLapDelete::scoreCardMatchesFreshOpen()
{
    QFETCH(QString, bib);
    QFETCH(int, deletions);
    Window t(writeDisqualified);
    QVERIFY(t.exposed);
    for (int step = 1; step <= deletions; ++step) {
        t.chooseRider(bib);
        const QByteArray before = loadedmeeting::fileBytes(t.path);
        t.run(ui(*t.w).DelGenten);
        QCOMPARE(t.boxes.count(), step);
        QVERIFY2(loadedmeeting::fileBytes(t.path) != before, "nothing written");
        const QStringList live = scoreCardShown(*t.w);
        compareWithFreshLoad(*t.w, t.path);
        // The file opened afresh, the same rider chosen.
        t.w.reset();
        t.w = std::make_unique<fomTrComMain>();
        QVERIFY(t.w->Form_Load(QStringLiteral("ReLood ") + t.path));
        t.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.w.get(), testsupport::kWaitMs));
        t.chooseRider(bib);
        const QStringList fresh = scoreCardShown(*t.w);
        QVERIFY2(live == fresh,
                 qPrintable(QStringLiteral("after Ctrl+D %1:\n live:  %2\n fresh: %3")
                                .arg(step)
                                .arg(live.join(QStringLiteral("\n        ")),
                                     fresh.join(QStringLiteral("\n        ")))));
    }
}

QTEST_MAIN(TestLapDelete)
#include "tst_lapdelete.moc"

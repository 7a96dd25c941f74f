// The progress list: who rides which lap next in a class, drawn for the shown class and for the
// class chosen in it, the rows and the scroll bar, its bit in OpenSideForms, its remembered place,
// and everything that closes it (its close box, a dialog of the main window, a serial card event,
// the reading-accuracy command).
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "FreshLoadCompare.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "ModalWindow.h"
#include "TestSupport.h"

#include "scoring/cardintake/fomCardSeid.h"
#include "scoring/menus/SideWindowCommands.h"
#include "scoring/menus/fomVerjon.h"
#include "scoring/progress/TryListModel.h"
#include "scoring/progress/fomTryList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <array>

using namespace scoring;
using modalwindow::whenShown;
using scoringtest::ui;
using testsupport::EventFileBuilder;
using testsupport::saveGrab;

namespace {

// IA (slot 0, three laps): 山田 has ridden two laps, 鈴木 one, 佐藤 none, 高橋 retired before
// the start. IB (slot 1, two laps): 伊藤 has finished.
QString writeMeeting(const testsupport::TestEnv &env)
{
    mainwindowfixture::writeMasters(env);
    EventFileBuilder b;
    b.event(5).slot(0, 1, 3, 5).slot(1, 2, 2, 5);
    b.rider("山田 一郎").inClass(1, 12).lap(1, "00000").lap(2, "01000");
    b.rider("鈴木 二郎").inClass(1, 3).lap(1, "00100");
    b.rider("佐藤 三郎").inClass(1, 105);
    b.rider("高橋 五郎").inClass(1, 7).lap(1, "R");
    b.rider("伊藤 六郎").inClass(2, 21).lap(1, "00000").lap(2, "00000");
    return b.write(env.file("VekData/Try.vek"));
}

// Twenty riders of IA (three laps) have ridden lap 1.
QString writeBusyMeeting(const testsupport::TestEnv &env)
{
    mainwindowfixture::writeMasters(env);
    EventFileBuilder b;
    b.event(5).slot(0, 1, 3, 5);
    for (int i = 1; i <= 20; ++i)
        b.rider(QStringLiteral("選手%1").arg(i)).inClass(1, i).lap(1, "00000");
    return b.write(env.file("VekData/Busy.vek"));
}

// IA (slot 0, three laps): 石井 (bib 3) disqualified in lap 1, his only lap; 井上 (4)
// disqualified before riding a lap; 木村 (5) out in lap 1; 林 (6) has ridden two laps; 清水 (7)
// one; 森 (8) none.
QString writeOutMeeting(const testsupport::TestEnv &env)
{
    mainwindowfixture::writeMasters(env);
    EventFileBuilder b;
    b.event(5).slot(0, 1, 3, 5);
    b.rider("石井 三郎").inClass(1, 3).lap(1, "00000").disqualified();
    b.rider("井上 四郎").inClass(1, 4).disqualified();
    b.rider("木村 五郎").inClass(1, 5).lap(1, "-----");
    b.rider("林 六郎").inClass(1, 6).lap(1, "00100").lap(2, "00000");
    b.rider("清水 七郎").inClass(1, 7).lap(1, "00000");
    b.rider("森 八郎").inClass(1, 8);
    return b.write(env.file("VekData/Out.vek"));
}

// The riders of a class list whose lap column k marks lap k + 1 as their next ("⇒"), as the
// progress list writes them: the riders the counter under that lap counts.
QStringList markedStillToRide(const platform::Grid &classList, int k)
{
    QStringList riders;
    for (int r = 1; r < classList.rows(); ++r) {
        if (classList.textMatrix(r, trycol::FirstLap + k) == kNextLapMark)
            riders << trylist::riderLine(classList.textMatrix(r, trycol::Bib),
                                         classList.textMatrix(r, trycol::Name));
    }
    return riders;
}

} // namespace

class TstTryList : public QObject
{
    Q_OBJECT

private slots:
    void init() { t_ = std::make_unique<mainwindowfixture::MainWindowTest>(); }
    void cleanup() { t_.reset(); }

    void geometry_data();
    void geometry();
    void firstOpeningCentredThenRemembered();
    void ridersInTheirNextLap();
    void finishedClassAndClassChoice();
    void classButtonRedraws();
    void manyRidersScroll();
    void ridersOutAreNotStillToRide();
    void closedByCardsAndDialogs();
    void notOpenedBehindErrorPanel();

private:
    fomTrComMain &startWith(const QString &path)
    {
        fomTrComMain &w = t_->startShown(path);
        ui(w).frmAutoLood->hide();
        return w;
    }
    fomTrComMain &startWithMeeting() { return startWith(writeMeeting(t_->env)); }
    fomTryList *openList(fomTrComMain &w)
    {
        ui(w).Toolbar1_ButtonClick(QStringLiteral("Sinkou"));
        fomTryList *list = w.findChild<fomTryList *>();
        if (list && !QTest::qWaitForWindowExposed(list, testsupport::kWaitMs))
            return nullptr;
        return list;
    }
    // The rider of a bib chosen in the shown class list with a click, as the operator does.
    void chooseBib(fomTrComMain &w, const QString &bib)
    {
        const platform::Grid &cl = ui(w).grids.flxTryShow[ui(w).mdl.CurrentClassSlot];
        int row = -1;
        for (int r = 1; r < cl.rows() && row < 0; ++r) {
            if (cl.textMatrix(r, trycol::Bib).trimmed() == bib)
                row = r;
        }
        QVERIFY2(row >= 1, qPrintable(bib));
        platform::GridView *v = ui(w).flxTryShow[ui(w).mdl.CurrentClassSlot];
        const QRect cell = v->visualRect(v->model()->index(row, trycol::Name));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(ui(w).form.SelectedRowPerClass[ui(w).mdl.CurrentClassSlot], row - 1);
    }
    // The progress list of the shown class opened and compared with the class list and the
    // counters: each lap's column lists the riders the class list marks "⇒" in that lap, as many
    // as its heading counts, and they are those expected. The list is closed again.
    void checkStillToRide(fomTrComMain &w, const std::array<QStringList, 3> &expected,
                          const QString &grabName)
    {
        fomTryList *list = openList(w);
        QVERIFY(list);
        const int slot = list->shownSlot();
        const platform::Grid &cl = ui(w).grids.flxTryShow[std::size_t(slot)];
        const trylist::ClassProgress &p = list->shownProgress();
        QCOMPARE(p.laps, 3);
        list->grab();
        QStringList headings;
        for (int k = 0; k < p.laps; ++k) {
            const auto at = std::size_t(k);
            const QString lap = QStringLiteral("%1Lap").arg(k + 1);
            QVERIFY2(p.riders[at] == markedStillToRide(cl, k),
                     qPrintable(lap + ": " + p.riders[at].join(u',') +
                                " / class list: " + markedStillToRide(cl, k).join(u',')));
            QCOMPARE(p.lapCounts[at], int(ui(w).mdl.LapProgress[std::size_t(slot)][at]));
            QCOMPARE(p.riders[at].size(), p.lapCounts[at]);
            QVERIFY2(p.riders[at] == expected[at],
                     qPrintable(lap + ": " + p.riders[at].join(u',')));
            for (const QString &rider : p.riders[at])
                QVERIFY2(list->listTexts().contains(rider), qPrintable(rider));
            headings << QString::number(k + 1).rightJustified(4, QLatin1Char(' ')) + "Lap"
                     << QString::number(expected[at].size()) + QStringLiteral("台");
        }
        QCOMPARE(list->headingTexts(), headings);
        // Nobody else is drawn: the list's texts are its row numbers and these riders.
        for (const QString &text : list->listTexts())
            QVERIFY2(text.trimmed().toInt() > 0 || expected[0].contains(text) ||
                         expected[1].contains(text) || expected[2].contains(text),
                     qPrintable(text));
        saveGrab(list, grabName);
        testsupport::FitOptions fit;
        fit.allowOverlap = {{"picBase", "VScroll1"}};
        fit.allowOutside = {"picList"};
        TRIAL_VERIFY_FITS(list, fit);
        QVERIFY(list->close());
        QTRY_VERIFY_WITH_TIMEOUT(!w.findChild<fomTryList *>(), testsupport::kWaitMs);
    }
    std::unique_ptr<mainwindowfixture::MainWindowTest> t_;
};

void TstTryList::geometry_data()
{
    QTest::addColumn<int>("laps");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("listHeight");
    QTest::addColumn<bool>("scroll");
    QTest::addColumn<int>("scrollMax");
    // Rows of 15 pixels, a half-width character of 7 pixels, a frame 3000 twips high.
    QTest::newRow("nobody on course") << 2 << 0 << 2 * 140 * 15 + 1250 << 3000 << false << 0;
    QTest::newRow("15 rows") << 4 << 15 << 4 * 140 * 15 + 1250 << 235 * 15 << true << 2;
    QTest::newRow("12 rows fit") << 1 << 12 << 140 * 15 + 1250 << 3000 << false << 0;
    QTest::newRow("20 rows scroll") << 3 << 20 << 3 * 140 * 15 + 1250 << 310 * 15 << true << 7;
}

void TstTryList::geometry()
{
    QFETCH(int, laps);
    QFETCH(int, rows);
    QFETCH(int, windowWidth);
    QFETCH(int, listHeight);
    QFETCH(bool, scroll);
    QFETCH(int, scrollMax);
    const trylist::ListGeometry g = trylist::geometryOf(laps, rows, 15, 7, 3000);
    QCOMPARE(g.windowWidthTwips, windowWidth);
    QCOMPARE(g.baseWidthTwips, windowWidth - 500);
    QCOMPARE(g.listHeightTwips, listHeight);
    QCOMPARE(g.scrollBar, scroll);
    QCOMPARE(g.scrollMax, scrollMax);
}

void TstTryList::firstOpeningCentredThenRemembered()
{
    fomTrComMain &w = startWithMeeting();
    fomTryList *list = openList(w);
    QVERIFY(list);
    QVERIFY(ui(w).mdl.OpenSideForms & kSideProgressList);
    // Centred as the window opens (8820 twips wide, a few pixels more with its frame), before
    // the list sizes it for the class.
    const QRect screen = list->screen()->geometry();
    QVERIFY(qAbs(list->x() - (screen.left() + (screen.width() - 588) / 2)) <= 3);
    list->move(150, 210);
    QTRY_COMPARE_WITH_TIMEOUT(list->pos(), QPoint(150, 210), testsupport::kWaitMs);
    QVERIFY(list->close());
    QVERIFY(!(ui(w).mdl.OpenSideForms & kSideProgressList));
    QTRY_VERIFY_WITH_TIMEOUT(!w.findChild<fomTryList *>(), testsupport::kWaitMs);
    list = openList(w);
    QVERIFY(list);
    QCOMPARE(list->pos(), QPoint(150, 210));
    list->close();
}

void TstTryList::ridersInTheirNextLap()
{
    fomTrComMain &w = startWithMeeting();
    fomTryList *list = openList(w);
    QVERIFY(list);
    QCOMPARE(list->shownSlot(), 0);
    QCOMPARE(list->Combo1->currentText(), QStringLiteral("IA"));
    const trylist::ClassProgress &p = list->shownProgress();
    QCOMPARE(p.laps, 3);
    QCOMPARE(p.rows, 15);
    QCOMPARE(p.riders[0], QStringList{QStringLiteral("105  佐藤 三郎")});
    QCOMPARE(p.riders[1], QStringList{QStringLiteral("  3  鈴木 二郎")});
    QCOMPARE(p.riders[2], QStringList{QStringLiteral(" 12  山田 一郎")});
    list->grab();
    QVERIFY(list->listTexts().contains(QStringLiteral("   1")));
    QVERIFY(list->listTexts().contains(QStringLiteral("  15")));
    QVERIFY(!list->listTexts().contains(QStringLiteral("  16")));
    // The numbers 1 to 15 stand whole left of the list's frame at x = 32.
    QCOMPARE(list->rowNumberRects().size(), 15);
    for (const QRect &number : list->rowNumberRects())
        QVERIFY2(number.left() >= 0 && number.right() < 32,
                 qPrintable(QStringLiteral("%1..%2").arg(number.left()).arg(number.right())));
    QVERIFY(list->listTexts().contains(QStringLiteral("105  佐藤 三郎")));
    QVERIFY(!list->listTexts().join(u'|').contains(QStringLiteral("高橋")));
    QCOMPARE(list->headingTexts(),
             (QStringList{QStringLiteral("   1Lap"), QStringLiteral("%1台").arg(p.lapCounts[0]),
                          QStringLiteral("   2Lap"), QStringLiteral("%1台").arg(p.lapCounts[1]),
                          QStringLiteral("   3Lap"), QStringLiteral("%1台").arg(p.lapCounts[2])}));
    saveGrab(list, QStringLiteral("try-list"));
    // The list of 15 rows is taller than its frame and scrolls inside it.
    testsupport::FitOptions fit;
    fit.allowOverlap = {{"picBase", "VScroll1"}};
    fit.allowOutside = {"picList"};
    TRIAL_VERIFY_FITS(list, fit);
}

void TstTryList::finishedClassAndClassChoice()
{
    fomTrComMain &w = startWithMeeting();
    fomTryList *list = openList(w);
    QVERIFY(list);
    QCOMPARE(list->Combo1->count(), 2);
    const int threeLapWidth = list->width();
    list->Combo1->setFocus();
    QTest::keyClick(list->Combo1, Qt::Key_Down);
    QCOMPARE(list->Combo1->currentText(), QStringLiteral("IB"));
    QCOMPARE(list->shownSlot(), 1);
    QCOMPARE(list->shownProgress().rows, 0);
    QVERIFY(list->width() < threeLapWidth);
    list->grab();
    QCOMPARE(list->listTexts(), QStringList{QStringLiteral("< 競技終了 >")});
    QCOMPARE(list->headingTexts(), (QStringList{QStringLiteral("   1Lap"), QStringLiteral("0台"),
                                                QStringLiteral("   2Lap"), QStringLiteral("0台")}));
    QVERIFY(!list->VScroll1->isVisible());
    saveGrab(list, QStringLiteral("try-list-finished"));
    TRIAL_VERIFY_FITS(list);
}

void TstTryList::classButtonRedraws()
{
    fomTrComMain &w = startWithMeeting();
    QTest::mouseClick(ui(w).cmdClass[2], Qt::LeftButton);
    fomTryList *list = openList(w);
    QVERIFY(list);
    QCOMPARE(list->shownSlot(), 1);
    QCOMPARE(list->Combo1->currentText(), QStringLiteral("IB"));
    QTest::mouseClick(ui(w).cmdClass[1], Qt::LeftButton);
    QCOMPARE(list->shownSlot(), 0);
    QCOMPARE(list->Combo1->currentText(), QStringLiteral("IA"));
    QCOMPARE(list->shownProgress().rows, 15);
}

void TstTryList::manyRidersScroll()
{
    fomTrComMain &w = startWith(writeBusyMeeting(t_->env));
    fomTryList *list = openList(w);
    QVERIFY(list);
    QCOMPARE(list->shownProgress().rows, 20);
    QCOMPARE(list->shownProgress().riders[1].size(), 20);
    QVERIFY(list->VScroll1->isVisible());
    QVERIFY(list->picList->height() > list->picBase->height());
    const int top = list->picList->y();
    const int row = QFontMetrics(list->picList->font()).height() + 2;
    list->VScroll1->setValue(2);
    QCOMPARE(list->picList->y(), top - 2 * row);
    saveGrab(list, QStringLiteral("try-list-scroll"));
    testsupport::FitOptions fit;
    fit.allowOverlap = {{"picBase", "VScroll1"}};
    fit.allowOutside = {"picList"};
    TRIAL_VERIFY_FITS(list, fit);
}

// Riders out of the competition are not still to ride any lap, however they went out: 石井
// disqualified with his only lap taken away by Ctrl+D, 井上 disqualified before any lap, 木村
// out in lap 1 and 林 disqualified after lap 2; the columns list what the counters count, live
// and after a fresh open of the file.
void TstTryList::ridersOutAreNotStillToRide()
{
    const QString path = writeOutMeeting(t_->env);
    fomTrComMain &w = startWith(path);
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    const std::array<QStringList, 3> before = {QStringList{QStringLiteral("  8  森 八郎")},
                                               QStringList{QStringLiteral("  7  清水 七郎")},
                                               QStringList{QStringLiteral("  6  林 六郎")}};
    checkStillToRide(w, before, QStringLiteral("try-list-out-opened"));
    if (QTest::currentTestFailed())
        return;

    // Ctrl+D takes 石井's only lap: disqualified, he has none left.
    chooseBib(w, QStringLiteral("3"));
    if (QTest::currentTestFailed())
        return;
    t_->boxes.clear();
    QVERIFY(ui(w).DelGenten->isEnabled());
    // The keys reach the main window once it is active again (the list had the focus).
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w, testsupport::kWaitMs));
    QTest::keyClick(&w, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(t_->boxes.count(), 1);
    const platform::Grid &cl = ui(w).grids.flxTryShow[0];
    QCOMPARE(cl.textMatrix(1, trycol::Bib).trimmed(), QStringLiteral("3"));
    QCOMPARE(cl.textMatrix(1, trycol::FirstLap), kDroppedLapMark);
    checkStillToRide(w, before, QStringLiteral("try-list-out-deleted"));
    if (QTest::currentTestFailed())
        return;

    // 林 disqualified after lap 2 with his "失格" box.
    chooseBib(w, QStringLiteral("6"));
    if (QTest::currentTestFailed())
        return;
    QAction *unlock = ui(w).tolBarScor->findChild<QAction *>(QStringLiteral("KeyUnLock"));
    QTest::mouseClick(ui(w).tolBarScor->widgetForAction(unlock), Qt::LeftButton);
    QCheckBox *box = ui(w).chk9100;
    QVERIFY(box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(box->isChecked());
    common::RiderRecord hayashi;
    QVERIFY(common::readRider(path, 5, hayashi));
    QCOMPARE(int(hayashi.Disqualified), 1);
    const std::array<QStringList, 3> after = {QStringList{QStringLiteral("  8  森 八郎")},
                                              QStringList{QStringLiteral("  7  清水 七郎")},
                                              QStringList{}};
    checkStillToRide(w, after, QStringLiteral("try-list-out-disqualified"));
    if (QTest::currentTestFailed())
        return;

    // A fresh open of the file shows the same.
    const QString diff = freshload::differenceFromFreshLoad(w, path);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    fomTrComMain &again = startWith(path);
    checkStillToRide(again, after, QStringLiteral("try-list-out-reopened"));
}

void TstTryList::closedByCardsAndDialogs()
{
    fomTrComMain &w = startWithMeeting();
    auto closes = [&](const char *what, const std::function<void()> &act) {
        QVERIFY2(openList(w), what);
        act();
        QVERIFY2(!(ui(w).mdl.OpenSideForms & kSideProgressList), what);
        QTRY_VERIFY2_WITH_TIMEOUT(!w.findChild<fomTryList *>(), what, testsupport::kWaitMs);
    };
    closes("serial reader event", [&] { ui(w).cardIntake()->reader()->onEvent(); });
    closes("a dialog of the main window", [&] {
        whenShown<fomVerjon>([](fomVerjon *v) { v->close(); });
        ui(w).Ver->trigger();
    });
    closes("the reading-accuracy command", [&] {
        whenShown<fomCardSeid>([](fomCardSeid *s) { s->reject(); });
        ui(w).CardReadChek->trigger();
    });
    closes("its close box", [&] { w.findChild<fomTryList *>()->close(); });
}

void TstTryList::notOpenedBehindErrorPanel()
{
    fomTrComMain &w = startWithMeeting();
    ui(w).picCardErrMsg->show();
    ui(w).Toolbar1_ButtonClick(QStringLiteral("Sinkou"));
    QVERIFY(!w.findChild<fomTryList *>());
    QVERIFY(!(ui(w).mdl.OpenSideForms & kSideProgressList));
}

QTEST_MAIN(TstTryList)
#include "tst_try_list.moc"

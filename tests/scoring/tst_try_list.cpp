// The progress list: who rides which lap next in a class, drawn for the shown class and for the
// class chosen in it, the rows and the scroll bar, its bit in OpenSideForms, its remembered place,
// and everything that closes it (its close box, a dialog of the main window, a serial card event,
// the reading-accuracy command).
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "ModalWindow.h"
#include "TestSupport.h"

#include "scoring/cardintake/fomCardSeid.h"
#include "scoring/menus/SideWindowCommands.h"
#include "scoring/menus/fomVerjon.h"
#include "scoring/progress/TryListModel.h"
#include "scoring/progress/fomTryList.h"

#include <QComboBox>
#include <QFrame>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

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

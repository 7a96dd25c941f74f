// The entry window's movable parts: the splitter between the data list and the search list, the
// floating card toolbar dropped near the main toolbar, and the edit-stop sign dragged on the card.
// First their arithmetic in twips, then the real window driven with the mouse.
#include "TestSupport.h"

#include "VekManParts.h"
#include "entry/panes/CardToolbarDock.h"
#include "entry/panes/PaneRules.h"
#include "entry/window/MainCommands.h"
#include "platform/Grid.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using entry::fomVekMan;
namespace panes = entry::panes;

namespace {

int px(double twips)
{
    return platform::twipsToPixels(twips);
}

double twips(int pixels)
{
    return platform::pixelsToTwips(pixels);
}

// A window of 13 410 × 8 130 twips with its 435-twip main toolbar, a 1 920-twip list pane shown
// (card frame at 1 420) and a status bar of 300.
panes::WindowFrame designWindow()
{
    panes::WindowFrame w;
    w.toolbarHeight = 435;
    w.captionHeight = 120;
    w.cardFrameLeft = 1420;
    w.listPaneWidth = 1920;
    w.width = 13410;
    w.height = 8130;
    w.statusBarHeight = 300;
    return w;
}

// The window started in a fresh program folder and shown.
struct ShownWindow
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    fomVekMan w;
    bool start()
    {
        if (!w.Form_Load())
            return false;
        w.show();
        return QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs);
    }
};

} // namespace

class TestEntryPanes : public QObject
{
    Q_OBJECT
private slots:
    void splitterFollowsWithinItsLimits_data();
    void splitterFollowsWithinItsLimits();
    void listsAroundTheSplitter_data();
    void listsAroundTheSplitter();
    void droppedToolbar_data();
    void droppedToolbar();
    void editStopSignStaysOnTheCard_data();
    void editStopSignStaysOnTheCard();

    void splitterDragInTheWindow();
    void floatingToolbarDropInTheWindow();
    void editStopDragInTheWindow();
};

void TestEntryPanes::splitterFollowsWithinItsLimits_data()
{
    QTest::addColumn<double>("pointer");
    QTest::addColumn<bool>("follows");
    // Data list top 600, pane 7 320 high: the pointer must lie below 850 and above 7 320.
    QTest::newRow("250 below the list's top") << 850.0 << false;
    QTest::newRow("just below that") << 851.0 << true;
    QTest::newRow("middle of the pane") << 4000.0 << true;
    QTest::newRow("at the pane's bottom") << 7320.0 << false;
    QTest::newRow("above the data list") << 100.0 << false;
}

void TestEntryPanes::splitterFollowsWithinItsLimits()
{
    QFETCH(double, pointer);
    QFETCH(bool, follows);
    QCOMPARE(panes::splitterFollows(pointer, 600, 7320), follows);
}

void TestEntryPanes::listsAroundTheSplitter_data()
{
    QTest::addColumn<double>("splitterTop");
    QTest::addColumn<double>("paneHeight");
    QTest::addColumn<float>("scale");
    QTest::addColumn<double>("dataListHeight");
    QTest::addColumn<double>("newSplitterTop");
    QTest::addColumn<double>("searchTop");
    QTest::addColumn<double>("searchHeight");
    // Data list at 600 with lines of 240 twips and a frame of 60; caption 240 high; the search
    // list was 1 000 high.
    // 3 670 - 600 - 70 = 3 000 asked: 60 + 12 lines = 2 940, so the splitter comes up to 3 610.
    QTest::newRow("whole lines") << 3670.0 << 7320.0 << 1.0f << 2940.0 << 3610.0 << 4320.0
                                 << 2900.0;
    // Exactly whole lines: nothing moves.
    QTest::newRow("fits exactly") << 3610.0 << 7320.0 << 1.0f << 2940.0 << 3610.0 << 4320.0
                                  << 2900.0;
    // A splitter so low that the search list's top + 300 reaches the bottom: its height stays.
    QTest::newRow("search list kept")
        << 6500.0 << 7320.0 << 1.0f << 5820.0 << 6490.0 << 7200.0 << 1000.0;
    // At 1.28 the gaps grow: 70 × 1.28 = 89.6 below the list, 710 × 1.28 = 908.8 to the search
    // list, 100 × 1.28 = 128 above the pane's bottom.
    QTest::newRow("scaled gaps") << 3670.0 << 9369.6 << 1.28f << 2940.0 << 3629.6 << 4538.4
                                 << 4703.2;
}

void TestEntryPanes::listsAroundTheSplitter()
{
    QFETCH(double, splitterTop);
    QFETCH(double, paneHeight);
    QFETCH(float, scale);
    panes::ListPaneInput in;
    in.splitterTop = splitterTop;
    in.dataListTop = 600;
    in.lineHeight = 240;
    in.listFrame = 60;
    in.captionHeight = 240;
    in.paneHeight = paneHeight;
    in.searchListHeight = 1000;
    in.scale = scale;
    const panes::ListPanePlaces out = panes::layoutListPanes(in);
    const double s = double(scale);
    QTEST(out.dataListHeight, "dataListHeight");
    QFETCH(double, newSplitterTop);
    QFETCH(double, searchTop);
    QFETCH(double, searchHeight);
    QVERIFY2(qAbs(out.splitterTop - newSplitterTop) < 1e-3,
             qPrintable(QString::number(out.splitterTop)));
    QVERIFY(qAbs(out.captionTop - (newSplitterTop + 240 * s)) < 1e-3);
    QVERIFY(qAbs(out.counterTop - (newSplitterTop + 240 * s + 240)) < 1e-3);
    QVERIFY2(qAbs(out.searchListTop - searchTop) < 1e-3,
             qPrintable(QString::number(out.searchListTop)));
    QVERIFY2(qAbs(out.searchListHeight - searchHeight) < 1e-3,
             qPrintable(QString::number(out.searchListHeight)));
}

void TestEntryPanes::droppedToolbar_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("cardFrameLeft");
    QTest::addColumn<double>("expectLeft");
    QTest::addColumn<double>("expectTop");
    QTest::addColumn<bool>("docked");
    // The panel is 4 455 × 555.
    // Top 5 under a 435-twip main toolbar: 435 - 120 - 10 = 305, at the pane's width - 20.
    QTest::newRow("top 5, pane shown") << 5000.0 << 5.0 << 1420.0 << 1900.0 << 305.0 << true;
    QTest::newRow("top 5, pane hidden") << 5000.0 << 5.0 << 0.0 << 0.0 << 305.0 << true;
    // 424 lies within the band (below 435 - 10), 425 does not.
    QTest::newRow("top 424") << 5000.0 << 424.0 << 1420.0 << 1900.0 << 305.0 << true;
    QTest::newRow("top 425") << 5000.0 << 425.0 << 1420.0 << 5000.0 << 425.0 << false;
    // Mostly off the left edge: 600 twips stay in the window.
    QTest::newRow("off the left") << -4200.0 << 3000.0 << 1420.0 << -3855.0 << 3000.0 << false;
    // Off the right edge: its left edge stays 500 inside.
    QTest::newRow("off the right") << 13000.0 << 3000.0 << 1420.0 << 12910.0 << 3000.0 << false;
    // Below the status bar: 8 130 - 555 - 300.
    QTest::newRow("below the bottom") << 5000.0 << 8000.0 << 1420.0 << 5000.0 << 7275.0 << false;
}

void TestEntryPanes::droppedToolbar()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, cardFrameLeft);
    panes::WindowFrame w = designWindow();
    w.cardFrameLeft = cardFrameLeft;
    const panes::Snapped out = panes::snapFloatingToolbar({left, top, 4455, 555}, w);
    QTEST(out.left, "expectLeft");
    QTEST(out.top, "expectTop");
    QTEST(out.docked, "docked");
}

void TestEntryPanes::editStopSignStaysOnTheCard_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("expectLeft");
    QTest::addColumn<double>("expectTop");
    // The sign is 1 500 × 400 on a card frame at top 390, 11 865 × 7 320.
    QTest::newRow("inside stays") << 3000.0 << 3000.0 << 3000.0 << 3000.0;
    QTest::newRow("below the frame") << 3000.0 << 9000.0 << 3000.0 << 6860.0;
    QTest::newRow("above the frame") << 3000.0 << -2000.0 << 3000.0 << -60.0;
    QTest::newRow("off the left") << -5000.0 << 3000.0 << -900.0 << 3000.0;
    QTest::newRow("off the right") << 12000.0 << 3000.0 << 11365.0 << 3000.0;
}

void TestEntryPanes::editStopSignStaysOnTheCard()
{
    QFETCH(double, left);
    QFETCH(double, top);
    const panes::Box kept = panes::holdOnCard({left, top, 1500, 400}, {1420, 390, 11865, 7320});
    QTEST(kept.left, "expectLeft");
    QTEST(kept.top, "expectTop");
}

// ---------------------------------------------------------------------------------------------
// The window

void TestEntryPanes::splitterDragInTheWindow()
{
    ShownWindow t;
    QVERIFY(t.start());
    fomVekMan &w = t.w;
    entry::ListPane &l = *w.lists;
    const double s = double(w.startup->screenScale());
    QPushButton *bar = l.UpDownBar;
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->toolTip(), QStringLiteral("エリア移動"));
    QCOMPARE(bar->cursor().shape(), Qt::SizeVerCursor);

    // Dragged up by 60 pixels: the splitter follows; released, the lists take their places.
    const int grabY = bar->height() / 2;
    const int startTop = bar->y();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, grabY));
    QCOMPARE(l.SplitterDragging, std::uint8_t(1));
    QTest::mouseMove(bar, QPoint(10, grabY - 60));
    QCOMPARE(bar->y(), startTop - 60);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, grabY));
    QCOMPARE(l.SplitterDragging, std::uint8_t(0));
    auto checkAroundSplitter = [&] {
        // The splitter lies 70 × s below the data list, which shows whole lines.
        QVERIFY(qAbs(bar->y() - (l.DataList->geometry().bottom() + 1) - px(70 * s)) <= 1);
        const int line = QFontMetrics(l.DataList->font()).height() + 2;
        QCOMPARE((l.DataList->height() - 2 * l.DataList->frameWidth()) % line, 0);
        QVERIFY(qAbs(l.SerchList->y() - bar->y() - px(710 * s)) <= 1);
        QVERIFY(qAbs(l.LblDSLcap[1]->y() - bar->y() - px(240 * s)) <= 1);
        QCOMPARE(l.comDSList[1]->y(), l.LblDSLcap[1]->y());
        QCOMPARE(l.lblDSLmsg[1]->y(), l.LblDSLcap[1]->y() + l.LblDSLcap[1]->height());
        QVERIFY(qAbs(l.SerchList->geometry().bottom() + 1 + px(100 * s) -
                     l.FraDataList->height()) <= 1);
    };
    checkAroundSplitter();

    // Dragged up towards the data list's top: it stops 250 twips below it and is laid out from
    // there.
    const int listTop = l.DataList->y();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 0));
    for (int y = -20; bar->y() > listTop && y > -2000; y -= 20)
        QTest::mouseMove(bar, QPoint(10, y));
    QVERIFY(bar->y() >= listTop + px(250));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 0));
    checkAroundSplitter();
    QVERIFY(l.DataList->height() > 0);
}

void TestEntryPanes::floatingToolbarDropInTheWindow()
{
    ShownWindow t;
    QVERIFY(t.start());
    fomVekMan &w = t.w;
    entry::CardToolbarDock &d = *w.dock;
    QToolBar *main = w.menus->Toolbar1;
    QTest::mouseClick(d.comToolbar2, Qt::LeftButton);
    QVERIFY(d.floating());
    QCOMPARE(d.comToolbar2->toolTip(), QStringLiteral("ﾂｰﾙﾊﾞｰを格納"));
    QCOMPARE(d.lblMenuBar->height(), px(120));

    // Dropped with its top near the main toolbar's top: the caption strip goes behind the main
    // toolbar, 10 twips above its bottom, and the panel to the card frame's left edge.
    QLabel *strip = d.lblMenuBar;
    const QPoint grab(40, 3);
    QTest::mousePress(strip, Qt::LeftButton, {}, grab);
    const int dy = main->y() - d.PicMenuBar->y();
    QTest::mouseMove(strip, grab + QPoint(300, dy));
    QCOMPARE(d.PicMenuBar->y(), main->y());
    QTest::mouseRelease(strip, Qt::LeftButton, {}, grab);
    const double expectTop = twips(main->height()) - twips(strip->height()) - 10;
    QCOMPARE(d.PicMenuBar->y() - main->y(), px(expectTop));
    QCOMPARE(d.PicMenuBar->x(), px(twips(w.lists->FraDataList->width()) - 20));
    QCOMPARE(d.comToolbar2->toolTip(), QStringLiteral("ﾂｰﾙﾊﾞｰを分離"));
    QVERIFY(d.floating());
    // The main toolbar lies in front of the panel.
    const QList<QObject *> order = w.children();
    QVERIFY(order.indexOf(main) > order.indexOf(d.PicMenuBar));

    // Its caption strip lies behind the main toolbar now; the dock button floats it again below
    // the main toolbar.
    QTest::mouseClick(d.comToolbar2, Qt::LeftButton);
    QVERIFY(d.floating());
    QCOMPARE(d.PicMenuBar->y(), main->geometry().bottom() + 1);
    QCOMPARE(d.comToolbar2->toolTip(), QStringLiteral("ﾂｰﾙﾊﾞｰを格納"));

    // Dropped far beyond the right and bottom edges: it stays in the window, above the status
    // bar.
    QTest::mousePress(strip, Qt::LeftButton, {}, grab);
    QTest::mouseMove(strip, grab + QPoint(5000, 5000));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, grab);
    const int inside = main->y();
    QCOMPARE(d.PicMenuBar->x(), px(twips(w.width()) - 500));
    QCOMPARE(d.PicMenuBar->y() - inside,
             px(twips(w.height() - inside) - twips(d.PicMenuBar->height()) -
                twips(w.statusBar()->height())));
}

void TestEntryPanes::editStopDragInTheWindow()
{
    ShownWindow t;
    QVERIFY(t.start());
    fomVekMan &w = t.w;
    w.menus->editInterrupt->trigger();
    QLabel *sign = w.commands->PicStop;
    QVERIFY(sign->isVisible());
    QWidget *frame = w.card->Frame1;

    // Dragged below the card frame: it comes back to 60 twips above the frame's bottom.
    QTest::mousePress(sign, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(sign, QPoint(5, 5 + frame->height()));
    QVERIFY(sign->y() > frame->height());
    QTest::mouseRelease(sign, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(sign->y(), px(twips(frame->height()) - twips(sign->height()) - 60));

    // Dragged off the left: 600 twips of it stay on the card.
    QTest::mousePress(sign, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(sign, QPoint(5 - sign->x() - 2 * sign->width(), 5));
    QTest::mouseRelease(sign, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(sign->x(), px(600 - twips(sign->width())));
}

QTEST_MAIN(TestEntryPanes)
#include "tst_entry_panes.moc"

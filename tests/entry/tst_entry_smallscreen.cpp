// The entry window on a screen 450 pixels high (a work area of 6 750 twips): fitting the screen
// gives a scale below 0.8, so the window takes the work area's height and the card toolbar starts
// floating, snapped under the main toolbar beside the list pane.
#include "EntryFixture.h"
#include "FitCheck.h"
#include "OffscreenScreen.h"
#include "TestSupport.h"

#include "VekManParts.h"
#include "platform/Grid.h"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using entry::fomVekMan;

class TestEntrySmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void cardToolbarStartsFloating();
};

void TestEntrySmallScreen::cardToolbarStartsFloating()
{
    entryfixture::WindowTest t;
    fomVekMan &w = t.w;
    QVERIFY(entryfixture::startShown(w));
    // 6 750 / 8 600.
    QCOMPARE(w.startup->screenScale(), 6750.0f / 8600.0f);
    // The window, frame and all, takes the work area's height.
    QCOMPARE(w.frameGeometry().height(), 450);
    QCOMPARE(w.frameGeometry().y(), 0);

    entry::CardToolbarDock &d = *w.dock;
    QVERIFY(d.floating());
    QVERIFY(d.PicMenuBar->isAncestorOf(w.toolbar->Toolbar2));
    QToolBar *main = w.menus->Toolbar1;
    const double toolbarTwips = platform::pixelsToTwips(main->height());
    QCOMPARE(d.PicMenuBar->y() - main->y(), platform::twipsToPixels(toolbarTwips - 120 - 10));
    QCOMPARE(d.PicMenuBar->x(),
             platform::twipsToPixels(platform::pixelsToTwips(w.lists->FraDataList->width()) - 20));
    QCOMPARE(d.comToolbar2->toolTip(), QStringLiteral("ﾂｰﾙﾊﾞｰを分離"));
    // The main toolbar lies in front of the panel's caption strip.
    const QList<QObject *> order = w.children();
    QVERIFY(order.indexOf(main) > order.indexOf(d.PicMenuBar));

    // The floating card toolbar shows whole. (The card itself is cut at its foot here: the
    // window takes the 6 750-twip work area, and the unscaled toolbar, status bar and the 750
    // twips below the card leave it less than the about 5 330 twips its telephone row reaches.)
    testsupport::saveGrab(&w, QStringLiteral("entry-small"));
    QVERIFY(w.rect().contains(d.PicMenuBar->geometry()));
    TRIAL_VERIFY_FITS(d.PicMenuBar);
}

TRIAL_TEST_MAIN_ON_SCREEN(TestEntrySmallScreen, 800, 450)
#include "tst_entry_smallscreen.moc"

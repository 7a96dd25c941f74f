// The five sizes of the scoring window on a screen 1024 pixels wide: the factors and font sizes,
// the size chosen and stored, the window fitted to the screen, the fixed scale of 288-twip
// toolbar buttons and an error panel taking the new size.
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "OffscreenScreen.h"
#include "TestSupport.h"

#include "scoring/ScreenLayout.h"
#include "scoring/cardintake/CardErrPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace scoring;
using scoringtest::MainUi;
using scoringtest::ui;

// Checks the pure size arithmetic of layout first, then drives a real main window through its
// ScreenSet menu actions and reads back scale, fonts, ini entry and geometry. ScreenSet is indexed
// from 0 while sizes count from 1, so ScreenSet[k] stands for size k + 1. Each window test
// prepares any ini entry it needs, calls started() and then triggers actions. An entry meant to
// steer start-up has to be written before started().
class TstScoringScreen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so no test inherits the
    // window or size left by the one before.
    void init() { t_ = std::make_unique<mainwindowfixture::MainWindowTest>(); }
    void cleanup() { t_.reset(); }
    void fontSizes_data();
    void fontSizes();
    void sizesAndFactors();
    void toolbarImages();
    void noStoredSizeOnA1024Screen();
    void sameSizeAgainDoesNothing();
    void largestSizeOpensMaximisedWithItsFonts();
    void windowStaysInsideTheWorkArea();
    void fixedScaleButtons();
    void errorPanelTakesTheNewSize();

private:
    // QVERIFY returns without a value and so cannot be used in a function that returns a
    // reference; qFatal ends the whole run instead. The returned window belongs to t_ and must not
    // be used after cleanup().
    fomTrComMain &started()
    {
        if (!t_->start())
            qFatal("the main window did not start");
        fomTrComMain &w = t_->window();
        w.show();
        if (!QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs))
            qFatal("the main window is not shown");
        return w;
    }

    std::unique_ptr<mainwindowfixture::MainWindowTest> t_;
};

// The products are cut, not rounded: 9 × 1.28 = 11.52 gives 11, and 12 × 1.28 = 15.36 gives 15.
void TstScoringScreen::fontSizes_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<float>("factor");
    QTest::addColumn<int>("points");
    QTest::newRow("8 at 1.28") << 8 << 1.28f << 10;
    QTest::newRow("9 at 1.28") << 9 << 1.28f << 11;
    QTest::newRow("10 at 1.28") << 10 << 1.28f << 12;
    QTest::newRow("11 at 1.28") << 11 << 1.28f << 14;
    QTest::newRow("12 at 1.28") << 12 << 1.28f << 15;
    QTest::newRow("9 at 1.61") << 9 << 1.61f << 14;
    QTest::newRow("9 at 2.3") << 9 << 2.3f << 20;
    // 2.3 in single precision lies just below 2.3: 22.999… points, so 22.
    QTest::newRow("10 at 2.3") << 10 << 2.3f << 22;
    QTest::newRow("12 at 1") << 12 << 1.0f << 12;
}

void TstScoringScreen::fontSizes()
{
    QFETCH(int, base);
    QFETCH(float, factor);
    QFETCH(int, points);
    QCOMPARE(layout::scaledFontSize(base, factor), points);
}

void TstScoringScreen::sizesAndFactors()
{
    QCOMPARE(layout::sizeFactor(1, 9000), 1.0f);
    QCOMPARE(layout::sizeFactor(2, 9000), 1.28f);
    QCOMPARE(layout::sizeFactor(3, 9000), 1.61f);
    QCOMPARE(layout::sizeFactor(4, 9000), 2.3f);
    // Size 5 follows the screen height: 11520 twips are 768 pixels at 15 twips each, giving about
    // 1.34. Sizes 1 to 4 keep their factors whatever the height.
    QCOMPARE(layout::sizeFactor(5, 11520), 11520.0f / 8600.0f);
    // Nothing stored: size 2 only on a screen 1024 pixels wide.
    QCOMPARE(layout::effectiveSize(0, 15360), 2);
    // 15360 twips are 1024 pixels; 8 twips either way, about half a pixel, already count as
    // another width.
    QCOMPARE(layout::effectiveSize(0, 15352), 5);
    QCOMPARE(layout::effectiveSize(0, 15368), 5);
    QCOMPARE(layout::effectiveSize(0, 19200), 5);
    QCOMPARE(layout::effectiveSize(3, 15360), 3);
    // A stored size outside 1..5 is taken as none stored.
    QCOMPARE(layout::effectiveSize(9, 15360), 2);
    QCOMPARE(layout::kSizeCaptions[1], QStringLiteral("標準 (1024×788)(&M)"));
}

void TstScoringScreen::toolbarImages()
{
    const layout::ImageSize normal = layout::toolbarImageSize(false, 1.0f);
    QCOMPARE(normal.width, 18);
    QCOMPARE(normal.height, 17);
    const layout::ImageSize fixed = layout::toolbarImageSize(true, 1.0f);
    QCOMPARE(fixed.width, 24);
    QCOMPARE(fixed.height, 23);
    // Images round to the nearest pixel, unlike fonts: 17 × 1.28 = 21.76 becomes 22, and 18 × 1.28
    // = 23.04 becomes 23.
    const layout::ImageSize large = layout::toolbarImageSize(false, 1.28f); // 21.76 px
    QCOMPARE(large.width, 23);
    QCOMPARE(large.height, 22);
    QVERIFY(layout::keepsFactorOne(19));
    QVERIFY(!layout::keepsFactorOne(20));
}

void TstScoringScreen::noStoredSizeOnA1024Screen()
{
    // On any other width a start with nothing stored would take size 5, and the figures below
    // would not hold.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().width(), 1024);
    fomTrComMain &w = started();
    MainUi &u = ui(w);
    QCOMPARE(u.mdl.ScreenScale, 1.28f);
    // The number is stored with a leading blank, which the comparison includes.
    QCOMPARE(t_->ini("OtherSet", "TrSize"), std::string(" 2"));
    for (int k = 0; k < 5; ++k)
        QCOMPARE(u.ScreenSet[std::size_t(k)]->isChecked(), k == 1);
    QCOMPARE(u.ScreenSet[4]->text(), QStringLiteral("画面の高さに合わせる(&F)"));
    // 9 points at 1.28.
    QCOMPARE(u.lblRiderMax->font().pointSize(), 11);
}

void TstScoringScreen::sameSizeAgainDoesNothing()
{
    fomTrComMain &w = started();
    MainUi &u = ui(w);
    // A marker written behind the running window's back: if choosing the current size stored
    // anything, the 9 would be overwritten.
    t_->putIni("OtherSet", "TrSize", " 9");
    u.ScreenSet[1]->trigger();
    QCOMPARE(t_->ini("OtherSet", "TrSize"), std::string(" 9"));
    QVERIFY(u.ScreenSet[1]->isChecked());
    u.ScreenSet[2]->trigger();
    QCOMPARE(t_->ini("OtherSet", "TrSize"), std::string(" 3"));
    QCOMPARE(u.mdl.ScreenScale, 1.61f);
    QVERIFY(u.ScreenSet[2]->isChecked());
    QVERIFY(!u.ScreenSet[1]->isChecked());
    QCOMPARE(u.lblRiderMax->font().pointSize(), 14);
}

void TstScoringScreen::largestSizeOpensMaximisedWithItsFonts()
{
    t_->putIni("OtherSet", "TrSize", " 4");
    fomTrComMain &w = started();
    MainUi &u = ui(w);
    QVERIFY(u.ScreenSet[3]->isChecked());
    QCOMPARE(u.mdl.ScreenScale, 2.3f);
    QCOMPARE(t_->ini("OtherSet", "TrSize"), std::string(" 4"));
    QCOMPARE(u.chk9100->font().pointSize(), 22);      // 10 points
    QCOMPARE(u.lblClassName->font().pointSize(), 27); // 12 points
    QCOMPARE(u.lblRiderMax->font().pointSize(), 20);  // 9 points
    // The layout table's places at 2.3: Frame2 at 570 × 2.3 twips from the left.
    QCOMPARE(u.Frame2->x(), platform::twipsToPixels(1311));
    // 11990 × 2.3 twips is wider than the screen less 1000 twips.
    QVERIFY(w.windowState() & Qt::WindowMaximized);
}

void TstScoringScreen::windowStaysInsideTheWorkArea()
{
    fomTrComMain &w = started();
    MainUi &u = ui(w);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The window starts at size 2, so going through 1, 2, 3, 4, 5 makes every trigger a real
    // change of size.
    for (int k = 0; k < 5; ++k) {
        u.ScreenSet[std::size_t(k)]->trigger();
        // frameGeometry() includes the window frame, so the title bar and borders must fit too,
        // not just the content.
        QVERIFY2(work.contains(w.frameGeometry()),
                 qPrintable(QStringLiteral("size %1: window %2,%3 %4x%5")
                                .arg(k + 1)
                                .arg(w.frameGeometry().x())
                                .arg(w.frameGeometry().y())
                                .arg(w.frameGeometry().width())
                                .arg(w.frameGeometry().height())));
    }
}

// The chosen size is still stored and checked, but the scale stays at 1 and only size 5 remains
// selectable.
void TstScoringScreen::fixedScaleButtons()
{
    fomTrComMain &w = started();
    MainUi &u = ui(w);
    // Main toolbar buttons of 288 twips.
    for (QAction *a : u.Toolbar1->actions())
        if (QWidget *b = u.Toolbar1->widgetForAction(a))
            b->setFixedWidth(19);
    // The buttons must have their width before this choice: 19 pixels is the widest that
    // keepsFactorOne() accepts in the checks above, 20 being refused.
    u.ScreenSet[2]->trigger();
    QCOMPARE(u.mdl.ScreenScale, 1.0f);
    QCOMPARE(t_->ini("OtherSet", "TrSize"), std::string(" 3"));
    QVERIFY(u.ScreenSet[2]->isChecked());
    for (int k = 0; k < 4; ++k)
        QVERIFY(!u.ScreenSet[std::size_t(k)]->isEnabled());
    QVERIFY(u.ScreenSet[4]->isEnabled());
    // The fixed-scale image size, 24 × 23, where the normal one at factor 1 is 18 × 17.
    QCOMPARE(u.tolBarScor->iconSize(), QSize(24, 23));
    QCOMPARE(u.lblRiderMax->font().pointSize(), 9);
}

void TstScoringScreen::errorPanelTakesTheNewSize()
{
    fomTrComMain &w = started();
    MainUi &u = ui(w);
    u.cardIntake()->errPanel()->CardErrMsgShow(QStringLiteral("カードを確認して下さい。"));
    QVERIFY(u.picCardErrMsg->isVisible());
    const int before = u.picCardErrMsg->width();
    // The panel's font keeps its fraction, 11.52 points here, where lblRiderMax is cut to 11.
    // Widening the float 1.28f to double reproduces its single-precision error, which a plain 1.28
    // would not.
    QCOMPARE(u.lblErrMsg->font().pointSizeF(), 9 * double(1.28f));
    u.ScreenSet[2]->trigger();
    QVERIFY(u.picCardErrMsg->isVisible());
    QCOMPARE(u.lblErrMsg->font().pointSizeF(), 9 * double(1.61f));
    // The panel is open during the change, so it has to be resized in place, keeping its message.
    QVERIFY(u.picCardErrMsg->width() > before);
    QCOMPARE(u.lblErrMsg->text(), QStringLiteral("カードを確認して下さい。"));
}

TRIAL_TEST_MAIN_ON_SCREEN(TstScoringScreen, 1024, 768)
#include "tst_scoring_screen.moc"

// Every window and dialog of the scoring program shown offscreen with a loaded meeting: each text
// fits its control, grid rows hold their font and headings their text, and no two controls
// overlap where the layout does not put them so. The main window is checked at each of its five
// sizes. With TRIAL_GRAB_DIR set, each window is also saved there as a PNG.
#include "FitCheck.h"
#include "FitMeeting.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "OffscreenScreen.h"
#include "TestSupport.h"

#include "common/widgets/fomFileKeireki.h"
#include "scoring/cardintake/CardErrPanel.h"
#include "scoring/menus/fomGenKigou.h"
#include "scoring/menus/fomVerjon.h"
#include "scoring/setup/fomSyuClassSet.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include <QTest>

using namespace scoring;
using fitmeeting::mainWindowFit;
using fitmeeting::writeFullMeeting;
using scoringtest::MainUi;
using scoringtest::ui;
using testsupport::saveGrab;

class TstScoringFit : public QObject
{
    Q_OBJECT

private slots:
    void init() { t_ = std::make_unique<mainwindowfixture::MainWindowTest>(); }
    void cleanup() { t_.reset(); }
    void mainWindowAtEachSize_data();
    void mainWindowAtEachSize();
    void cardErrorPanel();
    void setupDialog();
    void smallWindows();
    void tieBreakDialog();

private:
    fomTrComMain &startWithMeeting() { return t_->startShown(writeFullMeeting(t_->env)); }

    std::unique_ptr<mainwindowfixture::MainWindowTest> t_;
};

void TstScoringFit::mainWindowAtEachSize_data()
{
    QTest::addColumn<int>("size");
    for (int k = 1; k <= 5; ++k)
        QTest::addRow("size %d", k) << k;
}

void TstScoringFit::mainWindowAtEachSize()
{
    QFETCH(int, size);
    fomTrComMain &w = startWithMeeting();
    MainUi &u = ui(w);
    u.ScreenSet[std::size_t(size - 1)]->trigger();
    QVERIFY(u.ScreenSet[std::size_t(size - 1)]->isChecked());
    u.frmAutoLood->hide();
    QTest::qWait(0);
    saveGrab(&w, QStringLiteral("main-size%1").arg(size));
    TRIAL_VERIFY_FITS(&w, mainWindowFit(w));
}

void TstScoringFit::cardErrorPanel()
{
    fomTrComMain &w = startWithMeeting();
    MainUi &u = ui(w);
    u.frmAutoLood->hide();
    u.cardIntake()->errPanel()->CardErrMsgShow(
        QStringLiteral("(山田 一郎) 選手の２ラップ目は登録済み。\r\n\r\nカードを確認して下さい。"));
    QVERIFY(u.picCardErrMsg->isVisible());
    saveGrab(&w, QStringLiteral("error-panel"));
    // The frame lies round everything on the panel and the title sits on its band and line.
    testsupport::FitOptions fit;
    fit.allowOverlap = {{"Shape1", "*"}, {"titleBand", "lblCardMsg"}, {"lblCardMsg", "titleLine"}};
    TRIAL_VERIFY_FITS(u.picCardErrMsg, fit);
}

void TstScoringFit::setupDialog()
{
    fomTrComMain &w = startWithMeeting();
    fomSyuClassSet dialog(ui(w).mdl, {}, &w);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testsupport::kWaitMs));
    saveGrab(&dialog, QStringLiteral("setup"));
    // The two frames and the rows' rules lie round and under the controls they group.
    testsupport::FitOptions fit;
    fit.allowOverlap = {{"*", "classFrame"}, {"*", "regFrame"}};
    for (int i = 0; i < 6; ++i)
        fit.allowOverlap.append({QStringLiteral("*"), QStringLiteral("Line1_%1").arg(i)});
    TRIAL_VERIFY_FITS(&dialog, fit);
}

void TstScoringFit::smallWindows()
{
    fomTrComMain &w = startWithMeeting();
    fomVerjon version(&w);
    version.show();
    QVERIFY(QTest::qWaitForWindowExposed(&version, testsupport::kWaitMs));
    saveGrab(&version, QStringLiteral("version"));
    TRIAL_VERIFY_FITS(&version);

    auto *legend = new fomGenKigou(ui(w).mdl, &w);
    legend->show();
    QVERIFY(QTest::qWaitForWindowExposed(legend, testsupport::kWaitMs));
    saveGrab(legend, QStringLiteral("legend"));
    TRIAL_VERIFY_FITS(legend);

    common::fomFileKeireki history(QStringLiteral("MenuTR.txt"), &w);
    history.setEntries({t_->env.file("VekData/Fit.vek"), t_->env.file("VekData/Other.vek")});
    history.show();
    QVERIFY(QTest::qWaitForWindowExposed(&history, testsupport::kWaitMs));
    saveGrab(&history, QStringLiteral("history"));
    TRIAL_VERIFY_FITS(&history);
}

void TstScoringFit::tieBreakDialog()
{
    fomTrComMain &w = startWithMeeting();
    fomJUNSET dialog(ui(w).mdl, ui(w).grids, &w);
    dialog.LapCyary(1);
    dialog.setWidthTwips(dialog.listWindowWidthTwips());
    dialog.alignButtonsWithList();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, testsupport::kWaitMs));
    saveGrab(&dialog, QStringLiteral("tiebreak"));
    // The window opens only as wide as the list: the caller's message, "不定のまま" and the
    // picture lie beyond its right edge; the rank numbers' frame runs under the list's edge.
    testsupport::FitOptions fit;
    fit.allowOutside = {"lblMsg", "Command1_2", "Image1"};
    fit.allowOverlap = {{"Shape1", "lstJun"}};
    TRIAL_VERIFY_FITS(&dialog, fit);
}

// A screen on which even the largest size fits whole.
TRIAL_TEST_MAIN_ON_SCREEN(TstScoringFit, 2560, 1600)
#include "tst_scoring_fit.moc"

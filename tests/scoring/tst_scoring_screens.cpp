// The scoring program started as a new user would on each screen of the fit check (the test runs
// once per screen size, see trial_add_screen_test): with no size stored it takes a size whose
// window fits the screen, stores it, and keeps the window maximised where it must be, also after
// a meeting is opened.
#include "EventFileBuilder.h"
#include "FitCheck.h"
#include "FitMeeting.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "ModalWindow.h"
#include "OffscreenScreen.h"
#include "RoadsRefused.h"
#include "StartWindowCheck.h"
#include "TestSupport.h"

#include "common/widgets/fomFileKeireki.h"
#include "platform/ProgramStart.h"
#include "platform/UpDown.h"
#include "platform/print/PrintSetupDialog.h"
#include "scoring/cardintake/fomCardSeid.h"
#include "scoring/fomSplash.h"
#include "scoring/menus/ResultsReady.h"
#include "scoring/menus/fomGenKigou.h"
#include "scoring/menus/fomVerjon.h"
#include "scoring/print/PrintCommands.h"
#include "scoring/print/fomHonb.h"
#include "scoring/print/fomHprev.h"
#include "scoring/print/fomPrevue.h"
#include "scoring/print/fomPrint.h"
#include "scoring/progress/fomTryList.h"
#include "scoring/results/ResultOutputCommands.h"
#include "scoring/results/fomWebCsv.h"
#include "scoring/setup/fomFlxHyozi.h"
#include "scoring/setup/fomSyuClassSet.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <type_traits>

using namespace scoring;
using fitmeeting::mainWindowFit;
using fitmeeting::writeFullMeeting;
using scoringtest::MainUi;
using scoringtest::ui;
using testsupport::EventFileBuilder;

namespace {

struct FirstStart
{
    QSize screen;
    int size;       // the size chosen and stored
    bool maximised; // the window opens (and stays) maximised
};

// What a first start gives on each screen of the fit check.
const FirstStart kFirstStarts[] = {
    {{800, 600}, 1, true},    // size 5 (837 px) is too wide: size 1 fits, 799 px
    {{1024, 768}, 2, true},   // a 1024-pixel screen always takes size 2
    {{1280, 1024}, 2, false}, // size 5 (1430 px) and size 3 (1287 px) are too wide
    {{1366, 768}, 5, false},  {{1920, 1080}, 5, false},
};

const FirstStart *firstStartHere()
{
    const QSize here = QGuiApplication::primaryScreen()->size();
    for (const FirstStart &f : kFirstStarts)
        if (f.screen == here)
            return &f;
    return nullptr;
}

void writeMasters(const testsupport::TestEnv &env)
{
    env.writeFile("OZR.FIL", testsupport::cp932("0,#TRUE#,\"(なし)\"\r\n"
                                                "5,#TRUE#,\"地方選手権\"\r\n"));
    env.writeFile("OzrClass.F05", testsupport::cp932("1,#TRUE#,\"IAスーパー\"\r\n"
                                                     "2,#TRUE#,\"IA\"\r\n"));
}

QString writeMeeting(const testsupport::TestEnv &env)
{
    EventFileBuilder b;
    b.event(5);
    b.slot(0, 1, 4, 15);
    b.slot(1, 2, 3, 10);
    b.rider("山田 一郎").inClass(1, 12).lap(1, "000110000000000").lap(2, "000000000000000");
    b.rider("鈴木 二郎").inClass(1, 3).lap(1, "001010000000000");
    b.rider("伊藤 六郎").inClass(2, 21).lap(1, "0000000000");
    return b.write(env.file("VekData/Screens.vek"));
}

QString describe(const QWidget &w)
{
    const QRect r = w.frameGeometry();
    return QStringLiteral("window %1,%2 %3x%4, state %5")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(int(w.windowState()));
}

} // namespace

class TstScoringScreens : public QObject
{
    Q_OBJECT

private slots:
    // As the program starts: Japanese locale and the toolkit's own dialogs in Japanese.
    void initTestCase() { QVERIFY(platform::loadJapaneseTranslation(*qApp)); }
    void init() { t_ = std::make_unique<mainwindowfixture::MainWindowTest>(); }
    void cleanup() { t_.reset(); }
    void firstStartTakesASizeThatFits();
    void startWindowFits();
    void mainWindowFits();
    void dialogsFit();
    void printAndOutputWindowsFit();

private:
    std::unique_ptr<mainwindowfixture::MainWindowTest> t_;
};

void TstScoringScreens::firstStartTakesASizeThatFits()
{
    const FirstStart *expected = firstStartHere();
    const QSize here = QGuiApplication::primaryScreen()->size();
    QVERIFY2(expected, qPrintable(QStringLiteral("no first-start figures for a screen of %1x%2: "
                                                 "add them to kFirstStarts")
                                      .arg(here.width())
                                      .arg(here.height())));
    writeMasters(t_->env);
    const QString meeting = writeMeeting(t_->env);
    QVERIFY(t_->start());
    fomTrComMain &w = t_->window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    MainUi &u = ui(w);
    QCOMPARE(t_->ini("OtherSet", "TrSize"), " " + std::to_string(expected->size));
    for (int k = 0; k < 5; ++k)
        QCOMPARE(u.ScreenSet[std::size_t(k)]->isChecked(), k == expected->size - 1);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(bool(w.windowState() & Qt::WindowMaximized), expected->maximised);
    QVERIFY2(work.contains(w.frameGeometry()), qPrintable(describe(w)));

    // Opening a meeting fits the window round its content again; it stays maximised.
    u.files()->AutoLoadEventFile(meeting);
    QCOMPARE(bool(w.windowState() & Qt::WindowMaximized), expected->maximised);
    QVERIFY2(work.contains(w.frameGeometry()), qPrintable(describe(w)));
    // Every control of the main window lies inside it.
    const QRect inside = w.rect();
    for (const QWidget *c :
         {static_cast<QWidget *>(u.Frame2), static_cast<QWidget *>(u.MSFlexGrid1),
          static_cast<QWidget *>(u.flxTotal)})
        QVERIFY2(
            inside.contains(c->geometry().translated(w.centralWidget()->pos())),
            qPrintable(c->objectName() + QStringLiteral(" outside the window, ") + describe(w)));

    // Its size is stored: the next start takes it again.
    t_->closeWindow();
    QVERIFY(t_->start());
    QCOMPARE(t_->ini("OtherSet", "TrSize"), " " + std::to_string(expected->size));
}

// The start window the program shows while its main window loads.
void TstScoringScreens::startWindowFits()
{
    testsupport::checkStartWindow(new fomSplash, QStringLiteral("scoring"));
}

// The main window at the size a first start takes on this screen, with a meeting open, a rider
// with laps on the score card and the lap ranking shown: everything fits the window and the
// screen. Its picture is saved as scoring-main-<screen>.png under TRIAL_GRAB_DIR.
void TstScoringScreens::mainWindowFits()
{
    fomTrComMain &w = t_->startShown(writeFullMeeting(t_->env));
    MainUi &u = ui(w);
    u.frmAutoLood->hide();
    u.cmdClass[1]->click();
    u.lapButtons[0]->trigger();
    QTest::qWait(0);
    testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("scoring-main")));
    // The score card and its totals show every column and lap without scrolling.
    for (const platform::GridView *v : {u.MSFlexGrid1, u.flxTotal}) {
        QVERIFY2(!v->horizontalScrollBar()->isVisible(), qPrintable(v->objectName()));
        QVERIFY2(!v->verticalScrollBar()->isVisible(), qPrintable(v->objectName()));
    }
    TRIAL_VERIFY_FITS(&w, mainWindowFit(w));
}

namespace {

// Shows a dialog or side window, saves its picture as scoring-<name>-<screen>.png and checks that
// it fits.
void checkShown(QWidget *window, const QString &name, const testsupport::FitOptions &fit = {})
{
    testsupport::showAndCheckFit(window, QStringLiteral("scoring-") + name, fit);
}

// The ranking preview's settings panel "印刷詳細設定": its four black boxes are drawn, and no
// control's text lies on their lines.
void checkSettingsPanel(fomPrevue &p, testsupport::FitOptions fit)
{
    p.Toolbar1_ButtonClick(7);
    QVERIFY(p.panelOpen());
    const QImage panel = p.Picture3->grab().toImage();
    testsupport::savePicture(panel,
                             testsupport::onThisScreen(QStringLiteral("scoring-print-panel")));
    const QList<QRect> boxes = fomPrevue::panelBoxes();
    QCOMPARE(boxes.size(), 4);
    for (const QRect &box : boxes)
        for (const QPoint &corner :
             {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            QVERIFY2(panel.pixelColor(corner) == QColor(Qt::black),
                     qPrintable(QStringLiteral("no black line at %1,%2 of the panel")
                                    .arg(corner.x())
                                    .arg(corner.y())));
    for (const QRect &box : boxes)
        fit.paintedOutlines.append({QStringLiteral("Picture3"), box, 1});
    fit.allowOverlap.append({QStringLiteral("Picture3"), QStringLiteral("*")});
    checkShown(&p, QStringLiteral("print-preview-panel"), fit);
    QTest::mouseClick(p.Command1, Qt::LeftButton);
    QVERIFY(!p.panelOpen());
}

// Six riders tied in the first lap of class slot 0 (more than the list shows at once), their
// names in full-width characters, the first of them selected.
void writeTiedRiders(WorkingGrids &grids)
{
    platform::Grid &g = grids.rankingList(0, 1);
    const QString names[] = {QStringLiteral("山田 太郎"), QStringLiteral("鈴木 次郎"),
                             QStringLiteral("佐藤 三郎"), QStringLiteral("高橋 四郎"),
                             QStringLiteral("田中 五郎"), QStringLiteral("渡辺 六郎")};
    g.setRows(7);
    for (int r = 1; r <= 6; ++r) {
        g.setTextMatrix(r, 0, QString());
        g.setTextMatrix(r, 1, QString::number(100 + r));
        g.setTextMatrix(r, 2, names[r - 1]);
        g.setTextMatrix(r, 8, QStringLiteral("  12}}}}"));
        g.setTextMatrix(r, 10, QString::number(r));
    }
    g.setRow(1);
}

// The tie-break list: every entry is one pitch high and its text's line lies inside the entry,
// clear of the one-pixel selection frame (and so of the list's border above the first entry);
// a rank number is drawn beside each visible entry.
void checkTieRows(fomJUNSET &tie)
{
    QListWidget *list = tie.lstJun;
    QVERIFY(list->count() > 1);
    const int pitch = tie.itemPitchPixels();
    const int line = list->fontMetrics().height();
    QVERIFY2(line <= pitch - 2,
             qPrintable(
                 QStringLiteral("the list's line is %1 px, its rows %2 px").arg(line).arg(pitch)));
    const QRect inside = list->viewport()->rect();
    for (int i = 0; i < list->count(); ++i) {
        const QRect row = list->visualItemRect(list->item(i));
        if (!row.intersects(inside))
            continue;
        QCOMPARE(row.height(), pitch);
        const QRect text(row.left(), row.top() + (row.height() - line) / 2, row.width(), line);
        QVERIFY2(row.adjusted(0, 1, 0, -1).contains(text),
                 qPrintable(QStringLiteral("entry %1: text %2..%3, row %4..%5")
                                .arg(i)
                                .arg(text.top())
                                .arg(text.bottom())
                                .arg(row.top())
                                .arg(row.bottom())));
    }
    QCOMPARE(tie.paintedNumbers().size(), std::min<int>(list->count(), tie.LastVisibleItem + 1));
}

} // namespace

// Every dialog and side window of the scoring program, opened over the main window at the size
// a first start takes on this screen.
void TstScoringScreens::dialogsFit()
{
    fomTrComMain &w = t_->startShown(writeFullMeeting(t_->env));
    MainUi &u = ui(w);
    u.frmAutoLood->hide();

    {
        fomVerjon version(&w);
        checkShown(&version, QStringLiteral("version"));
    }
    {
        auto *legend = new fomGenKigou(u.mdl, &w);
        checkShown(legend, QStringLiteral("legend"));
        legend->close();
    }
    {
        common::fomFileKeireki history(QStringLiteral("MenuTR.txt"), &w);
        history.setEntries({t_->env.file("VekData/Fit.vek"), t_->env.file("VekData/Other.vek")});
        checkShown(&history, QStringLiteral("history"));
    }
    {
        fomSyuClassSet setup(u.mdl, {}, &w);
        testsupport::FitOptions fit;
        fit.allowOverlap = {{"*", "classFrame"}, {"*", "regFrame"}};
        for (int i = 0; i < 6; ++i)
            fit.allowOverlap.append({QStringLiteral("*"), QStringLiteral("Line1_%1").arg(i)});
        checkShown(&setup, QStringLiteral("setup"), fit);
    }
    {
        fomFlxHyozi display(u.mdl, u.loader()->cardGrids(), {}, &w);
        checkShown(&display, QStringLiteral("display"));
        // The card's font, then the penalty marks' colour: the toolkit's own dialogs.
        int seen = 0;
        modalwindow::whenShown<QFontDialog>(
            [&seen](QFontDialog *d) {
                checkShown(d, QStringLiteral("display-font"));
                modalwindow::whenShown<QColorDialog>(
                    [](QColorDialog *c) { checkShown(c, QStringLiteral("display-colour")); },
                    &seen);
                d->accept();
            },
            &seen);
        QTest::mouseClick(display.CmdFont[0], Qt::LeftButton);
        QCOMPARE(seen, 2);
    }
    {
        // Opened from the ranking list: only as wide as the list; the caller's message,
        // "不定のまま" and the picture lie beyond its right edge.
        u.mdl.CurrentClassSlot = 0;
        writeTiedRiders(u.grids);
        fomJUNSET tie(u.mdl, u.grids, &w);
        tie.LapCyary(1);
        tie.setWidthTwips(tie.listWindowWidthTwips());
        tie.alignButtonsWithList();
        testsupport::FitOptions fit;
        fit.allowOutside = {"lblMsg", "Command1_2", "Image1"};
        fit.allowOverlap = {{"Shape1", "lstJun"}};
        checkShown(&tie, QStringLiteral("tiebreak-list"), fit);
        checkTieRows(tie);
    }
    {
        // Opened by the checks before results go out: the whole window with their message.
        u.mdl.CurrentClassSlot = 0;
        fomJUNSET tie(u.mdl, u.grids, &w);
        tie.LapCyary(1);
        tie.setMessage(unresolvedTieMessage(1, QStringLiteral("IAスーパー")));
        tie.setWidthTwips(5500);
        testsupport::FitOptions fit;
        fit.allowOverlap = {{"Shape1", "lstJun"}};
        checkShown(&tie, QStringLiteral("tiebreak-check"), fit);
        checkTieRows(tie);
    }
    {
        u.cmdClass[1]->click();
        u.Toolbar1_ButtonClick(QStringLiteral("Sinkou"));
        fomTryList *list = w.findChild<fomTryList *>();
        QVERIFY(list);
        QVERIFY(QTest::qWaitForWindowExposed(list, testsupport::kWaitMs));
        testsupport::FitOptions fit;
        fit.allowOverlap = {{"picBase", "VScroll1"}};
        fit.allowOutside = {"picList"};
        checkShown(list, QStringLiteral("progress"), fit);
        list->close();
    }
    {
        int seen = 0;
        modalwindow::whenShown<fomCardSeid>(
            [](fomCardSeid *win) {
                testsupport::FitOptions fit;
                fit.allowOverlap = {{"Shape1_0", "*"},
                                    {"Shape1_1", "*"},
                                    {"txtRider", "MSFlexGrid1"},
                                    {"picClassLap", "MSFlexGrid1"}};
                fit.roads = roadsrefused::readingAccuracy();
                checkShown(win, QStringLiteral("reading"), fit);
            },
            &seen);
        u.CardReadChek->trigger();
        QCOMPARE(seen, 1);
    }
}

// The print dialogs, their previews and the Web CSV window, opened through the main window's
// commands as an operator does.
void TstScoringScreens::printAndOutputWindowsFit()
{
    fomTrComMain &w = t_->startShown(writeFullMeeting(t_->env));
    MainUi &u = ui(w);
    u.frmAutoLood->hide();
    u.cmdClass[1]->click();
    auto *prints = w.findChild<PrintCommands *>();
    QVERIFY(prints);
    // The preview's page picture is larger than its window and scrolls.
    testsupport::FitOptions previewFit;
    previewFit.allowOutside = {QStringLiteral("picPrevue")};
    // The sponsors' names keep what the input method gives.
    previewFit.roads.keepsWide = {QStringLiteral("txtSupplier")};

    QStringList seen;
    // Each print dialog opens its preview with "プレビュー" and is closed again.
    const auto dialogThenPreview = [&](const QString &name) {
        return [&, name](auto &d) {
            testsupport::FitOptions dialogFit;
            dialogFit.roads.keepsWide = {QStringLiteral("txtSupplier")};
            // The zoom's up-down, and what the dialog reckons from it, go back with the boxes.
            if constexpr (std::is_same_v<std::decay_t<decltype(d)>, fomPrint>) {
                const int zoom = d.updZoom->value();
                dialogFit.roads.reset = [&d, zoom] {
                    d.updZoom->setValue(zoom == 50 ? 51 : 50);
                    d.updZoom->setValue(zoom);
                };
            }
            checkShown(&d, name, dialogFit);
            d.previewShown = [&, name](auto &p) {
                QVERIFY(p.isMaximized());
                checkShown(&p, name + QStringLiteral("-preview"), previewFit);
                // Restored from maximised it stays inside the work area, its controls whole.
                p.showNormal();
                QTRY_VERIFY_WITH_TIMEOUT(!p.isMaximized(), testsupport::kWaitMs);
                checkShown(&p, name + QStringLiteral("-preview-restored"), previewFit);
                if constexpr (std::is_same_v<std::decay_t<decltype(p)>, fomPrevue>)
                    checkSettingsPanel(p, previewFit);
                seen << name + QStringLiteral("-preview");
                p.reject();
            };
            QTest::mouseClick(d.Command2, Qt::LeftButton);
            seen << name;
            d.reject();
        };
    };
    prints->printDialogShown = dialogThenPreview(QStringLiteral("print"));
    u.JunPrint->trigger();
    prints->honbDialogShown = dialogThenPreview(QStringLiteral("honb"));
    u.HonbRezult->trigger();

    auto *outputs = w.findChild<results::ResultOutputCommands *>();
    QVERIFY(outputs);
    outputs->prepareWebCsv = [&](results::fomWebCsv &win) {
        QTimer::singleShot(0, &win, [&win, &seen] {
            checkShown(&win, QStringLiteral("webcsv"));
            seen << QStringLiteral("webcsv");
            win.reject();
        });
    };
    u.ResultCsv->trigger();

    // The printer set-up: a printer and its paper, OK and キャンセル.
    modalwindow::whenShown<platform::print::PrintSetupDialog>(
        [&seen](platform::print::PrintSetupDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("プリンター設定"));
            checkShown(d, QStringLiteral("printer-setup"));
            seen << QStringLiteral("printer-setup");
        });
    u.PrinterSet->trigger();

    QCOMPARE(seen, (QStringList{"print-preview", "print", "honb-preview", "honb", "webcsv",
                                "printer-setup"}));
    QCOMPARE(t_->boxes.count(), 0);
}

TRIAL_TEST_MAIN_ON_TEST_SCREEN(TstScoringScreens)
#include "tst_scoring_screens.moc"

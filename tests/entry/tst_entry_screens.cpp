// The entry window started as a new user would on each screen of the fit check (the test runs
// once per screen size, see trial_add_screen_test): with no size stored it takes a size whose
// window fits the work area, stores it, and opens maximised where the window is nearly as wide as
// the screen.
#include "EntryFitMeeting.h"
#include "EntryFixture.h"
#include "FileFixture.h"
#include "FitCheck.h"
#include "OffscreenScreen.h"
#include "PostalDialog.h"
#include "StartWindowCheck.h"
#include "TestSupport.h"

#include "DicFixture.h"
#include "ModalWindow.h"
#include "VekManParts.h"
#include "controls/adrola/PostDic.h"
#include "controls/adrola/Us6PostZip.h"
#include "controls/adrola/fomDicFolder.h"
#include "controls/wakoyo/frmUs6NenList.h"
#include "entry/lookups/PostalLookup.h"
#include "entry/lookups/fomXpost.h"
#include "entry/masters/fomMonth.h"
#include "entry/masters/fomSetClss.h"
#include "entry/masters/fomSetSyu.h"
#include "entry/masters/fomSyumoku.h"
#include "entry/print/EntryListCommands.h"
#include "entry/print/fomOBJPrin.h"
#include "entry/print/fomVekPrint.h"
#include "entry/window/fomVekSplash.h"
#include "platform/TwipsPlace.h"
#include "platform/profile.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using entry::fomVekMan;
using entryfitmeeting::entryWindowFit;
using entryfitmeeting::writeMeeting;

namespace {

struct FirstStart
{
    QSize screen;
    int size;       // the size chosen and stored
    bool maximised; // the window opens maximised
};

const FirstStart kFirstStarts[] = {
    {{800, 600}, 1, true},    // size 5 (837 px) is too wide: size 1 fits, 799 px
    {{1024, 768}, 2, true},   // size 5 (1071 px) is too wide: size 2, 1023 px
    {{1280, 1024}, 2, false}, // size 5 (1430 px) and size 3 (1287 px) are too wide
    {{1366, 768}, 5, false},  {{1920, 1080}, 5, false},
};

} // namespace

class TestEntryScreens : public QObject
{
    Q_OBJECT
private slots:
    void firstStartTakesASizeThatFits();
    void startWindowFits();
    void mainWindowFits();
    void dialogsFit();
};

void TestEntryScreens::firstStartTakesASizeThatFits()
{
    const QSize here = QGuiApplication::primaryScreen()->size();
    const FirstStart *expected = nullptr;
    for (const FirstStart &f : kFirstStarts)
        if (f.screen == here)
            expected = &f;
    QVERIFY2(expected, qPrintable(QStringLiteral("no first-start figures for a screen of %1x%2: "
                                                 "add them to kFirstStarts")
                                      .arg(here.width())
                                      .arg(here.height())));
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entryfixture::writeMasters(env);
    const std::string ini = env.file(QStringLiteral("Pk98setUp.ini")).toStdString();
    {
        fomVekMan w;
        QVERIFY(w.Form_Load());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        QCOMPARE(platform::profile::getString(ini, "OtherSet", "VekSize"),
                 " " + std::to_string(expected->size));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w.menus->ScreenSet[std::size_t(i)]->isChecked(), i == expected->size - 1);
        QCOMPARE(bool(w.windowState() & Qt::WindowMaximized), expected->maximised);
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(work.contains(w.frameGeometry()),
                 qPrintable(QStringLiteral("window %1x%2 at %3,%4")
                                .arg(w.frameGeometry().width())
                                .arg(w.frameGeometry().height())
                                .arg(w.frameGeometry().x())
                                .arg(w.frameGeometry().y())));
    }
    // The next start takes the stored size again.
    fomVekMan again;
    QVERIFY(again.Form_Load());
    QCOMPARE(platform::profile::getString(ini, "OtherSet", "VekSize"),
             " " + std::to_string(expected->size));
}

// The start window the program shows while its main window loads.
void TestEntryScreens::startWindowFits()
{
    testsupport::checkStartWindow(new entry::fomVekSplash, QStringLiteral("entry"));
}

// The window at the size a first start takes on this screen, with a rider of three entries on
// the card: everything fits the window and the screen, the footnote included. Its picture is
// saved as entry-main-<screen>.png under TRIAL_GRAB_DIR.
void TestEntryScreens::mainWindowFits()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entryfixture::writeMasters(env);
    const QString meeting = writeMeeting(env);
    fomVekMan w;
    QVERIFY(filefixture::startShownOn(w, meeting));
    QVERIFY(w.registration->RiderGet(2));
    QTest::qWait(0);
    testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("entry-main")));
    TRIAL_VERIFY_FITS(&w, entryWindowFit());
}

namespace {

// Shows a dialog or side window, saves its picture as entry-<name>-<screen>.png and checks that
// it fits.
void checkShown(QWidget *window, const QString &name, const testsupport::FitOptions &fit = {})
{
    testsupport::showAndCheckFit(window, QStringLiteral("entry-") + name, fit);
}

} // namespace

// The entry program's dialogs and side windows, opened over the main window (at the size a first
// start takes on this screen) by their menu items and buttons.
void TestEntryScreens::dialogsFit()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entryfixture::writeMasters(env);
    QVERIFY(adrolatest::writeDictionary(env.file(QStringLiteral("PostZip1.Dic")),
                                        adrolatest::smallDictionary()));
    const QString meeting = writeMeeting(env);
    fomVekMan w;
    QVERIFY(filefixture::startShownOn(w, meeting));
    QStringList seen;

    // "開催日 場所": the meeting's days and venue.
    modalwindow::whenShown<entry::fomMonth>([&seen](entry::fomMonth *d) {
        // Two days picked on the calendar (with Enter, as the operator does) and a venue of the
        // full 24 bytes.
        auto *days = d->MonthView1->findChild<QTableView *>();
        QVERIFY(days);
        d->MonthView1->setSelectedDate(QDate(2026, 12, 30));
        QTest::keyClick(days, Qt::Key_Return);
        QTest::mouseClick(d->lblMonth[1], Qt::LeftButton);
        d->MonthView1->setSelectedDate(QDate(2026, 12, 31));
        QTest::keyClick(days, Qt::Key_Return);
        // A pick on the calendar sends the focus to "ｸﾘｱ" shortly after: that first.
        QTRY_VERIFY_WITH_TIMEOUT(!d->Timer1->isActive(), testsupport::kWaitMs);
        QTest::mouseClick(d->txtKaisaiti, Qt::LeftButton);
        testsupport::typeText(d->txtKaisaiti, QStringLiteral("全日本トライアル選手権戦"));
        QCOMPARE(d->lblMonth[1]->text(), entry::fomMonth::lastDayText(12, 31));
        QCOMPARE(d->txtKaisaiti->text(), QStringLiteral("全日本トライアル選手権戦"));
        // The venue keeps what the input method gives.
        testsupport::FitOptions fit;
        fit.roads.keepsWide = {QStringLiteral("txtKaisaiti")};
        checkShown(d, QStringLiteral("month"), fit);
        seen << QStringLiteral("month");
    });
    w.menus->tool(entry::MainTool::Meeting)->trigger();

    // "種目＆クラス設定": the event and class lists, and the code editors their "設定変更" opens.
    // The tabs lie over the top edge of their panel.
    testsupport::FitOptions tabs;
    tabs.allowOverlap = {{"TabStrip1", "TabPanel"}};
    modalwindow::whenShown<entry::fomSyumoku>([&seen, tabs](entry::fomSyumoku *d) {
        checkShown(d, QStringLiteral("syumoku"), tabs);
        seen << QStringLiteral("syumoku");
        // The names of events and classes keep what the input method gives.
        testsupport::FitOptions names;
        names.roads.keepsWide = {QStringLiteral("Text1")};
        modalwindow::whenShown<entry::fomSetSyu>([&seen, names](entry::fomSetSyu *e) {
            checkShown(e, QStringLiteral("setsyu"), names);
            seen << QStringLiteral("setsyu");
        });
        QTest::mouseClick(d->Command1(0), Qt::LeftButton);
        QTest::mouseClick(d->TabStrip1(), Qt::LeftButton, {},
                          d->TabStrip1()->tabRect(entry::fomSyumoku::TabClass).center());
        checkShown(d, QStringLiteral("syumoku-class"), tabs);
        modalwindow::whenShown<entry::fomSetClss>([&seen, names](entry::fomSetClss *e) {
            checkShown(e, QStringLiteral("setclss"), names);
            seen << QStringLiteral("setclss");
        });
        QTest::mouseClick(d->Command1(0), Qt::LeftButton);
    });
    w.menus->eventSettings->trigger();

    // "年号の設定": the era list of the card's date boxes.
    modalwindow::whenShown<wakoyo::frmUs6NenList>([&seen](wakoyo::frmUs6NenList *d) {
        // The eras' names keep what the input method gives.
        testsupport::FitOptions fit;
        for (int i = 0; i < 5; ++i)
            fit.roads.keepsWide << QStringLiteral("txtWareki%1").arg(i);
        checkShown(d, QStringLiteral("eras"), fit);
        seen << QStringLiteral("eras");
    });
    w.menus->eraSettings->trigger();

    // The postal button with a code of several hits: the postal-code dialog; the dictionary
    // label in it opens the dictionary folder dialog.
    QLineEdit *post = w.card->mskEdUbin0;
    post->setFocus();
    post->setCursorPosition(0);
    QTest::keyClicks(post, QStringLiteral("1000"));
    postaldialog::whenListed([&seen](entry::fomXpost *d) {
        QCOMPARE(d->Us6PostZip1->HitCount(), 3);
        // The address keeps what the input method gives.
        testsupport::FitOptions fit;
        fit.roads.keepsWide = {QStringLiteral("txtAdress")};
        checkShown(d, QStringLiteral("postal"), fit);
        seen << QStringLiteral("postal");
        modalwindow::whenShown<adrola::fomDicFolder>([&seen](adrola::fomDicFolder *f) {
            checkShown(f, QStringLiteral("dicfolder"));
            seen << QStringLiteral("dicfolder");
        });
        QTest::mouseClick(d->Us6PostZip1->lblDic, Qt::LeftButton);
        d->reject();
    });
    w.postal->cmdYbin->click();

    // "エントリー印刷": the print window, its count and the preview.
    w.entryList->beforeShow = [&seen](QWidget *win) {
        auto *print = qobject_cast<entry::print::fomVekPrint *>(win);
        if (!print)
            return;
        QTimer::singleShot(0, print, [print, &seen] {
            print->lstClass->setFocus();
            for (int r = 0; r < print->lstClass->count(); ++r) {
                print->lstClass->setCurrentRow(r);
                QTest::keyClick(print->lstClass, Qt::Key_Space);
            }
            QTest::mouseClick(print->Command1[0], Qt::LeftButton);
            modalwindow::whenShown<entry::print::fomOBJPrin>([&seen](entry::print::fomOBJPrin *p) {
                // The page picture is larger than the window and scrolls beneath the bars.
                testsupport::FitOptions fit;
                fit.allowOutside = {"picPrevew"};
                fit.allowOverlap = {{"picPrevew", "HScroll1"}, {"picPrevew", "VScroll1"}};
                QVERIFY(p->isMaximized());
                checkShown(p, QStringLiteral("preview"), fit);
                // Restored, it takes its design size where the work area holds it, frame
                // and all.
                const QSize frame = p->frameGeometry().size() - p->size();
                const QSize design(platform::twipsToPixels(12000), platform::twipsToPixels(9000));
                const QSize restored = design.boundedTo(
                    QGuiApplication::primaryScreen()->availableGeometry().size() - frame);
                QCOMPARE(p->normalGeometry().size(), restored);
                p->showNormal();
                QTRY_COMPARE_WITH_TIMEOUT(p->size(), restored, testsupport::kWaitMs);
                checkShown(p, QStringLiteral("preview-restored"), fit);
                seen << QStringLiteral("preview");
            });
            QTest::mouseClick(print->Command1[4], Qt::LeftButton);
            print->reject();
        });
    };
    w.menus->entryPrint->trigger();

    QCOMPARE(seen, (QStringList{"month", "syumoku", "setsyu", "setclss", "eras", "postal",
                                "dicfolder", "preview"}));
}

TRIAL_TEST_MAIN_ON_TEST_SCREEN(TestEntryScreens)
#include "tst_entry_screens.moc"

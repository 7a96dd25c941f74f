// The entry window started as a new user would on each screen of the fit check (the test runs
// once per screen size, see trial_add_screen_test): with no size stored it takes a size whose
// window fits the work area, stores it, and opens maximised where the window is nearly as wide as
// the screen.
#include "EntryFitMeeting.h"
#include "EntryFixture.h"
#include "FileFixture.h"
#include "FitCheck.h"
#include "OffscreenScreen.h"
#include "TestSupport.h"

#include "VekManParts.h"
#include "platform/profile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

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
    void mainWindowFits();
};

void TestEntryScreens::firstStartTakesASizeThatFits()
{
    const QSize here = QGuiApplication::primaryScreen()->size();
    const FirstStart *expected = nullptr;
    for (const FirstStart &f : kFirstStarts)
        if (f.screen == here)
            expected = &f;
    if (!expected)
        QSKIP("no first-start figures for this screen");
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    entryfixture::writeMasters(env);
    const std::string ini = env.file(QStringLiteral("Pk98setUp.ini")).toStdString();
    {
        fomVekMan w;
        QVERIFY(w.Form_Load());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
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
    QVERIFY(w.Form_Load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    filefixture::openFile(w, meeting);
    QVERIFY(w.registration->RiderGet(2));
    QTest::qWait(0);
    const QSize here = QGuiApplication::primaryScreen()->size();
    testsupport::saveGrab(&w,
                          QStringLiteral("entry-main-%1x%2").arg(here.width()).arg(here.height()));
    TRIAL_VERIFY_FITS(&w, entryWindowFit());
}

TRIAL_TEST_MAIN_ON_TEST_SCREEN(TestEntryScreens)
#include "tst_entry_screens.moc"

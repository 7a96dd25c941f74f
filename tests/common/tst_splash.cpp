// The start window both main programs show while their main window loads (its look, any key
// closing it, the main window shown before it goes) and the lock of the running copy. Each
// program's own start window is checked on every screen by that program's screen tests.
#include "FitCheck.h"
#include "TestSupport.h"
#include "common/widgets/SplashWindow.h"

#include <QLockFile>
#include <QPointer>
#include <QtTest>

using common::SplashWindow;
using testsupport::MsgBoxRecorder;
using testsupport::TestEnv;

namespace {

SplashWindow *newSplash()
{
    return new SplashWindow({QStringLiteral("fomTest"), QSize(300, 120), QColor(0, 64, 0), 20,
                             QStringLiteral("Test98\nシステム")});
}

} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

private slots:
    void lookAndAnyKeyCloses()
    {
        QPointer<SplashWindow> splash = newSplash();
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash, testsupport::kWaitMs));
        QCOMPARE(splash->objectName(), QStringLiteral("fomTest"));
        QCOMPARE(splash->size(), QSize(300, 120));
        QCOMPARE(splash->minimumSize(), splash->maximumSize());
        const QImage shot = splash->grab().toImage();
        testsupport::savePicture(shot, QStringLiteral("splash"));
        QCOMPARE(shot.pixelColor(2, 2), QColor(0, 64, 0));
        int white = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                white += shot.pixelColor(x, y).lightness() > 200;
        QVERIFY(white > 50); // the caption
        QTest::keyClick(splash, Qt::Key_A);
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), testsupport::kWaitMs); // closed and deleted
    }

    void mainWindowShownBeforeTheSplashGoes()
    {
        QPointer<SplashWindow> splash = newSplash();
        bool splashUpWhileLoading = false;
        QWidget main;
        QWidget *shown = SplashWindow::showWhileLoading(splash, [&]() -> QWidget * {
            splashUpWhileLoading = splash && splash->isVisible();
            return &main;
        });
        QCOMPARE(shown, &main);
        QVERIFY(splashUpWhileLoading);
        QVERIFY(main.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), testsupport::kWaitMs);

        // A start that stopped: no main window, the splash gone all the same.
        splash = newSplash();
        QCOMPARE(SplashWindow::showWhileLoading(splash, [] { return nullptr; }), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), testsupport::kWaitMs);
    }

    void secondCopy()
    {
        TestEnv env;
        MsgBoxRecorder boxes;
        const QString path = env.file(QStringLiteral("Run.lock"));
        QLockFile other(path);
        QVERIFY(other.tryLock(0));
        QVERIFY(!common::claimRunningCopy(path, false, QStringLiteral("起動しています。"),
                                          QStringLiteral("PK98")));
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().text, QStringLiteral("起動しています。"));
        QCOMPARE(boxes.last().title, QStringLiteral("PK98"));
        QCOMPARE(boxes.last().icon, platform::MsgIcon::None);
        QVERIFY(common::claimRunningCopy(path, true, QStringLiteral("起動しています。")));
        QCOMPARE(boxes.count(), 1);
        // Free: taken and held.
        other.unlock();
        QVERIFY(common::claimRunningCopy(path, false, QStringLiteral("起動しています。")));
        QLockFile later(path);
        QVERIFY(!later.tryLock(0));
        QCOMPARE(boxes.count(), 1);
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"

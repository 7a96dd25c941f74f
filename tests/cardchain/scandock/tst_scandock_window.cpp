// The dispatcher's window as the program shows it before its load step, and while a card waits
// for the scoring window, on every screen of the fit check: its caption, its size, its place
// inside the work area, and the waiting card's line.
#include "FitCheck.h"
#include "TestSupport.h"
#include "fomImg3.h"

#include "platform/messaging.h"

#include <QLabel>
#include <QtTest>

using namespace scandock;

class TestScandockWindow : public QObject
{
    Q_OBJECT
private slots:
    void windowFits();
};

void TestScandockWindow::windowFits()
{
    testsupport::TestEnv env;
    ScandockOptions options;
    options.ownFolder = env.home().toStdString();
    options.binFolder = env.home().toStdString();
    fomImg3 w(QString(), options);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    QCOMPARE(w.windowTitle(), QStringLiteral("Scandock"));
    QCOMPARE(w.size(), QSize(225, 48)); // 3375 × 720 twips
    testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("scandock")));
    TRIAL_VERIFY_FITS(&w, testsupport::FitOptions{});

    // A card waits: the line names it, a long name shortened in its middle to the window's width.
    const QString name = QStringLiteral("2024年5月15日 第3戦 IAクラス ゼッケン012 1ラップ目.jpg");
    w.showWaiting(name);
    QVERIFY(w.lblWait->isVisible());
    QVERIFY(w.lblWait->text().startsWith(QStringLiteral("採点プログラムの受付待ち:\n")));
    QVERIFY(w.lblWait->text().endsWith(QStringLiteral("目.jpg")));
    QCOMPARE(w.lblWait->toolTip(), name);
    testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("scandock-waiting")));
    TRIAL_VERIFY_FITS(&w, testsupport::FitOptions{});
    // Other programs read the line as the caption of the dispatcher's window of class lblWait.
    const auto line =
        platform::messaging::windowInfo(platform::messaging::FindWindow("lblWait", ""));
    QVERIFY(line);
    QCOMPARE(QString::fromStdString(line->caption),
             QStringLiteral("採点プログラムの受付待ち:") + name);
    QCOMPARE(line->parent, platform::messaging::FindWindow("fomImg3", "Scandock"));

    // The scoring program is gone: the card waits for it to be started again.
    w.showWaiting(name, QStringLiteral("採点プログラムの起動待ち:"));
    QVERIFY(w.lblWait->text().startsWith(QStringLiteral("採点プログラムの起動待ち:\n")));
    testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("scandock-start-waiting")));
    TRIAL_VERIFY_FITS(&w, testsupport::FitOptions{});
    // The card waits in line behind the card before it.
    w.showWaiting(name, QStringLiteral("前のカードの処理待ち:"));
    QVERIFY(w.lblWait->text().startsWith(QStringLiteral("前のカードの処理待ち:\n")));
    testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("scandock-in-line")));
    TRIAL_VERIFY_FITS(&w, testsupport::FitOptions{});
    // The card waits for its meeting in a scoring program started again.
    w.showWaiting(name, QStringLiteral("大会ファイルのオープン待ち:"));
    QVERIFY(w.lblWait->text().startsWith(QStringLiteral("大会ファイルのオープン待ち:\n")));
    testsupport::saveGrab(&w,
                          testsupport::onThisScreen(QStringLiteral("scandock-meeting-waiting")));
    TRIAL_VERIFY_FITS(&w, testsupport::FitOptions{});
    w.clearWaiting();
    QVERIFY(!w.lblWait->isVisible());
    QCOMPARE(platform::messaging::windowInfo(line->handle)->caption, std::string());
}

QTEST_MAIN(TestScandockWindow)
#include "tst_scandock_window.moc"

// The dispatcher's window as the program shows it before its load step, on every screen of the
// fit check: its caption, its size and its place inside the work area.
#include "FitCheck.h"
#include "TestSupport.h"
#include "fomImg3.h"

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
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Scandock"));
    QCOMPARE(w.size(), QSize(225, 48)); // 3375 × 720 twips
    testsupport::saveGrab(&w, testsupport::onThisScreen(QStringLiteral("scandock")));
    TRIAL_VERIFY_FITS(&w, testsupport::FitOptions{});
}

QTEST_MAIN(TestScandockWindow)
#include "tst_scandock_window.moc"

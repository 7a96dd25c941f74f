// The busy window "準備中" in both its layouts with the longest messages the programs give it, on
// every screen of the fit check: the message whole and the window in the middle of the work area.
#include "FitCheck.h"
#include "TestSupport.h"
#include "common/widgets/fomAnima.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QtTest>

using common::fomAnima;

Q_DECLARE_METATYPE(fomAnima::Layout)

class TestBusyWindow : public QObject
{
    Q_OBJECT
private slots:
    void messagesFit_data();
    void messagesFit();
};

void TestBusyWindow::messagesFit_data()
{
    QTest::addColumn<fomAnima::Layout>("layout");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("message");
    const auto plain = fomAnima::Layout::MessageOnly;
    const auto progress = fomAnima::Layout::WithProgress;
    QTest::newRow("search") << plain << "Findcomp"
                            << " エクセルを検索中です。（暫くお待ち下さい）";
    QTest::newRow("workbook") << plain << "Filecopy"
                              << "XLS形式リザルトを作成中です。";
    QTest::newRow("start") << progress << "Other"
                           << " アプリケーションを起動中です。（暫くお待ち下さい）";
    QTest::newRow("copy") << progress << "Filecopy"
                          << "Result2009.csv を転送中です。";
}

void TestBusyWindow::messagesFit()
{
    QFETCH(fomAnima::Layout, layout);
    QFETCH(QString, clip);
    QFETCH(QString, message);
    testsupport::TestEnv env;
    fomAnima busy(nullptr, layout);
    busy.show();
    QVERIFY(QTest::qWaitForWindowExposed(&busy, testsupport::kWaitMs));
    busy.xPray = clip;
    busy.setMessage(message);
    QCOMPARE(busy.Label1->text(), message);
    // In the middle of the work area, whichever layout (the frame a few pixels aside).
    const QPoint middle = busy.screen()->availableGeometry().center();
    QVERIFY2((busy.geometry().center() - middle).manhattanLength() <= 8,
             qPrintable(QStringLiteral("the window's middle %1,%2, the work area's %3,%4")
                            .arg(busy.geometry().center().x())
                            .arg(busy.geometry().center().y())
                            .arg(middle.x())
                            .arg(middle.y())));
    if (busy.ProgressBar1)
        busy.ProgressBar1->setValue(40);
    testsupport::saveGrab(&busy,
                          testsupport::onThisScreen(QStringLiteral("busy-") +
                                                    QString::fromLatin1(QTest::currentDataTag())));
    TRIAL_VERIFY_FITS(&busy, testsupport::FitOptions{});
}

QTEST_MAIN(TestBusyWindow)
#include "tst_busywindow.moc"

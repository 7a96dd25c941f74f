// The card-error panel of the real scoring program on a real X server with a window manager
// (each one the run names), while the operator works in a window of another program: the card
// that needs the panel brings the scoring window to the front with the keys, as a card's
// confirmation box comes up with them, so that the next key the operator types answers the panel.
#include "CardMessage.h"
#include "EventFileBuilder.h"
#include "MainWindowFixture.h"
#include "TestSupport.h"
#include "XDesktop.h"

#include "platform/profile.h"

#include <QLineEdit>
#include <QProcess>
#include <QtTest>

using testsupport::xDesktop;

namespace {

// Generous: other programs are built and tested beside this one.
constexpr int kWindowTimeoutMs = 60000;

const QString kConfirm = QStringLiteral("PK98 登録確認");

QString describeWindow(quint32 id)
{
    return id == 0 ? QStringLiteral("none") : xDesktop().window(id).describe();
}

} // namespace

class TestCardFront : public QObject
{
    Q_OBJECT
private slots:
    void panelComesToTheFront();
};

void TestCardFront::panelComesToTheFront()
{
    testsupport::TestEnv env;
    const QString ini = env.file("Pk98setUp.ini");
    cardmessage::noSerialPorts(ini, env.file("nodev"));
    const QString meeting = mainwindowfixture::writeMastersAndBib12Meeting(env);

    QProcess scoring;
    QProcessEnvironment e = xDesktop().programEnvironment(QProcessEnvironment::systemEnvironment());
    e.insert(QStringLiteral("TRIAL_HOME"), env.home());
    e.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    scoring.setProcessEnvironment(e);
    scoring.start(qEnvironmentVariable("TRIAL_BIN_DIR") + "/Pk98Project", {meeting});
    QVERIFY(scoring.waitForStarted(kWindowTimeoutMs));
    const auto stop = qScopeGuard([&] {
        scoring.kill();
        scoring.waitForFinished(5000);
    });
    quint32 main = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (quint32 id : xDesktop().windowsOfProcess(scoring.processId())) {
                const testsupport::XWindow w = xDesktop().window(id);
                if (w.title == QLatin1String("Meet") && w.framed && w.viewable)
                    main = id;
            }
            return main != 0;
        },
        kWindowTimeoutMs));

    // The operator works in another program's window, which has the keys and stands in front.
    QLineEdit notes;
    notes.setWindowTitle(QStringLiteral("メモ"));
    notes.resize(500, 300);
    notes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notes, kWindowTimeoutMs));
    const quint32 notesId = quint32(notes.winId());
    xDesktop().tool(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(notesId)});
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), notesId, kWindowTimeoutMs);
    xDesktop().tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("abc")});
    QTRY_COMPARE_WITH_TIMEOUT(notes.text(), QStringLiteral("abc"), kWindowTimeoutMs);

    // A card of bib 50, not entered: the scoring window shows the panel and comes to the front
    // with the keys.
    QVERIFY(cardmessage::sendToPublishedWindow(
        ini,
        QString::fromStdString(mainwindowfixture::makeCard(50, 1, QStringLiteral("0000000000")))));
    if (!QTest::qWaitFor([&] { return xDesktop().focusedWindow() == main; }, kWindowTimeoutMs))
        QFAIL(qPrintable(QStringLiteral("the keys are with ") +
                         describeWindow(xDesktop().focusedWindow())));
    const QList<quint32> order = xDesktop().stackingOrder();
    QVERIFY2(order.indexOf(main) > order.indexOf(notesId),
             qPrintable(QStringLiteral("the scoring window stands behind the operator's")));

    // The operator's next key answers the panel: Return presses its OK for the rider chosen,
    // and the card's confirmation comes.
    xDesktop().tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QByteArray boxes;
    QVERIFY(QTest::qWaitFor(
        [&] {
            boxes += scoring.readAllStandardError();
            return boxes.contains(("MSGBOX title=" + kConfirm + " ").toUtf8());
        },
        kWindowTimeoutMs));
    QCOMPARE(notes.text(), QStringLiteral("abc"));
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TestCardFront)
#include "tst_scoring_cardfront.moc"

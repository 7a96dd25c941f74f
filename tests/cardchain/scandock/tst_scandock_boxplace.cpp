// Where a dispatcher's own box stands, on a real X server with a window manager (each window
// manager the run names), beside the real scoring program maximised on a meeting: the box waits
// for the operator's click, so it must cover nothing he works with in the scoring window (its
// menu bar, toolbar and score card, the box it shows, and, where the screen leaves room, the
// middle of the window where its boxes come up), and it stands inside the screen. Its frame is
// read from the X server once the window manager has placed it.
#include "FitCheck.h"
#include "ScoringRoad.h"
#include "XDesktop.h"

#include "platform/ClearPlace.h"

#include <QRegularExpression>
#include <QScreen>

using namespace scoringroad;
using scannedcard::cardGrid;
using testsupport::xDesktop;

namespace {

// Generous: other programs are built and tested beside this one.
constexpr int kWindowTimeoutMs = 60000;
constexpr int kCardTimeoutMs = 120000;

const QString kConfirm = QStringLiteral("PK98 登録確認");
const QString kDispatcherTitle = QStringLiteral("Scandock");

const QList<std::pair<QString, int>> kRiders = {{QStringLiteral("山田 一郎"), 12}};

// The parts the scoring window keeps uncovered, in screen coordinates: its menu bar, toolbar and
// score card first, as it publishes them on its X window.
QList<QRect> keptParts(quint32 window, const QRect &client)
{
    const QString shown =
        xDesktop().tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                  QStringLiteral("_TRIAL_KEPT_CLEAR")});
    QList<int> numbers;
    const qsizetype equals = shown.indexOf(QLatin1Char('='));
    if (equals >= 0)
        for (const QString &n : shown.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            numbers << n.trimmed().toInt();
    QList<QRect> parts;
    for (qsizetype i = 0; i + 3 < numbers.size(); i += 4)
        parts << QRect(client.x() + numbers[i], client.y() + numbers[i + 1], numbers[i + 2],
                       numbers[i + 3]);
    return parts;
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Whether an X window is a transient of another (a box over its program's window).
bool transient(quint32 window)
{
    return xDesktop()
        .tool(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_TRANSIENT_FOR")})
        .contains(QStringLiteral("window id"));
}

} // namespace

class TestScandockBoxPlace : public QObject
{
    Q_OBJECT

private slots:
    void dispatcherBoxOutOfTheWay_data();
    void dispatcherBoxOutOfTheWay();

private:
    // The scoring program's framed main window, maximised (0 when it did not come up so).
    quint32 maximisedScoringWindow(Road &road) const;
    // The framed window of the process titled title (a box when `box`), 0 when none.
    quint32 windowOf(qint64 pid, const QString &title, bool box) const;
};

quint32 TestScandockBoxPlace::windowOf(qint64 pid, const QString &title, bool box) const
{
    for (quint32 id : xDesktop().windowsOfProcess(pid)) {
        const testsupport::XWindow w = xDesktop().window(id);
        if (w.title == title && w.framed && transient(id) == box)
            return id;
    }
    return 0;
}

quint32 TestScandockBoxPlace::maximisedScoringWindow(Road &road) const
{
    quint32 main = 0;
    if (!QTest::qWaitFor(
            [&] {
                main = windowOf(road.scoring.processId(), QStringLiteral("Meet"), false);
                return main != 0;
            },
            kWindowTimeoutMs))
        return 0;
    xDesktop().tool(QStringLiteral("wmctrl"),
                    {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(main),
                     QStringLiteral("-b"), QStringLiteral("add,maximized_vert,maximized_horz")});
    return QTest::qWaitFor([&] { return xDesktop().window(main).maximised; }, kWindowTimeoutMs)
               ? main
               : 0;
}

void TestScandockBoxPlace::dispatcherBoxOutOfTheWay_data()
{
    QTest::addColumn<bool>("scoringBox"); // a confirmation box of the scoring program is up
    QTest::newRow("scoring window alone") << false;
    QTest::newRow("a scoring box up") << true;
}

void TestScandockBoxPlace::dispatcherBoxOutOfTheWay()
{
    // A card whose name the card folder holds already cannot be moved there: its dispatcher
    // says so in its own box, which waits for the operator's click while he works on.
    QFETCH(bool, scoringBox);
    Road road(kRiders);
    QVERIFY(road.ok);
    QVERIFY(road.startScoring(kConfirm + QStringLiteral("|@/nonexistent/never|ok")));
    const quint32 main = maximisedScoringWindow(road);
    QVERIFY2(main != 0, "the scoring window did not come up maximised");
    quint32 confirm = 0;
    if (scoringBox) {
        QProcess &first =
            road.scan(road.drawCard(QStringLiteral("first.jpg"), cardGrid("0012350000")));
        QVERIFY(QTest::qWaitFor(
            [&] {
                confirm = windowOf(road.scoring.processId(), kConfirm, true);
                return confirm != 0;
            },
            kCardTimeoutMs));
        QVERIFY(Road::finished(first));
    }
    const QString release = road.env.home() + "/release";
    road.dockVariables.insert(QStringLiteral("TRIAL_MSGBOX_ANSWER"),
                              kDispatcherTitle + QStringLiteral("|@") + release +
                                  QStringLiteral("|ok"));
    QVERIFY(writeBytes(road.dockHome + "/Card/held.jpg", "held"));
    QProcess &dispatcher =
        road.scan(road.drawCard(QStringLiteral("held.jpg"), cardGrid("1111111111")));
    quint32 box = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     box = windowOf(dispatcher.processId(), kDispatcherTitle, true);
                     return box != 0;
                 },
                 kCardTimeoutMs),
             "the dispatcher's box did not come up");
    // Where the window manager keeps it (it may still move it a moment after framing it).
    QTest::qWait(1000);
    const testsupport::XWindow placed = xDesktop().window(box);
    const testsupport::XWindow scoring = xDesktop().window(main);
    testsupport::savePicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                             testsupport::onThisScreen(QStringLiteral("dispatcher-box-") +
                                                       (scoringBox ? "scoring-box" : "alone") +
                                                       "-" + xDesktop().manager()));
    const QString where = QStringLiteral("under %1 the dispatcher's box %2, the scoring window %3")
                              .arg(xDesktop().manager(), placed.describe(), scoring.describe());

    QVERIFY2(xDesktop().workArea().contains(placed.frame), qPrintable(where));
    const QList<QRect> parts = keptParts(main, scoring.client);
    // The menu bar along the top of the window, the toolbar below it, the score card in the
    // lower half, as the operator sees them (the card-error panel, published first while it
    // shows, is hidden).
    QVERIFY2(parts.size() >= 3, qPrintable(where + QStringLiteral(": no parts published")));
    QVERIFY2(parts[0].top() == scoring.client.top() &&
                 parts[0].width() > scoring.client.width() / 2 &&
                 parts[1].top() >= parts[0].top() && parts[1].top() < scoring.client.top() + 120 &&
                 parts[2].top() > scoring.client.center().y() && parts[2].height() > 100,
             qPrintable(where));
    // Never over the scoring program's box, its menu bar or its toolbar.
    QList<QRect> kept = parts.mid(0, 2);
    if (confirm != 0)
        kept << xDesktop().window(confirm).frame;
    for (const QRect &r : kept)
        QVERIFY2(!placed.frame.intersects(r),
                 qPrintable(where + QStringLiteral(" covers ") + describe(r)));
    // Nor over its score card, nor the middle of the window where its next boxes come up, where
    // the screen leaves room for that; on a small screen with a box up, the box stands below it,
    // over the top of the score card.
    QRect middle(QPoint(0, 0), platform::kBoxesMiddle.boundedTo(scoring.client.size()));
    middle.moveCenter(scoring.client.center());
    if (xDesktop().size().height() >= 768) {
        QVERIFY2(
            !placed.frame.intersects(parts[2]),
            qPrintable(where + QStringLiteral(" covers the score card ") + describe(parts[2])));
        QVERIFY2(!placed.frame.intersects(middle),
                 qPrintable(where + QStringLiteral(" covers the middle ") + describe(middle)));
    } else {
        qInfo("%s; covers %s of the score card %s, %s of the middle %s", qPrintable(where),
              qPrintable(describe(placed.frame & parts[2])), qPrintable(describe(parts[2])),
              qPrintable(describe(placed.frame & middle)), qPrintable(describe(middle)));
        if (confirm == 0)
            QVERIFY2(!placed.frame.intersects(parts[2]), qPrintable(where));
    }

    // Answered, the dispatcher goes on and ends.
    QVERIFY(writeBytes(release, "1"));
    QVERIFY(Road::finished(dispatcher));
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TestScandockBoxPlace)
#include "tst_scandock_boxplace.moc"

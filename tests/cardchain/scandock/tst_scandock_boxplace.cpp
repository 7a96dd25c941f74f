// Where a dispatcher's boxes and its small window stand, on a real X server with a window manager
// (each window manager the run names), beside the real scoring program maximised on a meeting:
// a box waits for the operator's click, and the small window says for as long as its card waits
// what it waits for, so neither may cover anything he works with in the scoring window (its menu
// bar, toolbar and score card, the box it shows, its card-error panel and, while the panel asks
// him to pick a rider, the class list; and, where the screen leaves room, the middle of the window
// where its boxes come up), and they stand inside the screen. The box about a name the card folder
// holds, the box of settings that lead nowhere (a typo in install_folder: the scoring window is
// found all the same), and the small window of a card waiting in line or at the scoring window.
// A box the scoring program shows after the dispatcher's (the confirmation of a card, the box as it
// closes) has the dispatcher's box move clear of it, the keys staying in the scoring box. Each
// frame is read from the X server once the window manager has let it stand still.
#include "DockWatch.h"
#include "FitCheck.h"
#include "ScoringRoad.h"
#include "XDesktop.h"

#include "platform/ClearPlace.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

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

// Whether a frame of `size` fits somewhere in `area` clear of every rectangle (each grown by the
// few pixels of room a placed window leaves).
bool roomFor(const QSize &size, const QRect &area, const QList<QRect> &avoid)
{
    QList<QRect> grown;
    for (const QRect &r : avoid)
        grown << r.adjusted(-4, -4, 4, 4);
    for (int y = area.top(); y + size.height() <= area.bottom() + 1; ++y)
        for (int x = area.left(); x + size.width() <= area.right() + 1; ++x) {
            const QRect frame(QPoint(x, y), size);
            const auto hit = std::find_if(grown.begin(), grown.end(),
                                          [&](const QRect &r) { return frame.intersects(r); });
            if (hit == grown.end())
                return true;
            // Past the rectangle hit: no place on this row left of its right edge is free of it.
            x = std::max(x, hit->right());
        }
    return false;
}

// The window once the window manager has let it stand still: framed, and its frame the same for a
// second (the manager may still move it a moment after framing it).
testsupport::XWindow settled(quint32 id)
{
    testsupport::XWindow last = xDesktop().window(id);
    QElapsedTimer still;
    still.start();
    const bool stoodStill = QTest::qWaitFor(
        [&] {
            const testsupport::XWindow now = xDesktop().window(id);
            if (!now.framed || !now.viewable || now.frame != last.frame) {
                last = now;
                still.restart();
                return false;
            }
            return still.elapsed() >= 1000;
        },
        kWindowTimeoutMs);
    if (!stoodStill)
        qWarning("window %u never stood still: %s", id, qPrintable(last.describe()));
    return last;
}

} // namespace

class TestScandockBoxPlace : public QObject
{
    Q_OBJECT

private slots:
    void dispatcherWindowOutOfTheWay_data();
    void dispatcherWindowOutOfTheWay();
    void dispatcherBoxClearOfLaterScoringBox_data();
    void dispatcherBoxClearOfLaterScoringBox();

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
    // Maximised once the program has done placing it: framed, the program fits its window to the
    // frame the manager gives it (by its client area, as it asked), and a busy program may do so
    // only after the test had found the window framed.
    settled(main);
    xDesktop().tool(QStringLiteral("wmctrl"),
                    {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(main),
                     QStringLiteral("-b"), QStringLiteral("add,maximized_vert,maximized_horz")});
    if (QTest::qWaitFor([&] { return xDesktop().window(main).maximised; }, kWindowTimeoutMs))
        return main;
    qWarning("the scoring window was not maximised: %s",
             qPrintable(xDesktop().window(main).describe()));
    return 0;
}

void TestScandockBoxPlace::dispatcherWindowOutOfTheWay_data()
{
    // What of the dispatcher is looked at: "name taken" its box about a name the card folder
    // holds, "settings" its box about settings that lead nowhere, "in line" its small window
    // while its card waits for the card before it, "at window" its small window while its card
    // waits for the scoring window to take it. And what the scoring window shows meanwhile: "" its
    // window alone, "box" its confirmation box about a card, "panel" its card-error panel asking
    // for a rider.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("scoring");
    QTest::newRow("name taken, scoring window alone") << "name taken"
                                                      << "";
    QTest::newRow("name taken, a scoring box up") << "name taken"
                                                  << "box";
    QTest::newRow("name taken, the panel asks for a rider") << "name taken"
                                                            << "panel";
    QTest::newRow("settings leading nowhere") << "settings"
                                              << "";
    QTest::newRow("settings leading nowhere, a scoring box up") << "settings"
                                                                << "box";
    QTest::newRow("small window, waiting in line") << "in line"
                                                   << "";
    QTest::newRow("small window, waiting at the scoring window") << "at window"
                                                                 << "box";
}

void TestScandockBoxPlace::dispatcherWindowOutOfTheWay()
{
    QFETCH(QString, shown);
    QFETCH(QString, scoring);
    Road road(kRiders);
    QVERIFY(road.ok);
    QVERIFY(road.startScoring(kConfirm + QStringLiteral("|@/nonexistent/never|ok")));
    const quint32 main = maximisedScoringWindow(road);
    QVERIFY2(main != 0, "the scoring window did not come up maximised");
    const testsupport::XWindow scoringWindow = xDesktop().window(main);
    quint32 confirm = 0;
    if (scoring == "box") {
        QProcess &first =
            road.scan(road.drawCard(QStringLiteral("first.jpg"), cardGrid("0012350000")));
        QVERIFY(QTest::qWaitFor(
            [&] {
                confirm = windowOf(road.scoring.processId(), kConfirm, true);
                return confirm != 0;
            },
            kCardTimeoutMs));
        QVERIFY(Road::finished(first));
    } else if (scoring == "panel") {
        // Bib 11 is not entered: the panel asks the operator to pick the rider from the class
        // list, which the scoring window then keeps uncovered right after the panel.
        QProcess &first =
            road.scan(road.drawCard(QStringLiteral("first.jpg"), cardGrid("0012350000", "13 22")));
        QVERIFY(Road::finished(first));
        QTRY_COMPARE_WITH_TIMEOUT(keptParts(main, scoringWindow.client).size(), 5, kCardTimeoutMs);
    }

    const QString release = road.env.home() + "/release";
    const QString answered = QStringLiteral("|@") + release + QStringLiteral("|ok");
    quint32 looked = 0;
    QProcess *released = nullptr;
    if (shown == "name taken" || shown == "in line") {
        // A card whose name the card folder holds already cannot be moved there: its dispatcher
        // says so in its own box, which waits for the operator's click while he works on.
        road.dockVariables.insert(QStringLiteral("TRIAL_MSGBOX_ANSWER"),
                                  kDispatcherTitle + answered);
        QVERIFY(writeBytes(road.dockHome + "/Card/held.jpg", "held"));
        QProcess &dispatcher =
            road.scan(road.drawCard(QStringLiteral("held.jpg"), cardGrid("1111111111")));
        released = &dispatcher;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         looked = windowOf(dispatcher.processId(), kDispatcherTitle, true);
                         return looked != 0;
                     },
                     kCardTimeoutMs),
                 "the dispatcher's box did not come up");
    } else if (shown == "settings") {
        // A typo in the folder of the scoring program: the box names it, over a scoring window
        // these settings do not lead to.
        road.dockVariables.insert(QStringLiteral("TRIAL_MSGBOX_ANSWER"),
                                  QStringLiteral("Scandock.exe") + answered);
        QVERIFY(writeBytes(road.dockHome + "/Kartolink.ini",
                           "[bike]\r\ninstall_folder=" + road.scoringHome.toUtf8() + "x\r\n"));
        QProcess &dispatcher =
            road.scan(road.drawCard(QStringLiteral("typo.jpg"), cardGrid("1111111111")));
        released = &dispatcher;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         looked =
                             windowOf(dispatcher.processId(), QStringLiteral("Scandock.exe"), true);
                         return looked != 0;
                     },
                     kCardTimeoutMs),
                 "the dispatcher's settings box did not come up");
    }
    if (shown == "in line" || shown == "at window") {
        // The next card waits, its small window saying for what.
        road.dockVariables.remove(QStringLiteral("TRIAL_MSGBOX_ANSWER"));
        QProcess &waiting =
            road.scan(road.drawCard(QStringLiteral("next.jpg"), cardGrid("0000000000")));
        const QString line = shown == "in line"
                                 ? QStringLiteral("前のカードの処理待ち:next.jpg")
                                 : QStringLiteral("採点プログラムの受付待ち:next.jpg");
        QTRY_VERIFY2_WITH_TIMEOUT(dockwatch::waitingLines().contains(line),
                                  qPrintable(dockwatch::waitingLines().join(", ")), kCardTimeoutMs);
        looked = 0;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         looked = windowOf(waiting.processId(), kDispatcherTitle, false);
                         return looked != 0;
                     },
                     kCardTimeoutMs),
                 "the dispatcher's window did not come up");
    }

    const testsupport::XWindow placed = settled(looked);
    testsupport::savePicture(
        QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
        testsupport::onThisScreen(
            QStringLiteral("dispatcher-") +
            QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-") + "-" +
            xDesktop().manager()));
    const testsupport::XWindow scoringNow = xDesktop().window(main);
    const QString where =
        QStringLiteral("under %1 the dispatcher's window %2, the scoring window %3")
            .arg(xDesktop().manager(), placed.describe(), scoringNow.describe());
    QVERIFY2(placed.framed, qPrintable(where));
    // (The small window's frame may still reach over the screen's edge by its border: it is
    // placed before the window manager frames it, and not always placed again after.)
    const bool smallWindow = shown == "in line" || shown == "at window";
    QVERIFY2(xDesktop().workArea().contains(smallWindow ? placed.client : placed.frame),
             qPrintable(where));

    // The parts the scoring window publishes: the panel and the class list first while the panel
    // asks for a rider, then the menu bar along the top of the window, the toolbar below it, the
    // score card in the lower half.
    QList<QRect> parts = keptParts(main, scoringNow.client);
    QList<QRect> first;
    if (scoring == "panel") {
        QVERIFY2(parts.size() == 5,
                 qPrintable(where + QStringLiteral(": the panel's parts not published")));
        first = parts.mid(0, 2);
        parts = parts.mid(2);
    }
    QVERIFY2(parts.size() == 3, qPrintable(where + QStringLiteral(": no parts published")));
    QVERIFY2(parts[0].top() == scoringNow.client.top() &&
                 parts[0].width() > scoringNow.client.width() / 2 &&
                 parts[1].top() >= parts[0].top() &&
                 parts[1].top() < scoringNow.client.top() + 120 &&
                 parts[2].top() > scoringNow.client.center().y() && parts[2].height() > 100,
             qPrintable(where));
    // Never over the panel and the class list it asks from, the scoring program's box, its menu
    // bar or its toolbar.
    QList<QRect> kept = first + parts.mid(0, 2);
    if (confirm != 0)
        kept << xDesktop().window(confirm).frame;
    for (const QRect &r : kept)
        QVERIFY2(!placed.frame.intersects(r),
                 qPrintable(where + QStringLiteral(" covers ") + describe(r)));
    // Nor over its score card, nor then the middle of the window where its next boxes come up,
    // where the screen leaves room for that (a small screen with a box or the panel up, or a tall
    // box, may leave none).
    QRect middle(QPoint(0, 0), platform::kBoxesMiddle.boundedTo(scoringNow.client.size()));
    middle.moveCenter(scoringNow.client.center());
    const QRect area = xDesktop().workArea();
    qInfo("%s; covers %s of the score card %s, %s of the middle %s", qPrintable(where),
          qPrintable(describe(placed.frame & parts[2])), qPrintable(describe(parts[2])),
          qPrintable(describe(placed.frame & middle)), qPrintable(describe(middle)));
    if (roomFor(placed.frame.size(), area, kept + QList<QRect>{parts[2]}))
        QVERIFY2(
            !placed.frame.intersects(parts[2]),
            qPrintable(where + QStringLiteral(" covers the score card ") + describe(parts[2])));
    if (roomFor(placed.frame.size(), area, kept + QList<QRect>{parts[2], middle}))
        QVERIFY2(!placed.frame.intersects(middle),
                 qPrintable(where + QStringLiteral(" covers the middle ") + describe(middle)));
    // A screen of 1366×768 or more leaves room for every box clear of the score card beside the
    // scoring window alone.
    if (scoring.isEmpty() && xDesktop().size().height() >= 768)
        QVERIFY2(!placed.frame.intersects(parts[2]), qPrintable(where));

    // Answered, the dispatcher goes on and ends.
    if (released) {
        QVERIFY(writeBytes(release, "1"));
        QVERIFY(Road::finished(*released));
    }
}

void TestScandockBoxPlace::dispatcherBoxClearOfLaterScoringBox_data()
{
    // The scoring program's box that comes up after the dispatcher's: the confirmation of the
    // card on the panel once the operator takes the rider with Enter, or the box telling, as the
    // operator closes the program, that the card it held was parked.
    QTest::addColumn<QString>("later");
    QTest::newRow("confirmation box") << kConfirm;
    QTest::newRow("close box") << QStringLiteral("PK98");
}

void TestScandockBoxPlace::dispatcherBoxClearOfLaterScoringBox()
{
    QFETCH(QString, later);
    Road road(kRiders);
    QVERIFY(road.ok);
    // The scoring program's box waits for the operator, shown for real.
    const QString answer = road.env.home() + "/answer";
    QVERIFY(road.startScoring(later + QStringLiteral("|@") + answer + QStringLiteral("|ok")));
    const quint32 main = maximisedScoringWindow(road);
    QVERIFY2(main != 0, "the scoring window did not come up maximised");
    // Bib 11 is not entered: the panel holds the card and asks for the rider.
    QProcess &first =
        road.scan(road.drawCard(QStringLiteral("first.jpg"), cardGrid("0012350000", "13 22")));
    QVERIFY(Road::finished(first));
    QTRY_COMPARE_WITH_TIMEOUT(keptParts(main, xDesktop().window(main).client).size(), 5,
                              kCardTimeoutMs);

    // A card of a name the card folder holds: the dispatcher's box waits for the operator's click.
    const QString release = road.env.home() + "/release";
    road.dockVariables.insert(QStringLiteral("TRIAL_MSGBOX_ANSWER"),
                              kDispatcherTitle + QStringLiteral("|@") + release +
                                  QStringLiteral("|ok"));
    QVERIFY(writeBytes(road.dockHome + "/Card/held.jpg", "held"));
    QProcess &dispatcher =
        road.scan(road.drawCard(QStringLiteral("held.jpg"), cardGrid("1111111111")));
    quint32 dispatcherBox = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     dispatcherBox = windowOf(dispatcher.processId(), kDispatcherTitle, true);
                     return dispatcherBox != 0;
                 },
                 kCardTimeoutMs),
             "the dispatcher's box did not come up");
    settled(dispatcherBox);

    // Then the scoring program shows its box.
    if (later == kConfirm) {
        // Enter on the panel takes the rider picked in the class list.
        QVERIFY(xDesktop().keys(main, {QStringLiteral("Return")}));
    } else {
        // The operator closes the program through its frame.
        bool closed = false;
        xDesktop().tool(QStringLiteral("wmctrl"),
                        {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(main)},
                        &closed);
        QVERIFY(closed);
    }
    quint32 scoringBox = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     scoringBox = windowOf(road.scoring.processId(), later, true);
                     return scoringBox != 0;
                 },
                 kCardTimeoutMs),
             qPrintable(QStringLiteral("the scoring program's box %1 did not come up").arg(later)));
    // The dispatcher's box moves clear of it; both stand still then.
    testsupport::XWindow box, scoringShown;
    const bool clear = QTest::qWaitFor(
        [&] {
            box = settled(dispatcherBox);
            scoringShown = settled(scoringBox);
            return !box.frame.intersects(scoringShown.frame) &&
                   xDesktop().window(dispatcherBox).frame == box.frame;
        },
        kCardTimeoutMs);
    testsupport::savePicture(
        QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
        testsupport::onThisScreen(
            QStringLiteral("dispatcher-later-") +
            QString(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "-") + "-" +
            xDesktop().manager()));
    const QString where = QStringLiteral("under %1 the dispatcher's box %2, the scoring box %3")
                              .arg(xDesktop().manager(), box.describe(), scoringShown.describe());
    QVERIFY2(clear, qPrintable(where + QStringLiteral(" covers it")));
    QVERIFY2(xDesktop().workArea().contains(box.frame), qPrintable(where));
    // The keys stay in the scoring program's box.
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), scoringBox, kWindowTimeoutMs);

    // Answered, both programs go on.
    QVERIFY(writeBytes(answer, "1"));
    QVERIFY(writeBytes(release, "1"));
    QVERIFY(Road::finished(dispatcher));
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TestScandockBoxPlace)
#include "tst_scandock_boxplace.moc"

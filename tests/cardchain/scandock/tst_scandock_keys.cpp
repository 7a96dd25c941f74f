// The scoring program's boxes and its card-error panel while the dispatchers of the next cards
// wait at its window, on a real X server with a window manager (each window manager the run
// names), the real scoring program on a meeting and the real dispatcher and analyser on drawn
// cards: once the operator answers a box, the keys go back to the scoring program (its window,
// its next box or its panel), never to a dispatcher's window or box, also when the window manager
// chooses where they go and while a dispatcher's own box is up; and every box of the scoring
// program stands above its window while that is kept on top of all others. Where the keys go is
// watched from outside the programs, through the X server's events (XKeysWatch).
#include "DockWatch.h"
#include "FitCheck.h"
#include "ScoringRoad.h"
#include "XDesktop.h"
#include "XKeysWatch.h"

#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QSet>

using namespace scoringroad;
using scannedcard::cardGrid;
using testsupport::xDesktop;

namespace {

// Generous: other programs are built and tested beside this one.
constexpr int kWindowTimeoutMs = 60000;
constexpr int kCardTimeoutMs = 120000;
// How long the keys are watched after each answer.
constexpr int kWatchMs = 3000;
// Typed at once after an answer, while its box closes: keys that change nothing in the scoring
// program's window (no penalty mark), and how many.
const QStringList kTypedKeys = {QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("7"),
                                QStringLiteral("8"), QStringLiteral("9")};
constexpr int kTypedCount = 40;
constexpr int kTypedDelayMs = 8;

const QString kConfirm = QStringLiteral("PK98 登録確認");
const QString kUnread = QStringLiteral("ドヴ Punkta");
const QString kInput = QStringLiteral("PK98 入力");

const QList<std::pair<QString, int>> kRiders = {{QStringLiteral("選手 11"), 11},
                                                {QStringLiteral("山田 一郎"), 12},
                                                {QStringLiteral("佐藤 二郎"), 30}};
// Records of the riders above.
constexpr int kRecord12 = 3, kRecord30 = 4;

// The analyser's grid of a card of rider 12 (lap 1) whose second section holds no punch.
std::string cardWithBlankSection()
{
    std::string grid = cardGrid("0000000000");
    grid[std::size_t(4 * 6 + 1)] = '0'; // section 2's clean mark
    return grid;
}

// Boxes of these titles are shown for real and wait for the operator; the program's other boxes
// are answered at once (both are written to its standard error).
QString shownForReal(const QStringList &titles)
{
    QStringList lines;
    for (const QString &title : titles)
        lines << title + QStringLiteral("|@/nonexistent/never|ok");
    return lines.join(QLatin1Char('\n'));
}

void pressKey(const QString &key)
{
    xDesktop().tool(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

// The key pressed, then the keys typed at once after it, one every few milliseconds, as an
// operator typing on does.
void pressKeyTypingOn(const QString &key)
{
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"),
                     QString::number(kTypedDelayMs), key};
    for (int i = 0; i < kTypedCount; ++i)
        args << kTypedKeys.at(i % kTypedKeys.size());
    xDesktop().tool(QStringLiteral("xdotool"), args);
}

QString describeWindow(quint32 id)
{
    return id == 0 ? QStringLiteral("none") : xDesktop().window(id).describe();
}

} // namespace

class TestScandockKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keysBackToTheScoringProgram_data();
    void keysBackToTheScoringProgram();
    void unreadCardBoxAboveTheWindowOnTop();
    void refusedMarkBoxAboveTheWindowOnTop();

private:
    // The scoring program started on the meeting with the boxes named shown for real, the window
    // kept on top during each card or not; its window, framed, with the operator's keys.
    quint32 startScoring(Road &road, bool onTop, const QStringList &realBoxes);
    // A dispatcher started on a card drawn under name; its process id is kept.
    QProcess &scan(Road &road, const QString &name, const std::string &grid);
    // The scoring program's framed window titled `title` (0 when none shows).
    quint32 scoringWindowTitled(Road &road, const QString &title) const;
    quint32 waitForBox(Road &road, const QString &title) const;
    // Two grey images of one name scanned, the first one's box answered: the scoring program's
    // box about the second one, with the keys, while the dispatcher's own box says where it
    // parked the image (0 when that did not come to pass).
    quint32 unreadCardsOfOneName(Road &road);
    // A dispatcher whose card waits at the scoring window, its own window up, and the scoring
    // window then above all others when kept on top.
    void waitUntilQueued(QProcess &dispatcher, const QString &name, quint32 scoringWindow,
                         bool onTop);
    // The keys watched for ms more; the failures the watch saw since the start of the test, each
    // time a dispatcher's window or box had the keys, was the active window, offered to take the
    // focus or was sent a key (with the watch's log).
    QStringList watchKeys(int ms);
    // The card-error panel shows in the scoring window (its green title, as the operator sees it).
    bool panelShown(quint32 scoringWindow) const;
    // The box lies above the scoring window in the window manager's stacking order.
    bool above(quint32 box, quint32 scoringWindow, QString *order) const;
    void shoot(const QString &name) const;

    std::unique_ptr<testsupport::XKeysWatch> watch_;
    bool logShown_ = false;
};

void TestScandockKeys::init()
{
    watch_ = std::make_unique<testsupport::XKeysWatch>(xDesktop().display());
    logShown_ = false;
    QString why;
    QVERIFY2(watch_->start(&why), qPrintable(why));
}

void TestScandockKeys::cleanup()
{
    // Whatever the test looked at, no dispatcher's window had the keys at any time.
    const QStringList failures = watchKeys(0);
    watch_.reset();
    if (!QTest::currentTestFailed())
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

quint32 TestScandockKeys::startScoring(Road &road, bool onTop, const QStringList &realBoxes)
{
    platform::profile::putString(road.ini, "Pk98Hwnd", "DosWinBak", onTop ? "True" : "False");
    if (!road.startScoring(shownForReal(realBoxes)))
        return 0;
    quint32 main = 0;
    if (!QTest::qWaitFor(
            [&] {
                main = scoringWindowTitled(road, QStringLiteral("Meet"));
                return main != 0;
            },
            kWindowTimeoutMs))
        return 0;
    // The operator works in the scoring window, the mouse resting in its middle (where its boxes
    // come up).
    xDesktop().tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"),
                                                QStringLiteral("--sync"), QString::number(main)});
    const QPoint middle = xDesktop().window(main).client.center();
    xDesktop().tool(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y())});
    return QTest::qWaitFor([&] { return xDesktop().focusedWindow() == main; }, kWindowTimeoutMs)
               ? main
               : 0;
}

QProcess &TestScandockKeys::scan(Road &road, const QString &name, const std::string &grid)
{
    QProcess &p = road.scan(road.drawCard(name, grid));
    watch_->guard(p.processId());
    return p;
}

quint32 TestScandockKeys::scoringWindowTitled(Road &road, const QString &title) const
{
    for (quint32 id : xDesktop().windowsOfProcess(road.scoring.processId())) {
        const testsupport::XWindow w = xDesktop().window(id);
        if (w.title == title && w.framed && w.viewable)
            return id;
    }
    return 0;
}

quint32 TestScandockKeys::waitForBox(Road &road, const QString &title) const
{
    quint32 box = 0;
    return QTest::qWaitFor(
               [&] {
                   box = scoringWindowTitled(road, title);
                   return box != 0;
               },
               kCardTimeoutMs)
               ? box
               : 0;
}

void TestScandockKeys::waitUntilQueued(QProcess &dispatcher, const QString &name,
                                       quint32 scoringWindow, bool onTop)
{
    QTRY_VERIFY_WITH_TIMEOUT(
        dockwatch::waitingLines().contains(QStringLiteral("採点プログラムの受付待ち:") + name),
        kCardTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!xDesktop().windowsOfProcess(dispatcher.processId()).isEmpty(),
                             kWindowTimeoutMs);
    // Kept on top through the window manager, which alone keeps a window above the others.
    if (onTop)
        QTRY_VERIFY_WITH_TIMEOUT(xDesktop().window(scoringWindow).above, kWindowTimeoutMs);
    else
        QVERIFY(!xDesktop().window(scoringWindow).above);
}

QStringList TestScandockKeys::watchKeys(int ms)
{
    QTest::qWait(ms);
    QStringList failures = watch_->failures();
    if (!failures.isEmpty() && !logShown_) {
        // What the watch saw, in full (a failure's message is cut short).
        logShown_ = true;
        qInfo("under %s the watch of the keys saw:", qPrintable(xDesktop().manager()));
        for (const QString &line : watch_->log())
            qInfo("  %s", qPrintable(line));
    }
    return failures;
}

bool TestScandockKeys::panelShown(quint32 scoringWindow) const
{
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(scoringWindow)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QRgb titleGreen = qRgb(0, 128, 0);
    int green = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            green += (row[x] & 0xFFFFFF) == (titleGreen & 0xFFFFFF);
    }
    return green > 500;
}

bool TestScandockKeys::above(quint32 box, quint32 scoringWindow, QString *order) const
{
    const QList<quint32> stack = xDesktop().stackingOrder();
    QStringList shown;
    for (quint32 w : stack)
        shown << describeWindow(w);
    *order = shown.join(QStringLiteral(" < "));
    return stack.contains(box) && stack.indexOf(box) > stack.indexOf(scoringWindow);
}

void TestScandockKeys::shoot(const QString &name) const
{
    testsupport::savePicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                             testsupport::onThisScreen(name));
}

void TestScandockKeys::keysBackToTheScoringProgram_data()
{
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<bool>("bibMissing");    // the queued card opens the card-error panel
    QTest::addColumn<bool>("dispatcherBox"); // the box with the keys is about an unread card,
                                             // while a dispatcher's own box is up
    QTest::newRow("good card queued") << false << false << false;
    QTest::newRow("good card queued, window kept on top") << true << false << false;
    QTest::newRow("card of a bib not entered queued") << false << true << false;
    QTest::newRow("card of a bib not entered queued, window kept on top") << true << true << false;
    QTest::newRow("good card queued, a dispatcher's box up") << false << false << true;
}

quint32 TestScandockKeys::unreadCardsOfOneName(Road &road)
{
    // The analyser cannot read a grey image: the scoring program's box names it, and Enter
    // answers it; its files go to the error folder.
    const QString grey = road.env.home() + "/scan/held.jpg";
    const auto scanGrey = [&]() -> QProcess * {
        if (!QDir().mkpath(road.env.home() + "/scan") ||
            !cardimage::writeImage(grey.toStdString(), cardimage::drawBlank()))
            return nullptr;
        QProcess &p = road.scan(grey);
        watch_->guard(p.processId());
        return &p;
    };
    QProcess *first = scanGrey();
    if (!first)
        return 0;
    quint32 box = waitForBox(road, kUnread);
    if (box == 0 ||
        !QTest::qWaitFor([&] { return xDesktop().focusedWindow() == box; }, kWindowTimeoutMs))
        return 0;
    pressKey(QStringLiteral("Return"));
    if (!Road::finished(*first) ||
        !QTest::qWaitFor([&] { return scoringWindowTitled(road, kUnread) == 0; }, kWindowTimeoutMs))
        return 0;
    // A second grey image of the same name: its box takes the keys, and its dispatcher, finding
    // the name taken in the error folder, parks the files under another name and says so in its
    // own box, which comes up beside the scoring program's without the keys and waits.
    road.dockVariables.insert(QStringLiteral("TRIAL_MSGBOX_ANSWER"),
                              QStringLiteral("Scandock.exe|@/nonexistent/never|ok"));
    QProcess *second = scanGrey();
    if (!second)
        return 0;
    box = waitForBox(road, kUnread);
    quint32 dispatcherBox = 0;
    if (box == 0 || !QTest::qWaitFor(
                        [&] {
                            for (quint32 id : xDesktop().windowsOfProcess(second->processId())) {
                                const testsupport::XWindow w = xDesktop().window(id);
                                if (w.title == QLatin1String("Scandock.exe") && w.framed)
                                    dispatcherBox = id;
                            }
                            return dispatcherBox != 0;
                        },
                        kCardTimeoutMs))
        return 0;
    return box;
}

void TestScandockKeys::keysBackToTheScoringProgram()
{
    // A card waits on its confirmation box (or a second unread card of a name already parked on
    // the box naming it, the dispatcher's own box up beside it), which has the keys; the next
    // card's dispatcher waits at the scoring window behind it. The operator presses Enter and
    // types on at once: the next card comes in, with its own confirmation box or the card-error
    // panel for its bib, and the keys stay with the scoring program throughout: a Space presses
    // the panel's OK.
    QFETCH(bool, onTop);
    QFETCH(bool, bibMissing);
    QFETCH(bool, dispatcherBox);
    Road road(kRiders);
    QVERIFY(road.ok);
    const quint32 main = startScoring(
        road, onTop, dispatcherBox ? QStringList{kUnread, kConfirm} : QStringList{kConfirm});
    QVERIFY2(main != 0, "the scoring window did not come up with the keys");

    quint32 box = 0;
    if (dispatcherBox) {
        box = unreadCardsOfOneName(road);
        QVERIFY2(box != 0, road.boxes().constData());
        QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), box, kWindowTimeoutMs);
        QProcess &next = scan(road, QStringLiteral("next.jpg"), cardGrid("0012350000"));
        waitUntilQueued(next, QStringLiteral("next.jpg"), main, onTop);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(xDesktop().focusedWindow(), box);
        shoot(QStringLiteral("keys-unread-box-and-dispatcher-box"));

        const int scoringKeysBefore = watch_->keysDeliveredTo(road.scoring.processId());
        pressKeyTypingOn(QStringLiteral("Return"));
        QStringList failures = watchKeys(kWatchMs);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        const quint32 confirm = waitForBox(road, kConfirm);
        QVERIFY2(confirm != 0, road.boxes().constData());
        QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), confirm, kWindowTimeoutMs);
        // The keys typed went to the scoring program (its boxes or its window), but for those the
        // window manager lets fall while it has not yet given the keys to the next window (the X
        // server's focus on none or on the window under the pointer for a moment): said, not
        // failed, as no program can take them then.
        const int taken = watch_->keysDeliveredTo(road.scoring.processId()) - scoringKeysBefore;
        if (taken != kTypedCount + 1) {
            qInfo("under %s the scoring program took %d of the %d keys typed; the watch saw:",
                  qPrintable(xDesktop().manager()), taken, kTypedCount + 1);
            for (const QString &line : watch_->log())
                qInfo("  %s", qPrintable(line));
        }
        pressKey(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord12, 1).left(10), QByteArray("0012350000"),
                                  kWindowTimeoutMs);
        QVERIFY(Road::finished(next));
        QVERIFY2(road.boxCount(kConfirm) == 1, road.boxes().constData());
        failures = watchKeys(0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        return;
    }

    QProcess &first = scan(road, QStringLiteral("first.jpg"), cardGrid("0012350000"));
    box = waitForBox(road, kConfirm);
    QVERIFY2(box != 0, road.boxes().constData());
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), box, kWindowTimeoutMs);
    QVERIFY(Road::finished(first));
    // Rider 30's first lap, or lap 2 of bib 99, whom the meeting does not hold.
    QProcess &next =
        scan(road, QStringLiteral("next.jpg"),
             bibMissing ? cardGrid("1111111111", "5 14", 2) : cardGrid("1111111111", "11"));
    waitUntilQueued(next, QStringLiteral("next.jpg"), main, onTop);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(xDesktop().focusedWindow(), box);
    shoot(QStringLiteral("keys-box-and-queued-card"));

    pressKey(QStringLiteral("Return"));
    QStringList failures = watchKeys(kWatchMs);
    QVERIFY(Road::finished(next));
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord12, 1).left(10), QByteArray("0012350000"),
                              kWindowTimeoutMs);
    if (!bibMissing) {
        // The next card's box has the keys; Enter registers the card.
        const quint32 nextBox = waitForBox(road, kConfirm);
        QVERIFY(nextBox != 0 && nextBox != box);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), nextBox, kWindowTimeoutMs);
        pressKey(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord30, 1).left(10), QByteArray("1111111111"),
                                  kWindowTimeoutMs);
        QCOMPARE(road.boxCount(kConfirm), 2);
        return;
    }
    // The panel says the bib is not entered and waits for the operator; the keys stay with the
    // scoring window.
    QTRY_VERIFY_WITH_TIMEOUT(panelShown(main), kWindowTimeoutMs);
    QVERIFY2(road.boxCount(kConfirm) == 1, road.boxes().constData());
    shoot(QStringLiteral("keys-bib-panel"));
    failures = watchKeys(kWatchMs);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(xDesktop().focusedWindow(), main);
    // Space presses the panel's OK: the card goes to the rider shown, rider 12, as his lap 2.
    pressKey(QStringLiteral("space"));
    const quint32 nextBox = waitForBox(road, kConfirm);
    QVERIFY2(nextBox != 0, road.boxes().constData());
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), nextBox, kWindowTimeoutMs);
    pressKey(QStringLiteral("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord12, 2).left(10), QByteArray("1111111111"),
                              kWindowTimeoutMs);
}

void TestScandockKeys::unreadCardBoxAboveTheWindowOnTop()
{
    // The analyser cannot read a grey image: the scoring program's box naming it stands above its
    // window, kept on top while the next card waits, and Enter answers it; the next card is then
    // registered.
    Road road(kRiders);
    QVERIFY(road.ok);
    const quint32 main = startScoring(road, true, {kUnread, kConfirm});
    QVERIFY2(main != 0, "the scoring window did not come up with the keys");
    const QString grey = road.env.home() + "/scan/greycard01.png";
    QVERIFY(QDir().mkpath(road.env.home() + "/scan"));
    QVERIFY(cardimage::writeImage(grey.toStdString(), cardimage::drawBlank()));
    QProcess &unread = road.scan(grey);
    watch_->guard(unread.processId());
    const quint32 box = waitForBox(road, kUnread);
    QVERIFY2(box != 0, road.boxes().constData());
    QVERIFY(Road::finished(unread));

    QProcess &next = scan(road, QStringLiteral("next.jpg"), cardGrid("0012350000"));
    waitUntilQueued(next, QStringLiteral("next.jpg"), main, true);
    if (QTest::currentTestFailed())
        return;
    QString order;
    QTRY_VERIFY2_WITH_TIMEOUT(above(box, main, &order), qPrintable(order), 10000);
    shoot(QStringLiteral("keys-unread-card-box"));
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), box, kWindowTimeoutMs);
    pressKey(QStringLiteral("Return"));
    const quint32 confirm = waitForBox(road, kConfirm);
    QVERIFY2(confirm != 0, road.boxes().constData());
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), confirm, kWindowTimeoutMs);
    pressKey(QStringLiteral("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord12, 1).left(10), QByteArray("0012350000"),
                              kWindowTimeoutMs);
}

void TestScandockKeys::refusedMarkBoxAboveTheWindowOnTop()
{
    // A card's second section is blank: the panel waits for its mark, the next card waits at the
    // window kept on top. A start retirement typed there is refused in a box that stands above
    // the window; Enter answers it, the mark typed then is taken, and both cards are registered.
    Road road(kRiders);
    QVERIFY(road.ok);
    const quint32 main = startScoring(road, true, {kInput, kConfirm});
    QVERIFY2(main != 0, "the scoring window did not come up with the keys");
    QProcess &blank = scan(road, QStringLiteral("blank.jpg"), cardWithBlankSection());
    QTRY_VERIFY_WITH_TIMEOUT(panelShown(main), kCardTimeoutMs);
    QVERIFY(Road::finished(blank));
    QProcess &next = scan(road, QStringLiteral("next.jpg"), cardGrid("1111111111", "11"));
    waitUntilQueued(next, QStringLiteral("next.jpg"), main, true);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), main, kWindowTimeoutMs);

    pressKey(QStringLiteral("r"));
    const quint32 box = waitForBox(road, kInput);
    QVERIFY2(box != 0, road.boxes().constData());
    QString order;
    QTRY_VERIFY2_WITH_TIMEOUT(above(box, main, &order), qPrintable(order), 10000);
    shoot(QStringLiteral("keys-refused-mark-box"));
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), box, kWindowTimeoutMs);
    pressKey(QStringLiteral("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), main, kWindowTimeoutMs);
    pressKey(QStringLiteral("0"));
    quint32 confirm = waitForBox(road, kConfirm);
    QVERIFY2(confirm != 0, road.boxes().constData());
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), confirm, kWindowTimeoutMs);
    pressKey(QStringLiteral("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord12, 1).left(10), QByteArray("0000000000"),
                              kWindowTimeoutMs);
    QVERIFY(Road::finished(next));
    QTRY_VERIFY2_WITH_TIMEOUT(road.boxCount(kConfirm) == 2, road.boxes().constData(),
                              kCardTimeoutMs);
    confirm = waitForBox(road, kConfirm);
    QVERIFY(confirm != 0);
    QTRY_COMPARE_WITH_TIMEOUT(xDesktop().focusedWindow(), confirm, kWindowTimeoutMs);
    pressKey(QStringLiteral("Return"));
    QTRY_COMPARE_WITH_TIMEOUT(road.lap(kRecord30, 1).left(10), QByteArray("1111111111"),
                              kWindowTimeoutMs);
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TestScandockKeys)
#include "tst_scandock_keys.moc"

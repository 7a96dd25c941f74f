// Both main programs on a real X server whose window manager draws a title bar and a frame: each
// program is started as a new user starts it (a fresh program folder with the sample masters and
// meeting, no stored window size), and its main window, title bar and frame included, lies
// inside the screen's work area once the manager has framed it; again after a meeting is opened
// and after OK in the score display dialog (scoring program), and after a display size is chosen
// from the window menu, which restarts the entry program. However late the manager frames the
// window or changes its frame (held back while the program starts, or its title bars grown long
// after), the window comes inside the work area, also after the operator has restored it from
// maximised; a window the operator has moved stays where he put it when the frame changes
// afterwards, until a display size is chosen again. Each main window tells the manager one way of
// reading the places it asks for, throughout its fits. Run once per screen size, each run on its
// own display.
#include "DesktopPrograms.h"
#include "FitCheck.h"
#include "OffscreenScreen.h"
#include "TestSupport.h"
#include "XDesktop.h"

#include "platform/profile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using testsupport::DesktopPrograms;
using testsupport::kDesktopQuietMs;
using testsupport::kDesktopWindowTimeoutMs;
using testsupport::XDesktop;
using testsupport::XWindow;

namespace {

constexpr int kSettleTimeoutMs = 20000;
// Long after a window was fitted: well past the first seconds in which a manager usually
// settles a new window's frame.
constexpr int kLongAfterMs = 5000;
// The title bars' font size in points: the manager's usual one, and the grown one of a changed
// theme.
constexpr int kUsualTitleFont = 8;
constexpr int kLargeTitleFont = 18;

// Where the window's client area and frame lie: what the operator's move leaves.
struct Placement
{
    QRect client;
    QPoint frame; // the frame's corner
    // The same window, its frame changed by the manager alone: the client area as it was, and
    // the manager has kept the corner of either the client area or the frame.
    bool keptBy(const Placement &other) const
    {
        return client.size() == other.client.size() &&
               (client.topLeft() == other.client.topLeft() || frame == other.frame);
    }
};

Placement placementOf(const XWindow &w)
{
    return {w.client, w.frame.topLeft()};
}

// The height of the frame above the client area (the title bar and the top border).
int titleHeight(const XWindow &w)
{
    return w.client.top() - w.frame.top();
}

// How the manager is told to read the places a window asks for (by its client area or by its
// frame's corner: the gravity of the window's size hints), each time the window's hints change,
// from the start of the watch on. A window that changes it between requests has a busy manager
// read some of them the other way (the hint is read when the manager comes to the requests), and
// its frame ends a title bar's height away from where the program put it.
class GravityWatch
{
public:
    GravityWatch(const XDesktop &desktop, quint32 id, const QString &file)
    {
        spy_.setProcessEnvironment(
            desktop.programEnvironment(QProcessEnvironment::systemEnvironment()));
        spy_.setStandardOutputFile(file);
        file_ = file;
        // Line by line, so that every change is in the file when the watch is read.
        spy_.start(QStringLiteral("stdbuf"),
                   {QStringLiteral("-oL"), QStringLiteral("xprop"), QStringLiteral("-spy"),
                    QStringLiteral("-id"), QString::number(id), QStringLiteral("WM_NORMAL_HINTS")});
        started_ = spy_.waitForStarted(10000);
    }
    ~GravityWatch()
    {
        spy_.kill();
        spy_.waitForFinished(5000);
    }
    bool started() const { return started_; }
    // The gravities seen, in order, each change once.
    QStringList seen() const
    {
        QFile f(file_);
        QStringList gravities;
        if (!f.open(QIODevice::ReadOnly))
            return gravities;
        const QString prefix = QStringLiteral("window gravity:");
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QString text = QString::fromLatin1(line).trimmed();
            if (text.startsWith(prefix)) {
                const QString gravity = text.mid(prefix.size()).trimmed();
                if (gravities.isEmpty() || gravities.last() != gravity)
                    gravities << gravity;
            }
        }
        return gravities;
    }

private:
    QProcess spy_;
    QString file_;
    bool started_ = false;
};

} // namespace

class TstDesktopFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void scoringWindow();
    void scoringWindowMovedByOperator();
    void entryWindow();
    void entryWindowShownWhileManagerHeldBack();
    void entryWindowMovedByOperator();
    void entryWindowRestoredByOperator();

private:
    // The window's frame must be inside the work area (waiting for the program's refit).
    void checkInside(quint32 id, const QString &when);
    // The window has told the manager one way of reading its places throughout the watch.
    void checkOneGravity(const GravityWatch &watch, const QString &when);
    // A window of the process other than `main`, once one shows framed; 0 when none came.
    quint32 waitForOtherWindow(qint64 pid, quint32 main, int timeoutMs = kDesktopWindowTimeoutMs);
    // Keys to the main window that open another window of the process (a menu command): sent
    // again after Escape when nothing opened, since a busy machine may open a menu only after
    // its item's key has gone by. The window opened, 0 when none did.
    quint32 openWithKeys(qint64 pid, quint32 main, const QStringList &keys);
    void shoot(const QString &name);
    // The scoring or the entry program started on a fresh program folder (the scoring program's
    // box about the missing card reader answered); its main window once framed (0 when it never
    // showed).
    quint32 startScoring(QTemporaryDir &home, QProcess **program = nullptr);
    // The program `name` started on a fresh program folder in `home`; false when it did not start.
    bool startFresh(const QString &name, QTemporaryDir &home, QProcess **program);
    quint32 startEntry(QTemporaryDir &home, QProcess **program = nullptr);
    // The operator restores a maximised window through the manager; it lies inside the work
    // area then.
    void restoreByOperator(quint32 id);
    // The operator maximises the window through the manager.
    void maximiseByOperator(quint32 id);
    // The manager's title bars take the font size given: waits until the window's frame has
    // changed with them.
    void retitle(quint32 id, int points);
    // The operator moves the window (as by dragging its title bar): its frame's corner goes to
    // `to`. Its placement once the manager has moved it.
    Placement moveByOperator(quint32 id, const QPoint &to);
    // Waits until the window has kept its place and size for a while.
    void waitUntilStill(quint32 id);
    // The window stays as the operator left it, `when`.
    void checkStays(quint32 id, const Placement &left, const QString &when);
    // The operator restores the window where it opens maximised, then moves its frame's corner
    // to the point `to` gives for the frame's place then; long after, the manager's title bars
    // grow. The window stays as he left it throughout. Its placement then.
    Placement movedByOperatorStays(quint32 id, const std::function<QPoint(const QRect &frame)> &to);

    XDesktop desktop_;
    int titleFont_ = kUsualTitleFont;
    // The programs of each test, on a runtime folder of its own.
    std::unique_ptr<DesktopPrograms> programs_;
    QList<qint64> otherPids_;
};

void TstDesktopFrames::initTestCase()
{
    QString why;
    const QSize screen = testsupport::testScreenSize();
    if (!desktop_.start(screen, &why))
        QFAIL(qPrintable(why));
    QCOMPARE(desktop_.workArea().size(), screen);
}

void TstDesktopFrames::init()
{
    programs_ = std::make_unique<DesktopPrograms>(desktop_);
    QVERIFY(programs_->valid());
}

void TstDesktopFrames::cleanup()
{
    // The next test starts on an empty desktop with the usual title bars, and a window manager
    // that runs.
    desktop_.resumeManager();
    programs_.reset();
    // A program that restarted itself is ended by its process id (ours alone).
    for (qint64 pid : otherPids_)
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-9"), QString::number(pid)});
    otherPids_.clear();
    QString why;
    if (titleFont_ != kUsualTitleFont && desktop_.setTitleFontSize(kUsualTitleFont, &why))
        titleFont_ = kUsualTitleFont;
}

void TstDesktopFrames::cleanupTestCase()
{
    cleanup();
}

void TstDesktopFrames::checkInside(quint32 id, const QString &when)
{
    const XWindow w = desktop_.waitInsideWorkArea(id, kSettleTimeoutMs);
    const QRect work = desktop_.workArea();
    QVERIFY2(w.framed && work.contains(w.frame),
             qPrintable(QStringLiteral("%1: %2 is not inside the work area %3,%4 %5x%6")
                            .arg(when, w.describe())
                            .arg(work.x())
                            .arg(work.y())
                            .arg(work.width())
                            .arg(work.height())));
}

void TstDesktopFrames::checkOneGravity(const GravityWatch &watch, const QString &when)
{
    QVERIFY2(watch.started(), "xprop could not be started");
    // The hints read at the start of the watch are in the file once the spy has read them.
    QTRY_VERIFY_WITH_TIMEOUT(!watch.seen().isEmpty(), kSettleTimeoutMs);
    const QStringList seen = watch.seen();
    QVERIFY2(seen.size() == 1,
             qPrintable(QStringLiteral("%1: the window's places were to be read by %2 in turn")
                            .arg(when, seen.join(QStringLiteral(", then ")))));
}

quint32 TstDesktopFrames::openWithKeys(qint64 pid, quint32 main, const QStringList &keys)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (desktop_.keys(main, keys))
            if (const quint32 opened = waitForOtherWindow(pid, main, kDesktopWindowTimeoutMs / 4))
                return opened;
        desktop_.keys(main, {QStringLiteral("Escape"), QStringLiteral("Escape")});
    }
    return 0;
}

quint32 TstDesktopFrames::waitForOtherWindow(qint64 pid, quint32 main, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        for (quint32 id : desktop_.windowsOfProcess(pid))
            if (id != main && desktop_.window(id).framed)
                return id;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return 0;
}

bool TstDesktopFrames::startFresh(const QString &name, QTemporaryDir &home, QProcess **program)
{
    if (!DesktopPrograms::freshProgramFolder(home))
        return false;
    QProcess *p = programs_->start(name, home.path());
    if (program)
        *program = p;
    return p->waitForStarted(10000);
}

quint32 TstDesktopFrames::startEntry(QTemporaryDir &home, QProcess **program)
{
    if (!startFresh(QStringLiteral("prjVek98"), home, program))
        return 0;
    return desktop_.waitForFramed(QStringLiteral("^Users[0-9]+$"), kDesktopWindowTimeoutMs);
}

void TstDesktopFrames::retitle(quint32 id, int points)
{
    const int before = titleHeight(desktop_.window(id));
    QString why;
    QVERIFY2(desktop_.setTitleFontSize(points, &why), qPrintable(why));
    titleFont_ = points;
    QTRY_VERIFY2_WITH_TIMEOUT(titleHeight(desktop_.window(id)) != before,
                              qPrintable(QStringLiteral("the title bar never changed: ") +
                                         desktop_.window(id).describe()),
                              kSettleTimeoutMs);
}

Placement
TstDesktopFrames::movedByOperatorStays(quint32 id,
                                       const std::function<QPoint(const QRect &frame)> &to)
{
    // A window that opens maximised the operator restores first, through the manager.
    restoreByOperator(id);
    if (QTest::currentTestFailed())
        return {};
    // He moves it once it lies still: a busy manager may still be answering the program's own
    // requests of its fit, which would carry the window on from where he put it.
    waitUntilStill(id);
    if (QTest::currentTestFailed())
        return {};
    const Placement left = moveByOperator(id, to(desktop_.window(id).frame));
    if (QTest::currentTestFailed())
        return {};
    checkStays(id, left, QStringLiteral("moved by the operator"));
    if (QTest::currentTestFailed())
        return {};
    QTest::qWait(kLongAfterMs);
    retitle(id, kLargeTitleFont);
    if (QTest::currentTestFailed())
        return {};
    checkStays(id, left, QStringLiteral("title bars grown after the operator's move"));
    return left;
}

void TstDesktopFrames::waitUntilStill(quint32 id)
{
    const QDeadlineTimer deadline(kSettleTimeoutMs);
    Placement last = placementOf(desktop_.window(id));
    QElapsedTimer still;
    still.start();
    while (still.elapsed() < kDesktopQuietMs) {
        QVERIFY2(!deadline.hasExpired(), qPrintable(QStringLiteral("the window never lay still: ") +
                                                    desktop_.window(id).describe()));
        QTest::qWait(100);
        const Placement now = placementOf(desktop_.window(id));
        if (now.client != last.client || now.frame != last.frame) {
            last = now;
            still.restart();
        }
    }
}

Placement TstDesktopFrames::moveByOperator(quint32 id, const QPoint &to)
{
    const XWindow before = desktop_.window(id);
    bool ok = false;
    desktop_.tool(QStringLiteral("xdotool"),
                  {QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(id),
                   QString::number(to.x()), QString::number(to.y())},
                  &ok);
    [&] {
        QVERIFY(ok);
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.window(id).frame.topLeft() != before.frame.topLeft(),
                                 kSettleTimeoutMs);
    }();
    return placementOf(desktop_.window(id));
}

void TstDesktopFrames::checkStays(quint32 id, const Placement &left, const QString &when)
{
    QTest::qWait(kDesktopQuietMs);
    const XWindow now = desktop_.window(id);
    QVERIFY2(placementOf(now).keptBy(left),
             qPrintable(QStringLiteral("%1: %2 was moved from where the operator left it, client "
                                       "%3,%4 %5x%6 in a frame from %7,%8")
                            .arg(when, now.describe())
                            .arg(left.client.x())
                            .arg(left.client.y())
                            .arg(left.client.width())
                            .arg(left.client.height())
                            .arg(left.frame.x())
                            .arg(left.frame.y())));
}

void TstDesktopFrames::shoot(const QString &name)
{
    if (qEnvironmentVariableIsEmpty("TRIAL_GRAB_DIR"))
        return;
    const QString file = programs_->runtimeFile(name + QStringLiteral(".png"));
    if (desktop_.screenshot(file))
        testsupport::keepFile(file, QStringLiteral("%1-desktop-%2x%3.png")
                                        .arg(name)
                                        .arg(desktop_.size().width())
                                        .arg(desktop_.size().height()));
}

quint32 TstDesktopFrames::startScoring(QTemporaryDir &home, QProcess **program)
{
    if (!startFresh(QStringLiteral("Pk98Project"), home, program))
        return 0;
    // No card reader answers: the program says so first, and the operator presses Enter.
    const quint32 noReader =
        desktop_.waitForFramed(QStringLiteral("^COM"), kDesktopWindowTimeoutMs);
    if (!noReader || !desktop_.keys(noReader, {QStringLiteral("Return")})) {
        qWarning("the box telling that no card reader was found never showed");
        return 0;
    }
    return desktop_.waitForFramed(QStringLiteral("^Pakal98$"), kDesktopWindowTimeoutMs);
}

void TstDesktopFrames::restoreByOperator(quint32 id)
{
    if (!desktop_.window(id).maximised)
        return;
    bool ok = false;
    desktop_.tool(QStringLiteral("wmctrl"),
                  {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(id),
                   QStringLiteral("-b"), QStringLiteral("remove,maximized_vert,maximized_horz")},
                  &ok);
    QVERIFY(ok);
    QTRY_VERIFY_WITH_TIMEOUT(!desktop_.window(id).maximised, kSettleTimeoutMs);
    checkInside(id, QStringLiteral("restored by the operator"));
}

void TstDesktopFrames::maximiseByOperator(quint32 id)
{
    bool ok = false;
    desktop_.tool(QStringLiteral("wmctrl"),
                  {QStringLiteral("-i"), QStringLiteral("-r"), QString::number(id),
                   QStringLiteral("-b"), QStringLiteral("add,maximized_vert,maximized_horz")},
                  &ok);
    QVERIFY(ok);
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.window(id).maximised, kSettleTimeoutMs);
}

void TstDesktopFrames::scoringWindow()
{
    QTemporaryDir home;
    QProcess *program = nullptr;
    const quint32 main = startScoring(home, &program);
    QVERIFY2(main, "the scoring program's main window never showed framed");
    const GravityWatch gravity(desktop_, main, programs_->runtimeFile(QStringLiteral("gravity")));
    checkInside(main, QStringLiteral("started"));
    shoot(QStringLiteral("Pk98Project"));

    // The operator opens the sample meeting through the file dialog: the window fits itself
    // around the score card.
    const quint32 fileDialog = openWithKeys(program->processId(), main, {QStringLiteral("ctrl+o")});
    QVERIFY2(fileDialog, "no file dialog showed");
    QVERIFY(desktop_.type(fileDialog, home.filePath(QStringLiteral("VekData/Sample.vek"))));
    QVERIFY(desktop_.keys(fileDialog, {QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.window(main).title == QStringLiteral("Sample"),
                             kDesktopWindowTimeoutMs);
    checkInside(main, QStringLiteral("meeting opened"));
    shoot(QStringLiteral("Pk98Project-opened"));

    // 設定項目 → 減点スコアのカスタム設定, then its OK button clicked: the window fits again.
    const quint32 display =
        openWithKeys(program->processId(), main, {QStringLiteral("alt+c"), QStringLiteral("c")});
    QVERIFY(display);
    QVERIFY(desktop_.window(display).title.endsWith(QStringLiteral("表示設定")));
    // OK: the fifth button of the row at the bottom (twips 5160,3660, 1200 × 375).
    const int okX = (5160 + 600) / 15, okY = (3660 + 187) / 15;
    bool clicked = false;
    desktop_.tool(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--window"),
                   QString::number(display), QString::number(okX), QString::number(okY),
                   QStringLiteral("click"), QStringLiteral("1")},
                  &clicked);
    QVERIFY(clicked);
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.windowsNamed(QStringLiteral("表示設定$")).isEmpty(),
                             kDesktopWindowTimeoutMs);
    checkInside(main, QStringLiteral("score display OK"));
    checkOneGravity(gravity, QStringLiteral("started, meeting opened, score display OK"));
}

void TstDesktopFrames::scoringWindowMovedByOperator()
{
    QTemporaryDir home;
    const quint32 main = startScoring(home);
    QVERIFY2(main, "the scoring program's main window never showed framed");
    checkInside(main, QStringLiteral("started"));
    // Where the operator puts the window, it stays, also when the manager's title bars grow
    // long after.
    const Placement left = movedByOperatorStays(
        main, [](const QRect &frame) { return QPoint(frame.x() > 40 ? 20 : 60, 60); });
    if (QTest::currentTestFailed())
        return;

    // 表示ｻｲｽﾞ → 標準 (1024×788)(&M), or 縮小 (800×600)(&S) where that is the size in force: the
    // program lays the window out afresh (minimised meanwhile) and fits it again, and from then
    // on it follows the frame again.
    const std::string ini = (home.path() + QStringLiteral("/Pk98setUp.ini")).toStdString();
    const bool standardNow =
        QString::fromStdString(platform::profile::getString(ini, "OtherSet", "TrSize")).trimmed() ==
        QStringLiteral("2");
    QVERIFY(desktop_.keys(
        main, {QStringLiteral("alt+s"), standardNow ? QStringLiteral("s") : QStringLiteral("m")}));
    QTRY_VERIFY_WITH_TIMEOUT(!placementOf(desktop_.window(main)).keptBy(left),
                             kDesktopWindowTimeoutMs);
    checkInside(main, QStringLiteral("standard size chosen"));
    // The title bars shrink back: the window, centred in the work area by its frame (or as tall
    // as the work area holds), is fitted again by the smaller frame. The manager alone would
    // keep the frame's corner and the client size.
    QTest::qWait(kLongAfterMs);
    const Placement sized = placementOf(desktop_.window(main));
    retitle(main, kUsualTitleFont);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY2_WITH_TIMEOUT(!placementOf(desktop_.window(main)).keptBy(sized),
                              qPrintable(QStringLiteral("not fitted again by its new frame: ") +
                                         desktop_.window(main).describe()),
                              kSettleTimeoutMs);
    checkInside(main, QStringLiteral("title bars shrunk after the size was chosen"));
}

void TstDesktopFrames::entryWindow()
{
    QTemporaryDir home;
    QProcess *program = nullptr;
    const quint32 main = startEntry(home, &program);
    QVERIFY2(main, "the entry program's main window never showed framed");
    const GravityWatch gravity(desktop_, main, programs_->runtimeFile(QStringLiteral("gravity")));
    checkInside(main, QStringLiteral("started"));
    shoot(QStringLiteral("prjVek98"));

    // Long after the window was fitted, the desktop's theme changes and the manager's title bars
    // grow: the window is fitted again by its new frame.
    QTest::qWait(kLongAfterMs);
    retitle(main, kLargeTitleFont);
    if (QTest::currentTestFailed())
        return;
    checkInside(main, QStringLiteral("title bars grown long after the start"));
    checkOneGravity(gravity, QStringLiteral("started, title bars grown"));
    shoot(QStringLiteral("prjVek98-large-title"));

    // ウィンドウ → 標準 (1024×788)(&M), or 縮小 (800×600)(&S) where that is the size already
    // chosen at the first start: the program asks, and restarts itself at that size.
    const std::string ini = (home.path() + QStringLiteral("/Pk98setUp.ini")).toStdString();
    const bool standardNow =
        QString::fromStdString(platform::profile::getString(ini, "OtherSet", "VekSize"))
            .trimmed() == QStringLiteral("2");
    const QString size = standardNow ? QStringLiteral("1") : QStringLiteral("2");
    const quint32 question = openWithKeys(
        program->processId(), main,
        {QStringLiteral("alt+w"), standardNow ? QStringLiteral("s") : QStringLiteral("m")});
    QVERIFY2(question, "the program asked nothing");
    QVERIFY(desktop_.keys(question, {QStringLiteral("y")}));
    QVERIFY(program->waitForFinished(kDesktopWindowTimeoutMs));
    const QString title = QStringLiteral("^Users[0-9]+$");
    quint32 restarted = 0;
    QTRY_VERIFY_WITH_TIMEOUT((restarted = desktop_.waitForFramed(title, 1000)) != 0,
                             kDesktopWindowTimeoutMs);
    const QString pid = desktop_
                            .tool(QStringLiteral("xdotool"),
                                  {QStringLiteral("getwindowpid"), QString::number(restarted)})
                            .trimmed();
    if (!pid.isEmpty())
        otherPids_.append(pid.toLongLong());
    checkInside(restarted, QStringLiteral("restarted at size ") + size);
    QCOMPARE(QString::fromStdString(platform::profile::getString(ini, "OtherSet", "VekSize")),
             QStringLiteral(" ") + size);
    shoot(QStringLiteral("prjVek98-size") + size);
}

void TstDesktopFrames::entryWindowShownWhileManagerHeldBack()
{
    QTemporaryDir home;
    QVERIFY(DesktopPrograms::freshProgramFolder(home));
    // The window manager is held back (as on a machine too busy to run it) while the program
    // starts: the program names its main window when it has set it up, just before showing it,
    // and the manager frames it only 5 s later.
    QVERIFY(desktop_.pauseManager());
    QProcess *program = programs_->start(QStringLiteral("prjVek98"), home.path());
    QVERIFY(program->waitForStarted(10000));
    const QString title = QStringLiteral("^Users[0-9]+$");
    QList<quint32> named;
    QTRY_VERIFY_WITH_TIMEOUT(!(named = desktop_.windowsNamed(title, false)).isEmpty(),
                             kDesktopWindowTimeoutMs);
    QTest::qWait(5000);
    QVERIFY2(!desktop_.window(named.first()).framed,
             "the window was framed while the window manager was held back");
    QVERIFY(desktop_.resumeManager());

    const quint32 main = desktop_.waitForFramed(title, kDesktopWindowTimeoutMs);
    QVERIFY2(main, "the entry program's main window never showed framed");
    checkInside(main, QStringLiteral("shown while the window manager was held back"));
}

void TstDesktopFrames::entryWindowMovedByOperator()
{
    QTemporaryDir home;
    const quint32 main = startEntry(home);
    QVERIFY2(main, "the entry program's main window never showed framed");
    checkInside(main, QStringLiteral("started"));
    // The operator moves the window near the work area's corner: it stays there, also when the
    // manager's title bars grow long after, although its frame then differs from the one it was
    // fitted by.
    const QPoint corner = desktop_.workArea().topLeft() + QPoint(30, 30);
    movedByOperatorStays(main, [corner](const QRect &frame) {
        return frame.topLeft() == corner ? corner + QPoint(30, 30) : corner;
    });
}

void TstDesktopFrames::entryWindowRestoredByOperator()
{
    QTemporaryDir home;
    const quint32 main = startEntry(home);
    QVERIFY2(main, "the entry program's main window never showed framed");
    checkInside(main, QStringLiteral("started"));
    // The window opens maximised on a small screen; elsewhere the operator maximises it. Either
    // way he restores it, and long after, the manager's title bars grow: the restored window is
    // fitted again by its new frame (a maximise and restore is no move of the operator's).
    const bool openedMaximised = desktop_.window(main).maximised;
    if (!openedMaximised) {
        maximiseByOperator(main);
        if (QTest::currentTestFailed())
            return;
    }
    restoreByOperator(main);
    if (QTest::currentTestFailed())
        return;
    QTest::qWait(kLongAfterMs);
    retitle(main, kLargeTitleFont);
    if (QTest::currentTestFailed())
        return;
    checkInside(main, openedMaximised
                          ? QStringLiteral("title bars grown after the restore of a window opened "
                                           "maximised")
                          : QStringLiteral("title bars grown after a maximise and restore"));
    if (QTest::currentTestFailed())
        return;
    // Fitted as restored: the opening fit, which maximises the window on a small screen, is not
    // made again.
    QTest::qWait(kDesktopQuietMs);
    QVERIFY2(!desktop_.window(main).maximised,
             qPrintable(QStringLiteral("maximised again after the operator restored it: ") +
                        desktop_.window(main).describe()));
    checkInside(main, QStringLiteral("title bars grown, restored window"));
    shoot(QStringLiteral("prjVek98-restored-large-title"));
}

TRIAL_TEST_MAIN_ON_TEST_SCREEN(TstDesktopFrames)
#include "tst_desktop_frames.moc"

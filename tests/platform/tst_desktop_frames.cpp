// Both main programs on a real X server whose window manager draws a title bar and a frame: each
// program is started as a new user starts it (a fresh program folder with the sample masters and
// meeting, no stored window size), and its main window, title bar and frame included, lies
// inside the screen's work area once the manager has framed it; again after a meeting is opened
// and after OK in the score display dialog (scoring program), and after a display size is chosen
// from the window menu, which restarts the entry program. Run once per screen size, each run on
// its own display.
#include "FitCheck.h"
#include "OffscreenScreen.h"
#include "XDesktop.h"

#include "platform/profile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using testsupport::XDesktop;
using testsupport::XWindow;

namespace {

// Generous: the machine running the tests may be busy.
constexpr int kWindowTimeoutMs = 60000;
constexpr int kSettleTimeoutMs = 20000;

} // namespace

class TstDesktopFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void scoringWindow();
    void entryWindow();

private:
    // A fresh program folder holding a copy of the sample files.
    bool freshProgramFolder(QTemporaryDir &home);
    QProcess *startProgram(const QString &name, const QString &home, const QStringList &args = {});
    // The window's frame must be inside the work area (waiting for the program's refit).
    void checkInside(quint32 id, const QString &when);
    // A window of the process other than `main`, once one shows framed; 0 when none came.
    quint32 waitForOtherWindow(qint64 pid, quint32 main, int timeoutMs = kWindowTimeoutMs);
    // Keys to the main window that open another window of the process (a menu command): sent
    // again after Escape when nothing opened, since a busy machine may open a menu only after
    // its item's key has gone by. The window opened, 0 when none did.
    quint32 openWithKeys(qint64 pid, quint32 main, const QStringList &keys);
    void shoot(const QString &name);

    XDesktop desktop_;
    QTemporaryDir runtime_;
    QList<QProcess *> programs_;
    QList<qint64> otherPids_;
};

namespace {

bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

} // namespace

void TstDesktopFrames::initTestCase()
{
    QString why;
    const QSize screen = testsupport::testScreenSize();
    if (!desktop_.start(screen, &why))
        QFAIL(qPrintable(why));
    QVERIFY(runtime_.isValid());
    QCOMPARE(desktop_.workArea().size(), screen);
}

void TstDesktopFrames::cleanupTestCase()
{
    for (QProcess *p : programs_) {
        p->kill();
        p->waitForFinished(5000);
        delete p;
    }
    // A program that restarted itself is ended by its process id (ours alone).
    for (qint64 pid : otherPids_)
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-9"), QString::number(pid)});
}

bool TstDesktopFrames::freshProgramFolder(QTemporaryDir &home)
{
    if (!home.isValid() ||
        !copyFolder(qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples"),
                    home.path()))
        return false;
    // The card reader's ports point at no device, so no serial port of the machine is probed.
    const std::string ini = (home.path() + QStringLiteral("/Pk98setUp.ini")).toStdString();
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     (home.path() + QStringLiteral("/nodev")).toStdString());
    return true;
}

QProcess *TstDesktopFrames::startProgram(const QString &name, const QString &home,
                                         const QStringList &args)
{
    auto *p = new QProcess;
    programs_.append(p);
    QProcessEnvironment env = desktop_.programEnvironment(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("TRIAL_HOME"), home);
    env.insert(QStringLiteral("TRIAL_RUNTIME"), runtime_.path());
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(qEnvironmentVariable("TRIAL_BIN_DIR") + QLatin1Char('/') + name, args);
    return p;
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

quint32 TstDesktopFrames::openWithKeys(qint64 pid, quint32 main, const QStringList &keys)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (desktop_.keys(main, keys))
            if (const quint32 opened = waitForOtherWindow(pid, main, kWindowTimeoutMs / 4))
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

void TstDesktopFrames::shoot(const QString &name)
{
    if (qEnvironmentVariableIsEmpty("TRIAL_GRAB_DIR"))
        return;
    const QString file = runtime_.filePath(name + QStringLiteral(".png"));
    if (desktop_.screenshot(file))
        testsupport::keepFile(file, QStringLiteral("%1-desktop-%2x%3.png")
                                        .arg(name)
                                        .arg(desktop_.size().width())
                                        .arg(desktop_.size().height()));
}

void TstDesktopFrames::scoringWindow()
{
    QTemporaryDir home;
    QVERIFY(freshProgramFolder(home));
    QProcess *program = startProgram(QStringLiteral("Pk98Project"), home.path());
    QVERIFY(program->waitForStarted(10000));
    // No card reader answers: the program says so first, and the operator presses Enter.
    const quint32 noReader = desktop_.waitForFramed(QStringLiteral("^COM"), kWindowTimeoutMs);
    QVERIFY2(noReader, "the box telling that no card reader was found never showed");
    QVERIFY(desktop_.keys(noReader, {QStringLiteral("Return")}));

    const quint32 main = desktop_.waitForFramed(QStringLiteral("^Pakal98$"), kWindowTimeoutMs);
    QVERIFY2(main, "the scoring program's main window never showed framed");
    checkInside(main, QStringLiteral("started"));
    shoot(QStringLiteral("Pk98Project"));

    // The operator opens the sample meeting through the file dialog: the window fits itself
    // around the score card.
    const quint32 fileDialog = openWithKeys(program->processId(), main, {QStringLiteral("ctrl+o")});
    QVERIFY2(fileDialog, "no file dialog showed");
    QVERIFY(desktop_.type(fileDialog, home.filePath(QStringLiteral("VekData/Sample.vek"))));
    QVERIFY(desktop_.keys(fileDialog, {QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.window(main).title == QStringLiteral("Sample"),
                             kWindowTimeoutMs);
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
                             kWindowTimeoutMs);
    checkInside(main, QStringLiteral("score display OK"));

    // Where the operator puts the window, it stays (a maximised window is not moved).
    const XWindow before = desktop_.window(main);
    if (before.maximised)
        return;
    const QPoint put(before.client.x() > 40 ? 20 : 60, 60);
    desktop_.tool(QStringLiteral("xdotool"),
                  {QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(main),
                   QString::number(put.x()), QString::number(put.y())});
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.window(main).client.topLeft() != before.client.topLeft(),
                             kSettleTimeoutMs);
    const QPoint moved = desktop_.window(main).client.topLeft();
    QTest::qWait(1500);
    QCOMPARE(desktop_.window(main).client.topLeft(), moved);
}

void TstDesktopFrames::entryWindow()
{
    QTemporaryDir home;
    QVERIFY(freshProgramFolder(home));
    QProcess *program = startProgram(QStringLiteral("prjVek98"), home.path());
    QVERIFY(program->waitForStarted(10000));

    const QString title = QStringLiteral("^Users[0-9]+$");
    const quint32 main = desktop_.waitForFramed(title, kWindowTimeoutMs);
    QVERIFY2(main, "the entry program's main window never showed framed");
    checkInside(main, QStringLiteral("started"));
    shoot(QStringLiteral("prjVek98"));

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
    QVERIFY(program->waitForFinished(kWindowTimeoutMs));
    quint32 restarted = 0;
    QTRY_VERIFY_WITH_TIMEOUT((restarted = desktop_.waitForFramed(title, 1000)) != 0,
                             kWindowTimeoutMs);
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

TRIAL_TEST_MAIN_ON_TEST_SCREEN(TstDesktopFrames)
#include "tst_desktop_frames.moc"

// Every window the programs show, on a real X server whose window manager (each one the run
// names) draws a title bar and a frame: the operator opens the windows through the programs'
// menus and buttons, as he does, and each window that comes up (a side window, a busy window, a
// dialog, a message box, another program a menu starts) stands with its whole frame, title bar
// included, inside the work area. The programs and how their windows are opened are one table
// (DesktopWindows.json); the windows are not listed: a watch of the X server checks every window of
// the programs from when it maps until it goes, wherever it comes from, and a failure names the
// program, the window, its frame and the work area. Each command is followed by what it opens,
// which the test closes again (the newest window first) before the next command. The mark legend
// reopens where the operator left it. Run once per screen size under each window manager, each run
// on its own display.
#include "DesktopPrograms.h"
#include "FitCheck.h"
#include "TestSupport.h"
#include "XDesktop.h"
#include "XFramesWatch.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace testsupport;

namespace {

// A menu command whose window has not come in this time is given again (keys that went by
// before the menu opened). Generous: on a machine kept busy by a second build a program took more
// than 15 s to open a dialog, which then came up just as the menu was escaped.
constexpr int kCommandTimeoutMs = 60000;
// A window not gone this long after the operator closed it one way is closed the next way.
constexpr int kCloseTimeoutMs = 60000;
// The title of the busy window a program shows while it works.
const QRegularExpression kBusyTitle(QStringLiteral("^準備中$"));

// One command of a program, as the operator gives it in its main window (a row of the table
// DesktopWindows.json, which says what each field holds).
struct Command
{
    QString name;
    QStringList keys;
    QList<QPoint> clicks;
    QString typed;
    QStringList answers;
    QString shows;
};

// A program as the operator starts it on a program folder, and the commands that open its
// windows.
struct Program
{
    QString name, title;
    QStringList args;
    QString beside;
    QList<QPair<QString, QString>> files;
    QList<Command> commands;
};

QStringList texts(const QJsonValue &array)
{
    QStringList all;
    for (const QJsonValue &v : array.toArray())
        all << v.toString();
    return all;
}

// A point of the client area: given in pixels, or as the middle of a control placed in twips
// (1/15 of a pixel).
QPoint clickPoint(const QJsonArray &at)
{
    if (at.size() == 2)
        return QPoint(at[0].toInt(), at[1].toInt());
    const int left = at[0].toInt(), top = at[1].toInt();
    return QPoint((left + at[2].toInt() / 2 + 7) / 15, (top + at[3].toInt() / 2 + 7) / 15);
}

Command commandOf(const QJsonObject &row)
{
    Command c;
    c.name = row.value(u"name").toString();
    c.keys = row.value(u"keys").toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QJsonValue &at : row.value(u"clicks").toArray())
        c.clicks << clickPoint(at.toArray());
    c.typed = row.value(u"typed").toString();
    c.answers = texts(row.value(u"answers"));
    c.shows = row.value(u"shows").toString();
    return c;
}

// The table of the programs (DesktopWindows.json beside this test's source).
const QList<Program> &programs()
{
    static const QList<Program> table = [] {
        QList<Program> all;
        QFile file(qEnvironmentVariable("TRIAL_SOURCE_DIR") +
                   QStringLiteral("/tests/platform/DesktopWindows.json"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the table of programs %s cannot be read", qPrintable(file.fileName()));
        const QJsonArray rows =
            QJsonDocument::fromJson(file.readAll()).object().value(u"programs").toArray();
        for (const QJsonValue &value : rows) {
            const QJsonObject row = value.toObject();
            Program p;
            p.name = row.value(u"program").toString();
            p.title = row.value(u"title").toString();
            p.args = texts(row.value(u"args"));
            p.beside = row.value(u"beside").toString();
            const QJsonObject files = row.value(u"files").toObject();
            for (auto it = files.begin(); it != files.end(); ++it)
                p.files.append({it.key(), it.value().toString()});
            for (const QJsonValue &command : row.value(u"commands").toArray())
                p.commands << commandOf(command.toObject());
            all << p;
        }
        return all;
    }();
    return table;
}

const Program &programNamed(const QString &name)
{
    for (const Program &p : programs())
        if (p.name == name)
            return p;
    qFatal("no program %s in the table", qPrintable(name));
}

} // namespace

class TstDesktopWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void programWindows_data();
    void programWindows();
    void markLegendReopensWhereLeft();
    void windowOffTheWorkAreaIsNamed();

private:
    // The program started on the program folder (its arguments as the table gives them); the
    // boxes it shows while it starts answered with Return. Its main window once framed and the
    // windows stand still, 0 when it never showed.
    quint32 start(const Program &program, const QString &home);
    // The ids of the programs' windows up now.
    QSet<quint32> upNow() const;
    // The windows up now that were not up before, the newest last.
    QList<XFramesWatch::Shown> cameSince(const QSet<quint32> &before) const;
    // Waits until no window came or went for a while.
    void waitQuiet();
    // Gives the command in the main window: its clicks, then its keys.
    void press(quint32 main, const Command &command);
    // The command given in the main window of the program: waits for what it opens, then
    // closes it again.
    void give(const QString &program, quint32 main, const Command &command);
    // Closes the windows that came since `before`, the newest first.
    void closeSince(const QSet<quint32> &before, const QString &after);
    // The failures the watch saw since the last check.
    void checkFrames(const QString &when);
    // Saves a picture of the screen (TRIAL_GRAB_DIR) named after the program and the command.
    void shoot(const QString &program, const QString &command);

    std::unique_ptr<XFramesWatch> watch_;
    // The windows up once the program of programWindows had started.
    QSet<quint32> started_;
    std::unique_ptr<DesktopPrograms> programs_;
};

void TstDesktopWindows::initTestCase()
{
    watch_ = std::make_unique<XFramesWatch>(xDesktop().display());
    QString why;
    QVERIFY2(watch_->start(&why), qPrintable(why));
}

void TstDesktopWindows::init()
{
    programs_ = std::make_unique<DesktopPrograms>(xDesktop());
    QVERIFY(programs_->valid());
}

void TstDesktopWindows::cleanup()
{
    // The windows still up are held to where they stand now.
    watch_->settleNow();
    checkFrames(QStringLiteral("at the end"));
    programs_.reset();
    // Programs a menu started end with the desktop's windows closed.
    for (const XFramesWatch::Shown &w : watch_->shownNow())
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-9"), QString::number(w.pid)});
    QTRY_VERIFY_WITH_TIMEOUT(watch_->shownNow().isEmpty(), kDesktopWindowTimeoutMs);
}

quint32 TstDesktopWindows::start(const Program &program, const QString &home)
{
    QStringList args;
    for (const QString &a : program.args)
        args << a.arg(home);
    QProcess *p = programs_->start(program.name, home, args);
    if (!p->waitForStarted(kDesktopWindowTimeoutMs))
        return 0;
    const QRegularExpression title(program.title);
    const QDeadlineTimer deadline(kDesktopWindowTimeoutMs);
    QSet<quint32> answered;
    while (!deadline.hasExpired()) {
        for (const XFramesWatch::Shown &w : watch_->shownNow()) {
            if (w.pid != p->processId())
                continue;
            if (title.match(w.title).hasMatch()) {
                waitQuiet();
                return w.id;
            }
            // A box while it starts (no card reader answers): the operator presses Enter.
            if (!answered.contains(w.id) && xDesktop().keys(w.id, {QStringLiteral("Return")}))
                answered.insert(w.id);
        }
        QTest::qWait(100);
    }
    return 0;
}

QSet<quint32> TstDesktopWindows::upNow() const
{
    QSet<quint32> ids;
    for (const XFramesWatch::Shown &w : watch_->shownNow())
        ids.insert(w.id);
    return ids;
}

QList<XFramesWatch::Shown> TstDesktopWindows::cameSince(const QSet<quint32> &before) const
{
    QList<XFramesWatch::Shown> came;
    for (const XFramesWatch::Shown &w : watch_->shownNow())
        if (!before.contains(w.id))
            came << w;
    return came;
}

void TstDesktopWindows::waitQuiet()
{
    QSet<quint32> last = upNow();
    QElapsedTimer quiet;
    quiet.start();
    const bool settled = QTest::qWaitFor(
        [&] {
            const QSet<quint32> now = upNow();
            if (now != last) {
                last = now;
                quiet.restart();
            }
            return quiet.elapsed() >= kDesktopQuietMs;
        },
        kDesktopWindowTimeoutMs);
    QVERIFY2(settled, "the windows never stopped coming and going");
}

void TstDesktopWindows::press(quint32 main, const Command &command)
{
    for (const QPoint &at : command.clicks) {
        bool clicked = xDesktop().activate(main);
        if (clicked)
            xDesktop().tool(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), QStringLiteral("--window"),
                             QString::number(main), QString::number(at.x()),
                             QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")},
                            &clicked);
        QVERIFY2(clicked, qPrintable(command.name + QStringLiteral(": the click did not go")));
    }
    if (!command.keys.isEmpty())
        QVERIFY2(xDesktop().keys(main, command.keys),
                 qPrintable(command.name +
                            QStringLiteral(": the keys did not go to the main window (the active "
                                           "window: %1)")
                                .arg(xDesktop().window(xDesktop().activeWindow()).describe())));
}

void TstDesktopWindows::give(const QString &program, quint32 main, const Command &command)
{
    // A window the command before opened late (a box a busy program shows once its work is done,
    // after the windows it showed meanwhile had gone and the test had closed them) is closed
    // first, as the operator closes it before he goes on; the watch has checked it all the same.
    closeSince(started_, command.name + QStringLiteral(", before it"));
    if (QTest::currentTestFailed())
        return;
    const QSet<quint32> before = upNow();
    const qsizetype seenBefore = watch_->seen().size();
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        if (attempt > 0)
            xDesktop().keys(main, {QStringLiteral("Escape"), QStringLiteral("Escape")});
        press(main, command);
        if (QTest::currentTestFailed())
            return;
        opened = QTest::qWaitFor([&] { return !cameSince(before).isEmpty(); }, kCommandTimeoutMs);
    }
    QVERIFY2(opened, qPrintable(command.name + QStringLiteral(": no window came up")));
    waitQuiet();
    if (QTest::currentTestFailed())
        return;
    if (!command.typed.isEmpty()) {
        const QList<XFramesWatch::Shown> came = cameSince(before);
        QVERIFY(xDesktop().type(came.last().id, command.typed));
    }
    for (const QString &answer : command.answers) {
        const QList<XFramesWatch::Shown> came = cameSince(before);
        QVERIFY2(!came.isEmpty(), qPrintable(command.name + QStringLiteral(": no box to answer")));
        QVERIFY(xDesktop().keys(came.last().id, {answer}));
        QVERIFY(QTest::qWaitFor([&] { return !upNow().contains(came.last().id); },
                                kDesktopWindowTimeoutMs));
        waitQuiet();
        if (QTest::currentTestFailed())
            return;
    }
    shoot(program, command.name);
    QStringList came;
    for (const XFramesWatch::Shown &w : cameSince(before))
        came << QStringLiteral("%1 \"%2\"").arg(w.program, w.title);
    qInfo("%s: %s", qPrintable(command.name), qPrintable(came.join(QStringLiteral(", "))));
    closeSince(before, command.name);
    if (QTest::currentTestFailed() || command.shows.isEmpty())
        return;
    const QRegularExpression shows(command.shows);
    const QList<XFramesWatch::Shown> seen = watch_->seenSince(seenBefore);
    QVERIFY2(
        std::any_of(seen.begin(), seen.end(),
                    [&](const XFramesWatch::Shown &w) { return shows.match(w.title).hasMatch(); }),
        qPrintable(command.name + QStringLiteral(": no window \"%1\" came up").arg(command.shows)));
}

void TstDesktopWindows::closeSince(const QSet<quint32> &before, const QString &after)
{
    // Closed as the operator closes it: its frame's close button, else Esc, else Enter (a box
    // that has no answer for the close button).
    const QList<QStringList> ways = {{}, {QStringLiteral("Escape")}, {QStringLiteral("Return")}};
    QHash<quint32, int> tried;
    const QDeadlineTimer deadline(4 * kDesktopWindowTimeoutMs);
    while (!deadline.hasExpired()) {
        const QList<XFramesWatch::Shown> came = cameSince(before);
        if (came.isEmpty())
            return;
        const XFramesWatch::Shown newest = came.last();
        // The busy window goes by itself when the program's work is done; closed meanwhile, the
        // program's box at the end of the work would come up under the next command.
        if (kBusyTitle.match(newest.title).hasMatch()) {
            QVERIFY2(QTest::qWaitFor([&] { return !upNow().contains(newest.id); },
                                     4 * kDesktopWindowTimeoutMs),
                     qPrintable(QStringLiteral("%1: the busy window of %2 never went")
                                    .arg(after, newest.program)));
            continue;
        }
        const int way = tried.value(newest.id, 0);
        QVERIFY2(way < ways.size(),
                 qPrintable(QStringLiteral("%1: the window %2 \"%3\" of %4 would not close")
                                .arg(after)
                                .arg(newest.id)
                                .arg(newest.title, newest.program)));
        tried[newest.id] = way + 1;
        if (way == 0)
            xDesktop().tool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"),
                                                       QString::number(newest.id)});
        else
            xDesktop().keys(newest.id, ways.at(way));
        // Not gone in time: the next way is tried.
        [[maybe_unused]] const bool gone =
            QTest::qWaitFor([&] { return !upNow().contains(newest.id); }, kCloseTimeoutMs);
    }
    QFAIL(qPrintable(after + QStringLiteral(": its windows never all closed")));
}

void TstDesktopWindows::checkFrames(const QString &when)
{
    const QStringList failures = watch_->takeFailures();
    QVERIFY2(failures.isEmpty(),
             qPrintable(QStringLiteral("under %1, %2: ").arg(xDesktop().manager(), when) +
                        failures.join(QStringLiteral("; "))));
}

void TstDesktopWindows::shoot(const QString &program, const QString &command)
{
    if (qEnvironmentVariableIsEmpty("TRIAL_GRAB_DIR"))
        return;
    const QString name =
        QStringLiteral("%1-%2-%3-%4x%5")
            .arg(program, command, xDesktop().manager())
            .arg(xDesktop().size().width())
            .arg(xDesktop().size().height())
            .replace(QRegularExpression(QStringLiteral("[ /→()]+")), QStringLiteral("_")) +
        QStringLiteral(".png");
    const QString file = programs_->runtimeFile(name);
    if (saveScreenPicture(xDesktop().display(), file))
        testsupport::keepFile(file, name);
}

void TstDesktopWindows::programWindows_data()
{
    QTest::addColumn<QString>("program");
    for (const Program &p : programs())
        QTest::newRow(qPrintable(p.name)) << p.name;
}

void TstDesktopWindows::programWindows()
{
    QFETCH(QString, program);
    const Program &p = programNamed(program);
    QTemporaryDir home;
    QVERIFY(DesktopPrograms::freshProgramFolder(home));
    for (const auto &[name, text] : p.files) {
        QFile file(home.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(text.arg(home.path()).toUtf8()) > 0);
    }
    if (!p.beside.isEmpty())
        QVERIFY2(start(programNamed(p.beside), home.path()),
                 qPrintable(p.beside + QStringLiteral("'s window never showed")));
    const quint32 main = start(p, home.path());
    QVERIFY2(main, qPrintable(p.name + QStringLiteral("'s window never showed")));
    checkFrames(p.name + QStringLiteral(" started"));
    if (QTest::currentTestFailed())
        return;
    started_ = upNow();
    const int seenBefore = watch_->seenCount();
    for (const Command &command : p.commands) {
        give(p.name, main, command);
        if (QTest::currentTestFailed())
            return;
        checkFrames(p.name + QStringLiteral(", ") + command.name);
        if (QTest::currentTestFailed())
            return;
    }
    // Every command opened a window of its own at least.
    QVERIFY2(watch_->seenCount() - seenBefore >= p.commands.size(),
             qPrintable(watch_->seen().join("\n")));
}

void TstDesktopWindows::markLegendReopensWhereLeft()
{
    QTemporaryDir home;
    QVERIFY(DesktopPrograms::freshProgramFolder(home));
    const quint32 main = start(programNamed(QStringLiteral("Pk98Project")), home.path());
    QVERIFY2(main, "the scoring program's window never showed with the meeting");
    const QString legendTitle = QStringLiteral("トライアル減点の記号");
    const auto openLegend = [&]() -> quint32 {
        const QSet<quint32> before = upNow();
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0)
                xDesktop().keys(main, {QStringLiteral("Escape"), QStringLiteral("Escape")});
            xDesktop().keys(main, {QStringLiteral("alt+h"), QStringLiteral("m")});
            quint32 legend = 0;
            if (QTest::qWaitFor(
                    [&] {
                        for (const XFramesWatch::Shown &w : cameSince(before))
                            if (w.title == legendTitle)
                                legend = w.id;
                        return legend != 0;
                    },
                    kCommandTimeoutMs))
                return legend;
        }
        return 0;
    };
    // Opened for the first time, the window manager places it (the watch holds it to the work
    // area); the operator moves it and closes it.
    const quint32 first = openLegend();
    QVERIFY2(first, "the mark legend never came up");
    waitQuiet();
    const QRect work = xDesktop().workArea();
    const QPoint to = work.topLeft() + QPoint(work.width() / 3, work.height() / 4);
    bool moved = false;
    xDesktop().tool(QStringLiteral("xdotool"),
                    {QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(first),
                     QString::number(to.x()), QString::number(to.y())},
                    &moved);
    QVERIFY(moved);
    QRect left;
    QElapsedTimer still;
    still.start();
    QVERIFY(QTest::qWaitFor(
        [&] {
            const testsupport::XWindow now = xDesktop().window(first);
            if (now.frame != left) {
                left = now.frame;
                still.restart();
            }
            return still.elapsed() >= kDesktopQuietMs;
        },
        kDesktopWindowTimeoutMs));
    bool closed = false;
    xDesktop().tool(QStringLiteral("wmctrl"),
                    {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(first)}, &closed);
    QVERIFY(closed);
    QTRY_VERIFY_WITH_TIMEOUT(!upNow().contains(first), kDesktopWindowTimeoutMs);
    // Opened again, it stands where he left it.
    const quint32 again = openLegend();
    QVERIFY2(again, "the mark legend never came up again");
    waitQuiet();
    const testsupport::XWindow reopened = xDesktop().window(again);
    QVERIFY2(reopened.frame == left,
             qPrintable(QStringLiteral("under %1 the legend left at %2,%3 reopened as %4")
                            .arg(xDesktop().manager())
                            .arg(left.x())
                            .arg(left.y())
                            .arg(reopened.describe())));
}

// The watch's own failure: a window the operator drags until its title bar is above the screen,
// then closes, is named with its program, title, frame and the work area.
void TstDesktopWindows::windowOffTheWorkAreaIsNamed()
{
    QTemporaryDir home;
    QVERIFY(DesktopPrograms::freshProgramFolder(home));
    const Program &calculator = programNamed(QStringLiteral("Lapsa"));
    const quint32 main = start(calculator, home.path());
    QVERIFY2(main, "the calculator's window never showed");
    bool moved = false;
    xDesktop().tool(QStringLiteral("xdotool"),
                    {QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(main),
                     QStringLiteral("-40"), QStringLiteral("-30")},
                    &moved);
    QVERIFY(moved);
    QTRY_VERIFY_WITH_TIMEOUT(xDesktop().window(main).frame.top() < 0, kDesktopWindowTimeoutMs);
    xDesktop().tool(QStringLiteral("wmctrl"),
                    {QStringLiteral("-i"), QStringLiteral("-c"), QString::number(main)});
    QTRY_VERIFY_WITH_TIMEOUT(!upNow().contains(main), kDesktopWindowTimeoutMs);
    const QStringList failures = watch_->takeFailures();
    const QRect work = xDesktop().workArea();
    const QString workArea = QStringLiteral("the work area %1x%2+%3+%4")
                                 .arg(work.width())
                                 .arg(work.height())
                                 .arg(work.x())
                                 .arg(work.y());
    QVERIFY2(failures.size() == 1 && failures.first().startsWith(QStringLiteral("Lapsa ")) &&
                 failures.first().contains(QStringLiteral("\"所要時間電卓\", frame ")) &&
                 failures.first().contains(workArea) &&
                 failures.first().contains(QStringLiteral("its title bar is above the screen")),
             qPrintable(failures.join(QStringLiteral("; "))));
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstDesktopWindows)
#include "tst_desktop_windows.moc"

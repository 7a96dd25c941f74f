/*
 * Runs a virtual X display with a window manager for the tests, and inspects and steers the
 * windows on it. start() brings up Xvfb, then the manager, and succeeds once the manager frames a
 * probe window; attach() takes a display that already runs. runTestsOnXDesktop() uses both: a
 * first process starts the desktop and runs the same program again, and that second process
 * attaches and runs the tests. Questions go either through command-line tools run by tool() or
 * through one xcb connection, opened when first needed and kept. Keys are sent after activate()
 * has seen the manager make the window active.
 */
#include "XDesktop.h"

#include "OffscreenScreen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/types.h>

namespace testsupport {

namespace {

// How long an X tool may take: on a machine kept busy by parallel builds and test runs a tool
// that answers in milliseconds when idle took over 15 s to start and finish.
constexpr int kToolTimeoutMs = 60000;
// How long the window manager may take to make a window the active one.
constexpr int kActivateTimeoutMs = 120000;

// Reads the number after a label in a tool's output: "Width: 640" gives 640, and a minus sign is
// kept for a window left of or above the screen. A label that is not found gives 0, which the
// caller cannot tell from a real 0.
int numberAfter(const QString &text, const QString &label)
{
    const QRegularExpression re(QRegularExpression::escape(label) +
                                QStringLiteral(R"(\s*(-?\d+))"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// xcb replies come from malloc, so they are released with free() and not delete.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

// Asks the program to end and kills it when it has not done so after 5 s, so a stubborn one holds
// the caller for up to 10 s. One that was not started, or has ended, costs nothing.
void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace

QString XWindow::describe() const
{
    // Each arg() fills the lowest marker left, so the calls have to stay in the order of the
    // numbers.
    return QStringLiteral("window 0x%1 \"%2\": client %3,%4 %5x%6, frame %7,%8 %9x%10%11%12")
        .arg(id, 0, 16)
        .arg(title)
        .arg(client.x())
        .arg(client.y())
        .arg(client.width())
        .arg(client.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(framed ? QString() : QStringLiteral(", not framed"))
        .arg(maximised ? QStringLiteral(", maximised") : QString());
}

XDesktop::~XDesktop()
{
    // The connection is closed while its server still runs.
    if (connection_)
        xcb_disconnect(connection_);
    // A paused manager cannot act on the request to terminate; without this, stop() would wait its
    // 5 s and then kill it.
    if (managerPaused_)
        resumeManager();
    // The manager goes before the server, as it is a client of that display.
    stop(manager_);
    stop(server_);
}

bool XDesktop::start(const QSize &size, QString *why)
{
    size_ = size;
    // -displayfd 1: the server picks a free display and writes its number to standard output.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server_.waitForStarted(10000)) {
        *why = QStringLiteral("the X server Xvfb could not be started (%1); scripts/setup "
                              "installs it (package xvfb)")
                   .arg(server_.errorString());
        return false;
    }
    // The number may arrive in pieces, so it is read up to its newline: "1" followed by "2\n" is
    // display 12, not 1. The loop also ends after 30 s or when the server has exited.
    QByteArray number;
    const QDeadlineTimer deadline(30000);
    while (!number.contains('\n') && !deadline.hasExpired() &&
           server_.state() == QProcess::Running) {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
    }
    number = number.trimmed();
    if (number.isEmpty()) {
        *why = QStringLiteral("the X server Xvfb did not start: %1")
                   .arg(QString::fromLocal8Bit(server_.readAllStandardError()).trimmed());
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    // Both output channels are merged, so that the failure message at the end can quote what the
    // manager printed on either.
    manager_.setProcessChannelMode(QProcess::MergedChannels);
    QStringList managerArgs;
    if (managerName_ == QLatin1String("icewm")) {
        // Its settings and state in a folder of the test's own, not the user's ~/.icewm.
        if (managerConfigDir_.isValid())
            env.insert(QStringLiteral("ICEWM_PRIVCFG"), managerConfigDir_.path());
    } else {
        // The manager reads a copy of the system's settings, so that a test can change its
        // theme.
        managerArgs << QStringLiteral("--sm-disable");
        const QString systemConfig = QStringLiteral("/etc/xdg/openbox/rc.xml");
        // Without the system's file, or when the copy fails, managerConfig_ stays empty: openbox
        // then starts with its own choice of settings, and setTitleFontSize() reports a failure.
        if (managerConfigDir_.isValid() && QFile::exists(systemConfig)) {
            const QString copy = managerConfigDir_.filePath(QStringLiteral("rc.xml"));
            if (QFile::copy(systemConfig, copy)) {
                managerConfig_ = copy;
                managerArgs << QStringLiteral("--config-file") << copy;
            }
        }
    }
    manager_.setProcessEnvironment(env);
    manager_.start(managerName_, managerArgs);
    if (!manager_.waitForStarted(10000)) {
        *why = QStringLiteral("the window manager %1 could not be started (%2); "
                              "scripts/setup installs it (package %1)")
                   .arg(managerName_, manager_.errorString());
        return false;
    }
    // The manager has taken the display once it names its check window on the root window.
    const QDeadlineTimer ready(30000);
    // Tells the two failures apart in the message below: the display not taken, or taken but no
    // window framed. Both waits share the one deadline of 30 s.
    bool named = false;
    while (!ready.hasExpired() && manager_.state() == QProcess::Running) {
        named = tool(QStringLiteral("xprop"),
                     {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id"));
        if (named)
            break;
        QThread::msleep(100);
    }
    // It names it before it has read its settings and theme and begun to take requests; a window
    // mapped in between may stay unmapped for good (openbox drops its map request). The desktop
    // is ready once the manager frames a window of our own.
    if (named && waitForManagerFraming(ready))
        return true;
    *why = QStringLiteral("the window manager %1 did not %2 on the display %3: %4")
               .arg(managerName_,
                    named ? QStringLiteral("frame a window") : QStringLiteral("take the display"),
                    display_, QString::fromLocal8Bit(manager_.readAll()).trimmed());
    return false;
}

// Maps a small window and waits until its parent is no longer the root, which is how a manager
// that puts windows in frames shows that it handles requests. Gives false when the deadline
// passes, the manager exits or the display cannot be reached.
bool XDesktop::waitForManagerFraming(const QDeadlineTimer &deadline) const
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    // The value mask is 0, so override-redirect stays off; with it on, the manager would not be
    // asked about the window and would not frame it.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // The parent of the window: the root until the manager puts it in its frame.
    const auto parent = [c, probe]() -> xcb_window_t {
        const std::unique_ptr<xcb_query_tree_reply_t, FreeReply> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr));
        return tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
    };
    bool framed = false;
    // A map request the manager dropped while starting is never answered: the window is mapped
    // again each second until it is framed.
    QDeadlineTimer again(0);
    // The timer starts expired, so the first round maps the window at once; after that the parent
    // is looked at about every 20 ms and the window mapped again each second.
    while (!deadline.hasExpired() && manager_.state() == QProcess::Running) {
        if (parent() != screen->root) {
            framed = true;
            break;
        }
        if (again.hasExpired()) {
            // Mapping a window that is already mapped does nothing, so it is unmapped first to
            // make each round a new request.
            xcb_unmap_window(c, probe);
            xcb_map_window(c, probe);
            xcb_flush(c);
            again.setRemainingTime(1000);
        }
        QThread::msleep(20);
    }
    // Removed whether framed or not, so that it does not turn up among the windows a test lists.
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return framed;
}

// Only notes the display and size. With no manager process of its own, an attached desktop cannot
// pause the manager, as signalManager() finds no process id, nor change its title font, as there
// is no copy of the settings.
void XDesktop::attach(const QString &display, const QSize &size)
{
    display_ = display;
    size_ = size;
}

namespace {

// Marks the second process. Its presence counts, not its value.
const char *const kDesktopRun = "TRIAL_X_DESKTOP_RUN";

XDesktop &theDesktop()
{
    // Made at the first call and destroyed as the process exits; in the process that started the
    // desktop, that is when the manager and the server are stopped.
    static XDesktop desktop;
    return desktop;
}

} // namespace

const XDesktop &xDesktop()
{
    return theDesktop();
}

// Runs the tests in a second process, because a QApplication connects to its display as it is
// made: DISPLAY and the platform have to be in the environment before that. The first process
// needs no window, makes do with a QCoreApplication, and stays alive to own the server and the
// manager.
int runTestsOnXDesktop(int argc, char *argv[], QObject *(*makeTests)())
{
    const QSize screen = testScreenSize();
    if (qEnvironmentVariableIsSet(kDesktopRun)) {
        QString unused;
        // The first process has accepted the same name from the same variable, so there is no
        // failure to report here.
        theDesktop().setManager(testWindowManager(), &unused);
        theDesktop().attach(qEnvironmentVariable("DISPLAY"), screen);
        QApplication app(argc, argv);
        // Declared after the application and so destroyed before it, as any widgets the tests hold
        // need it alive.
        std::unique_ptr<QObject> tests(makeTests());
        return QTest::qExec(tests.get(), argc, argv);
    }
    QCoreApplication app(argc, argv);
    QString why;
    // The display is started only once the name is accepted; `why` holds the reason of whichever
    // step failed.
    if (!theDesktop().setManager(testWindowManager(), &why) || !theDesktop().start(screen, &why)) {
        std::fprintf(stderr, "FAIL!  : no desktop for the tests: %s\n", qPrintable(why));
        return 1;
    }
    QProcess run;
    QProcessEnvironment env =
        theDesktop().programEnvironment(QProcessEnvironment::systemEnvironment());
    env.insert(QString::fromLatin1(kDesktopRun), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    // The arguments without the program's own name: a run with "-v2 someTest" passes just those
    // two on, so choosing single tests still works.
    run.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    // The run itself has no time limit (-1); only its start has.
    if (!run.waitForStarted(30000) || !run.waitForFinished(-1)) {
        std::fprintf(stderr, "FAIL!  : the tests did not run on the desktop: %s\n",
                     qPrintable(run.errorString()));
        return 1;
    }
    // qExec() returns the number of failed tests, which is passed on. A crash has no such number
    // and counts as 1.
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 1;
}

bool XDesktop::setManager(const QString &name, QString *why)
{
    // A refused name leaves the earlier choice in place. start() takes the accepted name both as
    // the program to run and to choose its settings.
    if (!kWindowManagers.contains(name)) {
        *why = QStringLiteral("no window manager \"%1\" for the tests (%2)")
                   .arg(name, kWindowManagers.join(QStringLiteral(", ")));
        return false;
    }
    managerName_ = name;
    return true;
}

QString testWindowManager()
{
    // A variable that is unset and one that is empty both give the first manager of the list.
    const QString named = qEnvironmentVariable(kWindowManagerVariable);
    return named.isEmpty() ? kWindowManagers.first() : named;
}

bool XDesktop::signalManager(int signal)
{
    const qint64 pid = manager_.processId();
    // The check for a process id above 0 is needed: kill() with 0 would signal the test's whole
    // process group, the test included.
    return pid > 0 && ::kill(pid_t(pid), signal) == 0;
}

bool XDesktop::pauseManager()
{
    // SIGSTOP cannot be caught, so the manager stands still at once and answers nothing until
    // resumeManager(). The flag lets the destructor wake it when a test ends without doing so.
    managerPaused_ = signalManager(SIGSTOP);
    return managerPaused_;
}

bool XDesktop::resumeManager()
{
    const bool resumed = signalManager(SIGCONT);
    // The flag is cleared only when the signal was sent; otherwise the destructor tries once more.
    if (resumed)
        managerPaused_ = false;
    return resumed;
}

// Writes the size into the test's copy of openbox's settings and has the running manager read them
// again. On a failure before the write the file is left as it was.
bool XDesktop::setTitleFontSize(int points, QString *why)
{
    if (managerName_ != QLatin1String("openbox")) {
        *why =
            QStringLiteral("the title bars' font is set only for openbox, not for ") + managerName_;
        return false;
    }
    QFile file(managerConfig_);
    if (managerConfig_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("the window manager's settings could not be read (a copy of "
                              "/etc/xdg/openbox/rc.xml)");
        return false;
    }
    QString config = QString::fromUtf8(file.readAll());
    file.close();
    // The sizes of the fonts of the active and the inactive title bars.
    const QRegularExpression size(
        QStringLiteral(R"(<font place="(?:Active|Inactive)Window">.*?<size>(\d+)</size>)"),
        QRegularExpression::DotMatchesEverythingOption);
    // All matches are gathered before anything is replaced, as their places count in the unchanged
    // text. With sizes "8" at 100 and 300 set to 12, replacing the first one first would move the
    // second to 301.
    QList<QRegularExpressionMatch> sizes;
    for (QRegularExpressionMatchIterator it = size.globalMatch(config); it.hasNext();)
        sizes.append(it.next());
    // Replaced from the last one back, so that the earlier ones keep their places.
    for (auto m = sizes.crbegin(); m != sizes.crend(); ++m)
        config.replace(m->capturedStart(1), m->capturedLength(1), QString::number(points));
    // With no match the loop above changed nothing, so this returns before the file is opened for
    // writing.
    if (sizes.isEmpty()) {
        *why = QStringLiteral("the window manager's settings name no title bar font size");
        return false;
    }
    const QByteArray bytes = config.toUtf8();
    // write() may leave bytes in the file's buffer, so the flush is part of the check: openbox
    // reads the file as soon as it is told to below.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        *why = QStringLiteral("the window manager's settings could not be written");
        return false;
    }
    file.close();
    bool ok = false;
    // This second openbox only passes the request to the one on the display, which tool() names in
    // the environment; the result says that the request went out well, not that the title bars
    // have been redrawn.
    tool(QStringLiteral("openbox"), {QStringLiteral("--reconfigure")}, &ok);
    if (!ok)
        *why = QStringLiteral("the window manager did not take its new settings");
    return ok;
}

QRect XDesktop::workArea() const
{
    // The property holds four numbers for each virtual desktop, and the pattern takes the first
    // four: "= 0, 24, 1280, 1000" gives the area at 0,24 of 1280 by 1000. Without the property the
    // whole screen counts as the work area.
    const QString out =
        tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))")).match(out);
    if (!m.hasMatch())
        return QRect(QPoint(0, 0), size_);
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                 m.captured(4).toInt());
}

QProcessEnvironment XDesktop::programEnvironment(const QProcessEnvironment &base) const
{
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Taken out so that a program started from a Wayland session does not find that session's
    // display beside the test's.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Runs a tool on the test's display, waits for it and returns what it wrote to standard output,
// also when it failed; only `ok` tells a failure from an empty answer. The wait does not handle
// the test's own events.
QString XDesktop::tool(const QString &program, const QStringList &args, bool *ok) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    // The callers look for English labels and read the output as UTF-8, so the user's language
    // must not reach the tools.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    const bool done = p.waitForStarted(kToolTimeoutMs) && p.waitForFinished(kToolTimeoutMs);
    if (!done)
        stop(p);
    // Success takes all three: finished in time, not crashed, exit code 0.
    if (ok)
        *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

namespace {

// Reads one decimal window number a line, as xdotool prints them, and passes over lines that are
// no number.
QList<quint32> idsIn(const QString &out)
{
    QList<quint32> ids;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const quint32 id = line.trimmed().toUInt(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

} // namespace

// The pattern is a regular expression to xdotool, so a plain title matches any longer title that
// contains it. No match gives an empty list, as does a tool that failed without output.
QList<quint32> XDesktop::windowsNamed(const QString &pattern, bool viewableOnly) const
{
    QStringList args{QStringLiteral("search")};
    if (viewableOnly)
        args << QStringLiteral("--onlyvisible");
    return idsIn(tool(QStringLiteral("xdotool"), args << QStringLiteral("--name") << pattern));
}

// Finds windows by the process id they name themselves; one that sets none is not found.
QList<quint32> XDesktop::windowsOfProcess(qint64 pid) const
{
    return idsIn(
        tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(pid)}));
}

// Puts a window's state together from two tools run one after the other, so a window moving
// meanwhile may give a mix of old and new. For a window that is gone the fields stay at 0, empty
// or false.
XWindow XDesktop::window(quint32 id) const
{
    XWindow w;
    w.id = id;
    const QString info =
        tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    w.client = QRect(numberAfter(info, QStringLiteral("Absolute upper-left X:")),
                     numberAfter(info, QStringLiteral("Absolute upper-left Y:")),
                     numberAfter(info, QStringLiteral("Width:")),
                     numberAfter(info, QStringLiteral("Height:")));
    w.viewable = info.contains(QStringLiteral("IsViewable"));
    const QString props =
        tool(QStringLiteral("xprop"),
             {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_FRAME_EXTENTS"),
              QStringLiteral("_NET_WM_NAME"), QStringLiteral("_NET_WM_STATE")});
    const QRegularExpressionMatch extents =
        QRegularExpression(
            QStringLiteral(
                R"(_NET_FRAME_EXTENTS\(CARDINAL\)\s*=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))"))
            .match(props);
    // Without frame extents the frame equals the client area, and `framed` tells that case.
    w.frame = w.client;
    if (extents.hasMatch()) {
        // left, right, top, bottom
        w.framed = true;
        // The property's order (left, right, top, bottom) is not that of adjust(), hence captures
        // 1, 3, 2, 4. A client at 100,124 of 640x480 with extents 4, 4, 24, 4 has its frame at
        // 96,100 of 648x508.
        w.frame.adjust(-extents.captured(1).toInt(), -extents.captured(3).toInt(),
                       extents.captured(2).toInt(), extents.captured(4).toInt());
    }
    // The match runs to the last quote of the line, so a title with quotes in it is not cut short.
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral(R"re(_NET_WM_NAME\([^)]*\)\s*=\s*"(.*)")re"))
            .match(props);
    w.title = name.hasMatch() ? name.captured(1) : QString();
    // Both directions have to be set; a window stretched only in height or only in width does not
    // count.
    w.maximised = props.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) &&
                  props.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
    w.above = props.contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
    return w;
}

// Lists the manager's windows from the bottom to the top, so the last one is uppermost. The ids
// are hexadecimal here: 0x1400003 becomes 20971523.
QList<quint32> XDesktop::stackingOrder() const
{
    const QString out =
        tool(QStringLiteral("xprop"),
             {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quint32> ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out); it.hasNext();)
        ids << it.next().captured().toUInt(nullptr, 16);
    return ids;
}

// Gives the kept connection, opening it at the first call and replacing one that has failed. It
// stays the desktop's own: callers must not disconnect it. Null means no display is set or it
// cannot be reached.
xcb_connection_t *XDesktop::connection() const
{
    if (connection_ && xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
    if (!connection_ && !display_.isEmpty())
        connection_ = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
    return connection_ && !xcb_connection_has_error(connection_) ? connection_ : nullptr;
}

quint32 XDesktop::focusedWindow() const
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    const std::unique_ptr<xcb_get_input_focus_reply_t, FreeReply> reply(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // The server may also answer 0 (no focus) or 1 (focus follows the pointer), neither of which
    // is a window, and the focus may lie on a child of a top-level window.
    return reply ? reply->focus : 0;
}

qint64 XDesktop::processOfWindow(quint32 id) const
{
    xcb_connection_t *c = connection();
    if (!c || id == 0)
        return 0;
    const char name[] = "_NET_WM_PID";
    // The 1 asks only for an atom that exists: if no client has made this name yet, no window can
    // carry the property.
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return 0;
    // Asks for one 32-bit unit, and the check below wants its 4 bytes before reading them; an
    // empty property would have none.
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

// The waits below handle the test's own events meanwhile: the window waited on may be one of the
// test's own process (a window a test builds and shows itself), which places itself only as it
// handles the window manager's events (a window fitted again once the manager has framed it).
quint32 XDesktop::waitForFramed(const QString &pattern, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // Looks at least once, even with a timeout of 0. The limit is checked between rounds, so slow
    // tools can carry the wait beyond it.
    do {
        for (quint32 id : windowsNamed(pattern)) {
            const XWindow w = window(id);
            if (w.viewable && w.framed)
                return id;
        }
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return 0;
}

XWindow XDesktop::waitInsideWorkArea(quint32 id, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // The last reading is returned whether or not the window got inside, so the caller still has
    // to check it, and has its place at hand for a failure message.
    XWindow w = window(id);
    while (!(w.framed && insideWorkArea(w)) && !deadline.hasExpired()) {
        QTest::qWait(100);
        w = window(id);
    }
    return w;
}

// Reads what the manager has written on the root window, unlike focusedWindow(), which asks the
// server where keys go; the two can differ for a moment.
quint32 XDesktop::activeWindow() const
{
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    const char name[] = "_NET_ACTIVE_WINDOW";
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return 0;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

bool XDesktop::activate(quint32 id) const
{
    if (activeWindow() == id)
        return true;
    // Asked of the manager, then waited on: a busy manager may take many seconds to make the
    // window active (xdotool's own wait gives up after 15 s and sends the keys all the same, to
    // whichever window has the focus then). Asked again every few seconds, as the operator clicks
    // again: a program's own request to activate a window it has just shown may reach the
    // manager after this one.
    const QDeadlineTimer deadline(kActivateTimeoutMs);
    QDeadlineTimer askAgain(0);
    while (activeWindow() != id) {
        if (deadline.hasExpired()) {
            qWarning("the window 0x%x never became the active one (the active one: 0x%x)", id,
                     activeWindow());
            return false;
        }
        if (askAgain.hasExpired()) {
            bool asked = false;
            tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(id)},
                 &asked);
            // A failed request ends the wait at once instead of using up the two minutes.
            if (!asked)
                return false;
            askAgain.setRemainingTime(5000);
        }
        QTest::qWait(50);
    }
    return true;
}

bool XDesktop::toWindow(quint32 id, const QStringList &xdotoolArgs) const
{
    // xdotool sends to whichever window has the focus, so nothing is sent unless the window is
    // active. That is checked before the keys, not while they are sent.
    bool ok = activate(id);
    if (ok)
        tool(QStringLiteral("xdotool"), xdotoolArgs, &ok);
    return ok;
}

bool XDesktop::keys(quint32 id, const QStringList &keys) const
{
    // Modifiers held down at that moment are lifted for the keys, so that a plain key does not
    // arrive as a shortcut.
    return toWindow(id, QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                    QStringLiteral("--delay"), QStringLiteral("150")} +
                            keys);
}

bool XDesktop::type(quint32 id, const QString &text) const
{
    // The tool's time limit covers the typing too: at 120 ms a character, 100 characters take
    // about 12 s, and a text near 500 reaches the 60 s, where tool() stops it and the result is
    // false.
    return toWindow(
        id, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("120"), text});
}

bool XDesktop::screenshot(const QString &file) const
{
    bool ok = false;
    // The root window stands for the whole screen, and the ending of the file's name decides the
    // picture's format.
    tool(QStringLiteral("import"),
         {QStringLiteral("-display"), display_, QStringLiteral("-window"), QStringLiteral("root"),
          file},
         &ok);
    return ok;
}

} // namespace testsupport

#pragma once
// A real X server (Xvfb) of one screen size with a window manager (openbox, or IceWM) that frames
// its windows with a title bar and borders, for tests of where programs put their windows and
// where the keys go. Each test
// starts its own server on a free display (-displayfd), so tests run side by side; the programs
// the test starts are given that display and the xcb platform. The windows are looked at and
// driven with the X tools an operator's desktop has (xwininfo, xprop, xdotool, wmctrl).
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct xcb_connection_t;

namespace testsupport {

// One top-level window as the X server and the window manager see it.
struct XWindow
{
    quint32 id = 0;
    QString title;
    QRect client;           // the program's own area, in screen pixels
    QRect frame;            // client grown by the frame the manager reports
    bool framed = false;    // the manager has made its frame (_NET_FRAME_EXTENTS set)
    bool viewable = false;  // mapped and shown
    bool maximised = false; // both maximised states set by the manager
    bool above = false;     // kept above the other windows by the manager (_NET_WM_STATE_ABOVE)
    QString describe() const;
};

// The window managers a desktop can run, the usual one first; a test run names its own in the
// environment variable TRIAL_X_WINDOW_MANAGER (the usual one when unset).
inline const QStringList kWindowManagers = {QStringLiteral("openbox"), QStringLiteral("icewm")};
inline constexpr const char *kWindowManagerVariable = "TRIAL_X_WINDOW_MANAGER";
QString testWindowManager();

class XDesktop
{
public:
    XDesktop() = default;
    ~XDesktop();
    XDesktop(const XDesktop &) = delete;
    XDesktop &operator=(const XDesktop &) = delete;

    // The window manager start() starts (openbox unless told); false with the reason in `why`
    // for one not in kWindowManagers.
    bool setManager(const QString &name, QString *why);
    QString manager() const { return managerName_; }
    // Starts Xvfb with one screen of `size` and the window manager on it; false with the reason
    // in `why` when either cannot start.
    bool start(const QSize &size, QString *why);
    // Uses the desktop already on `display` (started by another process).
    void attach(const QString &display, const QSize &size);
    QString display() const { return display_; }
    QSize size() const { return size_; }
    // The work area the window manager offers (_NET_WORKAREA); the screen when it names none.
    QRect workArea() const;

    // Stops the window manager (SIGSTOP), as a busy machine may hold it back: windows shown
    // meanwhile wait unframed and unmapped. Resumed by resumeManager (SIGCONT), and at the end.
    bool pauseManager();
    bool resumeManager();
    // Gives the title bars the font size in points (the manager's theme; 8 at start) and has the
    // manager take it: every frame's title bar grows or shrinks, as when the desktop's theme
    // changes. False with the reason in `why` when the manager could not take it (openbox only).
    bool setTitleFontSize(int points, QString *why);

    // The environment for a program shown on this desktop (xcb platform, this display).
    QProcessEnvironment programEnvironment(const QProcessEnvironment &base) const;

    // Runs an X tool on this display; its standard output (empty when it failed).
    QString tool(const QString &program, const QStringList &args, bool *ok = nullptr) const;

    // The viewable top-level windows whose title matches `pattern` (a regular expression); with
    // `viewableOnly` false also those not (yet) mapped.
    QList<quint32> windowsNamed(const QString &pattern, bool viewableOnly = true) const;
    // The viewable top-level windows of a process.
    QList<quint32> windowsOfProcess(qint64 pid) const;
    XWindow window(quint32 id) const;
    // The managed windows from the bottom of the stack to its top (_NET_CLIENT_LIST_STACKING).
    QList<quint32> stackingOrder() const;
    // The window with the keyboard focus (0 when none; the root window when the focus follows
    // the pointer), and the process that made a window (_NET_WM_PID; 0 when it names none):
    // asked of the X server directly, in well under a millisecond, so that a test can watch the
    // focus closely.
    quint32 focusedWindow() const;
    qint64 processOfWindow(quint32 id) const;

    // Waits (up to timeoutMs) for a viewable window whose title matches `pattern` and that the
    // manager has framed; 0 when none came.
    quint32 waitForFramed(const QString &pattern, int timeoutMs) const;
    // Waits (up to timeoutMs) until the window's frame lies inside the work area; the window
    // as last seen.
    XWindow waitInsideWorkArea(quint32 id, int timeoutMs) const;
    bool insideWorkArea(const XWindow &w) const { return workArea().contains(w.frame); }

    // The window the manager has made the active one (_NET_ACTIVE_WINDOW; 0 when none).
    quint32 activeWindow() const;
    // Asks the manager to make the window the active one and waits (generously) until it has;
    // false when it did not.
    bool activate(quint32 id) const;

    // Keys to the window (activated first), as xdotool names them ("ctrl+o", "Return").
    bool keys(quint32 id, const QStringList &keys) const;
    // Text typed into the window with the focus, a key every 120 ms as a quick operator types.
    // Typed faster on a busy machine, keys following a Return that moves the focus reached ibus
    // before the program had moved it (ibus answers a key after the program has read the next
    // ones), and the focus's move then dropped what they composed.
    bool type(quint32 id, const QString &text) const;
    // Saves a picture of the whole screen as PNG.
    bool screenshot(const QString &file) const;

private:
    // Activates the window, then runs xdotool with the arguments.
    bool toWindow(quint32 id, const QStringList &xdotoolArgs) const;

    // Maps a window of the test's own until the manager frames it (each second again, until the
    // deadline), then destroys it; whether it was framed.
    bool waitForManagerFraming(const QDeadlineTimer &deadline) const;

    // Sends a signal to the window manager's process.
    bool signalManager(int signal);

    // The test's own connection to the server, made when first needed.
    xcb_connection_t *connection() const;

    mutable xcb_connection_t *connection_ = nullptr;
    QProcess server_;
    QProcess manager_;
    QTemporaryDir managerConfigDir_;
    QString managerName_ = kWindowManagers.first();
    QString managerConfig_; // the manager's settings (a copy of the system's), empty when none
    bool managerPaused_ = false;
    QString display_;
    QSize size_;
};

// Runs a Qt Test program's tests on a desktop of their own: the program, started as usual,
// starts an X desktop of the test screen's size (TRIAL_TEST_SCREEN), with the window manager
// the run names (TRIAL_X_WINDOW_MANAGER, see testWindowManager), and runs itself again on it
// with the xcb platform; that second run makes the QApplication and runs the tests, which reach
// the desktop through xDesktop(). When the desktop cannot start, the run fails and says why.
int runTestsOnXDesktop(int argc, char *argv[], QObject *(*makeTests)());
// The desktop of a test run by runTestsOnXDesktop.
const XDesktop &xDesktop();

} // namespace testsupport

#define TRIAL_TEST_MAIN_ON_X_DESKTOP(TestObject)                                                   \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        return testsupport::runTestsOnXDesktop(argc, argv,                                         \
                                               []() -> QObject * { return new TestObject; });      \
    }

#pragma once
// A real input method for the programs a desktop test starts: a D-Bus session and an ibus daemon
// of the test's own, with the Anthy engine chosen in hiragana mode, for the programs shown on one
// X desktop (XDesktop). Its settings and caches live in a folder of its own. A program typing
// through it is started with programEnvironment() (QT_IM_MODULE=ibus); once its window is active
// and a box that takes the input method has the focus, the keys xdotool sends go through ibus.
#include <QDir>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace testsupport {

class XDesktop;

// Generous limits: the machine running the tests may be busy.
inline constexpr int kImeStartTimeoutMs = 120000;
inline constexpr int kImeToolTimeoutMs = 60000;
// How long a program typed into may take to show what the keys did.
inline constexpr int kImeSettleTimeoutMs = 60000;

// Waits (polling every 200 ms) until `ready` holds; false when it did not within timeoutMs.
bool pollUntil(const std::function<bool()> &ready, int timeoutMs);

class InputMethodSession
{
public:
    InputMethodSession() = default;
    ~InputMethodSession() { stop(); }
    InputMethodSession(const InputMethodSession &) = delete;
    InputMethodSession &operator=(const InputMethodSession &) = delete;

    // Starts the D-Bus session and ibus-daemon and chooses Anthy; false with the reason in `why`
    // (the packages missing, a daemon that ended or never answered, with its log).
    bool start(const XDesktop &desktop, QString *why);
    // The environment of a program that types through this input method.
    QProcessEnvironment programEnvironment() const;
    void stop();

    // The input context that has the focus in ibus (a client's, once its window and a box that
    // takes the input method have the focus; the ibus tools' own before that); empty when ibus
    // does not answer.
    QString focusedContext() const;
    // Activates the program's window and waits until an input context other than `before` (the
    // one focused before the program started) has the focus in ibus: from then on the keys go
    // through ibus to the program. False with the reason in `why`.
    bool waitForProgramFocus(const XDesktop &desktop, quint32 window, const QString &before,
                             QString *why) const;

    QString daemonLog() const;

private:
    // An ibus command line tool run in the session; its output, trimmed (empty when it failed).
    QString ibus(const QStringList &args, bool *ok = nullptr) const;
    bool writeSettings(QString *why);
    bool startBus(QString *why);
    bool startDaemon(QString *why);
    bool chooseAnthy(QString *why);

    QTemporaryDir home_{QDir::homePath() + QStringLiteral("/ibus-XXXXXX")};
    QProcessEnvironment env_;
    QString address_;
    QProcess bus_;
    QProcess daemon_;
};

// A program folder and a runtime folder of the test's own, for one run of a program.
struct ProgramFolders
{
    QTemporaryDir home;
    QTemporaryDir runtime;
    bool valid() const { return home.isValid() && runtime.isValid(); }
    // The environment of a program started on them, its message boxes written to standard error
    // as they come (and answered by their default button).
    QProcessEnvironment environment() const;
};

// The test object of a program typed into through the input method: the session starts with the
// test case (the test fails and says why when it cannot), and the program a test started in
// program_ is ended after each test.
class InputMethodTest : public QObject
{
    Q_OBJECT

protected:
    // Starts the program TRIAL_BIN_DIR/<name> in program_ with the arguments and the environment
    // given (on top of the session's), typing through the input method, or with it off (the
    // toolkit's own composing of dead keys only): the keys the test sends then reach the program
    // as typed. Its window whose title matches `title` once framed and taking the keys (through
    // ibus: the program's input context focused there; without it, or with `boxFocused` false
    // for a window that opens with no box that takes the input method focused: the program's
    // window focused); 0 when not within the limits, with why.
    quint32 startProgram(const QString &name, const QStringList &args,
                         const QProcessEnvironment &extra, const QString &title, bool inputMethod,
                         QString *why, bool boxFocused = true);
    // Ends the program started last, as cleanup() does after each test.
    void endProgram();
    // Keys to the window (activated first), as xdotool names them; the test fails naming them
    // when they could not be sent.
    void sendKeys(quint32 window, const QStringList &keys) const;
    // A window of the program opened by the keys `opening` given to its window `main`, then given
    // the keys `toBox` that put the caret in a box taking the input method: with the input method
    // on, once the program's input context has the focus in ibus (the keys typed next go through
    // it). The window titled `title` once framed; 0 when it never came or never took the focus,
    // with why.
    quint32 openByKeys(quint32 main, const QStringList &opening, const QString &title,
                       const QStringList &toBox, bool inputMethod, QString *why);
    // The message boxes in a program's standard error output, one line each (its other lines are
    // the toolkit's).
    static QStringList boxLines(const QByteArray &errorOutput);

    const XDesktop *desktop_ = nullptr;
    std::unique_ptr<InputMethodSession> ime_;
    std::unique_ptr<QProcess> program_;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
};

} // namespace testsupport

/*
 * Runs a private D-Bus daemon and ibus-daemon as child processes and starts test programs that
 * type through them. The session builds one environment, env_, and adds to it as it goes: the
 * settings file comes first, then the bus, whose address goes into env_, then the ibus daemon and
 * the choice of engine. Test programs receive a copy of that environment, so start() has to
 * succeed before one is launched. Waiting is done by polling, and failures are reported as text in
 * `why`, often with the end of a daemon's log.
 */
#include "InputMethodSession.h"

#include "XDesktop.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace testsupport {

namespace {

constexpr int kPollMs = 200;

// Cuts by bytes, not characters, so a multi-byte character at the cut may decode as a replacement
// character. An unreadable file gives its error text instead, so a failure message still says
// something.
QString tail(const QString &path, int chars = 1500)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(no log: %1)").arg(f.errorString());
    const QByteArray all = f.readAll();
    return QString::fromUtf8(all.right(chars)).trimmed();
}

} // namespace

bool pollUntil(const std::function<bool()> &ready, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it runs at least once even with a timeout of
    // 0, and once more after the last sleep. With a quick condition and 500 ms, the tests fall at
    // about 0, 200, 400 and 600 ms, and the last one gives up. A slow condition is not
    // interrupted.
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

bool InputMethodSession::start(const XDesktop &desktop, QString *why)
{
    if (!home_.isValid()) {
        *why = QStringLiteral("no folder for the input method's settings: %1")
                   .arg(home_.errorString());
        return false;
    }
    env_ = desktop.programEnvironment(QProcessEnvironment::systemEnvironment());
    env_.insert(QStringLiteral("HOME"), home_.path());
    // The XDG folders are set as well as HOME because values inherited from the user's environment
    // would take precedence over HOME.
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    env_.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    env_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // The engine is a Python program of the system, with the system's GObject bindings: it runs
    // on the system's Python, not on one the user's PATH puts first.
    env_.insert(QStringLiteral("PATH"),
                QStringLiteral("/usr/bin:/bin:") + env_.value(QStringLiteral("PATH")));
    // The settings from a key file of the session's own, read by ibus and by the engine.
    env_.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    // The order matters: the daemon reads the settings, and startDaemon() copies env_ after
    // startBus() has put the bus address in it. The first failure ends the chain; what already
    // runs is ended by stop(), at the latest from the destructor.
    return writeSettings(why) && startBus(why) && startDaemon(why) && chooseAnthy(why);
}

QProcessEnvironment InputMethodSession::programEnvironment() const
{
    // address_ is empty until startDaemon() has filled it. Dropping LC_ALL lets the program follow
    // the other locale variables inherited from the test, while the daemons and tools keep
    // C.UTF-8.
    QProcessEnvironment env = env_;
    env.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
    env.insert(QStringLiteral("IBUS_ADDRESS"), address_);
    env.remove(QStringLiteral("LC_ALL"));
    return env;
}

void InputMethodSession::stop()
{
    // The ibus daemon goes first, while the bus it was started on is still there. Each gets 10
    // seconds to end by itself before it is killed. Processes not running are skipped, so a second
    // call or one after a partial start does no harm.
    for (QProcess *p : {&daemon_, &bus_}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(10000)) {
            p->kill();
            p->waitForFinished(10000);
        }
    }
}

QString InputMethodSession::focusedContext() const
{
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(QStringLiteral("dbus-send"),
            {QStringLiteral("--bus=") + address_, QStringLiteral("--print-reply"),
             QStringLiteral("--dest=org.freedesktop.IBus"), QStringLiteral("/org/freedesktop/IBus"),
             QStringLiteral("org.freedesktop.IBus.CurrentInputContext")});
    if (!p.waitForStarted(kImeToolTimeoutMs) || !p.waitForFinished(kImeToolTimeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    // Takes the quoted path out of the printed reply: object path "/a/b_3" gives /a/b_3. Without
    // such text the result is empty, the same as for a tool that timed out.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("object path \"([^\"]+)\""))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1) : QString();
}

bool InputMethodSession::waitForProgramFocus(const XDesktop &desktop, quint32 window,
                                             const QString &before, QString *why) const
{
    if (!desktop.activate(window)) {
        *why = QStringLiteral("the program's window could not be activated");
        return false;
    }
    QString now;
    if (!pollUntil(
            [&] {
                now = focusedContext();
                // An empty answer does not count as a change. With `before` ending in _1, the
                // answers "" and _1 keep the wait going and _4 ends it.
                return !now.isEmpty() && now != before;
            },
            kImeStartTimeoutMs)) {
        *why = QStringLiteral("the program's input context never took the focus in ibus (%1, "
                              "before the program %2); ibus: %3")
                   .arg(now, before, daemonLog());
        return false;
    }
    return true;
}

QString InputMethodSession::daemonLog() const
{
    return tail(home_.filePath(QStringLiteral("ibus-daemon.log")));
}

QString InputMethodSession::ibus(const QStringList &args, bool *ok) const
{
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(QStringLiteral("ibus"), args);
    const bool done = p.waitForStarted(kImeToolTimeoutMs) && p.waitForFinished(kImeToolTimeoutMs);
    if (!done) {
        // The tool is ended here so that the local QProcess is not destroyed while its program
        // still runs.
        p.kill();
        p.waitForFinished(5000);
    }
    if (ok)
        *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool InputMethodSession::writeSettings(QString *why)
{
    // GLib's keyfile backend looks for this path below XDG_CONFIG_HOME, so the "config" part must
    // stay the same as in start().
    const QString folder = home_.filePath(QStringLiteral("config/glib-2.0/settings"));
    QFile f(folder + QStringLiteral("/keyfile"));
    // Group names are the settings paths without their outer slashes, and values are in GVariant
    // text form, which is why the strings keep their quotes.
    const QByteArray settings = "[org/freedesktop/ibus/engine/anthy/common]\n"
                                "input-mode=0\n" // hiragana
                                "\n"
                                "[desktop/ibus/general]\n"
                                "preload-engines=['anthy']\n"
                                "engines-order=['anthy']\n";
    // The folder must exist before the open, since QFile creates none. The flush brings out write
    // errors that buffering would otherwise hide until the file closes.
    if (!QDir().mkpath(folder) || !f.open(QIODevice::WriteOnly) ||
        f.write(settings) != settings.size() || !f.flush()) {
        *why = QStringLiteral("the input method's settings could not be written to %1: %2")
                   .arg(f.fileName(), f.errorString());
        return false;
    }
    return true;
}

bool InputMethodSession::startBus(QString *why)
{
    bus_.setProcessEnvironment(env_);
    bus_.setStandardErrorFile(home_.filePath(QStringLiteral("dbus-daemon.log")));
    // With --nofork the daemon stays this object's child, so state() and stop() apply to it.
    // Standard output remains a pipe for the address, while errors go to the log.
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
    if (!bus_.waitForStarted(kImeToolTimeoutMs)) {
        *why = QStringLiteral("dbus-daemon could not be started: %1").arg(bus_.errorString());
        return false;
    }
    QByteArray out;
    // The address may come in pieces, so output is gathered until a newline. A daemon that ended
    // also stops the polling; with nothing printed, the empty address below then counts as the
    // failure, without waiting out the full limit.
    const bool told = pollUntil(
        [&] {
            bus_.waitForReadyRead(kPollMs);
            out += bus_.readAllStandardOutput();
            return out.contains('\n') || bus_.state() == QProcess::NotRunning;
        },
        kImeStartTimeoutMs);
    const QString address = QString::fromUtf8(out).trimmed();
    if (!told || address.isEmpty()) {
        *why = QStringLiteral("the session's dbus-daemon never told its address: %1")
                   .arg(tail(home_.filePath(QStringLiteral("dbus-daemon.log"))));
        return false;
    }
    env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    return true;
}

bool InputMethodSession::startDaemon(QString *why)
{
    daemon_.setProcessEnvironment(env_);
    // Merging the channels puts the daemon's errors in the same file as its output, the one
    // daemonLog() reads.
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    daemon_.setStandardOutputFile(home_.filePath(QStringLiteral("ibus-daemon.log")));
    daemon_.start(QStringLiteral("ibus-daemon"),
                  {QStringLiteral("--panel=disable"), QStringLiteral("--emoji-extension=disable"),
                   // A socket whose name is short enough for every client's D-Bus library (one
                   // in a folder of the test's home may be too long a name for it).
                   QStringLiteral("--address=unix:tmpdir=") + QDir::tempPath(),
                   QStringLiteral("--verbose")});
    if (!daemon_.waitForStarted(kImeToolTimeoutMs)) {
        *why = QStringLiteral("ibus-daemon could not be started (the packages ibus and "
                              "ibus-anthy, scripts/setup): %1")
                   .arg(daemon_.errorString());
        return false;
    }
    // The daemon answers once it has read its engines; Anthy's is listed by running it.
    QString engines;
    const bool listed = pollUntil(
        [&] {
            if (daemon_.state() == QProcess::NotRunning)
                return true;
            engines = ibus({QStringLiteral("list-engine")});
            // Matches a line whose first word is exactly anthy: "anthy - Anthy" fits, "anthy-x"
            // does not. Leading blanks are optional because ibus() trims them from the first line.
            return engines.contains(QRegularExpression(QStringLiteral("^\\s*anthy\\s"),
                                                       QRegularExpression::MultilineOption));
        },
        kImeStartTimeoutMs);
    // Tested before `listed`, which is also true when the polling stopped because the daemon
    // ended.
    if (daemon_.state() == QProcess::NotRunning) {
        *why = QStringLiteral("ibus-daemon ended at start: %1").arg(daemonLog());
        return false;
    }
    if (!listed) {
        *why = QStringLiteral("ibus-daemon never offered the Anthy engine (package ibus-anthy); "
                              "it lists \"%1\"; its log: %2")
                   .arg(engines.left(300), daemonLog());
        return false;
    }
    address_ = ibus({QStringLiteral("address")});
    // The tool can print the text "(null)" in place of an address, so being non-empty is not
    // enough.
    if (address_.isEmpty() || address_ == QLatin1String("(null)")) {
        *why = QStringLiteral("ibus-daemon tells no address: %1").arg(daemonLog());
        return false;
    }
    return true;
}

bool InputMethodSession::chooseAnthy(QString *why)
{
    QString engine;
    const bool chosen = pollUntil(
        [&] {
            // Asks before it sets, and success comes only from the answer: a request to switch is
            // confirmed by the next round's question, or repeated if it did not take.
            if ((engine = ibus({QStringLiteral("engine")})) == QLatin1String("anthy"))
                return true;
            ibus({QStringLiteral("engine"), QStringLiteral("anthy")});
            return false;
        },
        kImeStartTimeoutMs);
    if (!chosen) {
        *why = QStringLiteral("ibus never took the Anthy engine (its engine: \"%1\"); its log: %2")
                   .arg(engine, daemonLog());
        return false;
    }
    return true;
}

void InputMethodTest::initTestCase()
{
    desktop_ = &xDesktop();
    ime_ = std::make_unique<InputMethodSession>();
    QString why;
    QVERIFY2(ime_->start(*desktop_, &why),
             qPrintable(QStringLiteral("the input method could not be started: ") + why));
}

void InputMethodTest::cleanupTestCase()
{
    // The program is ended before the session it types through; resetting ime_ then runs stop() in
    // its destructor.
    cleanup();
    ime_.reset();
}

void InputMethodTest::cleanup()
{
    endProgram();
}

void InputMethodTest::endProgram()
{
    if (program_) {
        // Killed rather than asked to close, so no question on closing can hold up the tests.
        program_->kill();
        program_->waitForFinished(kImeToolTimeoutMs);
        program_.reset();
    }
}

QProcessEnvironment ProgramFolders::environment() const
{
    // Starts empty and holds just these three variables; startProgram() lays them over the
    // session's environment. The temporary folders go away with this object, so it must outlive
    // the program using them.
    QProcessEnvironment env;
    env.insert(QStringLiteral("TRIAL_HOME"), home.path());
    env.insert(QStringLiteral("TRIAL_RUNTIME"), runtime.path());
    env.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    return env;
}

void InputMethodTest::sendKeys(quint32 window, const QStringList &keys) const
{
    // A failed check returns from this method only; the calling test function carries on with its
    // next statement.
    QVERIFY2(desktop_->keys(window, keys), qPrintable(keys.join(QLatin1Char(' '))));
}

quint32 InputMethodTest::openByKeys(quint32 main, const QStringList &opening, const QString &title,
                                    const QStringList &toBox, bool inputMethod, QString *why)
{
    // Read before any key is sent: if the new window's context were already focused, it would be
    // taken for the old one and the wait below would run to its limit.
    const QString before = ime_->focusedContext();
    if (!desktop_->keys(main, opening)) {
        *why = opening.join(QLatin1Char(' ')) + QStringLiteral(" could not be sent");
        return 0;
    }
    const quint32 window = desktop_->waitForFramed(title, kImeStartTimeoutMs);
    if (!window) {
        *why = opening.join(QLatin1Char(' ')) + QStringLiteral(" never opened a window titled ") +
               title;
        return 0;
    }
    if (!desktop_->keys(window, toBox)) {
        *why = toBox.join(QLatin1Char(' ')) + QStringLiteral(" could not be sent");
        return 0;
    }
    if (inputMethod && !ime_->waitForProgramFocus(*desktop_, window, before, why))
        return 0;
    return window;
}

QStringList InputMethodTest::boxLines(const QByteArray &errorOutput)
{
    QStringList boxes;
    // Matching lines are kept whole, prefix included: "MSGBOX a\nnoise\n" gives the single entry
    // "MSGBOX a".
    for (const QByteArray &line : errorOutput.split('\n'))
        if (line.startsWith("MSGBOX "))
            boxes << QString::fromUtf8(line);
    return boxes;
}

quint32 InputMethodTest::startProgram(const QString &name, const QStringList &args,
                                      const QProcessEnvironment &extra, const QString &title,
                                      bool inputMethod, QString *why, bool boxFocused)
{
    endProgram();
    program_ = std::make_unique<QProcess>();
    QProcessEnvironment env = ime_->programEnvironment();
    if (!inputMethod)
        env.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("compose"));
    // Applied last, so a variable in `extra` wins over the session's, QT_IM_MODULE included.
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    program_->setProcessEnvironment(env);
    // Forwards standard output to the test's own, but keeps standard error readable from program_,
    // where boxLines() can be given it.
    program_->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    const QString before = ime_->focusedContext();
    program_->start(qEnvironmentVariable("TRIAL_BIN_DIR") + QLatin1Char('/') + name, args);
    if (!program_->waitForStarted(kImeToolTimeoutMs)) {
        *why = QStringLiteral("%1 did not start: %2").arg(name, program_->errorString());
        return 0;
    }
    const quint32 window = desktop_->waitForFramed(title, kImeStartTimeoutMs);
    if (!window) {
        *why = QStringLiteral("%1 never showed a window titled %2").arg(name, title);
        return 0;
    }
    if (inputMethod && boxFocused)
        return ime_->waitForProgramFocus(*desktop_, window, before, why) ? window : 0;
    // Without an ibus context to wait for, focus is judged by process: any focused window
    // belonging to the program's pid will do, not just the one found by title.
    const qint64 pid = program_->processId();
    if (!desktop_->activate(window) ||
        !pollUntil([&] { return desktop_->processOfWindow(desktop_->focusedWindow()) == pid; },
                   kImeStartTimeoutMs)) {
        *why = QStringLiteral("%1's window never had the focus").arg(name);
        return 0;
    }
    return window;
}

} // namespace testsupport

/*
 * Prepares a program at its start: Japanese locale and Qt texts, keyboard rules, an orderly end on
 * SIGTERM and SIGINT, and the minimized-start request. A signal travels from its handler through a
 * socket pair to a notifier in the event loop, which unregisters the windows and ends the loop.
 * The results stay in file-level variables that the two query functions read.
 */
#include "ProgramStart.h"

#include "KeyboardRules.h"
#include "messaging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

bool startedMinimized = false;
int signalEnding = 0;

// The signal handler only writes the signal's number here; the event loop does the rest.
int signalSocket[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write are allowed. errno is
// put back because the interrupted code may be about to read it.
extern "C" void noteSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    const int savedErrno = errno;
    // A full socket already holds a signal waiting for the event loop: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(signalSocket[1], &byte, 1);
    errno = savedErrno;
}

void endAfterSignal()
{
    unsigned char byte = 0;
    if (::read(signalSocket[0], &byte, 1) != 1)
        return;
    // Recorded before the loop ends, so code running after it can ask endingSignal().
    signalEnding = int(byte);
    messaging::WindowRegistration::unregisterAll();
    // The shell's convention for death by signal: SIGTERM, 15, gives exit code 143.
    QCoreApplication::exit(128 + int(byte));
}

} // namespace

void useJapaneseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
}

bool loadJapaneseTranslation(QCoreApplication &app)
{
    useJapaneseLocale();
    // The application owns the translator once it is loaded; on failure it is deleted at once.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void endCleanlyOnSignals(QCoreApplication &app)
{
    // A second call finds the sockets in place and changes nothing.
    if (signalSocket[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSocket) != 0) {
        qWarning("cannot watch for termination signals");
        return;
    }
    ::fcntl(signalSocket[1], F_SETFL, ::fcntl(signalSocket[1], F_GETFL) | O_NONBLOCK);
    // Sockets and notifier come before the handlers, which write to the socket from the first
    // signal on.
    auto *notifier = new QSocketNotifier(signalSocket[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { endAfterSignal(); });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void prepareProgram(QCoreApplication &app)
{
    useJapaneseLocale();
    useKeyboardRules();
    if (!loadJapaneseTranslation(app))
        qWarning("Qt's Japanese translation (qtbase_ja) was not found");
    endCleanlyOnSignals(app);
    startedMinimized = qEnvironmentVariable(kShowMinimizedVariable) == QLatin1String("1");
    // Removed once read, so that programs started from this one do not inherit it.
    qunsetenv(kShowMinimizedVariable);
}

int endingSignal()
{
    return signalEnding;
}

bool firstWindowMinimized()
{
    return startedMinimized;
}

} // namespace platform

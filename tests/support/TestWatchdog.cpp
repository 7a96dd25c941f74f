// Every program that links the test support checks, in its own process, that Qt Test's watchdog
// is the one its test's limit gives it: QTEST_FUNCTION_TIMEOUT at nine tenths of TRIAL_TEST_LIMIT
// (seconds), both handed to the test by trial_test_limit (cmake/Trial.cmake). Whatever changed the
// watchdog on the way (a helper script exporting another value, a cmake -P helper, a wrapper that
// unsets it, code of the test putting it in the environment) fails the test, naming both values.
//
// Qt Test reads the variable with qEnvironmentVariableIntValue when the first test function
// starts (a value it cannot read, or none, gives its own 300 s) and keeps what it read. Qt offers
// no hook there, so the check runs at three moments:
// - when the process starts, before main(): the environment the test was started with;
// - when the application object is made (QTEST_MAIN and the support's main macros make one before
//   the test object): what static initialisers and main() put there before it;
// - when the process ends: what the test object, its initTestCase() or a test function changed
//   (the one road the first two cannot see; a change undone before the end stays unseen).
// It is compiled into every executable that links trial_testsupport (tests/support/CMakeLists.txt),
// so the linker cannot leave it out, whichever main the test has (QTEST_APPLESS_MAIN included).
//
// A process without TRIAL_TEST_LIMIT was started by hand, outside ctest: it has no limit to keep
// and is let be, unless ctest started it all the same (ctest among its ancestors): then its limit
// was taken away on the way.
#include <QCoreApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr const char *kWatchdog = "QTEST_FUNCTION_TIMEOUT";
constexpr const char *kLimit = "TRIAL_TEST_LIMIT";
// Qt Test's watchdog when the variable holds no number above zero.
constexpr long long kQtTestDefaultMs = 5 * 60 * 1000;

// Whether ctest is among the process's ancestors (/proc/<pid>/comm, /proc/<pid>/stat).
bool startedByCtest()
{
    pid_t pid = getppid();
    for (int depth = 0; pid > 1 && depth < 64; ++depth) {
        const std::string proc = "/proc/" + std::to_string(pid);
        std::string name;
        std::getline(std::ifstream(proc + "/comm"), name);
        if (name == "ctest")
            return true;
        std::string stat;
        std::getline(std::ifstream(proc + "/stat"), stat);
        // pid (name) state ppid ...: the name may hold blanks and parentheses.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            return false;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        long parent = 0;
        if (!(rest >> state >> parent))
            return false;
        pid = pid_t(parent);
    }
    return false;
}

// Ends the process at once (its test fails): what is wrong, when it was seen, what to do.
[[noreturn]] void fail(const std::string &problem, const char *when, const char *remedy)
{
    std::fflush(stdout);
    std::fprintf(stderr, "FAIL!  : %s, checked %s: %s\n", problem.c_str(), when, remedy);
    std::fflush(stderr);
    std::_Exit(1);
}

void checkWatchdog(const char *when)
{
    static const char *const kRemedy =
        "a test takes its limit and its watchdog from trial_test_environment (cmake/Trial.cmake) "
        "alone";
    const QByteArray limitText = qgetenv(kLimit);
    const QByteArray watchdogText = qgetenv(kWatchdog);
    const std::string watchdogShown =
        watchdogText.isNull() ? std::string(kWatchdog) + " unset"
                              : std::string(kWatchdog) + "=" + watchdogText.toStdString();
    if (limitText.isNull()) {
        if (startedByCtest())
            fail("ctest started the test without its limit " + std::string(kLimit) +
                     " beside Qt Test's watchdog (" + watchdogShown +
                     "): something on the way took it away",
                 when, kRemedy);
        return;
    }
    bool limitRead = false;
    const int limit = qEnvironmentVariableIntValue(kLimit, &limitRead);
    if (!limitRead || limit <= 0)
        fail("the test's limit " + std::string(kLimit) + "=" + limitText.toStdString() +
                 " is not a number of seconds",
             when, kRemedy);
    // As Qt Test reads it.
    bool watchdogRead = false;
    long long watchdog = qEnvironmentVariableIntValue(kWatchdog, &watchdogRead);
    if (!watchdogRead || watchdog <= 0)
        watchdog = kQtTestDefaultMs;
    const long long wanted = limit * 900LL;
    if (watchdog != wanted)
        fail("Qt Test's watchdog " + watchdogShown + " (" + std::to_string(watchdog) +
                 " ms as Qt Test reads it) is not nine tenths of the test's limit " + kLimit + "=" +
                 std::to_string(limit) + " (" + std::to_string(wanted) + " ms)",
             when, kRemedy);
}

void checkWhenTheApplicationIsMade()
{
    checkWatchdog("when the application object was made");
}

void checkAtTheEnd()
{
    checkWatchdog("when the process ended");
}

// Runs before main(); registers the two later checks.
[[maybe_unused]] const bool kChecked = [] {
    checkWatchdog("when the process started");
    qAddPreRoutine(checkWhenTheApplicationIsMade);
    std::atexit(checkAtTheEnd);
    return true;
}();

} // namespace

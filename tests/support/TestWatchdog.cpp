// Every program that links the test support checks, in its own process, that Qt Test's watchdog
// is the one its test's limit gives it: QTEST_FUNCTION_TIMEOUT at nine tenths of the limit built
// into the program. The limit is built in: CMake writes it into a small source of the program's
// own (trialBuiltInTestLimit, cmake/Trial.cmake), the TIMEOUT that every test registered from the
// program takes, so that nothing between ctest and the test process can change it. The
// environment hands the same limit to the test (TRIAL_TEST_LIMIT, seconds), and the test process
// holds it to the built-in one too. A helper script, a cmake -P helper or a wrapper that changes
// the watchdog, alone or together with the limit in the same proportion, or code of the test
// putting another watchdog in the environment, fails the test, naming the values.
//
// Qt Test reads the variable with qEnvironmentVariableIntValue when the first test function
// starts (a value it cannot read, or none, gives its own 300 s) and keeps what it read. Qt offers
// no hook there, so the check runs at three moments:
// - when the process starts, before main(), after the static initialisers of the program's own
//   sources: the environment the test was started with and what they put there;
// - when the application object is made (QTEST_MAIN and the support's main macros make one before
//   the test object): what static initialisers and main() put there before it;
// - when the process ends: what the test object, its initTestCase() or a test function changed
//   (the one road the first two cannot see; a change undone before the end stays unseen).
// It is compiled once (the object library trial_testwatchdog, tests/support/CMakeLists.txt) and its
// object is linked whole into every executable that links trial_testsupport, so the linker cannot
// leave it out, whichever main the test has (QTEST_APPLESS_MAIN included); the test
// trial_watchdog_check fails on a program that links the test support without it.
//
// A process without TRIAL_TEST_LIMIT was started by hand, outside ctest: it is let be, unless
// ctest started it all the same (ctest among its ancestors): then its limit was taken away on the
// way. What it cannot see: a wrapper that takes the limit away and leaves ctest's process tree (a
// process left to the system looks started by hand), and a watchdog changed inside the test and
// put back before it ends.
#include <QCoreApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// The time limit of every test that runs this program, in seconds (0: no test runs it), which
// CMake writes into a source of the program's own (trial_write_test_limits, cmake/Trial.cmake).
extern const int trialBuiltInTestLimit;
void trialCheckWatchdogAtStart();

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

std::string limitShown(const char *name, long long seconds)
{
    return std::string(name) + "=" + std::to_string(seconds) + " (" +
           std::to_string(seconds * 900) + " ms)";
}

void checkWatchdog(const char *when)
{
    static const char *const kRemedy =
        "a test takes its limit from its program's TIMEOUT (trial_add_test, the same for every "
        "test of one program) and its watchdog from trial_test_environment (cmake/Trial.cmake) "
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
    const int builtIn = trialBuiltInTestLimit;
    if (builtIn <= 0)
        fail("the test was handed the limit " + limitShown(kLimit, limit) +
                 ", but no limit is built into its program: no test is registered with it",
             when, kRemedy);
    const std::string builtInShown = "the limit built into the program, " +
                                     std::to_string(builtIn) + " s (" +
                                     std::to_string(builtIn * 900LL) + " ms)";
    if (limit != builtIn)
        fail("the test's limit " + limitShown(kLimit, limit) + ", beside Qt Test's watchdog " +
                 watchdogShown + ", is not " + builtInShown,
             when, kRemedy);
    // As Qt Test reads it.
    bool watchdogRead = false;
    long long watchdog = qEnvironmentVariableIntValue(kWatchdog, &watchdogRead);
    if (!watchdogRead || watchdog <= 0)
        watchdog = kQtTestDefaultMs;
    if (watchdog != builtIn * 900LL)
        fail("Qt Test's watchdog " + watchdogShown + " (" + std::to_string(watchdog) +
                 " ms as Qt Test reads it) is not nine tenths of " + builtInShown +
                 ", handed to the test as " + limitShown(kLimit, limit),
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

} // namespace

// The first check, before main(), and the two later ones registered: called by the static
// initialiser of the program's built-in limit (cmake/Trial.cmake), whose source comes after the
// program's own on its link line, so that it runs after what their static initialisers did.
void trialCheckWatchdogAtStart()
{
    checkWatchdog("when the process started");
    qAddPreRoutine(checkWhenTheApplicationIsMade);
    std::atexit(checkAtTheEnd);
}

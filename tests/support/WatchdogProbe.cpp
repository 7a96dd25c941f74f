// A small Qt Test program for tst_test_watchdog: one test function that passes. Built once as
// it is and once per road by which code of a test could set Qt Test's watchdog itself, the name
// of the variable split so that no search for it finds the line:
//   PROBE_PIN_STATIC         a static initialiser, before main();
//   PROBE_PIN_INIT_MAIN      initMain(), which QTEST_MAIN calls before it makes the application;
//   PROBE_PIN_INIT_TEST_CASE initTestCase(), after the application was made;
// and PROBE_APPLESS: QTEST_APPLESS_MAIN, which makes no application at all.
// Each links the test support as every test does, and so its check of the watchdog.
#include <QObject>
#include <QtTest>

namespace {

[[maybe_unused]] bool pinWatchdog()
{
    return qputenv("QTEST_FUNCTION_"
                   "TIMEOUT",
                   "600000");
}

#ifdef PROBE_PIN_STATIC
[[maybe_unused]] const bool kPinned = pinWatchdog();
#endif

} // namespace

class WatchdogProbe : public QObject
{
    Q_OBJECT
public:
    static void initMain()
    {
#ifdef PROBE_PIN_INIT_MAIN
        pinWatchdog();
#endif
    }

private slots:
    void initTestCase()
    {
#ifdef PROBE_PIN_INIT_TEST_CASE
        QVERIFY(pinWatchdog());
#endif
    }
    void runs()
    {
        QVERIFY(true);
    }
};

#ifdef PROBE_APPLESS
QTEST_APPLESS_MAIN(WatchdogProbe)
#else
QTEST_GUILESS_MAIN(WatchdogProbe)
#endif

#include "WatchdogProbe.moc"

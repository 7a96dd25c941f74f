#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Every test process's own check of Qt Test's watchdog (TestWatchdog.cpp), on the probes built
// beside this test (WatchdogProbe.cpp) with this test's limit built in: run with the environment
// ctest hands this test, or with it changed on one road, each must pass when the watchdog is nine
// tenths of the built-in limit as Qt Test reads it and the limit handed to it is that one, and
// otherwise fail, naming the values, and before its test function when the change came before the
// application was made.
class TestTestWatchdog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void eachRoadToTheWatchdog_data();
    void eachRoadToTheWatchdog();
};

namespace {

constexpr const char *kRan = "PASS   : WatchdogProbe::runs()";

// How the probe is started.
enum class Road {
    Direct,      // by this test, with the environment changes of the row
    Script,      // through a shell script that exports the changes of the row
    CmakeScript, // through a cmake -P script that sets ENV{...} by the changes of the row
    ByHand,      // by this test's grandchild, left to the system: no ctest among its ancestors
};

struct Run
{
    int exitCode = -1;
    QString output;
};

QString probe(const QString &variant)
{
    return QCoreApplication::applicationDirPath() + "/trial_watchdog_probe_" + variant;
}

bool writeScript(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.flush();
}

} // namespace

Q_DECLARE_METATYPE(Road)

void TestTestWatchdog::initTestCase()
{
    if (!qEnvironmentVariableIsSet("TRIAL_TEST_LIMIT"))
        QSKIP("run the test through ctest, which hands it its limit (TRIAL_TEST_LIMIT)");
    for (const char *variant : {"plain", "static", "init_main", "init_test_case", "appless"})
        QVERIFY2(QFile::exists(probe(variant)), qPrintable(probe(variant)));
}

void TestTestWatchdog::eachRoadToTheWatchdog_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<Road>("road");
    // NAME=value sets a variable, -NAME removes it.
    QTest::addColumn<QStringList>("changes");
    // Empty: the probe passes. Otherwise texts its failure must hold.
    QTest::addColumn<QStringList>("failure");
    // Whether the probe's test function ran (false: the check failed before it).
    QTest::addColumn<bool>("ran");

    bool read = false;
    const int limit = qEnvironmentVariableIntValue("TRIAL_TEST_LIMIT", &read);
    const QString limitShown =
        QStringLiteral("TRIAL_TEST_LIMIT=%1 (%2 ms)").arg(limit).arg(limit * 900);
    const QString pinned = QStringLiteral("QTEST_FUNCTION_TIMEOUT=600000 (600000 ms");
    const QString atStart = QStringLiteral("checked when the process started");
    const QString builtIn = QStringLiteral("the limit built into the program, %1 s (%2 ms)")
                                .arg(limit)
                                .arg(limit * 900);
    const QStringList pin{"QTEST_FUNCTION_TIMEOUT=600000"};
    // A helper that keeps the watchdog nine tenths of the limit it hands on.
    const QStringList proportion{"QTEST_FUNCTION_TIMEOUT=900000", "TRIAL_TEST_LIMIT=1000"};
    const QStringList proportionShown{"QTEST_FUNCTION_TIMEOUT=900000",
                                      "TRIAL_TEST_LIMIT=1000 (900000 ms)", builtIn, atStart};

    QTest::newRow("as ctest hands it")
        << "plain" << Road::Direct << QStringList() << QStringList() << true;
    QTest::newRow("the same number written in hexadecimal, as Qt Test reads it too")
        << "plain" << Road::Direct
        << QStringList{QStringLiteral("QTEST_FUNCTION_TIMEOUT=0x%1").arg(limit * 900, 0, 16)}
        << QStringList() << true;
    QTest::newRow("exported by a helper script")
        << "plain" << Road::Script << pin << QStringList{pinned, limitShown, builtIn, atStart}
        << false;
    QTest::newRow("set by a cmake -P helper")
        << "plain" << Road::CmakeScript << pin << QStringList{pinned, limitShown, builtIn, atStart}
        << false;
    QTest::newRow("both changed in proportion by a helper script")
        << "plain" << Road::Script << proportion << proportionShown << false;
    QTest::newRow("both changed in proportion by a cmake -P helper")
        << "plain" << Road::CmakeScript << proportion << proportionShown << false;
    QTest::newRow("both changed in proportion by a wrapper")
        << "plain" << Road::Direct << proportion << proportionShown << false;
    QTest::newRow("removed by a wrapper")
        << "plain" << Road::Direct << QStringList{"-QTEST_FUNCTION_TIMEOUT"}
        << QStringList{"QTEST_FUNCTION_TIMEOUT unset (300000 ms as Qt Test reads it)", limitShown}
        << false;
    QTest::newRow("a value Qt Test cannot read")
        << "plain" << Road::Direct
        << QStringList{QStringLiteral("QTEST_FUNCTION_TIMEOUT=%1ms").arg(limit * 900)}
        << QStringList{QStringLiteral("QTEST_FUNCTION_TIMEOUT=%1ms (300000 ms as Qt Test reads it)")
                           .arg(limit * 900),
                       limitShown}
        << false;
    QTest::newRow("the limit changed alone")
        << "plain" << Road::Direct
        << QStringList{QStringLiteral("TRIAL_TEST_LIMIT=%1").arg(limit * 5)}
        << QStringList{QStringLiteral("QTEST_FUNCTION_TIMEOUT=%1").arg(limit * 900),
                       QStringLiteral("TRIAL_TEST_LIMIT=%1 (%2 ms)")
                           .arg(limit * 5)
                           .arg(limit * 4500),
                       builtIn}
        << false;
    QTest::newRow("a limit that is no number")
        << "plain" << Road::Direct << QStringList{"TRIAL_TEST_LIMIT=two minutes"}
        << QStringList{"TRIAL_TEST_LIMIT=two minutes is not a number of seconds"} << false;
    QTest::newRow("both taken away under ctest")
        << "plain" << Road::Direct << QStringList{"-QTEST_FUNCTION_TIMEOUT", "-TRIAL_TEST_LIMIT"}
        << QStringList{"ctest started the test without its limit TRIAL_TEST_LIMIT",
                       "QTEST_FUNCTION_TIMEOUT unset"}
        << false;
    QTest::newRow("both left out by a run by hand")
        << "plain" << Road::ByHand << QStringList{"-QTEST_FUNCTION_TIMEOUT", "-TRIAL_TEST_LIMIT"}
        << QStringList() << true;
    QTest::newRow("split name, a static initialiser")
        << "static" << Road::Direct << QStringList() << QStringList{pinned, limitShown} << false;
    QTest::newRow("split name, initMain before the application")
        << "init_main" << Road::Direct << QStringList()
        << QStringList{pinned, limitShown, "checked when the application object was made"} << false;
    QTest::newRow("split name, initTestCase")
        << "init_test_case" << Road::Direct << QStringList()
        << QStringList{pinned, limitShown, "checked when the process ended"} << true;
    QTest::newRow("split name, a static initialiser before QTEST_APPLESS_MAIN")
        << "appless" << Road::Direct << QStringList() << QStringList{pinned, limitShown} << false;
}

void TestTestWatchdog::eachRoadToTheWatchdog()
{
    QFETCH(QString, variant);
    QFETCH(Road, road);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, failure);
    QFETCH(bool, ran);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The changes of the row, made by this test (the direct roads) or by the helper script.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QByteArray shell, cmake;
    for (const QString &change : changes) {
        const QByteArray name = change.section('=', 0, 0).toUtf8();
        const QByteArray value = change.section('=', 1).toUtf8();
        if (road == Road::Script)
            shell += change.startsWith('-') ? "unset " + name.mid(1) + "\n"
                                            : name + "='" + value + "'\nexport " + name + "\n";
        else if (road == Road::CmakeScript)
            cmake += change.startsWith('-') ? "unset(ENV{" + name.mid(1) + "})\n"
                                            : "set(ENV{" + name + "} \"" + value + "\")\n";
        else if (change.startsWith('-'))
            env.remove(change.mid(1));
        else
            env.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    }
    const QString program = probe(variant);
    QString command;
    QStringList arguments;
    switch (road) {
    case Road::Direct:
        command = program;
        break;
    case Road::Script:
        command = QStringLiteral("sh");
        arguments = {dir.filePath("pin.sh"), program};
        QVERIFY(writeScript(arguments[0], shell + "exec \"$@\"\n"));
        break;
    case Road::CmakeScript:
        command = QStringLiteral(TRIAL_CMAKE_COMMAND);
        arguments = {"-DPROBE=" + program, "-P", dir.filePath("pin.cmake")};
        QVERIFY(writeScript(arguments[2],
                            cmake + "execute_process(COMMAND ${PROBE} RESULT_VARIABLE rc)\n"
                                    "if(NOT rc EQUAL 0)\n"
                                    "    message(FATAL_ERROR \"the probe failed: ${rc}\")\n"
                                    "endif()\n"));
        break;
    case Road::ByHand:
        // The outer shell ends at once; the inner one, left to the system, runs the probe and
        // writes its exit status once it has ended.
        command = QStringLiteral("sh");
        arguments = {"-c",
                     "sh -c '\"$0\" >\"$1\" 2>&1; echo $? >\"$2.new\"; mv \"$2.new\" \"$2\"' "
                     "\"$0\" \"$1\" \"$2\" </dev/null >/dev/null 2>&1 &",
                     program, dir.filePath("out"), dir.filePath("status")};
        break;
    }

    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command, arguments);
    QVERIFY2(p.waitForStarted(testsupport::kWaitMs), qPrintable(p.errorString()));
    QVERIFY(p.waitForFinished(testsupport::kWaitMs));
    Run run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.output = QString::fromLocal8Bit(p.readAll());
    if (road == Road::ByHand) {
        QCOMPARE(run.exitCode, 0);
        const QString status = dir.filePath("status");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(status), testsupport::kWaitMs);
        QFile s(status), out(dir.filePath("out"));
        QVERIFY(s.open(QIODevice::ReadOnly));
        QVERIFY(out.open(QIODevice::ReadOnly));
        run.exitCode = s.readAll().trimmed().toInt();
        run.output = QString::fromLocal8Bit(out.readAll());
    }

    const QString said = "\n" + run.output;
    if (failure.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(said));
        QVERIFY2(!run.output.contains("FAIL!"), qPrintable(said));
    } else {
        QVERIFY2(run.exitCode != 0, qPrintable(said));
        for (const QString &text : failure)
            QVERIFY2(run.output.contains("FAIL!  : ") && run.output.contains(text),
                     qPrintable("no \"" + text + "\" in:" + said));
    }
    QVERIFY2(run.output.contains(kRan) == ran, qPrintable(said));
}

QTEST_GUILESS_MAIN(TestTestWatchdog)
#include "tst_test_watchdog.moc"

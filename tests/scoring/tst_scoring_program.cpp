// The program Pk98Project itself: started as a process, one copy at a time unless "ReLood".
#include "SampleMeeting.h"
#include "TestSupport.h"

#include "platform/messaging.h"
#include "platform/profile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace msg = platform::messaging;

// Each test runs the real executable in a folder of its own and watches it from outside, through
// the window list, the ini file, its error output and its exit code.
class TstScoringProgram : public QObject
{
    Q_OBJECT

private slots:
    void startsLoadsAndRefusesSecondCopy();
    void signalRemovesWindowEntries_data();
    void signalRemovesWindowEntries();
};

namespace {

// Counts by class name alone, whatever the caption, so copies showing different event files are
// all included.
int countMainWindows()
{
    int n = 0;
    for (const msg::WindowInfo &w : msg::windows())
        n += w.className == "fomTrComMain";
    return n;
}

// Ends a copy that is still running, without giving it a chance to clean up, and waits up to five
// seconds for it to go. Does nothing for a process that has already finished.
void stop(QProcess &p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace

void TstScoringProgram::startsLoadsAndRefusesSecondCopy()
{
    // Declared before the processes, so on every way out, a failed check included, the QProcess
    // destructors end them before the folder object goes.
    testsupport::TestEnv env;
    QVERIFY(samples::writeSampleMeeting(env.home()));
    const QString sample = env.file(samples::kSampleEventFile);
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    // All nine port names lead to a path in the test folder, so the program does not pick up a
    // serial device of the machine. This has to be written before the program starts.
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     env.file("nodev").toStdString());
    const QString program = qEnvironmentVariable("TRIAL_BIN_DIR") + "/Pk98Project";
    // Fails with the path in the message, where a missing executable would otherwise show only as
    // a failed start.
    QVERIFY2(QFile::exists(program), qPrintable(program));

    // First copy, started the way the card dispatcher starts it: the event file alone.
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(program, {sample});
    QVERIFY(first.waitForStarted(testsupport::kWaitMs));
    // waitForStarted says only that the process exists. The window comes later, once the event
    // file is loaded, so it is polled for.
    QTRY_VERIFY_WITH_TIMEOUT(msg::FindWindow("fomTrComMain", "Sample") != 0, testsupport::kWaitMs);
    const msg::Handle hwnd = msg::FindWindow("fomTrComMain", "Sample");
    const std::string published = platform::profile::getString(ini, "Pk98Hwnd", "TrFormHD");
    // The handle is stored with a leading space: 12 is written as " 12". The std::stol below skips
    // such a space.
    QCOMPARE(published, " " + std::to_string(hwnd));
    const msg::Handle recept =
        msg::Handle(std::stol(platform::profile::getString(ini, "Pk98Hwnd", "ReceptHD")));
    // The dispatcher sends to the receive box's parent: the main window.
    QCOMPARE(msg::GetParent(recept), hwnd);

    // A second copy without "ReLood" opens no window: it shows its refusal and ends.
    QProcess second;
    QProcessEnvironment boxes = QProcessEnvironment::systemEnvironment();
    // Sends the message box to standard error as a line of text, which is what the check of the
    // refusal reads.
    boxes.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    second.setProcessEnvironment(boxes);
    second.start(program, {sample});
    QVERIFY(second.waitForStarted(testsupport::kWaitMs));
    // The refusal must not wait for a click, or the process would still be running when the time
    // is up.
    QVERIFY(second.waitForFinished(testsupport::kWaitMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    // Being refused counts as an ordinary end, with exit code 0.
    QCOMPARE(second.exitCode(), 0);
    const QString refusal = QString::fromUtf8(second.readAllStandardError());
    // The double backslash is deliberate: a line break inside the message is printed as the two
    // characters \n, so each box takes one line, and only the last \n is a real line end.
    QVERIFY2(refusal.contains(QStringLiteral("MSGBOX title=PK98 buttons=0 icon=0 default=1 text="
                                             "トライアルシステムは、すでに起動しています。\\n"
                                             "重複して起動することはできません。\n")),
             qPrintable(refusal));
    // Only the first copy's window is listed, so the second left no entry behind.
    QCOMPARE(countMainWindows(), 1);

    // With "ReLood" a second copy starts and loads the file it names.
    QFile::copy(sample, env.file("VekData/Again.vek"));
    // The copied event file has its own name, and the caption follows it, which tells this window
    // from the first copy's.
    QProcess third;
    third.start(program, {"ReLood", env.file("VekData/Again.vek")});
    QVERIFY(third.waitForStarted(testsupport::kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(msg::FindWindow("fomTrComMain", "Again") != 0, testsupport::kWaitMs);
    QCOMPARE(countMainWindows(), 2);
    stop(third);
    stop(first);
}

void TstScoringProgram::signalRemovesWindowEntries_data()
{
    QTest::addColumn<int>("signalNumber");
    // The cast matches the int column; QFETCH needs the stored type to be the one it asks for.
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// Ended by a signal, the program takes its window entries and sockets out of the runtime folder
// as a normal exit does.
void TstScoringProgram::signalRemovesWindowEntries()
{
    QFETCH(int, signalNumber);
    testsupport::TestEnv env;
    QVERIFY(samples::writeSampleMeeting(env.home()));
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     env.file("nodev").toStdString());
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(qEnvironmentVariable("TRIAL_BIN_DIR") + "/Pk98Project",
                  {env.file(samples::kSampleEventFile)});
    QVERIFY(program.waitForStarted(testsupport::kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(msg::FindWindow("fomTrComMain", "Sample") != 0, testsupport::kWaitMs);
    const QDir runtime(env.runtime());
    // Checked while the program runs, so that the empty lists after the signal show a removal and
    // not entries that were never there.
    QCOMPARE(QDir(runtime.filePath("windows")).entryList(QDir::Files).size(), 2);
    // QDir lists sockets only under the System filter; Files would leave them out.
    QCOMPARE(runtime.entryList({"w*"}, QDir::System).size(), 2);

    ::kill(pid_t(program.processId()), signalNumber);
    QVERIFY(program.waitForFinished(testsupport::kWaitMs));
    // A process killed by the signal itself would be reported as CrashExit. NormalExit shows that
    // the program caught it and left by its own exit path.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The shell convention for an end by signal: 128 + 15 = 143 for SIGTERM and 128 + 2 = 130 for
    // SIGINT.
    QCOMPARE(program.exitCode(), 128 + signalNumber);
    QCOMPARE(QDir(runtime.filePath("windows")).entryList(QDir::Files), QStringList());
    QCOMPARE(runtime.entryList({"w*"}, QDir::System), QStringList());
}

QTEST_MAIN(TstScoringProgram)
#include "tst_scoring_program.moc"

// Both main programs killed (SIGKILL) right after the operator opened a meeting through the file
// dialog: the file history of each, and the scoring program's current-file records, already name
// the meeting, so the next start offers it in ファイル履歴. The programs run on a real X server
// with a window manager and are driven by keys, as an operator drives them.
#include "TestSupport.h"
#include "XDesktop.h"

#include "platform/profile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TstDesktopKilled : public QObject
{
    Q_OBJECT

private slots:
    void historyKeptAfterKill_data();
    void historyKeptAfterKill();
};

namespace {

// Generous: the machine running the tests may be busy.
constexpr int kTimeoutMs = 60000;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A window of the process other than main, once the manager has framed it; 0 when none came.
quint32 otherWindow(const testsupport::XDesktop &x, qint64 pid, quint32 main, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    do {
        for (quint32 id : x.windowsOfProcess(pid))
            if (id != main && x.window(id).framed)
                return id;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return 0;
}

} // namespace

void TstDesktopKilled::historyKeptAfterKill_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("startTitle"); // of the main window before a meeting is open
    QTest::addColumn<QString>("history");
    QTest::addColumn<bool>("records"); // MenuFeTR.ini and TargetFileNM name the meeting too
    QTest::newRow("scoring") << "Pk98Project"
                             << "^Pakal98$"
                             << "MenuTR.txt" << true;
    QTest::newRow("entry") << "prjVek98"
                           << "^Users[0-9]+$"
                           << "MenuVK.txt" << false;
}

void TstDesktopKilled::historyKeptAfterKill()
{
    QFETCH(QString, program);
    QFETCH(QString, startTitle);
    QFETCH(QString, history);
    QFETCH(bool, records);
    const testsupport::XDesktop &x = testsupport::xDesktop();
    QTemporaryDir home;
    QTemporaryDir runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QCOMPARE(
        QProcess::execute(QStringLiteral("cp"),
                          {QStringLiteral("-R"),
                           qEnvironmentVariable("TRIAL_SOURCE_DIR") + "/samples/.", home.path()}),
        0);
    // No serial port of the machine is probed, and no box says so.
    const std::string ini = home.filePath(QStringLiteral("Pk98setUp.ini")).toStdString();
    for (int n = 1; n <= 9; ++n)
        QVERIFY(platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                             home.filePath(QStringLiteral("nodev")).toStdString()));
    QVERIFY(platform::profile::putString(ini, "OtherSet", "ComErrMsg", "False"));

    QProcess p;
    QProcessEnvironment e = x.programEnvironment(QProcessEnvironment::systemEnvironment());
    e.insert(QStringLiteral("TRIAL_HOME"), home.path());
    e.insert(QStringLiteral("TRIAL_RUNTIME"), runtime.path());
    e.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(qEnvironmentVariable("TRIAL_BIN_DIR") + QLatin1Char('/') + program);
    QVERIFY(p.waitForStarted(kTimeoutMs));
    const quint32 main = x.waitForFramed(startTitle, kTimeoutMs);
    QVERIFY2(main, "the main window never showed framed");

    // ファイルを開く by its key; the dialog takes the meeting's path and Enter.
    quint32 dialog = 0;
    for (int attempt = 0; attempt < 4 && !dialog; ++attempt) {
        if (x.keys(main, {QStringLiteral("ctrl+o")}))
            dialog = otherWindow(x, p.processId(), main, kTimeoutMs / 4);
        if (!dialog)
            x.keys(main, {QStringLiteral("Escape")});
    }
    QVERIFY2(dialog, "no file dialog showed");
    const QString meeting = home.filePath(QStringLiteral("VekData/Sample.vek"));
    QVERIFY(x.type(dialog, meeting));
    QVERIFY(x.keys(dialog, {QStringLiteral("Return")}));
    QTRY_COMPARE_WITH_TIMEOUT(x.window(main).title, QStringLiteral("Sample"), kTimeoutMs);
    // The caption may reach the X server before the open has recorded the meeting: the kill
    // comes once every record is on disk, and they must all still be there after it.
    const QByteArray line = "\"" + meeting.toUtf8() + "\"\r\n";
    const auto recorded = [&] {
        return readAll(home.filePath(history)) == line &&
               (!records || (readAll(home.filePath(QStringLiteral("MenuFeTR.ini"))) == line &&
                             platform::profile::getString(ini, "Pk98Hwnd", "TargetFileNM") ==
                                 meeting.toStdString()));
    };
    QTRY_VERIFY_WITH_TIMEOUT(recorded(), kTimeoutMs);

    p.kill();
    QVERIFY(p.waitForFinished(kTimeoutMs));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(readAll(home.filePath(history)), line);
    if (records) {
        QCOMPARE(readAll(home.filePath(QStringLiteral("MenuFeTR.ini"))), line);
        QCOMPARE(
            QString::fromStdString(platform::profile::getString(ini, "Pk98Hwnd", "TargetFileNM")),
            meeting);
    }
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TstDesktopKilled)
#include "tst_desktop_killed.moc"

// The whole card road as processes: the scoring program runs on an event file, the dispatcher
// is started with a scanned card image, runs the analyser and delivers the card; the scoring
// window asks for the lap's confirmation (its boxes go to standard error and take the default
// answer, OK) and registers the lap in the event file.
#include "CardImage.h"
#include "EventFileBuilder.h"
#include "TestSupport.h"
#include "scoring/CardMessage.h"

#include "common/EventFile.h"
#include "platform/messaging.h"
#include "platform/profile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace msg = platform::messaging;

namespace {

void stop(QProcess &p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

QProcessEnvironment environment(const QString &home, bool boxesToStderr)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("TRIAL_HOME"), home);
    if (boxesToStderr)
        e.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    return e;
}

// The analyser's grid for class slot 0 (class mark 1), bib 12, lap 1 and ten sections with the
// given marks ('0'..'5').
std::string cardGrid(const std::string &marks)
{
    std::string points;
    const std::string order = "01235";
    for (std::size_t s = 1; s <= marks.size(); ++s) {
        const std::size_t i = order.find(marks[s - 1]);
        points += std::to_string(s + 2) + "," + std::to_string(i + 1) + " ";
    }
    return cardimage::makeGrid(2, 2, "13 21", points);
}

} // namespace

class TestScandockScoring : public QObject
{
    Q_OBJECT
private slots:
    void scannedCardIsConfirmedAndRegistered();
};

void TestScandockScoring::scannedCardIsConfirmedAndRegistered()
{
    testsupport::TestEnv env;
    const QString bin = qEnvironmentVariable("TRIAL_BIN_DIR");
    const QString scoringHome = env.home() + "/pk98";
    const QString dockHome = env.home() + "/dock";
    QVERIFY(QDir().mkpath(scoringHome) && QDir().mkpath(dockHome));

    // The scoring program's folder: no serial reader, masters, the meeting, the size limits.
    const std::string ini = (scoringHome + "/Pk98setUp.ini").toStdString();
    cardmessage::noSerialPorts(QString::fromStdString(ini), scoringHome + "/nodev");
    platform::profile::putString(ini, "Scanner", "FileSizeMin", " 1KB");
    platform::profile::putString(ini, "Scanner", "FileSizeMax", " 900KB");
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(write(scoringHome + "/OZR.FIL", testsupport::cp932("5,#TRUE#,\"地方選手権\"\r\n")));
    QVERIFY(write(scoringHome + "/OzrClass.F05", testsupport::cp932("1,#TRUE#,\"IA\"\r\n")));
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 4, 10);
    b.rider(QStringLiteral("山田 一郎")).inClass(1, 12);
    b.rider(QStringLiteral("佐藤 二郎")).inClass(1, 30);
    const QString meeting = b.write(scoringHome + "/VekData/Meet.vek");
    // The dispatcher finds the scoring program's settings through the bridge's file.
    QVERIFY(write(dockHome + "/Kartolink.ini",
                  "[bike]\r\ninstall_folder=" + scoringHome.toUtf8() + "\r\n"));

    QProcess scoring;
    scoring.setProcessEnvironment(environment(scoringHome, true));
    scoring.start(bin + "/Pk98Project", {meeting});
    QVERIFY(scoring.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(msg::FindWindow("fomTrComMain", "Meet") != 0, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!platform::profile::getString(ini, "Pk98Hwnd", "ReceptHD").empty(),
                             5000);

    cardimage::CardDrawing drawing;
    drawing.grid = cardGrid("0012350000");
    const QString image = env.home() + "/scan/card 01.jpg";
    QVERIFY(QDir().mkpath(env.home() + "/scan"));
    QVERIFY(cardimage::writeImage(image.toStdString(), cardimage::drawCard(drawing)));

    QProcess dock;
    dock.setProcessEnvironment(environment(dockHome, true));
    dock.setProcessChannelMode(QProcess::ForwardedChannels);
    dock.start(bin + "/Scandock", {image});
    QVERIFY(dock.waitForStarted(5000));
    QVERIFY(dock.waitForFinished(60000));
    QCOMPARE(dock.exitCode(), 0);
    QVERIFY(QFile::exists(dockHome + "/Card/card 01.jpg"));

    // The scoring window asked for the confirmation and registered the lap.
    QByteArray boxes;
    const QByteArray confirm = QStringLiteral("MSGBOX title=PK98 登録確認").toUtf8();
    QElapsedTimer t;
    t.start();
    while (!boxes.contains(confirm) && t.elapsed() < 15000) {
        scoring.waitForReadyRead(200);
        boxes += scoring.readAllStandardError();
    }
    QVERIFY2(boxes.contains(confirm), boxes.constData());
    QVERIFY(boxes.contains(
        QStringLiteral("クリｰン=6\\n減点１=1     減点２=1     減点３=1\\n減点５=1").toUtf8()));

    common::RiderRecord rider;
    QTRY_VERIFY_WITH_TIMEOUT(
        common::readRider(meeting, 2, rider) && rider.LapMarks[0].startsWith("0012350000"), 10000);
    QCOMPARE(rider.LapMarks[0].left(10), QByteArray("0012350000"));
    QVERIFY(rider.LapMarks[1] == QByteArray(20, '\0'));
    stop(scoring);
}

QTEST_MAIN(TestScandockScoring)
#include "tst_scandock_scoring.moc"

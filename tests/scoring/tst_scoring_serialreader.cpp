// The serial card reader of the main window on a pseudo-terminal pair made by socat: every record
// and handshake heard while the reading-accuracy window opened by a record is up; the device
// going away (the pair ended) and coming back (a pair of the same names again): the port closed
// at once with no busy loop, the operator told once (or not, by the switch), the port opened
// again by itself, never while a card waits for the operator, records heard while the box is up
// kept for after it; a record read from one connection of the device only (a part of a record
// heard before the device went is dropped, a part heard before a dialog is completed after it);
// and the program itself, its CPU time while the device is gone and the record it takes once the
// device is back.
#include "FitCheck.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "ModalWindow.h"
#include "TestSupport.h"

#include "common/EventFile.h"
#include "common/mdlTryal.h"
#include "platform/MsgBox.h"
#include "platform/profile.h"
#include "scoring/StartupLogic.h"
#include "scoring/cardintake/CardErrPanel.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/cardintake/CardReaderPort.h"
#include "scoring/cardintake/fomCardSeid.h"
#include "scoring/fomTrComMain.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPort>
#include <QtTest>

#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace scoring;
using mainwindowfixture::makeCard;
using scoringtest::ui;

namespace {

const QString kLostTitle = startup::kNoComPortTitle;
const QString kConfirmTitle = QStringLiteral("PK98 登録確認");

// Seconds of CPU time the process has used so far (user and system).
double cpuSeconds(const rusage &r)
{
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double ownCpuSeconds()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return cpuSeconds(r);
}

// CPU seconds of another process (utime and stime of /proc/<pid>/stat); -1 when unreadable.
double processCpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The fields after the command name (which may hold blanks) in parentheses.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

// The reader's side of the pair, opened on b.
struct Reader
{
    QSerialPort port;
    bool open(const QString &b)
    {
        port.close();
        port.setPortName(b);
        return port.open(QIODevice::ReadWrite);
    }
    void write(const QByteArray &bytes)
    {
        port.write(bytes);
        port.flush();
    }
    // What the program answered a handshake with, read until two bytes came.
    QByteArray handshake()
    {
        port.readAll();
        write("D");
        QByteArray answer;
        QDeadlineTimer deadline(testsupport::kWaitMs);
        while (answer.size() < 2 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            port.waitForReadyRead(10);
            answer += port.readAll();
        }
        return answer;
    }
};

// The main window on COM1 mapped to the program's side of a pseudo-terminal pair (the other
// ports lead nowhere), on a meeting of class 1 (4 laps, 10 sections) with bib 12, or on none.
// Every box is recorded and answered OK; while the box of a lost reader is up, whileTold runs.
struct SerialWindow
{
    testsupport::TestEnv env;
    std::unique_ptr<testsupport::PtyPair> pair;
    Reader reader;
    std::unique_ptr<fomTrComMain> w;
    QList<platform::MsgBoxRequest> boxes;
    std::function<void()> whileTold;
    QList<QList<int>> written; // laps registered: lap, class row
    int lineErrors = 0;        // read, write and resource errors the port reported

    bool startPair(QString *why)
    {
        pair.reset();
        pair = std::make_unique<testsupport::PtyPair>(env);
        return pair->start(why) && reader.open(pair->b());
    }
    // The pair ends: both sides of the reader's device are gone.
    void endPair()
    {
        reader.port.close();
        pair.reset();
    }

    // With meetingAt, the meeting it writes is opened and laps are written to its file by the
    // program's own writer; otherwise the bib 12 meeting, its laps only recorded in written.
    explicit SerialWindow(
        bool meeting, bool comMessage = true,
        const std::function<QString(const testsupport::TestEnv &)> &meetingAt = {})
    {
        mainWindowHooks() = MainWindowHooks{};
        platform::setMsgBoxResponder([this](const platform::MsgBoxRequest &r) {
            boxes.append(r);
            if (r.title == kLostTitle && whileTold) {
                // Once: the box's scenario runs while the box is up.
                const std::function<void()> scenario = std::move(whileTold);
                whileTold = nullptr;
                scenario();
            }
            return platform::MsgResult::Ok;
        });
        QString why;
        if (!startPair(&why))
            qFatal("%s", qPrintable(why));
        const std::string ini = env.file("Pk98setUp.ini").toStdString();
        for (int n = 1; n <= 9; ++n)
            platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                         n == 1 ? pair->a().toStdString()
                                                : env.file("nodev").toStdString());
        platform::profile::putString(ini, "OtherSet", "ComErrMsg", comMessage ? "True" : "False");
        QString commandLine;
        if (meetingAt)
            commandLine = "ReLood " + meetingAt(env);
        else if (meeting)
            commandLine = "ReLood " + mainwindowfixture::writeMastersAndBib12Meeting(env);
        w = std::make_unique<fomTrComMain>();
        if (!w->Form_Load(commandLine))
            qFatal("start-up failed");
        w->show();
        QObject::connect(ui(*w).MSComm1, &QSerialPort::errorOccurred,
                         [this](QSerialPort::SerialPortError e) {
                             if (e == QSerialPort::ReadError || e == QSerialPort::WriteError ||
                                 e == QSerialPort::ResourceError)
                                 ++lineErrors;
                         });
        if (meeting && !meetingAt)
            panel().hooks.riderScorePut = [this](int lap, int row, int) {
                written.append({lap, row});
                return true;
            };
    }
    ~SerialWindow()
    {
        w.reset();
        platform::setMsgBoxResponder(nullptr);
    }

    QSerialPort &port() { return *ui(*w).MSComm1; }
    CardReaderPort &readerPort() { return *w->findChild<CardReaderPort *>(); }
    CardErrPanel &panel() { return *ui(*w).cardIntake()->errPanel(); }
    int boxesTitled(const QString &title) const
    {
        return int(std::count_if(boxes.begin(), boxes.end(), [&](const platform::MsgBoxRequest &r) {
            return r.title == title;
        }));
    }
    // Counts the checks of the port made while its device is gone.
    int retries = 0;
    void countRetries()
    {
        auto *timer = readerPort().findChild<QTimer *>(QStringLiteral("CardReaderRetry"));
        QVERIFY(timer);
        QObject::connect(timer, &QTimer::timeout, [this] { ++retries; });
    }
};

QByteArray serialRecord(const std::string &record)
{
    return QByteArray::fromStdString(record) + "\r\n";
}

} // namespace

class TestSerialReader : public QObject
{
    Q_OBJECT
private slots:
    void accuracyWindowHearsEveryRecord();
    void deviceGoneAndBack_data();
    void deviceGoneAndBack();
    void recordsWhileTheBoxIsUpKept();
    void noReopenWhileACardWaits();
    void programQuietWhileTheDeviceIsGone();
    void lostReaderBoxFits();
    void recordFromOneConnection_data();
    void recordFromOneConnection();
};

// No meeting: a record opens the reading-accuracy window; while it is up every record is shown
// at once and every handshake answered, and nothing is left over for the record after it.
void TestSerialReader::accuracyWindowHearsEveryRecord()
{
    SerialWindow s(false);
    QVERIFY(s.port().isOpen());
    const std::string first = makeCard(12, 1, QStringLiteral("0000000000"));
    const QByteArray sixty(60, '9'), hundred(100, '1');
    QStringList shown, counts;
    QByteArray answer;
    int opened = 0;
    modalwindow::whenShown<fomCardSeid>(
        [&](fomCardSeid *win) {
            shown << QString::fromStdString(ui(*s.w).mdl.LastCardData);
            counts << (win->lblDatMsg->isVisible() ? win->lblDatMsg->text() : QString());
            answer = s.reader.handshake();
            for (const QByteArray &r : {sixty, hundred}) {
                s.reader.write("xy" + r + "\r\n");
                // A short record keeps its line end.
                const QString expected = QStringLiteral("受信 %1").arg(r.size() + 2);
                QTRY_COMPARE_WITH_TIMEOUT(win->lblDatMsg->text(), expected, testsupport::kWaitMs);
                shown << QString::fromStdString(ui(*s.w).mdl.LastCardData);
                counts << (win->lblDatMsg->isVisible() ? win->lblDatMsg->text() : QString());
            }
            // The grid shows the last record: its first bib cell holds its first digit.
            QCOMPARE(win->grid->textMatrix(0, 1), QStringLiteral("1"));
            QTest::mouseClick(win->cmdEnd[0], Qt::LeftButton);
        },
        &opened);
    s.reader.write(serialRecord(first));
    QTRY_COMPARE_WITH_TIMEOUT(opened, 1, testsupport::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!(ui(*s.w).mdl.OpenSideForms & kSideReadingAccuracy),
                             testsupport::kWaitMs);
    QCOMPARE(answer, QByteArray("D\r"));
    QCOMPARE(shown, (QStringList{QString::fromStdString(first), QString::fromLatin1(sixty + "\r\n"),
                                 QString::fromLatin1(hundred + "\r\n")}));
    QCOMPARE(counts,
             (QStringList{QString(), QStringLiteral("受信 62"), QStringLiteral("受信 102")}));

    // Closed, the window opens again for the next record, which is that record alone.
    const std::string next = makeCard(12, 2, QStringLiteral("1111111111"));
    modalwindow::whenShown<fomCardSeid>(
        [&](fomCardSeid *) { shown << QString::fromStdString(ui(*s.w).mdl.LastCardData); },
        &opened);
    s.reader.write(serialRecord(next));
    QTRY_COMPARE_WITH_TIMEOUT(opened, 2, testsupport::kWaitMs);
    QCOMPARE(shown.last(), QString::fromStdString(next));
    QVERIFY(s.boxes.isEmpty());
}

void TestSerialReader::deviceGoneAndBack_data()
{
    QTest::addColumn<bool>("comMessage");
    QTest::newRow("told") << true;
    QTest::newRow("switched off") << false;
}

// The device goes: the port closes at once, the line is not read again and again, the operator
// is told once, in words naming the port and its device (when the switch says so); the port is
// tried every few seconds and opened as soon as the device is back; the next record is taken.
void TestSerialReader::deviceGoneAndBack()
{
    QFETCH(bool, comMessage);
    SerialWindow s(true, comMessage);
    QVERIFY(s.port().isOpen());
    QCOMPARE(s.reader.handshake(), QByteArray("D\r"));
    const QString device = s.pair->a();
    s.countRetries();

    s.endPair();
    QTRY_VERIFY_WITH_TIMEOUT(!s.port().isOpen(), testsupport::kWaitMs);
    QVERIFY(s.readerPort().deviceLost());
    const int errorsWhenClosed = s.lineErrors;
    QVERIFY2(errorsWhenClosed < 20, qPrintable(QString::number(errorsWhenClosed)));
    // A few checks of the port while the device is gone: no error is reported, little CPU used.
    const double cpuBefore = ownCpuSeconds();
    QTRY_VERIFY_WITH_TIMEOUT(s.retries >= 2, testsupport::kWaitMs);
    const double cpuUsed = ownCpuSeconds() - cpuBefore;
    QVERIFY2(cpuUsed < 1.5, qPrintable(QStringLiteral("%1 s of CPU").arg(cpuUsed)));
    QCOMPARE(s.lineErrors, errorsWhenClosed);
    QVERIFY(!s.port().isOpen());

    QCOMPARE(s.boxesTitled(kLostTitle), comMessage ? 1 : 0);
    if (comMessage) {
        const platform::MsgBoxRequest &box = s.boxes.first();
        QCOMPARE(box.icon, platform::MsgIcon::Critical);
        QVERIFY2(box.text.startsWith(QStringLiteral("通信ポート COM1（") + device +
                                     QStringLiteral("）のカードリーダが使用できなくなりました")),
                 qPrintable(box.text));
    }

    // The device is back under the same name: the port opens by itself, the handshake is
    // answered and a record is registered.
    QString why;
    QVERIFY2(s.startPair(&why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(s.port().isOpen(), testsupport::kWaitMs);
    QVERIFY(!s.readerPort().deviceLost());
    QCOMPARE(s.reader.handshake(), QByteArray("D\r"));
    s.reader.write(serialRecord(makeCard(12, 1, QStringLiteral("0000000000"))));
    QTRY_COMPARE_WITH_TIMEOUT(s.written.size(), 1, testsupport::kWaitMs);
    QCOMPARE(s.written.first().first(), 1);
    QCOMPARE(s.boxesTitled(kConfirmTitle), 1);
    QCOMPARE(s.boxesTitled(kLostTitle), comMessage ? 1 : 0);
    QTRY_VERIFY_WITH_TIMEOUT(s.port().isOpen(), testsupport::kWaitMs);
}

// While the box telling of the lost reader is up, the device comes back: the port is opened again
// all the same, the handshake answered, and a record sent meanwhile is registered once the box
// has been answered (not under it).
void TestSerialReader::recordsWhileTheBoxIsUpKept()
{
    SerialWindow s(true);
    bool openUnderTheBox = false;
    QByteArray answerUnderTheBox;
    int heldUnderTheBox = -1;
    int writtenUnderTheBox = -1;
    s.whileTold = [&] {
        QString why;
        QVERIFY2(s.startPair(&why), qPrintable(why));
        QTRY_VERIFY_WITH_TIMEOUT(s.port().isOpen(), testsupport::kWaitMs);
        openUnderTheBox = true;
        answerUnderTheBox = s.reader.handshake();
        s.reader.write(serialRecord(makeCard(12, 1, QStringLiteral("0000000000"))));
        QTRY_COMPARE_WITH_TIMEOUT(ui(*s.w).cardIntake()->reader()->heldCount(), 1,
                                  testsupport::kWaitMs);
        heldUnderTheBox = ui(*s.w).cardIntake()->reader()->heldCount();
        writtenUnderTheBox = int(s.written.size());
    };
    s.endPair();
    QTRY_COMPARE_WITH_TIMEOUT(s.boxesTitled(kLostTitle), 1, testsupport::kWaitMs);
    QVERIFY(openUnderTheBox);
    QCOMPARE(answerUnderTheBox, QByteArray("D\r"));
    QCOMPARE(heldUnderTheBox, 1);
    QCOMPARE(writtenUnderTheBox, 0);
    QTRY_COMPARE_WITH_TIMEOUT(s.written.size(), 1, testsupport::kWaitMs);
    QCOMPARE(s.boxesTitled(kConfirmTitle), 1);
    QCOMPARE(ui(*s.w).cardIntake()->reader()->heldCount(), 0);
    QCOMPARE(s.boxesTitled(kLostTitle), 1);
}

// A card waits for the operator on the card-error panel: the port of a device that is back is
// not opened by the checks meanwhile; the end of the card opens it.
void TestSerialReader::noReopenWhileACardWaits()
{
    SerialWindow s(true);
    s.countRetries();
    // A bib not entered in the class: the panel asks for the rider.
    ui(*s.w).form.TRDat = makeCard(50, 1, QStringLiteral("0000000000"));
    ui(*s.w).cardIntake()->runCardSteps();
    QVERIFY(ui(*s.w).picCardErrMsg->isVisible());

    s.endPair();
    QTRY_VERIFY_WITH_TIMEOUT(s.readerPort().deviceLost(), testsupport::kWaitMs);
    QString why;
    QVERIFY2(s.startPair(&why), qPrintable(why));
    const int before = s.retries;
    QTRY_VERIFY_WITH_TIMEOUT(s.retries >= before + 2 || s.port().isOpen(), testsupport::kWaitMs);
    QVERIFY(!s.port().isOpen());
    QVERIFY(s.readerPort().deviceLost());

    QTest::mouseClick(s.panel().cmdErrMsg[0], Qt::LeftButton);
    QVERIFY(!ui(*s.w).picCardErrMsg->isVisible());
    QVERIFY(s.port().isOpen());
    QVERIFY(!s.readerPort().deviceLost());
    QCOMPARE(s.reader.handshake(), QByteArray("D\r"));
    QCOMPARE(s.boxesTitled(kLostTitle), 1);
}

// The program itself: its device gone, it uses little CPU over a few checks of the port, tells
// the operator once, and takes the record sent once the device is back.
void TestSerialReader::programQuietWhileTheDeviceIsGone()
{
    testsupport::TestEnv env;
    auto pair = std::make_unique<testsupport::PtyPair>(env);
    QString why;
    QVERIFY2(pair->start(&why), qPrintable(why));
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     n == 1 ? pair->a().toStdString()
                                            : env.file("nodev").toStdString());
    const QString meeting = mainwindowfixture::writeMastersAndBib12Meeting(env);

    QProcess program;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("TRIAL_HOME"), env.home());
    e.insert(QStringLiteral("TRIAL_MSGBOX_STDERR"), QStringLiteral("1"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(e);
    program.start(qEnvironmentVariable("TRIAL_BIN_DIR") + "/Pk98Project", {meeting});
    QVERIFY(program.waitForStarted(testsupport::kWaitMs));
    QByteArray boxes;
    auto boxCount = [&](const QString &title) {
        boxes += program.readAllStandardError();
        return int(boxes.count(("MSGBOX title=" + title + " ").toUtf8()));
    };
    Reader reader;
    QVERIFY(reader.open(pair->b()));
    // The program is up once it answers the handshake.
    QCOMPARE(reader.handshake(), QByteArray("D\r"));

    reader.port.close();
    pair.reset();
    QTRY_COMPARE_WITH_TIMEOUT(boxCount(kLostTitle), 1, testsupport::kWaitMs);
    QVERIFY(boxes.contains(QStringLiteral("通信ポート COM1（%1）").arg(env.file("ttyA")).toUtf8()));
    // Twice the time between two checks of the port.
    const double before = processCpuSeconds(program.processId());
    QVERIFY(before >= 0);
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 2 * CardReaderPort::kRetryMs)
        QTest::qWait(100);
    const double used = processCpuSeconds(program.processId()) - before;
    QVERIFY2(used < 1.0,
             qPrintable(QStringLiteral("%1 s of CPU in %2 ms").arg(used).arg(watched.elapsed())));

    pair = std::make_unique<testsupport::PtyPair>(env);
    QVERIFY2(pair->start(&why), qPrintable(why));
    QVERIFY(reader.open(pair->b()));
    QCOMPARE(reader.handshake(), QByteArray("D\r"));
    reader.write(serialRecord(makeCard(12, 1, QStringLiteral("0000000000"))));
    QTRY_COMPARE_WITH_TIMEOUT(boxCount(kConfirmTitle), 1, testsupport::kWaitMs);
    QCOMPARE(boxCount(kLostTitle), 1);
    program.terminate();
    QVERIFY(program.waitForFinished(testsupport::kWaitMs));
}

// The box telling of a lost reader, for a USB reader's long device path: every text fits.
void TestSerialReader::lostReaderBoxFits()
{
    const QString device =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    QStringList failures;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            failures << QStringLiteral("no box");
            return;
        }
        seen = true;
        QVERIFY(QTest::qWaitForWindowExposed(box));
        testsupport::saveGrab(box, testsupport::onThisScreen(QStringLiteral("lost-reader-box")));
        failures = testsupport::fitFailures(box);
        box->accept();
    });
    platform::msgBox(CardReaderPort::deviceLostText(
                         3, device,
                         QStringLiteral("カードリーダから読み取れません（装置が取り外されたか、"
                                        "応答しません）")),
                     platform::MsgButtons::Ok, platform::MsgIcon::Critical, kLostTitle);
    QVERIFY(seen);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

namespace {

// Riders of class 1 (4 laps, 10 sections) by bib, in record order from record 2.
const QList<int> kOneConnectionBibs = {30, 32, 400, 5};

QString writeOneConnectionMeeting(const testsupport::TestEnv &env)
{
    mainwindowfixture::writeMasters(env);
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 4, 10);
    for (int bib : kOneConnectionBibs)
        b.rider(QStringLiteral("選手%1").arg(bib)).inClass(1, bib);
    return b.write(env.file("VekData/Meet.vek"));
}

// Lap 1 of each rider of that meeting as written in the file ("" when not registered).
QStringList firstLaps(const QString &path)
{
    QStringList laps;
    for (int i = 0; i < kOneConnectionBibs.size(); ++i) {
        common::RiderRecord r;
        if (!common::readRider(path, 2 + i, r))
            return {QStringLiteral("unreadable")};
        laps << (r.lapRegistered(1) ? QString::fromLatin1(r.LapMarks[0].left(10)) : QString());
    }
    return laps;
}

} // namespace

void TestSerialReader::recordFromOneConnection_data()
{
    QTest::addColumn<QByteArray>("part"); // sent first: a part of a card record
    QTest::addColumn<bool>("deviceGone"); // then the device goes and comes back, or a dialog
    QTest::addColumn<QByteArray>("then"); // what the reader sends after it (no handshake)
    QTest::addColumn<int>("bib");         // the rider whose lap 1 is registered
    QTest::addColumn<QString>("marks");   // as written in the file

    const QByteArray bib30 =
        QByteArray::fromStdString(makeCard(30, 1, QStringLiteral("3333333333")));
    const QByteArray bib400 =
        QByteArray::fromStdString(makeCard(400, 1, QStringLiteral("0000000000")));
    const QByteArray bib5 = QByteArray::fromStdString(makeCard(5, 1, QStringLiteral("1200000000")));
    QTest::newRow("126 characters, device gone, another card")
        << bib30.left(126) << true << bib400 + "\r\n"
        << 400 << QStringLiteral("0000000000");
    QTest::newRow("70 characters, device gone, another card")
        << bib30.left(70) << true << bib5 + "\r\n"
        << 5 << QStringLiteral("1200000000");
    QTest::newRow("70 characters, a dialog, the rest of the card")
        << bib5.left(70) << false << bib5.mid(70) + "\r\n"
        << 5 << QStringLiteral("1200000000");
}

// What the reader sent before its device went is no part of a record sent after the device is
// back: the next record is read whole, and only its rider gets the lap. The port closed around a
// dialog is the same connection: the record begun before it is completed after it.
void TestSerialReader::recordFromOneConnection()
{
    QFETCH(QByteArray, part);
    QFETCH(bool, deviceGone);
    QFETCH(QByteArray, then);
    QFETCH(int, bib);
    QFETCH(QString, marks);
    QString meeting;
    SerialWindow s(true, true, [&meeting](const testsupport::TestEnv &env) {
        meeting = writeOneConnectionMeeting(env);
        return meeting;
    });
    QVERIFY(s.port().isOpen());
    QCOMPARE(s.reader.handshake(), QByteArray("D\r"));
    CardReaderLink &link = *ui(*s.w).cardIntake()->reader();
    s.reader.write(part);
    QTRY_COMPARE_WITH_TIMEOUT(link.buffer().pending().size(), part.size(), testsupport::kWaitMs);

    if (deviceGone) {
        s.endPair();
        QTRY_VERIFY_WITH_TIMEOUT(s.readerPort().deviceLost(), testsupport::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(s.boxesTitled(kLostTitle), 1, testsupport::kWaitMs);
        QString why;
        QVERIFY2(s.startPair(&why), qPrintable(why));
        QTRY_VERIFY_WITH_TIMEOUT(s.port().isOpen(), testsupport::kWaitMs);
    } else {
        s.readerPort().CloseCommPort();
        QVERIFY(!s.port().isOpen());
        s.readerPort().ReopenCommPort();
        QVERIFY(s.port().isOpen());
        QCOMPARE(link.buffer().pending().size(), part.size());
    }
    s.reader.write(then);
    QTRY_COMPARE_WITH_TIMEOUT(s.boxesTitled(kConfirmTitle), 1, testsupport::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(link.buffer().pending().isEmpty(), testsupport::kWaitMs);
    QVERIFY(!ui(*s.w).picCardErrMsg->isVisible());

    QStringList expected(kOneConnectionBibs.size(), QString());
    expected[kOneConnectionBibs.indexOf(bib)] = marks;
    QTRY_COMPARE_WITH_TIMEOUT(firstLaps(meeting), expected, testsupport::kWaitMs);
    QCOMPARE(s.boxesTitled(kConfirmTitle), 1);
    QCOMPARE(s.boxesTitled(kLostTitle), deviceGone ? 1 : 0);
}

QTEST_MAIN(TestSerialReader)
#include "tst_scoring_serialreader.moc"

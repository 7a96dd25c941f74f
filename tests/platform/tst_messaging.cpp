#include "TestSupport.h"
#include "platform/messaging.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform::messaging;

class TestMessaging : public QObject
{
    Q_OBJECT
private slots:
    void init() { env_ = std::make_unique<testsupport::TestEnv>(); }
    void cleanup()
    {
        setReceiverUidForTesting(std::nullopt);
        env_.reset();
    }

    void frameLayout();
    void tableFindParentAndText();
    void widgetRegistrationFollowsTitleAndLifetime();
    void staleEntryOfDeadProcessIsSkipped();
    void entryOfReusedPidIsSkipped();
    void runtimeFolderMustBePrivate();
    void copyDataFromSecondProcess();
    void postFromSecondProcess();
    void inProcessSendCallsTheWindowDirectly();
    void topMostRequestOnAttachedWindow();
    void sizeLimit();
    void otherUserRefused();
    void sendTimesOutWhenNobodyAnswers();
    void copyDataOfSenderThatGaveUpIsDropped();

private:
    QString entryFile(Handle h) const { return env_->runtime() + "/windows/" + QString::number(h); }
    static QString senderPath()
    {
        return QCoreApplication::applicationDirPath() + "/trial_msgsend";
    }
    // Runs sendRawFrame on another thread while this thread's event loop serves the receiver.
    static std::optional<std::int64_t> rawFromThread(Handle h, const QByteArray &frame,
                                                     int timeoutMs)
    {
        std::atomic<bool> finished{false};
        std::optional<std::int64_t> result;
        std::thread th([&] {
            result = sendRawFrame(h, frame, true, timeoutMs);
            finished = true;
        });
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        th.join();
        return result;
    }

    std::unique_ptr<testsupport::TestEnv> env_;
};

void TestMessaging::frameLayout()
{
    Message m;
    m.msg = kCopyData;
    m.wParam = -2;
    m.dataKind = 3;
    m.data = QByteArray("ab", 2);
    const QByteArray f = encodeFrame(m);
    QCOMPARE(f, QByteArray("\x4a\0\0\0"
                           "\xfe\xff\xff\xff\xff\xff\xff\xff"
                           "\x03\0\0\0"
                           "\x02\0\0\0"
                           "ab",
                           22));
    Message back;
    std::uint32_t len = 0;
    QVERIFY(decodeHeader(f, &back, &len));
    QCOMPARE(back.msg, kCopyData);
    QCOMPARE(back.wParam, std::int64_t(-2));
    QCOMPARE(back.dataKind, 3u);
    QCOMPARE(len, 2u);
    QVERIFY(!decodeHeader(f.left(19), &back, &len));

    const Message t = copyDataText(7, "\x83\x4a\x81\x5b\x83\x68"); // カード in CP932
    QCOMPARE(t.dataKind, kTextDataKind);
    QCOMPARE(t.data.size(), 7);
    QCOMPARE(t.data.back(), '\0');
}

void TestMessaging::tableFindParentAndText()
{
    WindowRegistration main("TrialScoring", "Pakal98");
    WindowRegistration recept("TextBox", "", main.handle());
    WindowRegistration cal("SizeCalibration", "パンチカード画像サイズ(KB)範囲");
    QVERIFY(main.isValid() && recept.isValid() && cal.isValid());
    QVERIFY(main.handle() > 0 && recept.handle() > 0);
    QVERIFY(main.handle() != recept.handle());

    QFile f(entryFile(main.handle()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("class=TrialScoring\ncaption=Pakal98\nparent=0\npid=") +
                              QByteArray::number(::getpid()) + "\n");
    QVERIFY(QFile::exists(env_->runtime() + "/w" + QString::number(main.handle())));

    QCOMPARE(FindWindow("", "Pakal98"), main.handle());
    QCOMPARE(FindWindow("TrialScoring", ""), main.handle());
    QCOMPARE(FindWindow("SizeCalibration", "パンチカード画像サイズ(KB)範囲"), cal.handle());
    QCOMPARE(FindWindow("TrialScoring", "パンチカード画像サイズ(KB)範囲"), 0);
    QCOMPARE(FindWindow("Nothing", ""), 0);
    QCOMPARE(GetParent(recept.handle()), main.handle());
    QCOMPARE(GetParent(main.handle()), 0);
    QCOMPARE(GetWindowText(main.handle()), std::string("Pakal98"));
    QCOMPARE(GetWindowText(12345), std::string());
    QCOMPARE(GetParent(0), 0);

    main.setCaption("Users1");
    QCOMPARE(FindWindow("", "Pakal98"), 0);
    QCOMPARE(FindWindow("", "Users1"), main.handle());
    QCOMPARE(GetWindowText(main.handle()), std::string("Users1"));
    main.setCaption("two\nlines"); // an entry line stays one line
    QCOMPARE(GetWindowText(main.handle()), std::string("two lines"));

    const Handle h = cal.handle();
    cal.unregister();
    QVERIFY(!IsWindow(h));
    QVERIFY(!QFile::exists(entryFile(h)));
    QVERIFY(!QFile::exists(env_->runtime() + "/w" + QString::number(h)));
    QVERIFY(!send(h, copyDataText(0, "x"), 500));
}

void TestMessaging::widgetRegistrationFollowsTitleAndLifetime()
{
    auto *w = new QWidget;
    w->setWindowTitle("Pakal98");
    auto *reg = WindowRegistration::attach(w, "TrialScoring");
    const Handle h = reg->handle();
    QCOMPARE(FindWindow("TrialScoring", "Pakal98"), h);
    w->setWindowTitle(QStringLiteral("大会1"));
    QCOMPARE(GetWindowText(h), std::string("大会1"));
    QCOMPARE(WindowRegistration::find(h), reg);
    delete w;
    QVERIFY(!IsWindow(h));
    QCOMPARE(WindowRegistration::find(h), nullptr);
}

void TestMessaging::staleEntryOfDeadProcessIsSkipped()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    QVERIFY(child > 0);
    ::waitpid(child, nullptr, 0); // now a pid of no process

    WindowRegistration live("TrialScoring", "Ghost");
    QVERIFY(live.isValid());
    const Handle stale = live.handle() == 77 ? 78 : 77;
    const QString entry = entryFile(stale);
    QFile f(entry);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("class=TrialScoring\ncaption=Ghost\nparent=0\npid=" + QByteArray::number(child) + "\n");
    f.close();

    QCOMPARE(FindWindow("", "Ghost"), live.handle()); // never the dead one, whatever its number
    QVERIFY(!IsWindow(stale));
    QCOMPARE(GetWindowText(stale), std::string());
    QVERIFY(!QFile::exists(entry)); // cleaned away
    live.unregister();
    QCOMPARE(FindWindow("", "Ghost"), 0);
}

void TestMessaging::entryOfReusedPidIsSkipped()
{
    // An entry naming a live pid, written long before that process started: the pid was reused
    // after the window's own program ended without closing it.
    QDir().mkpath(env_->runtime() + "/windows");
    QFile f(entryFile(99));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("class=Old\ncaption=\nparent=0\npid=" + QByteArray::number(::getpid()) + "\n");
    f.close();
    QCOMPARE(FindWindow("Old", ""), 99);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)),
                          QFileDevice::FileModificationTime));
    f.close();
    QCOMPARE(FindWindow("Old", ""), 0);
    QVERIFY(!IsWindow(99));
}

void TestMessaging::runtimeFolderMustBePrivate()
{
    const QByteArray rt = QFile::encodeName(env_->runtime());
    // A folder of ours that others could enter is closed first.
    QCOMPARE(::chmod(rt.constData(), 0755), 0);
    {
        WindowRegistration w("Any", "");
        QVERIFY(w.isValid());
        QCOMPARE(QFileInfo(env_->runtime()).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFileDevice::Permissions());
    }
    // A folder of another user is not used at all. The folder must belong to another uid, so
    // (ours in truth) it counts as someone else's, as root or not.
    setRuntimeOwnerForTesting(::geteuid() + 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a private folder"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not registered"));
    WindowRegistration w("Any", "");
    setRuntimeOwnerForTesting(std::nullopt);
    QVERIFY(!w.isValid());
}

void TestMessaging::copyDataFromSecondProcess()
{
    WindowRegistration target("TrialScoring", "Pakal98");
    QList<Message> seen;
    target.setHandler([&](const Message &m) {
        seen.append(m);
        return std::int64_t(77);
    });
    QProcess sender;
    QSignalSpy finished(&sender, &QProcess::finished);
    sender.start(senderPath(),
                 {QString::number(target.handle()), "0x4A", "3", QStringLiteral("0909\bscan001")});
    QVERIFY(finished.wait(testsupport::kWaitMs));
    QCOMPARE(sender.exitCode(), 0);
    QCOMPARE(sender.readAllStandardOutput().trimmed(), QByteArray("77"));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].msg, kCopyData);
    QCOMPARE(seen[0].wParam, std::int64_t(4242));
    QCOMPARE(seen[0].dataKind, 3u);
    QCOMPARE(seen[0].data, QByteArray("0909\bscan001", 13));
}

void TestMessaging::postFromSecondProcess()
{
    WindowRegistration target("Any", "");
    int calls = 0;
    std::uint32_t msg = 0;
    target.setHandler([&](const Message &m) {
        ++calls;
        msg = m.msg;
        return std::int64_t(1);
    });
    QProcess sender;
    QSignalSpy finished(&sender, &QProcess::finished);
    sender.start(senderPath(),
                 {QString::number(target.handle()), "0x0401", "0", "", "2000", "post"});
    QVERIFY(finished.wait(testsupport::kWaitMs));
    QCOMPARE(sender.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, testsupport::kWaitMs);
    QCOMPARE(msg, 0x0401u);
}

void TestMessaging::inProcessSendCallsTheWindowDirectly()
{
    WindowRegistration target("Any", "");
    int calls = 0;
    target.setHandler([&](const Message &m) {
        ++calls;
        return std::int64_t(m.wParam * 2);
    });
    QCOMPARE(send(target.handle(), Message{kFirstRequest, 21, 0, {}}),
             std::optional<std::int64_t>(42));
    QCOMPARE(calls, 1);
    QVERIFY(post(target.handle(), Message{kFirstRequest, 1, 0, {}}));
    QCOMPARE(calls, 1); // not yet: posted messages wait for the event loop
    QTRY_COMPARE_WITH_TIMEOUT(calls, 2, testsupport::kWaitMs);
}

void TestMessaging::topMostRequestOnAttachedWindow()
{
    QWidget w;
    w.setWindowTitle("Main");
    w.setGeometry(40, 50, 300, 200);
    w.show();
    WindowRegistration *reg = WindowRegistration::attach(&w, "Main");
    int calls = 0;
    reg->setHandler([&](const Message &) {
        ++calls;
        return std::int64_t(0);
    });
    QVERIFY(SetWindowTopMost(reg->handle(), true));
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    QCOMPARE(w.geometry().size(), QSize(300, 200));
    QVERIFY(SetWindowTopMost(reg->handle(), false));
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(calls, 0); // carried out by the window itself, not its procedure

    // A registration without a window leaves the request to its procedure.
    WindowRegistration bare("Bare", "");
    QVERIFY(!SetWindowTopMost(bare.handle(), true));
    QVERIFY(!SetWindowTopMost(0, true));
}

void TestMessaging::sizeLimit()
{
    WindowRegistration target("Any", "");
    int calls = 0;
    target.setHandler([&](const Message &) {
        ++calls;
        return std::int64_t(5);
    });
    Message m{kCopyData, 0, 3, QByteArray(int(kMaxData), 'x')};
    QCOMPARE(rawFromThread(target.handle(), encodeFrame(m), 3000), std::optional<std::int64_t>(5));
    QCOMPARE(calls, 1);

    // One byte more is refused: the connection closes without an answer, long before the
    // sender's day-long time limit, and the window never sees it.
    m.data.append('x');
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused 4097 bytes"));
    QCOMPARE(rawFromThread(target.handle(), encodeFrame(m), 24 * 3600 * 1000), std::nullopt);
    QCOMPARE(calls, 1);
    // A header that only claims a huge length is refused the same way.
    QByteArray lying = encodeFrame(Message{kCopyData, 0, 3, {}});
    qToLittleEndian<quint32>(0x7fffffff, lying.data() + 16);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused 2147483647 bytes"));
    QCOMPARE(rawFromThread(target.handle(), lying, 3000), std::nullopt);
    QCOMPARE(calls, 1);
    // The sending side does not even try.
    QCOMPARE(send(target.handle(), m), std::nullopt);
    QVERIFY(!post(target.handle(), m));
    QCOMPARE(calls, 1);
}

void TestMessaging::otherUserRefused()
{
    QVERIFY(peerAllowed(1000, 1000));
    QVERIFY(!peerAllowed(0, 1000));
    QVERIFY(!peerAllowed(1001, 1000));

    WindowRegistration target("Any", "");
    int calls = 0;
    target.setHandler([&](const Message &) {
        ++calls;
        return std::int64_t(1);
    });
    const QByteArray frame = encodeFrame(copyDataText(0, "0909"));
    QCOMPARE(rawFromThread(target.handle(), frame, 3000), std::optional<std::int64_t>(1));

    // The receiver now belongs to some other uid: this process's connection is foreign to it.
    setReceiverUidForTesting(::geteuid() + 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a connection"));
    QCOMPARE(rawFromThread(target.handle(), frame, 3000), std::nullopt);
    QCOMPARE(calls, 1);
    QProcess sender;
    QSignalSpy finished(&sender, &QProcess::finished);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused a connection"));
    sender.start(senderPath(), {QString::number(target.handle()), "0x4A", "3", "0909"});
    QVERIFY(finished.wait(testsupport::kWaitMs));
    QCOMPARE(sender.exitCode(), 1);
    QCOMPARE(calls, 1);
}

void TestMessaging::sendTimesOutWhenNobodyAnswers()
{
    // A window entry of this process whose socket accepts connections but never answers.
    const Handle h = 4711;
    QFile f(entryFile(h));
    QDir().mkpath(env_->runtime() + "/windows");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("class=Mute\ncaption=\nparent=0\npid=" + QByteArray::number(::getpid()) + "\n");
    f.close();
    const QByteArray path = (env_->runtime() + "/w4711").toLocal8Bit();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), std::size_t(path.size()) + 1);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    QCOMPARE(::listen(fd, 4), 0);
    QCOMPARE(FindWindow("Mute", ""), h);

    // The send gives up only after its whole timeout.
    QElapsedTimer t;
    t.start();
    QCOMPARE(send(h, copyDataText(0, "x"), 300), std::nullopt);
    const qint64 ms = t.elapsed();
    QVERIFY2(ms >= 290, qPrintable(QString::number(ms)));
    ::close(fd);

    // No window at all: fails without waiting for its timeout (a send that waited would outlast
    // the test's own time limit).
    QCOMPARE(send(123456, copyDataText(0, "x"), 24 * 3600 * 1000), std::nullopt);
}

void TestMessaging::copyDataOfSenderThatGaveUpIsDropped()
{
    // The window is busy (its event loop does not run) for longer than the sender waits: the
    // sender counts the card as not delivered and will send it again, so the window must not
    // take it when it gets round to the connection. Other messages are still handled.
    WindowRegistration target("Busy", "");
    QList<Message> seen;
    target.setHandler([&](const Message &m) {
        seen.append(m);
        return std::int64_t(0);
    });
    QCOMPARE(sendRawFrame(target.handle(), encodeFrame(copyDataText(0, "late card")), true, 200),
             std::nullopt);
    QCOMPARE(
        sendRawFrame(target.handle(), encodeFrame(Message{kFirstRequest, 7, 0, {}}), true, 200),
        std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, testsupport::kWaitMs);
    QCOMPARE(seen[0].msg, kFirstRequest);

    // A sender that waits gets its copy-data message handled and the window's answer.
    const auto answered =
        rawFromThread(target.handle(), encodeFrame(copyDataText(0, "card")), 30000);
    QCOMPARE(answered, std::optional<std::int64_t>(0));
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[1].data, QByteArray("card", 5));
    // A copy-data message cannot be posted.
    QVERIFY(!post(target.handle(), copyDataText(0, "card")));
    QTest::qWait(100);
    QCOMPARE(seen.size(), 2);
}

QTEST_MAIN(TestMessaging)
#include "tst_messaging.moc"

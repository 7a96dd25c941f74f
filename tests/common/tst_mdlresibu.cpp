/*
 * Tests a message hook that stands in front of a window's own procedure, together with an ini
 * reader and the extraction of text from copy-data messages. A test registers a window with a
 * handler, sets a receiver, stores the handle in HookedHwnd and then calls HookWindow; messages
 * arrive either from a second process or from a send within the test. For copy-data the receiver's
 * answer goes back to the sender while the window still sees the message; for the other message
 * tried here the window alone answers. Handle, receiver and hook belong to the namespace and
 * outlive a test function, so they have to be undone between tests.
 */
#include "TestSupport.h"
#include "common/widgets/mdlResibu.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace common;
using platform::messaging::Handle;
using platform::messaging::Message;
using platform::messaging::WindowRegistration;

class TestMdlResibu : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each data row, so files written by
    // one test are not found by the next.
    void init() { env_ = std::make_unique<testsupport::TestEnv>(); }
    void cleanup()
    {
        // The test's local WindowRegistration is already destroyed when this runs, so unhooking
        // has to cope with a window that is gone.
        common::mdlResibu::UnhookWindow();
        // The receivers set by the tests are lambdas that capture locals of the test function by
        // reference. Those locals are dead by now, so the receiver must be dropped before another
        // message can reach it.
        common::mdlResibu::SetCopyDataReceiver(nullptr);
        common::mdlResibu::HookedHwnd = 0;
        env_.reset();
    }

    void getIniString();
    void copyDataFromSecondProcessReachesReceiverAndWindow();
    void otherMessagesOnlyReachTheWindow();
    void unhookRestoresTheWindowProcedure();
    void hookTwiceDoesNotLoop();
    void copyDataText_data();
    void copyDataText();

private:
    // The helper program is looked for beside the test binary, so both have to be built into the
    // same folder. If it cannot be started, sendFromProcess runs into its timeout and returns -1.
    static QString senderPath()
    {
        return QCoreApplication::applicationDirPath() + "/trial_msgsend";
    }
    // Sends from a second process; returns its exit code and printed answer.
    static std::pair<int, QByteArray> sendFromProcess(Handle h, const QString &msg,
                                                      const QString &kind, const QString &text)
    {
        QProcess p;
        // The spy is made before the start so that a quick exit is not missed. Its wait keeps this
        // process's event loop running, which waitForFinished would not do, and the window that
        // has to answer the helper lives in this process.
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(senderPath(), {QString::number(h), msg, kind, text});
        if (!finished.wait(testsupport::kWaitMs))
            return {-1, {}};
        // Trimming takes off the line end, so answers compare as bare digits such as "99".
        return {p.exitCode(), p.readAllStandardOutput().trimmed()};
    }

    std::unique_ptr<testsupport::TestEnv> env_;
};

void TestMdlResibu::getIniString()
{
    const QString ini = env_->file("Pk98setUp.ini");
    // A file that does not exist reads as an empty string, the same result as a missing key or an
    // empty path further down.
    QCOMPARE(common::mdlResibu::GetIniString("Pk98Hwnd", "ReceptHD", ini.toStdString()),
             std::string());
    QVERIFY(!QFile::exists(ini)); // a read creates nothing
    // The file name differs from the one in ini in letter case only, so the reads below succeed
    // only if the name is matched without regard to case. The content is cp932 with CRLF line
    // ends.
    env_->writeFile("pk98SETUP.ini",
                    testsupport::cp932(QStringLiteral("[Pk98Hwnd]\r\nReceptHD= 12345\r\n"
                                                      "[Pk98RacePrinter]\r\n審査委員長=山田\r\n")));
    // Section and key match in any letter case, and the blank after the equals sign stays part of
    // the value.
    QCOMPARE(common::mdlResibu::GetIniString("pk98hwnd", "RECEPTHD", ini.toStdString()),
             std::string(" 12345"));
    // The key is passed as UTF-8 while the file holds cp932, so the match and the returned value
    // both depend on a conversion.
    QCOMPARE(QString::fromStdString(common::mdlResibu::GetIniString(
                 "Pk98RacePrinter", QStringLiteral("審査委員長").toStdString(), ini.toStdString())),
             QStringLiteral("山田"));
    QCOMPARE(common::mdlResibu::GetIniString("Pk98Hwnd", "Missing", ini.toStdString()),
             std::string());
    QCOMPARE(common::mdlResibu::GetIniString("Pk98Hwnd", "ReceptHD", ""), std::string());
    // A value of 1500 characters comes back as its first 1023.
    env_->writeFile("long.ini", "[s]\r\nk=" + QByteArray(1500, 'x') + "\r\n");
    QCOMPARE(common::mdlResibu::GetIniString("s", "k", env_->file("long.ini").toStdString()).size(),
             std::size_t(1023));
}

void TestMdlResibu::copyDataFromSecondProcessReachesReceiverAndWindow()
{
    // The main window and its receive box, published the way the scoring program does.
    WindowRegistration main("TrialScoring", "Pakal98");
    WindowRegistration recept("TextBox", "", main.handle());
    QList<Message> windowSaw;
    // 99 differs from the receiver's answers in this test, so the printed answer shows which of
    // the two replied.
    main.setHandler([&](const Message &m) {
        windowSaw.append(m);
        return std::int64_t(99);
    });
    QStringList received;
    std::int64_t answer = 0;
    // The lambda holds answer by reference, so later assignments change the reply without setting
    // a new receiver. "<kind>" stands for a message from which CopyDataText returns no text.
    common::mdlResibu::SetCopyDataReceiver([&](const Message &m) {
        received << QString::fromStdString(common::mdlResibu::CopyDataText(m).value_or("<kind>"));
        return answer;
    });
    // HookWindow takes no argument and works on HookedHwnd, so the handle has to be stored first.
    common::mdlResibu::HookedHwnd = main.handle();
    common::mdlResibu::HookWindow();
    QVERIFY(common::mdlResibu::IsHooked());

    // The sender finds the window as the dispatcher does: the parent of the receive box.
    const Handle target = platform::messaging::GetParent(recept.handle());
    QCOMPARE(target, main.handle());
    // 138 digits, a backspace and 7 characters make 146 bytes, well under the 254 that
    // CopyDataText keeps, so the card must arrive whole.
    const QString card = QString(138, '0') + "\b" + "scan001";
    const auto [code, out] = sendFromProcess(target, "0x4A", "3", card);
    QCOMPARE(code, 0);
    // "0" and not "99": the window's handler ran as well, but its return value was dropped in
    // favour of the receiver's.
    QCOMPARE(out, QByteArray("0")); // the receiver's answer: taken
    QCOMPARE(received, QStringList{card});
    QCOMPARE(windowSaw.size(), 1);
    QCOMPARE(windowSaw[0].msg, platform::messaging::kCopyData);
    QCOMPARE(windowSaw[0].data, card.toLatin1() + '\0');

    // A receiver that cannot take the card says so to the sender; the window still sees it.
    answer = platform::messaging::kCopyDataNotTaken;
    const auto [code2, out2] = sendFromProcess(target, "0x4A", "3", card);
    QCOMPARE(code2, 0);
    QCOMPARE(out2, QByteArray::number(qint64(platform::messaging::kCopyDataNotTaken)));
    QCOMPARE(windowSaw.size(), 2);

    // Another data kind reaches the receiver too (it ignores it), and the window.
    answer = 0;
    sendFromProcess(target, "0x4A", "7", "x");
    QCOMPARE(received.last(), QStringLiteral("<kind>"));
    QCOMPARE(windowSaw.size(), 3);

    // Without a receiver the window procedure answers.
    common::mdlResibu::SetCopyDataReceiver(nullptr);
    // The hook is still in place here; with no receiver set the answer falls through to the
    // handler's 99.
    const auto [code3, out3] = sendFromProcess(target, "0x4A", "3", card);
    QCOMPARE(code3, 0);
    QCOMPARE(out3, QByteArray("99"));
}

void TestMdlResibu::otherMessagesOnlyReachTheWindow()
{
    WindowRegistration main("TrialScoring", "Pakal98");
    int window = 0, receiver = 0;
    main.setHandler([&](const Message &m) {
        ++window;
        // Returning the message number proves two things at once: 0x0401 arrived unchanged, and
        // the window's own answer, 1025, travelled back to the sender.
        return std::int64_t(m.msg);
    });
    common::mdlResibu::SetCopyDataReceiver([&](const Message &) {
        ++receiver;
        return std::int64_t(0);
    });
    common::mdlResibu::HookedHwnd = main.handle();
    common::mdlResibu::HookWindow();
    const auto [code, out] = sendFromProcess(main.handle(), "0x0401", "0", "");
    QCOMPARE(code, 0);
    QCOMPARE(out, QByteArray("1025"));
    QCOMPARE(window, 1);
    QCOMPARE(receiver, 0);
}

void TestMdlResibu::unhookRestoresTheWindowProcedure()
{
    WindowRegistration main("TrialScoring", "Pakal98");
    int window = 0, receiver = 0;
    main.setHandler([&](const Message &) {
        ++window;
        return std::int64_t(5);
    });
    common::mdlResibu::SetCopyDataReceiver([&](const Message &) {
        ++receiver;
        return std::int64_t(0);
    });
    common::mdlResibu::HookedHwnd = main.handle();
    common::mdlResibu::HookWindow();
    const Message msg = platform::messaging::copyDataText(0, "0909");
    // This send stays within the process, so no helper is needed. The receiver's 0 comes back
    // although the handler returned 5.
    QCOMPARE(platform::messaging::send(main.handle(), msg), std::optional<std::int64_t>(0));
    QCOMPARE(receiver, 1);
    common::mdlResibu::UnhookWindow();
    QVERIFY(!common::mdlResibu::IsHooked());
    QCOMPARE(platform::messaging::send(main.handle(), msg), std::optional<std::int64_t>(5));
    QCOMPARE(receiver, 1);
    // The handler saw both sends, the hooked one and the unhooked one, while the receiver's count
    // stopped at 1.
    QCOMPARE(window, 2);
    common::mdlResibu::UnhookWindow(); // again: harmless

    // A handle that is no window of this program: nothing is hooked.
    common::mdlResibu::HookedHwnd = 424242;
    common::mdlResibu::HookWindow();
    QVERIFY(!common::mdlResibu::IsHooked());
}

void TestMdlResibu::hookTwiceDoesNotLoop()
{
    WindowRegistration main("TrialScoring", "Pakal98");
    int window = 0, receiver = 0;
    main.setHandler([&](const Message &) {
        ++window;
        return std::int64_t(1);
    });
    common::mdlResibu::SetCopyDataReceiver([&](const Message &) {
        ++receiver;
        return std::int64_t(0);
    });
    common::mdlResibu::HookedHwnd = main.handle();
    common::mdlResibu::HookWindow();
    // If the second call stored the hook itself as the procedure to pass messages on to, one
    // message would run round in a circle. One count on each side shows that the repeated call
    // adds nothing.
    common::mdlResibu::HookWindow();
    platform::messaging::send(main.handle(), platform::messaging::copyDataText(0, "x"));
    QCOMPARE(receiver, 1);
    QCOMPARE(window, 1);
}

void TestMdlResibu::copyDataText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text"); // "<none>" for no text
    // The length is given because a QByteArray built from a plain literal would end at the first
    // NUL. Here it is 4 digits, the backspace, 7 characters and the NUL: 13 bytes.
    QTest::newRow("card") << 3 << QByteArray("0990\bscan001\0", 13)
                          << QStringLiteral("0990\bscan001");
    QTest::newRow("other kind ignored") << 1 << QByteArray("abc\0", 4) << QStringLiteral("<none>");
    // The bytes after the inner NUL are sent but must not show up in the text.
    QTest::newRow("cut at the first NUL") << 3 << QByteArray("ab\0cd\0", 6) << QStringLiteral("ab");
    QTest::newRow("Japanese") << 3
                              << testsupport::cp932(QStringLiteral("-1カードが見つかりません")) +
                                     '\0'
                              << QStringLiteral("-1カードが見つかりません");
    // The longest text that is kept whole: 254 bytes, with the closing NUL coming on top of them.
    QTest::newRow("254 bytes and NUL") << 3 << QByteArray(254, 'x') + '\0' << QString(254, 'x');
    QTest::newRow("longer, no NUL: 254 kept") << 3 << QByteArray(400, 'y') << QString(254, 'y');
    // 253 single bytes and a double-byte character over the 254-byte mark: the character goes.
    QTest::newRow("no split character")
        << 3 << QByteArray(253, 'z') + testsupport::cp932(QStringLiteral("ア")) + "zz"
        << QString(253, 'z');
    // Empty data of the right kind yields an empty text, which is not the same as no text.
    QTest::newRow("empty") << 3 << QByteArray() << QString();
}

void TestMdlResibu::copyDataText()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, data);
    QFETCH(QString, text);
    Message m{platform::messaging::kCopyData, 0, std::uint32_t(kind), data};
    const auto got = common::mdlResibu::CopyDataText(m);
    // The marker keeps "no value" apart from an empty value, which a blank expected text could not
    // do.
    if (text == "<none>") {
        QVERIFY(!got);
        return;
    }
    // QVERIFY leaves the function when it fails, so the dereference below is reached only with a
    // value present.
    QVERIFY(got);
    QCOMPARE(QString::fromStdString(*got), text);
}

QTEST_MAIN(TestMdlResibu)
#include "tst_mdlresibu.moc"

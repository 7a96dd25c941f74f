/*
 * Tests small shared routines: a byte limit on typing into a line edit, writing ini values,
 * swapping, splitting paths, free disk space, and keeping windows on top or dragging them. The
 * typing tests send keys or input method text to a real QLineEdit and then compare its text and
 * the number of beeps caught by a MsgBoxRecorder, which therefore has to exist before the first
 * key. The ini tests go through the folder named by TRIAL_HOME, and the window tests show real
 * widgets and wait for the window system where it answers late.
 */
#include "TestSupport.h"
#include "common/FilePaths.h"
#include "common/mdlTryal.h"
#include "common/widgets/ByteLimitKeyFilter.h"
#include "common/widgets/DiskSpace.h"
#include "common/widgets/mdlMove.h"
#include "platform/profile.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace common;

class TestRoutines : public QObject
{
    Q_OBJECT
private slots:
    void byteLimitKeys_data();
    void byteLimitKeys();
    void byteLimitInputMethodCommit();
    void byteLimitPassesEditingKeys();
    void byteLimitDirectCall();
    void putIniStringWritesProgramFolderFile();
    void swapVariant();
    void pathParts_data();
    void pathParts();
    void diskSpace();
    void formTopMostKeepsGeometry();
    void formTopMostBeforeShowing();
    void windowDragFollowsMouse();
};

// The limit counts bytes, with a double-byte character counting as two. Typing overwrites the
// character at the caret instead of inserting before it, and a key that cannot fit is refused with
// a beep.
void TestRoutines::byteLimitKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("beeps");
    // The 3 takes the place of the 1, so the text stays at 2 bytes and fits.
    QTest::newRow("overwrite at caret 0") << "12" << 0 << 0 << 2 << "3"
                                          << "32" << 0;
    QTest::newRow("caret at end refused") << "12" << 2 << 0 << 2 << "3"
                                          << "12" << 1;
    // The typed character needs both bytes of the limit, so b has to go as well as a.
    QTest::newRow("double-byte cuts the end") << "ab" << 0 << 0 << 2 << "あ"
                                              << "あ" << 0;
    // Replacing b would give 1 + 2 = 3 bytes, and nothing stands behind the caret that could be
    // cut, so the key is refused.
    QTest::newRow("double-byte over last char") << "ab" << 1 << 0 << 2 << "あ"
                                                << "ab" << 1;
    QTest::newRow("append below limit") << "1" << 1 << 0 << 3 << "2"
                                        << "12" << 0;
    QTest::newRow("overwrite in the middle") << "1234" << 1 << 0 << 4 << "x"
                                             << "1x34" << 0;
    QTest::newRow("double-byte over double-byte") << "あい" << 1 << 0 << 4 << "う"
                                                  << "あう" << 0;
    // The single byte replaces a double-byte character, and the text shrinks from 4 bytes to 3.
    QTest::newRow("single over double-byte") << "あい" << 0 << 0 << 4 << "x"
                                             << "xい" << 0;
    QTest::newRow("selection of two replaced") << "123" << 0 << 2 << 3 << "x"
                                               << "x3" << 0;
    QTest::newRow("selection of two at limit") << "abcd" << 1 << 2 << 4 << "あ"
                                               << "aあd" << 0; // 5 bytes: no limit for a selection
    QTest::newRow("typing a word") << "abcd" << 0 << 0 << 4 << "xyz"
                                   << "xyzd" << 0;
    // w and x overwrite a and b, y is appended as the third byte, and z finds the box full: one
    // beep.
    QTest::newRow("typing past the limit") << "ab" << 0 << 0 << 3 << "wxyz"
                                           << "wxy" << 1;
}

void TestRoutines::byteLimitKeys()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, selLength);
    QFETCH(int, limit);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    QFETCH(int, beeps);
    testsupport::MsgBoxRecorder recorder;
    QLineEdit box;
    // The filter is in place before the text is set, but setText produces no key events, so the
    // starting text is not checked against the limit.
    new mdlTryal::ByteLimitKeyFilter(&box, std::int16_t(limit));
    box.show();
    box.setText(text);
    // Only one of the two calls may run, because setCursorPosition would clear a selection made
    // before it.
    if (selLength > 0)
        box.setSelection(caret, selLength);
    else
        box.setCursorPosition(caret);
    testsupport::typeText(&box, typed);
    QCOMPARE(box.text(), result);
    QCOMPARE(recorder.beeps(), beeps);
}

void TestRoutines::byteLimitInputMethodCommit()
{
    testsupport::MsgBoxRecorder recorder;
    QLineEdit box;
    new mdlTryal::ByteLimitKeyFilter(&box, 4);
    box.show();
    box.setText(QStringLiteral("abcd"));
    // From caret 0 the first character replaces "ab" and the second "cd", 2 bytes each. The caret
    // is then at the end of a full 4-byte text, so the third is refused and beeps once.
    box.setCursorPosition(0);
    // Each committed character passes the filter as if typed: the third does not fit.
    testsupport::commitText(&box, QStringLiteral("山田太"), QStringLiteral("やまだた"));
    QCOMPARE(box.text(), QStringLiteral("山田"));
    QCOMPARE(recorder.beeps(), 1);
}

void TestRoutines::byteLimitPassesEditingKeys()
{
    testsupport::MsgBoxRecorder recorder;
    QLineEdit box;
    auto *filter = new mdlTryal::ByteLimitKeyFilter(&box, 2);
    box.show();
    box.setText(QStringLiteral("12"));
    // setText leaves the caret at the end, so Backspace takes the 2. The box was full at that
    // moment, which shows that editing keys are not held to the limit.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("1"));
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.text(), QString());
    QCOMPARE(recorder.beeps(), 0);
    // An inactive filter lets the box insert freely.
    filter->setActive(false);
    // With the filter off, "34" is inserted rather than overwriting, and the text grows to 4 bytes
    // in spite of the limit of 2.
    box.setText(QStringLiteral("12"));
    box.setCursorPosition(0);
    QTest::keyClicks(&box, "34");
    QCOMPARE(box.text(), QStringLiteral("3412"));
}

void TestRoutines::byteLimitDirectCall()
{
    testsupport::MsgBoxRecorder recorder;
    QLineEdit box;
    box.setText(QStringLiteral("12"));
    box.setCursorPosition(0);
    // The key is handed over by reference, so the caller has to look at it again after the call.
    std::int16_t key = '3';
    mdlTryal::ByteLimitKeyPress(&box, key, 2);
    QCOMPARE(key, std::int16_t('3'));
    // Overwriting works by selection: the function selects the character at the caret, and the box
    // then replaces it when the key itself is handled.
    QCOMPARE(box.selectedText(), QStringLiteral("1"));
    // Enter, Backspace and 0 pass without touching the box.
    for (std::int16_t k : {std::int16_t(13), std::int16_t(8), std::int16_t(0)}) {
        box.setText(QStringLiteral("12"));
        box.setCursorPosition(2);
        // A copy is passed so that a changed key would show against k. With the caret at the end
        // of a full box an ordinary character would be refused, so these three codes are let
        // through by their value.
        std::int16_t kk = k;
        mdlTryal::ByteLimitKeyPress(&box, kk, 2);
        QCOMPARE(kk, k);
        QVERIFY(!box.hasSelectedText());
    }
    QCOMPARE(recorder.beeps(), 0);
    // Key codes: one byte, or a negative code for a double-byte character.
    QCOMPARE(mdlTryal::keyAsciiFor(QStringLiteral("a")), std::int16_t('a'));
    // The cp932 bytes 82 A0 form 33440, too large for a signed 16-bit number; less 65536 this
    // gives -32096.
    QCOMPARE(mdlTryal::keyAsciiFor(QStringLiteral("あ")), std::int16_t(0x82A0 - 0x10000));
    // Half-width katakana takes a single byte, so its code stays positive although it is above
    // 127.
    QCOMPARE(mdlTryal::keyAsciiFor(QStringLiteral("ｱ")), std::int16_t(0xB1));
    // No box: nothing happens.
    key = '1';
    mdlTryal::ByteLimitKeyPress(nullptr, key, 2);
    QCOMPARE(key, std::int16_t('1'));
}

void TestRoutines::putIniStringWritesProgramFolderFile()
{
    testsupport::TestEnv env;
    mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("TrSize"),
                           QStringLiteral(" 5"));
    // The file is created with its section, uses CRLF line ends and keeps the leading blank of the
    // value.
    QCOMPARE(env.readFile("Pk98setUp.ini"), QByteArray("[OtherSet]\r\nTrSize= 5\r\n"));
    QCOMPARE(
        platform::profile::getString(env.file("Pk98setUp.ini").toStdString(), "OtherSet", "TrSize"),
        std::string(" 5"));
    // A file of the same name in another letter case is the one written.
    QFile::remove(env.file("Pk98setUp.ini"));
    // With the first file removed, only this differently cased name is left. Had the writer not
    // matched it, a second file would appear in the listing below.
    env.writeFile("pk98SETUP.ini", "[Pk98Hwnd]\r\nAutoBoot=False\r\n");
    mdlTryal::PutIniString(QStringLiteral("Pk98Hwnd"), QStringLiteral("AutoBoot"),
                           QStringLiteral("True"));
    mdlTryal::PutIniString(QStringLiteral("Pk98RacePrinter"), QStringLiteral("審査委員長"),
                           QStringLiteral("山田"));
    QCOMPARE(QDir(env.home()).entryList(QDir::Files), QStringList{"pk98SETUP.ini"});
    // The known key is changed in place, while the new section goes to the end after a blank line,
    // with its Japanese key and value in cp932.
    QCOMPARE(env.readFile("pk98SETUP.ini"),
             QByteArray("[Pk98Hwnd]\r\nAutoBoot=True\r\n\r\n[Pk98RacePrinter]\r\n") +
                 testsupport::cp932(QStringLiteral("審査委員長=山田\r\n")));
    // Odd arguments and a folder that cannot be written are not fatal.
    mdlTryal::PutIniString(QString(), QString(), QString());
    // TRIAL_HOME is redirected for one call to a folder that does not exist; the call has to
    // return quietly.
    qputenv("TRIAL_HOME", QByteArray("/nonexistent-folder/trial"));
    mdlTryal::PutIniString(QStringLiteral("OtherSet"), QStringLiteral("TrSize"),
                           QStringLiteral(" 1"));
    // Put back before env goes out of scope, so later code does not find the variable pointing at
    // the unusable folder.
    qputenv("TRIAL_HOME", env.home().toLocal8Bit());
}

void TestRoutines::swapVariant()
{
    QString a = QStringLiteral("C:\\a.vek"), b = QStringLiteral("C:\\b.vek");
    mdlTryal::SwapVariant(a, b);
    QCOMPARE(a, QStringLiteral("C:\\b.vek"));
    QCOMPARE(b, QStringLiteral("C:\\a.vek"));
    // The same function is used with a second type, so it is not tied to strings.
    int x = 1, y = 2;
    mdlTryal::SwapVariant(x, y);
    QCOMPARE(x, 2);
    QCOMPARE(y, 1);
}

// The folder is what stands before the last separator, backslash or slash. The file name is what
// follows it, less its last four characters.
void TestRoutines::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("windows") << "C:\\Data\\Users1.vek"
                             << "C:\\Data"
                             << "Users1";
    QTest::newRow("drive root") << "C:\\Users1.vek"
                                << "C:"
                                << "Users1";
    QTest::newRow("unix") << "/home/op/meet.vek"
                          << "/home/op"
                          << "meet";
    // The last separator counts, whichever kind it is: the backslash before the name ends the
    // folder, and the earlier ones stay in it.
    QTest::newRow("mixed") << "/home/op\\x\\大会.vek"
                           << "/home/op\\x"
                           << "大会";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("no folder") << "meet.vek"
                               << ""
                               << "meet";
    // "a.b" has three characters, fewer than the four that are taken off, so nothing is left. A
    // cut at the dot would have given "a".
    QTest::newRow("short name") << "C:\\Data\\a.b"
                                << "C:\\Data"
                                << "";
    QTest::newRow("four chars") << "/x/.vek"
                                << "/x"
                                << "";
    QTest::newRow("trailing separator") << "C:\\Data\\"
                                        << "C:\\Data"
                                        << "";
    QTest::newRow("separator only") << "\\"
                                    << ""
                                    << "";
}

void TestRoutines::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QCOMPARE(DrectlyName(path), folder);
    QCOMPARE(UserFile(path), file);
}

void TestRoutines::diskSpace()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder recorder;
    QVERIFY(DiskSpace(env.home()) > 0);
    // Neither the file nor its folders exist, yet an amount is still expected.
    QVERIFY(DiskSpace(env.file("not/yet/there.vek")) > 0);
    // Without a path only a non-negative answer is required, a weaker check than for the two real
    // locations.
    QVERIFY(DiskSpace(QString()) >= 0);
    QCOMPARE(recorder.count(), 0);
}

void TestRoutines::formTopMostKeepsGeometry()
{
    QWidget w;
    w.setGeometry(120, 140, 300, 200);
    w.show();
    // The geometry is read only after the window is exposed, since the window system may still
    // adjust it while it is being shown.
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    const QRect before = w.geometry();
    // Changing window flags hides a widget in Qt, so the function has to show it again and put it
    // back where it was. The visibility and geometry checks below cover both.
    common::mdlMove::FormTopMost(&w, true);
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    QCOMPARE(w.geometry(), before);
    // A child control stands for its window.
    auto *label = new QLabel(QStringLiteral("x"), &w);
    common::mdlMove::FormTopMost(label, false);
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    QCOMPARE(w.geometry(), before);
    common::mdlMove::FormTopMost(nullptr, true);
}

void TestRoutines::formTopMostBeforeShowing()
{
    // A window not shown yet and never placed is left for the window manager to place: made
    // topmost, it asks for no place (the one it never had being the screen's corner).
    QWidget fresh;
    fresh.setFixedSize(300, 200);
    common::mdlMove::FormTopMost(&fresh, true);
    QVERIFY(fresh.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt sets WA_Moved when a widget is given a position. Restoring the geometry of an unplaced
    // window would set it and pin the window at the corner.
    QVERIFY(!fresh.testAttribute(Qt::WA_Moved));
    QCOMPARE(fresh.size(), QSize(300, 200));
    // Its native window made already (as a window that published its handle): the same.
    QWidget made;
    made.resize(300, 200);
    // Asking for winId forces Qt to create the native window although nothing is shown yet.
    made.winId();
    common::mdlMove::FormTopMost(&made, true);
    QVERIFY(made.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!made.testAttribute(Qt::WA_Moved));
    QCOMPARE(made.size(), QSize(300, 200));
    // One placed before it shows keeps its place and size.
    QWidget placed;
    placed.setGeometry(120, 140, 300, 200);
    common::mdlMove::FormTopMost(&placed, true);
    QVERIFY(placed.testAttribute(Qt::WA_Moved));
    QCOMPARE(placed.geometry(), QRect(120, 140, 300, 200));
    common::mdlMove::FormTopMost(&placed, false);
    QVERIFY(!placed.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(placed.geometry(), QRect(120, 140, 300, 200));
}

void TestRoutines::windowDragFollowsMouse()
{
    QWidget w;
    w.setGeometry(100, 100, 300, 200);
    auto *title = new QLabel(QStringLiteral("title"), &w);
    title->setGeometry(0, 0, 300, 20);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    const QPoint start = w.pos();
    const QPoint grab(10, 10);
    // The real pointer is put where the simulated press happens, so both agree on the starting
    // point of the drag.
    QCursor::setPos(title->mapToGlobal(grab));
    QTest::mousePress(title, Qt::LeftButton, {}, grab);
    common::mdlMove::WindowDrag(title);
    QTest::mouseMove(title, grab + QPoint(30, 40));
    // The window has to move by the same 30 and 40 pixels as the pointer. The position is polled
    // because a move may take effect late.
    QTRY_COMPARE_WITH_TIMEOUT(w.pos(), start + QPoint(30, 40), testsupport::kWaitMs);
    QTest::mouseRelease(title, Qt::LeftButton, {}, grab);
    // Taken after the release, so the next move is compared with the final place of the drag.
    const QPoint after = w.pos();
    QTest::mouseMove(title, QPoint(50, 15)); // no longer followed
    QCOMPARE(w.pos(), after);
    common::mdlMove::WindowDrag(nullptr);
}

QTEST_MAIN(TestRoutines)
#include "tst_routines.moc"

// The setup dialog inside the scoring program: the loader opens it for a meeting never set up,
// the menu command for a loaded file; OK loads the file again with its riders.
#include "MainWindowUi.h"
#include "TestSupport.h"
#include "platform/Grid.h"
#include "platform/profile.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/fomTrComMain.h"
#include "scoring/setup/SetupCommands.h"
#include "scoring/setup/fomSyuClassSet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>
#include <QtTest>
#include <functional>

using namespace scoring;
using scoringtest::ui;
using testsupport::cp932;

namespace {

// Stores the value low byte first and in place, so 501 becomes the bytes f5 01. The array must
// already reach past offset + 1, because nothing here makes it grow.
void putInt16(QByteArray &b, int offset, int v)
{
    qToLittleEndian<qint16>(qint16(v), b.data() + offset);
}

// Builds one 512-byte record: text in the first half, numbers in the second. The name must fit in
// 14 CP932 bytes; a longer one would lengthen the record and shift those that follow. 山田 takes 4
// bytes and is padded with 10 spaces.
QByteArray riderRecord(const QString &name, int entryCode, int bib)
{
    QByteArray r(512, ' ');
    r.replace(14, 14, cp932(name).leftJustified(14, ' '));
    // The number half must be zero, not blank: a 16-bit field left as two spaces would read as
    // 8224.
    for (int i = 256; i < 512; ++i)
        r[i] = 0;
    putInt16(r, 256, entryCode);
    putInt16(r, 306, bib);
    return r;
}

// As the entry program leaves it: four-class, never set up, riders of event 5 classes 1 and 2.
QByteArray neverSetUpFile()
{
    // The event and class numbers at offsets 256, 258 and 260 stay zero here; confirming the
    // dialog is what fills them.
    QByteArray h(512, '\0');
    qToLittleEndian<qint32>(4, h.data());
    putInt16(h, 224, 2009);
    h[226] = 5;
    h[227] = 10;
    // An entry code is the event times 100 plus the class, so 501 is event 5, class 1. Two riders
    // carry 501 and one 502, which gives the counts of 2 and 1 checked after the reload.
    return h + riderRecord(QStringLiteral("山田"), 501, 12) +
           riderRecord(QStringLiteral("鈴木"), 502, 7) +
           riderRecord(QStringLiteral("佐藤"), 501, 3);
}

// The order of the lines matters, because the tests choose entries by counting Down keys. The
// digits in the class file's extension are the event number: F05 holds the classes of event 5.
void writeMasters(const testsupport::TestEnv &env)
{
    env.writeFile("OZR.FIL",
                  cp932(QStringLiteral("0,#TRUE#,\"未定\"\r\n5,#TRUE#,\"地方選手権\"\r\n")));
    env.writeFile("OzrClass.F00", cp932(QStringLiteral("0,#TRUE#,\"なし\"\r\n")));
    env.writeFile("OzrClass.F05",
                  cp932(QStringLiteral("0,#TRUE#,\"なし\"\r\n1,#TRUE#,\"IAスーパー\"\r\n"
                                       "2,#TRUE#,\"IA\"\r\n")));
}

// Points COM1 to COM9 at a path in the test folder that these tests never create. Each test calls
// this before it builds the main window.
void noSerialPorts(const testsupport::TestEnv &env)
{
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     env.file("nodev").toStdString());
}

// Runs `drive` on the setup dialog once it is shown modally.
void whenDialogShows(std::function<void(fomSyuClassSet *)> drive, bool *seen)
{
    // Must be armed before the call that opens the dialog, since that call returns only after the
    // dialog closes. The timer then fires inside the dialog's own event loop. The flag behind
    // `seen` must outlive the timer.
    QTimer::singleShot(0, [drive, seen] {
        auto *dlg = qobject_cast<fomSyuClassSet *>(QApplication::activeModalWidget());
        if (!dlg) {
            // Not up yet: look again.
            whenDialogShows(drive, seen);
            return;
        }
        *seen = true;
        drive(dlg);
    });
}

void pressDown(QWidget *w, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(w, Qt::Key_Down);
}

// Clears the box first, so the new text replaces the value the dialog filled in instead of adding
// to it.
void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    testsupport::typeText(box, text);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TestSetupInMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function, so hooks set during one test do not reach the
    // next.
    void init() { mainWindowHooks() = MainWindowHooks{}; }
    void loaderOpensSetupAndReloads();
    void cancelLeavesMeetingNotSetUp();
    void menuCommandChangesLoadedFile();
};

void TestSetupInMainWindow::loaderOpensSetupAndReloads()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    noSerialPorts(env);
    writeMasters(env);
    const QString path = env.writeFile("VekData/Users1.vek", neverSetUpFile());
    fomTrComMain w;
    QVERIFY(w.Form_Load(""));
    // Set after Form_Load, so that OldFileLoad finds the test's own file as the current one.
    ui(w).mdl.CurrentEventPath = path.toStdString();

    bool seen = false;
    whenDialogShows(
        [](fomSyuClassSet *dlg) {
            pressDown(dlg->cmbSyumoku); // 地方選手権 (5)
            pressDown(dlg->cmbClass[0], 1);
            // Two steps down from "なし" pass class 1 and reach class 2, "IA".
            pressDown(dlg->cmbClass[1], 2);
            retype(dlg->txtSec[0], "12");
            retype(dlg->txtLap[1], "3");
            QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
        },
        &seen);
    ui(w).OldFileLoad();
    QVERIFY(seen);

    const QByteArray b = readAll(path);
    QCOMPARE(b.mid(270, 9), QByteArray::fromHex("000014040505ffff0a"));
    QCOMPARE(int(quint8(b[335])), 5);
    QCOMPARE(qFromLittleEndian<qint16>(b.constData() + 336), qint16(291));
    QCOMPARE(qFromLittleEndian<qint16>(b.constData() + 338), qint16(291));
    // The event and the classes of the first two slots, as chosen above: 5, 1 and 2.
    QCOMPARE(qFromLittleEndian<qint16>(b.constData() + 256), qint16(5));
    QCOMPARE(qFromLittleEndian<qint16>(b.constData() + 258), qint16(1));
    QCOMPARE(qFromLittleEndian<qint16>(b.constData() + 260), qint16(2));
    // Byte 329 holds the section count of slot 0 and byte 324 the lap count of slot 1, matching
    // the 12 and 3 typed in.
    QCOMPARE(int(b[329]), 12);
    QCOMPARE(int(b[324]), 3);
    // The reload listed the riders of both classes.
    QCOMPARE(ui(w).mdl.RidersPerClass[0], 2);
    QCOMPARE(ui(w).mdl.RidersPerClass[1], 1);
    QCOMPARE(ui(w).mdl.SlotSectionCount[0], std::uint8_t(12));
    QCOMPARE(ui(w).mdl.SlotLapCount[1], std::uint8_t(3));
    QCOMPARE(ui(w).cmdClass[1]->text(), QStringLiteral("IAスーパー"));
    QCOMPARE(ui(w).cmdClass[2]->text(), QStringLiteral("IA"));
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
    QVERIFY(!ui(w).mdl.NoEventLoaded);
    // The heading row plus the two riders of class 1.
    QCOMPARE(ui(w).grids.flxTryShow[0].rows(), 3);
}

void TestSetupInMainWindow::cancelLeavesMeetingNotSetUp()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    noSerialPorts(env);
    writeMasters(env);
    const QByteArray original = neverSetUpFile();
    const QString path = env.writeFile("VekData/Users1.vek", original);
    fomTrComMain w;
    QVERIFY(w.Form_Load(""));
    ui(w).mdl.CurrentEventPath = path.toStdString();
    bool seen = false;
    whenDialogShows(
        [](fomSyuClassSet *dlg) { QTest::mouseClick(dlg->Command1[1], Qt::LeftButton); }, &seen);
    ui(w).OldFileLoad();
    QVERIFY(seen);
    // The loader's path refresh is the only change to the file.
    const QByteArray b = readAll(path);
    // Starts at byte 230 to leave out the refreshed path, yet still covers the setup fields and
    // all three rider records.
    QCOMPARE(b.mid(230), original.mid(230));
    for (int k = 1; k <= 6; ++k)
        QVERIFY(!ui(w).cmdClass[k]->isEnabled());
    QVERIFY(ui(w).mdl.NoEventLoaded);
}

void TestSetupInMainWindow::menuCommandChangesLoadedFile()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    noSerialPorts(env);
    writeMasters(env);
    const QString path = env.writeFile("VekData/Users1.vek", neverSetUpFile());
    fomTrComMain w;
    QVERIFY(w.Form_Load(""));
    ui(w).mdl.CurrentEventPath = path.toStdString();
    bool seen = false;
    whenDialogShows(
        [](fomSyuClassSet *dlg) {
            pressDown(dlg->cmbSyumoku);
            pressDown(dlg->cmbClass[0], 1);
            QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
        },
        &seen);
    ui(w).OldFileLoad();
    QVERIFY(seen);
    QCOMPARE(ui(w).mdl.RidersPerClass[0], 2);
    // Taken after the first OK, so the later comparison starts from a file that is already set up.
    const QByteArray before = readAll(path);

    // The menu command and the toolbar button are ready once a file is loaded.
    QVERIFY(ui(w).SyumokuClassSet->isEnabled());
    QAction *reg = ui(w).toolbarButton(QStringLiteral("Reg"));
    QVERIFY(reg && reg->isEnabled());

    // Class buttons are locked while the dialog is open.
    bool lockedWhileOpen = false;
    // Still true from the first dialog; without the reset the check below would pass even if no
    // second dialog opened.
    seen = false;
    whenDialogShows(
        [&w, &lockedWhileOpen](fomSyuClassSet *dlg) {
            // Has to be read while the dialog is up, because the buttons are enabled again once it
            // closes.
            lockedWhileOpen = !ui(w).cmdClass[1]->isEnabled();
            // The first pass left this box alone, so it shows 20 and not a typed value.
            QCOMPARE(dlg->txtSec[0]->text(), QStringLiteral("20"));
            retype(dlg->txtSec[0], "8");
            QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
        },
        &seen);
    reg->trigger();
    QVERIFY(seen);
    QVERIFY(lockedWhileOpen);
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
    QCOMPARE(ui(w).mdl.SlotSectionCount[0], std::uint8_t(8));
    const QByteArray after = readAll(path);
    QCOMPARE(int(after[329]), 8);
    // Only the section count changed; the display block stays.
    QByteArray expected = before;
    // Byte 329 is slot 0's section count, so this array is the earlier file with just the retyped
    // 8 put in.
    expected[329] = 8;
    QCOMPARE(after, expected);

    // Cancel from the menu changes nothing.
    seen = false;
    whenDialogShows(
        [](fomSyuClassSet *dlg) { QTest::mouseClick(dlg->Command1[1], Qt::LeftButton); }, &seen);
    ui(w).SyumokuClassSet->trigger();
    QVERIFY(seen);
    // Compared with the file as the second OK left it, section count 8 included, not with the
    // earlier snapshot.
    QCOMPARE(readAll(path), expected);
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
}

QTEST_MAIN(TestSetupInMainWindow)
#include "tst_setup_main.moc"

// Start-up and shutdown rules of the scoring program that need no window.
#include "TestSupport.h"

#include "common/CardMarker.h"
#include "platform/profile.h"
#include "scoring/MeetingSummary.h"
#include "scoring/SerialProbe.h"
#include "scoring/StartupLogic.h"

#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTest>
#include <filesystem>

using namespace scoring;
namespace fs = std::filesystem;

// Checks the start-up helpers of the scoring program: how the command line becomes a path, when a
// second copy may run, the message texts, the emptying of the card folders and the search for a
// COM port. Qt Test runs the private slots in declared order, and commandLine() once for each row
// of commandLine_data(). Tests that need files or settings create a local TestEnv and take their
// paths from it. The card tests build a small folder tree, run the emptying and then compare both
// the count and what is left on disk. The port tests steer the probe through entries in a settings
// file.
class TstScoringStartup : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void secondCopyRule();
    void autoLoadFileTest();
    void meetingTexts();
    void boxTexts();
    void cardFoldersEmptied();
    void cardOfRunningDispatcherKept();
    void cardFoldersSafety();
    void comPortMapping();
    void probeWithoutPorts();
    void probeFindsPseudoTerminal();
};

void TstScoringStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("path");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("ReLood alone") << QStringList{"ReLood"} << QString();
    // "ReLood" and a blank is taken whole as a path, which the automatic load then refuses.
    QTest::newRow("ReLood blank") << QStringList{"ReLood", ""} << QString("ReLood ");
    QTest::newRow("ReLood path") << QStringList{"ReLood", "/x/A.vek"} << QString("/x/A.vek");
    // Only the leading word is cut off, so the blank inside the path has to survive.
    QTest::newRow("path with blank")
        << QStringList{"ReLood", "/x/my file.vek"} << QString("/x/my file.vek");
    QTest::newRow("path alone") << QStringList{"/x/A.vek"} << QString("/x/A.vek");
    // The leading word is matched with case, so here both words stay joined as one path.
    QTest::newRow("relood lower case is a path")
        << QStringList{"relood", "/x/A.vek"} << QString("relood /x/A.vek");
}

void TstScoringStartup::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, path);
    // The two steps run as a chain: {"ReLood", "/x/A.vek"} is first joined to "ReLood /x/A.vek",
    // from which "/x/A.vek" is then taken.
    QCOMPARE(startup::commandLinePath(startup::commandLineText(args)), path);
    // Rows ending in .vek are left out because acceptance also depends on the file being there.
    // The empty path and "ReLood " must be refused in any case.
    if (!path.endsWith(".vek"))
        QVERIFY(!startup::autoLoadAccepts(path));
}

void TstScoringStartup::secondCopyRule()
{
    // The rule works on the joined command line, not on the path taken from it, and it needs the
    // exact spelling: "RELOOD" does not count.
    QVERIFY(startup::allowsSecondCopy("ReLood"));
    QVERIFY(startup::allowsSecondCopy("ReLood /a/b.vek"));
    QVERIFY(!startup::allowsSecondCopy("/a/b.vek"));
    QVERIFY(!startup::allowsSecondCopy("RELOOD /a/b.vek"));
    QVERIFY(!startup::allowsSecondCopy(""));
}

void TstScoringStartup::autoLoadFileTest()
{
    testsupport::TestEnv env;
    // Stored in capitals so that the last check can ask for meet.vek, a spelling that does not
    // exist as such on a case-sensitive file system.
    const QString upper = env.writeFile("VekData/MEET.VEK", QByteArray(512, '\0'));
    const QString text = env.writeFile("VekData/meet.txt", QByteArray(512, '\0'));
    QVERIFY(startup::autoLoadAccepts(upper));
    QVERIFY(!startup::autoLoadAccepts(text));
    // The right ending is not enough, the file must exist.
    QVERIFY(!startup::autoLoadAccepts(env.file("VekData/missing.vek")));
    QVERIFY(!startup::autoLoadAccepts(env.file("VekData")));
    QVERIFY(!startup::autoLoadAccepts(""));
    // The name is matched without regard to case, as the stored paths come from Windows.
    QVERIFY(startup::autoLoadAccepts(env.file("VekData/meet.vek")));
}

void TstScoringStartup::meetingTexts()
{
    QCOMPARE(meetingDateText(2009, 5, 10), QString(" 2009年5月10日"));
    // A part that is zero loses its number but keeps its character. The leading blank comes with
    // the year number and goes with it.
    QCOMPARE(meetingDateText(0, 0, 0), QString("年月日"));
    QCOMPARE(meetingDateText(2009, 0, 10), QString(" 2009年月10日"));
    // The input form differs from the display form: zeros are printed and nothing is padded.
    QCOMPARE(meetingEraInput(2009, 5, 10), QString("2009/5/10"));
    QCOMPARE(meetingEraInput(0, 0, 0), QString("0/0/0"));
    QCOMPARE(meetingSummary("平成21年 5月10日", "もてぎ"),
             QString("≪大会確認≫\r\n\r\n開催日  平成21年 5月10日\r\n開催地  もてぎ\r\n\r\n"
                     "大会名  "));
}

void TstScoringStartup::boxTexts()
{
    QCOMPARE(startup::secondCopyText(), QString("トライアルシステムは、すでに起動しています。\r"
                                                "重複して起動することはできません。"));
    QVERIFY(startup::noComPortText().startsWith(
        "通信ポート COM1～COM10 の何れも使用できない為\r"
        "トライアル用カードリーダからの読み取りは行えません｡\r\r"));
    QVERIFY(startup::noComPortText().endsWith("必要です。\r\n添付マニュアルをご覧下さい。\r"));
    // With 0 as third argument the text names SeidSet.ini itself, with 6 it gives the bare
    // description.
    QCOMPARE(startup::startupErrorText(53, "File not found", 0),
             QString("ｴﾗｰ番号=53\r\nSeidSet.ini File not found"));
    QCOMPARE(startup::startupErrorText(53, "File not found", 6),
             QString("ｴﾗｰ番号=53\r\nFile not found"));
    // An error about a file names it before the description.
    QCOMPARE(
        startup::startupErrorText(75, "パスまたはファイルにアクセスできません", 6,
                                  "/opt/trial/SeidSet.ini"),
        QString("ｴﾗｰ番号=75\r\n/opt/trial/SeidSet.ini パスまたはファイルにアクセスできません"));
}

namespace {
void touch(const QString &path)
{
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

void TstScoringStartup::cardFoldersEmptied()
{
    testsupport::TestEnv env;
    const QString dov = env.home() + "/Dov";
    touch(dov + "/Card/a.jpg");
    touch(dov + "/Card/a.jpg.txt");
    touch(dov + "/Card/Keep/sub.jpg");
    touch(dov + "/Card/ErrFiles/e.jpg");

    auto r = startup::emptyCardFolders(dov.toStdString(), false);
    QVERIFY(!r.skipped);
    // The two files directly in Card are counted. Without the flag ErrFiles is left alone, and
    // other subfolders are not entered.
    QCOMPARE(r.deleted, 2);
    QVERIFY(!QFile::exists(dov + "/Card/a.jpg"));
    QVERIFY(QFile::exists(dov + "/Card/Keep/sub.jpg"));
    QVERIFY(QFile::exists(dov + "/Card/ErrFiles/e.jpg"));

    r = startup::emptyCardFolders(dov.toStdString(), true);
    // The first pass has already cleared Card, so only e.jpg is left to count. ErrFiles is emptied
    // but stays as a folder, and Keep is spared even with the flag set.
    QCOMPARE(r.deleted, 1);
    QVERIFY(!QFile::exists(dov + "/Card/ErrFiles/e.jpg"));
    QVERIFY(QDir(dov + "/Card/ErrFiles").exists());
    QVERIFY(QFile::exists(dov + "/Card/Keep/sub.jpg"));
}

void TstScoringStartup::cardOfRunningDispatcherKept()
{
    // A dispatcher still works on live.jpg (its marker names this running process): its card
    // stays, to be sent or parked by it. The card of a dispatcher that is gone stays too, to be
    // parked (never emptied away); the rest goes.
    testsupport::TestEnv env;
    const QString dov = env.home() + "/Dov";
    const QStringList live = {"live.jpg", "live.jpg_output.txt", "live.jpg.out.log",
                              ".live.jpg.working"};
    // Of these eight files only other.jpg and live.jpg.copy may go. The latter shows that a name
    // merely starting with live.jpg is not enough to be kept.
    for (const QString &f :
         live + QStringList{"dead.jpg", ".dead.jpg.working", "other.jpg", "live.jpg.copy"})
        touch(dov + "/Card/" + f);
    // Has to come after the loop, which puts a plain "x" into the same marker file.
    QVERIFY(common::writeCardMarker((dov + "/Card/.live.jpg.working").toStdString(),
                                    {platform::processes::thisProcess(), {}, ""}));
    // The process number lies above what Linux hands out, so this dispatcher counts as gone.
    QVERIFY(common::writeCardMarker((dov + "/Card/.dead.jpg.working").toStdString(),
                                    {{999999999, 1}, {}, ""}));
    const auto r = startup::emptyCardFolders(dov.toStdString(), false);
    QCOMPARE(r.deleted, 2);
    // Marker names start with a dot and are listed only with QDir::Hidden. Sorting by name gives
    // the fixed order the comparison needs.
    QCOMPARE(QDir(dov + "/Card").entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({".dead.jpg.working", ".live.jpg.working", "dead.jpg", "live.jpg",
                          "live.jpg.out.log", "live.jpg_output.txt"}));
}

void TstScoringStartup::cardFoldersSafety()
{
    testsupport::TestEnv env;
    const QString outside = env.home() + "/Outside";
    touch(outside + "/precious.jpg");
    touch(outside + "/ErrFiles/precious2.jpg");

    // Card itself a link to another folder: nothing there is touched.
    const QString dov1 = env.home() + "/Dov1";
    // Only the parent is made, since the link can be created only while Card does not exist.
    QDir().mkpath(dov1);
    fs::create_directory_symlink(outside.toStdString(), (dov1 + "/Card").toStdString());
    auto r = startup::emptyCardFolders(dov1.toStdString(), true);
    QCOMPARE(r.deleted, 0);
    QVERIFY(QFile::exists(outside + "/precious.jpg"));
    QVERIFY(QFile::exists(outside + "/ErrFiles/precious2.jpg"));

    // A link to a file inside Card is not followed and its target stays.
    const QString dov2 = env.home() + "/Dov2";
    touch(dov2 + "/Card/real.jpg");
    fs::create_symlink((outside + "/precious.jpg").toStdString(),
                       (dov2 + "/Card/link.jpg").toStdString());
    fs::create_directory_symlink((outside + "/ErrFiles").toStdString(),
                                 (dov2 + "/Card/ErrFiles").toStdString());
    r = startup::emptyCardFolders(dov2.toStdString(), true);
    // real.jpg, link.jpg and the file behind the linked ErrFiles are all within reach, yet the
    // count may rise by one only.
    QCOMPARE(r.deleted, 1);
    QVERIFY(QFile::exists(outside + "/precious.jpg"));
    QVERIFY(QFile::exists(outside + "/ErrFiles/precious2.jpg"));

    // Relative, missing or Windows-style paths do nothing.
    for (const std::string p : {"Dov2", "", "C:\\Dov", "/no/such/folder"}) {
        // The skipped flag tells a refused folder from one that had nothing to delete, as the
        // count is 0 in both cases.
        r = startup::emptyCardFolders(p, true);
        QVERIFY(r.skipped);
        QCOMPARE(r.deleted, 0);
    }
}

void TstScoringStartup::comPortMapping()
{
    testsupport::TestEnv env;
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    // Without an entry COMn becomes /dev/ttyS with n - 1, so COM1 gives ttyS0 and COM9 gives
    // ttyS8.
    QCOMPARE(serial::comDevicePath(1, ini), std::string("/dev/ttyS0"));
    QCOMPARE(serial::comDevicePath(9, ini), std::string("/dev/ttyS8"));
    // An entry in the settings wins over that rule, which would have given ttyS2.
    platform::profile::putString(ini, "ComPort", "COM3", "/dev/ttyUSB0");
    QCOMPARE(serial::comDevicePath(3, ini), std::string("/dev/ttyUSB0"));
    QCOMPARE(serial::errorNumberOf(QSerialPort::DeviceNotFoundError), 8002);
    QCOMPARE(serial::errorNumberOf(QSerialPort::PermissionError), 8005);
    QCOMPARE(serial::errorNumberOf(QSerialPort::UnknownError), 8012);
}

void TstScoringStartup::probeWithoutPorts()
{
    testsupport::TestEnv env;
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    // Every number from 1 to 9 gets an entry, otherwise the default names could lead the probe to
    // real ports of the machine.
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     env.file("nodev" + QString::number(n)).toStdString());
    QSerialPort port;
    auto r = serial::probeComPorts(port, ini);
    // Port number 0 means none was opened, and lastError then tells why.
    QCOMPARE(r.portNo, 0);
    QCOMPARE(r.lastError, 8002);
    QVERIFY(!port.isOpen());

    // A port that exists but cannot be opened (a folder of its name, for root as for any user)
    // ends the probe at once.
    QVERIFY(QDir().mkpath(env.file("nodev2")));
    // COM1 is still missing and is passed over, then COM2 fails in another way. Had the probe gone
    // on, the missing COM9 would have left 8002 again.
    r = serial::probeComPorts(port, ini);
    QCOMPARE(r.portNo, 0);
    QVERIFY(r.lastError != 8002);
}

void TstScoringStartup::probeFindsPseudoTerminal()
{
    testsupport::TestEnv env;
    testsupport::PtyPair pair(env);
    QString why;
    QVERIFY2(pair.start(&why), qPrintable(why));
    const QString a = pair.a();
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n),
                                     env.file("nodev" + QString::number(n)).toStdString());
    // Must follow the loop, which has just given COM3 a missing device. The probe now passes COM1
    // and COM2 and stops at 3.
    platform::profile::putString(ini, "ComPort", "COM3", a.toStdString());
    QSerialPort port;
    auto r = serial::probeComPorts(port, ini);
    QCOMPARE(r.portNo, 3);
    // The probe hands the port back open and set to 9600 baud, so closing it is up to the caller.
    QVERIFY(port.isOpen());
    QCOMPARE(port.baudRate(), 9600);
    port.close();
}

QTEST_MAIN(TstScoringStartup)
#include "tst_scoring_startup.moc"

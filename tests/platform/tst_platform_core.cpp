#include "FileFailures.h"
#include "TestSupport.h"
#include "platform/ProcessLock.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "platform/profile.h"
#include "platform/sjis.h"

#include <QDir>
#include <QProcess>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <mutex>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// The helper mode of this test program: takes a place in the queue of the lock at path, says
// "placed", waits for the lock, says "locked" and holds it until its input ends.
constexpr const char *kWaitForLock = "--wait-for-lock";

int waitForLockAndHold(const char *path)
{
    ProcessLock lock(path);
    if (!lock.takePlace())
        return 2;
    std::fputs("placed\n", stdout);
    std::fflush(stdout);
    if (!lock.lock(600000))
        return 1;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}

// The places held in the queue of the lock at path, by whatever process: a write lock of each
// byte of the places file, as the system lists it.
int placesHeld(const std::string &path)
{
    struct stat st = {};
    if (::stat((path + ".places").c_str(), &st) != 0)
        return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return -1;
    // "1: OFDLCK ADVISORY WRITE -1 08:01:1234 100 100": the device and the inode of the file.
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino)) + ' ';
    int n = 0;
    for (const QByteArray &line : locks.readAll().split('\n'))
        n += line.contains("OFDLCK") && line.contains(inode);
    return n;
}

} // namespace

class TestPlatformCore : public QObject
{
    Q_OBJECT
private slots:
    void sjisRoundTrip_data();
    void sjisRoundTrip();
    void sjisUnmappableBecomesQuestionMark();
    void sjisFirstUnencodable_data();
    void sjisFirstUnencodable();
    void sjisCutNeverSplitsDoubleByte();
    void sjisConvertsOnManyThreads();
    void sjisBadBytesDoNotSpoilTheNextText();
    void sjisExtensionKanji_data();
    void sjisExtensionKanji();
    void sjisCutAroundExtensionKanji_data();
    void sjisCutAroundExtensionKanji();
    void fixedWidthFields();
    void profileMissingFileGivesDefaultAndCreatesNothing();
    void profileWriteCreatesAndUpdatesInPlace();
    void profileWriteFailureKeepsFile();
    void profileNeverWritesOverUnreadable();
    void profileCaseInsensitive();
    void profileValueLimits();
    void profileJapaneseKeys();
    void profileRefusesTextItCannotHold();
    void profileNumbers_data();
    void profileNumbers();
    void pathParts_data();
    void pathParts();
    void programFolderFromEnvironment();
    void namesFoundWithoutCase_data();
    void namesFoundWithoutCase();
    void choiceWithoutCaseWhateverTheOrder_data();
    void choiceWithoutCaseWhateverTheOrder();
    void processLockExcludes();
    void processLockWaiterTakesReleasedLock();
    void processLockWaiterGivenUpLeavesLockFree();
    void processLockOfEndedProcessIsFree();
    void processLockWaitersTakeTurnsInOrder();
    void processLockPlacesFollowProcessStarts();
    void processesByNumberAndStart();
};

void TestPlatformCore::sjisRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
    QTest::newRow("wave dash") << QStringLiteral("～") << QByteArray("\x81\x60");
    QTest::newRow("minus") << QStringLiteral("－") << QByteArray("\x81\x7c");
    QTest::newRow("kabushiki") << QStringLiteral("㈱") << QByteArray("\x87\x8a");
    QTest::newRow("backslash stays") << QStringLiteral("C:\\a") << QByteArray("C:\\a");
    QTest::newRow("half-width kana") << QStringLiteral("ｲﾎ") << QByteArray("\xb2\xce");
}

void TestPlatformCore::sjisRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    bool lossy = true;
    std::string enc = sjis::encode(text.toStdString(), &lossy);
    QCOMPARE(QByteArray::fromStdString(enc), bytes);
    QVERIFY(!lossy);
    QCOMPARE(QString::fromStdString(sjis::decode(enc)), text);
}

void TestPlatformCore::sjisUnmappableBecomesQuestionMark()
{
    bool lossy = false;
    std::string enc = sjis::encode("a\xF0\x9F\x98\x80"
                                   "b",
                                   &lossy); // an emoji
    QVERIFY(lossy);
    QCOMPARE(QByteArray::fromStdString(enc), QByteArray("a?b"));
}

void TestPlatformCore::sjisFirstUnencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::newRow("ascii") << "abc"
                           << "";
    QTest::newRow("kanji and extension kanji") << "髙橋﨑"
                                               << "";
    QTest::newRow("outside the BMP")
        << QStringLiteral("吉\U00020BB7田") << QStringLiteral("\U00020BB7");
    QTest::newRow("emoji after hangul") << QStringLiteral("a한\U0001F600") << "한";
    QTest::newRow("euro") << "10€"
                          << "€";
}

void TestPlatformCore::sjisFirstUnencodable()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    const std::string got = sjis::firstUnencodable(text.toStdString());
    QCOMPARE(QString::fromStdString(got), first);
    if (!first.isEmpty()) {
        const QString message = QString::fromStdString(sjis::unencodableMessage("欄", got));
        QVERIFY(message.startsWith(QStringLiteral("「欄」の「") + first + QStringLiteral("」(U+")));
        const QString code =
            QString::number(first.toUcs4().first(), 16).rightJustified(4, u'0').toUpper();
        QVERIFY(message.contains(QStringLiteral("(U+") + code + QStringLiteral(")")));
    }
}

void TestPlatformCore::sjisCutNeverSplitsDoubleByte()
{
    std::string s = sjis::encode("aあい"); // 1 + 2 + 2 bytes
    QCOMPARE(s.size(), std::size_t(5));
    QCOMPARE(sjis::cutBytes(s, 2).size(), std::size_t(1));
    QCOMPARE(sjis::cutBytes(s, 3).size(), std::size_t(3));
    QCOMPARE(sjis::cutBytes(s, 0).size(), std::size_t(0));
    QCOMPARE(sjis::byteLength("aあい"), std::size_t(5));
    QCOMPARE(QString::fromStdString(sjis::cutUtf8ToBytes("aあい", 4)), QStringLiteral("aあ"));
}

void TestPlatformCore::sjisConvertsOnManyThreads()
{
    // Each thread keeps converters of its own; threads converting at once get what one thread
    // alone gets.
    const std::vector<std::string> texts = {"選手①～－㈱", "ｲﾎｽｻｹ", "C:\\a~b", "aあい",
                                            "鈴木 一郎"};
    std::vector<std::string> encoded, decoded;
    for (const std::string &t : texts) {
        encoded.push_back(sjis::encode(t));
        decoded.push_back(sjis::decode(encoded.back()));
    }
    std::vector<int> mismatches(6, 0);
    std::vector<std::thread> threads;
    for (std::size_t n = 0; n < mismatches.size(); ++n) {
        threads.emplace_back([&, n] {
            for (int round = 0; round < 500; ++round) {
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    if (sjis::encode(texts[i]) != encoded[i] ||
                        sjis::decode(encoded[i]) != decoded[i])
                        ++mismatches[n];
                }
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(mismatches, std::vector<int>(6, 0));
    for (std::size_t i = 0; i < texts.size(); ++i)
        QCOMPARE(decoded[i], texts[i]);
}

void TestPlatformCore::sjisBadBytesDoNotSpoilTheNextText()
{
    // A converter kept for the next text must not carry a half character over to it.
    QCOMPARE(QString::fromStdString(sjis::decode("a\x82")), QStringLiteral("a\uFFFD"));
    QCOMPARE(QString::fromStdString(sjis::decode("\x82\xa0")), QStringLiteral("あ"));
    bool lossy = false;
    QCOMPARE(QByteArray::fromStdString(sjis::encode("x\xE3\x81", &lossy)), QByteArray("x?"));
    QVERIFY(lossy);
    QCOMPARE(QByteArray::fromStdString(sjis::encode("あ", &lossy)), QByteArray("\x82\xa0"));
    QVERIFY(!lossy);
    // Plain ASCII, control characters included, is the same in both encodings.
    const std::string ascii("\x01\t~\\\x7f", 5);
    QCOMPARE(sjis::encode(ascii, &lossy), ascii);
    QVERIFY(!lossy);
    QCOMPARE(sjis::decode(ascii), ascii);
}

// The IBM extension kanji common in names (髙橋, 山﨑): CP932 has each twice, at lead bytes FA-FC
// and as NEC-selected codes at ED-EE. Both read as the same character; ours writes the FA-FC
// form, as Windows does. The fixtures are bytes, not the output of some encoder.
void TestPlatformCore::sjisExtensionKanji_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("ibm");
    QTest::addColumn<QByteArray>("nec");
    QTest::newRow("髙") << QStringLiteral("髙") << QByteArray("\xFB\xFC") << QByteArray("\xEE\xE0");
    QTest::newRow("﨑") << QStringLiteral("﨑") << QByteArray("\xFA\xB1") << QByteArray("\xED\x95");
    QTest::newRow("德") << QStringLiteral("德") << QByteArray("\xFA\xBA") << QByteArray("\xED\x9E");
}

void TestPlatformCore::sjisExtensionKanji()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, ibm);
    QFETCH(QByteArray, nec);
    bool lossy = true;
    QCOMPARE(QByteArray::fromStdString(sjis::encode(text.toStdString(), &lossy)), ibm);
    QVERIFY(!lossy);
    QCOMPARE(QString::fromStdString(sjis::decode(ibm.toStdString())), text);
    QCOMPARE(QString::fromStdString(sjis::decode(nec.toStdString())), text);
    QVERIFY(sjis::isLeadByte(static_cast<unsigned char>(ibm.at(0))));
    QVERIFY(sjis::isLeadByte(static_cast<unsigned char>(nec.at(0))));
    QCOMPARE(sjis::byteLength(text.toStdString()), std::size_t(2));
    // A name read in either form is written back in the FA-FC form.
    const QByteArray name = QByteArray("\x8E\x52") + nec; // 山 and the kanji
    QCOMPARE(QByteArray::fromStdString(sjis::encode(sjis::decode(name.toStdString()))),
             QByteArray("\x8E\x52") + ibm);
    // Every lead byte of the range, and no byte past it.
    for (int b = 0xFA; b <= 0xFC; ++b)
        QVERIFY(sjis::isLeadByte(static_cast<unsigned char>(b)));
    QVERIFY(!sjis::isLeadByte(0xFD));
}

void TestPlatformCore::sjisCutAroundExtensionKanji_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("cut");
    const QByteArray takahashi("\xFB\xFC\x8B\xB4"); // 髙橋
    const QByteArray yamasaki("\x8E\x52\xFA\xB1");  // 山﨑
    const QByteArray tokuda("a\xFA\xBA\x93\x63");   // a德田
    QTest::newRow("髙橋 1: inside 髙") << takahashi << 1 << QByteArray();
    QTest::newRow("髙橋 2: just after 髙") << takahashi << 2 << QByteArray("\xFB\xFC");
    QTest::newRow("髙橋 3: inside 橋") << takahashi << 3 << QByteArray("\xFB\xFC");
    QTest::newRow("山﨑 2: just before 﨑") << yamasaki << 2 << QByteArray("\x8E\x52");
    QTest::newRow("山﨑 3: inside 﨑") << yamasaki << 3 << QByteArray("\x8E\x52");
    QTest::newRow("山﨑 4: just after 﨑") << yamasaki << 4 << yamasaki;
    QTest::newRow("a德田 2: inside 德") << tokuda << 2 << QByteArray("a");
    QTest::newRow("a德田 3: just after 德") << tokuda << 3 << QByteArray("a\xFA\xBA");
}

// A cut at a byte width keeps whole characters: the FA-FC lead bytes are lead bytes.
void TestPlatformCore::sjisCutAroundExtensionKanji()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(QByteArray, cut);
    QCOMPARE(QByteArray::fromStdString(sjis::cutBytes(bytes.toStdString(), std::size_t(width))),
             cut);
    const std::string text = sjis::decode(bytes.toStdString());
    QCOMPARE(
        QByteArray::fromStdString(sjis::encode(sjis::cutUtf8ToBytes(text, std::size_t(width)))),
        cut);
    // A fixed-width field of that width: the whole characters, then the padding.
    std::vector<char> field(std::size_t(width) + 1, 'x');
    sjis::writeField(field.data(), std::size_t(width), text, ' ');
    QCOMPARE(QByteArray(field.data(), width), cut.leftJustified(width, ' '));
    QCOMPARE(field.back(), 'x');
    QCOMPARE(QString::fromStdString(sjis::readField(field.data(), std::size_t(width))).trimmed(),
             QString::fromStdString(sjis::decode(cut.toStdString())));
}

void TestPlatformCore::fixedWidthFields()
{
    char buf[8];
    QVERIFY(sjis::writeField(buf, 8, "山田", ' '));
    QCOMPARE(QByteArray(buf, 8), QByteArray("\x8e\x52\x93\x63    "));
    QCOMPARE(QString::fromStdString(sjis::readField(buf, 8)), QStringLiteral("山田    "));
    sjis::writeField(buf, 8, "ab", '\0');
    QCOMPARE(QByteArray(buf, 8), QByteArray("ab\0\0\0\0\0\0", 8));
    QCOMPARE(QString::fromStdString(sjis::readField(buf, 8)), QStringLiteral("ab"));
    // a double-byte character that does not fit is dropped whole
    sjis::writeField(buf, 3, "aあい", ' ');
    QCOMPARE(QByteArray(buf, 3), QByteArray("a\x82\xa0"));
    sjis::writeField(buf, 2, "aあ", ' ');
    QCOMPARE(QByteArray(buf, 2), QByteArray("a "));
    // no NUL: the whole width
    const char full[4] = {'w', 'x', 'y', 'z'};
    QCOMPARE(QString::fromStdString(sjis::readField(full, 4)), QStringLiteral("wxyz"));
}

void TestPlatformCore::profileMissingFileGivesDefaultAndCreatesNothing()
{
    testsupport::TestEnv env;
    QString f = env.file("Pk98setUp.ini");
    QCOMPARE(QString::fromStdString(profile::getString(f.toStdString(), "OtherSet", "TrSize")),
             QString());
    QCOMPARE(
        QString::fromStdString(profile::getString(f.toStdString(), "OtherSet", "TrSize", "dflt")),
        QStringLiteral("dflt"));
    QCOMPARE(profile::getInt(f.toStdString(), "OtherSet", "TrSize", 7), 7);
    QVERIFY(!QFile::exists(f));
}

void TestPlatformCore::profileWriteCreatesAndUpdatesInPlace()
{
    testsupport::TestEnv env;
    std::string f = env.file("a.ini").toStdString();
    QVERIFY(profile::putString(f, "Pk98Hwnd", "TrFormHD", " 5"));
    QCOMPARE(env.readFile("a.ini"), QByteArray("[Pk98Hwnd]\r\nTrFormHD= 5\r\n"));
    QCOMPARE(QString::fromStdString(profile::getString(f, "Pk98Hwnd", "TrFormHD")),
             QStringLiteral(" 5"));
    env.writeFile("a.ini", "; comment\r\n[One]\r\nA=1\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n");
    QVERIFY(profile::putString(f, "one", "b", "22"));
    QVERIFY(profile::putString(f, "One", "New", "x"));
    QVERIFY(profile::putString(f, "Three", "D", "4"));
    QCOMPARE(env.readFile("a.ini"),
             QByteArray("; comment\r\n[One]\r\nA=1\r\nB=22\r\nNew=x\r\n\r\n[Two]\r\nC=3\r\n"
                        "\r\n[Three]\r\nD=4\r\n"));
    QVERIFY(profile::removeKey(f, "ONE", "a"));
    QCOMPARE(QString::fromStdString(profile::getString(f, "One", "A", "gone")),
             QStringLiteral("gone"));
}

void TestPlatformCore::profileWriteFailureKeepsFile()
{
    // A rewrite that fails after its first bytes (the process's file-size limit stands in for a
    // full disk) leaves every key of the file as it was, and the caller is told why.
    testsupport::TestEnv env;
    QByteArray old = "[OtherSet]\r\nVekSize= 3\r\n";
    for (int i = 0; i < 40; ++i)
        old += "Key" + QByteArray::number(i) + "=" + QByteArray(30, 'v') + "\r\n";
    const std::string f = env.writeFile("Pk98setUp.ini", old).toStdString();
    std::string error;
    bool written = true;
    {
        testsupport::FileSizeLimit limit(100);
        written = profile::putString(f, "OtherSet", "VekSize", " 4", &error);
    }
    QVERIFY(!written);
    QCOMPARE(QString::fromStdString(error),
             QStringLiteral("ファイル 「%1」 に書き込めませんでした。"
                            "(ファイルの大きさが許される上限を超えました)")
                 .arg(QString::fromStdString(f)));
    QCOMPARE(env.readFile("Pk98setUp.ini"), old);
    QCOMPARE(testsupport::entriesIn(env.home()), QStringList{"Pk98setUp.ini"});
    QVERIFY(profile::putString(f, "OtherSet", "VekSize", " 4"));
    QCOMPARE(profile::getInt(f, "OtherSet", "VekSize"), 4);
}

void TestPlatformCore::profileNeverWritesOverUnreadable()
{
    // A folder or a FIFO where the settings file should be reads as missing at once and is never
    // replaced by a file holding only the key written.
    testsupport::TestEnv env;
    QVERIFY(QDir(env.home()).mkdir("folder.ini"));
    const QString fifo = env.file("fifo.ini");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {env.file("folder.ini"), fifo}) {
        const std::string f = path.toStdString();
        QCOMPARE(QString::fromStdString(profile::getString(f, "OtherSet", "VekSize", "dflt")),
                 QStringLiteral("dflt"));
        std::string error;
        QVERIFY(!profile::putString(f, "OtherSet", "VekSize", " 1", &error));
        QVERIFY2(QString::fromStdString(error).startsWith(
                     QStringLiteral("ファイル 「%1」 を読み込めませんでした。").arg(path)),
                 error.c_str());
        QVERIFY(!profile::removeKey(f, "OtherSet", "VekSize"));
    }
    QVERIFY(QFileInfo(env.file("folder.ini")).isDir());
    QCOMPARE(QFileInfo(fifo).isFile(), false);
    QCOMPARE(testsupport::entriesIn(env.home()), (QStringList{"fifo.ini", "folder.ini"}));
}

void TestPlatformCore::profileCaseInsensitive()
{
    testsupport::TestEnv env;
    env.writeFile("pk98SETUP.ini", "[PK98HWND]\r\nreadcard=7\r\n");
    std::string asked = env.file("Pk98setUp.ini").toStdString();
    QCOMPARE(profile::getInt(asked, "Pk98Hwnd", "ReadCard"), 7);
    QVERIFY(profile::putString(asked, "pk98hwnd", "READCARD", "3"));
    // The file of the other spelling is written; none of the asked spelling is made beside it.
    QCOMPARE(QDir(env.home()).entryList({"*.ini"}, QDir::Files | QDir::Hidden),
             QStringList({"pk98SETUP.ini"}));
    QCOMPARE(env.readFile("pk98SETUP.ini"), QByteArray("[PK98HWND]\r\nreadcard=3\r\n"));
}

void TestPlatformCore::profileValueLimits()
{
    testsupport::TestEnv env;
    std::string f = env.file("b.ini").toStdString();
    std::string v1023(1023, 'x'), v1500(1500, 'y');
    profile::putString(f, "S", "K1", v1023);
    profile::putString(f, "S", "K2", v1500);
    QCOMPARE(profile::getString(f, "S", "K1").size(), std::size_t(1023));
    QCOMPARE(profile::getString(f, "S", "K2"), std::string(1023, 'y'));
    // a value containing "=" keeps everything after the first one
    profile::putString(f, "S", "Eq", "a=b");
    QCOMPARE(profile::getString(f, "S", "Eq"), std::string("a=b"));

    // A value with line breaks (text pasted into a box) stays on its line: it neither adds keys
    // or sections nor survives its own key's removal.
    const std::string g = env.writeFile("d.ini", "[S]\r\nA=1\r\n").toStdString();
    QVERIFY(profile::putString(g, "S", "Sponsor", "山の店\r\nA=2\n[T]\rB=3"));
    QCOMPARE(env.readFile("d.ini"), QByteArray("[S]\r\nA=1\r\nSponsor=") +
                                        testsupport::cp932("山の店  A=2 [T] B=3") + "\r\n");
    QCOMPARE(profile::getString(g, "S", "A"), std::string("1"));
    QCOMPARE(profile::getString(g, "T", "B", "<missing>"), std::string("<missing>"));
    QVERIFY(profile::putString(g, "S", "A", "x\ny"));
    QCOMPARE(profile::getString(g, "S", "A"), std::string("x y"));
    QVERIFY(profile::removeKey(g, "S", "Sponsor"));
    QVERIFY(profile::removeKey(g, "S", "A"));
    QCOMPARE(profile::getString(g, "S", "A", "<missing>"), std::string("<missing>"));
    QCOMPARE(env.readFile("d.ini"), QByteArray("[S]\r\n"));
}

void TestPlatformCore::profileJapaneseKeys()
{
    testsupport::TestEnv env;
    std::string f = env.file("c.ini").toStdString();
    QVERIFY(profile::putString(f, "Pk98RacePrinter", "審査委員長", "山田太郎"));
    QCOMPARE(QString::fromStdString(profile::getString(f, "pk98raceprinter", "審査委員長")),
             QStringLiteral("山田太郎"));
    QVERIFY(env.readFile("c.ini").contains(testsupport::cp932("審査委員長=山田太郎")));
}

// A value, key or section the file cannot hold is refused: nothing is written (the old value
// stays, no "?" in its place) and the message names the key and the character.
void TestPlatformCore::profileRefusesTextItCannotHold()
{
    testsupport::TestEnv env;
    std::string f = env.file("Pk98setUp.ini").toStdString();
    QVERIFY(profile::putString(f, "Pk98RacePrinter", "Supplier", "山の店"));
    const QByteArray before = env.readFile("Pk98setUp.ini");
    const std::string yoshi = "\xF0\xA0\xAE\xB7"; // U+20BB7
    std::string error;
    QVERIFY(!profile::putString(f, "Pk98RacePrinter", "Supplier", "協賛" + yoshi, &error));
    QCOMPARE(QString::fromStdString(error),
             QString::fromStdString(sjis::unencodableMessage("Supplier", yoshi)));
    QVERIFY(QString::fromStdString(error).contains(QStringLiteral("U+20BB7")));
    QVERIFY(!profile::putString(f, "Pk98RacePrinter", "K" + yoshi, "1", &error));
    QVERIFY(!profile::putString(f, "S" + yoshi, "K", "1", &error));
    QCOMPARE(env.readFile("Pk98setUp.ini"), before);
    QCOMPARE(QString::fromStdString(profile::getString(f, "Pk98RacePrinter", "Supplier")),
             QStringLiteral("山の店"));
}

void TestPlatformCore::profileNumbers_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("number");
    QTest::newRow("blank first") << " 5" << 5;
    QTest::newRow("trailing text") << "12abc" << 12;
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("empty") << "" << 0;
}

void TestPlatformCore::profileNumbers()
{
    QFETCH(QString, value);
    QFETCH(int, number);
    testsupport::TestEnv env;
    std::string f = env.file("d.ini").toStdString();
    profile::putString(f, "S", "K", value.toStdString());
    QCOMPARE(profile::getInt(f, "S", "K", 99), number);
}

void TestPlatformCore::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("windows") << "C:\\Data\\Users1.vek"
                             << "C:\\Data"
                             << "Users1.vek";
    QTest::newRow("drive root") << "C:\\Users1.vek"
                                << "C:"
                                << "Users1.vek";
    QTest::newRow("posix") << "/home/a/b.vek"
                           << "/home/a"
                           << "b.vek";
    QTest::newRow("no folder") << "b.vek"
                               << ""
                               << "b.vek";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestPlatformCore::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(QString::fromStdString(paths::folderPart(path.toStdString())), folder);
    QCOMPARE(QString::fromStdString(paths::fileNamePart(path.toStdString())), name);
}

void TestPlatformCore::programFolderFromEnvironment()
{
    testsupport::TestEnv env;
    QCOMPARE(QString::fromStdString(paths::programFolder()), env.home());
    env.writeFile("OZR.FIL", "x");
    QCOMPARE(QString::fromStdString(paths::findNoCase(env.home().toStdString(), "Ozr.Fil")),
             env.file("OZR.FIL"));
    QCOMPARE(QString::fromStdString(paths::findNoCase(env.home().toStdString(), "none.txt")),
             env.file("none.txt"));
}

void TestPlatformCore::namesFoundWithoutCase_data()
{
    // Entries made in the program folder in this order (a name ending in "/" a folder, "a->b" a
    // symbolic link a to b), the path asked for and the path found, both within the folder.
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("found");
    QTest::newRow("exact") << QStringList{"Pk98setUp.ini"} << "Pk98setUp.ini"
                           << "Pk98setUp.ini";
    QTest::newRow("another case") << QStringList{"PK98SETUP.INI"} << "Pk98setUp.ini"
                                  << "PK98SETUP.INI";
    QTest::newRow("none") << QStringList{"other.ini"} << "Pk98setUp.ini"
                          << "Pk98setUp.ini";
    QTest::newRow("exact of three")
        << QStringList{"pk98setup.ini", "PK98SETUP.INI", "Pk98setUp.ini"} << "Pk98setUp.ini"
        << "Pk98setUp.ini";
    QTest::newRow("smallest of two")
        << QStringList{"pk98setup.ini", "Pk98Setup.ini"} << "PK98SETUP.INI"
        << "Pk98Setup.ini";
    QTest::newRow("smallest of two, made the other way")
        << QStringList{"Pk98Setup.ini", "pk98setup.ini"} << "PK98SETUP.INI"
        << "Pk98Setup.ini";
    QTest::newRow("smallest of three")
        << QStringList{"menutr.txt", "MenuTR.TXT", "MENUTR.TXT"} << "MenuTr.txt"
        << "MENUTR.TXT";
    QTest::newRow("folder in another case")
        << QStringList{"VekData/", "VekData/Sample.vek"} << "vekdata/Sample.vek"
        << "VekData/Sample.vek";
    QTest::newRow("folders and name in another case")
        << QStringList{"BASE/", "BASE/VEKBASE/", "BASE/VEKBASE/Rider.ve_"}
        << "base/VekBase/RIDER.VE_"
        << "BASE/VEKBASE/Rider.ve_";
    QTest::newRow("exact folder of two")
        << QStringList{"base/", "BASE/", "BASE/x.txt", "base/x.txt"} << "base/X.TXT"
        << "base/x.txt";
    QTest::newRow("smallest folder of two")
        << QStringList{"base/", "Base/", "Base/x.txt", "base/x.txt"} << "BASe/x.txt"
        << "Base/x.txt";
    QTest::newRow("missing folder") << QStringList{"a.txt"} << "none/A.TXT"
                                    << "none/A.TXT";
    QTest::newRow("link that loops, exact")
        << QStringList{"MENUTR.TXT", "MenuTR.txt->MenuTR.txt"} << "MenuTR.txt"
        << "MenuTR.txt";
    QTest::newRow("link to nothing, exact")
        << QStringList{"MENUTR.TXT", "MenuTR.txt->gone.txt"} << "MenuTR.txt"
        << "MenuTR.txt";
}

// A name is found without regard to case in every part of its path: the exact name first, else
// the smallest in byte order of those that differ from it only in case, whatever order the
// folder lists them in. findNoCase matches the last part alone.
void TestPlatformCore::namesFoundWithoutCase()
{
    QFETCH(QStringList, made);
    QFETCH(QString, asked);
    QFETCH(QString, found);
    testsupport::TestEnv env;
    for (const QString &entry : made) {
        const qsizetype arrow = entry.indexOf(QStringLiteral("->"));
        if (arrow >= 0)
            QCOMPARE(::symlink(entry.mid(arrow + 2).toLocal8Bit().constData(),
                               env.file(entry.left(arrow)).toLocal8Bit().constData()),
                     0);
        else if (entry.endsWith(u'/'))
            QVERIFY(QDir().mkpath(env.file(entry)));
        else
            env.writeFile(entry, "x");
    }
    const std::string home = env.home().toStdString();
    QCOMPARE(QString::fromStdString(paths::resolveNoCase(env.file(asked).toStdString())),
             env.file(found));
    if (!asked.contains(u'/'))
        QCOMPARE(QString::fromStdString(paths::findNoCase(home, asked.toStdString())),
                 env.file(found));
}

void TestPlatformCore::choiceWithoutCaseWhateverTheOrder_data()
{
    // The names a folder lists, the name asked for and the name chosen ("" none).
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("exact of three") << QStringList{"pk98setup.ini", "PK98SETUP.INI", "Pk98setUp.ini"}
                                    << "Pk98setUp.ini"
                                    << "Pk98setUp.ini";
    QTest::newRow("smallest of two") << QStringList{"pk98setup.ini", "Pk98Setup.ini"}
                                     << "PK98SETUP.INI"
                                     << "Pk98Setup.ini";
    QTest::newRow("smallest of four, others between")
        << QStringList{"menutr.txt", "other.txt", "MenuTR.TXT", "MENUTR.TXT", "menutr.txt~"}
        << "MenuTr.txt"
        << "MENUTR.TXT";
    QTest::newRow("none") << QStringList{"menutr.txt~", "other.ini"} << "MenuTR.txt" << "";
    QTest::newRow("bytes above ASCII keep their case")
        << QStringList{"\u00C4.txt", "\u00E4.txt"} << "\u00E4.TXT"
        << "\u00E4.txt";
}

// Of the names a folder lists that differ from the one asked for only in case, the choice is the
// same in every order the folder may list them in (file systems list in the order made, by hash or
// sorted): each order of the names is tried.
void TestPlatformCore::choiceWithoutCaseWhateverTheOrder()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, asked);
    QFETCH(QString, chosen);
    std::vector<std::string> names;
    for (const QString &n : listed)
        names.push_back(n.toStdString());
    std::sort(names.begin(), names.end());
    do {
        const std::string got = paths::chooseNoCase(names, asked.toStdString());
        QStringList order;
        for (const std::string &n : names)
            order << QString::fromStdString(n);
        QVERIFY2(got == chosen.toStdString(),
                 qPrintable(QStringLiteral("listed %1: chose \"%2\"")
                                .arg(order.join(u' '), QString::fromStdString(got))));
    } while (std::next_permutation(names.begin(), names.end()));
}

void TestPlatformCore::processLockExcludes()
{
    testsupport::TestEnv env;
    const std::string path = env.file("test.lock").toStdString();
    ProcessLock first(path), second(path);
    QVERIFY(first.tryLock());
    QVERIFY(first.isLocked());
    QVERIFY(!second.tryLock());
    QVERIFY(!second.lock(20)); // the holder keeps it: the wait runs out
    QVERIFY(!second.isLocked());
    first.unlock();
    QVERIFY(second.tryLock());
    QVERIFY(!first.tryLock());
    second.unlock();
    // With no time to wait, the turn is tried once in the queue: a waiter with an earlier place
    // keeps its turn, and the try leaves no place behind.
    ProcessLock waiter(path), impatient(path);
    QVERIFY(waiter.takePlace());
    QVERIFY(!impatient.lock(0));
    QVERIFY(!impatient.hasPlace());
    QVERIFY(waiter.tryTurn());
    waiter.unlock();
    QVERIFY(impatient.lock(0));
    QVERIFY(!impatient.hasPlace());
}

void TestPlatformCore::processLockWaiterTakesReleasedLock()
{
    testsupport::TestEnv env;
    const std::string path = env.file("test.lock").toStdString();
    ProcessLock holder(path);
    QVERIFY(holder.tryLock());
    bool taken = false;
    std::thread waiter([&] {
        ProcessLock lock(path);
        taken = lock.lock(120000);
    });
    holder.unlock();
    waiter.join();
    QVERIFY(taken);
    QVERIFY(holder.tryLock()); // the waiter's lock ended with it
}

void TestPlatformCore::processLockWaiterGivenUpLeavesLockFree()
{
    // A wait that ran out is over: the lock released afterwards is free at once, never taken
    // for a moment by the waiter that gave up.
    testsupport::TestEnv env;
    const std::string path = env.file("test.lock").toStdString();
    ProcessLock holder(path), late(path), next(path);
    for (int round = 0; round < 30; ++round) {
        QVERIFY(holder.tryLock());
        QVERIFY(!late.lock(5));
        holder.unlock();
        QVERIFY2(next.tryLock(), qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY(!late.isLocked());
        next.unlock();
    }
}

void TestPlatformCore::processLockOfEndedProcessIsFree()
{
    // A holder that is killed leaves no lock behind.
    testsupport::TestEnv env;
    const QString path = env.file("test.lock");
    QProcess holder;
    // The shell takes the lock on its own open of the file and becomes the sleep: one process.
    holder.start("sh", {"-c", "exec 9>\"$0\" && flock 9 && echo locked && exec sleep 120", path});
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(60000));
    QCOMPARE(holder.readAllStandardOutput(), QByteArray("locked\n"));
    ProcessLock lock(path.toStdString());
    QVERIFY(!lock.tryLock());
    holder.kill();
    QVERIFY(holder.waitForFinished(60000));
    QVERIFY(lock.lock(120000));
}

void TestPlatformCore::processLockWaitersTakeTurnsInOrder()
{
    // Waiters of one process take the lock in the order they took their places, whatever order
    // the system wakes them in; each gives its place up once it holds the lock.
    testsupport::TestEnv env;
    const std::string path = env.file("test.lock").toStdString();
    ProcessLock holder(path);
    QVERIFY(holder.tryLock());
    std::mutex m;
    std::vector<int> order;
    std::vector<std::thread> waiters;
    const auto joined = qScopeGuard([&] {
        holder.unlock();
        for (std::thread &t : waiters)
            if (t.joinable())
                t.join();
    });
    constexpr int kWaiters = 6;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&, i] {
            ProcessLock lock(path);
            if (!lock.lock(testsupport::kWaitMs * 4))
                return;
            std::lock_guard<std::mutex> g(m);
            order.push_back(i);
        });
        // The next waiter comes once this one has its place.
        QVERIFY2(QTest::qWaitFor([&] { return placesHeld(path) == i + 1; }, testsupport::kWaitMs),
                 qPrintable(QStringLiteral("waiter %1: %2 places").arg(i).arg(placesHeld(path))));
    }
    holder.unlock();
    for (std::thread &t : waiters)
        t.join();
    QCOMPARE(order, std::vector<int>({0, 1, 2, 3, 4, 5}));
    QCOMPARE(placesHeld(path), 0);
    QVERIFY(holder.tryLock());
}

void TestPlatformCore::processLockPlacesFollowProcessStarts()
{
    // Places go by the start of their processes: this process's waiter goes ahead of the waiter
    // of a process started after it, though it took its place last. A waiter killed while it
    // waits holds nobody up.
    testsupport::TestEnv env;
    const QString path = env.file("test.lock");
    ProcessLock holder(path.toStdString());
    QVERIFY(holder.tryLock());
    QProcess killed, later;
    for (QProcess *p : {&killed, &later}) {
        p->start(QCoreApplication::applicationFilePath(), {kWaitForLock, path});
        QVERIFY(p->waitForStarted(testsupport::kWaitMs));
        QVERIFY(QTest::qWaitFor([p] { return p->canReadLine(); }, testsupport::kWaitMs));
        QCOMPARE(p->readLine(), QByteArray("placed\n"));
    }
    killed.kill();
    QVERIFY(killed.waitForFinished(testsupport::kWaitMs));

    bool oursTaken = false;
    std::thread ours([&] {
        ProcessLock lock(path.toStdString());
        // The later process holds the lock until told to end: had it gone first, this wait
        // would run out.
        oursTaken = lock.lock(testsupport::kWaitMs);
    });
    const auto joined = qScopeGuard([&] {
        holder.unlock();
        if (ours.joinable())
            ours.join();
    });
    // The later process's place and this one's.
    QVERIFY(
        QTest::qWaitFor([&] { return placesHeld(path.toStdString()) == 2; }, testsupport::kWaitMs));
    holder.unlock();
    ours.join();
    QVERIFY(oursTaken);
    QVERIFY(QTest::qWaitFor([&] { return later.canReadLine(); }, testsupport::kWaitMs));
    QCOMPARE(later.readLine(), QByteArray("locked\n"));
    later.closeWriteChannel();
    QVERIFY(later.waitForFinished(testsupport::kWaitMs));
    QCOMPARE(later.exitCode(), 0);
    QVERIFY(holder.tryLock());
}

void TestPlatformCore::processesByNumberAndStart()
{
    using namespace platform::processes;
    // A process is told by its number and start time: this one runs; the same number with
    // another start time is another process; a process that ended (and its zombie) runs no more.
    const ProcessId self = thisProcess();
    QCOMPARE(self.pid, QCoreApplication::applicationPid());
    QVERIFY(self.started > 0);
    QVERIFY(isRunning(self));
    QVERIFY(!isRunning({self.pid, self.started + 1}));
    QVERIFY(!isRunning({}));

    QProcess child;
    child.start("sleep", {"60"});
    QVERIFY(child.waitForStarted());
    const auto running = runningProcess(child.processId());
    QVERIFY(running.has_value());
    QVERIFY(isRunning(*running));
    // The recorded process is gone; the one now holding its number is left alone.
    QVERIFY(endProcess({running->pid, running->started + 1}, 1000));
    QVERIFY(isRunning(*running));
    QVERIFY(endProcess(*running, 10000));
    QVERIFY(!isRunning(*running)); // a zombie until collected
    QVERIFY(child.waitForFinished(testsupport::kWaitMs));
    QVERIFY(endProcess(*running, 1000));
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], kWaitForLock) == 0)
        return waitForLockAndHold(argv[2]);
    QTEST_MAIN_SETUP()
    TestPlatformCore tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_platform_core.moc"

// The card text from the analyser's files, the settings values and the file moves.
#include "CardResult.h"
#include "ScandockRules.h"
#include "TestSupport.h"

#include "platform/sjis.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

#include <iterator>
#include <set>

using namespace scandock;

namespace {

// Where the characters of a CP932 text begin, and its end.
std::set<std::size_t> characterStarts(const std::string &bytes)
{
    std::set<std::size_t> starts;
    for (std::size_t i = 0; i < bytes.size();
         i += platform::sjis::isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1)
        starts.insert(i);
    starts.insert(bytes.size());
    return starts;
}

// Whether part is whole, or the start and end of whole (whole characters of it) around "...".
bool keptWhole(const std::string &part, const std::string &whole)
{
    if (part == whole)
        return true;
    const std::size_t dots = part.find("...");
    if (dots == std::string::npos)
        return false;
    const std::string start = part.substr(0, dots), end = part.substr(dots + 3);
    const std::set<std::size_t> starts = characterStarts(whole);
    return whole.starts_with(start) && whole.ends_with(end) && starts.count(start.size()) &&
           starts.count(whole.size() - end.size()) && start.size() + end.size() < whole.size();
}

QByteArray resultFile(const std::string &grid)
{
    QByteArray r = "1\r\n\r\n";
    for (std::size_t row = 0; row < 23; ++row)
        r += QByteArray::fromStdString(grid.substr(row * 6, 6)) + "\r\n";
    return r;
}

// The eight class/lap lines of an analyser log with the given first numbers.
QByteArray classLines(const QStringList &row0, const QStringList &row1)
{
    QByteArray log = "A:(1,2),(3,4),(5,6),(7,8):9,10\r\nclassrap:dx=1.0,dy=2.0,tx=3.0,ty=4.0\r\n";
    for (int c = 0; c < row0.size(); ++c)
        log += QStringLiteral("class-ave(0,%1)%2,0.000000,0.000000,%2\r\n")
                   .arg(c + 2)
                   .arg(row0[c])
                   .toLatin1();
    for (int c = 0; c < row1.size(); ++c)
        log += QStringLiteral("class-ave(1,%1)%2,0.000000,0.000000,%2\r\n")
                   .arg(c + 2)
                   .arg(row1[c])
                   .toLatin1();
    log += "zekken-ave(0,0)1.000000,0.000000,0.000000,1.000000\r\n";
    return log;
}

std::string nines(std::string grid)
{
    for (char &c : grid)
        if (c == '1')
            c = '9';
    return grid;
}

} // namespace

class TestScandockLogic : public QObject
{
    Q_OBJECT

private:
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir_->filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qWarning("cannot write %s", qPrintable(name));
        return f.fileName();
    }
    std::unique_ptr<QTemporaryDir> dir_;

private slots:
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }

    void gradeRoundsHalfToEven_data();
    void gradeRoundsHalfToEven();
    void resultOfReadCard();
    void classAndLapMarksGradedFromLog();
    void marksUntouchedWithoutLogOrMarks();
    void onlyClassRowWhenLapRowMissing();
    void failedAndMissingResults();
    void cardText();
    void failedTextKeepsBothWithinLimit_data();
    void failedTextKeepsBothWithinLimit();
    void failedCardNameCutOnCharacters_data();
    void failedCardNameCutOnCharacters();
    void sizeLimitsAndSwitches();
    void commandLineAndFolders();
    void moveNeverReplaces();
};

void TestScandockLogic::gradeRoundsHalfToEven_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("mark");
    QTest::newRow("30.5 goes to 30") << "30.500000"
                                     << "0";
    QTest::newRow("30.51 goes to 31") << "30.510000"
                                      << "9";
    QTest::newRow("31.5 goes to 32") << "31.500000"
                                     << "9";
    QTest::newRow("30.499999") << "30.499999"
                               << "0";
    QTest::newRow("31 exactly") << "31.000000"
                                << "9";
    QTest::newRow("large") << "170.630952"
                           << "9"; // only seven characters are read: 170.630
    QTest::newRow("zero") << "0.000000"
                          << "0";
}

void TestScandockLogic::gradeRoundsHalfToEven()
{
    QFETCH(QString, number);
    QFETCH(QString, mark);
    const std::string line = "class-ave(0,3)" + number.toStdString() + ",0.000000,0.000000,1.0";
    QCOMPARE(QString(QChar(GradeClassLapLine(line))), mark);
    QCOMPARE(GradeClassLapLine("class-ave(0,3)"), '0'); // nothing after the prefix
}

void TestScandockLogic::resultOfReadCard()
{
    std::string grid(138, '0');
    grid[0] = grid[20] = grid[137] = '1';
    const QString result = write("a.jpg_output.txt", resultFile(grid));
    // No class or lap mark: the log is not needed and every "1" becomes "9".
    QCOMPARE(ReadAnalyserOutput(result.toStdString()), nines(grid));
    // Plain LF lines read the same.
    write("b.jpg_output.txt", resultFile(grid).replace("\r\n", "\n"));
    QCOMPARE(ReadAnalyserOutput(dir_->filePath("b.jpg_output.txt").toStdString()), nines(grid));
}

void TestScandockLogic::classAndLapMarksGradedFromLog()
{
    std::string grid(138, '0');
    grid[2] = '1'; // class 1 as the analyser saw it
    grid[8] = '1'; // lap 1
    grid[30] = '1';
    const QString result = write("scan001.jpg_output.txt", resultFile(grid));
    write("scan001.jpg.out.log", classLines({"30.500000", "30.510000", "5.000000", "0.000000"},
                                            {"2.000000", "1.000000", "99.000000", "31.000000"}));
    std::string expected(138, '0');
    expected[3] = '9';
    expected[10] = expected[11] = '9';
    expected[30] = '9';
    QCOMPARE(ReadAnalyserOutput(result.toStdString()), expected);
}

void TestScandockLogic::marksUntouchedWithoutLogOrMarks()
{
    std::string grid(138, '0');
    grid[4] = '1';
    grid[9] = '1';
    // No log beside the result: the analyser's marks stay.
    const QString result = write("x.jpg_output.txt", resultFile(grid));
    QCOMPARE(ReadAnalyserOutput(result.toStdString()), nines(grid));

    // No class or lap mark at all: the log is not consulted even when it would mark.
    std::string blank(138, '0');
    blank[50] = '1';
    const QString r2 = write("y.jpg_output.txt", resultFile(blank));
    write("y.jpg.out.log",
          classLines({"99.0", "99.0", "99.0", "99.0"}, {"99.0", "99", "99", "99"}));
    QCOMPARE(ReadAnalyserOutput(r2.toStdString()), nines(blank));

    // A result path without "_output.txt" has no log to read.
    std::string g = grid;
    FixClassLapFromLog(dir_->filePath("z.txt").toStdString(), g);
    QCOMPARE(g, grid);
    // A grid shorter than the positions is left alone where it ends.
    std::string shortGrid = "0010";
    write("s.jpg.out.log", classLines({"0", "99.0", "99.0", "99.0"}, {"99.0", "0", "0", "0"}));
    FixClassLapFromLog(dir_->filePath("s.jpg_output.txt").toStdString(), shortGrid);
    QCOMPARE(shortGrid, std::string("0009"));
}

void TestScandockLogic::onlyClassRowWhenLapRowMissing()
{
    std::string grid(138, '0');
    grid[2] = '1';
    grid[8] = '1';
    const QString result = write("c.jpg_output.txt", resultFile(grid));
    write("c.jpg.out.log", classLines({"1.0", "1.0", "80.0", "1.0"}, {}));
    std::string expected(138, '0');
    expected[4] = '9';
    expected[8] = '9'; // lap marks keep the analyser's choice
    QCOMPARE(ReadAnalyserOutput(result.toStdString()), expected);

    // A log that ends inside the class row: the lines read so far are graded.
    write("d.jpg_output.txt", resultFile(grid));
    write("d.jpg.out.log", "class-ave(0,2)99.000000,0,0,99\r\nclass-ave(0,3)99.000000,0,0,99\r\n");
    std::string e2(138, '0');
    e2[2] = e2[3] = '9';
    e2[8] = '9';
    QCOMPARE(ReadAnalyserOutput(dir_->filePath("d.jpg_output.txt").toStdString()), e2);
}

void TestScandockLogic::failedAndMissingResults()
{
    const QByteArray message = testsupport::cp932(QStringLiteral("太い枠線が取れませんでした"));
    const QString failed = write("f.jpg_output.txt", "-1\r\n" + message + "\r\n");
    QCOMPARE(QByteArray::fromStdString(ReadAnalyserOutput(failed.toStdString())), "-1" + message);
    QCOMPARE(ReadAnalyserOutput(dir_->filePath("none_output.txt").toStdString()), std::string());
    // Created but never written (the analyser stopped): nothing to send.
    QCOMPARE(ReadAnalyserOutput(write("e.jpg_output.txt", "").toStdString()), std::string());
    // No number at the start: taken as a card read with whatever rows it has.
    QCOMPARE(ReadAnalyserOutput(write("g.jpg_output.txt", "abc\r\n\r\n010\r\n").toStdString()),
             std::string("090"));
}

void TestScandockLogic::cardText()
{
    const std::string grid = std::string(137, '0') + "9";
    QCOMPARE(CardResultText(grid, "scan001.jpg"), grid + "\bscan001");
    QCOMPARE(CardResultText(grid, "scan001.jpeg"), grid + "\bscan001."); // four characters off
    QCOMPARE(QByteArray::fromStdString(CardResultText(grid, "カード１.jpg")),
             QByteArray::fromStdString(grid) + "\b" + testsupport::cp932("カード１"));
    // A card the analyser did not read: its message names the image, whole.
    QCOMPARE(CardResultText("-1message", "scan001.jpg"), std::string("-1message: scan001.jpg"));
    QCOMPARE(QByteArray::fromStdString(CardResultText(
                 "-1" + platform::sjis::encode("太い枠線が取れませんでした"), "カード 1.png")),
             testsupport::cp932(QStringLiteral("-1太い枠線が取れませんでした: カード 1.png")));
    QCOMPARE(CardResultText("", "scan001.jpg"), std::string());
    QVERIFY(IsFailedCard(FailedCardText("x")));
    QVERIFY(!IsFailedCard(grid));
    // The longest name that fits: 138 digits, the separator and 115 bytes.
    QCOMPARE(CardResultText(grid, std::string(115, 'n') + ".jpg").size(), kMaxCardTextBytes);

    // A failed card's text names its image, its name cut in the middle (never inside a
    // double-byte character) where the whole would pass 254 bytes.
    const std::string message = "前回の読取りが中断されました";
    const QByteArray head = "-1" + testsupport::cp932(QString::fromStdString(message) + ": ");
    QCOMPARE(QByteArray::fromStdString(FailedCardText(message, "killed.jpg")), head + "killed.jpg");
    std::string kanaName;
    for (int i = 0; i < 150; ++i)
        kanaName += "カ";
    kanaName += "x.jpg";
    for (const std::string &name :
         {std::string(300, 'n') + ".jpg", std::string(200, 'x') + std::string(80, 'y') + ".jpg",
          kanaName}) {
        const std::string text = FailedCardText(message, name);
        QVERIFY2(text.size() <= kMaxCardTextBytes && text.size() >= kMaxCardTextBytes - 1,
                 qPrintable(QString::number(text.size())));
        QVERIFY(QByteArray::fromStdString(text).startsWith(head));
        QVERIFY(text.ends_with(".jpg"));
        QVERIFY(text.find("...") != std::string::npos);
        // Whole characters only: the text reads back without a replacement character.
        QVERIFY(!QString::fromStdString(platform::sjis::decode(text)).contains(QChar(0xFFFD)));
        QCOMPARE(text.substr(head.size(), 2), platform::sjis::encode(name).substr(0, 2));
    }
}

void TestScandockLogic::failedCardNameCutOnCharacters_data()
{
    // Names too long for a failed card's text: the byte count alone would start the kept end
    // of the name inside a double-byte character, at an odd or at an even offset; kana whose
    // second byte is an ASCII character (カ 0x83 0x4A, ソ 0x83 0x5C) read back as other text when
    // cut there, those whose second byte is not (あ 0x82 0xA0) as broken text.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rawCutParity"); // the offset of the cut by bytes alone, modulo 2
    const auto kana = [](const char16_t *ch, int n) { return QString::fromUtf16(ch).repeated(n); };
    QTest::newRow("katakana, ASCII second byte, odd offset") << kana(u"カ", 150) + ".jpg" << 1;
    QTest::newRow("katakana, ASCII second byte, even offset")
        << "a" + kana(u"カ", 150) + "x.jpg" << 0;
    QTest::newRow("katakana, backslash second byte, odd offset") << kana(u"ソ", 150) + ".jpg" << 1;
    QTest::newRow("katakana, backslash second byte, even offset")
        << "a" + kana(u"ソ", 150) + "x.jpg" << 0;
    QTest::newRow("hiragana, odd offset") << kana(u"あ", 150) + ".jpg" << 1;
    QTest::newRow("hiragana, even offset") << "a" + kana(u"あ", 150) + "x.jpg" << 0;
    QTest::newRow("kanji after ASCII, odd offset")
        << QString(60, QLatin1Char('n')) + kana(u"中断", 60) + "ab.jpg" << 1;
}

void TestScandockLogic::failedCardNameCutOnCharacters()
{
    QFETCH(QString, name);
    QFETCH(int, rawCutParity);
    const std::string message = "前回の読取りが中断されました";
    const std::string head = FailedCardText(message);
    const std::string bytes = platform::sjis::encode(name.toStdString());
    const std::set<std::size_t> starts = characterStarts(bytes);

    const std::string text = FailedCardText(message, name.toStdString());
    QVERIFY2(text.size() <= kMaxCardTextBytes, qPrintable(QString::number(text.size())));
    QCOMPARE(text.substr(0, head.size() + 2), head + ": ");
    const std::string kept = text.substr(head.size() + 2);
    const std::size_t dots = kept.find("...");
    QVERIFY(dots != std::string::npos);
    const std::string start = kept.substr(0, dots), end = kept.substr(dots + 3);
    // The start and the end are whole characters of the name, its first and its last.
    QVERIFY(bytes.starts_with(start));
    QVERIFY(starts.count(start.size()));
    QVERIFY(bytes.ends_with(end));
    const std::size_t endAt = bytes.size() - end.size();
    QVERIFY2(starts.count(endAt), qPrintable(QStringLiteral("end starts at byte %1").arg(endAt)));
    QVERIFY(
        QString::fromStdString(platform::sjis::decode(text))
            .endsWith(name.right(int(QString::fromStdString(platform::sjis::decode(end)).size()))));
    // As much of the end as fits: one character more would pass the limit.
    const std::size_t before = *std::prev(starts.find(endAt));
    QVERIFY(head.size() + 2 + start.size() + 3 + (bytes.size() - before) > kMaxCardTextBytes);
    // The row's premise: cut by bytes alone, the end would start inside a character.
    const std::size_t raw = bytes.size() - (kMaxCardTextBytes - head.size() - 2 - 3 - start.size());
    QVERIFY2(!starts.count(raw), qPrintable(QStringLiteral("raw cut at %1").arg(raw)));
    QCOMPARE(int(raw % 2), rawCutParity);
}

void TestScandockLogic::failedTextKeepsBothWithinLimit_data()
{
    // A failed card's message (the analyser's, or one naming the analyser's path) and the image's
    // name, either or both too long for the card text.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nameWhole");
    QTest::addColumn<bool>("messageWhole");
    const QString longPath = QStringLiteral("画像解析プログラム /") +
                             QStringLiteral("長いフォルダ名/").repeated(20) +
                             QStringLiteral("Punkta を起動できません (フォルダまたはファイルがありません)");
    QTest::newRow("both fit") << QStringLiteral("太い枠線が取れませんでした") << "bad.png" << true
                              << true;
    QTest::newRow("long message, short name") << longPath << "bad.png" << true << false;
    QTest::newRow("long message, long kana name")
        << longPath << QStringLiteral("ソ").repeated(150) + ".png" << false << false;
    QTest::newRow("short message, long name")
        << QStringLiteral("太い枠線が取れませんでした") << QStringLiteral("カ").repeated(150) + "x.jpg"
        << false << true;
    QTest::newRow("kana message with ASCII second bytes, long name")
        << QStringLiteral("カ").repeated(140) << QString(200, QLatin1Char('n')) + ".jpg" << false
        << false;
}

void TestScandockLogic::failedTextKeepsBothWithinLimit()
{
    // The text stays within 254 bytes, cut only between characters; the image is named (all of
    // it, or at least its start and end around "..." over half the room); the message keeps its
    // start and its end.
    QFETCH(QString, message);
    QFETCH(QString, name);
    QFETCH(bool, nameWhole);
    QFETCH(bool, messageWhole);
    const std::string messageBytes = platform::sjis::encode(message.toStdString());
    const std::string nameBytes = platform::sjis::encode(name.toStdString());
    for (const std::string &text :
         {CardResultText("-1" + messageBytes, name.toStdString()),
          FailedCardText(message.toStdString(), name.toStdString())}) {
        QVERIFY2(text.size() <= kMaxCardTextBytes, qPrintable(QString::number(text.size())));
        // As full as the characters allow (each cut may leave a byte of a character out).
        if (!nameWhole || !messageWhole)
            QVERIFY2(text.size() >= kMaxCardTextBytes - 2, qPrintable(QString::number(text.size())));
        QVERIFY(IsFailedCard(text));
        QVERIFY(!QString::fromStdString(platform::sjis::decode(text)).contains(QChar(0xFFFD)));
        const std::size_t separator = text.rfind(": ");
        QVERIFY(separator != std::string::npos);
        const std::string keptMessage = text.substr(2, separator - 2);
        const std::string keptName = text.substr(separator + 2);
        QVERIFY2(keptWhole(keptName, nameBytes), keptName.c_str());
        QCOMPARE(keptName == nameBytes, nameWhole);
        QVERIFY(keptName.size() >= std::min(nameBytes.size(), (kMaxCardTextBytes - 4) / 2 - 1));
        QVERIFY(keptWhole(keptMessage, messageBytes));
        QCOMPARE(keptMessage == messageBytes, messageWhole);
    }
}

void TestScandockLogic::sizeLimitsAndSwitches()
{
    QCOMPARE(SizeLimitKb(" 130KB"), 130);
    QCOMPARE(SizeLimitKb("200KB"), 200);
    QCOMPARE(SizeLimitKb("  150.5KB"), 150); // a half to the even neighbour
    QCOMPARE(SizeLimitKb("151.5"), 152);
    QCOMPARE(SizeLimitKb("0KB"), 0);
    QCOMPARE(SizeLimitKb(""), 0);
    QCOMPARE(SizeLimitKb("KB"), 0);
    QCOMPARE(SizeLimitText(130), std::string(" 130KB"));

    QCOMPARE(SwitchValue(""), std::optional<bool>(false));
    QCOMPARE(SwitchValue("True"), std::optional<bool>(true));
    QCOMPARE(SwitchValue("false"), std::optional<bool>(false));
    QCOMPARE(SwitchValue("TRUE"), std::optional<bool>(true));
    QCOMPARE(SwitchValue("0"), std::optional<bool>(false));
    QCOMPARE(SwitchValue("-1"), std::optional<bool>(true));
    QCOMPARE(SwitchValue("yes"), std::optional<bool>());
    QCOMPARE(SwitchValue("1x"), std::optional<bool>());
}

void TestScandockLogic::commandLineAndFolders()
{
    QCOMPARE(ImagePathFromArguments({"/scan/a b.jpg"}), QString("/scan/a b.jpg"));
    QCOMPARE(ImagePathFromArguments({"\"/scan/a", "b.jpg\""}), QString("/scan/a b.jpg"));
    QCOMPARE(ImagePathFromArguments({}), QString());
    QCOMPARE(InstallFolder("/opt/pk98"), std::string("/opt/pk98/"));
    QCOMPARE(InstallFolder("/opt/pk98/"), std::string("/opt/pk98/"));
    QCOMPARE(InstallFolder(""), std::string());
    // Every part of the folder is found as it is on disk, whatever the case it is written in.
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/Trial/pk98"));
    const std::string onDisk = (dir.path() + "/Trial/pk98/").toStdString();
    QCOMPARE(InstallFolder((dir.path() + "/TRIAL/PK98").toStdString()), onDisk);
    QCOMPARE(InstallFolder((dir.path() + "/trial/Pk98//").toStdString()), onDisk);
    QCOMPARE(CardFileNames("SCAN1.JPG"),
             (std::vector<std::string>{"SCAN1.JPG", "SCAN1.JPG_output.txt", "SCAN1.JPG.out.log"}));
}

void TestScandockLogic::moveNeverReplaces()
{
    QDir(dir_->path()).mkdir("to");
    const std::string a = write("a.jpg", "new").toStdString();
    const std::string there = write("to/a.jpg", "old").toStdString();
    QString error;
    QVERIFY(!MoveFileNoReplace(a, there, &error));
    QCOMPARE(error, QStringLiteral("既に同名のファイルが存在しています"));
    QFile old(QString::fromStdString(there));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    QVERIFY(QFile::exists(QString::fromStdString(a)));

    QVERIFY(!MoveFileNoReplace(dir_->filePath("missing").toStdString(),
                               dir_->filePath("to/m").toStdString(), &error));
    QCOMPARE(error, QStringLiteral("ファイルが見つかりません"));
    QVERIFY(!MoveFileNoReplace(a, dir_->filePath("nofolder/a.jpg").toStdString(), &error));
    QCOMPARE(error, QStringLiteral("移動先のフォルダがありません"));
    QVERIFY(MoveFileNoReplace(a, dir_->filePath("to/b.jpg").toStdString(), &error));
    QVERIFY(!QFile::exists(QString::fromStdString(a)));
    QVERIFY(QFile::exists(dir_->filePath("to/b.jpg")));
}

QTEST_MAIN(TestScandockLogic)
#include "tst_scandock_logic.moc"

// The card bridge's own rules without windows: the command line, the accuracy and current-event
// files, the run folder name, the log lines, and the card decoding with result.txt.
#include "BridgeTestFiles.h"
#include "TestSupport.h"
#include "cardchain/kartolink/BridgeDecode.h"
#include "cardchain/kartolink/BridgeLog.h"
#include "cardchain/kartolink/BridgeSettings.h"
#include "cardchain/kartolink/TestTextWindow.h"
#include "platform/sjis.h"

#include "EventFileBuilder.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QtTest>

using namespace kartolink;

namespace {

using bridgetest::fixedClock;
using bridgetest::linesOf;

// A run folder with output.txt made of the given grid rows after status "1".
struct Card
{
    // Declaration order matters here: decode comes last because its initialiser takes log and its
    // callbacks append to errors and boxes, so those members are built before it and destroyed
    // after it.
    testsupport::TestEnv env;
    BridgeLog log;
    QStringList errors;
    QStringList boxes;
    // The first callback collects plain error texts, the second joins a box's title and text as
    // "title|text" so one string compare covers both. Both lambdas hold this, so a Card has to
    // stay where it was built and must not be copied or moved.
    BridgeDecode decode{
        log,
        {[this](const QString &t) { errors << t; },
         [this](const QString &t, const QString &title) { boxes << title + u'|' + t; }}};
    // The clock and folder are set before any decoding, so a test can compare whole log lines
    // including their time stamp.
    Card()
    {
        log.setClock(fixedClock);
        log.setRunFolder(env.home());
    }
    // Writes output.txt as the status line, the message line, then the rows, and decodes it from
    // the same folder that debug.log goes to. Each call replaces output.txt, while errors and
    // boxes keep growing over several runs of one Card.
    bool run(const QList<QByteArray> &rows, ClassCounts counts, bool readAll = false,
             const QByteArray &status = "1", const QByteArray &message = "OK")
    {
        // The message goes in as raw bytes, so a caller with Japanese text has to pass it already
        // encoded.
        QByteArray text = status + "\r\n" + message + "\r\n";
        for (const QByteArray &r : rows)
            text += r + "\r\n";
        env.writeFile("output.txt", text);
        return decode.ReadAndDecodeCard(env.home(), counts, readAll);
    }
    QStringList results() const { return linesOf(env.file("result.txt")); }
    QStringList debug() const { return linesOf(env.file("debug.log")); }
};

// Gives all four classes the same counts, so a test need not care which class its card punches.
ClassCounts counts(int laps, int sections)
{
    ClassCounts c;
    c.laps.fill(laps);
    c.sections.fill(sections);
    return c;
}

// Rows 0..22: class and lap marks in rows 0 and 1 (columns 2..5), bib holes in column 0,
// sections from row 3 on (columns 1..5 = 0,1,2,3,5).
QList<QByteArray> grid(int classNo, int lap, const QList<int> &bibRows, const QByteArray &marks)
{
    // Every row is six characters wide, and the bib, class, lap and section holes are then punched
    // over the zeros.
    QList<QByteArray> rows(23, QByteArray("000000"));
    // Class and lap count from 1 and must stay within 1..4: class 2 punches column 3, giving
    // "000100", while 5 would write past the row.
    rows[0][classNo + 1] = '1';
    rows[1][lap + 1] = '1';
    // Bib holes use column 0 alone, so they can share a row with a class, lap or section hole
    // without touching it.
    for (int r : bibRows)
        rows[r][0] = '1';
    // Mark i lands in row i + 3, so at most 20 marks fit, the last in row 22. The column follows
    // the position in "01235", not the digit: '5' is at index 4 and punches column 5. Any other
    // character leaves its row unpunched.
    for (int i = 0; i < marks.size(); ++i) {
        const int col = QByteArray("01235").indexOf(marks.at(i));
        if (col >= 0)
            rows[i + 3][col + 1] = '1';
    }
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first to
// supply the rows for the slot of the same name. A new test therefore has to be declared here as
// well as defined.
class TstKartolinkLogic : public QObject
{
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void tooLongCommandLineIsRefused();
    void accuracyFlag_data();
    void accuracyFlag();
    void historyLine_data();
    void historyLine();
    void runFolderAndLogLines();
    void earlyLogLineReachesTheRunFolder();
    void iniKeysAndTestMode();
    void testTextThatCannotBeRead();

    void decodesAWholeCard();
    void decodingFailures_data();
    void decodingFailures();
    void bibs_data();
    void bibs();
    void sectionRows_data();
    void sectionRows();
    void everySectionOfTheClass_data();
    void everySectionOfTheClass();
    void analyserFailureAndMissingFile();
    void headerByItsLayout();
};

// The count leaves out the program name. A row without a first argument expects an empty image and
// file name.
void TstKartolinkLogic::commandLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "prog C:/scan/card01.jpg" << 1 << "C:/scan/card01.jpg"
                           << "card01.jpg";
    // Quotes keep the blanks inside a path together, and the two blanks after the closing quote
    // add no further argument.
    QTest::newRow("quoted") << "\"C:/my prog/k.exe\" \"C:/scan dir/card 2.jpg\"  " << 1
                            << "C:/scan dir/card 2.jpg"
                            << "card 2.jpg";
    // Each blank separates, so the second one ends an empty first argument and card.jpg becomes
    // the second. That is why the count is 2 and the image is empty.
    QTest::newRow("two blanks") << "prog  card.jpg" << 2 << ""
                                << "";
    QTest::newRow("none") << "prog" << 0 << ""
                          << "";
}

void TstKartolinkLogic::commandLine()
{
    QFETCH(QString, line);
    QFETCH(int, count);
    QFETCH(QString, image);
    QFETCH(QString, fileName);
    CBridgeSettings s;
    QVERIFY(parseCommandLine(line, s));
    QCOMPARE(s.argumentCount, count);
    // The first argument after the program is at index 1. It is read only when the count says it
    // exists.
    QCOMPARE(count >= 1 ? s.arguments.at(1) : QString(), image);
    QCOMPARE(s.imageFileName, fileName);
}

void TstKartolinkLogic::tooLongCommandLineIsRefused()
{
    CBridgeSettings s;
    // Both limits are tested from either side: an argument of 100 characters is refused and one of
    // 99 accepted, then ten arguments are refused and nine accepted.
    QVERIFY(!parseCommandLine("prog " + QString(100, u'a'), s));
    QVERIFY(parseCommandLine("prog " + QString(99, u'a'), s));
    QVERIFY(!parseCommandLine("prog a b c d e f g h i j", s));
    QVERIFY(parseCommandLine("prog a b c d e f g h i", s));
    // The settings object is reused after refused lines, so this also shows that an accepted line
    // sets the count afresh.
    QCOMPARE(s.argumentCount, 9);
}

void TstKartolinkLogic::accuracyFlag_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("on");
    QTest::newRow("threshold and true") << QByteArray("6,#TRUE#\n") << true;
    QTest::newRow("threshold and false") << QByteArray("6,#FALSE#\n") << false;
    QTest::newRow("true and line end") << QByteArray("#TRUE#\n") << true;
    // The line end counts towards the length. "#TRUE#" has six characters and reads as off, as
    // does "6,#TR\n", while "#TRUE#\n" with seven reads as on.
    QTest::newRow("true without line end") << QByteArray("#TRUE#") << false;
    QTest::newRow("six characters") << QByteArray("6,#TR\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TstKartolinkLogic::accuracyFlag()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, on);
    QCOMPARE(readAllBibsFlag(line), on);
}

void TstKartolinkLogic::historyLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("path");
    // A quoted path loses its quotes and whatever follows the closing one. A bare path comes back
    // unchanged, line end included, so a caller has to allow for it.
    QTest::newRow("quoted") << QByteArray("\"/data/VekData/Meet.vek\"\n")
                            << QByteArray("/data/VekData/Meet.vek");
    QTest::newRow("bare keeps its line end")
        << QByteArray("/data/VekData/Meet.vek\n") << QByteArray("/data/VekData/Meet.vek\n");
}

void TstKartolinkLogic::historyLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, path);
    QCOMPARE(historyEventPath(line), path);
}

void TstKartolinkLogic::runFolderAndLogLines()
{
    // The folder name is built from date and time with dashes only, as a colon is not allowed in
    // Windows file names.
    QCOMPARE(runFolderPath("/k/Data", fixedClock()),
             QStringLiteral("/k/Data/2009-03-05--14-07-09"));
    testsupport::TestEnv env;
    BridgeLog log;
    log.setClock(fixedClock);
    log.setRunFolder(env.home());
    log.Log(QStringLiteral("起動確認　OK！"));
    log.LogDebug(QStringLiteral("step"));
    log.LogError(QStringLiteral("ゼッケンが見つかりませんでした。"));
    // The whole file is compared as bytes, which fixes the encoding, the CRLF line ends and the
    // three prefixes: none for Log, "[debug] - " for LogDebug and "###[error] - " for LogError.
    QCOMPARE(env.readFile("debug.log"),
             QByteArray(platform::sjis::encode("[2009/03/05 14:07:09] - 起動確認　OK！\r\n"
                                               "[2009/03/05 14:07:09] - [debug] - step\r\n"
                                               "[2009/03/05 14:07:09] - ###[error] - "
                                               "ゼッケンが見つかりませんでした。\r\n")
                            .c_str()));
}

void TstKartolinkLogic::earlyLogLineReachesTheRunFolder()
{
    testsupport::TestEnv env;
    BridgeLog log;
    log.setClock(fixedClock);
    // There is no run folder yet at this point, so the log has to hold the line back. It must then
    // appear in debug.log ahead of the line logged afterwards.
    log.LogError(QStringLiteral("early"));
    log.setRunFolder(env.home());
    log.Log(QStringLiteral("later"));
    QCOMPARE(linesOf(env.file("debug.log")),
             QStringList(
                 {"[2009/03/05 14:07:09] - ###[error] - early", "[2009/03/05 14:07:09] - later"}));
}

void TstKartolinkLogic::iniKeysAndTestMode()
{
    testsupport::TestEnv env;
    env.writeFile("Kartolink.ini", "[bike]\r\ninstall_folder=/opt/bike/\r\n"
                                   "ini_filename=MenuFeTR.ini\r\nappication_name=Pk98Project\r\n"
                                   "[app]\r\nbike_watch_count=3\r\n");
    CBridgeSettings s;
    // The ini path is passed without its extension, while the file on disk is Kartolink.ini.
    loadIniKeys(env.file("Kartolink"), s);
    QCOMPARE(s.scoringProgramPath, QStringLiteral("/opt/bike/Pk98Project"));
    QCOMPARE(s.historyPath, QStringLiteral("/opt/bike/MenuFeTR.ini"));
    // No key in the file names SeidSet.ini; its path is derived from install_folder alone.
    QCOMPARE(s.accuracyPath, QStringLiteral("/opt/bike/SeidSet.ini"));
    QCOMPARE(s.watchCount, 3);
    // The ini has no entry for the sleep, so this is the default.
    QCOMPARE(s.watchSleep, 1000);
    // Without an application_name under [analyzer] the bridge goes into test mode. The second load
    // below names one and leaves it.
    QVERIFY(s.testMode);
    QVERIFY(QDir(env.file("Data")).exists());

    env.writeFile("Kartolink.ini", "[analyzer]\r\napplication_name=Punkta\r\n");
    // A fresh settings object keeps values of the first load from showing through.
    CBridgeSettings t;
    loadIniKeys(env.file("Kartolink"), t);
    QVERIFY(!t.testMode);
    // The analyser's name is resolved against the folder of the ini file.
    QCOMPARE(t.analyserPath, env.file("Punkta"));
}

void TstKartolinkLogic::decodesAWholeCard()
{
    Card c;
    // Bib rows 1, 6 and 18 stand for 300, 80 and 5. Row 6 is also section 4, whose mark 3 makes it
    // "100010", so the card shows that a bib hole in column 0 does not count as a section hole.
    QVERIFY(c.run(grid(2, 1, {1, 6, 18}, "0123501235"), counts(3, 10)));
    QCOMPARE(c.decode.card().classNo, 2);
    QCOMPARE(c.decode.card().lap, 1);
    QCOMPARE(c.decode.card().bib, QStringLiteral("385"));
    QCOMPARE(c.decode.card().marks, QStringLiteral("0123501235"));
    QCOMPARE(c.results(), QStringList({"クラス　[2]", "ラップ　[1]", "ゼッケン　[385]",
                                       "スコア　[0123501235]"}));
    const QStringList debug = c.debug();
    // Lines for result.txt also go to debug.log, there with the time stamp.
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - クラス　[2]"));
    // Section 1 is row 3, and its mark 0 sits in column 1, hence "010000".
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - セッション[1]　データ[010000]"));
    // Mark 0 is logged as a word, the other marks as their digit.
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - 同一セッション[1]クリーンに穴があいてます"));
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - 同一セッション[5]5に穴があいてます"));
    QVERIFY(c.errors.isEmpty());
}

// The decoder works in the order class, lap, bib and writes a result line once a step has passed.
// The expected results thus show how far it got: nothing after a class error, the class after a
// lap error, class and lap after a bib error.
void TstKartolinkLogic::decodingFailures_data()
{
    QTest::addColumn<QList<QByteArray>>("rows");
    QTest::addColumn<int>("laps");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("results");
    QList<QByteArray> twoClasses = grid(1, 1, {20}, "0");
    // Columns 3 and 5 are punched, which is classes 2 and 4.
    twoClasses[0] = "000101";
    QList<QByteArray> noClass = grid(1, 1, {20}, "0");
    noClass[0] = "000000";
    QList<QByteArray> twoLaps = grid(1, 1, {20}, "0");
    // Columns 2 and 3 are punched, which is laps 1 and 2.
    twoLaps[1] = "001100";
    QTest::newRow("two classes") << twoClasses << 4 << "クラスが重複しています" << QStringList();
    QTest::newRow("no class") << noClass << 4 << "クラスが見つかりませんでした" << QStringList();
    QTest::newRow("two laps") << twoLaps << 4 << "ラップが重複しています"
                              << QStringList({"クラス　[1]"});
    QTest::newRow("lap beyond the class")
        << grid(1, 3, {20}, "0") << 2 << "ラップ数[3]が登録[2]より大きい値になってます"
        << QStringList({"クラス　[1]"});
    // With counts of 0 even lap 1 is too high, so a card cannot pass on counts that were never
    // filled.
    QTest::newRow("header not read")
        << grid(1, 1, {20}, "0") << 0 << "ラップ数[1]が登録[0]より大きい値になってます"
        << QStringList({"クラス　[1]"});
    QTest::newRow("two tens") << grid(1, 1, {6, 7}, "0") << 4
                              << "ゼッケン十の位が複数パンチされています。"
                              << QStringList({"クラス　[1]", "ラップ　[1]"});
    QTest::newRow("two units") << grid(1, 1, {15, 16}, "0") << 4
                               << "ゼッケン一の位が複数パンチされています。"
                               << QStringList({"クラス　[1]", "ラップ　[1]"});
    QTest::newRow("no bib") << grid(1, 1, {}, "0") << 4 << "ゼッケンが指定されておりません"
                            << QStringList({"クラス　[1]", "ラップ　[1]"});
}

void TstKartolinkLogic::decodingFailures()
{
    QFETCH(QList<QByteArray>, rows);
    QFETCH(int, laps);
    QFETCH(QString, error);
    QFETCH(QStringList, results);
    Card c;
    QVERIFY(!c.run(rows, counts(laps, 10)));
    // Comparing the whole list also proves that decoding stops at the first error and reports it
    // once.
    QCOMPARE(c.errors, QStringList({error}));
    QCOMPARE(c.results(), results);
}

void TstKartolinkLogic::bibs_data()
{
    QTest::addColumn<QList<int>>("bibRows");
    QTest::addColumn<bool>("readAll");
    QTest::addColumn<QString>("bib");
    QTest::addColumn<QString>("error");
    QTest::newRow("385") << QList<int>{1, 6, 18} << false << "385"
                         << "";
    // Row 4 is tens digit 0 and row 16 is units digit 7. The punched zero is kept, so the bib is
    // text and not a number.
    QTest::newRow("07") << QList<int>{4, 16} << false << "07"
                        << "";
    // Tens without units: the missing units digit is filled with 0.
    QTest::newRow("00") << QList<int>{4} << false << "00"
                        << "";
    // Units without tens: nothing is put in front, so "7" and "07" are different bibs.
    QTest::newRow("7") << QList<int>{16} << false << "7"
                       << "";
    QTest::newRow("hundreds twice")
        << QList<int>{0, 1} << false << ""
        << "ゼッケン百の位が複数パンチされています。パンチ読み取り精度を確"
           "認してください";
    // With readAll on, several hundreds holes are added up instead of refused: row 0 is 400 and
    // row 1 is 300, giving 700. All four together make 1000, so a bib can have four digits.
    QTest::newRow("hundreds added") << QList<int>{0, 1} << true << "700"
                                    << "";
    QTest::newRow("all hundreds") << QList<int>{0, 1, 2, 3} << true << "1000"
                                  << "";
}

void TstKartolinkLogic::bibs()
{
    QFETCH(QList<int>, bibRows);
    QFETCH(bool, readAll);
    QFETCH(QString, bib);
    QFETCH(QString, error);
    Card c;
    const bool ok = c.run(grid(1, 1, bibRows, "0"), counts(4, 10), readAll);
    QCOMPARE(ok, error.isEmpty());
    // A refused bib must leave the card's bib empty, not half built.
    QCOMPARE(c.decode.card().bib, bib);
    QCOMPARE(c.errors, error.isEmpty() ? QStringList() : QStringList({error}));
}

void TstKartolinkLogic::sectionRows_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("logLine");
    // Column 3 is the third of "01235", so the mark is 2.
    QTest::newRow("one hole") << QByteArray("000100") << "2"
                              << "同一セッション[1]2に穴があいてます";
    // Four holes out of five are read inverted: the one column left unpunched, column 5, is the
    // mark.
    QTest::newRow("four holes") << QByteArray("011110") << "5"
                                << "セッション[1]穴開きが反対：データを反転する";
    // Five holes, two holes or none give no clear mark. The section then becomes a blank and the
    // card still decodes, so later marks keep their position.
    QTest::newRow("five holes") << QByteArray("011111") << " "
                                << "[debug] - [5]-[0] すべて穴が開いているため、この行は無視する";
    QTest::newRow("two holes") << QByteArray("010100") << " "
                               << "[debug] - 同一セッション[1]に複数穴があいてます";
    QTest::newRow("none") << QByteArray("000000") << " "
                          << "[debug] - セッション[1]に穴があいていない";
}

void TstKartolinkLogic::sectionRows()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, mark);
    QFETCH(QString, logLine);
    Card c;
    // Empty marks leave the section rows unpunched. Row 3, section 1, is then replaced as a whole,
    // which is harmless as the bib hole is in row 20.
    QList<QByteArray> rows = grid(1, 1, {20}, "");
    rows[3] = row;
    // A section count of 1 cuts the marks to a single character, which is the one under test.
    QVERIFY(c.run(rows, counts(4, 1)));
    QCOMPARE(c.decode.card().marks, mark);
    QVERIFY2(c.debug().contains("[2009/03/05 14:07:09] - " + logLine),
             qPrintable(c.debug().join('\n')));
}

void TstKartolinkLogic::everySectionOfTheClass_data()
{
    QTest::addColumn<int>("sections");
    QTest::addColumn<QString>("marks");
    QTest::newRow("10") << 10 << "0123501235";
    QTest::newRow("13") << 13 << "0123501235012";
    QTest::newRow("15") << 15 << "0123501235012";
    QTest::newRow("20") << 20 << "0123501235012";
    // A class without sections is not an error: the card decodes and the score line is written
    // with empty brackets.
    QTest::newRow("none") << 0 << "";
}

// A card carries at most 13 sections; the marks are cut to the class's section count.
void TstKartolinkLogic::everySectionOfTheClass()
{
    QFETCH(int, sections);
    QFETCH(QString, marks);
    Card c;
    QVERIFY(c.run(grid(1, 1, {20}, "01235012350123501235"), counts(4, sections)));
    QCOMPARE(c.decode.card().marks, marks);
    QCOMPARE(c.results().last(), "スコア　[" + marks + "]");
    // Every section read is logged, the 13th the last.
    const QStringList debug = c.debug();
    // Section 13 is row 15 and its mark is the 13th of the string, a 2 in column 3, hence
    // "000100". The line is expected for class counts of 10 and 0 too, because the cut comes after
    // reading.
    QVERIFY(debug.contains("[2009/03/05 14:07:09] - セッション[13]　データ[000100]"));
    QVERIFY(!debug.join(u'\n').contains(QStringLiteral("セッション[14]")));
}

void TstKartolinkLogic::analyserFailureAndMissingFile()
{
    Card c;
    // Status "-1" makes the second line the analyser's message. It goes to a box and not to the
    // error callback, and no result line is written.
    QVERIFY(!c.run({}, counts(4, 10), false, "-1",
                   QByteArray(platform::sjis::encode("カードの枠が見つかりません").c_str())));
    QCOMPARE(c.boxes, QStringList({"Error Message|カードの枠が見つかりません"}));
    QVERIFY(c.results().isEmpty());
    QVERIFY(c.errors.isEmpty());
    // Given the image the analyser was run on, the box names it.
    QVERIFY(!c.decode.ReadAndDecodeCard(c.env.home(), counts(4, 10), false,
                                        QStringLiteral("カード 1.png")));
    QCOMPARE(c.boxes.last(), QStringLiteral("Error Message|カードの枠が見つかりません: カード 1.png"));
    QVERIFY(c.results().isEmpty());

    Card missing;
    // A folder that does not exist and an empty output.txt both fail, but with different boxes, so
    // the user can tell a missing file from an unusable one.
    QVERIFY(!missing.decode.ReadAndDecodeCard(missing.env.file("none"), counts(4, 10), false));
    QCOMPARE(missing.boxes, QStringList({"not found|punch file not found"}));
    missing.env.writeFile("output.txt", "");
    QVERIFY(!missing.decode.ReadAndDecodeCard(missing.env.home(), counts(4, 10), false));
    QCOMPARE(missing.boxes.last(), QStringLiteral("error|punch file invalid"));
}

// The counts come from the header as its layout stores them, unset counts as 0: a class slot
// without counts refuses every lap.
void TstKartolinkLogic::headerByItsLayout()
{
    testsupport::TestEnv env;
    testsupport::EventFileBuilder b;
    // The last two values of a slot are laps and sections, as the checks below show: slot 0 has 2
    // and 12, slot 1 has 3 and 15. Slots 2 and 3 stay unset on purpose.
    b.event(5).slot(0, 1, 2, 12).slot(1, 2, 3, 15);
    b.rider(QStringLiteral("山田 一郎")).inClass(1, 5);
    const QString path = b.write(env.file("meet.vek"));
    QString error;
    const ClassCounts c = ReadVekHeader(path, &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(c.laps, (std::array<int, 4>{2, 3, 0, 0}));
    QCOMPARE(c.sections, (std::array<int, 4>{12, 15, 0, 0}));
    Card card;
    // Class 3 reads slot 2, where the lap count is 0, so lap 1 is refused.
    QVERIFY(!card.run(grid(3, 1, {20}, "0"), c));
    QCOMPARE(card.errors, QStringList({"ラップ数[1]が登録[0]より大きい値になってます"}));
    // Class 2 allows 3 laps, and a lap equal to the limit passes. Its 15 sections are still cut to
    // the 13 a card carries.
    QVERIFY(card.run(grid(2, 3, {20}, "012350123501235"), c));
    QCOMPARE(card.decode.card().marks, QStringLiteral("0123501235012"));

    ReadVekHeader(env.file("none.vek"), &error);
    QCOMPARE(error, QStringLiteral(".vek がオープンできませんでした。"));
    // The file opens but is shorter than the header block, which is reported differently from a
    // file that cannot be opened.
    env.writeFile("short.vek", QByteArray(100, '\0'));
    // Cleared so that the next compare sees only what the second call reports.
    error.clear();
    ReadVekHeader(env.file("short.vek"), &error);
    QCOMPARE(error, QStringLiteral("ヘッダブロックが読み込めませんでした。"));
}

// Test mode's text window on an output that cannot be read (a folder, a symbolic link loop): it
// names the file and the reason in words.
void TstKartolinkLogic::testTextThatCannotBeRead()
{
    testsupport::TestEnv env;
    const QString folder = env.file(QStringLiteral("folder.txt"));
    QVERIFY(QDir().mkpath(folder));
    const QString loop = env.file(QStringLiteral("loop.txt"));
    // loop.txt points to other.txt before that exists, and the next line makes other.txt point
    // back, which closes the circle. This relies on links being allowed to point at nothing.
    QVERIFY(QFile::link(env.file(QStringLiteral("other.txt")), loop));
    QVERIFY(QFile::link(loop, env.file(QStringLiteral("other.txt"))));
    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {folder, QStringLiteral("同じ名前のフォルダがあります")},
        {loop, QStringLiteral("シンボリックリンクが循環しているか、たどる段数が多すぎます")}};
    for (const auto &c : cases) {
        kartolink::TestTextWindow w(c.path);
        // The text box is found by its object name, so renaming txtText in the window breaks this
        // test.
        auto *text = w.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
        QVERIFY(text);
        // The two-string form of arg fills both places in one pass, so a percent sign in the path
        // is not taken for a placeholder.
        QCOMPARE(text->toPlainText(), QStringLiteral("%1 が開けませんでした。\n%2")
                                          .arg(QDir::toNativeSeparators(c.path), c.reason));
    }
}

// The text window is a widget and needs a QApplication, which this macro creates when the test is
// built with Qt Widgets.
QTEST_MAIN(TstKartolinkLogic)
#include "tst_kartolink_logic.moc"

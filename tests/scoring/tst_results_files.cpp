// The result text file, the Web CSV files and the field writer they share: byte-exact files for a
// small meeting, quoting, ages around a birthday, and failures that leave the old file.
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "ResultFixture.h"
#include "RetirementMarks.h"
#include "TestSupport.h"

#include "common/EventFile.h"
#include "common/TextFields.h"
#include "common/WebCsv.h"
#include "platform/sjis.h"
#include "scoring/results/ResultTextFile.h"
#include "scoring/results/WebCsvOutput.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace scoring::results;
namespace webcsv = common::webcsv;

namespace {

// The files are written in CP932, so expected text has to be encoded the same way before bytes are
// compared.
QByteArray cp932(const QString &text)
{
    return testsupport::cp932(text);
}

// Lines joined with CR LF after each.
QString crlf(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

} // namespace

// These tests call the writers directly, with no command or window in between. The tab and comma
// tests share the lines of fixtureTabLines(), so a change to the fixture meeting or the layout
// shows up in both.
class TestResultFiles : public QObject
{
    Q_OBJECT
private slots:
    void fieldWriterQuotesOnlyWhatWouldShiftColumns_data();
    void fieldWriterQuotesOnlyWhatWouldShiftColumns();
    void tabFileOfTheFixture_data();
    void tabFileOfTheFixture();
    void commaFileQuotesFieldsHoldingACommaOnly();
    void nothingRegisteredWritesNothing();
    void failedWriteKeepsTheOldFile();
    void entryCsvOfAClass();
    void resultCsvOfAClass();
    void extensionKanjiNamesReachTheFiles();
    void ageRule_data();
    void ageRule();
    void referenceDayAndFolder();
};

void TestResultFiles::fieldWriterQuotesOnlyWhatWouldShiftColumns_data()
{
    // A field is quoted when it holds the separator, a CR or an LF. The separator is the one in
    // use, so a comma needs quotes in a comma file and none in a tab file.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << QStringList{"1", "山田", "", " 5 "} << ","
                           << "1,山田,, 5 ";
    QTest::newRow("comma in a comma file") << QStringList{"佐藤,一", "x"} << ","
                                           << "\"佐藤,一\",x";
    QTest::newRow("comma in a tab file") << QStringList{"佐藤,一", "x"} << "\t"
                                         << "佐藤,一\tx";
    QTest::newRow("tab in a tab file") << QStringList{"a\tb", "c"} << "\t"
                                       << "\"a\tb\"\tc";
    // A quote mark by itself shifts no column, so 5" is written as it stands, neither quoted nor
    // doubled.
    QTest::newRow("quote alone stays") << QStringList{"5\"", "c"} << ","
                                       << "5\",c";
    // The comma forces quoting here, and the marks inside are then doubled: a,"b" becomes
    // "a,""b""".
    QTest::newRow("quote doubled when quoted") << QStringList{"a,\"b\"", "c"} << ","
                                               << "\"a,\"\"b\"\"\",c";
    QTest::newRow("line breaks") << QStringList{"a\r\nb", "c\nd", "e\rf"} << ","
                                 << "\"a\r\nb\",\"c\nd\",\"e\rf\"";
    // Empty fields at the end keep their separators, so three fields always give two tabs.
    QTest::newRow("trailing empty field") << QStringList{"a", "", ""} << "\t"
                                          << "a\t\t";
}

void TestResultFiles::fieldWriterQuotesOnlyWhatWouldShiftColumns()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, separator);
    QFETCH(QString, line);
    QCOMPARE(common::delimitedLine(fields, separator.at(0)), line);
    // delimitedLine() gives a line without an ending, and addLine() adds the CR LF. An empty field
    // list still makes a line, a bare CR LF that lineCount() includes; the result file separates
    // its classes with such lines.
    common::DelimitedText text(separator.at(0));
    text.addLine(fields);
    text.addLine({});
    QCOMPARE(text.bytes(), cp932(line + "\r\n\r\n"));
    QCOMPARE(text.lineCount(), 2);
}

namespace {

// The tab file of the fixture, line by line.
QStringList fixtureTabLines()
{
    // A rider takes one line per lap; the club stands under the name, and the totals are on the
    // first line. For 山田, 0+1+2+3 plus 5 time points make 11, and 11+5 from lap 2 make 16; one 0
    // in lap 1 and three in lap 2 make 4 cleans. Lines without totals end in one tab more than
    // those with them, and the two empty strings at the end become two blank lines.
    return {
        "全日本,大会",
        "RESULT／IA\t\t\t\t\t4ｾｸｼｮﾝ2ﾗｯﾌﾟ",
        "順位\tNo.\tライダー\tマシン\tL別\t1s\t2s\t3s\t4s\tタイムP\t追加P\t減点\t減計\tｸﾘｰﾝ計",
        "1\t  5\t山田太郎\tTY250Z\t3\t0\t1\t2\t3\t 5 \t\t11\t16\t4",
        "\t\t東京ＭＣ\t\t1\t0\t0\t5\t0\t\t\t5\t\t\t",
        "2\t 30\t田中\tBETA\t1\t1\t0\t0\t0\t\t\t1\t1\t3",
        "\t\t\t\t\tＳＳ不出場\t\t\t\t\t\t\t\t\t",
        "ﾘﾀｲｱ\t012\t佐藤,一\t\t2\t0\t10\t0\t0\t\t\t10\t\t\t",
        "\t\tチームB\t\t\t-\t-\t-\t-\t\t\t\t\t\t",
        "失格\t  7\t鈴木\t\t\t1\t1\t1\t1\t\t\t4\t7\t1",
        "\t\t\t\t\t1\t1\t1\t0\t\t\t3\t\t\t",
        "",
        "全日本,大会",
        "RESULT／IB（2ﾗｯﾌﾟ競技中）\t\t\t\t\t3ｾｸｼｮﾝ3ﾗｯﾌﾟ",
        "順位\tNo.\tライダー\tマシン\tL別\t1s\t2s\t3s\tタイムP\t追加P\t減点\t減計\tｸﾘｰﾝ計",
        "1\t  1\t伊藤\t\t1\t0\t0\t0\t\t\t0\t1\t5",
        "\t\t\t\t1\t0\t0\t1\t\t\t1\t\t\t",
        "",
        "",
    };
}

} // namespace

// The retired rider's lap 2 stored as "----", or as "////" (read as "-" and written as stored).
void TestResultFiles::tabFileOfTheFixture_data()
{
    retirementmarks::rows();
}

void TestResultFiles::tabFileOfTheFixture()
{
    QFETCH(char, mark);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(
        resultfixture::writeMeeting(env, QStringLiteral("VekData/全日本,大会.vek"), mark));
    const QString path = env.file("out/結果.txt");
    QDir().mkpath(env.file("out"));
    QVERIFY(WriteResultFile(m.source(), path, QLatin1Char('\t')));
    QStringList lines = fixtureTabLines();
    // Index 8 is the second line of the retired rider 佐藤, whose lap 2 shows the stored mark in
    // each section. The long vowel sign in チームB is another character and is not replaced.
    lines[8].replace(u'-', QLatin1Char(mark));
    QCOMPARE(loadedmeeting::fileBytes(path), cp932(crlf(lines)));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, "作成先 : " + path + "\r\r順位成績ﾌｧｲﾙの作成が終了しました。");
    QCOMPARE(boxes.last().title, QStringLiteral("PK98 作成完了"));
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Information);
    // The finished file is alone in its folder, so no working file was left behind.
    QCOMPARE(testsupport::entriesIn(env.file("out")), QStringList{"結果.txt"});
}

void TestResultFiles::commaFileQuotesFieldsHoldingACommaOnly()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    QByteArray bytes;
    // Builds the bytes in memory and writes no file, so there is no target path and no completion
    // message to check.
    QVERIFY(resultFileBytes(m.source(), QLatin1Char(','), bytes));
    QStringList lines = fixtureTabLines();
    for (QString &l : lines) {
        l.replace(QStringLiteral("全日本,大会"), QStringLiteral("\"全日本,大会\""));
        l.replace(QStringLiteral("佐藤,一"), QStringLiteral("\"佐藤,一\""));
        l.replace(QLatin1Char('\t'), QLatin1Char(','));
    }
    QCOMPARE(bytes, cp932(crlf(lines)));
    // Each line has as many fields as its tab twin: nothing shifted.
    QCOMPARE(lines.at(7), QStringLiteral("ﾘﾀｲｱ,012,\"佐藤,一\",,2,0,10,0,0,,,10,,,"));
}

void TestResultFiles::nothingRegisteredWritesNothing()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 2, 4);
    b.rider("A").inClass(1, 1);
    resultfixture::Meeting m(b.write(env.file("m.vek")));
    // The refusal comes before the target is touched, so not even an empty file appears.
    QVERIFY(!WriteResultFile(m.source(), env.file("r.txt"), QLatin1Char('\t')));
    QVERIFY(!QFile::exists(env.file("r.txt")));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("順位データが未登録です。"));
    QCOMPARE(boxes.last().title, QStringLiteral("PK98 リザルト"));
}

void TestResultFiles::failedWriteKeepsTheOldFile()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    // A file that cannot grow past 100 bytes: the old file stays as it was.
    const QString path = env.writeFile("old.txt", "old result\r\n");
    {
        // The limit lasts for this block and is lifted at its end, before the old file is read
        // back and the second failure is tried.
        testsupport::FileSizeLimit limit(100);
        QVERIFY(!WriteResultFile(m.source(), path, QLatin1Char('\t')));
    }
    QCOMPARE(loadedmeeting::fileBytes(path), QByteArray("old result\r\n"));
    QCOMPARE(boxes.count(), 1);
    QVERIFY(boxes.last().text.startsWith(QStringLiteral("ERR=61\r")));
    QVERIFY(boxes.last().text.contains(path));
    QCOMPARE(boxes.last().title, QStringLiteral("PK98 順位成績ﾌｧｲﾙ"));
    QCOMPARE(boxes.last().icon, platform::MsgIcon::Critical);
    // The leading dot in the filter keeps old.txt itself from matching, so what it would catch is
    // a hidden or prefixed working file left beside it.
    QCOMPARE(testsupport::entriesIn(env.home()).filter(".old.txt").size(), 0);
    // A target that is a folder: the access-error form.
    boxes.clear();
    QDir().mkpath(env.file("folder.txt"));
    QVERIFY(!WriteResultFile(m.source(), env.file("folder.txt"), QLatin1Char('\t')));
    QVERIFY(boxes.last().text.endsWith(" 又は " + env.file("folder.txt") +
                                       "\r は読取り専用のため上書きできません。"));
}

void TestResultFiles::entryCsvOfAClass()
{
    testsupport::TestEnv env;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    CsvFile file;
    // The day passed in is the one ages are counted on. The retired and the disqualified rider are
    // listed too, unlike in the result CSV, and 鈴木, with hardly any data, still gets all nine
    // fields.
    QVERIFY(entryCsvFile(m.source(), 0, webcsv::Day{2024, 5, 15}, file));
    QCOMPARE(file.lines, 4);
    QCOMPARE(file.bytes, cp932(crlf({
                             "A00001,山田太郎,5,IA,24,東京都,東京ＭＣ,山田花子,初出場  ",
                             ",鈴木,7,,,,,,",
                             "A00030,田中,30,IA,33,,,,",
                             "A00012,\"佐藤,一\",012,,23,,チームB,,",
                         })));
    // The day before the birthday of 山田 and the birthday of 佐藤.
    QVERIFY(entryCsvFile(m.source(), 0, webcsv::Day{2024, 5, 16}, file));
    QVERIFY(file.bytes.startsWith(cp932("A00001,山田太郎,5,IA,24,")));
    // 佐藤 was 23 on May 15 and turns 24 on May 16. 山田 does so a day earlier, and is therefore 23 on
    // May 14 in the next check.
    QVERIFY(file.bytes.contains(cp932("A00012,\"佐藤,一\",012,,24,")));
    QVERIFY(entryCsvFile(m.source(), 0, webcsv::Day{2024, 5, 14}, file));
    QVERIFY(file.bytes.startsWith(cp932("A00001,山田太郎,5,IA,23,")));
    // A class without riders gives an empty file.
    QVERIFY(entryCsvFile(m.source(), 3, webcsv::Day{2024, 5, 14}, file));
    // The call still returns true: a class without riders is no failure, and the line count of 0
    // is how a caller can tell it apart.
    QCOMPARE(file.lines, 0);
    QCOMPARE(file.bytes, QByteArray());
}

void TestResultFiles::resultCsvOfAClass()
{
    testsupport::TestEnv env;
    resultfixture::Meeting m(resultfixture::writeMeeting(env));
    CsvFile file;
    QVERIFY(resultCsvFile(m.source(), 0, file));
    QCOMPARE(file.bytes, cp932(crlf({"1,5,A00001,山田太郎,IA", "2,30,A00030,田中,IA"})));
    // A tie left undetermined: those riders are left out, the others keep their order.
    platform::Grid &lap2 = m.loaded.ranking(0, 2);
    // Clears the rank of 山田 in the ranking after lap 2, the last lap of IA. The result file takes
    // its riders from there and skips a row without a rank; 田中 keeps rank 2 and is not renumbered.
    lap2.setTextMatrix(1, 0, QString());
    QVERIFY(resultCsvFile(m.source(), 0, file));
    QCOMPARE(file.bytes, cp932(crlf({"2,30,A00030,田中,IA"})));
}

// Names with the extension kanji CP932 keeps at lead bytes FA-FC, put into the event file as bytes
// (the club in the FA-FC form, the assistant in the NEC-selected ED/EE form): the entry and result
// CSV files carry them whole, written in the FA-FC form.
void TestResultFiles::extensionKanjiNamesReachTheFiles()
{
    testsupport::TestEnv env;
    const QString path = resultfixture::writeMeeting(env);
    const QByteArray name("\xFB\xFC\x8B\xB4\x91\xBE\x98\x59");         // 髙橋太郎
    const QByteArray club("\x8E\x52\xFA\xB1\x82\x6C\x82\x62");         // 山﨑ＭＣ
    // CP932 has two codes for 德. ED 9E goes into the event file, and FA BA is what must come out.
    const QByteArray assistantNec("\xED\x9E\x93\x63\x89\xD4\x8E\x71"); // 德田花子
    // The bytes are placed in the file on disk before Meeting loads it, so the names pass through
    // both the reading and the writing. The 2 selects the record of 山田, whose number in the
    // meeting is 5.
    QVERIFY(testsupport::putRiderFieldBytes(path, 2, "RiderName", name));
    QVERIFY(testsupport::putRiderFieldBytes(path, 2, "Club", club));
    QVERIFY(testsupport::putRiderFieldBytes(path, 2, "AssistantName", assistantNec));
    resultfixture::Meeting m(path);
    CsvFile file;
    QVERIFY(entryCsvFile(m.source(), 0, webcsv::Day{2024, 5, 15}, file));
    QVERIFY(file.bytes.startsWith("A00001," + name + ",5,IA,24," + cp932(QStringLiteral("東京都")) +
                                  ',' + club + ",\xFA\xBA\x93\x63\x89\xD4\x8E\x71,"));
    QVERIFY(resultCsvFile(m.source(), 0, file));
    QVERIFY(file.bytes.startsWith("1,5,A00001," + name + ",IA\r\n"));
    QByteArray tab;
    QVERIFY(resultFileBytes(m.source(), QLatin1Char('\t'), tab));
    QVERIFY(tab.contains(name));
    QVERIFY(!tab.contains("\xED\x9E"));
}

void TestResultFiles::ageRule_data()
{
    // The birth date has fixed columns: four for the year, two each for month and day, padded with
    // blanks. "2000 515" is May 15, 2000, and "2000 6 1" is June 1.
    QTest::addColumn<QString>("birth");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("age");
    QTest::newRow("birthday") << "2000 515" << 2024 << 5 << 15 << "24";
    QTest::newRow("day before") << "2000 515" << 2024 << 5 << 14 << "23";
    // The month decides before the day: on May 31 the day is past the 1st, but June has not come,
    // so 2024-2000 is lowered by one to 23.
    QTest::newRow("later month") << "2000 6 1" << 2024 << 5 << 31 << "23";
    QTest::newRow("earlier month") << "2000 430" << 2024 << 5 << 1 << "24";
    // A blank or zero year gives an empty age, not a number counted from year 0.
    QTest::newRow("no year") << "      12" << 2024 << 5 << 1 << "";
    QTest::newRow("zero year") << "0000 1 1" << 2024 << 5 << 1 << "";
    // With no month or day after the year, the birthday counts as past: 2024-1990 gives 34 with
    // nothing taken off.
    QTest::newRow("nul after year") << QString("1990") + QChar(0) << 2024 << 5 << 1 << "34";
}

void TestResultFiles::ageRule()
{
    QFETCH(QString, birth);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, age);
    QCOMPARE(webcsv::ageText(birth, webcsv::Day{year, month, day}), age);
}

void TestResultFiles::referenceDayAndFolder()
{
    // The current day is an argument, so the outcome does not depend on when the test runs.
    const QDate today(2025, 1, 2);
    const webcsv::Day full = webcsv::referenceDay({2024, 5, 15}, today);
    QCOMPARE(full.year * 10000 + full.month * 100 + full.day, 20240515);
    // One zero part is enough to drop the whole day. {2024, 0, 15} gives January 2, 2025, never a
    // mix of the stored parts and today's.
    for (const webcsv::Day unset :
         {webcsv::Day{0, 5, 15}, webcsv::Day{2024, 0, 15}, webcsv::Day{2024, 5, 0}}) {
        const webcsv::Day d = webcsv::referenceDay(unset, today);
        QCOMPARE(d.year * 10000 + d.month * 100 + d.day, 20250102);
    }
    QCOMPARE(webcsv::DirOfPath("C:\\Web\\a.csv"), QStringLiteral("C:\\Web"));
    // At a root the separator stays, since "C:" or an empty string would not name the root folder.
    // Elsewhere it is dropped, and a bare file name has no folder at all.
    QCOMPARE(webcsv::DirOfPath("C:\\a.csv"), QStringLiteral("C:\\"));
    QCOMPARE(webcsv::DirOfPath("/home/x/a.csv"), QStringLiteral("/home/x"));
    QCOMPARE(webcsv::DirOfPath("/a.csv"), QStringLiteral("/"));
    QCOMPARE(webcsv::DirOfPath("a.csv"), QString());
    // Besides cutting at the NUL it removes CR and LF, so the name stays on one line. The NUL is
    // added as a QChar because a string literal would end there when converted.
    QCOMPARE(webcsv::CutAtNul(QString("ab\r\ncd\nef") + QChar(0) + "gh"), QStringLiteral("abcdef"));
    QCOMPARE(webcsv::offeredFileName("全日本", "IA", webcsv::Kind::Entry),
             QStringLiteral("全日本_IA_ENTRY.csv"));
    QCOMPARE(webcsv::offeredFileName("全日本", "IA", webcsv::Kind::Result),
             QStringLiteral("全日本_IA_RESULT.csv"));
}

QTEST_MAIN(TestResultFiles)
#include "tst_results_files.moc"

// The section marks of a card record, the lap confirmation texts, the bib a correction writes
// into the record, and the parking of a card of the card-error panel in the error folder.
#include "TestSupport.h"
#include "scoring/cardintake/CardDecode.h"
#include "scoring/cardintake/CardGenten.h"
#include "scoring/cardintake/TakenCards.h"

#include "common/CardMarker.h"
#include "platform/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace scoring;

namespace {

// A record of "0" with the given positions of section s set to value.
std::string sectionRecord(int s, const QList<int> &indexes, char value = '9')
{
    // Card positions count from 1 while the string counts from 0, hence the - 1 when a mark is
    // set. The indexes 0 to 4 stand for the marks 0, 1, 2, 3 and 5, so index 4 is a five, not a
    // four.
    std::string r(card::kRecordLength, '0');
    for (int i : indexes)
        r[std::size_t(card::sectionStart(s) + i - 1)] = value;
    return r;
}

// Cuts out the five characters of section s, so that a test can compare the whole section at once,
// for example "00009" for a lone 5.
QString section(const std::string &r, int s)
{
    return QString::fromStdString(r.substr(std::size_t(card::sectionStart(s) - 1), 5));
}

// Creates or truncates the file and reports whether every byte was accepted; f closes and flushes
// when it goes out of scope. A missing folder gives false, so callers make the folder first.
bool touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList entries(const QString &dir)
{
    // Without QDir::Hidden and QDir::System, names starting with a dot and links to nowhere are
    // left out on Unix, so the tests check those separately. The sort is case-sensitive:
    // "Scan01.jpg" comes before "scan01.log", and "." before "_".
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data, if there is one. The class has no members: each test builds its own record or
// temporary folder, so the tests do not depend on their order.
class TestCardMarks : public QObject
{
    Q_OBJECT
private slots:
    void sectionReading_data();
    void sectionReading();
    void fourMarkRuleRewritesTheRecord();
    void readingStopsAtTheFirstUnreadableSection();
    void sectionText();
    void confirmationTexts();
    void bibEncoding_data();
    void bibEncoding();
    void storedThousandPunchesNoBib();
    void bibAbove499WithoutReadAll();
    void imageMoveTakesTheCardsFiles();
    void imageMoveTakesTheHeldCard();
    void imageMoveRefusesUnsafeNames();
    void imageMoveTakesFreeNameOnClash();
    void imageMoveWithoutFolderOrFiles();
};

void TestCardMarks::sectionReading_data()
{
    // The column types must match the values streamed into the rows exactly, which is why the rows
    // spell out QList<int>{...} and QString().
    QTest::addColumn<QList<int>>("punched");
    QTest::addColumn<char>("value");
    QTest::addColumn<QString>("correction"); // written at the section's first position
    QTest::addColumn<QString>("mark");       // "" = unreadable

    QTest::newRow("clean") << QList<int>{0} << '9' << QString() << "0";
    QTest::newRow("one") << QList<int>{1} << '9' << QString() << "1";
    QTest::newRow("five") << QList<int>{4} << '9' << QString() << "5";
    // Counted as positions 1 to 5, the punches add up to 1 + 2 + 3 + 4 = 10, and 15 - 10 = 5 is
    // the position left out, which is the mark 5. The next two rows give 15 - 14 = 1, the mark 0,
    // and 15 - 12 = 3, the mark 2.
    QTest::newRow("four punched 0,1,2,3 read 5")
        << QList<int>{0, 1, 2, 3} << '9' << QString() << "5";
    QTest::newRow("four punched 1,2,3,5 read 0")
        << QList<int>{1, 2, 3, 4} << '9' << QString() << "0";
    QTest::newRow("four punched 0,1,3,5 read 2")
        << QList<int>{0, 1, 3, 4} << '9' << QString() << "2";
    // With five punches no position is left out, so there is nothing to deduce and the section
    // stays unreadable.
    QTest::newRow("all five punched") << QList<int>{0, 1, 2, 3, 4} << '9' << QString() << "";
    QTest::newRow("two punches") << QList<int>{1, 2} << '9' << QString() << "";
    QTest::newRow("nothing punched") << QList<int>{} << '9' << QString() << "";
    // This row and the next fix the threshold as inclusive: at threshold 6 a '4' is no punch, a
    // '6' is one.
    QTest::newRow("faint 2 under threshold 6") << QList<int>{2} << '4' << QString() << "";
    QTest::newRow("at the threshold") << QList<int>{2} << '6' << QString() << "2";
    QTest::newRow("corrected X") << QList<int>{} << '9' << QStringLiteral("X") << "X";
    QTest::newRow("corrected closed") << QList<int>{} << '9' << QStringLiteral(" ") << " ";
    QTest::newRow("corrected retirement") << QList<int>{} << '9' << QStringLiteral("-") << "-";
    // A correction counts when it stands alone; with a punch left at index 3 the section is still
    // unreadable.
    QTest::newRow("correction beside a punch") << QList<int>{3} << '9' << QStringLiteral("E") << "";
}

void TestCardMarks::sectionReading()
{
    QFETCH(QList<int>, punched);
    QFETCH(char, value);
    QFETCH(QString, correction);
    QFETCH(QString, mark);
    // The punches go in first and the correction then overwrites the first position. The row with
    // both uses index 3, so neither erases the other.
    std::string r = sectionRecord(3, punched, value);
    if (!correction.isEmpty())
        r[std::size_t(card::sectionStart(3) - 1)] = correction.toLatin1().at(0);
    // Sections 1 and 2 clean, section 3 under test.
    r[std::size_t(card::sectionStart(1) - 1)] = '9';
    r[std::size_t(card::sectionStart(2) - 1)] = '9';
    // The arguments after the record are the number of sections to read and the punch threshold.
    const card::SectionReading read = card::readSections(r, 3, 6);
    if (mark.isEmpty()) {
        // unreadable holds the 1-based number of the failing section and 0 when every section was
        // read, so marks still carries the "00" of the two sections before it.
        QCOMPARE(read.unreadable, 3);
        QCOMPARE(read.marks, QStringLiteral("00"));
    } else {
        QCOMPARE(read.unreadable, 0);
        QCOMPARE(read.marks, QStringLiteral("00") + mark);
    }
}

// The rule changes the record in place and returns whether it did, so each case checks both the
// result and the five characters.
void TestCardMarks::fourMarkRuleRewritesTheRecord()
{
    std::string r = sectionRecord(5, {0, 1, 2, 3});
    QVERIFY(card::applyFourMarkRule(r, 5, 6));
    QCOMPARE(section(r, 5), QStringLiteral("00009"));
    // Three punches adding up to 10 are rewritten by the same rule.
    r = sectionRecord(2, {0, 3, 4});
    QVERIFY(card::applyFourMarkRule(r, 2, 6));
    QCOMPARE(section(r, 2), QStringLiteral("00009"));
    // All five punched (15) stays as it is; so do faint marks, which do not count.
    r = sectionRecord(2, {0, 1, 2, 3, 4});
    QVERIFY(!card::applyFourMarkRule(r, 2, 6));
    QCOMPARE(section(r, 2), QStringLiteral("99999"));
    // '5' is just below the threshold 6: the same four positions that were rewritten in section 5
    // above now count as unpunched, and their characters must survive.
    r = sectionRecord(2, {0, 1, 2, 3}, '5');
    QVERIFY(!card::applyFourMarkRule(r, 2, 6));
    QCOMPARE(section(r, 2), QStringLiteral("55550"));
    // Section 20 ends at the record's last character.
    r = sectionRecord(20, {1, 2, 3, 4});
    // sectionStart is 1-based, so the fifth position of section 20 equals the record length
    // itself, not the length less one.
    QCOMPARE(card::sectionStart(20) + 4, card::kRecordLength);
    const card::SectionReading read = card::readSections(r, 20, 6);
    QCOMPARE(read.unreadable, 1); // section 1 has no mark
    r = sectionRecord(20, {1, 2, 3, 4});
    // Without the - 1 the index falls on the second position, so sections 1 to 19 each read as 1.
    // In section 20 the punches at positions 2 to 5 add up to 14, and 15 - 14 = 1 gives the mark 0
    // that ends the expected text.
    for (int s = 1; s < 20; ++s)
        r[std::size_t(card::sectionStart(s))] = '9';
    QCOMPARE(card::readSections(r, 20, 6).marks, QString(19, QLatin1Char('1')) + "0");
}

void TestCardMarks::readingStopsAtTheFirstUnreadableSection()
{
    // Section 3 is left without a punch. The reading must stop there with "15", although section 4
    // holds a valid 5.
    std::string r(card::kRecordLength, '0');
    r[std::size_t(card::sectionStart(1))] = '9';     // 1
    r[std::size_t(card::sectionStart(2) + 3)] = '9'; // 5
    r[std::size_t(card::sectionStart(4) + 3)] = '9'; // 5, never reached
    const card::SectionReading read = card::readSections(r, 4, 6);
    QCOMPARE(read.unreadable, 3);
    QCOMPARE(read.marks, QStringLiteral("15"));
}

void TestCardMarks::sectionText()
{
    // The lines are separated by "\r" alone, which the check for "\n" below guards. The leading
    // blank is fixed and not padding: it is there for 3 as well as for 12.
    const QString t = card::text::sectionUnreadable(3);
    QVERIFY(t.startsWith(
        QStringLiteral(" 3セクションの減点判読ができません。\r減点を入力してください。\r\r")));
    QVERIFY(
        t.endsWith(QStringLiteral("\rセクション見落とし、パンチなし=X\rセクション閉鎖=スペース")));
    QVERIFY(!t.contains(QLatin1Char('\n')));
    QVERIFY(card::text::sectionUnreadable(12).startsWith(QStringLiteral(" 12セクション")));
}

void TestCardMarks::confirmationTexts()
{
    LapScore score;
    // Eleven marks for eleven sections: the four 0s give クリｰン=4, the two 1s 減点１=2, and the X is
    // the one 放棄10. The E appears in none of the counts, as 減点５=1 is the digit 5.
    computeLapScore(QStringLiteral("0012350X0E1"), score, 2, false, 11, 3, QString());
    QCOMPARE(card::text::confirmLap(2, score),
             QStringLiteral(" ≪  2 ラップ目 減点詳細登録確認 ≫\r\r"
                            "クリｰン=4\r"
                            "減点１=2     減点２=1     減点３=1\r"
                            "減点５=1     放棄10=1"));
    // The marks of the example: 0, 0, 1, 2, 3, 5, X, 0, E, 1 in ten sections.
    computeLapScore(QStringLiteral("001235X0E1"), score, 1, false, 10, 3, QString());
    // The same score object is used again; the counts must be those of the new marks alone, so
    // クリｰン is 3 and not 4 + 3.
    const QString t = card::text::confirmLap(1, score);
    QVERIFY(t.contains(QStringLiteral("クリｰン=3\r")));
    QVERIFY(t.contains(QStringLiteral("減点１=2     減点２=1     減点３=1\r")));
    QVERIFY(t.endsWith(QStringLiteral("減点５=1     放棄10=1")));
    // The digits and the X make 1 + 2 + 3 + 5 + 10 + 1 = 22, and the total expected is 27, so the
    // points hold 5 more than the counts in the text add up to. The cast is needed because
    // QCOMPARE wants both sides of the same type.
    QCOMPARE(score.LapPoints, qint16(2 + 2 + 3 + 5 + 10 + 5 + 0));
    QCOMPARE(card::text::confirmRetirement(3),
             QStringLiteral(" ≪  3 ラップ目 減点詳細登録確認 ≫\r\rリタイアになります。\r"
                            "過去に、現ラップ以降に登録されている点数がある場合は\r"
                            "デスクから消去されます。"));
    QCOMPARE(card::text::ConfirmTitle, QStringLiteral("PK98 登録確認"));
}

void TestCardMarks::bibEncoding_data()
{
    QTest::addColumn<int>("bib");
    QTest::addColumn<bool>("readAll");
    QTest::addColumn<QList<int>>("nines"); // 1-based characters set to "9" in column 0

    QTest::newRow("1012") << 1012 << false << QList<int>{25, 79, 127};
    // A bib can need several punches for its hundreds: character 1 stands for 400, as in the row
    // for 499, and 7 and 13 together bring the other 500. Character 55 is the 50.
    QTest::newRow("950 read-all") << 950 << true << QList<int>{1, 7, 13, 55};
    QTest::newRow("499") << 499 << false << QList<int>{1, 31, 85};
    QTest::newRow("100") << 100 << false << QList<int>{19};
    QTest::newRow("7") << 7 << false << QList<int>{97};
    QTest::newRow("1099 read-all") << 1099 << true << QList<int>{25, 31, 85};
}

void TestCardMarks::bibEncoding()
{
    QFETCH(int, bib);
    QFETCH(bool, readAll);
    QFETCH(QList<int>, nines);
    // Every bib position starts punched, the rest of the record holds other marks.
    std::string r(card::kRecordLength, '7');
    // '7' lies above the threshold 6, so old punches that encodeBib failed to clear would show up
    // in the loop below and spoil the reading back.
    QVERIFY(card::encodeBib(r, bib, readAll));
    for (int row = 0; row < card::kRows; ++row) {
        // position is 1-based: pos - 1 is the bib column's character, and pos is its right-hand
        // neighbour in the same row, which must keep its '7'.
        const int pos = card::position(row, 0);
        QCOMPARE(r[std::size_t(pos - 1)], nines.contains(pos) ? '9' : '0');
        QCOMPARE(r[std::size_t(pos)], '7'); // the other columns are untouched
    }
    // The record reads back as the bib.
    for (char &c : r)
        if (c == '7')
            c = '0';
    // The leftover '7's had to be turned to '0' first, as they would count as punches. Reading
    // uses the same readAll as writing.
    QCOMPARE(card::decodeBib(r, 6, readAll), std::optional<int>(bib));
}

void TestCardMarks::storedThousandPunchesNoBib()
{
    for (const bool readAll : {false, true}) {
        std::string r(card::kRecordLength, '0');
        // encodeBib accepts 1000 although it punches nothing, so a true result does not promise
        // that the record reads back as a bib; decodeBib answers with an empty optional.
        QVERIFY(card::encodeBib(r, 1000, readAll));
        QCOMPARE(r, std::string(card::kRecordLength, '0'));
        QCOMPARE(card::decodeBib(r, 6, readAll), std::optional<int>());
    }
}

void TestCardMarks::bibAbove499WithoutReadAll()
{
    std::string r(card::kRecordLength, '0');
    // 620 is over the limit of 499 that holds without read-all. The refusal must come before any
    // character is written, or the record would be left with half a bib. 1012 is accepted without
    // read-all in the rows above, so the limit is not a plain upper bound.
    QVERIFY(!card::encodeBib(r, 620, false));
    QCOMPARE(r, std::string(card::kRecordLength, '0'));
    QCOMPARE(card::text::bibLimit(),
             QStringLiteral("現在の設定ではゼッケン番号は４９９迄が有効です。\r\r"
                            "５００以上を扱う為には、「カードの読取り精度」で\r"
                            "「全て読みとる。」をマークしてください。"));
    QVERIFY(card::encodeBib(r, 620, true));
}

void TestCardMarks::imageMoveTakesTheCardsFiles()
{
    // The card scan01.jpg: its image, result and log move; cards whose names start like it, the
    // differently-cased name, other files, a folder and a link stay.
    QTemporaryDir dov;
    const QString cardDir = dov.path() + "/Card";
    QVERIFY(QDir().mkpath(cardDir));
    for (const char *n :
         {"scan01.jpg", "scan01.jpg_output.txt", "scan01.jpg.out.log", "scan011.jpg",
          "scan011.jpg_output.txt", "scan01.log", "scan02.jpg", "Scan01.jpg"})
        QVERIFY(touch(cardDir + "/" + n));
    // The folder and the link start with the card's name too, so a move going by the name alone
    // would take them along.
    QVERIFY(QDir().mkpath(cardDir + "/scan01.dir"));
    QVERIFY(QFile::link(dov.path() + "/elsewhere", cardDir + "/scan01.link"));

    // The empty second argument means that no card marker is held, so the image has to be found
    // from its base name "scan01".
    const auto parked = takencards::parkCardInHand(cardDir.toStdString(), {}, "scan01");
    // The result must be checked before it is dereferenced; QVERIFY leaves the test when it is
    // empty.
    QVERIFY(parked);
    QVERIFY(parked->failures.isEmpty());
    QCOMPARE(parked->parkedImage, std::string("scan01.jpg"));
    QCOMPARE(entries(cardDir + "/ErrFiles"),
             (QStringList{"scan01.jpg", "scan01.jpg.out.log", "scan01.jpg_output.txt"}));
    // scan01.log stays because the files of a card carry the full image name, scan01.jpg, plus a
    // suffix. Scan01.jpg can exist beside scan01.jpg only where the file system tells upper from
    // lower case.
    QCOMPARE(entries(cardDir), (QStringList{"Scan01.jpg", "scan01.log", "scan011.jpg",
                                            "scan011.jpg_output.txt", "scan02.jpg"}));
    QVERIFY(QFileInfo(cardDir + "/scan01.dir").isDir());
    // The link's target does not exist, so QFileInfo::exists would be false even with the link in
    // place; isSymLink looks at the link itself.
    QVERIFY(QFileInfo(cardDir + "/scan01.link").isSymLink());
}

void TestCardMarks::imageMoveTakesTheHeldCard()
{
    // The card this program holds (scan1.png, its mark held by this process): exactly its files
    // move and its mark goes; scan10.png beside it, another dispatcher's card at work, and
    // another image of the same base name stay.
    QTemporaryDir dov;
    const QString cardDir = dov.path() + "/Card";
    QVERIFY(QDir().mkpath(cardDir));
    for (const char *n : {"scan1.png", "scan1.png_output.txt", "scan1.png.out.log", "scan10.png",
                          "scan10.png_output.txt", "scan10.png.out.log", "scan1.jpg"})
        QVERIFY(touch(cardDir + "/" + n));
    const std::string folder = cardDir.toStdString();
    // The marker carries the id of the running test process, so it belongs to a process that is
    // alive.
    common::CardMarker held{platform::processes::thisProcess(),
                            {},
                            "/scan/scan1.png",
                            platform::processes::thisProcess()};
    const std::string mark = common::markerPath(folder + "/scan1.png");
    QVERIFY(common::writeCardMarker(mark, held));
    QVERIFY(common::writeCardMarker(common::markerPath(folder + "/scan10.png"),
                                    common::CardMarker{platform::processes::thisProcess()}));
    // Both scan1.png and scan1.jpg fit the base name "scan1"; the marker path settles that the PNG
    // is the card in hand.
    const auto parked = takencards::parkCardInHand(folder, mark, "scan1");
    QVERIFY(parked);
    QVERIFY(parked->failures.isEmpty());
    QCOMPARE(entries(cardDir + "/ErrFiles"),
             (QStringList{"scan1.png", "scan1.png.out.log", "scan1.png_output.txt"}));
    QVERIFY(!QFile::exists(QString::fromStdString(mark)));
    QCOMPARE(entries(cardDir), (QStringList{"scan1.jpg", "scan10.png", "scan10.png.out.log",
                                            "scan10.png_output.txt"}));
    // The marker's name begins with a dot, so entries() does not list it and it needs this check
    // of its own.
    QVERIFY(QFile::exists(cardDir + "/.scan10.png.working"));
}

void TestCardMarks::imageMoveRefusesUnsafeNames()
{
    // Separators and ".." could lead out of the Card folder, and a pattern such as "*" would match
    // scan01.jpg. The empty name and the line break are refused as well.
    const QStringList bad{
        QStringLiteral("../Card"), QStringLiteral("a/b"),   QStringLiteral("a\\b"),
        QStringLiteral("*"),       QStringLiteral("scan?"), QStringLiteral("[s]can"),
        QStringLiteral(".."),      QStringLiteral(""),      QStringLiteral("sc\nan")};
    QTemporaryDir dov;
    const QString cardDir = dov.path() + "/Card";
    QVERIFY(QDir().mkpath(cardDir));
    QVERIFY(touch(cardDir + "/scan01.jpg"));
    // This file lies one level above Card, where a name with ".." would reach.
    QVERIFY(touch(dov.path() + "/secret.txt"));
    for (const QString &name : bad)
        QVERIFY2(!takencards::parkCardInHand(cardDir.toStdString(), {}, name.toStdString()),
                 qPrintable(name));
    QCOMPARE(entries(cardDir), QStringList{"scan01.jpg"});
    QVERIFY(QFile::exists(dov.path() + "/secret.txt"));
    // A refused name must not even create the error folder.
    QVERIFY(!QFileInfo::exists(cardDir + "/ErrFiles"));
}

void TestCardMarks::imageMoveTakesFreeNameOnClash()
{
    // The error folder holds scan01.jpg already: the card takes a free name with its files,
    // the earlier image untouched.
    QTemporaryDir dov;
    const QString cardDir = dov.path() + "/Card";
    QVERIFY(QDir().mkpath(cardDir + "/ErrFiles"));
    // The two images get different contents, so that the end of the test can tell which one ended
    // up under which name.
    QVERIFY(touch(cardDir + "/scan01.jpg", "new"));
    QVERIFY(touch(cardDir + "/scan01.jpg.out.log", "log"));
    QVERIFY(touch(cardDir + "/ErrFiles/scan01.jpg", "old"));
    const auto parked = takencards::parkCardInHand(cardDir.toStdString(), {}, "scan01");
    QVERIFY(parked);
    QVERIFY(parked->failures.isEmpty());
    // The text for the operator gives the card's own name first and then the name it was parked
    // under.
    QCOMPARE(common::parkedName(*parked),
             QStringLiteral("scan01.jpg (同名のファイルがあるため scan01_2.jpg として)"));
    QCOMPARE(entries(cardDir), QStringList());
    // The log had no clash of its own but takes the _2 name as well, so that it still belongs to
    // its image.
    QCOMPARE(entries(cardDir + "/ErrFiles"),
             (QStringList{"scan01.jpg", "scan01_2.jpg", "scan01_2.jpg.out.log"}));
    QFile kept(cardDir + "/ErrFiles/scan01_2.jpg"), old(cardDir + "/ErrFiles/scan01.jpg");
    QVERIFY(kept.open(QIODevice::ReadOnly) && old.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("new"));
    QCOMPARE(old.readAll(), QByteArray("old"));

    // A name that no file matches parks nothing.
    QVERIFY(!takencards::parkCardInHand(cardDir.toStdString(), {}, "zz"));
}

void TestCardMarks::imageMoveWithoutFolderOrFiles()
{
    QTemporaryDir dov;
    // Three cases in turn: no folder path at all, a folder that does not exist, and, once it is
    // made, a folder with no files. Each gives an empty result.
    QVERIFY(!takencards::parkCardInHand(std::string(), {}, "scan01"));
    QVERIFY(!takencards::parkCardInHand((dov.path() + "/Card").toStdString(), {}, "scan01"));
    QVERIFY(QDir().mkpath(dov.path() + "/Card"));
    QVERIFY(!takencards::parkCardInHand((dov.path() + "/Card").toStdString(), {}, "scan01"));
    QVERIFY(!QFileInfo::exists(dov.path() + "/Card/ErrFiles"));
}

// These tests need no window, so this main sets up a QCoreApplication and runs without a display.
// The .moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCardMarks)
#include "tst_scoring_cardmarks.moc"

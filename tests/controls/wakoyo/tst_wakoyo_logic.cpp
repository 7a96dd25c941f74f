// Era table, era file and era date arithmetic, without widgets.
#include "FileFailures.h"
#include "TestSupport.h"
#include "controls/wakoyo/EraDate.h"
#include "controls/wakoyo/ModUs6.h"

#include <QtTest>
#include <sys/stat.h>

using namespace wakoyo;

namespace {

// Each instance loads its own copy of the built-in table, so a test may change it without
// affecting another. The names and keys in table and the dates in starts share one index: slot 3
// of each describes the same era.
struct BuiltIn
{
    EraTable table;
    StartDates starts;
    BuiltIn() { loadBuiltInTable(table, starts); }
};

// The date comes in by value and the tables are built anew for each call, so textForms can ask for
// all seven forms of one date without one call influencing the next.
QString form(int f, QString date, bool zero = false)
{
    BuiltIn b;
    return nenItemGet(f, date, zero, b.table, b.starts);
}

} // namespace

// QtTest runs the private slots in declaration order. A slot named like a test plus _data supplies
// its rows, and the test body then runs once per row, so renaming one of the pair without the
// other breaks the link. No state is kept in the object: every test builds its own tables and
// folder.
class TestWakoyoLogic : public QObject
{
    Q_OBJECT
private slots:
    void builtInTable();
    void eraEdges_data();
    void eraEdges();
    void normalising_data();
    void normalising();
    void composing();
    void textForms_data();
    void textForms();
    void textFormErrors();
    void monthDayFaults_data();
    void monthDayFaults();
    void age_data();
    void age();
    void ageFollowsToday();
    void partValues();
    void newDateAcceptance_data();
    void newDateAcceptance();
    void eraFileWrittenByteForByte();
    void eraFileReadBack();
    void eraFileFourthEraAndLowerCaseKey();
    void eraFileRefusedOrMissing();
    void eraFileErrors();
    void eraFileKeptWhenWritingFails();
    void dialogWriteCreatesOneFolderLevel();
};

void TestWakoyoLogic::builtInTable()
{
    // lastEraIndex is the index of the last usable era, not a count. Slot 4 is a spare without a
    // key, and slot 5 is the western calendar, which stands outside the range 0 to lastEraIndex.
    // The default slot is 2 even though slot 3 is the newest era.
    BuiltIn b;
    QCOMPARE(b.table.lastEraIndex, short(3));
    QCOMPARE(b.table.names[3], QStringLiteral("令和"));
    QCOMPARE(b.starts[3], QStringLiteral("2019/05/01"));
    QCOMPARE(b.table.keys[3], short('R'));
    QCOMPARE(b.table.keys[4], kNoKey);
    QCOMPARE(b.table.names[5], QStringLiteral("西暦"));
    QCOMPARE(b.table.keys[5], short('X'));
    QCOMPARE(b.table.rekiDefault, short(2));
}

// The rows stand on both sides of each era's first day, because an era starts in the middle of a
// year. Era years count from 1: 1926/12/24 gives 1926 - 1912 + 1 = 15 in era 0, and one day later
// gives year 1 in era 1. An era of -1 means that no era covers the date.
void TestWakoyoLogic::eraEdges_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("era");
    QTest::addColumn<int>("year");
    QTest::newRow("before 大正") << "1912/07/29" << -1 << 0;
    QTest::newRow("大正1") << "1912/07/30" << 0 << 1;
    QTest::newRow("大正15") << "1926/12/24" << 0 << 15;
    QTest::newRow("昭和1") << "1926/12/25" << 1 << 1;
    QTest::newRow("昭和64") << "1989/01/07" << 1 << 64;
    QTest::newRow("平成1") << "1989/01/08" << 2 << 1;
    QTest::newRow("平成31") << "2019/04/30" << 2 << 31;
    QTest::newRow("令和1") << "2019/05/01" << 3 << 1;
    // An unpadded date must give the same answer as the padded one. Compared as raw text,
    // "2019/5/1" and "2019/05/01" would differ.
    QTest::newRow("令和1 short form") << "2019/5/1" << 3 << 1;
    // 2117 - 2019 + 1 = 99 is the last era year that fits two digits. The next row is one day
    // later, would be year 100, and therefore counts as having no era.
    QTest::newRow("last day of the range") << "2117/12/31" << 3 << 99;
    QTest::newRow("past the range") << "2118/01/01" << -1 << 0;
    // Without month and day the date falls before 1989/01/08, so it still belongs to era 1: 1989 -
    // 1926 + 1 = 64, not year 1 of era 2.
    QTest::newRow("year only sorts before 01/08") << "1989//" << 1 << 64;
    QTest::newRow("empty") << "" << -1 << 0;
}

void TestWakoyoLogic::eraEdges()
{
    QFETCH(QString, date);
    QFETCH(int, era);
    QFETCH(int, year);
    BuiltIn b;
    EraOfDate e = eraOf(date, b.starts, b.table.lastEraIndex);
    QCOMPARE(e.era, era);
    // The year 0 in the rows without an era is only a filler, so it is not compared.
    if (era >= 0)
        QCOMPARE(e.eraYear, year);
    // Starting from -1, a value no branch below expects, proves that eraYearText sets the index
    // itself in all three cases.
    int current = -1;
    QString y = eraYearText(date, b.table, b.starts, current);
    if (date.isEmpty()) {
        // An empty date selects slot 2, the built-in table's default, and leaves the year blank.
        QCOMPARE(current, 2);
        QVERIFY(y.isEmpty());
    } else if (era < 0) {
        // A date outside the eras switches to slot 5, the western calendar, and shows the year as
        // written: "1912/07/29" gives "1912".
        QCOMPARE(current, 5);
        QCOMPARE(y, QString::number(leadingNumber(date)));
    } else {
        QCOMPARE(current, era);
        QCOMPARE(y, QString::number(year));
    }
}

// A part that is zero counts as missing. Its slash stays as long as another part is present, so
// "2005/0/0" becomes "2005//", but when nothing is left the slashes go too and the result is an
// empty string.
void TestWakoyoLogic::normalising_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<QString>("out");
    QTest::newRow("zero order adds zeros") << "2005/3/7" << true << "2005/03/07";
    QTest::newRow("plain drops zeros") << "2005/03/07" << false << "2005/3/7";
    QTest::newRow("zero month and day") << "2005/0/0" << false << "2005//";
    QTest::newRow("zero month and day, zero order") << "2005/0/0" << true << "2005//";
    QTest::newRow("slashes only") << "//" << false << "";
    QTest::newRow("empty") << "" << true << "";
    // Blanks around each part are removed before it is cut to length, so the month "123" becomes
    // "12" and the day " 7 " becomes "7".
    QTest::newRow("blanks trimmed, long parts cut") << " 2005 / 123/ 7 " << false << "2005/12/7";
    QTest::newRow("year zero") << "0/5/6" << false << "/5/6";
    QTest::newRow("year only") << "1989" << false << "1989//";
}

void TestWakoyoLogic::normalising()
{
    QFETCH(QString, in);
    QFETCH(bool, zero);
    QFETCH(QString, out);
    // splitTextDate rewrites its first argument, which is why the input variable itself is
    // compared afterwards.
    splitTextDate(in, zero);
    QCOMPARE(in, out);
}

void TestWakoyoLogic::composing()
{
    BuiltIn b;
    // An era year is turned into a western one by adding the era's start year and subtracting 1:
    // 1989 + 20 - 1 = 2008. The missing day leaves an empty part behind the last slash.
    QCOMPARE(composeDate("20", "3", "", 2, b.starts), QStringLiteral("2008/3/"));
    // Slot 5 takes the year as it is typed. No century is added, so "89" stays year 89.
    QCOMPARE(composeDate("89", "", "", 5, b.starts), QStringLiteral("89//"));
    QCOMPARE(composeDate("", "", "", 2, b.starts), QString());
    QCOMPARE(composeDate("1", "5", "1", 3, b.starts), QStringLiteral("2019/5/1"));
    // The year is read as a number, 1989 + 5 - 1 = 1993, while the month text keeps its leading
    // zero. Composing neither adds nor removes zeros in the month.
    QCOMPARE(composeDate("05", "03", "", 2, b.starts), QStringLiteral("1993/03/"));
}

// The position in each list is the form number. Forms 0 to 3 agree as long as the date has an era;
// forms 4 and 5 use the western year with two and four digits regardless of the era; form 6 is the
// short form with the key letter.
void TestWakoyoLogic::textForms_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<QStringList>("forms"); // 0..6
    QTest::newRow("2005/03/07") << "2005/03/07" << false
                                << QStringList{"平成17年 3月 7日", "平成17年 3月 7日",
                                               "平成17年 3月 7日", "平成17年 3月 7日",
                                               "西暦05年 3月 7日", "西暦2005年 3月 7日",
                                               "H17/03/07"};
    // Without an era the first four forms part ways: form 0 is empty, form 1 keeps the default
    // era's name with a blank year, form 2 falls back to the two-digit western year and form 3 to
    // the four-digit one.
    QTest::newRow("1900/05/05 no era") << "1900/05/05" << false
                                       << QStringList{"",
                                                      "平成  年 5月 5日",
                                                      "西暦00年 5月 5日",
                                                      "西暦1900年 5月 5日",
                                                      "西暦00年 5月 5日",
                                                      "西暦1900年 5月 5日",
                                                      "X  / 5/ 5"};
    // Missing parts become blanks of the same width, two for era year, month and day and four for
    // the full western year, so the text keeps its columns. Forms 0 and 6 give nothing at all.
    QTest::newRow("empty") << "" << false
                           << QStringList{"",
                                          "平成  年  月  日",
                                          "西暦  年  月  日",
                                          "西暦    年  月  日",
                                          "西暦  年  月  日",
                                          "西暦    年  月  日",
                                          ""};
    // Zero order fills month and day with zeros, but the era year in the long forms is still
    // padded with a blank: 2020 - 2019 + 1 = 2 appears as " 2". Form 6 writes it as "02".
    QTest::newRow("令和 zero order")
        << "2020/5/1" << true
        << QStringList{"令和 2年05月01日", "令和 2年05月01日", "令和 2年05月01日",
                       "令和 2年05月01日", "西暦20年05月01日", "西暦2020年05月01日",
                       "R02/05/01"};
    QTest::newRow("no era, zero order") << "1900/5/" << true
                                        << QStringList{"",
                                                       "平成  年05月  日",
                                                       "西暦00年05月  日",
                                                       "西暦1900年05月  日",
                                                       "西暦00年05月  日",
                                                       "西暦1900年05月  日",
                                                       "X00/05/00"};
    QTest::newRow("year and month only")
        << "2005/3/" << false
        << QStringList{"平成17年 3月  日", "平成17年 3月  日", "平成17年 3月  日",
                       "平成17年 3月  日", "西暦05年 3月  日", "西暦2005年 3月  日",
                       "H17/03/0"};
}

void TestWakoyoLogic::textForms()
{
    QFETCH(QString, date);
    QFETCH(bool, zero);
    QFETCH(QStringList, forms);
    for (int f = 0; f <= 6; ++f)
        QCOMPARE(form(f, date, zero), forms[f]);
}

void TestWakoyoLogic::textFormErrors()
{
    // The two values lie just outside the valid range 0 to 6, one on each side, and both must
    // raise the same error number.
    for (int f : {-1, 7}) {
        try {
            form(f, "2005/3/7");
            // QFAIL records the failure and leaves the test function by returning, so the catch
            // below does not swallow it.
            QFAIL("no error");
        } catch (const WakoyoError &e) {
            QCOMPARE(e.number(), 513);
        }
    }
}

// The code adds up: 1 for a bad month, 2 for a bad day, 3 for both. With the message it tells the
// caller which part to complain about.
void TestWakoyoLogic::monthDayFaults_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("testMonth");
    QTest::addColumn<bool>("testDay");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("passes") << 2005 << 3 << 31 << true << true << 0 << "";
    QTest::newRow("2000 leap") << 2000 << 2 << 29 << true << true << 0 << "";
    // 1900 and 2100 divide by 100 but not by 400, so February has 28 days; 2000 divides by 400 and
    // has 29. Only the February message in these rows gains a second line naming the last valid
    // day.
    QTest::newRow("1900 not leap") << 1900 << 2 << 29 << true << true << 2
                                   << " 日数 の設定が不正です。\r\n 平成 16年 2月は、28日迄です。";
    QTest::newRow("2100 not leap") << 2100 << 2 << 29 << true << true << 2
                                   << " 日数 の設定が不正です。\r\n 平成 16年 2月は、28日迄です。";
    QTest::newRow("2004/02/30") << 2004 << 2 << 30 << true << true << 2
                                << " 日数 の設定が不正です。\r\n 平成 16年 2月は、29日迄です。";
    QTest::newRow("april 31") << 2005 << 4 << 31 << true << true << 2 << " 日数 の設定が不正です。";
    QTest::newRow("month 13") << 2005 << 13 << 1 << true << true << 1 << " 月数 の設定が不正です。";
    QTest::newRow("both") << 2004 << 13 << 40 << true << true << 3
                          << " 年数 又は 月数と日数の設定が不正です。";
    // The day 40 is just as wrong as in the row before, but with the day test off only the month
    // is reported, so the code drops from 3 to 1.
    QTest::newRow("style 2 tests month only")
        << 2004 << 13 << 40 << true << false << 1 << " 月数 の設定が不正です。";
    QTest::newRow("style 1 tests nothing") << 2004 << 13 << 40 << false << false << 0 << "";
    // Month 0 stands for a month not entered. It raises no month fault, and day 31 is still
    // accepted with it.
    QTest::newRow("month 0 has 31 days") << 2004 << 0 << 31 << true << true << 0 << "";
}

void TestWakoyoLogic::monthDayFaults()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, testMonth);
    QFETCH(bool, testDay);
    QFETCH(int, code);
    QFETCH(QString, message);
    // The last argument is the year text to show in the message, and it is not derived from the
    // year number. That is why the rows for 1900 and 2100 also expect "平成 16".
    MonthDayFault f = checkMonthDay(year, month, day, testMonth, testDay, "平成 16");
    QCOMPARE(f.code, code);
    QCOMPARE(f.message, message);
}

// The age is the difference of the years, less one while the birthday is still ahead: 2005 - 1990
// = 15, but on 03/07 with a birthday on 03/08 it is 14.
void TestWakoyoLogic::age_data()
{
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("age");
    QTest::newRow("day before birthday") << "1990/03/08"
                                         << "2005/03/07"
                                         << "14";
    QTest::newRow("on birthday") << "1990/03/08"
                                 << "2005/03/08"
                                 << "15";
    QTest::newRow("day after") << "1990/03/08"
                               << "2005/3/9"
                               << "15";
    // With only a year the birthday counts as already reached, even on the first of January, so
    // the full 2005 - 1990 = 15 results.
    QTest::newRow("year only") << "1990//"
                               << "2005/01/01"
                               << "15";
    // A birth after the reference is not an error; the difference is returned as a negative
    // number, here 2005 - 2006 = -1.
    QTest::newRow("born after the reference") << "2006/01/01"
                                              << "2005/03/08"
                                              << "-1";
    QTest::newRow("no date") << ""
                             << "2005/03/08"
                             << "";
}

void TestWakoyoLogic::age()
{
    QFETCH(QString, birth);
    QFETCH(QString, reference);
    QFETCH(QString, age);
    // Today is set far from the reference dates, so using it by mistake would show: the first row
    // would give 39 instead of 14.
    QCOMPARE(computeAge(birth, reference, QDate(2030, 1, 1)), age);
}

void TestWakoyoLogic::ageFollowsToday()
{
    // With an empty reference the age is counted up to the day passed as today. Passing that day
    // in keeps the result independent of the clock: 19 on the eve of the birthday, 20 on the day
    // itself.
    QCOMPARE(computeAge("2000/06/15", "", QDate(2020, 6, 14)), QStringLiteral("19"));
    QCOMPARE(computeAge("2000/06/15", "", QDate(2020, 6, 15)), QStringLiteral("20"));
}

void TestWakoyoLogic::partValues()
{
    BuiltIn b;
    // The year value is the era year when there is one, 2005 - 1989 + 1 = 17, otherwise the
    // western year. An empty date gives an invalid QVariant, which callers can tell apart from
    // year 0.
    QCOMPARE(yearsValue("2005/3/7", b.table, b.starts).toLongLong(), 17);
    QCOMPARE(yearsValue("1900/3/7", b.table, b.starts).toLongLong(), 1900);
    QVERIFY(!yearsValue("", b.table, b.starts).isValid());
    QCOMPARE(yearsUSValue("2005/3/7"), QStringLiteral("2005"));
    QCOMPARE(yearsUSValue("/3/7"), QString());
    // The second argument picks the part, 1 for the month and 2 for the day, and the third asks
    // for a leading zero. A missing part stays an empty string and is not turned into 0.
    QCOMPARE(monthDayValue("2005/3/7", 1, true), QStringLiteral("03"));
    QCOMPARE(monthDayValue("2005/3/7", 2, false), QStringLiteral("7"));
    QCOMPARE(monthDayValue("2005//", 2, false), QString());
    QCOMPARE(textValue("2005/3/7"), QStringLiteral("2005/03/07"));
    QCOMPARE(textValue(""), QString());
    // Only the leading number counts, so a unit behind it is dropped, and zero means no entry. A
    // plain number is accepted as well as text.
    QCOMPARE(partValueText(QStringLiteral("12月")), QStringLiteral("12"));
    QCOMPARE(partValueText(QStringLiteral("0")), QString());
    QCOMPARE(partValueText(12), QStringLiteral("12"));
    // The last argument says how many parts to write: 3 gives year, month and day, 1 stops after
    // the year. Short or missing parts are padded with blanks, as in the forms of nenItemGet.
    QCOMPARE(textGet("平成", "17", "3", "7", false, 3), QStringLiteral("平成17年 3月 7日"));
    QCOMPARE(textGet("西暦", "2005", "3", "7", true, 3), QStringLiteral("西暦2005年 3月 7日"));
    QCOMPARE(textGet("平成", "17", "3", "7", false, 1), QStringLiteral("平成17年"));
    QCOMPARE(textGet("平成", "", "", "", false, 3), QStringLiteral("平成  年  月  日"));
}

// The accepted rows are an empty value and slash-separated parts that need no leading zeros. The
// refused ones show that other notations, days absent from the calendar and years of more than
// four digits do not pass.
void TestWakoyoLogic::newDateAcceptance_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("short form") << "2005/3/7" << true;
    QTest::newRow("eight digits") << "20050307" << false;
    QTest::newRow("dashes") << "2005-03-07" << false;
    QTest::newRow("no such day") << "2005/02/30" << false;
    QTest::newRow("five-digit year") << "12005/02/03" << false;
}

void TestWakoyoLogic::newDateAcceptance()
{
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    QCOMPARE(isAcceptedNewDate(value), accepted);
}

void TestWakoyoLogic::eraFileWrittenByteForByte()
{
    testsupport::TestEnv env;
    EraFileData d;
    d.defaultIndex = 2;
    const char16_t *names[] = {u"大正", u"昭和", u"平成", u"－－", u"－－"};
    const char16_t *dates[] = {u"1912/07/30", u"1926/12/25", u"1989/01/08", u"9999/99/03",
                               u"9999/99/04"};
    const char16_t *keys[] = {u"T", u"S", u"H", u"", u""};
    // The file has exactly five era rows, so all five slots must be filled. Unused ones carry a
    // dash name, an empty key and a start date past any real day.
    for (int i = 0; i < 5; ++i) {
        d.names[i] = QString::fromUtf16(names[i]);
        d.startDates[i] = QString::fromUtf16(dates[i]);
        d.keys[i] = QString::fromUtf16(keys[i]);
    }
    writeEraFileData(env.file("RaceNenFile.Ymd"), d);
    // The layout is fixed: the default index unquoted on the first line, then five rows of quoted
    // name, start date and key, with CRLF after each line including the last.
    const QByteArray expected =
        testsupport::cp932(QStringLiteral("2\r\n"
                                          "\"大正\",\"1912/07/30\",\"T\"\r\n"
                                          "\"昭和\",\"1926/12/25\",\"S\"\r\n"
                                          "\"平成\",\"1989/01/08\",\"H\"\r\n"
                                          "\"－－\",\"9999/99/03\",\"\"\r\n"
                                          "\"－－\",\"9999/99/04\",\"\"\r\n"));
    QCOMPARE(env.readFile("RaceNenFile.Ymd"), expected);
    // One line for the default index plus five era rows. This checks the expected bytes
    // themselves, so a slip in the literal above is noticed.
    QCOMPARE(expected.count('\n'), 6);
    // "－" is the CP932 full-width minus 0x817C.
    QVERIFY(expected.contains(QByteArray("\x81\x7c\x81\x7c")));

    // The date box writes its own table in the same form.
    EraTable t;
    StartDates s;
    loadBuiltInTable(t, s);
    // Slots 0 to 4 are written and the western calendar in slot 5 is left out. The numeric keys
    // become letters again, and the slot without a key gives an empty pair of quotes.
    boxWriteEraFile(env.file("box.Ymd"), t, s);
    QCOMPARE(env.readFile("box.Ymd"),
             testsupport::cp932(QStringLiteral("2\r\n"
                                               "\"大正\",\"1912/07/30\",\"T\"\r\n"
                                               "\"昭和\",\"1926/12/25\",\"S\"\r\n"
                                               "\"平成\",\"1989/01/08\",\"H\"\r\n"
                                               "\"令和\",\"2019/05/01\",\"R\"\r\n"
                                               "\"未定\",\"9999/99/04\",\"\"\r\n")));
}

void TestWakoyoLogic::eraFileReadBack()
{
    testsupport::TestEnv env;
    const QString path =
        env.writeFile("RaceNenFile.Ymd", testsupport::cp932("1\r\n\"大正\",\"1912/07/30\",\"T\"\r\n"
                                                            "\"昭和\",\"1926/12/25\",\"S\"\r\n"
                                                            "\"平成\",\"1989/01/08\",\"H\"\r\n"
                                                            "\"－－\",\"9999/99/03\",\"\"\r\n"
                                                            "\"－－\",\"9999/99/04\",\"\"\r\n"
                                                            "ignored after six lines\r\n"));
    EraTable t;
    StartDates s;
    // The built-in table is loaded first so that the checks prove replacement: the default must go
    // from 2 to 1, and the last era index from 3 down to 2.
    loadBuiltInTable(t, s);
    BoxFileRead r = boxLoadEraFile(path, t, s);
    QVERIFY(r.loaded);
    QCOMPARE(t.rekiDefault, short(1));
    QCOMPARE(t.lastEraIndex, short(2));
    QCOMPARE(t.names[3], QStringLiteral("－－"));
    QCOMPARE(t.keys[2], short('H'));
    QCOMPARE(t.keys[3], kNoKey);
    QCOMPARE(s[3], QStringLiteral("9999/99/03"));
    // Read back and written again: the same bytes.
    EraFileData d = readEraFileData(path);
    // The source has a seventh line that reading ignores, so only as many bytes as the six
    // rewritten lines take up are compared.
    QCOMPARE(eraFileBytes(d), env.readFile("RaceNenFile.Ymd").left(eraFileBytes(d).size()));
}

void TestWakoyoLogic::eraFileFourthEraAndLowerCaseKey()
{
    testsupport::TestEnv env;
    const QString path =
        env.writeFile("e.Ymd", testsupport::cp932("3\r\n\"大正\",\"1912/07/30\",\"t\"\r\n"
                                                  "\"昭和\",\"1926/12/25\",\"S\"\r\n"
                                                  "\"平成\",\"1989/01/08\",\"H\"\r\n"
                                                  "\"新元\",\"2019/05/01\",\"N\"\r\n"
                                                  "\"－－\",\"9999/99/04\",\"\"\r\n"));
    EraTable t;
    StartDates s;
    // The tables are not preloaded here, so everything checked below comes from the file. A real
    // era in the fourth row raises the last index to 3.
    QVERIFY(boxLoadEraFile(path, t, s).loaded);
    QCOMPARE(t.lastEraIndex, short(3));
    // The key keeps the case it has in the file; it is not changed to a capital.
    QCOMPARE(t.keys[0], short('t'));
    QString date = "2020/01/01";
    // The era from the file works like a built-in one: 2020 - 2019 + 1 = 2, padded with a blank to
    // two places.
    QCOMPARE(nenItemGet(0, date, false, t, s), QStringLiteral("新元 2年 1月 1日"));
}

void TestWakoyoLogic::eraFileRefusedOrMissing()
{
    testsupport::TestEnv env;
    EraTable t;
    StartDates s;
    loadBuiltInTable(t, s);
    // All the loads below work on the same tables, so comparing with this copy once at the end
    // shows that none of them left a partial change.
    const StartDates before = s;
    // Empty name: nothing is read.
    QVERIFY(!boxLoadEraFile(QString(), t, s).loaded);
    // Missing file with a folder: quiet.
    QVERIFY(!boxLoadEraFile(env.file("none/RaceNenFile.Ymd"), t, s).loaded);
    // A short first start date: not taken, nothing changed.
    const QString shortDate = env.writeFile(
        "short.Ymd",
        testsupport::cp932("2\r\n\"大正\",\"1912/7/30\",\"T\"\r\n\"昭和\",\"1926/12/25\","
                           "\"S\"\r\n\"平成\",\"1989/01/08\",\"H\"\r\n\"－－\",\"\",\"\"\r\n"
                           "\"－－\",\"\",\"\"\r\n"));
    QVERIFY(!boxLoadEraFile(shortDate, t, s).loaded);
    // A file of fewer lines fails to read: quiet when the name has a folder.
    const QString cut =
        env.writeFile("cut.Ymd", testsupport::cp932("2\r\n\"大正\",\"1912/07/30\""));
    QVERIFY(!boxLoadEraFile(cut, t, s).loaded);
    QCOMPARE(s, before);
    QCOMPARE(t.names[3], QStringLiteral("令和"));
}

void TestWakoyoLogic::eraFileErrors()
{
    testsupport::TestEnv env;
    EraTable t;
    StartDates s;
    // Returns the number of the error raised, or 0 when the load ends quietly, so each case below
    // is a single comparison.
    auto errorOf = [&](const QString &path) -> qint32 {
        try {
            boxLoadEraFile(path, t, s);
        } catch (const WakoyoError &e) {
            if (e.number() == kErrNoFileName) {
                // QCOMPARE leaves its function with a plain return, which does not compile in a
                // lambda returning a number. The inner lambda returns nothing and makes it usable;
                // a mismatch is recorded as a failure, and errorOf still goes on to return the
                // error number.
                [&] {
                    QCOMPARE(e.source(), QStringLiteral("MyProj.MyObject"));
                    QCOMPARE(e.description(), QStringLiteral("ﾌｧｲﾙ名が設定されていません"));
                }();
            }
            if (e.number() == kErrBadDrive)
                [&] {
                    QCOMPARE(e.description(),
                             QStringLiteral(
                                 "ドライブ名が不当か又はハードデスク以外が指定されています。"));
                }();
            return e.number();
        }
        return 0;
    };
    // A name that ends in a separator has a folder but no file name. Both kinds of slash count as
    // separators.
    QCOMPARE(errorOf(env.home() + "/"), kErrNoFileName);
    QCOMPARE(errorOf(env.home() + "\\"), kErrNoFileName);
    // No drive letters here: a drive-qualified name that cannot be read is refused.
    QCOMPARE(errorOf("A:\\RaceNenFile.Ymd"), kErrBadDrive);
    // The colon alone is enough to make this a drive name, even with no letter in front of it.
    QCOMPARE(errorOf(":RaceNenFile.Ymd"), kErrBadDrive);
#ifndef Q_OS_WIN
    // A colon in a folder name of an absolute path is no drive: a missing file there is quiet,
    // as anywhere else (the entry program names its era file inside its own folder).
    QCOMPARE(errorOf(env.home() + "/a:b/RaceNenFile.Ymd"), 0);
    QVERIFY(QDir(env.home()).mkdir("c:d"));
    // The folder exists this time and only the file is missing, and the result is the same as with
    // the missing folder above.
    QCOMPARE(errorOf(env.home() + "/c:d/RaceNenFile.Ymd"), 0);
#endif
    // A bare name: a missing file is quiet, other failures go to the caller.
    QDir::setCurrent(env.home());
    QCOMPARE(errorOf("missing.Ymd"), 0);
    env.writeFile("bad.Ymd", "x\r\n");
    // The first line must be a number. Text in its place is a type mismatch, while in the next
    // case the number reads well and the file then ends before the era rows.
    QCOMPARE(errorOf("bad.Ymd"), kErrTypeMismatch);
    env.writeFile("cut.Ymd", "2\r\n");
    QCOMPARE(errorOf("cut.Ymd"), kErrPastEnd);
}

void TestWakoyoLogic::dialogWriteCreatesOneFolderLevel()
{
    testsupport::TestEnv env;
    EraFileData d;
    // The names, dates and keys stay empty because only the first line is checked; the index 5
    // must come out as "5" at its start.
    d.defaultIndex = 5;
    const QString one = env.home() + "/new/RaceNenFile.Ymd";
    // The folder "new" does not exist yet, so the write has to create it before it can open the
    // file.
    dialogWriteEraFile(one, d);
    QVERIFY(QFileInfo::exists(one));
    QVERIFY(env.readFile("new/RaceNenFile.Ymd").startsWith("5\r\n"));
    try {
        // Here both "a" and "b" are missing. Just one level is created, so the write must end with
        // the path error instead of building the whole chain.
        dialogWriteEraFile(env.home() + "/a/b/RaceNenFile.Ymd", d);
        QFAIL("two missing levels must fail");
    } catch (const WakoyoError &e) {
        QCOMPARE(e.number(), kErrPathNotFound);
    }
    try {
        dialogWriteEraFile(env.home() + "/c/", d);
        QFAIL("a name ending in a separator must fail");
    } catch (const WakoyoError &e) {
        QCOMPARE(e.number(), kErrNoFileName);
    }
}

void TestWakoyoLogic::eraFileKeptWhenWritingFails()
{
    // Writing stops after a few bytes (the file-size limit stands in for a full disk): the old
    // table stays whole and the caller gets the file error.
    testsupport::TestEnv env;
    EraTable t;
    StartDates s;
    loadBuiltInTable(t, s);
    const QString path = env.file("RaceNenFile.Ymd");
    boxWriteEraFile(path, t, s);
    const QByteArray old = env.readFile("RaceNenFile.Ymd");
    // The changed default makes the new contents differ from the old ones in the first byte, so a
    // write that did get through would show in the comparison below.
    t.rekiDefault = 1;
    qint32 error = 0;
    {
        // 20 bytes cover the first line and part of the first era row, so writing starts and then
        // breaks off. The braces end the limit's life before the checks that follow.
        testsupport::FileSizeLimit limit(20);
        try {
            boxWriteEraFile(path, t, s);
        } catch (const WakoyoError &e) {
            error = e.number();
        }
    }
    QCOMPARE(error, kErrFileAccess);
    QCOMPARE(env.readFile("RaceNenFile.Ymd"), old);
    // No half-written or temporary file may remain beside the era file.
    QCOMPARE(testsupport::entriesIn(env.home()), QStringList{"RaceNenFile.Ymd"});

    // A FIFO of the era file's name is refused at once, not waited on.
    const QString fifo = env.file("fifo.Ymd");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The variable still holds the same error number from the first half. Without the reset the
    // last check would pass even if nothing were thrown.
    error = 0;
    try {
        // Opening a FIFO for reading normally waits until a writer appears, and there is none
        // here. If the reader did not refuse it first, the test would hang instead of failing.
        readEraFileData(fifo);
    } catch (const WakoyoError &e) {
        error = e.number();
    }
    QCOMPARE(error, kErrFileAccess);
}

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestWakoyoLogic)
#include "tst_wakoyo_logic.moc"

// The setup dialog's rules without the window: checks, number forms, time limit, code texts.
#include "TestSupport.h"
#include "platform/profile.h"
#include "scoring/setup/CompetitionSetup.h"

#include <QtTest>

using namespace scoring::setup;

// Checks the rules behind the setup dialog: no class chosen twice, section and lap counts within
// their limits, how typed text becomes a number, and how the time limit is kept in the settings.
// Four of the tests are tables, where a _data() slot fills the rows and the slot of the same name
// runs once for each. The last test works on a settings file in a TestEnv, and its steps follow on
// from one another, so their order matters.
class TestSetupLogic : public QObject
{
    Q_OBJECT
private slots:
    void duplicateClasses_data();
    void duplicateClasses();
    void counts_data();
    void counts();
    void numberForms_data();
    void numberForms();
    void timeLimitRange_data();
    void timeLimitRange();
    void missingCodeTexts();
    void timeLimitInSettings();
};

using Codes = std::array<int, kSlots>;
// Lets a test table column hold the array. The alias is needed because the comma in the template
// arguments would split the macro argument.
Q_DECLARE_METATYPE(Codes)

void TestSetupLogic::duplicateClasses_data()
{
    QTest::addColumn<Codes>("codes");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("all different") << Codes{1, 2, 3, 4, 5, 6} << -1 << -1;
    QTest::newRow("zeros allowed") << Codes{1, 0, 0, 0, 2, 0} << -1 << -1;
    // Both 0 and -1 stand for no class, so either may repeat.
    QTest::newRow("no selection allowed") << Codes{-1, -1, 3, 0, -1, 4} << -1 << -1;
    // Rows are counted from 0: the code 7 stands at index 1 and index 4.
    QTest::newRow("rows 1 and 4") << Codes{5, 7, 2, 3, 7, 1} << 1 << 4;
    QTest::newRow("first pair wins") << Codes{3, 3, 4, 4, 0, 0} << 0 << 1;
}

void TestSetupLogic::duplicateClasses()
{
    QFETCH(Codes, codes);
    QFETCH(int, first);
    QFETCH(int, second);
    const auto dup = findDuplicateClass(codes);
    // A negative row number in the table means that no duplicate is expected.
    if (first < 0) {
        QVERIFY(!dup);
    } else {
        QVERIFY(dup);
        QCOMPARE(dup->first, first);
        QCOMPARE(dup->second, second);
    }
}

void TestSetupLogic::counts_data()
{
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QStringList>("laps");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("sectionBad");
    // The good values touch the limits: 20 and 1 for sections, 4 and 1 for laps. The blank in " 5"
    // must do no harm.
    const QStringList okSec{"20", "10", " 5", "1", "12", "8"};
    const QStringList okLap{"4", "3", "1", "2", "4", "1"};
    QTest::newRow("all good") << okSec << okLap << -1 << false;
    QStringList s = okSec;
    s[3] = "21";
    QTest::newRow("21 sections") << s << okLap << 3 << true;
    s = okSec;
    s[0] = "";
    QTest::newRow("empty section box") << s << okLap << 0 << true;
    QStringList l = okLap;
    l[5] = "5";
    QTest::newRow("lap 5") << okSec << l << 5 << false;
    l = okLap;
    l[2] = " ";
    s = okSec;
    s[2] = "0";
    // Row 2 has 0 sections and a blank lap box. One finding is returned per call, and the section
    // is named before the lap.
    QTest::newRow("both bad: section first") << s << l << 2 << true;
    s = okSec;
    s[4] = "3x";
    QTest::newRow("leading number counts") << s << okLap << -1 << false;
}

void TestSetupLogic::counts()
{
    QFETCH(QStringList, sections);
    QFETCH(QStringList, laps);
    QFETCH(int, row);
    QFETCH(bool, sectionBad);
    std::array<QString, kSlots> sec, lap;
    // findBadCount() takes fixed arrays, so each list in the table must hold at least kSlots
    // texts.
    for (int i = 0; i < kSlots; ++i) {
        sec[i] = sections[i];
        lap[i] = laps[i];
    }
    const auto bad = findBadCount(sec, lap);
    if (row < 0) {
        QVERIFY(!bad);
    } else {
        QVERIFY(bad);
        QCOMPARE(bad->row, row);
        QCOMPARE(bad->sectionBad, sectionBad);
    }
}

void TestSetupLogic::numberForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blank") << " " << 0.0;
    QTest::newRow("leading blank") << " 12" << 12.0;
    // Blanks are dropped even between digits, so "1 2" reads as 12 and not as 1.
    QTest::newRow("blanks inside") << "1 2" << 12.0;
    QTest::newRow("trailing text") << "7abc" << 7.0;
    QTest::newRow("decimal") << "2.5" << 2.5;
    QTest::newRow("negative") << "-3" << -3.0;
    // Reading stops at the first character that cannot belong to a number, which leaves 0 here.
    QTest::newRow("no number") << "x1" << 0.0;
}

void TestSetupLogic::numberForms()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(leadingValue(text), value);
}

void TestSetupLogic::timeLimitRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("ten") << " 10" << true << 10;
    QTest::newRow("empty is 0") << "" << true << 0;
    // The value must fit a signed 16-bit number, so both ends are tested together with their next
    // neighbours outside.
    QTest::newRow("max") << "32767" << true << 32767;
    QTest::newRow("over") << "32768" << false << 0;
    QTest::newRow("far over") << "99999999" << false << 0;
    QTest::newRow("min") << "-32768" << true << -32768;
    QTest::newRow("under") << "-32769" << false << 0;
    // A tie goes to the even neighbour, so 2.5 becomes 2 and not 3.
    QTest::newRow("half to even") << "2.5" << true << 2;
}

void TestSetupLogic::timeLimitRange()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto v = timeLimitValue(text);
    QCOMPARE(bool(v), ok);
    // The 0 in the refused rows is only a filler and is not compared.
    if (ok)
        QCOMPARE(int(*v), value);
}

void TestSetupLogic::missingCodeTexts()
{
    // The code is shown in full-width digits, 12 as １２.
    QCOMPARE(missingEventText(12), QStringLiteral("種目コード１２ 確認"));
    QCOMPARE(missingClassText(3), QStringLiteral("クラスコード３ 確認"));
    QCOMPARE(timeLimitText(10), QStringLiteral(" 10"));
    QCOMPARE(int(countValue(" 20")), 20);
    // Counts round ties to even as well: 2.5 goes down to 2, 3.5 goes up to 4.
    QCOMPARE(int(countValue("2.5")), 2);
    QCOMPARE(int(countValue("3.5")), 4);
}

void TestSetupLogic::timeLimitInSettings()
{
    testsupport::TestEnv env;
    const std::string ini = env.file("Pk98setUp.ini").toStdString();
    // Missing key: 10, written back with one leading blank.
    QCOMPARE(ReadDisqualifyTime(), 10);
    // Reading has a side effect: the default is stored when the key is missing.
    QCOMPARE(platform::profile::getString(ini, "Pk98Regulation", "DisqualifiedPassOverTime"),
             std::string(" 10"));
    // Zero reads as 10 as well.
    WriteDisqualifyTime(0);
    // The zero is stored as given, and only the reading turns it into 10.
    QCOMPARE(platform::profile::getString(ini, "Pk98Regulation", "DisqualifiedPassOverTime"),
             std::string(" 0"));
    QCOMPARE(ReadDisqualifyTime(), 10);
    WriteDisqualifyTime(25);
    QCOMPARE(ReadDisqualifyTime(), 25);
    // A stored number beyond 16 bits is not used.
    platform::profile::putString(ini, "Pk98Regulation", "DisqualifiedPassOverTime", " 70000");
    // 70000 is above 32767, so the default applies and not the 25 stored before.
    QCOMPARE(ReadDisqualifyTime(), 10);
}

QTEST_MAIN(TestSetupLogic)
#include "tst_setup_logic.moc"

// Card records: class, bib and lap decoding, the card steps' checks and texts, and the card
// settings in Pk98setUp.ini and SeidSet.ini.
#include "FileFailures.h"
#include "TestSupport.h"
#include "common/BibRules.h"
#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "scoring/cardintake/CardDecode.h"
#include "scoring/cardintake/CardSettings.h"
#include "scoring/cardintake/CardSteps.h"

#include <QtTest>

using namespace scoring;

namespace {

// Bib marks in column 0 at the given rows, all fully punched.
std::string bibRows(std::initializer_list<int> rows, char v = '9')
{
    // A record of zeros is a card without marks; the tests then punch only the positions they
    // need.
    std::string r(card::kRecordLength, '0');
    // card::position counts characters from 1, hence the - 1 for the string index.
    for (int row : rows)
        r[std::size_t(card::position(row, 0) - 1)] = v;
    return r;
}

QString ini(const testsupport::TestEnv &env, const char *key)
{
    // Returns the text as stored, leading blank included, so the tests can tell " 6" from "6".
    return QString::fromStdString(common::mdlResibu::GetIniString(
        "Pk98Hwnd", key, env.file(QStringLiteral("Pk98setUp.ini")).toStdString()));
}

} // namespace

// Tests the card code from single marks up to whole runs. The decoder tests feed hand-made records
// to one decode function with threshold 6 and map an empty result to -1. The step tests use
// OneRider, whose hooks record what CardSteps asks of the main window, and the settings tests read
// back the files that CardSetLoad and CardSetSave leave in a temporary home.
class TestCard : public QObject
{
    Q_OBJECT
private slots:
    void classMarks_data();
    void classMarks();
    void bibMarks_data();
    void bibMarks();
    void lapMarks_data();
    void lapMarks();
    void lapChecks_data();
    void lapChecks();
    void stepsStopAtFirstFailure();
    void bibNotEnteredAndRetired();
    void unreadableLapKeepsSelectedLap();
    void firstStartWritesSettings();
    void storedSettings_data();
    void storedSettings();
};

void TestCard::classMarks_data()
{
    QTest::addColumn<QString>("marks"); // characters 3..6
    QTest::addColumn<int>("slot");      // -1 unreadable
    QTest::newRow("1") << "9000" << 0;
    QTest::newRow("2") << "0900" << 1;
    // Two marks can name a class of their own: 1 and 2 together are slot 2, neither slot 0 nor
    // slot 1.
    QTest::newRow("1+2") << "9900" << 2;
    QTest::newRow("4+2") << "0909" << 5;
    // Different marks may lead to the same slot: 1+2+3 gives 5 just as 4+2 does.
    QTest::newRow("1+2+3") << "9990" << 5;
    QTest::newRow("3+4") << "0099" << -1;
    QTest::newRow("none") << "0000" << -1;
    // The 3 lies below the threshold of 6, so only mark 2 counts and the card stays readable.
    QTest::newRow("faint 3 beside 2") << "0930" << 1;
    QTest::newRow("only faint") << "0500" << -1;
}

void TestCard::classMarks()
{
    QFETCH(QString, marks);
    QFETCH(int, slot);
    std::string r(card::kRecordLength, '0');
    // Characters 3 to 6 of the record start at string index 2.
    r.replace(2, 4, marks.toStdString());
    const auto got = card::decodeClassSlot(r, 6);
    QCOMPARE(got.value_or(-1), slot);
}

void TestCard::bibMarks_data()
{
    QTest::addColumn<std::string>("rec");
    QTest::addColumn<bool>("readAll");
    QTest::addColumn<int>("bib"); // -1 unreadable
    QTest::addColumn<QString>("shown");
    // Rows 0 to 3 stand for 400, 300, 200 and 100, row 4 is the marker, rows 5 to 13 run from 90
    // down to 10 and rows 14 to 22 from 9 down to 1. Rows 1, 8 and 20 therefore give 300 + 60 + 3.
    QTest::newRow("300+60+3") << bibRows({1, 8, 20}) << false << 363 << "363";
    QTest::newRow("400+100 normal") << bibRows({0, 3}) << false << -1 << "";
    // The marker adds 1000 to keep bib 016 apart from bib 16: 1000 + 10 + 6 = 1016, shown as
    // "016".
    QTest::newRow("marker 10 6") << bibRows({4, 13, 17}) << false << 1016 << "016";
    QTest::newRow("marker alone") << bibRows({4}) << false << -1 << "";
    QTest::newRow("nothing") << bibRows({}) << false << -1 << "";
    // 90 and 80 are both punched; normal mode refuses two marks in one group instead of adding
    // them.
    QTest::newRow("two tens") << bibRows({5, 6, 20}) << false << -1 << "";
    QTest::newRow("faint unit") << bibRows({22}, '3') << false << -1 << "";
    QTest::newRow("units only") << bibRows({22}) << false << 1 << "  1";
    // Read-all mode adds the hundreds marks, so the pair refused above becomes 400 + 100 = 500.
    QTest::newRow("400+100 read-all") << bibRows({0, 3}) << true << 500 << "500";
    // The sum would be 400 + 300 + 200 + 100 = 1000, which is refused even in read-all mode.
    QTest::newRow("all hundreds read-all") << bibRows({0, 1, 2, 3}) << true << -1 << "";
    QTest::newRow("400 + marker read-all") << bibRows({0, 4}) << true << -1 << "";
    QTest::newRow("marker 90 9 read-all") << bibRows({4, 5, 14}) << true << 1099 << "099";
    QTest::newRow("marker alone read-all") << bibRows({4}) << true << -1 << "";
    // 90 + 9 + 1 = 100 no longer fits a bib with a leading zero, so the marker makes the card
    // unreadable; 099 in the row above is the highest accepted.
    QTest::newRow("marker past 099 read-all") << bibRows({4, 5, 14, 22}) << true << -1 << "";
    QTest::newRow("faint read-all") << bibRows({1}, '2') << true << -1 << "";
    QTest::newRow("300+60+3 read-all") << bibRows({1, 8, 20}) << true << 363 << "363";
}

void TestCard::bibMarks()
{
    QFETCH(std::string, rec);
    QFETCH(bool, readAll);
    QFETCH(int, bib);
    QFETCH(QString, shown);
    const auto got = card::decodeBib(rec, 6, readAll);
    QCOMPARE(got.value_or(-1), bib);
    // The shown text is compared only for a readable bib; unreadable rows leave that column empty.
    if (got)
        QCOMPARE(common::ZnoCH099(*got).rightJustified(3), shown);
}

void TestCard::lapMarks_data()
{
    QTest::addColumn<QString>("marks"); // characters 9..12
    QTest::addColumn<int>("lap");
    QTest::newRow("1") << "9000" << 1;
    QTest::newRow("4") << "0009" << 4;
    // Unlike class marks, two lap marks never combine, so the lap is unreadable.
    QTest::newRow("2 and 3") << "0990" << -1;
    QTest::newRow("none") << "0000" << -1;
    QTest::newRow("faint") << "0400" << -1;
    // A mark needs to reach the threshold, not the full 9: 7 counts at threshold 6.
    QTest::newRow("graded 7") << "0070" << 3;
}

void TestCard::lapMarks()
{
    QFETCH(QString, marks);
    QFETCH(int, lap);
    std::string r(card::kRecordLength, '0');
    r.replace(8, 4, marks.toStdString());
    QCOMPARE(card::decodeLap(r, 6).value_or(-1), lap);
}

namespace {

// One class with one rider (bib 12, "TEST RIDER") who has registered `laps` laps.
struct OneRider
{
    CompetitionState mdl;
    MainFormState form;
    WorkingGrids grids;
    QStringList messages;
    QList<int> classClicks;
    int shown = 0;
    // The steps work on the state objects above, so a test can change mdl or form after
    // construction and the next run sees it. Declared last, they are destroyed before that state.
    std::unique_ptr<CardSteps> steps;

    // Laps 1 to laps - 1 are registered with place 1 and the last one with lastLapRow; passing 0
    // there makes a rider who has retired.
    explicit OneRider(int laps, int lapCount = 4, int lastLapRow = 1)
    {
        mdl.PunchThreshold = 6;
        mdl.RidersPerClass[0] = 1;
        mdl.SlotLapCount[0] = std::uint8_t(lapCount);
        platform::Grid &g = grids.flxTryShow[0];
        setupTryShowGrid(g, 1.0);
        g.setRows(2);
        g.setTextMatrix(1, trycol::Bib, QStringLiteral("12"));
        g.setTextMatrix(1, trycol::Name, QStringLiteral("TEST RIDER"));
        g.setTextMatrix(1, trycol::BibKey, QStringLiteral("12"));
        for (int k = 1; k <= laps; ++k)
            g.setTextMatrix(1, trycol::FirstLapRow + k - 1,
                            QString::number(k == laps ? lastLapRow : 1));
        // With no laps the cell stays empty instead of holding "0".
        g.setTextMatrix(1, trycol::LapsDone, laps ? QString::number(laps) : QString());
        form.SelectedRowPerClass[0] = 0;
        CardStepHooks h;
        h.CardErrMsgShow = [this](const QString &t) { messages << t; };
        h.cmdClass_Click = [this](int i) { classClicks << i; };
        // Captions count from 1 while slots count from 0: slot 0 is "IA1" and slot 1 is "IA2".
        h.classCaption = [](int slot) { return QStringLiteral("IA%1").arg(slot + 1); };
        // Index 2 gives the rider's name from the grid, which the messages show in brackets; other
        // indexes give "IA1".
        h.txtRider = [this](int i) {
            return i == 2 ? grids.flxTryShow[0].textMatrix(1, trycol::Name) : QStringLiteral("IA1");
        };
        h.RiderScoreShow = [this] { ++shown; };
        steps = std::make_unique<CardSteps>(mdl, form, grids, h);
    }

    // A card of class 1 for bib 12 and a lap.
    void card(int lap, std::initializer_list<int> bib = {13, 21})
    {
        std::string r = bibRows(bib);
        r[card::kClassMarks - 1] = '9';
        // A lap below 1 leaves the lap marks blank. kLapMarks counts from 1 as well, so lap 1
        // lands on index kLapMarks - 1.
        if (lap >= 1)
            r[std::size_t(card::kLapMarks + lap - 2)] = '9';
        form.TRDat = r;
    }
};

} // namespace

void TestCard::lapChecks_data()
{
    QTest::addColumn<int>("laps");     // registered
    QTest::addColumn<int>("lapCount"); // of the class
    QTest::addColumn<int>("lap");      // on the card
    QTest::addColumn<QString>("message");
    const QString cr = QStringLiteral("\r");
    // The expected texts are compared whole, so the lone \r breaks and the full-width digits
    // matter.
    QTest::newRow("lap 2 again") << 2 << 4 << 2
                                 << QStringLiteral("(TEST RIDER) 選手の２ラップ目は登録済み。") +
                                        cr + cr + "同じラップに上書きして、登録はできません。" +
                                        cr + "登録する場合は、 ２ ラップ目以降の空ラップ" + cr +
                                        "を選択するか、２ ラップ目から以降を削除し" + cr +
                                        "再度カードを投入して下さい。" + cr + cr +
                                        "他の選手にする時は、選択した選手のラップを" + cr +
                                        "クリックし、ＯＫ を押して下さい。";
    // Lap 3 is still missing, so registering lap 4 would leave a gap.
    QTest::newRow("lap 4 after 2")
        << 2 << 4 << 4
        << QStringLiteral("(TEST RIDER) 選手の４ ラップ目が\r\n"
                          "選択されました。") +
               cr + cr + "前ラップのデータが未登録の為、順位算定が" + cr + "できません。" + cr +
               "先に前ラップのデータを登録してください。" + cr + cr +
               "他の選手にする時は、選択した選手のラップを" + cr +
               "クリックし、ＯＫ を押して下さい。";
    QTest::newRow("lap 3 after 2") << 2 << 4 << 3 << QString();
    QTest::newRow("lap 1 first") << 0 << 4 << 1 << QString();
    // Lap 3 is missing here too, yet the message is about the lap count: exceeding the class's
    // laps is reported before a gap.
    QTest::newRow("lap 4 of 3") << 2 << 3 << 4
                                << QStringLiteral("４ ラップ目が選択されました。") + cr + cr +
                                       "設定ラップ数を超えています。" + cr +
                                       "IA1は 3 ラップ迄に設定されています。" + cr + cr +
                                       "他の選手を選択する場合は選択後、ラップを" + cr +
                                       "クリックして下さい。";
}

void TestCard::lapChecks()
{
    QFETCH(int, laps);
    QFETCH(int, lapCount);
    QFETCH(int, lap);
    QFETCH(QString, message);
    OneRider c(laps, lapCount);
    int sections = 0;
    // CardGentenRead is the step after the lap check, so counting its calls shows whether the card
    // got through.
    c.steps->hooks().CardGentenRead = [&] { ++sections; };
    c.card(lap);
    c.steps->run();
    // The class click takes the button number, counted from 1, so slot 0 clicks 1.
    QCOMPARE(c.classClicks, QList<int>{1});
    // The rider is shown and CurrentLap set even when the lap is refused afterwards, so these
    // checks hold for every row.
    QCOMPARE(c.shown, 1);
    QCOMPARE(c.mdl.CurrentBib, 12);
    QCOMPARE(int(c.form.CurrentLap), lap);
    if (message.isEmpty()) {
        QVERIFY(c.messages.isEmpty());
        QVERIFY(c.form.PendingCorrection.empty());
        QCOMPARE(sections, 1);
    } else {
        QCOMPARE(c.messages, QStringList{message});
        // PendingCorrection names the field the operator has to settle: here the lap, elsewhere
        // the class, the bib or a disqualification.
        QCOMPARE(QString::fromStdString(c.form.PendingCorrection), QStringLiteral("ラップ"));
        QCOMPARE(sections, 0);
    }
}

void TestCard::stepsStopAtFirstFailure()
{
    OneRider c(0);
    int sections = 0;
    c.steps->hooks().CardGentenRead = [&] { ++sections; };
    // Class marks 3 and 4: unreadable; the class marks are cleared and nothing else runs.
    c.card(1);
    // card() rebuilds the whole record, so the class marks have to be overwritten after it.
    c.form.TRDat.replace(2, 4, "0099");
    c.steps->run();
    QCOMPARE(c.messages.size(), 1);
    QVERIFY(c.messages[0].startsWith(QStringLiteral("クラスが読めません。\r\r")));
    QCOMPARE(QString::fromStdString(c.form.PendingCorrection), QStringLiteral("クラス"));
    QCOMPARE(c.form.TRDat.substr(2, 4), std::string("0000"));
    QCOMPARE(c.shown, 0);
    QCOMPARE(sections, 0);

    // Class 2 has nobody.
    c.messages.clear();
    c.card(1);
    c.form.TRDat.replace(2, 4, "0900");
    c.steps->run();
    QCOMPARE(c.messages, QStringList{QStringLiteral(
                             "IA2 クラスの選手はいません。\r\rクラスのボタンを選択して下さい。")});
    // Neither failure so far got as far as clicking a class button; the list has not been cleared
    // since the start.
    QVERIFY(c.classClicks.isEmpty());

    // Bib unreadable (two hundreds marks in normal mode): the lap step does not run.
    c.messages.clear();
    c.card(1, {0, 3});
    // The card carries lap 1, so a CurrentLap still at 3 afterwards proves the lap marks were not
    // taken over.
    c.form.CurrentLap = 3;
    c.steps->run();
    QCOMPARE(c.messages.size(), 1);
    QVERIFY(c.messages[0].startsWith(QStringLiteral("IA1 のゼッケンが読めません。")));
    QCOMPARE(QString::fromStdString(c.form.PendingCorrection), QStringLiteral("ゼッケン"));
    QCOMPARE(int(c.form.CurrentLap), 3);
    // The same card in read-all mode reads bib 500, which is not entered.
    c.messages.clear();
    // TRDat is not rebuilt: a bib failure leaves the bib marks on the card, unlike the class
    // marks, so the second run can read them.
    c.mdl.ReadAllBibs = true;
    c.steps->run();
    QCOMPARE(c.messages.size(), 1);
    QVERIFY(c.messages[0].startsWith(QStringLiteral("IA1 のゼッケン 500 は未登録です。\r\r")));
}

void TestCard::bibNotEnteredAndRetired()
{
    // Leading-zero bib 016, not in the class: written as the score card shows it.
    OneRider c(0);
    c.card(1, {4, 13, 17});
    c.steps->run();
    QCOMPARE(c.messages.size(), 1);
    QVERIFY(c.messages[0].startsWith(QStringLiteral("IA1 のゼッケン 016 は未登録です。")));
    // A bib that is not entered leaves the card itself unaltered.
    QVERIFY(!c.form.CardChanged);

    // A rider whose last registered lap has no ranking place retired before the start.
    OneRider r(1, 4, 0);
    // Lap 2 is the next one due and would pass the lap checks, so the message can only come from
    // the retirement.
    r.card(2);
    r.steps->run();
    QCOMPARE(r.messages.size(), 1);
    QVERIFY(r.messages[0].startsWith(
        QStringLiteral("(TEST RIDER) 選手は、すでに「リタイア」\rをしています。\r\r復活するには １ "
                       "ラップ目を削除するか")));
    QCOMPARE(QString::fromStdString(r.form.PendingCorrection), QStringLiteral("失格"));
}

void TestCard::unreadableLapKeepsSelectedLap()
{
    OneRider c(1);
    c.card(2);
    c.form.TRDat[card::kLapMarks + 1] = '9'; // laps 2 and 3
    // Stands for the lap already selected in the window; it differs from the second punched lap,
    // 3.
    c.form.CurrentLap = 2;
    c.steps->run();
    QCOMPARE(c.messages,
             QStringList{QStringLiteral(
                 "(TEST RIDER) 選手のラップが読めません。\r\r該当する ラップ を選択して "
                 "ＯＫ を押して\r下さい。")});
    // The ambiguous marks 0990 are replaced by the selected lap 2, and CardChanged records that
    // the card now differs from what was read.
    QCOMPARE(c.form.TRDat.substr(8, 4), std::string("0900"));
    QVERIFY(c.form.CardChanged);
}

void TestCard::firstStartWritesSettings()
{
    testsupport::TestEnv env;
    CompetitionState mdl;
    // The trailing slash is part of the value; the folder from env.home() comes without it.
    mdl.SettingsFolder = env.home().toStdString() + "/";
    QVERIFY(CardSetLoad(mdl));
    QCOMPARE(mdl.PunchThreshold, 6);
    QCOMPARE(mdl.ReadAllBibs, false);
    // The first load stores the defaults it chose, with a blank in front of the number.
    QCOMPARE(ini(env, "ReadCard"), QStringLiteral(" 6"));
    QCOMPARE(ini(env, "Z499over"), QStringLiteral("False"));
    QCOMPARE(env.readFile(QStringLiteral("SeidSet.ini")), QByteArray("6,#FALSE#\r\n"));

    mdl.PunchThreshold = 4;
    mdl.ReadAllBibs = true;
    QVERIFY(CardSetSave(mdl));
    QCOMPARE(env.readFile(QStringLiteral("SeidSet.ini")), QByteArray("4,#TRUE#\r\n"));
    // A fresh state makes sure the values come from the files and not from memory.
    CompetitionState again;
    again.SettingsFolder = mdl.SettingsFolder;
    QVERIFY(CardSetLoad(again));
    QCOMPARE(again.PunchThreshold, 4);
    QCOMPARE(again.ReadAllBibs, true);

    // A save whose writes fail (the file-size limit stands in for a full disk) keeps both files.
    const QByteArray settings = env.readFile(QStringLiteral("Pk98setUp.ini"));
    // 9 differs from the stored 4, so a write that got through would show in the comparisons
    // below.
    mdl.PunchThreshold = 9;
    {
        // The inner block ends the limit before the files are read back.
        testsupport::FileSizeLimit limit(3);
        QVERIFY(!CardSetSave(mdl));
    }
    QCOMPARE(env.readFile(QStringLiteral("SeidSet.ini")), QByteArray("4,#TRUE#\r\n"));
    QCOMPARE(env.readFile(QStringLiteral("Pk98setUp.ini")), settings);
    // A failed save must not leave entries with ".~" in their names either.
    QCOMPARE(testsupport::entriesIn(env.home()).filter(QStringLiteral(".~")), QStringList());
}

void TestCard::storedSettings_data()
{
    QTest::addColumn<QString>("readCard");
    QTest::addColumn<QString>("z499");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("readAll");
    QTest::addColumn<QString>("storedCard"); // after the load
    QTest::addColumn<QString>("storedZ");
    QTest::newRow("kept") << " 3"
                          << "True" << 3 << true << " 3"
                          << "True";
    // An unusable threshold resets both settings: the stored "True" is dropped and "False" written
    // back.
    QTest::newRow("zero") << "0"
                          << "True" << 6 << false << " 6"
                          << "False";
    QTest::newRow("text") << "abc"
                          << "False" << 6 << false << " 6"
                          << "False";
    // Only zero and text fall back to 6; 12 is kept without being cut to 9.
    QTest::newRow("above 9 unchanged") << " 12"
                                       << "False" << 12 << false << " 12"
                                       << "False";
    // A missing or unknown flag becomes False and is written back, while the valid threshold
    // stays.
    QTest::newRow("flag missing") << " 5"
                                  << "" << 5 << false << " 5"
                                  << "False";
    QTest::newRow("flag garbage") << " 5"
                                  << "yes" << 5 << false << " 5"
                                  << "False";
}

void TestCard::storedSettings()
{
    QFETCH(QString, readCard);
    QFETCH(QString, z499);
    QFETCH(int, threshold);
    QFETCH(bool, readAll);
    QFETCH(QString, storedCard);
    QFETCH(QString, storedZ);
    testsupport::TestEnv env;
    // PutIniString is given no path, so the test environment has to be set up before it.
    common::mdlTryal::PutIniString("Pk98Hwnd", "ReadCard", readCard);
    // An empty flag leaves the key out of the file, which is the "flag missing" case.
    if (!z499.isEmpty())
        common::mdlTryal::PutIniString("Pk98Hwnd", "Z499over", z499);
    CompetitionState mdl;
    mdl.SettingsFolder = env.home().toStdString() + "/";
    QVERIFY(CardSetLoad(mdl));
    QCOMPARE(mdl.PunchThreshold, threshold);
    QCOMPARE(mdl.ReadAllBibs, readAll);
    // The files are checked after the load, because CardSetLoad also repairs what it could not
    // use.
    QCOMPARE(ini(env, "ReadCard"), storedCard);
    QCOMPARE(ini(env, "Z499over"), storedZ);
}

QTEST_GUILESS_MAIN(TestCard)
#include "tst_scoring_card.moc"

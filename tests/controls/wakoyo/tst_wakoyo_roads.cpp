// Every road into the era date box's three boxes and the era table dialog's boxes keeps their key
// rules: typed, pasted (Ctrl+V, Shift+Insert, the context menu where the box has one), the middle
// button's paste of the X selection and a drop all leave what typing leaves, and the era file
// gets it.
#include "TestSupport.h"
#include "TextRoads.h"
#include "XDesktop.h"
#include "controls/wakoyo/Us6NenGow.h"
#include "controls/wakoyo/frmUs6NenList.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace wakoyo;
using textroads::Road;

class TestWakoyoRoads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { ModUs6::SkipReSetOnce() = false; }
    void cleanup() { ModUs6::EraStartDates() = StartDates{}; }
    void dateBoxesTakeDigitsOnly_data();
    void dateBoxesTakeDigitsOnly();
    void eraTableBoxesKeepTheirRules_data();
    void eraTableBoxesKeepTheirRules();
};

void TestWakoyoRoads::initTestCase()
{
    QVERIFY2(textroads::middleClickPastes(), "the X desktop keeps no selection");
}

void TestWakoyoRoads::dateBoxesTakeDigitsOnly_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("beeps"); // as typing gives: a key the boxes do not take is silent
    QTest::addColumn<int>("road");
    struct Case
    {
        const char *what;
        int box;
        QString text, kept;
        int beeps;
    };
    const Case cases[] = {
        {"year, letters", 0, "AB", "", 0},
        {"month, a digit and a letter", 1, "1Z", "1", 0},
        {"day, extension kanji", 2, QStringLiteral("\U00020BB7"), "", 0},
        {"day, minus", 2, "-6", "6", 0},
    };
    for (const Case &c : cases)
        for (Road road : textroads::kRoads)
            QTest::addRow("%s, %s", c.what, textroads::roadName(road))
                << c.box << c.text << c.kept << c.beeps << int(road);
}

void TestWakoyoRoads::dateBoxesTakeDigitsOnly()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(int, beeps);
    QFETCH(int, road);
    testsupport::MsgBoxRecorder rec;
    QWidget win;
    auto *layout = new QVBoxLayout(&win);
    auto *date = new Us6NenGow(&win);
    date->setMinimumWidth(180);
    layout->addWidget(date);
    win.show();
    QApplication::setActiveWindow(&win);
    QVERIFY(QTest::qWaitForWindowActive(&win, testsupport::kWaitMs));
    QLineEdit *edit = date->txtReki(box);
    // The boxes keep no context menu of their own: that road alone delivers nothing and leaves
    // the box as it was; every other road delivers.
    const bool refuses = Road(road) == Road::ContextMenu;
    if (refuses)
        kept.clear();
    QCOMPARE(textroads::enter(edit, Road(road), text), !refuses);
    QCOMPARE(edit->text(), kept);
    QVERIFY(!date->YyMmDd().contains(QChar(0xFFFD)));
    // Every road gives the beeps typing gives: a key the box does not take is swallowed without
    // a word; the refused road gives no beep.
    QCOMPARE(rec.beeps(), refuses ? 0 : beeps);
    QCOMPARE(rec.count(), 0);
}

void TestWakoyoRoads::eraTableBoxesKeepTheirRules_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("road");
    struct Case
    {
        const char *what;
        const char *box;
        QString text, kept;
        int beeps; // by every road, as typing gives
    };
    // A key outside the box's keys, and one past the name's two places (an emoji takes two), is
    // swallowed without a word; a character code page 932 lacks, and a date's eleventh, beeps.
    const Case cases[] = {
        {"key, X", "key", "X", "", 0},
        {"key, a letter and a digit", "key", "q7", "Q", 0},
        {"key, a question mark", "key", "?", "", 0},
        {"name, emoji", "name", QStringLiteral("新\U0001F600"), QStringLiteral("新"), 0},
        {"date, letters", "date", "2019AB", "2019", 0},
        // The length is the rule's: a refused character does not take a place of the ten or two.
        {"date, a letter before ten characters", "date", "a2020/01/01", "2020/01/01", 0},
        {"date, past ten characters", "date", "2020/01/012", "2020/01/01", 1},
        {"name, extension kanji before a name", "name", QStringLiteral("\U00020BB7令"),
         QStringLiteral("令"), 1},
        {"name, past two characters", "name", QStringLiteral("令和元"), QStringLiteral("令和"), 0},
    };
    for (const Case &c : cases)
        for (Road road : textroads::kRoads)
            QTest::addRow("%s, %s", c.what, textroads::roadName(road))
                << QString::fromLatin1(c.box) << c.text << c.kept << c.beeps << int(road);
}

// Row 3 of the table (令和) emptied, the text brought into one box by the road; the key row is
// applied and the file holds the key.
void TestWakoyoRoads::eraTableBoxesKeepTheirRules()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(int, beeps);
    QFETCH(int, road);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    frmUs6NenList dlg;
    dlg.FileChek = false;
    dlg.RekiDefault = 2;
    dlg.m_NenFileName = env.file("RaceNenFile.Ymd");
    dlg.openList();
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QVERIFY(QTest::qWaitForWindowActive(&dlg, testsupport::kWaitMs));
    QLineEdit *edit = box == QLatin1String("key")    ? dlg.txtRekiKey[3]
                      : box == QLatin1String("name") ? dlg.txtWareki[3]
                                                     : dlg.txtSeiReki[3];
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QString());
    const int beepsBefore = rec.beeps();
    // These boxes refuse no road: each road delivers, so a road that brought nothing cannot pass
    // for a row whose box stays empty.
    QVERIFY(textroads::enter(edit, Road(road), text));
    QCOMPARE(edit->text(), kept);
    QCOMPARE(rec.beeps() - beepsBefore, beeps);
    QCOMPARE(rec.count(), 0);
    if (box == QLatin1String("key") && !kept.isEmpty()) {
        QTest::mouseClick(dlg.Command1[0], Qt::LeftButton); // apply
        QCOMPARE(rec.count(), 0);
        QVERIFY(env.readFile("RaceNenFile.Ymd")
                    .contains(testsupport::cp932("\"令和\",\"2019/05/01\",\"" + kept + "\"\r\n")));
    }
}

TRIAL_TEST_MAIN_ON_X_DESKTOP(TestWakoyoRoads)
#include "tst_wakoyo_roads.moc"

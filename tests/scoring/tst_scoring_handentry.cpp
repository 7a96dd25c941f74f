// Hand entry on the scoring main window: marks and penalties typed into the score card with key
// events, the lap buttons and row clicks, the card-correction modes, the scoring toolbar, the
// overall penalty boxes and the disqualification box.
#include "CardMessage.h"
#include "EventFileBuilder.h"
#include "FreshLoadCompare.h"
#include "MainWindowFixture.h"
#include "ModalWindow.h"
#include "TestSupport.h"

#include "MainWindowUi.h"
#include "common/EventFile.h"
#include "platform/Grid.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/fomTrComMain.h"
#include "scoring/keys/MarkKeys.h"
#include "scoring/keys/ScoreEntry.h"
#include "scoring/scorecard/RiderScoreCard.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

using namespace scoring;
using platform::MsgIcon;
using platform::MsgResult;
using scoringtest::ui;

namespace {

using mainwindowfixture::writeMasters;

// Class IA in slot 0 (3 laps, 10 sections) and class IB in slot 1 (4 laps, 10 sections).
// IA: bib 5 no laps; bib 7 two laps with lap 2 ordered by hand (10003); bib 9 retired before the
// start in lap 1; bib 11 two laps of 50 points. IB: bib 21 no laps.
testsupport::EventFileBuilder meeting()
{
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 3, 10).slot(1, 2, 4, 10);
    b.rider(QStringLiteral("山田 一郎")).inClass(1, 5);
    b.rider(QStringLiteral("鈴木 二郎"))
        .inClass(1, 7)
        .lap(1, "0012300000")
        .lap(2, "0000500000")
        .lapOrder(2, 10003)
        .lapPenalties(2, 4, 0);
    b.rider(QStringLiteral("佐藤 三郎")).inClass(1, 9).lap(1, "RRRRRRRRRR");
    b.rider(QStringLiteral("田中 四郎")).inClass(2, 21);
    b.rider(QStringLiteral("高橋 五郎")).inClass(1, 11).lap(1, "5555555555").lap(2, "5555555555");
    return b;
}

// The main window with the meeting open, shown offscreen.
struct Window
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    QString path;
    std::unique_ptr<fomTrComMain> w;

    explicit Window(const testsupport::EventFileBuilder &b = meeting())
    {
        cardmessage::noSerialPorts(env.file("Pk98setUp.ini"), env.file("nodev"));
        writeMasters(env);
        path = b.write(env.file("VekData/meet.vek"));
        w = std::make_unique<fomTrComMain>();
        w->show();
        if (!w->Form_Load(path))
            qFatal("start-up failed");
        // The operator picks the first class.
        ui(*w).cmdClass[1]->click();
        boxes.clear();
    }

    platform::Grid &card() { return ui(*w).grids.MSFlexGrid1; }
    ScoreEntry &entry() { return *ui(*w).scoreEntry(); }
    QAction *button(const char *key)
    {
        return ui(*w).tolBarScor->findChild<QAction *>(QString::fromLatin1(key));
    }
    // Selects the rider of class-list row `row` (1-based) of the shown class with the rider
    // up-down, as the operator does; the first rider of the list has the highest value.
    void selectRow(int row)
    {
        const int value = ui(*w).mdl.RidersPerClass[ui(*w).mdl.CurrentClassSlot] - row;
        if (ui(*w).updRider->value() != value)
            ui(*w).updRider->setValue(value);
        if (ui(*w).form.SelectedRowPerClass[ui(*w).mdl.CurrentClassSlot] != row - 1)
            qFatal("rider %d not selected", row);
    }
    void manualEntryOn() { entry().tolBarScor_ButtonClick(QStringLiteral("KeyUnLock")); }
    // Makes the window large enough to click on the score card and waits until the card is laid
    // out at that size with the cell (row, col) whole inside its view; the cell's rectangle.
    QRect cellToClick(int row, int col)
    {
        w->resize(1200, 800);
        platform::GridView *v = ui(*w).MSFlexGrid1;
        QRect cell;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(
                w->size() == QSize(1200, 800) &&
                    !(cell = v->visualRect(card().index(row, col))).isEmpty() &&
                    v->viewport()->rect().contains(cell),
                testsupport::kWaitMs);
        }();
        return cell;
    }
    void at(int row, int col) { card().setCurrentCell(row, col); }
    void type(const QString &text) { testsupport::typeText(ui(*w).MSFlexGrid1, text); }
    QString rowText(int row, int firstCol, int lastCol)
    {
        QString s;
        for (int c = firstCol; c <= lastCol; ++c)
            s += card().textMatrix(row, c).isEmpty() ? QStringLiteral("_")
                                                     : card().textMatrix(row, c);
        return s;
    }
    common::RiderRecord record(int recordNo)
    {
        common::RiderRecord r;
        common::readRider(path, recordNo, r);
        return r;
    }
    QByteArray fileBytes()
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace

class TstHandEntry : public QObject
{
    Q_OBJECT
private slots:
    void init() { mainWindowHooks() = MainWindowHooks{}; }

    void markKeys_data();
    void markKeys();
    void sectionCorrection_data();
    void sectionCorrection();

    void typedMarksFillTheCard();
    void startRetirementOnlyInFirstSection();
    void retirementFillsLaterLaps();
    void penaltyCellsTakeThreeDigits();
    void keysOutsideTheClassAreIgnored();
    void inputMethodCommitsAreTyped();
    void currentCellStaysOnTheCard_data();
    void currentCellStaysOnTheCard();
    void lapButtonsAndRowClicks();
    void sectionMarkForUnreadableCard();
    void lapChosenForUnreadableCard();
    void retiredRiderRefusedWhileCorrecting();
    void cardSectionTypedOnTheCard();

    void henGentenSwitchesManualEntry();
    void penaltyBoxKeys();
    void penaltiesSavedAfterLastLap();
    void penaltiesSaveCancelledWritesNothing();
    void penaltiesSavedBeforeFirstLap();

    void typedLapRegistered();
    void typedLapCancelledWritesNothing();
    void notSaveRestoresTheCard();
    void typedPenaltiesLoseTheirRed_data();
    void typedPenaltiesLoseTheirRed();
    void saveGenRegistersTypedMarks();
    void saveGenEntersLaps_data();
    void saveGenEntersLaps();
    void enterOnCardSavesPenaltyBoxes();
    void disqualificationBox();
    void classListPointsAtTheShownRider();
    void classListAfterTieBreak();
};

// ---------------------------------------------------------------------------------------------
// The key list and the card-record corrections.

void TstHandEntry::markKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("mark"); // empty: no mark
    const char *const rows[][2] = {
        {"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"5", "5"}, {"4", ""},
        {"9", ""},  {"E", "E"}, {"e", "E"}, {"ｲ", "E"}, {"-", "-"}, {"ﾎ", "-"},
        {"R", "R"}, {"r", "R"}, {"ｽ", "R"}, {"X", "X"}, {"x", "X"}, {"ｻ", "X"},
        {" ", " "}, {"*", "*"}, {"ｹ", "*"}, {"A", ""},  {"ｱ", ""},  {"/", ""},
    };
    for (const auto &r : rows)
        QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]);
}

void TstHandEntry::markKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, mark);
    const auto key = keys::lookupMarkKey(typed.at(0));
    QCOMPARE(key.has_value(), !mark.isEmpty());
    if (key) {
        QCOMPARE(QString(key->mark), mark);
        QCOMPARE(keys::kMarkKeyList.at(key->index).toUpper(), typed.at(0).toUpper());
    }
}

void TstHandEntry::sectionCorrection_data()
{
    QTest::addColumn<int>("lap");
    QTest::addColumn<int>("section"); // 0-based
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("marks"); // positions 20..139 after the write, "|" between sections

    // Every section starts "00900" (a "2") and section 3 "99999".
    const QString start = QStringLiteral("00900|00900|00900|99999|00900|");
    const QString rest = QStringLiteral("00900|").repeated(15);
    QTest::newRow("2 in section 4")
        << 1 << 3 << "2" << true << start.left(18) + "00900|00900|" + rest;
    QTest::newRow("5") << 1 << 3 << "5" << true << start.left(18) + "00009|00900|" + rest;
    QTest::newRow("0") << 1 << 3 << "0" << true << start.left(18) + "90000|00900|" + rest;
    QTest::newRow("E") << 1 << 3 << "E" << true << start.left(18) + "0000E|00900|" + rest;
    QTest::newRow("kana escape") << 1 << 3 << "ｲ" << true << start.left(18) + "0000E|00900|" + rest;
    QTest::newRow("X") << 1 << 3 << "x" << true << start.left(18) + "X0000|00900|" + rest;
    QTest::newRow("blank") << 1 << 3 << " " << true << start.left(18) + " 0000|00900|" + rest;
    QTest::newRow("*") << 1 << 3 << "ｹ" << true << start.left(18) + "*0000|00900|" + rest;
    QTest::newRow("- to the last section")
        << 2 << 3 << "-" << true << start.left(18) + QStringLiteral("0000-|").repeated(17);
    QTest::newRow("R in section 1 of lap 1")
        << 1 << 0 << "R" << true << QStringLiteral("0000R|").repeated(20);
    QTest::newRow("R in section 4 refused")
        << 1 << 3 << "R" << false << start.left(18) + "00000|00900|" + rest;
    QTest::newRow("R in lap 2 refused")
        << 2 << 0 << "ｽ" << false << "00000|" + start.mid(6, 12) + "99999|00900|" + rest;
}

void TstHandEntry::sectionCorrection()
{
    QFETCH(int, lap);
    QFETCH(int, section);
    QFETCH(QString, typed);
    QFETCH(bool, written);
    QFETCH(QString, marks);
    std::string record(19, '1');
    for (int s = 0; s < keys::kCardSections; ++s)
        record += s == 3 ? "99999" : "00900", record += '7';
    record.resize(138);
    const auto key = keys::lookupMarkKey(typed.at(0));
    QVERIFY(key);
    QCOMPARE(keys::writeSectionCorrection(record, section, *key, lap), written);
    QString got;
    for (int s = 0; s < keys::kCardSections; ++s)
        got += QString::fromStdString(record.substr(std::size_t(6 * s + 19), 5)) + "|";
    QCOMPARE(got, marks);
    // Nothing but the section marks changes.
    QCOMPARE(QString::fromStdString(record.substr(0, 19)), QString(19, QLatin1Char('1')));
    for (int s = 0; s < keys::kCardSections - 1; ++s)
        QCOMPARE(record[std::size_t(6 * s + 24)], '7');
}

// ---------------------------------------------------------------------------------------------
// Typing on the score card.

void TstHandEntry::typedMarksFillTheCard()
{
    Window t;
    const QByteArray before = t.fileBytes();
    t.selectRow(1);
    QAction *lock = t.button("KeyLock");
    QVERIFY(lock->isChecked());
    // Locked: the card takes no keys.
    t.at(1, 2);
    t.type("3");
    QCOMPARE(t.card().textMatrix(1, 2), QString());
    QVERIFY(!ui(*t.w).form.CardChanged);

    t.manualEntryOn();
    QVERIFY(ui(*t.w).MSFlexGrid1->isEnabled());
    t.card().setTextMatrix(1, 24, "12 ");
    t.card().setTextMatrix(1, 25, "3 ");
    t.at(1, 2);
    t.type("0123ｲe");
    QCOMPARE(t.card().col(), 8);
    t.type("4"); // no mark: nothing written, the cell stays
    QCOMPARE(t.card().col(), 8);
    QCOMPARE(t.card().textMatrix(1, 8), QString());
    t.type("ｻxｹ5");
    QCOMPARE(t.rowText(1, 2, 11), QStringLiteral("0123EEXX*5"));
    for (int c = 2; c <= 11; ++c)
        QCOMPARE(t.card().cellForeColor(1, c), qint64(255));
    // The current cell moved on past the last section; the lap's points and cleans are gone.
    QCOMPARE(t.card().col(), 12);
    QCOMPARE(t.card().textMatrix(1, 24), QString());
    QCOMPARE(t.card().textMatrix(1, 25), QString());
    QVERIFY(ui(*t.w).form.CardChanged);
    QVERIFY(!lock->isEnabled());
    QVERIFY(!ui(*t.w).HenGenten->isEnabled());
    QVERIFY(!ui(*t.w).SyumokuClassSet->isEnabled());
    QCOMPARE(int(ui(*t.w).form.FirstEditedLap), 1);
    QCOMPARE(int(ui(*t.w).form.LastEditedLap), 1);
    // Nothing reaches the file before Enter.
    QCOMPARE(t.fileBytes(), before);
    QCOMPARE(t.boxes.count(), 0);
}

void TstHandEntry::startRetirementOnlyInFirstSection()
{
    Window t;
    t.selectRow(1);
    t.manualEntryOn();
    t.card().setTextMatrix(1, 24, "12 ");
    const bool lockEnabled = t.button("KeyLock")->isEnabled();
    const QString refusal =
        QStringLiteral("スタート前リタイアは\r１セクション　１ラップ目のみ\r入力できます");
    for (const QPoint &cell : {QPoint(3, 1), QPoint(2, 2), QPoint(5, 3)}) {
        t.at(cell.y(), cell.x());
        t.type(cell.y() == 2 ? "ｽ" : "r");
        QCOMPARE(t.boxes.count(), 1);
        QCOMPARE(t.boxes.last().text, refusal);
        QCOMPARE(t.boxes.last().title, QStringLiteral("PK98"));
        QCOMPARE(t.boxes.last().icon, MsgIcon::Critical);
        t.boxes.clear();
        // Nothing changed: no mark, not even an edit begun.
        QCOMPARE(t.card().textMatrix(cell.y(), cell.x()), QString());
        QCOMPARE(t.card().cellForeColor(cell.y(), cell.x()), qint64(0));
        QCOMPARE(t.card().col(), cell.x());
        QVERIFY(!ui(*t.w).form.CardChanged);
        QCOMPARE(t.button("KeyLock")->isEnabled(), lockEnabled);
    }
    QCOMPARE(t.card().textMatrix(1, 24), QStringLiteral("12 "));

    // Section 1 of lap 1: every section of every lap of the class, in red.
    t.at(1, 2);
    t.type("ｽ");
    QCOMPARE(t.boxes.count(), 0);
    for (int lap = 1; lap <= 3; ++lap) {
        QCOMPARE(t.rowText(lap, 2, 11), QStringLiteral("RRRRRRRRRR"));
        QCOMPARE(t.card().textMatrix(lap, 12), QString());
        for (int c = 2; c <= 11; ++c)
            QCOMPARE(t.card().cellForeColor(lap, c), qint64(255));
    }
    QCOMPARE(t.rowText(4, 2, 3), QStringLiteral("__"));
    QCOMPARE(t.card().row(), 1);
    QCOMPARE(t.card().col(), 11);
}

void TstHandEntry::retirementFillsLaterLaps()
{
    Window t;
    ui(*t.w).cmdClass[2]->click(); // IB: 4 laps, 10 sections
    t.selectRow(1);
    t.manualEntryOn();
    t.at(2, 2);
    t.type("13");
    t.type("ﾎ");
    QCOMPARE(t.rowText(1, 2, 11), QStringLiteral("__________"));
    QCOMPARE(t.rowText(2, 2, 11), QStringLiteral("13--------"));
    QCOMPARE(t.rowText(3, 2, 11), QStringLiteral("----------"));
    QCOMPARE(t.rowText(4, 2, 11), QStringLiteral("----------"));
    for (int lap = 2; lap <= 4; ++lap)
        for (int c = 2; c <= 11; ++c)
            QCOMPARE(t.card().cellForeColor(lap, c), qint64(255));
    QCOMPARE(t.rowText(3, 12, 12), QStringLiteral("_"));
    QCOMPARE(t.card().row(), 2);
    QCOMPARE(t.card().col(), 11);
    QCOMPARE(int(ui(*t.w).form.CurrentSection), 2);
}

void TstHandEntry::penaltyCellsTakeThreeDigits()
{
    Window t;
    t.selectRow(1);
    t.manualEntryOn();
    t.at(1, 22);
    t.type("120");
    QCOMPARE(t.card().textMatrix(1, 22), QStringLiteral("120"));
    t.type("5");
    QCOMPARE(t.card().textMatrix(1, 22), QStringLiteral("120"));
    t.type("aE-");
    QCOMPARE(t.card().textMatrix(1, 22), QStringLiteral("120"));
    t.type(" ");
    QCOMPARE(t.card().textMatrix(1, 22), QString());
    QCOMPARE(t.card().cellForeColor(1, 22), qint64(255));
    QVERIFY(ui(*t.w).form.CardChanged);

    t.at(2, 23);
    t.type("7");
    QCOMPARE(t.card().textMatrix(2, 23), QStringLiteral("7"));
    QTest::keyClick(ui(*t.w).MSFlexGrid1, Qt::Key_Delete);
    QCOMPARE(t.card().textMatrix(2, 23), QString());
    QCOMPARE(int(ui(*t.w).form.FirstEditedLap), 2);
    t.type("88");
    QTest::keyClick(ui(*t.w).MSFlexGrid1, Qt::Key_Backspace);
    QCOMPARE(t.card().textMatrix(2, 23), QString());
    QCOMPARE(t.card().col(), 23);
}

void TstHandEntry::keysOutsideTheClassAreIgnored()
{
    Window t;
    t.selectRow(1);
    t.manualEntryOn();
    // Section 11 of a 10-section class.
    t.at(1, 12);
    t.type("3ｲ-");
    QCOMPARE(t.card().textMatrix(1, 12), QString());
    QVERIFY(!ui(*t.w).form.CardChanged);
    QCOMPARE(t.card().col(), 12);
    // A key that is no mark on a section starts no edit and leaves no edited range.
    t.at(1, 3);
    t.type("4A/");
    QVERIFY(!ui(*t.w).form.CardChanged);
    QCOMPARE(int(ui(*t.w).form.FirstEditedLap), 0);
    QCOMPARE(int(ui(*t.w).form.LastEditedLap), 0);
}

void TstHandEntry::inputMethodCommitsAreTyped()
{
    Window t;
    t.selectRow(1);
    t.manualEntryOn();
    t.at(2, 2);
    // Kana committed by an input method count as typed keys, one by one.
    testsupport::commitText(ui(*t.w).MSFlexGrid1, QStringLiteral("ｲｻ4ｹ"), QStringLiteral("ｲ"));
    QCOMPARE(t.rowText(2, 2, 5), QStringLiteral("EX*_"));
    QCOMPARE(t.card().col(), 5);
    QVERIFY(ui(*t.w).form.CardChanged);
}

void TstHandEntry::currentCellStaysOnTheCard_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("keptRow");
    QTest::addColumn<int>("keptCol");
    QTest::newRow("lap label") << 2 << 0 << 2 << 2;
    QTest::newRow("rank") << 1 << 1 << 1 << 2;
    QTest::newRow("points") << 2 << 24 << 2 << 23;
    QTest::newRow("cleans") << 3 << 25 << 3 << 23;
    QTest::newRow("lap 4 of a 3-lap class") << 4 << 5 << 3 << 5;
    QTest::newRow("inside") << 2 << 22 << 2 << 22;
}

void TstHandEntry::currentCellStaysOnTheCard()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, keptRow);
    QFETCH(int, keptCol);
    Window t;
    t.manualEntryOn();
    t.at(row, col);
    QCOMPARE(t.card().row(), keptRow);
    QCOMPARE(t.card().col(), keptCol);
    QCOMPARE(int(ui(*t.w).form.CurrentLap), keptRow);
    // The arrow keys stop at the same edges.
    t.at(3, 23);
    QTest::keyClick(ui(*t.w).MSFlexGrid1, Qt::Key_Right);
    QTest::keyClick(ui(*t.w).MSFlexGrid1, Qt::Key_Down);
    QCOMPARE(t.card().row(), 3);
    QCOMPARE(t.card().col(), 23);
}

void TstHandEntry::lapButtonsAndRowClicks()
{
    Window t;
    t.selectRow(2);
    t.manualEntryOn();
    ui(*t.w).lapButtons[1]->trigger();
    QCOMPARE(int(ui(*t.w).form.CurrentLap), 2);
    QCOMPARE(t.card().row(), 2);
    QCOMPARE(ui(*t.w).lblClassName->text(), QStringLiteral("IA  2Lap"));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(ui(*t.w).lapButtons[k]->isChecked(), k == 1);

    // A click on a lap row selects that lap when the button goes down.
    platform::GridView *v = ui(*t.w).MSFlexGrid1;
    const QRect cell = t.cellToClick(3, 4);
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(int(ui(*t.w).form.CurrentLap), 3);
    QCOMPARE(t.card().row(), 3);
    QCOMPARE(t.card().col(), 4);
    QCOMPARE(ui(*t.w).lblClassName->text(), QStringLiteral("IA  3Lap"));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(ui(*t.w).lapButtons[k]->isChecked(), k == 2);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(t.card().rowSel(), 3);
    QCOMPARE(t.card().colSel(), 4);
}

// ---------------------------------------------------------------------------------------------
// Corrections of a card that could not be read.

void TstHandEntry::sectionMarkForUnreadableCard()
{
    Window t;
    t.selectRow(1);
    t.manualEntryOn();
    int decoded = 0;
    ui(*t.w).cardIntake()->steps().hooks().CardGentenRead = [&] { ++decoded; };
    auto pendSection = [&](int section) {
        ui(*t.w).form.TRDat = std::string(138, '0');
        ui(*t.w).form.CurrentLap = 1;
        ui(*t.w).form.CurrentSection = section;
        ui(*t.w).form.CorrectionColumn = std::uint8_t(section + 2);
        t.at(1, section + 2);
        ui(*t.w).form.PendingCorrection = "減点";
        t.card().setTextMatrix(1, section + 2, "?");
        t.card().setCellBackColor(1, section + 2, 12);
        t.card().setTextMatrix(1, 2, "0");
        t.card().setTextMatrix(1, 22, "3");
    };
    pendSection(3);
    // The cell of the unreadable section stays current; keys that are no marks do nothing.
    QTest::keyClick(ui(*t.w).MSFlexGrid1, Qt::Key_Right);
    ui(*t.w).lapButtons[1]->trigger();
    QCOMPARE(t.card().row(), 1);
    QCOMPARE(t.card().col(), 5);
    QCOMPARE(int(ui(*t.w).form.CurrentLap), 1);
    t.type("4A");
    QCOMPARE(decoded, 0);
    QCOMPARE(ui(*t.w).form.PendingCorrection, std::string("減点"));

    t.type("2");
    QCOMPARE(decoded, 1);
    QVERIFY(ui(*t.w).form.PendingCorrection.empty());
    QCOMPARE(QString::fromStdString(ui(*t.w).form.TRDat.substr(37, 5)), QStringLiteral("00900"));
    // The lap row is emptied for the decoding to fill again; the marked cell loses its colours.
    QCOMPARE(t.rowText(1, 2, 23), QString(22, QLatin1Char('_')));
    QCOMPARE(t.card().cellBackColor(1, 5), qint64(0));
    QVERIFY(!ui(*t.w).form.CardChanged);

    // "R" outside section 1 of lap 1: refused with the entry title; the section stays cleared
    // and the decoding runs again, asking once more.
    pendSection(3);
    ui(*t.w).form.TRDat.replace(37, 5, "99999");
    t.type("R");
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().title, QStringLiteral("PK98 入力"));
    QCOMPARE(t.boxes.last().icon, MsgIcon::Critical);
    QCOMPARE(QString::fromStdString(ui(*t.w).form.TRDat.substr(37, 5)), QStringLiteral("00000"));
    QCOMPARE(decoded, 2);

    pendSection(3);
    t.type("ﾎ");
    QCOMPARE(QString::fromStdString(ui(*t.w).form.TRDat.substr(37, 5)), QStringLiteral("0000-"));
    QCOMPARE(QString::fromStdString(ui(*t.w).form.TRDat.substr(133, 5)), QStringLiteral("0000-"));
    QCOMPARE(QString::fromStdString(ui(*t.w).form.TRDat.substr(31, 5)), QStringLiteral("00000"));
}

void TstHandEntry::lapChosenForUnreadableCard()
{
    Window t;
    t.selectRow(2); // two laps registered, both ranked
    t.manualEntryOn();
    ui(*t.w).form.TRDat = std::string(138, '0');
    ui(*t.w).form.TRDat[8] = '9';
    ui(*t.w).form.PendingCorrection = "ラップ";
    ui(*t.w).lapButtons[2]->trigger();
    QCOMPARE(QString::fromStdString(ui(*t.w).form.TRDat.substr(8, 4)), QStringLiteral("0090"));
    QCOMPARE(int(ui(*t.w).form.CurrentLap), 3);
    QCOMPARE(ui(*t.w).cardIntake()->txtTest()->toPlainText(),
             QString::fromStdString(ui(*t.w).form.TRDat));
    QCOMPARE(ui(*t.w).form.PendingCorrection, std::string("ラップ"));
    // While the lap is asked for, the rows beyond the class's laps can be reached; a click there
    // falls back to the class's last lap.
    const QRect cell = t.cellToClick(4, 5);
    QTest::mousePress(ui(*t.w).MSFlexGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(int(ui(*t.w).form.CurrentLap), 4);
    QCOMPARE(QString::fromStdString(ui(*t.w).form.TRDat.substr(8, 4)), QStringLiteral("0009"));
    QTest::mouseRelease(ui(*t.w).MSFlexGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(t.card().row(), 3);
    QCOMPARE(int(ui(*t.w).form.CurrentLap), 3);
    QVERIFY(ui(*t.w).lapButtons[2]->isChecked());
    QVERIFY(!ui(*t.w).lapButtons[3]->isChecked());
}

void TstHandEntry::retiredRiderRefusedWhileCorrecting()
{
    Window t;
    t.selectRow(3); // retired before the start: lap 1 done, no ranking row
    t.manualEntryOn();
    const int lapsDone = int(ui(*t.w).grids.flxTryShow[0].value(3, trycol::LapsDone));
    QVERIFY(lapsDone >= 1);
    QCOMPARE(int(ui(*t.w).grids.flxTryShow[0].value(3, trycol::FirstLapRow + lapsDone - 1)), 0);
    ui(*t.w).form.TRDat = std::string(138, '0');
    ui(*t.w).form.PendingCorrection = "減点";
    ui(*t.w).lapButtons[1]->trigger();
    QCOMPARE(ui(*t.w).form.PendingCorrection, std::string("ラップ"));
    const QString shown = ui(*t.w).lblErrMsg->text();
    QVERIFY(ui(*t.w).picCardErrMsg->isVisible());
    QVERIFY(shown.startsWith(QStringLiteral("(佐藤 三郎) 選手は、すでに「リタイア」")));
    QVERIFY(shown.contains(QStringLiteral("復活するには ") + QChar(0xFF10 + lapsDone) +
                           QStringLiteral(" ラップ目を削除するか")));
    QCOMPARE(QString::fromStdString(ui(*t.w).form.TRDat.substr(8, 4)), QStringLiteral("0000"));

    ui(*t.w).picCardErrMsg->hide();
    ui(*t.w).lblErrMsg->clear();
    const QRect cell = t.cellToClick(2, 3);
    QTest::mouseClick(ui(*t.w).MSFlexGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(ui(*t.w).form.PendingCorrection, std::string("失格"));
    QVERIFY(ui(*t.w).picCardErrMsg->isVisible());
    QCOMPARE(ui(*t.w).lblErrMsg->text(), shown);

    // Without a correction pending the same rider's laps can be chosen.
    ui(*t.w).form.PendingCorrection.clear();
    ui(*t.w).lapButtons[1]->trigger();
    QCOMPARE(int(ui(*t.w).form.CurrentLap), 2);
}

void TstHandEntry::cardSectionTypedOnTheCard()
{
    Window t;
    // A card of bib 5, lap 1, whose section 3 holds two marks: the panel asks for the mark.
    ui(*t.w).form.TRDat = mainwindowfixture::makeCard(5, 1, QStringLiteral("00?0000000"));
    ui(*t.w).cardIntake()->runCardSteps();
    QCOMPARE(ui(*t.w).form.PendingCorrection, std::string("減点"));
    QVERIFY(ui(*t.w).picCardErrMsg->isVisible());
    QVERIFY(ui(*t.w).MSFlexGrid1->isEnabled());
    QCOMPARE(t.card().row(), 1);
    QCOMPARE(t.card().col(), 4);
    // The escape typed as a kana key goes into the card record, and the section step runs again
    // to the confirmation.
    t.boxes.answer(MsgResult::Ok);
    t.type("ｲ");
    QVERIFY(ui(*t.w).form.PendingCorrection.empty());
    QCOMPARE(QString::fromStdString(ui(*t.w).form.TRDat.substr(31, 5)), QStringLiteral("0000E"));
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QVERIFY(!ui(*t.w).picCardErrMsg->isVisible());
    QCOMPARE(t.record(2).LapMarks[0].left(10), QByteArray("00E0000000"));
    QCOMPARE(ui(*t.w).grids.flxTryShow[0].textMatrix(1, trycol::LapsDone), QStringLiteral("1"));
}

// ---------------------------------------------------------------------------------------------
// The scoring toolbar and the overall penalty boxes.

void TstHandEntry::henGentenSwitchesManualEntry()
{
    Window t;
    t.selectRow(1);
    QAction *lock = t.button("KeyLock");
    QAction *unlock = t.button("KeyUnLock");
    QVERIFY(lock->isChecked());
    ui(*t.w).HenGenten->setEnabled(true);
    ui(*t.w).HenGenten->trigger();
    QVERIFY(unlock->isChecked());
    QVERIFY(!lock->isChecked());
    QVERIFY(ui(*t.w).MSFlexGrid1->isEnabled());
    QVERIFY(ui(*t.w).chk9100->isEnabled());
    QVERIFY(ui(*t.w).Frame1->isEnabled());
    QVERIFY(t.button("SaveGen")->isEnabled());
    QCOMPARE(ui(*t.w).HenGenten->text(), QStringLiteral("手入力を禁止"));
    t.at(1, 2);
    t.type("2");
    QCOMPARE(t.card().textMatrix(1, 2), QStringLiteral("2"));
    t.entry().tolBarScor_ButtonClick("NotSave");

    ui(*t.w).HenGenten->setEnabled(true);
    ui(*t.w).HenGenten->trigger();
    QVERIFY(lock->isChecked());
    QVERIFY(!unlock->isChecked());
    QVERIFY(!ui(*t.w).MSFlexGrid1->isEnabled());
    QVERIFY(!ui(*t.w).chk9100->isEnabled());
    QVERIFY(!ui(*t.w).Frame1->isEnabled());
    QCOMPARE(ui(*t.w).HenGenten->text(), QStringLiteral("減点,ペナルティを手入力"));
    t.at(1, 3);
    t.type("3");
    QCOMPARE(t.card().textMatrix(1, 3), QString());

    // The toolbar buttons themselves.
    unlock->setEnabled(true);
    unlock->trigger();
    QVERIFY(unlock->isChecked());
    QVERIFY(ui(*t.w).MSFlexGrid1->isEnabled());
    lock->setEnabled(true);
    lock->trigger();
    QVERIFY(lock->isChecked());
    QVERIFY(!ui(*t.w).MSFlexGrid1->isEnabled());
    // A key the toolbar does not know does nothing.
    t.entry().tolBarScor_ButtonClick("Other");
    QVERIFY(lock->isChecked());
}

void TstHandEntry::penaltyBoxKeys()
{
    Window t;
    t.selectRow(1);
    t.manualEntryOn();
    QLineEdit *p1 = ui(*t.w).txtPG[0];
    QAction *lock = t.button("KeyLock");

    p1->setText("7");
    p1->setCursorPosition(1);
    QTest::keyClick(p1, Qt::Key_Backspace);
    QCOMPARE(p1->text(), QStringLiteral("0"));
    QCOMPARE(p1->selectedText(), QStringLiteral("0"));
    QVERIFY(ui(*t.w).form.PenaltiesChanged);
    ui(*t.w).form.PenaltiesChanged = false;

    p1->setText("12");
    p1->setCursorPosition(2);
    QTest::keyClick(p1, Qt::Key_Backspace);
    QCOMPARE(p1->text(), QStringLiteral("1"));

    p1->setText("45");
    p1->selectAll();
    QTest::keyClick(p1, Qt::Key_Delete);
    QCOMPARE(p1->text(), QStringLiteral("0"));
    QVERIFY(!lock->isEnabled());
    QCOMPARE(p1->palette().color(QPalette::Text), QColor(Qt::red));

    // Letters are dropped, but the box is marked as edited all the same.
    t.entry().tolBarScor_ButtonClick("NotSave");
    ui(*t.w).HenGenten->setEnabled(true);
    lock->setEnabled(true);
    QCOMPARE(p1->palette().color(QPalette::Text), QColor(Qt::black));
    QVERIFY(!ui(*t.w).form.PenaltiesChanged);
    p1->setText("1");
    p1->setCursorPosition(1);
    testsupport::typeText(p1, "A");
    QCOMPARE(p1->text(), QStringLiteral("1"));
    QVERIFY(ui(*t.w).form.PenaltiesChanged);
    QVERIFY(!lock->isEnabled());
    QVERIFY(!ui(*t.w).HenGenten->isEnabled());
    testsupport::typeText(p1, "23");
    QCOMPARE(p1->text(), QStringLiteral("123"));
    testsupport::typeText(p1, "4");
    QCOMPARE(p1->text(), QStringLiteral("123"));

    // A click selects the first three characters.
    QTest::mouseClick(p1, Qt::LeftButton, {}, QPoint(2, p1->height() / 2));
    QCOMPARE(p1->selectedText(), QStringLiteral("123"));
}

void TstHandEntry::penaltiesSavedAfterLastLap()
{
    Window t;
    t.selectRow(2); // bib 7, laps 1 and 2, lap 2 ordered by hand (10003), time penalty 4
    const common::RiderRecord before = t.record(3);
    platform::Grid &lap1 = ui(*t.w).grids.rankingList(0, 1);
    platform::Grid &lap2 = ui(*t.w).grids.rankingList(0, 2);
    QCOMPARE(lap2.rows(), 3);
    const QString lap1Key = lap1.textMatrix(1, ridercol::CumulativeKey);
    t.manualEntryOn();
    t.card().setTextMatrix(2, 22, "4");
    t.card().setTextMatrix(2, 23, "6");
    testsupport::typeText(ui(*t.w).txtPG[0], "5");
    QVERIFY(ui(*t.w).form.PenaltiesChanged);
    t.boxes.answer(MsgResult::Ok);
    testsupport::typeText(ui(*t.w).txtPG[0], "\r");
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text, QStringLiteral(" 登録します。 入力した点数を確認！"));
    QCOMPARE(t.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QCOMPARE(t.boxes.last().buttons, platform::MsgButtons::OkCancel);

    // The record: the overall penalties, the last lap's penalties, the stamp, and lap 2's hand
    // order without the decision by hand (10003 becomes 3, as the lap is entered again); nothing
    // else.
    common::RiderRecord expected = before;
    expected.OverallPenalty = {5, 0};
    expected.LapTimePenalty[1] = 4;
    expected.LapAddedPenalty[1] = 6;
    expected.LapFixedOrder[1] = 3;
    const common::RiderRecord after = t.record(3);
    QCOMPARE(QByteArray(after.raw.data(), 512), QByteArray(expected.toBytes().data(), 512));

    // Lap 2 scored again with its penalties and its hand order 10003 passed on as 3; lap 1 as it
    // was.
    QCOMPARE(lap2.rows(), 3);
    QCOMPARE(lap2.textMatrix(1, ridercol::Bib).trimmed(), QStringLiteral("7"));
    QCOMPARE(lap2.textMatrix(1, ridercol::LapPoints), QStringLiteral("15"));
    QCOMPARE(lap2.textMatrix(1, ridercol::FixedOrder), QStringLiteral("3"));
    QCOMPARE(lap1.textMatrix(1, ridercol::CumulativeKey), lap1Key);
    QVERIFY(!ui(*t.w).form.PenaltiesChanged);
    QCOMPARE(ui(*t.w).txtPG[0]->palette().color(QPalette::Text), QColor(Qt::black));
    QVERIFY(ui(*t.w).lapButtons[1]->isChecked());
    QCOMPARE(int(ui(*t.w).form.CurrentLap), 2);
    // Enter empties a box whose value is 0.
    QCOMPARE(ui(*t.w).txtPG[1]->text(), QString());
}

void TstHandEntry::penaltiesSaveCancelledWritesNothing()
{
    Window t;
    t.selectRow(2);
    const QByteArray before = t.fileBytes();
    t.manualEntryOn();
    testsupport::typeText(ui(*t.w).txtPG[1], "9");
    t.boxes.answer(MsgResult::Cancel);
    t.entry().tolBarScor_ButtonClick("SaveGen");
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.fileBytes(), before);
    QVERIFY(!ui(*t.w).form.PenaltiesChanged);
    QCOMPARE(ui(*t.w).grids.rankingList(0, 2).rows(), 3);
}

void TstHandEntry::penaltiesSavedBeforeFirstLap()
{
    Window t;
    t.selectRow(1); // bib 5, no laps
    const common::RiderRecord before = t.record(2);
    t.manualEntryOn();
    t.card().setTextMatrix(3, 22, "2");
    ui(*t.w).chk9100->setChecked(false);
    testsupport::typeText(ui(*t.w).txtPG[1], "3");
    t.boxes.answer(MsgResult::Ok);
    t.entry().tolBarScor_ButtonClick("SaveGen");
    QCOMPARE(t.boxes.count(), 1);
    common::RiderRecord expected = before;
    expected.OverallPenalty = {0, 3};
    expected.LapTimePenalty[2] = 2;
    expected.RegulationStamp = t.record(3).RegulationStamp;
    const common::RiderRecord after = t.record(2);
    QCOMPARE(QByteArray(after.raw.data(), 512), QByteArray(expected.toBytes().data(), 512));
    const platform::Grid &list = ui(*t.w).grids.flxTryShow[0];
    QCOMPARE(list.textMatrix(1, trycol::FirstLap), QStringLiteral("⇒"));
    QCOMPARE(list.cellBackColor(1, trycol::Bib), qint64(0));
}

// ---------------------------------------------------------------------------------------------
// Registration of typed laps, discarding and disqualifying, through the score card.

void TstHandEntry::typedLapRegistered()
{
    Window t;
    // The operator picks the first rider (bib 5, no laps) and switches manual entry on.
    ui(*t.w).cmdClass[1]->click();
    t.selectRow(1);
    QCOMPARE(ui(*t.w).txtRider[1]->text().trimmed(), QStringLiteral("5"));
    t.button("KeyUnLock")->trigger();
    QVERIFY(ui(*t.w).MSFlexGrid1->isEnabled());
    const QRect first = t.cellToClick(1, 2);
    QTest::mouseClick(ui(*t.w).MSFlexGrid1->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(t.card().row(), 1);
    QCOMPARE(t.card().col(), 2);
    t.type("01ｲｻｹ4235ex");
    QCOMPARE(t.rowText(1, 2, 11), QStringLiteral("01EX*235EX"));
    t.at(1, 22);
    t.type("8");
    t.boxes.answer(MsgResult::Ok);
    t.type("\r");
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text, QStringLiteral(" 登録します。 入力した点数を確認！"));
    QCOMPARE(t.boxes.last().title, QStringLiteral("PK98 登録確認"));

    // The file: the lap's marks and its time penalty.
    const common::RiderRecord r = t.record(2);
    QCOMPARE(r.LapMarks[0], QByteArray("01EX*235EX          "));
    QCOMPARE(int(r.LapTimePenalty[0]), 8);
    QVERIFY(r.lapRegistered(1));
    QVERIFY(!r.lapRegistered(2));
    // The rankings: the rider has a row in lap 1 and has done one lap.
    const platform::Grid &lap1 = ui(*t.w).grids.rankingList(0, 1);
    int row = -1;
    for (int i = 1; i < lap1.rows(); ++i)
        if (lap1.textMatrix(i, ridercol::Bib).trimmed() == QStringLiteral("5"))
            row = i;
    QVERIFY(row >= 1);
    // 0+1+5+10+20+2+3+5+5+10 = 61 points, 20 of them special, and 8 of time penalty.
    QCOMPARE(lap1.textMatrix(row, ridercol::LapPoints), QStringLiteral("49"));
    QCOMPARE(lap1.textMatrix(row, ridercol::LapCleans), QStringLiteral("1"));
    const platform::Grid &list = ui(*t.w).grids.flxTryShow[0];
    QCOMPARE(list.textMatrix(1, trycol::LapsDone), QStringLiteral("1"));
    QCOMPARE(int(list.value(1, trycol::FirstLapRow)), row);
    // The card shows the registered lap again, without red marks; the edit is over.
    QCOMPARE(t.rowText(1, 2, 11), QStringLiteral("01EX*235EX"));
    QCOMPARE(t.card().cellForeColor(1, 2), qint64(0));
    QVERIFY(!ui(*t.w).form.CardChanged);
    QCOMPARE(int(ui(*t.w).form.FirstEditedLap), 0);
    QVERIFY(t.button("KeyLock")->isEnabled());
}

void TstHandEntry::typedLapCancelledWritesNothing()
{
    Window t;
    ui(*t.w).cmdClass[1]->click();
    t.selectRow(1);
    const QByteArray before = t.fileBytes();
    t.button("KeyUnLock")->trigger();
    t.at(1, 2);
    t.type("0000000000");
    t.boxes.answer(MsgResult::Cancel);
    t.type("\r");
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.fileBytes(), before);
    QCOMPARE(t.rowText(1, 2, 11), QString(10, QLatin1Char('_')));
}

void TstHandEntry::notSaveRestoresTheCard()
{
    Window t;
    ui(*t.w).cmdClass[1]->click();
    // The second rider of the list: bib 7, laps 1 and 2.
    t.selectRow(2);
    QCOMPARE(ui(*t.w).txtRider[1]->text().trimmed(), QStringLiteral("7"));
    const QString lap1 = t.rowText(1, 2, 11);
    QCOMPARE(lap1, QStringLiteral("0012300000"));
    const QByteArray before = t.fileBytes();
    t.button("KeyUnLock")->trigger();
    t.at(1, 2);
    t.type("55");
    t.at(2, 23);
    t.type("9");
    QVERIFY(ui(*t.w).form.CardChanged);
    // A pending edit keeps the class and rider where they are.
    ui(*t.w).cmdClass[1]->click();
    QVERIFY(t.boxes.beeps() > 0);
    QCOMPARE(t.rowText(1, 2, 3), QStringLiteral("55"));

    QAction *notSave = t.button("NotSave");
    QVERIFY(notSave->isEnabled());
    notSave->trigger();
    QCOMPARE(t.rowText(1, 2, 11), lap1);
    QCOMPARE(t.card().textMatrix(2, 23), QString());
    QCOMPARE(t.card().textMatrix(2, 22), QStringLiteral("4"));
    QCOMPARE(t.card().cellForeColor(1, 2), qint64(0));
    QVERIFY(!ui(*t.w).form.CardChanged);
    QCOMPARE(int(ui(*t.w).form.FirstEditedLap), 0);
    QCOMPARE(int(ui(*t.w).form.LastEditedLap), 0);
    QVERIFY(t.button("KeyLock")->isEnabled());
    QCOMPARE(t.fileBytes(), before);
    QCOMPARE(t.boxes.count(), 0);
}

void TstHandEntry::typedPenaltiesLoseTheirRed_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("Enter, OK") << QStringLiteral("ok");
    QTest::newRow("Enter, Cancel") << QStringLiteral("cancel");
    QTest::newRow("NotSave") << QStringLiteral("notsave");
}

// Time and added penalties typed into the card are red only while the edit lasts: however it
// ends, the card shows them (and the next rider's) in the default colour.
void TstHandEntry::typedPenaltiesLoseTheirRed()
{
    QFETCH(QString, end);
    Window t;
    ui(*t.w).cmdClass[1]->click();
    t.selectRow(2);
    t.button("KeyUnLock")->trigger();
    // Lap 2 holds a time penalty of 4: a blank empties the cell first.
    t.at(2, 22);
    t.type(" 6");
    t.at(2, 23);
    t.type("3");
    QCOMPARE(t.card().cellForeColor(2, 22), qint64(255));
    QCOMPARE(t.card().cellForeColor(2, 23), qint64(255));
    if (end == QLatin1String("notsave")) {
        t.button("NotSave")->trigger();
    } else {
        t.boxes.answer(end == QLatin1String("ok") ? MsgResult::Ok : MsgResult::Cancel);
        t.type("\r");
        QCOMPARE(t.boxes.count(), 1);
    }
    QVERIFY(!ui(*t.w).form.CardChanged);
    QCOMPARE(t.card().textMatrix(2, 22),
             end == QLatin1String("ok") ? QStringLiteral("6") : QStringLiteral("4"));
    QCOMPARE(t.card().cellForeColor(2, 22), qint64(0));
    QCOMPARE(t.card().cellForeColor(2, 23), qint64(0));
}

void TstHandEntry::saveGenRegistersTypedMarks()
{
    Window t;
    ui(*t.w).cmdClass[1]->click();
    t.selectRow(1);
    t.button("KeyUnLock")->trigger();
    t.at(1, 2);
    t.type("1111111111");
    t.boxes.answer(MsgResult::Ok);
    t.button("SaveGen")->trigger();
    // One confirmation: the registration's own.
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.record(2).LapMarks[0], QByteArray("1111111111          "));
    QVERIFY(!ui(*t.w).form.CardChanged);
}

void TstHandEntry::saveGenEntersLaps_data()
{
    QTest::addColumn<bool>("cardEdit"); // else P① changed
    QTest::addColumn<bool>("lapOneOpen");
    QTest::newRow("time penalty typed on the card") << true << true;
    QTest::newRow("P1 changed") << false << false;
}

// "入力を登録" with a typed card edit pending enters every registered lap of the rider again from
// lap 1, as Enter does, so his hand-settled lap-1 tie opens again; with only P① changed it enters
// his last lap, and lap 1 keeps its order.
void TstHandEntry::saveGenEntersLaps()
{
    QFETCH(bool, cardEdit);
    QFETCH(bool, lapOneOpen);
    // IA (3 laps): bibs 21 and 22 tied on lap 1, ordered by hand 21 before 22; 22 one point
    // more in lap 2.
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 3, 10);
    b.rider(QStringLiteral("山田 一郎"))
        .inClass(1, 21)
        .lap(1, "0010000000")
        .lapOrder(1, 10001)
        .lap(2, "0000000000");
    b.rider(QStringLiteral("鈴木 二郎"))
        .inClass(1, 22)
        .lap(1, "0010000000")
        .lapOrder(1, 10002)
        .lap(2, "0000000001");
    Window t(b);
    const platform::Grid &lap1 = ui(*t.w).grids.rankingList(0, 1);
    QCOMPARE(lap1.textMatrix(1, ridercol::Bib).trimmed(), QStringLiteral("21"));
    QCOMPARE(lap1.textMatrix(1, ridercol::Rank), QStringLiteral("1"));
    QCOMPARE(lap1.textMatrix(2, ridercol::Rank), QStringLiteral("2"));

    t.selectRow(1);
    QAction *unlock = t.button("KeyUnLock");
    QTest::mouseClick(ui(*t.w).tolBarScor->widgetForAction(unlock), Qt::LeftButton);
    if (cardEdit) {
        t.at(2, 22);
        t.type("3");
        QVERIFY(ui(*t.w).form.CardChanged);
    } else {
        testsupport::typeText(ui(*t.w).txtPG[0], "3");
        QVERIFY(ui(*t.w).form.PenaltiesChanged);
    }
    t.boxes.answer(MsgResult::Ok);
    QTest::mouseClick(ui(*t.w).tolBarScor->widgetForAction(t.button("SaveGen")), Qt::LeftButton);
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text, QStringLiteral(" 登録します。 入力した点数を確認！"));
    const common::RiderRecord r = t.record(2);
    if (cardEdit)
        QCOMPARE(int(r.LapTimePenalty[1]), 3);
    else
        QCOMPARE(int(r.OverallPenalty[0]), 3);

    // Lap 1: open again, the registering rider last and both ranks blank; or as it was.
    const QStringList order = {lap1.textMatrix(1, ridercol::Bib).trimmed(),
                               lap1.textMatrix(2, ridercol::Bib).trimmed()};
    QCOMPARE(order, lapOneOpen ? QStringList({"22", "21"}) : QStringList({"21", "22"}));
    QCOMPARE(lap1.textMatrix(1, ridercol::Rank), lapOneOpen ? QString() : QStringLiteral("1"));
    QCOMPARE(lap1.textMatrix(2, ridercol::Rank), lapOneOpen ? QString() : QStringLiteral("2"));
    QCOMPARE(int(r.LapFixedOrder[0]) > 10000, !lapOneOpen);
    const QString diff = freshload::differenceFromFreshLoad(*t.w, t.path);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TstHandEntry::enterOnCardSavesPenaltyBoxes()
{
    Window t;
    t.selectRow(2);
    t.button("KeyUnLock")->trigger();
    testsupport::typeText(ui(*t.w).txtPG[1], "6");
    QVERIFY(ui(*t.w).form.PenaltiesChanged);
    // Enter on the card with no mark typed registers nothing and saves the boxes instead.
    t.at(1, 2);
    t.boxes.answer(MsgResult::Ok);
    t.type("\r");
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().text, QStringLiteral(" 登録します。 入力した点数を確認！"));
    const common::RiderRecord r = t.record(3);
    QCOMPARE(int(r.OverallPenalty[0]), 0);
    QCOMPARE(int(r.OverallPenalty[1]), 6);
    QCOMPARE(r.LapMarks[0].left(10), QByteArray("0012300000"));
    QVERIFY(!ui(*t.w).form.PenaltiesChanged);
    QVERIFY(!ui(*t.w).form.CardChanged);
}

void TstHandEntry::disqualificationBox()
{
    Window t;
    ui(*t.w).cmdClass[1]->click();
    t.selectRow(2);
    QCOMPARE(ui(*t.w).txtRider[1]->text().trimmed(), QStringLiteral("7"));
    const platform::Grid &lap2 = ui(*t.w).grids.rankingList(0, 2);
    QCOMPARE(lap2.textMatrix(1, ridercol::Bib).trimmed(), QStringLiteral("7"));
    QVERIFY(!ui(*t.w).chk9100->isEnabled());
    t.button("KeyUnLock")->trigger();
    QVERIFY(ui(*t.w).chk9100->isEnabled());

    t.boxes.answer(MsgResult::Ok);
    QTest::mouseClick(ui(*t.w).chk9100, Qt::LeftButton, {},
                      QPoint(6, ui(*t.w).chk9100->height() / 2));
    QCOMPARE(t.boxes.count(), 1);
    QCOMPARE(t.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QVERIFY(ui(*t.w).lbl9100->isVisible());
    QCOMPARE(int(t.record(3).Disqualified), 1);
    // The disqualified rider keeps his keys but goes after every other rider, marked "失格".
    QCOMPARE(lap2.rows(), 3);
    QCOMPARE(lap2.textMatrix(1, ridercol::Bib).trimmed(), QStringLiteral("11"));
    QCOMPARE(lap2.textMatrix(2, ridercol::Bib).trimmed(), QStringLiteral("7"));
    QCOMPARE(lap2.textMatrix(2, ridercol::Rank), QStringLiteral("失格"));
    QCOMPARE(lap2.textMatrix(2, ridercol::Status), QStringLiteral("9100"));
    QCOMPARE(lap2.textMatrix(1, ridercol::Rank), QStringLiteral("1"));

    // The box ticked by the display of a disqualified rider registers nothing.
    t.boxes.clear();
    ui(*t.w).scoreCard()->RiderScoreShow();
    QVERIFY(ui(*t.w).chk9100->isChecked());
    QCOMPARE(t.boxes.count(), 0);
}

namespace {

// Clicks a cell of a list at its place in the shown window, on whatever widget lies there.
void clickCell(QWidget *window, platform::GridView *view, int row, int col)
{
    const QRect cell = view->visualRect(view->model()->index(row, col));
    QVERIFY(!cell.isEmpty());
    QVERIFY(testsupport::clickInWindow(window, view->viewport()->mapTo(window, cell.center())));
}

// Rows of a list that show as selected (the highlight).
QList<int> highlightedRows(const platform::GridView *view)
{
    QList<int> rows;
    for (const QModelIndex &i : view->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows << i.row();
    return rows;
}

} // namespace

// The highlight of the class list shows the rider on the score card: after a choice with the
// up-down, and after a click that is refused because typed marks are pending.
void TstHandEntry::classListPointsAtTheShownRider()
{
    Window t;
    QVERIFY(QTest::qWaitForWindowExposed(t.w.get(), testsupport::kWaitMs));
    platform::GridView *list = ui(*t.w).flxTryShow[0];
    t.selectRow(3);
    QCOMPARE(list->currentIndex().row(), 3);
    QCOMPARE(highlightedRows(list), QList<int>{3});
    t.selectRow(1);
    QCOMPARE(highlightedRows(list), QList<int>{1});
    const QString shown = ui(*t.w).txtRider[2]->text();

    t.manualEntryOn();
    t.at(1, 2);
    t.type("3");
    QVERIFY(ui(*t.w).form.CardChanged);
    const int beeps = t.boxes.beeps();
    clickCell(t.w.get(), list, 2, trycol::Name);
    QCOMPARE(t.boxes.beeps(), beeps + 1);
    QCOMPARE(ui(*t.w).form.SelectedRowPerClass[0], 0);
    QCOMPARE(ui(*t.w).txtRider[2]->text(), shown);
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(highlightedRows(list), QList<int>{1});
    QVERIFY(ui(*t.w).MSFlexGrid1->hasFocus());
    QCOMPARE(t.card().textMatrix(1, 2), QStringLiteral("3"));
}

// A click on the rank cell of a tied rider selects him and opens the tie-break dialog; when it
// closes, the class list points at him.
void TstHandEntry::classListAfterTieBreak()
{
    testsupport::EventFileBuilder b;
    b.event(5).slot(0, 1, 2, 5);
    b.rider(QStringLiteral("山田 一郎")).inClass(1, 2).lap(1, "01000").lapOrder(1, 1);
    b.rider(QStringLiteral("鈴木 二郎")).inClass(1, 3).lap(1, "33333");
    b.rider(QStringLiteral("佐藤 三郎")).inClass(1, 4).lap(1, "01000").lapOrder(1, 2);
    Window t(b);
    QVERIFY(QTest::qWaitForWindowExposed(t.w.get(), testsupport::kWaitMs));
    t.selectRow(2);
    platform::GridView *list = ui(*t.w).flxTryShow[0];
    QCOMPARE(highlightedRows(list), QList<int>{2});
    const int lap = ui(*t.w).form.CurrentLap;
    QVERIFY(lap >= 1);
    platform::GridView *ranking = ui(*t.w).flxRiderShow[std::size_t(lap - 1)];
    const platform::Grid &rg = *ranking->grid();
    int tied = -1;
    for (int r = 1; r < rg.rows(); ++r)
        if (rg.textMatrix(r, ridercol::Bib).trimmed() == QStringLiteral("4"))
            tied = r;
    QVERIFY(tied > 0);
    const int classRow = rg.textMatrix(tied, ridercol::TryShowRow).toInt();
    int opened = 0;
    modalwindow::whenShown<QDialog>([](QDialog *d) { d->reject(); }, &opened);
    // On this small screen the file-loading banner lies over the ranking list until it goes.
    ui(*t.w).frmAutoLood->hide();
    clickCell(t.w.get(), ranking, tied, ridercol::Rank);
    QCOMPARE(opened, 1);
    QCOMPARE(ui(*t.w).form.SelectedRowPerClass[0], classRow - 1);
    QCOMPARE(ui(*t.w).txtRider[1]->text().trimmed(), QStringLiteral("4"));
    QCOMPARE(list->currentIndex().row(), classRow);
    QCOMPARE(highlightedRows(list), QList<int>{classRow});
}

QTEST_MAIN(TstHandEntry)
#include "tst_scoring_handentry.moc"

// The reading-accuracy window: its own reading of the class and bib marks, the card shown in
// the card's layout with each digit judged against the threshold, cards arriving while it is
// open (shown, never registered), the threshold and bib settings and their save, and the
// card-error panel's OK offered again after a save.
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "FitCheck.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "ModalWindow.h"
#include "RoadsRefused.h"
#include "TestSupport.h"
#include "TextRoads.h"

#include "common/EventFile.h"
#include "platform/Grid.h"
#include "platform/UpDown.h"
#include "platform/messaging.h"
#include "platform/profile.h"
#include "scoring/cardintake/CardErrPanel.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/cardintake/CardSeidCheck.h"
#include "scoring/cardintake/CardSettings.h"
#include "scoring/cardintake/fomCardSeid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace scoring;
using modalwindow::whenShown;
using scoringtest::ui;
using testsupport::EventFileBuilder;
using testsupport::saveGrab;

namespace {

// A record with marks of the given darkness: class marks 1..4, bib rows 0..22 (column 0).
struct Marks
{
    QList<QPair<int, int>> classMarks; // (mark 1..4, darkness)
    QList<QPair<int, int>> bibRows;    // (card row, darkness)
};

std::string record(const Marks &m)
{
    std::string r(std::size_t(card::kRecordLength), '0');
    for (const auto &[mark, d] : m.classMarks)
        r[std::size_t(card::kClassMarks + mark - 2)] = char('0' + d);
    for (const auto &[row, d] : m.bibRows)
        r[std::size_t(card::position(row, 0) - 1)] = char('0' + d);
    return r;
}

// Class mark 2 (the second class slot), bib marks 100 (row 3), 20 (row 12) and 3 (row 20).
std::string card123()
{
    return record({{{2, 9}}, {{3, 9}, {12, 9}, {20, 9}}});
}

QString writeMeeting(const testsupport::TestEnv &env)
{
    mainwindowfixture::writeMasters(env);
    EventFileBuilder b;
    b.event(5).slot(0, 1, 2, 10).slot(1, 2, 3, 10);
    b.rider("山田 一郎").inClass(1, 12);
    b.rider("鈴木 二郎").inClass(2, 123);
    b.rider("佐藤 三郎").inClass(2, 7);
    return b.write(env.file("VekData/Seid.vek"));
}

constexpr qint64 kDarkBlue = 0x800000;
constexpr qint64 kRed = 0x0000FF;

} // namespace

class TstCardSeid : public QObject
{
    Q_OBJECT

private slots:
    void init() { t_ = std::make_unique<mainwindowfixture::MainWindowTest>(); }
    void cleanup() { t_.reset(); }

    void reading_data();
    void reading();
    void gridPlaces();
    void cardShownNotRegistered();
    void cardsArrivingTogetherEachShown();
    void faintMarksAndClear();
    void analyserFailure();
    void thresholdAndBibSettings();
    void savedThresholdZeroReadsAsSix();
    void thresholdByEveryRoad();
    void thresholdTakesTheDigitAfterARefusedCharacter();
    void thresholdOutOfRangeIsNotStored();
    void refusedSaveIsToldAndMirrorsAgree_data();
    void refusedSaveIsToldAndMirrorsAgree();
    void panelOkOfferedAfterSave();
    void cardWithoutFileOpensWindow();
    void captionsClearOfTheirBoxes();

private:
    fomTrComMain &startWithMeeting() { return t_->startShown(writeMeeting(t_->env)); }
    // Opens the window by its menu command and runs check in it.
    void withWindow(fomTrComMain &w, const std::function<void(fomCardSeid *)> &check)
    {
        int seen = 0;
        whenShown<fomCardSeid>(check, &seen);
        ui(w).CardReadChek->trigger();
        QCOMPARE(seen, 1);
    }
    common::RiderRecord rider(int recordNo) const
    {
        common::RiderRecord r;
        common::readRider(t_->env.file("VekData/Seid.vek"), recordNo, r);
        return r;
    }

    std::unique_ptr<mainwindowfixture::MainWindowTest> t_;
};

void TstCardSeid::reading_data()
{
    QTest::addColumn<std::string>("card");
    QTest::addColumn<int>("classSlot"); // -1: unreadable
    QTest::addColumn<int>("bibResult");
    QTest::addColumn<int>("bib");
    const int read = seid::BibCheck::Read, marks = seid::BibCheck::Marks,
              none = seid::BibCheck::NoBib;
    QTest::newRow("class 2, bib 123") << card123() << 1 << read << 123;
    QTest::newRow("class marks 1 and 4")
        << record({{{1, 9}, {4, 9}}, {{3, 9}}}) << -1 << read << 100;
    QTest::newRow("no class mark") << record({{}, {{3, 9}}}) << -1 << read << 100;
    QTest::newRow("faint class mark") << record({{{3, 5}}, {}}) << -1 << none << 0;
    QTest::newRow("class 4 alone") << record({{{4, 6}}, {}}) << 3 << none << 0;
    QTest::newRow("bib 600 (400 and 200)")
        << record({{{1, 9}}, {{0, 9}, {2, 9}}}) << 0 << marks << 400;
    QTest::newRow("leading-zero 05") << record({{{1, 9}}, {{4, 9}, {18, 9}}}) << 0 << read << 1005;
    QTest::newRow("leading-zero 045")
        << record({{{1, 9}}, {{4, 9}, {10, 9}, {18, 9}}}) << 0 << read << 1045;
    QTest::newRow("leading-zero mark alone") << record({{{1, 9}}, {{4, 9}}}) << 0 << none << 1000;
    QTest::newRow("two tens") << record({{{1, 9}}, {{5, 9}, {6, 9}}}) << 0 << marks << 90;
    QTest::newRow("faint units") << record({{{1, 9}}, {{3, 9}, {22, 3}}}) << 0 << marks << 100;
    QTest::newRow("bib 3 at the threshold") << record({{{1, 9}}, {{20, 6}}}) << 0 << read << 3;
}

void TstCardSeid::reading()
{
    QFETCH(std::string, card);
    QFETCH(int, classSlot);
    QFETCH(int, bibResult);
    QFETCH(int, bib);
    const std::optional<int> slot = seid::CardClassCheck(card, 6);
    QCOMPARE(slot.value_or(-1), classSlot);
    const seid::BibCheck b = seid::CardZnoCheck(card, 6);
    QCOMPARE(int(b.result), bibResult);
    if (b.result != seid::BibCheck::Marks)
        QCOMPARE(b.value, bib);
}

void TstCardSeid::captionsClearOfTheirBoxes()
{
    fomTrComMain &w = startWithMeeting();
    withWindow(w, [](fomCardSeid *d) {
        // Each group's caption lies inside its box, clear of the box's lines.
        const struct
        {
            QLabel *caption;
            QFrame *box;
        } groups[] = {{d->lblSeidMsg[0], d->Shape1[0]}, {d->lblSeidMsg[2], d->Shape1[1]}};
        for (const auto &g : groups) {
            const QRect inner = g.box->geometry().adjusted(2, 2, -2, -2);
            QVERIFY2(inner.contains(g.caption->geometry()),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, box %6,%7 %8x%9")
                                    .arg(g.caption->text())
                                    .arg(g.caption->x())
                                    .arg(g.caption->y())
                                    .arg(g.caption->width())
                                    .arg(g.caption->height())
                                    .arg(g.box->x())
                                    .arg(g.box->y())
                                    .arg(g.box->width())
                                    .arg(g.box->height())));
        }
    });
}

void TstCardSeid::gridPlaces()
{
    // Every card position shown once except the seven of card rows 0 to 2 that carry no mark.
    QCOMPARE(int(seid::punchCells().size()), 23 + 8 + 20 * 5);
    const struct
    {
        int row, col;
        const char *text;
    } fixed[] = {{0, 0, "400"}, {3, 0, "100"}, {4, 0, "0"},  {5, 0, "90"}, {13, 0, "10"},
                 {14, 0, "9"},  {22, 0, "1"},  {2, 2, "＼"}, {2, 7, "5"},  {3, 2, "1"},
                 {22, 2, "20"}, {1, 1, ""},    {0, 4, ""}};
    for (const auto &f : fixed)
        QCOMPARE(seid::fixedText(f.row, f.col), QString::fromUtf8(f.text));
    // Section 1's "3 points" mark is the fifth position of card row 3.
    bool found = false;
    for (const seid::PunchCell &c : seid::punchCells())
        if (c.row == 3 && c.col == 6)
            found = (c.pos == 6 * 3 + 5);
    QVERIFY(found);
}

void TstCardSeid::cardShownNotRegistered()
{
    fomTrComMain &w = startWithMeeting();
    ui(w).mdl.LastCardData = card123();
    const QByteArray before = t_->env.readFile("VekData/Seid.vek");
    withWindow(w, [&](fomCardSeid *win) {
        QVERIFY(ui(w).mdl.OpenSideForms & kSideReadingAccuracy);
        QTRY_VERIFY_WITH_TIMEOUT(win->cmdEnd[0]->hasFocus(),
                                 testsupport::kWaitMs); // ｷｬﾝｾﾙ, as the window becomes active
        QCOMPARE(win->txtRider->toPlainText(), QStringLiteral("IB  123  鈴木 二郎"));
        const platform::Grid &g = *win->grid;
        QCOMPARE(g.textMatrix(3, 1), QStringLiteral("9"));
        QVERIFY(g.cellFontBold(3, 1));
        QCOMPARE(g.cellForeColor(3, 1), kDarkBlue);
        QCOMPARE(g.textMatrix(0, 5), QStringLiteral("9")); // class mark 2
        QCOMPARE(g.textMatrix(4, 1), QString());
        QVERIFY(!win->lblDatMsg->isVisible());
        saveGrab(win, QStringLiteral("card-seid-window"));
        // The group frames lie round their controls; the rider box's bottom edge touches the
        // grid's top as the window's layout places them; the picture covers two heading cells.
        testsupport::FitOptions fit;
        fit.allowOverlap = {{"Shape1_0", "*"},
                            {"Shape1_1", "*"},
                            {"txtRider", "MSFlexGrid1"},
                            {"picClassLap", "MSFlexGrid1"}};
        fit.roads = roadsrefused::readingAccuracy();
        TRIAL_VERIFY_FITS(win, fit);

        // A short card by the card message road: shown with its count.
        const QString sixty = QString(60, QLatin1Char('0')).replace(0, 1, QStringLiteral("7"));
        QVERIFY(cardmessage::sendToPublishedWindow(t_->env.file("Pk98setUp.ini"), sixty));
        QTRY_COMPARE_WITH_TIMEOUT(win->lblDatMsg->text(), QStringLiteral("受信 60"),
                                  testsupport::kWaitMs);
        QVERIFY(win->lblDatMsg->isVisible());
        QCOMPARE(win->grid->textMatrix(0, 1), QStringLiteral("7"));
        QCOMPARE(win->txtRider->toPlainText(), QString());

        // A whole card of rider 123's first lap by the serial road: shown, not registered.
        std::string lap1 = card123();
        lap1[std::size_t(card::kLapMarks - 1)] = '9';
        ui(w).cardIntake()->MSComm1_OnComm(lap1);
        QCOMPARE(win->txtRider->toPlainText(), QStringLiteral("IB  123  鈴木 二郎"));
        QCOMPARE(win->grid->textMatrix(1, 4), QStringLiteral("9"));
        QVERIFY(!win->lblDatMsg->isVisible());
        QTest::mouseClick(win->cmdEnd[0], Qt::LeftButton);
    });
    QVERIFY(!(ui(w).mdl.OpenSideForms & kSideReadingAccuracy));
    QCOMPARE(t_->env.readFile("VekData/Seid.vek"), before);
    QCOMPARE(ui(w).grids.flxTryShow[1].textMatrix(1, trycol::LapsDone).toInt(), 0);
    QVERIFY(!ui(w).picCardErrMsg->isVisible());
    QCOMPARE(t_->boxes.count(), 0);
}

// Cards that arrive one after another before the window shows the first: each is shown, in the
// order they came.
void TstCardSeid::cardsArrivingTogetherEachShown()
{
    fomTrComMain &w = startWithMeeting();
    ui(w).mdl.LastCardData = card123();
    withWindow(w, [&](fomCardSeid *win) {
        CardIntake *intake = ui(w).cardIntake();
        const std::function<void()> show = intake->hooks.CardSeidDat;
        QStringList shown; // per show: the first mark, then the count or the rider
        intake->hooks.CardSeidDat = [&] {
            show();
            shown << win->grid->textMatrix(0, 1) + QLatin1Char(' ') +
                         (win->lblDatMsg->isVisible() ? win->lblDatMsg->text()
                                                      : win->txtRider->toPlainText());
        };
        const std::string sixty = '7' + std::string(59, '0');
        const std::string ninety = '5' + std::string(89, '0');
        for (const std::string &card : {sixty, ninety, card123()})
            QCOMPARE(intake->CopyDataReceive(platform::messaging::copyDataText(0, card)), 0);
        QVERIFY(shown.isEmpty()); // shown once the sender has its answer
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, testsupport::kWaitMs);
        QCOMPARE(shown, (QStringList{QStringLiteral("7 受信 60"), QStringLiteral("5 受信 90"),
                                     QStringLiteral(" IB  123  鈴木 二郎")}));
        intake->hooks.CardSeidDat = show;
        QCOMPARE(ui(w).mdl.LastCardData, card123());
        QTest::mouseClick(win->cmdEnd[0], Qt::LeftButton);
    });
    QCOMPARE(ui(w).grids.flxTryShow[1].textMatrix(1, trycol::LapsDone).toInt(), 0);
    QCOMPARE(t_->boxes.count(), 0);
}

void TstCardSeid::faintMarksAndClear()
{
    fomTrComMain &w = startWithMeeting();
    t_->putIni("Pk98Hwnd", "ReadCard", " 6");
    // Bib 123 with the units mark faint.
    ui(w).mdl.LastCardData = record({{{2, 9}}, {{3, 9}, {12, 9}, {20, 3}}});
    withWindow(w, [&](fomCardSeid *win) {
        QCOMPARE(win->grid->textMatrix(20, 1), QStringLiteral("3"));
        QCOMPARE(win->grid->cellForeColor(20, 1), kRed);
        QVERIFY(win->grid->cellFontBold(20, 1));
        QCOMPARE(win->txtRider->toPlainText(), QStringLiteral("IB"));
        // Stepping the threshold down does not judge the shown card again.
        win->updSeid->setValue(3);
        QCOMPARE(win->grid->cellForeColor(20, 1), kRed);
        QTest::mouseClick(win->cmdEnd[2], Qt::LeftButton);
        for (int r = 0; r < seid::kGridRows; ++r)
            QCOMPARE(win->grid->textMatrix(r, 1), QString());
        QCOMPARE(win->txtRider->toPlainText(), QString());
        QCOMPARE(ui(w).mdl.LastCardData, std::string(138, '0'));
        QVERIFY(win->isVisible());
    });
}

void TstCardSeid::analyserFailure()
{
    fomTrComMain &w = startWithMeeting();
    ui(w).mdl.LastCardData = card123();
    withWindow(w, [&](fomCardSeid *win) {
        ui(w).mdl.LastCardData = "-1枠が見つかりません";
        win->CardSeidDat();
        QCOMPARE(t_->boxes.count(), 1);
        QCOMPARE(t_->boxes.last().title, QStringLiteral("ドヴ Punkta"));
        QCOMPARE(t_->boxes.last().text, QStringLiteral("枠が見つかりません"));
        // The card shown before stays.
        QCOMPARE(win->txtRider->toPlainText(), QStringLiteral("IB  123  鈴木 二郎"));
    });
}

void TstCardSeid::thresholdAndBibSettings()
{
    fomTrComMain &w = startWithMeeting();
    t_->putIni("Pk98Hwnd", "ReadCard", " 6");
    t_->putIni("Pk98Hwnd", "Z499over", "False");
    withWindow(w, [&](fomCardSeid *win) {
        QCOMPARE(win->txtSeid->text(), QStringLiteral("6"));
        QVERIFY(win->optZnoRead[0]->isChecked());
        // Letters and Backspace are dropped; a digit replaces the first character.
        win->txtSeid->setFocus();
        win->txtSeid->setCursorPosition(1);
        QTest::keyClick(win->txtSeid, Qt::Key_A);
        QTest::keyClick(win->txtSeid, Qt::Key_Backspace);
        QCOMPARE(win->txtSeid->text(), QStringLiteral("6"));
        QTest::keyClick(win->txtSeid, Qt::Key_4);
        QCOMPARE(win->txtSeid->text(), QStringLiteral("4"));
        // The up-down and the options act at once; cancel saves nothing.
        QTest::keyClick(win->updSeid, Qt::Key_Up);
        QCOMPARE(win->txtSeid->text(), QStringLiteral("7"));
        QCOMPARE(ui(w).mdl.PunchThreshold, 7);
        QTest::mouseClick(win->optZnoRead[1], Qt::LeftButton);
        QVERIFY(ui(w).mdl.ReadAllBibs);
        QTest::mouseClick(win->cmdEnd[0], Qt::LeftButton);
    });
    QCOMPARE(t_->ini("Pk98Hwnd", "ReadCard"), std::string(" 6"));
    QCOMPARE(ui(w).mdl.PunchThreshold, 7);
    QVERIFY(ui(w).mdl.ReadAllBibs);

    // Saved: both files hold the new values.
    withWindow(w, [&](fomCardSeid *win) {
        QCOMPARE(win->txtSeid->text(), QStringLiteral("6"));
        QTest::keyClick(win->updSeid, Qt::Key_Down);
        QTest::mouseClick(win->optZnoRead[1], Qt::LeftButton);
        QTest::mouseClick(win->cmdEnd[1], Qt::LeftButton);
        QVERIFY(!win->isVisible());
    });
    QCOMPARE(t_->ini("Pk98Hwnd", "ReadCard"), std::string(" 5"));
    QCOMPARE(t_->ini("Pk98Hwnd", "Z499over"), std::string("True"));
    QCOMPARE(t_->env.readFile("SeidSet.ini"), QByteArray("5,#TRUE#\r\n"));
}

void TstCardSeid::savedThresholdZeroReadsAsSix()
{
    fomTrComMain &w = startWithMeeting();
    withWindow(w, [&](fomCardSeid *win) {
        win->txtSeid->setFocus();
        QTest::keyClick(win->txtSeid, Qt::Key_0);
        QCOMPARE(win->txtSeid->text(), QStringLiteral("0"));
        QTest::mouseClick(win->cmdEnd[1], Qt::LeftButton);
    });
    QCOMPARE(t_->ini("Pk98Hwnd", "ReadCard"), std::string(" 0"));
    CompetitionState reread = ui(w).mdl;
    QVERIFY(CardSetLoad(reread));
    QCOMPARE(reread.PunchThreshold, 6);
}

// Whatever road text takes into the threshold box, it holds a threshold of 0 to 9: a minus or a
// letter is refused with a beep, a digit stands alone when the box would otherwise pass 9. The
// box takes digit keys only and keeps no menu: the paste keys and the menu bring nothing in.
void TstCardSeid::thresholdByEveryRoad()
{
    fomTrComMain &w = startWithMeeting();
    for (textroads::Road road : textroads::kRoads) {
        if (road == textroads::Road::MiddleClick && !textroads::middleClickPastes())
            continue; // the X desktop tests drive the selection
        const char *name = textroads::roadName(road);
        const bool opens = road == textroads::Road::Typed || road == textroads::Road::MiddleClick ||
                           road == textroads::Road::Drop;
        const bool delivers = !roadsrefused::readingAccuracy()
                                   .refuses.value(QStringLiteral("txtSeid"))
                                   .contains(road);
        t_->putIni("Pk98Hwnd", "ReadCard", " 6");
        withWindow(w, [&](fomCardSeid *win) {
            const int beeps = t_->boxes.beeps();
            QVERIFY2(textroads::enter(win->txtSeid, road, QStringLiteral("-")) == delivers, name);
            QVERIFY2(win->txtSeid->text() == QStringLiteral("6"), name);
            // The box drops it without a word by every road, as its key filter drops the key.
            QVERIFY2(t_->boxes.beeps() == beeps, name);
            win->txtSeid->setCursorPosition(1);
            QVERIFY2(textroads::enter(win->txtSeid, road, QStringLiteral("5")) == delivers, name);
            QVERIFY2(win->txtSeid->text() == QString::fromLatin1(opens ? "5" : "6"), name);
            QTest::mouseClick(win->cmdEnd[1], Qt::LeftButton);
            QVERIFY(!win->isVisible());
        });
        QCOMPARE(t_->ini("Pk98Hwnd", "ReadCard"), std::string(opens ? " 5" : " 6"));
        QCOMPARE(t_->env.readFile("SeidSet.ini"),
                 QByteArray(opens ? "5,#FALSE#\r\n" : "6,#FALSE#\r\n"));
        QCOMPARE(t_->boxes.count(), 0);
    }
}

// A digit after a refused character (a minus, a letter), or a full-width digit, replaces the
// threshold by every road that brings text in, as typing the same keys does, also a digit put
// beside the box's 0 (never "06"); the refused character is dropped without a word by every road,
// as the box drops its key.
void TstCardSeid::thresholdTakesTheDigitAfterARefusedCharacter()
{
    fomTrComMain &w = startWithMeeting();
    const struct
    {
        QString text, threshold;
        QString from; // the box's text before (set as the program sets it); none: as shown
    } cases[] = {{"-6", "6"},      {"a7", "7"},      {"８", "8"},     {"34", "4"},
                 {"-6", "6", "0"}, {"６", "6", "0"}, {"5", "5", "0"}};
    for (textroads::Road road : {textroads::Road::Typed, textroads::Road::MiddleClick,
                                 textroads::Road::Drop, textroads::Road::ImeCommit}) {
        if (road == textroads::Road::MiddleClick && !textroads::middleClickPastes())
            continue; // the X desktop tests drive the selection
        const char *name = textroads::roadName(road);
        for (const auto &c : cases) {
            t_->putIni("Pk98Hwnd", "ReadCard", " 4");
            withWindow(w, [&](fomCardSeid *win) {
                const int beeps = t_->boxes.beeps();
                if (!c.from.isEmpty())
                    win->txtSeid->setText(c.from);
                QVERIFY2(textroads::enter(win->txtSeid, road, c.text), name);
                QVERIFY2(win->txtSeid->text() == c.threshold,
                         qPrintable(QStringLiteral("%1 of %2 onto %3: %4")
                                        .arg(QLatin1String(name), c.text, c.from,
                                             win->txtSeid->text())));
                QVERIFY2(t_->boxes.beeps() == beeps, name);
                QTest::mouseClick(win->cmdEnd[1], Qt::LeftButton);
                QVERIFY(!win->isVisible());
            });
            QCOMPARE(t_->ini("Pk98Hwnd", "ReadCard"), " " + c.threshold.toStdString());
            QCOMPARE(t_->boxes.count(), 0);
        }
    }
}

// A threshold the settings hold out of the range (12, written by hand) is shown, but "設定終了"
// stores none out of the range: a box says so and the window stays; stepped into the range, it
// is stored.
void TstCardSeid::thresholdOutOfRangeIsNotStored()
{
    fomTrComMain &w = startWithMeeting();
    t_->putIni("Pk98Hwnd", "ReadCard", "12");
    t_->env.writeFile("SeidSet.ini", QByteArray("12,#FALSE#\r\n"));
    withWindow(w, [&](fomCardSeid *win) {
        QCOMPARE(win->txtSeid->text(), QStringLiteral("12"));
        QTest::mouseClick(win->cmdEnd[1], Qt::LeftButton);
        QVERIFY(win->isVisible());
        QCOMPARE(t_->boxes.count(), 1);
        QCOMPARE(t_->boxes.last().text,
                 QStringLiteral("ﾊﾟﾝﾁ読取り精度は 1～9 の数字で設定してください。"));
        QCOMPARE(t_->boxes.last().title, QStringLiteral("カード読取り精度"));
        QCOMPARE(t_->ini("Pk98Hwnd", "ReadCard"), std::string("12"));
        QTest::keyClick(win->updSeid, Qt::Key_Down);
        QCOMPARE(win->txtSeid->text(), QStringLiteral("8"));
        QTest::mouseClick(win->cmdEnd[1], Qt::LeftButton);
        QVERIFY(!win->isVisible());
    });
    QCOMPARE(t_->ini("Pk98Hwnd", "ReadCard"), std::string(" 8"));
    QCOMPARE(t_->env.readFile("SeidSet.ini"), QByteArray("8,#FALSE#\r\n"));
}

void TstCardSeid::refusedSaveIsToldAndMirrorsAgree_data()
{
    QTest::addColumn<QStringList>("refused"); // made read-only before the command
    QTest::addColumn<QString>("command"); // "end": 設定終了 after a step; "load": the window's
                                          // load, which saves a stored threshold of 0
    QTest::addColumn<QStringList>("absent"); // keys of the settings file not there before
    QTest::newRow("SeidSet.ini, 設定終了") << QStringList{"SeidSet.ini"} << "end" << QStringList{};
    QTest::newRow("Pk98setUp.ini, 設定終了")
        << QStringList{"Pk98setUp.ini"} << "end" << QStringList{};
    QTest::newRow("both, 設定終了")
        << QStringList{"Pk98setUp.ini", "SeidSet.ini"} << "end" << QStringList{};
    QTest::newRow("SeidSet.ini, load") << QStringList{"SeidSet.ini"} << "load" << QStringList{};
    QTest::newRow("Pk98setUp.ini, load") << QStringList{"Pk98setUp.ini"} << "load" << QStringList{};
    // Keys the save adds are taken out again.
    QTest::newRow("SeidSet.ini, load, no ReadCard")
        << QStringList{"SeidSet.ini"} << "load" << QStringList{"ReadCard"};
    QTest::newRow("SeidSet.ini, load, no keys")
        << QStringList{"SeidSet.ini"} << "load" << QStringList{"ReadCard", "Z499over"};
}

// Card settings that a file refuses: one box names each file refused and why, and SeidSet.ini
// and the settings file read back as they were (the same old threshold and flag).
void TstCardSeid::refusedSaveIsToldAndMirrorsAgree()
{
    QFETCH(QStringList, refused);
    QFETCH(QString, command);
    QFETCH(QStringList, absent);
    fomTrComMain &w = startWithMeeting();
    const int stored = command == QStringLiteral("load") ? 0 : 6;
    t_->putIni("Pk98Hwnd", "ReadCard", " " + std::to_string(stored));
    t_->putIni("Pk98Hwnd", "Z499over", "False");
    const std::string settingsFile = t_->env.file("Pk98setUp.ini").toStdString();
    for (const QString &key : absent)
        QVERIFY(platform::profile::removeKey(settingsFile, "Pk98Hwnd", key.toStdString()));
    const QByteArray settings = t_->env.readFile("Pk98setUp.ini");
    const QByteArray seidSet = QByteArray::fromStdString(seidSetLine(stored, false));
    t_->env.writeFile("SeidSet.ini", seidSet);
    for (const QString &f : refused)
        QVERIFY(testsupport::makeReadOnly(t_->env.file(f)));
    t_->boxes.clear();
    withWindow(w, [&](fomCardSeid *win) {
        if (command == QStringLiteral("load")) {
            QCOMPARE(t_->boxes.count(), 1);
            QCOMPARE(win->txtSeid->text(), QStringLiteral("6")); // in force for this run
        } else {
            QTest::keyClick(win->updSeid, Qt::Key_Up);
            QTest::mouseClick(win->cmdEnd[1], Qt::LeftButton);
            QVERIFY(win->isVisible()); // nothing was saved: the window stays
        }
        QTest::mouseClick(win->cmdEnd[0], Qt::LeftButton);
    });
    QCOMPARE(t_->boxes.count(), 1);
    QString told = QStringLiteral("読取り精度の設定を保存できませんでした。");
    for (const QString &f : refused)
        told +=
            QStringLiteral("\rファイル 「%1」 に書き込めませんでした。(読取り専用のファイルです)")
                .arg(t_->env.file(f));
    QCOMPARE(t_->boxes.last().text, told);
    QCOMPARE(t_->boxes.last().title, QStringLiteral("カード読取り精度"));
    QCOMPARE(t_->env.readFile("Pk98setUp.ini"), settings);
    QCOMPARE(t_->env.readFile("SeidSet.ini"), seidSet);
}

void TstCardSeid::panelOkOfferedAfterSave()
{
    fomTrComMain &w = startWithMeeting();
    CardErrPanel *panel = ui(w).cardIntake()->errPanel();
    panel->CardErrMsgShow(QStringLiteral("現在の設定ではゼッケン番号は４９９迄が有効です。"));
    // As the panel leaves OK for a bib the settings refuse: disabled (and placed under Cancel).
    panel->cmdErrMsg[1]->setEnabled(false);
    panel->cmdErrMsg[1]->move(panel->cmdErrMsg[0]->pos());
    withWindow(w, [&](fomCardSeid *win) {
        QTest::mouseClick(win->optZnoRead[1], Qt::LeftButton);
        QTest::mouseClick(win->cmdEnd[1], Qt::LeftButton);
    });
    QPushButton *ok = panel->cmdErrMsg[1];
    QPushButton *cancel = panel->cmdErrMsg[0];
    QVERIFY(ok->isEnabled());
    QVERIFY(ok->isVisible());
    const int W = ui(w).picCardErrMsg->width();
    const int gap = cancel->x() - ok->x() - ok->width();
    QVERIFY(gap > 0);
    QVERIFY(qAbs(ok->x() - (W - ok->width() - cancel->width() - gap) / 2) <= 1);
    QCOMPARE(ok->y(), cancel->y());
}

void TstCardSeid::cardWithoutFileOpensWindow()
{
    fomTrComMain &w = t_->startShown(QString());
    int seen = 0;
    whenShown<fomCardSeid>(
        [&](fomCardSeid *win) {
            QVERIFY(ui(w).mdl.OpenSideForms & kSideReadingAccuracy);
            QCOMPARE(win->txtRider->toPlainText(), QStringLiteral("ClassName(2)  123"));
        },
        &seen);
    // The window opens once the reader's handler has returned, which then hears the records
    // that follow.
    ui(w).cardIntake()->MSComm1_OnComm(card123());
    QCOMPARE(seen, 0);
    QTRY_COMPARE_WITH_TIMEOUT(seen, 1, testsupport::kWaitMs);
    QVERIFY(!(ui(w).mdl.OpenSideForms & kSideReadingAccuracy));
}

QTEST_MAIN(TstCardSeid)
#include "tst_card_seid.moc"

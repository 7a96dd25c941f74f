// The card-error panel and the section step on the main window with an event file open: the
// panel of an unreadable section and of an unreadable bib, the bib a correction writes, Cancel
// with the move of the card's files, the lap confirmation and its registration, a read-only
// event file left as it is.
#include "CardMessage.h"
#include "EventFileBuilder.h"
#include "FileFailures.h"
#include "FitCheck.h"
#include "KeysCheck.h"
#include "MainWindowFixture.h"
#include "MainWindowUi.h"
#include "RetirementMarks.h"
#include "TestSupport.h"
#include "common/BibRules.h"
#include "common/EventFile.h"
#include "platform/Grid.h"
#include "platform/profile.h"
#include "scoring/MainWindowHooks.h"
#include "scoring/cardintake/CardDecode.h"
#include "scoring/cardintake/CardErrPanel.h"
#include "scoring/cardintake/CardGenten.h"
#include "scoring/cardintake/CardIntake.h"
#include "scoring/fomTrComMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace scoring;
using scoringtest::ui;

namespace {

using mainwindowfixture::writeMasters;

using mainwindowfixture::makeCard;

QStringList files(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// The main window on a meeting of event 5: class 1 (slot 0, 4 laps, 10 sections) with bibs 12,
// 1012 and 620; class 2 (slot 1) with bib 7. Bib 12 has the stored lap 1 given, if any.
struct CardWindow
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    QString path;
    QString dov;
    std::unique_ptr<fomTrComMain> w;
    QList<QList<int>> written; // riderScorePut calls: lap, class row, orderOnly

    // recordWrites: the record writer is replaced by a recorder of its calls.
    explicit CardWindow(bool recordWrites = true, const QByteArray &lap1 = QByteArray())
    {
        mainWindowHooks() = MainWindowHooks{};
        cardmessage::noSerialPorts(env.file("Pk98setUp.ini"), env.file("nodev"));
        writeMasters(env);
        testsupport::EventFileBuilder b;
        b.event(5).slot(0, 1, 4, 10).slot(1, 2, 3, 10);
        auto first = b.rider(QStringLiteral("山田 一郎"));
        first.inClass(1, 12);
        if (!lap1.isEmpty())
            first.lap(1, lap1);
        b.rider(QStringLiteral("佐藤 二郎")).inClass(1, 1012);
        b.rider(QStringLiteral("鈴木 三郎")).inClass(1, 620);
        b.rider(QStringLiteral("高橋 四郎")).inClass(2, 7);
        path = b.write(env.home() + "/VekData/Meet.vek");
        dov = env.home() + "/dov";
        QDir().mkpath(dov + "/Card");
        platform::profile::putString(env.file("Pk98setUp.ini").toStdString(), "DovPrg", "DovPath",
                                     dov.toStdString());
        w = std::make_unique<fomTrComMain>();
        w->Form_Load("ReLood " + path);
        w->show();
        if (recordWrites)
            panel().hooks.riderScorePut = [this](int lap, int row, int orderOnly) {
                written.append({lap, row, orderOnly});
                return true;
            };
    }
    ~CardWindow() { w.reset(); }

    CardErrPanel &panel() { return *ui(*w).cardIntake()->errPanel(); }
    int rowOfKey(int key) const
    {
        const platform::Grid &g = ui(*w).grids.flxTryShow[0];
        for (int r = 1; r < g.rows(); ++r)
            if (int(g.value(r, trycol::BibKey)) == key)
                return r;
        return -1;
    }
    void run(const std::string &card, const QString &imageName = QString())
    {
        ui(*w).form.TRDat = card;
        ui(*w).form.CardImageName = imageName.toStdString();
        ui(*w).cardIntake()->runCardSteps();
    }
    QString pending() const { return QString::fromStdString(ui(*w).form.PendingCorrection); }
    QByteArray fileBytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void putCardFiles(const QStringList &names)
    {
        for (const QString &n : names) {
            QFile f(dov + "/Card/" + n);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("img");
        }
    }
};

} // namespace

class TestCardPanel : public QObject
{
    Q_OBJECT
private slots:
    void unreadableSectionAndCancel();
    void markedSectionCellDrawnInItsColours();
    void bibCorrectionFromThePanel();
    void bibAbove499NeedsReadAll();
    void confirmationRegistersTheLap();
    void cancelledConfirmationWritesNothing();
    void typedCorrectionThenCancelMovesTheImage();
    void retirementFillsLaterLaps();
    void cardAfterARetirementRefused_data();
    void cardAfterARetirementRefused();
    void panelStaysWithinReach();
    void unreadableLapChosenOnTheCard();
    void cardMessageRegistersTheLap();
    void readOnlyEventFileKeepsItsLaps();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void panelBringsTheWindowForward_data();
    void panelBringsTheWindowForward();
    void keysWhileThePanelIsUp();
};

void TestCardPanel::unreadableSectionAndCancel()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    c.putCardFiles(
        {"scan01.jpg", "scan01.jpg_output.txt", "scan01.jpg.out.log", "scan011.jpg", "scan02.jpg"});
    const QByteArray before = c.fileBytes();
    const int beeps = c.boxes.beeps();

    c.run(makeCard(12, 1, QStringLiteral("00?0000000")), QStringLiteral("scan01"));
    QVERIFY(ui(w).picCardErrMsg->isVisible());
    QCOMPARE(c.boxes.count(), 0);
    QCOMPARE(c.boxes.beeps(), beeps + 1);
    QCOMPARE(c.pending(), card::pending::Penalty);
    QVERIFY(ui(w).lblErrMsg->text().startsWith(
        QStringLiteral(" 3セクションの減点判読ができません。\n")));
    // Only Cancel is offered; the score card takes the mark, the choosers are off.
    QVERIFY(c.panel().cmdErrMsg[0]->isVisible());
    QVERIFY(!c.panel().cmdErrMsg[1]->isVisible());
    for (int k = 1; k <= 6; ++k)
        QVERIFY(!ui(w).cmdClass[std::size_t(k)]->isEnabled());
    QVERIFY(!ui(w).updRider->isEnabled());
    QVERIFY(!ui(w).chk9100->isEnabled());
    QVERIFY(ui(w).MSFlexGrid1->isEnabled());
    QVERIFY(!ui(w).SyumokuClassSet->isEnabled());
    const platform::Grid &sc = ui(w).grids.MSFlexGrid1;
    QCOMPARE(sc.textMatrix(1, 2), QStringLiteral("0"));
    QCOMPARE(sc.textMatrix(1, 3), QStringLiteral("0"));
    QCOMPARE(sc.textMatrix(1, 4), QStringLiteral("?"));
    QCOMPARE(sc.cellBackColor(1, 4), qint64(0x0000FF));
    QCOMPARE(sc.cellForeColor(1, 4), qint64(0xFFFFFF));
    QCOMPARE(ui(w).form.CurrentSection, 2);
    QCOMPARE(int(ui(w).form.CorrectionColumn), 4);
    QVERIFY(ui(w).form.CardImagePending);

    // A new card message is dropped while the panel is up.
    QVERIFY(ui(w).cardIntake()->cardInHand());

    QTest::mouseClick(c.panel().cmdErrMsg[0], Qt::LeftButton);
    QVERIFY(!ui(w).picCardErrMsg->isVisible());
    QVERIFY(c.pending().isEmpty());
    for (int col = 2; col <= 23; ++col)
        QVERIFY(sc.textMatrix(1, col).isEmpty());
    QCOMPARE(sc.cellBackColor(1, 4), qint64(0));
    QCOMPARE(sc.cellForeColor(1, 4), qint64(0));
    QVERIFY(ui(w).cmdClass[1]->isEnabled());
    QVERIFY(ui(w).updRider->isEnabled());
    QVERIFY(ui(w).SyumokuClassSet->isEnabled());
    // The card's image, result and log moved; other cards' images stayed, one whose name starts
    // like the card's too.
    QCOMPARE(files(c.dov + "/Card/ErrFiles"),
             (QStringList{"scan01.jpg", "scan01.jpg.out.log", "scan01.jpg_output.txt"}));
    QCOMPARE(files(c.dov + "/Card"), (QStringList{"scan011.jpg", "scan02.jpg"}));
    QVERIFY(ui(w).form.CardImageName.empty());
    QVERIFY(!ui(w).form.CardImagePending);
    QCOMPARE(c.fileBytes(), before);
    QVERIFY(c.written.isEmpty());
    QCOMPARE(c.boxes.count(), 0);
}

// The "?" cell of the section to correct is the score card's current cell and has the focus; on
// screen it shows light red with white text, not the current cell's selection colour.
void TestCardPanel::markedSectionCellDrawnInItsColours()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    c.run(makeCard(12, 1, QStringLiteral("00?0000000")));
    QCOMPARE(c.pending(), card::pending::Penalty);
    platform::GridView *view = ui(w).MSFlexGrid1;
    QTRY_VERIFY_WITH_TIMEOUT(view->hasFocus(), testsupport::kWaitMs);
    QCOMPARE(view->currentIndex().row(), 1);
    QCOMPARE(view->currentIndex().column(), 4);
    const QRect cell = view->visualRect(view->model()->index(1, 4));
    QVERIFY(!cell.isEmpty());
    const QImage shot = view->viewport()->grab().toImage();
    testsupport::saveGrab(view->viewport(), QStringLiteral("cardpanel-marked-cell"));
    int red = 0, white = 0, other = 0;
    for (int y = cell.top() + 2; y <= cell.bottom() - 2; ++y)
        for (int x = cell.left() + 2; x <= cell.right() - 2; ++x) {
            const QColor px = shot.pixelColor(x, y);
            if (px == QColor(255, 0, 0))
                ++red;
            else if (px.red() > 200 && px.green() > 200 && px.blue() > 200)
                ++white; // the "?"
            else if (px.blue() > px.red())
                ++other; // the selection's blue
        }
    const int inner = (cell.width() - 4) * (cell.height() - 4);
    QVERIFY2(red > inner / 2, qPrintable(QStringLiteral("red %1 of %2").arg(red).arg(inner)));
    QVERIFY(white > 0);
    QCOMPARE(other, 0);
    // Its neighbour, read normally, keeps the card's ordinary background.
    const QRect next = view->visualRect(view->model()->index(1, 5));
    QVERIFY(shot.pixelColor(next.center()) != QColor(255, 0, 0));
}

void TestCardPanel::bibCorrectionFromThePanel()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    c.putCardFiles({"scan07.jpg"});
    // Units 1 and 2 both punched: the bib cannot be read.
    std::string r = makeCard(0, 1, QStringLiteral("0000000000"));
    r[std::size_t(card::position(22, 0) - 1)] = '9';
    r[std::size_t(card::position(21, 0) - 1)] = '9';
    c.run(r, QStringLiteral("scan07"));
    QCOMPARE(c.pending(), card::pending::Bib);
    QVERIFY(ui(w).picCardErrMsg->isVisible());
    QPushButton *cancel = c.panel().cmdErrMsg[0];
    QPushButton *ok = c.panel().cmdErrMsg[1];
    QVERIFY(ok->isVisible() && ok->isEnabled());
    QVERIFY(ok->x() + ok->width() < cancel->x());
    QCOMPARE(ok->y(), cancel->y());

    // The operator chooses the rider with bib 1012 and presses OK; the confirmation is
    // answered Cancel.
    const int row = c.rowOfKey(1012);
    QVERIFY(row >= 1);
    ui(w).form.SelectedRowPerClass[0] = row - 1;
    c.boxes.answer(platform::MsgResult::Cancel);
    QTest::mouseClick(ok, Qt::LeftButton);
    const std::string &t = ui(w).form.TRDat;
    for (int rr = 0; rr < card::kRows; ++rr) {
        const int pos = card::position(rr, 0);
        const bool nine = pos == 25 || pos == 79 || pos == 127;
        QCOMPARE(t[std::size_t(pos - 1)], nine ? '9' : '0');
    }
    QCOMPARE(ui(w).mdl.CurrentBib, 1012);
    QCOMPARE(ui(w).txtRider[1]->text(), common::ZnoCH099(1012));
    QCOMPARE(c.boxes.count(), 1);
    QCOMPARE(c.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QVERIFY(c.boxes.last().text.contains(QStringLiteral("クリｰン=10\r")));
    // Cancelled: the row is emptied, the card's image moved all the same.
    QVERIFY(!ui(w).picCardErrMsg->isVisible());
    QVERIFY(ui(w).grids.MSFlexGrid1.textMatrix(1, 2).isEmpty());
    QCOMPARE(files(c.dov + "/Card/ErrFiles"), QStringList{"scan07.jpg"});
    QVERIFY(c.written.isEmpty());
}

void TestCardPanel::bibAbove499NeedsReadAll()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    ui(w).mdl.ReadAllBibs = false;
    std::string r = makeCard(0, 1, QStringLiteral("1111111111"));
    r[std::size_t(card::position(22, 0) - 1)] = '9';
    r[std::size_t(card::position(21, 0) - 1)] = '9';
    c.run(r);
    QCOMPARE(c.pending(), card::pending::Bib);
    ui(w).form.SelectedRowPerClass[0] = c.rowOfKey(620) - 1;
    QTest::mouseClick(c.panel().cmdErrMsg[1], Qt::LeftButton);
    QVERIFY(ui(w).picCardErrMsg->isVisible());
    QCOMPARE(ui(w).lblErrMsg->text(),
             card::text::bibLimit().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    QVERIFY(!c.panel().cmdErrMsg[1]->isEnabled());
    QCOMPARE(c.pending(), card::pending::Bib);
    QCOMPARE(c.boxes.count(), 0);
    // Laid out again for another screen size, the panel keeps its text and OK stays off.
    const int width = ui(w).picCardErrMsg->width();
    ui(w).mdl.ScreenScale = 1.5f;
    c.panel().relayout();
    QVERIFY(ui(w).picCardErrMsg->width() > width);
    QVERIFY(ui(w).lblErrMsg->text().startsWith(
        QStringLiteral("現在の設定ではゼッケン番号は４９９迄が有効です。\n")));
    QVERIFY(!c.panel().cmdErrMsg[1]->isEnabled());
    ui(w).mdl.ScreenScale = 1.0f;

    // Read-all switched on and OK enabled again (the reading-accuracy window does both).
    ui(w).mdl.ReadAllBibs = true;
    c.panel().cmdErrMsg[1]->setEnabled(true);
    c.boxes.answer(platform::MsgResult::Cancel);
    QTest::mouseClick(c.panel().cmdErrMsg[1], Qt::LeftButton);
    QCOMPARE(ui(w).mdl.CurrentBib, 620);
    QCOMPARE(c.boxes.count(), 1);
    QVERIFY(c.boxes.last().text.contains(QStringLiteral("減点１=10")));
}

void TestCardPanel::confirmationRegistersTheLap()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    c.putCardFiles({"scan03.jpg"});
    c.boxes.answer(platform::MsgResult::Ok);
    c.run(makeCard(12, 1, QStringLiteral("001235X0E1")), QStringLiteral("scan03"));
    QCOMPARE(c.boxes.count(), 1);
    QCOMPARE(c.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QCOMPARE(c.boxes.last().buttons, platform::MsgButtons::OkCancel);
    QCOMPARE(c.boxes.last().text,
             QStringLiteral(" ≪  1 ラップ目 減点詳細登録確認 ≫\r\rクリｰン=3\r"
                            "減点１=2     減点２=1     減点３=1\r減点５=1     放棄10=1"));
    const int row = c.rowOfKey(12);
    QCOMPARE(c.written, (QList<QList<int>>{{1, row, 0}}));
    // Score card, totals line, ranking list, progress labels.
    const platform::Grid &sc = ui(w).grids.MSFlexGrid1;
    QCOMPARE(sc.textMatrix(1, 24), QStringLiteral("27 "));
    QCOMPARE(sc.textMatrix(1, 25), QStringLiteral("3 "));
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 0), QStringLiteral("  27 "));
    QCOMPARE(ui(w).grids.flxTotal.textMatrix(0, 1), QStringLiteral(" 3 "));
    const platform::Grid &lap1 = ui(w).grids.rankingList(0, 1);
    QCOMPARE(lap1.rows(), 2);
    QCOMPARE(lap1.textMatrix(1, ridercol::Name), QStringLiteral("山田 一郎"));
    QCOMPARE(ui(w).lblTryCunt[0]->text(), QStringLiteral("2"));
    QCOMPARE(ui(w).lblTryCunt[1]->text(), QStringLiteral("1"));
    QCOMPARE(ui(w).lblTryAll->text(), QStringLiteral("競技中 3台"));
    // The card needed no panel: its image stays; the card is finished.
    QCOMPARE(files(c.dov + "/Card"), QStringList{"scan03.jpg"});
    QVERIFY(ui(w).form.PendingCorrection.empty());
    QVERIFY(ui(w).form.CardImageName.empty());
    QVERIFY(!ui(w).cardIntake()->cardInHand());
}

void TestCardPanel::cancelledConfirmationWritesNothing()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    const QByteArray before = c.fileBytes();
    c.boxes.answer(platform::MsgResult::Cancel);
    c.run(makeCard(12, 1, QStringLiteral("0000000000")));
    QCOMPARE(c.boxes.count(), 1);
    QVERIFY(c.written.isEmpty());
    QCOMPARE(ui(w).grids.rankingList(0, 1).rows(), 1);
    for (int col = 2; col <= 23; ++col)
        QVERIFY(ui(w).grids.MSFlexGrid1.textMatrix(1, col).isEmpty());
    QCOMPARE(c.fileBytes(), before);
    QVERIFY(!ui(w).cardIntake()->cardInHand());
}

void TestCardPanel::typedCorrectionThenCancelMovesTheImage()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    c.putCardFiles({"scan09.jpg", "scan09.jpg.out.log"});
    const QByteArray before = c.fileBytes();
    c.run(makeCard(12, 1, QStringLiteral("0013?00000")), QStringLiteral("scan09"));
    QCOMPARE(c.pending(), card::pending::Penalty);
    QVERIFY(ui(w).MSFlexGrid1->isEnabled());

    // The mark typed into the red cell runs the section step; its confirmation is cancelled.
    c.boxes.answer(platform::MsgResult::Cancel);
    ui(w).MSFlexGrid1->setFocus();
    testsupport::typeText(ui(w).MSFlexGrid1, QStringLiteral("3"));
    QCOMPARE(c.boxes.count(), 1);
    QCOMPARE(c.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QVERIFY(c.boxes.last().text.contains(QStringLiteral("減点３=2")));
    QVERIFY(!ui(w).picCardErrMsg->isVisible());
    const platform::Grid &sc = ui(w).grids.MSFlexGrid1;
    for (int col = 2; col <= 23; ++col)
        QVERIFY(sc.textMatrix(1, col).isEmpty());
    QCOMPARE(sc.cellBackColor(1, 6), qint64(0));
    QVERIFY(c.written.isEmpty());
    QCOMPARE(c.fileBytes(), before);
    // The card needed the panel: its files go to the error folder all the same.
    QCOMPARE(files(c.dov + "/Card/ErrFiles"), (QStringList{"scan09.jpg", "scan09.jpg.out.log"}));
    QVERIFY(ui(w).form.CardImageName.empty());
    QVERIFY(!ui(w).form.CardImagePending);
    QVERIFY(!ui(w).cardIntake()->cardInHand());
}

void TestCardPanel::retirementFillsLaterLaps()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    c.boxes.answer(platform::MsgResult::Ok);
    // Sections 7 to 10 corrected to "-".
    c.run(makeCard(12, 1, QStringLiteral("001200----")));
    QCOMPARE(c.boxes.count(), 1);
    QCOMPARE(c.boxes.last().text, card::text::confirmRetirement(1));
    const int row = c.rowOfKey(12);
    QCOMPARE(c.written, (QList<QList<int>>{{1, row, 0}, {2, row, 0}, {3, row, 0}, {4, row, 0}}));
    const platform::Grid &sc = ui(w).grids.MSFlexGrid1;
    QCOMPARE(sc.textMatrix(1, 1), QStringLiteral("ﾘﾀｲｱ"));
    for (int lap = 2; lap <= 4; ++lap)
        for (int col = 2; col <= 11; ++col)
            QCOMPARE(sc.textMatrix(lap, col), QStringLiteral("-"));
    QVERIFY(ui(w).grids.flxTotal.textMatrix(0, 0).isEmpty());
    QCOMPARE(int(ui(w).form.CurrentLap), 1);
    // The rider is out: ranked as retired in laps 1 and 4.
    QCOMPARE(ui(w).grids.rankingList(0, 1).rows(), 2);
    QCOMPARE(ui(w).grids.rankingList(0, 4).rows(), 2);
}

// A card of lap 2 after the rider retired in lap 1 (stored "-", or "/" as older files hold it,
// read as a "-"): the panel refuses it as a lap registered, and nothing is written.
void TestCardPanel::cardAfterARetirementRefused_data()
{
    retirementmarks::rows();
}

void TestCardPanel::cardAfterARetirementRefused()
{
    QFETCH(char, mark);
    CardWindow c(true, "0012" + QByteArray(6, mark));
    fomTrComMain &w = *c.w;
    c.run(makeCard(12, 2, QStringLiteral("0000000000")));
    QVERIFY(ui(w).picCardErrMsg->isVisible());
    QCOMPARE(c.pending(), card::pending::Lap);
    QCOMPARE(ui(w).lblErrMsg->text(),
             card::text::lapRegistered(QStringLiteral("山田 一郎"), 2).replace(u'\r', u'\n'));
    QVERIFY(c.written.isEmpty());
    QCOMPARE(c.boxes.count(), 0);
}

void TestCardPanel::panelStaysWithinReach()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    c.run(makeCard(12, 1, QStringLiteral("?")));
    QFrame *panel = ui(w).picCardErrMsg;
    QVERIFY(panel->isVisible());
    // The title's green starts above the title label and leaves no white gap over it; the red
    // line lies directly under the title.
    const QLabel *title = c.panel().lblCardMsg;
    const auto *band = panel->findChild<QFrame *>(QStringLiteral("titleBand"));
    const auto *line = panel->findChild<QFrame *>(QStringLiteral("titleLine"));
    QVERIFY(band && line);
    QCOMPARE(band->x(), title->x());
    QVERIFY(band->y() < title->y());
    QVERIFY(band->geometry().bottom() >= title->y());
    QCOMPARE(band->palette().color(QPalette::Window), QColor(0, 0x80, 0));
    QVERIFY(qAbs(line->y() - (title->y() + title->height())) <= 1);
    QVERIFY(line->geometry().right() < title->geometry().right());
    panel->move(-5000, -5000);
    c.panel().clampPosition();
    QCOMPARE(panel->x(), -(panel->width() / 2));
    QCOMPARE(panel->y(), platform::twipsToPixels(100));
    QTest::mouseClick(c.panel().cmdErrMsg[0], Qt::LeftButton);
}

void TestCardPanel::unreadableLapChosenOnTheCard()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    // No lap mark punched: the lap shown on the score card stands in the record.
    std::string r = makeCard(12, 1, QStringLiteral("0000000005"));
    r[std::size_t(card::kLapMarks - 1)] = '0';
    c.run(r);
    QCOMPARE(c.pending(), card::pending::Lap);
    QVERIFY(ui(w).picCardErrMsg->isVisible());
    QVERIFY(ui(w).lblErrMsg->text().contains(QStringLiteral("選手のラップが読めません。")));
    // The panel flashes a few times and the flash timer stops again.
    QVERIFY(ui(w).TimerSendMsg->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).TimerSendMsg->isActive(), testsupport::kWaitMs);
    QCOMPARE(int(ui(w).form.ErrorBlinkCount), 0);
    QCOMPARE(r.substr(std::size_t(card::kLapMarks - 1), 4), std::string("0000"));
    QCOMPARE(ui(w).form.TRDat.substr(std::size_t(card::kLapMarks - 1), 4), std::string("9000"));

    c.boxes.answer(platform::MsgResult::Ok);
    QTest::mouseClick(c.panel().cmdErrMsg[1], Qt::LeftButton);
    QCOMPARE(c.boxes.count(), 1);
    QVERIFY(c.boxes.last().text.startsWith(QStringLiteral(" ≪  1 ラップ目")));
    QVERIFY(c.boxes.last().text.contains(QStringLiteral("減点５=1")));
    QCOMPARE(c.written, (QList<QList<int>>{{1, c.rowOfKey(12), 0}}));
    QVERIFY(!ui(w).picCardErrMsg->isVisible());
    QVERIFY(!ui(w).cardIntake()->cardInHand());
}

void TestCardPanel::cardMessageRegistersTheLap()
{
    CardWindow c(false);
    fomTrComMain &w = *c.w;
    const int row = c.rowOfKey(12);
    QVERIFY(row >= 1);
    ui(w).form.SelectedRowPerClass[0] = 0;

    // Cancel in the confirmation: nothing is written, the lap stays open.
    const QByteArray before = c.fileBytes();
    c.boxes.answer(platform::MsgResult::Cancel);
    QVERIFY(cardmessage::sendToPublishedWindow(
        c.env.file("Pk98setUp.ini"), QString::fromStdString(makeCard(12, 1, "0012350000")) +
                                         QChar(8) + QStringLiteral("scan05")));
    QTRY_COMPARE_WITH_TIMEOUT(c.boxes.count(), 1, testsupport::kWaitMs);
    QCOMPARE(c.boxes.last().title, QStringLiteral("PK98 登録確認"));
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).cardIntake()->cardInHand(), testsupport::kWaitMs);
    QCOMPARE(c.fileBytes(), before);
    QCOMPARE(ui(w).grids.rankingList(0, 1).rows(), 1);

    // OK: the lap is in the rider's record and in the lap ranking.
    c.boxes.answer(platform::MsgResult::Ok);
    QVERIFY(cardmessage::sendToPublishedWindow(
        c.env.file("Pk98setUp.ini"), QString::fromStdString(makeCard(12, 1, "0012350000")) +
                                         QChar(8) + QStringLiteral("scan06")));
    QTRY_COMPARE_WITH_TIMEOUT(c.boxes.count(), 2, testsupport::kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).cardIntake()->cardInHand(), testsupport::kWaitMs);
    common::RiderRecord rider;
    QVERIFY(common::readRider(c.path, 2, rider));
    QCOMPARE(rider.LapMarks[0].left(10), QByteArray("0012350000"));
    QCOMPARE(rider.LapMarks[1], QByteArray(20, '\0'));
    QCOMPARE(ui(w).grids.rankingList(0, 1).rows(), 2);
    QCOMPARE(ui(w).grids.rankingList(0, 1).textMatrix(1, ridercol::Name),
             QStringLiteral("山田 一郎"));
    QCOMPARE(ui(w).lblTryAll->text(), QStringLiteral("競技中 3台"));
    // The other riders' records are untouched.
    QCOMPARE(c.fileBytes().mid(2 * 512), before.mid(2 * 512));
}

// A card registered into an event file that its owner may not write, whoever runs the program:
// the file keeps its bytes and mode, and the operator reads the write failure with its reason.
void TestCardPanel::readOnlyEventFileKeepsItsLaps()
{
    CardWindow c(false);
    fomTrComMain &w = *c.w;
    ui(w).form.SelectedRowPerClass[0] = 0;
    QVERIFY(testsupport::makeReadOnly(c.path));
    const int readOnly = testsupport::modeOf(c.path);
    const QByteArray before = c.fileBytes();
    c.boxes.clear();
    c.boxes.answer(platform::MsgResult::Ok);
    c.run(makeCard(12, 1, QStringLiteral("0012350000")), QStringLiteral("scan07"));
    QTRY_VERIFY_WITH_TIMEOUT(!ui(w).cardIntake()->cardInHand(), testsupport::kWaitMs);
    QCOMPARE(c.boxes.count(), 2);
    QCOMPARE(c.boxes.boxes().first().title, QStringLiteral("PK98 登録確認"));
    // The card is not registered: the message names its image (no files of it in Card/ here).
    QCOMPARE(c.boxes.last().text, QStringLiteral("大会ファイルに書き込めません。\r\n%1\r\n"
                                                 "読取り専用のファイルです\r\n"
                                                 "カード（画像 scan07）は登録されていません。\r\n"
                                                 "大会ファイルに書き込めるようにしてから、"
                                                 "もう一度読み取って下さい。")
                                      .arg(c.path));
    QCOMPARE(c.boxes.last().icon, platform::MsgIcon::Critical);
    QCOMPARE(c.fileBytes(), before);
    QCOMPARE(testsupport::modeOf(c.path), readOnly);
}

void TestCardPanel::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("onOk");
    QTest::newRow("Return on OK") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter on OK") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Return on Cancel") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("keypad Enter on Cancel")
        << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
}

// A card whose bib is not entered: the panel asks for the rider with OK focused. Return or the
// keypad's Enter presses the button with the focus, as Space does: OK registers the lap of the
// rider chosen, Cancel drops the card; either way the panel is gone and the image parked.
void TestCardPanel::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, onOk);
    CardWindow c;
    fomTrComMain &w = *c.w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    c.putCardFiles({"scan09.jpg"});
    c.run(makeCard(50, 1, QStringLiteral("0000000000")), QStringLiteral("scan09"));
    QCOMPARE(c.pending(), card::pending::Bib);
    QVERIFY(ui(w).lblErrMsg->text().contains(QStringLiteral("50")));
    QPushButton *cancel = c.panel().cmdErrMsg[0];
    QPushButton *ok = c.panel().cmdErrMsg[1];
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), ok, testsupport::kWaitMs);
    const int row = c.rowOfKey(12);
    ui(w).form.SelectedRowPerClass[0] = row - 1;
    if (!onOk) {
        cancel->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), cancel);
    }
    c.boxes.answer(platform::MsgResult::Ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QVERIFY(!ui(w).picCardErrMsg->isVisible());
    QVERIFY(ui(w).form.PendingCorrection.empty());
    QVERIFY(!ui(w).cardIntake()->cardInHand());
    QCOMPARE(files(c.dov + "/Card/ErrFiles"), QStringList{"scan09.jpg"});
    if (onOk) {
        QCOMPARE(c.boxes.count(), 1);
        QCOMPARE(c.boxes.last().title, QStringLiteral("PK98 登録確認"));
        QCOMPARE(c.written, (QList<QList<int>>{{1, row, 0}}));
        QCOMPARE(ui(w).mdl.CurrentBib, 12);
        QCOMPARE(ui(w).grids.MSFlexGrid1.textMatrix(1, 25), QStringLiteral("10 "));
    } else {
        QCOMPARE(c.boxes.count(), 0);
        QVERIFY(c.written.isEmpty());
    }
}

void TestCardPanel::panelBringsTheWindowForward_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::newRow("another window in front") << false;
    QTest::newRow("minimised") << true;
}

// The panel of a card shows while another window has the keys (another program's, in the
// operator's hands): the main window comes to the front, restored, with the keys on OK.
void TestCardPanel::panelBringsTheWindowForward()
{
    QFETCH(bool, minimised);
    CardWindow c;
    fomTrComMain &w = *c.w;
    QLineEdit other;
    other.setWindowTitle(QStringLiteral("メモ"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    if (minimised) {
        w.showMinimized();
        QTRY_VERIFY_WITH_TIMEOUT(w.isMinimized(), testsupport::kWaitMs);
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    QVERIFY(!w.isActiveWindow());
    c.run(makeCard(50, 1, QStringLiteral("0000000000")));
    QVERIFY(ui(w).picCardErrMsg->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(w.isActiveWindow(), testsupport::kWaitMs);
    QVERIFY(!w.isMinimized());
    QCOMPARE(QApplication::focusWidget(), c.panel().cmdErrMsg[1]);
    // The keys typed now answer the panel.
    const int row = c.rowOfKey(12);
    ui(w).form.SelectedRowPerClass[0] = row - 1;
    c.boxes.answer(platform::MsgResult::Ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!ui(w).picCardErrMsg->isVisible());
    QCOMPARE(c.written, (QList<QList<int>>{{1, row, 0}}));
}

// The panel up with ＯＫ focused: Tab and Shift+Tab walk the window's enabled controls, ＯＫ and
// ｷｬﾝｾﾙ among them (the operator corrects through the class buttons and lists between them), the
// grids handing the focus on; Return and keypad Enter press the button with the focus; the
// control with the focus is marked, the panel's buttons too.
void TestCardPanel::keysWhileThePanelIsUp()
{
    CardWindow c;
    fomTrComMain &w = *c.w;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    c.run(makeCard(50, 1, QStringLiteral("0000000000")));
    QCOMPARE(c.pending(), card::pending::Bib);
    QPushButton *cancel = c.panel().cmdErrMsg[0];
    QPushButton *ok = c.panel().cmdErrMsg[1];
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), ok, testsupport::kWaitMs);
    TRIAL_VERIFY_KEYS(&w, QStringLiteral("fomTrComMain (card-error panel)"));
    // The check pressed no command: the panel still waits for the rider, ＯＫ focused again.
    QVERIFY(ui(w).picCardErrMsg->isVisible());
    QCOMPARE(c.pending(), card::pending::Bib);
    QVERIFY(c.written.isEmpty());
    ok->setFocus(Qt::OtherFocusReason);
    testsupport::saveGrab(&w, QStringLiteral("card-error-panel-ok"));
    // From ＯＫ, Tab leaves the panel and comes back to it by way of ｷｬﾝｾﾙ.
    QStringList walked;
    bool cancelReached = false;
    for (int i = 0; i < 200 && (i == 0 || QApplication::focusWidget() != ok); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
        cancelReached |= QApplication::focusWidget() == cancel;
        if (cancelReached && QApplication::focusWidget() == cancel)
            testsupport::saveGrab(&w, QStringLiteral("card-error-panel-cancel"));
    }
    QVERIFY2(cancelReached && QApplication::focusWidget() == ok,
             qPrintable(walked.join(QLatin1Char(' '))));
    QVERIFY(ui(w).picCardErrMsg->isVisible());
}

QTEST_MAIN(TestCardPanel)
#include "tst_scoring_cardpanel.moc"

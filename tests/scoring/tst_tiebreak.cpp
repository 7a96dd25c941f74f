// The tie-break dialog: the group it lists, dragging riders into an order with the mouse, and
// what each button writes into the ranking list, the class list and the event file.
#include "EventFileBuilder.h"
#include "LoadedMeeting.h"
#include "TestSupport.h"
#include "TieDialogDrag.h"

#include "scoring/menus/ResultsReady.h"
#include "scoring/ranking/RankingSearch.h"
#include "scoring/tiebreak/TieBreak.h"
#include "scoring/tiebreak/fomJUNSET.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace scoring;
using loadedmeeting::Meeting;
using testsupport::EventFileBuilder;

namespace {

const QList<int> kShownCols = {ridercol::Rank, ridercol::Bib, ridercol::FixedOrder,
                               ridercol::TryShowRow};

// Slot 0 (class 1, 2 laps, 5 sections): A, B and C tied on lap 1 (stored in that order, as live
// registrations leave them), D behind them; slot 1 holds seven riders with equal laps.
QString writeTieMeeting(const testsupport::TestEnv &env)
{
    EventFileBuilder b;
    b.event(3).slot(0, 1, 2, 5).slot(1, 2, 2, 5);
    b.rider("A").inClass(1, 2).lap(1, "01000").lapOrder(1, 1);
    b.rider("B").inClass(1, 3).lap(1, "01000").lapOrder(1, 2);
    b.rider("C").inClass(1, 4).lap(1, "01000").lapOrder(1, 3);
    b.rider("D").inClass(1, 5).lap(1, "33333");
    for (int i = 0; i < 7; ++i)
        b.rider(QStringLiteral("S%1").arg(i)).inClass(2, 10 + i).lap(1, "00100").lapOrder(1, i + 1);
    return b.write(env.file("tie.vek"));
}

QStringList listTexts(const fomJUNSET &dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.lstJun->count(); ++i)
        out << dlg.lstJun->item(i)->text();
    return out;
}

using tiedialog::drag;
using tiedialog::itemCentre;

// Opens the dialog on the group of a ranking-list row, as the rank-cell click does.
std::unique_ptr<fomJUNSET> openOn(Meeting &m, int slot, int lap, int row)
{
    m.state.CurrentClassSlot = std::uint8_t(slot);
    m.ranking(slot, lap).setRow(row);
    auto dlg = std::make_unique<fomJUNSET>(m.state, *m.grids);
    dlg->LapCyary(std::uint8_t(lap));
    dlg->setWidthTwips(dlg->listWindowWidthTwips());
    dlg->alignButtonsWithList();
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get(), testsupport::kWaitMs))
        return nullptr;
    return dlg;
}

// Answers each tie-break dialog that opens with the next button of a list and notes what it
// showed.
struct DialogAnswers
{
    QList<int> buttons;
    QStringList messages;
    QList<int> widths;
    QTimer timer;
    explicit DialogAnswers(QList<int> b) : buttons(std::move(b))
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *dlg = qobject_cast<fomJUNSET *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible() || buttons.isEmpty())
                return;
            messages << dlg->lblMsg->text();
            widths << dlg->width();
            dlg->Command1[std::size_t(buttons.takeFirst())]->click();
        });
        timer.start();
    }
};

// Two one-lap classes with a tie each on their last lap.
QString writeCheckMeeting(const testsupport::TestEnv &env)
{
    EventFileBuilder b;
    b.event(3).slot(0, 1, 1, 5).slot(1, 2, 1, 5);
    b.rider("A").inClass(1, 2).lap(1, "01000").lapOrder(1, 1);
    b.rider("B").inClass(1, 3).lap(1, "01000").lapOrder(1, 2);
    b.rider("C").inClass(1, 4).lap(1, "00000");
    b.rider("P").inClass(2, 5).lap(1, "03000").lapOrder(1, 1);
    b.rider("Q").inClass(2, 6).lap(1, "03000").lapOrder(1, 2);
    return b.write(env.file("check.vek"));
}

} // namespace

class TestTieBreak : public QObject
{
    Q_OBJECT
private slots:
    void groupAroundAnyRow();
    void dialogListsTheGroup();
    void dragAndFixOrder();
    void declareTieAfterMovingLastToTop();
    void leaveOpenCancelAndEnterChangeNothing();
    void scrolledNumbersShowPositions();
    void outputCheckOpensDialog_data();
    void outputCheckOpensDialog();
};

void TestTieBreak::groupAroundAnyRow()
{
    testsupport::TestEnv env;
    Meeting m(writeTieMeeting(env));
    platform::Grid &g = m.ranking(0, 1);
    QCOMPARE(loadedmeeting::rowsOf(g, {ridercol::Rank, ridercol::Bib}),
             (QStringList{"| 2", "| 3", "| 4", "4| 5"}));
    for (int r : {1, 2, 3}) {
        const tiebreak::TieGroup group = tiebreak::findTieGroup(g, r);
        QCOMPARE(group.first, 1);
        QCOMPARE(group.last, 3);
        QVERIFY(tiebreak::isTiedRow(g, r));
    }
    QVERIFY(!tiebreak::isTiedRow(g, 4));
    QCOMPARE(tiebreak::findTieGroup(g, 4).size(), 1);
    QVERIFY(!tiebreak::findTieGroup(g, 0).valid());
    QVERIFY(!tiebreak::findTieGroup(g, 5).valid());

    // A disqualified rider with the same keys is not part of the group, also when he stands
    // right behind it.
    g.setTextMatrix(4, ridercol::CumulativeKey, g.textMatrix(3, ridercol::CumulativeKey));
    g.setTextMatrix(4, ridercol::Status, QString::number(ranksearch::kStatusDisqualified));
    QCOMPARE(tiebreak::findTieGroup(g, 2).last, 3);
    QVERIFY(!tiebreak::isTiedRow(g, 4));
    QCOMPARE(tiebreak::findTieGroup(g, 4).first, 4);
}

void TestTieBreak::dialogListsTheGroup()
{
    testsupport::TestEnv env;
    Meeting m(writeTieMeeting(env));
    auto dlg = openOn(m, 0, 1, 2);
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QString("同順位の変更決定"));
    QCOMPARE(dlg->TieFirstRow, 1);
    QCOMPARE(dlg->TieLastRow, 3);
    QCOMPARE(listTexts(*dlg), (QStringList{"  2 A", "  3 B", "  4 C"}));
    QCOMPARE(dlg->lstJun->item(2)->data(Qt::UserRole).toInt(), 3);
    QCOMPARE(dlg->ItemPitch, 195);
    QCOMPARE(dlg->NumberOffsetY, 38);
    QCOMPARE(dlg->LastVisibleItem, 2);
    QCOMPARE(dlg->Command1[0]->text(), QString("ｷｬﾝｾﾙ"));
    QCOMPARE(dlg->Command1[1]->text(), QString("順位確定"));
    QCOMPARE(dlg->Command1[2]->text(), QString("不定のまま"));
    QCOMPARE(dlg->Command1[3]->text(), QString("同着とする"));
    QVERIFY(dlg->Command1[0]->isDefault());
    QVERIFY(!dlg->Text1->isVisible());
    // Without scrolling the list is narrow and the window ends 200 twips beyond it, so the
    // message and "不定のまま" lie outside; fix and tie stand at the list's right edge.
    QCOMPARE(dlg->lstJun->width(), platform::twipsToPixels(2165));
    QCOMPARE(dlg->width(), platform::twipsToPixels(630 + 2165 + 200));
    QVERIFY(dlg->Command1[2]->x() >= dlg->width());
    QCOMPARE(dlg->Command1[1]->geometry().right(), dlg->lstJun->geometry().right());
    QCOMPARE(dlg->Command1[3]->geometry().right(), dlg->lstJun->geometry().right());
    // The rank numbers beside the list: one per entry, left of the list, one pitch apart.
    dlg->grab();
    const auto numbers = dlg->paintedNumbers();
    QCOMPARE(numbers.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(numbers[i].number, i + 1);
        QVERIFY(numbers[i].at.x() < dlg->lstJun->x());
    }
    QCOMPARE(numbers[1].at.y() - numbers[0].at.y(), dlg->itemPitchPixels());
    // Each number's top lies 28 twips below its entry's place as loaded.
    QCOMPARE(numbers[0].at.y(), dlg->lstJun->y() + platform::twipsToPixels(28));
}

void TestTieBreak::dragAndFixOrder()
{
    testsupport::TestEnv env;
    const QString path = writeTieMeeting(env);
    const QByteArray before = loadedmeeting::fileBytes(path);
    Meeting m(path);
    auto dlg = openOn(m, 0, 1, 3);
    QVERIFY(dlg);
    drag(*dlg, 2, 0);
    QCOMPARE(listTexts(*dlg), (QStringList{"  4 C", "  2 A", "  3 B"}));
    // The numbers stay with the places, whoever stands there.
    dlg->grab();
    QCOMPARE(dlg->paintedNumbers().first().number, 1);
    QTest::mouseClick(dlg->Command1[1], Qt::LeftButton);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->outcome(), fomJUNSET::Outcome::OrderFixed);
    QVERIFY(!m.state.TieOrderConfirmed);

    platform::Grid &g = m.ranking(0, 1);
    QCOMPARE(loadedmeeting::rowsOf(g, kShownCols),
             (QStringList{"1| 4|10001|3", "2| 2|10002|1", "3| 3|10003|2", "4| 5|0|4"}));
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(g.cellForeColor(r, ridercol::Rank), qint64(255));
    QCOMPARE(g.cellForeColor(4, ridercol::Rank), qint64(0));
    // The class list points at the new rows.
    QCOMPARE(loadedmeeting::rowsOf(m.classList(0), {trycol::FirstLapRow}),
             (QStringList{"2", "3", "1", "4"}));

    // Only the lap-1 hand orders of A, B and C changed in the file.
    const QByteArray after = loadedmeeting::fileBytes(path);
    QList<int> expected;
    const int values[] = {10002, 10003, 10001};
    for (int i = 0; i < 3; ++i) {
        common::RiderRecord r;
        QVERIFY(common::readRider(path, 2 + i, r));
        QCOMPARE(int(r.LapFixedOrder[0]), values[i]);
        QCOMPARE(r.RegulationStamp, common::regulationStamp(m.state.ClassRegulationKey[0]));
    }
    for (int off : loadedmeeting::differingOffsets(before, after)) {
        const int inRecord = off % common::kRecordSize;
        QVERIFY2(inRecord >= 436 && inRecord < 438, qPrintable(QString::number(off)));
    }
    QVERIFY(before != after);

    // A fresh load of the file shows the same ranking.
    Meeting fresh(path);
    QCOMPARE(loadedmeeting::rowsOf(fresh.ranking(0, 1), kShownCols),
             loadedmeeting::rowsOf(g, kShownCols));

    // Settling the group again works the same way: B to the top.
    auto again = openOn(m, 0, 1, 1);
    QVERIFY(again);
    QCOMPARE(listTexts(*again), (QStringList{"  4 C", "  2 A", "  3 B"}));
    drag(*again, 2, 0);
    QTest::mouseClick(again->Command1[1], Qt::LeftButton);
    QCOMPARE(loadedmeeting::rowsOf(g, {ridercol::Rank, ridercol::Bib, ridercol::FixedOrder}),
             (QStringList{"1| 3|10001", "2| 4|10002", "3| 2|10003", "4| 5|0"}));
}

void TestTieBreak::declareTieAfterMovingLastToTop()
{
    testsupport::TestEnv env;
    const QString path = writeTieMeeting(env);
    Meeting m(path);
    auto dlg = openOn(m, 0, 1, 1);
    QVERIFY(dlg);
    drag(*dlg, 2, 0);
    QTest::mouseClick(dlg->Command1[3], Qt::LeftButton);
    QCOMPARE(dlg->outcome(), fomJUNSET::Outcome::TieDeclared);
    // The file holds no order inside a declared group: the riders stand in class-list order, as
    // a fresh open lists them, not in the order they were dragged into.
    platform::Grid &g = m.ranking(0, 1);
    QCOMPARE(loadedmeeting::rowsOf(g, kShownCols),
             (QStringList{"1| 2|20001|1", "1| 3|20001|2", "1| 4|20001|3", "4| 5|0|4"}));
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(g.cellForeColor(r, ridercol::Rank), qint64(255));
    QCOMPARE(loadedmeeting::rowsOf(m.classList(0), {trycol::FirstLapRow}),
             (QStringList{"1", "2", "3", "4"}));
    for (int rec = 2; rec <= 4; ++rec) {
        common::RiderRecord r;
        QVERIFY(common::readRider(path, rec, r));
        QCOMPARE(int(r.LapFixedOrder[0]), 20001);
    }
    Meeting fresh(path);
    QCOMPARE(loadedmeeting::rowsOf(fresh.ranking(0, 1), kShownCols),
             loadedmeeting::rowsOf(g, kShownCols));
    QCOMPARE(loadedmeeting::rowsOf(fresh.classList(0), {trycol::FirstLapRow}),
             loadedmeeting::rowsOf(m.classList(0), {trycol::FirstLapRow}));
}

void TestTieBreak::leaveOpenCancelAndEnterChangeNothing()
{
    testsupport::TestEnv env;
    const QString path = writeTieMeeting(env);
    const QByteArray before = loadedmeeting::fileBytes(path);
    Meeting m(path);
    const QStringList shown = loadedmeeting::rowsOf(m.ranking(0, 1), kShownCols);
    const QStringList links = loadedmeeting::rowsOf(m.classList(0), {trycol::FirstLapRow});

    // "不定のまま" after a drag: only the flag.
    auto dlg = openOn(m, 0, 1, 2);
    QVERIFY(dlg);
    drag(*dlg, 0, 2);
    QCOMPARE(listTexts(*dlg), (QStringList{"  3 B", "  4 C", "  2 A"}));
    QTest::mouseClick(dlg->Command1[2], Qt::LeftButton);
    QCOMPARE(dlg->outcome(), fomJUNSET::Outcome::LeftOpen);
    QVERIFY(m.state.TieOrderConfirmed);
    m.state.TieOrderConfirmed = false;

    // "ｷｬﾝｾﾙ" after a drag.
    dlg = openOn(m, 0, 1, 2);
    QVERIFY(dlg);
    drag(*dlg, 1, 0);
    QTest::mouseClick(dlg->Command1[0], Qt::LeftButton);
    QCOMPARE(dlg->outcome(), fomJUNSET::Outcome::Cancelled);

    // Enter in the modal window, after a drag, is the cancel button.
    m.state.CurrentClassSlot = 0;
    m.ranking(0, 1).setRow(2);
    fomJUNSET modal(m.state, *m.grids);
    modal.LapCyary(1);
    bool dragged = false;
    QTimer::singleShot(0, &modal, [&] {
        drag(modal, 2, 1);
        dragged = true;
        QTest::keyClick(modal.lstJun, Qt::Key_Return);
    });
    QTimer::singleShot(5000, &modal, [&] { modal.done(99); }); // never hang the run
    const int result = modal.exec();
    QVERIFY(dragged);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(modal.outcome(), fomJUNSET::Outcome::Cancelled);

    QVERIFY(!m.state.TieOrderConfirmed);
    QCOMPARE(loadedmeeting::rowsOf(m.ranking(0, 1), kShownCols), shown);
    QCOMPARE(loadedmeeting::rowsOf(m.classList(0), {trycol::FirstLapRow}), links);
    QCOMPARE(loadedmeeting::fileBytes(path), before);
}

void TestTieBreak::scrolledNumbersShowPositions()
{
    testsupport::TestEnv env;
    Meeting m(writeTieMeeting(env));
    auto dlg = openOn(m, 1, 1, 4);
    QVERIFY(dlg);
    QCOMPARE(dlg->lstJun->count(), 7);
    // Five entries fit; the list keeps room for its scroll bar.
    QCOMPARE(dlg->LastVisibleItem, 4);
    QCOMPARE(dlg->lstJun->width(), platform::twipsToPixels(2465));
    dlg->grab();
    QList<int> numbers;
    for (const auto &n : dlg->paintedNumbers())
        numbers << n.number;
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 4, 5}));
    dlg->lstJun->verticalScrollBar()->setValue(2);
    dlg->grab();
    numbers.clear();
    for (const auto &n : dlg->paintedNumbers())
        numbers << n.number;
    QCOMPARE(numbers, (QList<int>{3, 4, 5, 6, 7}));
    // Drawn again after scrolling: 38 twips below the entry's place.
    QCOMPARE(dlg->paintedNumbers().first().at.y(), dlg->lstJun->y() + platform::twipsToPixels(38));
    // A drag in the scrolled list moves the entries it shows.
    drag(*dlg, 6, 2);
    QCOMPARE(dlg->lstJun->item(2)->text(), QString(" 16 S6"));
    QTest::mouseClick(dlg->Command1[1], Qt::LeftButton);
    QCOMPARE(m.ranking(1, 1).textMatrix(3, ridercol::Bib), QString(" 16"));
    QCOMPARE(m.ranking(1, 1).textMatrix(3, ridercol::FixedOrder), QString("10003"));
}

void TestTieBreak::outputCheckOpensDialog_data()
{
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("settled");
    QTest::newRow("fixed") << QList<int>{1, 1} << false << 2 << true;
    QTest::newRow("tied") << QList<int>{3, 3} << false << 2 << true;
    QTest::newRow("left open") << QList<int>{2, 2} << false << 2 << false;
    QTest::newRow("cancelled") << QList<int>{0} << true << 1 << false;
}

void TestTieBreak::outputCheckOpensDialog()
{
    QFETCH(QList<int>, buttons);
    QFETCH(bool, stops);
    QFETCH(int, dialogs);
    QFETCH(bool, settled);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder boxes;
    const QString path = writeCheckMeeting(env);
    const QByteArray before = loadedmeeting::fileBytes(path);
    Meeting m(path);
    m.state.CurrentClassSlot = 1;
    QWidget beside;
    DialogAnswers answers(buttons);
    const bool stopped = CheckUnresolvedTies(
        m.state, *m.grids, [](int slot) { return QStringLiteral("K%1").arg(slot); },
        [&](int slot, const QString &message) {
            showTieDialogForCheck(m.state, *m.grids, slot, message, &beside);
        });
    QCOMPARE(stopped, stops);
    QCOMPARE(answers.messages.size(), dialogs);
    QCOMPARE(answers.messages.first(),
             QStringLiteral("(K0) 1ラップ目\n\n同順位が未確定です。\n順位の移動は選手を該当順位\n"
                            "にドラックして下さい。"));
    QCOMPARE(answers.widths.first(), platform::twipsToPixels(5500));
    QCOMPARE(int(m.state.CurrentClassSlot), 1);
    for (int slot : {0, 1}) {
        const platform::Grid &g = m.ranking(slot, 1);
        for (int r = 1; r < g.rows(); ++r) {
            if (g.textMatrix(r, ridercol::Bib).trimmed() != "4") // C is not tied
                QCOMPARE(!g.textMatrix(r, ridercol::Rank).isEmpty(), settled);
        }
    }
    QCOMPARE(loadedmeeting::fileBytes(path) != before, settled);
}

QTEST_MAIN(TestTieBreak)
#include "tst_tiebreak.moc"

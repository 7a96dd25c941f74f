// The settings window "種目設定" driven with mouse and key events: empty-file rules, the class
// tab, drag reordering, check toggles and when the masters are written.
#include "MasterFixture.h"
#include "TestSupport.h"
#include "entry/masters/fomSyumoku.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

using namespace entry;
using namespace masterfixture;

namespace {

const QStringList kEvents = {
    QStringLiteral("0,#FALSE#,\"(なし)\""), QStringLiteral("1,#TRUE#,\"トライアル\""),
    QStringLiteral("2,#FALSE#,\"エンデューロ\""), QStringLiteral("7,#TRUE#,\"モトクロス\"")};

void clickTab(fomSyumoku &w, int tab)
{
    QTest::mouseClick(w.TabStrip1(), Qt::LeftButton, {}, w.TabStrip1()->tabRect(tab).center());
}

} // namespace

class TestEntrySyumoku : public QObject
{
    Q_OBJECT
private slots:
    void missingEventMasterIsCreated();
    void mainEventIsHighlightedAndChecked();
    void classTabCreatesTheClassMaster_data();
    void classTabCreatesTheClassMaster();
    void dragReordersWithCodesAndChecks();
    void dragBoxFollowsTheRows();
    void clicksToggleChecks();
    void placeholderClassStaysChecked();
    void filesAreWrittenOnlyAtTheirMoments();
    void aFullListWritesTwentySixLines();
    void writeProblemsAreShown();
    void unreadableMasterIsKeptAndShown();
};

void TestEntrySyumoku::missingEventMasterIsCreated()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    {
        fomSyumoku w(env.home(), 3); // the main window's event is not in the new master
        w.show();
        QCOMPARE(env.readFile("OZR.FIL"), testsupport::cp932("0,#FALSE#,\"(なし)\"\r\n"));
        QCOMPARE(listOrder(w.entries(0)), QStringLiteral("0-(なし)"));
        QCOMPARE(w.highlightedRow(0), -1);
        QCOMPARE(w.windowTitle(), QStringLiteral("種目設定"));
    }
    {
        // An empty file is treated the same; the main window's "(なし)" gets highlighted and
        // checked in the list, but nothing more is written at opening.
        QFile::remove(env.file("OZR.FIL"));
        env.writeFile("OZR.FIL", QByteArray());
        fomSyumoku w(env.home(), 0);
        QCOMPARE(env.readFile("OZR.FIL"), testsupport::cp932("0,#FALSE#,\"(なし)\"\r\n"));
        QCOMPARE(w.highlightedRow(0), 0);
        QCOMPARE(listOrder(w.entries(0)), QStringLiteral("0+(なし)"));
    }
    QCOMPARE(rec.count(), 0);
}

void TestEntrySyumoku::mainEventIsHighlightedAndChecked()
{
    testsupport::TestEnv env;
    env.writeFile("Ozr.Fil", masterBytes(kEvents)); // found whatever the letter case
    const QByteArray before = env.readFile("Ozr.Fil");
    {
        fomSyumoku w(env.home(), 2);
        QCOMPARE(w.highlightedRow(0), 2);
        QCOMPARE(w.highlightedEventCode(), 2);
        QCOMPARE(listOrder(w.entries(0)),
                 QStringLiteral("0-(なし) 1+トライアル 2+エンデューロ 7+モトクロス"));
    }
    {
        fomSyumoku w(env.home(), 9);
        QCOMPARE(w.highlightedRow(0), -1);
        QCOMPARE(listOrder(w.entries(0)),
                 QStringLiteral("0-(なし) 1+トライアル 2-エンデューロ 7+モトクロス"));
    }
    QCOMPARE(env.readFile("Ozr.Fil"), before);
}

void TestEntrySyumoku::classTabCreatesTheClassMaster_data()
{
    QTest::addColumn<int>("eventCode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("eventName");
    QTest::addColumn<bool>("editable");
    QTest::newRow("event 7") << 7 << "OzrClass.F07" << QStringLiteral("モトクロス") << true;
    QTest::newRow("event (なし)") << 0 << "OzrClass.F00" << QStringLiteral("(なし)") << false;
}

void TestEntrySyumoku::classTabCreatesTheClassMaster()
{
    QFETCH(int, eventCode);
    QFETCH(QString, file);
    QFETCH(QString, eventName);
    QFETCH(bool, editable);
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    fomSyumoku w(env.home(), eventCode);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    QVERIFY(w.Frame1(0)->isVisible());
    QVERIFY(!w.Frame1(1)->isVisible());
    QVERIFY(!QFile::exists(env.file(file)));

    clickTab(w, fomSyumoku::TabClass);
    QCOMPARE(w.TabStrip1()->currentIndex(), int(fomSyumoku::TabClass));
    QCOMPARE(env.readFile(file), testsupport::cp932("0,#TRUE#,\"(なし)\"\r\n"));
    QCOMPARE(listOrder(w.entries(1)), QStringLiteral("0+(なし)"));
    QCOMPARE(w.Label1(0)->text(), eventName);
    QVERIFY(w.Frame1(1)->isVisible());
    QVERIFY(!w.Frame1(0)->isVisible());
    QCOMPARE(w.Command1(0)->isEnabled(), editable);

    clickTab(w, fomSyumoku::TabSyumoku);
    QVERIFY(w.Command1(0)->isEnabled());
    QVERIFY(w.Frame1(0)->isVisible());
}

void TestEntrySyumoku::dragReordersWithCodesAndChecks()
{
    testsupport::TestEnv env;
    const QStringList three = {QStringLiteral("1,#TRUE#,\"A\""), QStringLiteral("2,#FALSE#,\"B\""),
                               QStringLiteral("3,#TRUE#,\"C\"")};
    env.writeFile("OZR.FIL", masterBytes(three));
    fomSyumoku w(env.home(), -1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    SyoclssList *list = w.lstSyoclss(0);

    // Item 3 onto item 1, released in the check-box column: only the order changes.
    dragRow(list, 2, 0, 60, 6);
    QCOMPARE(listOrder(w.entries(0)), QStringLiteral("3+C 1+A 2-B"));
    QCOMPARE(list->currentRow(), 0);
    QTest::mouseClick(w.Command1(1), Qt::LeftButton);
    QCOMPARE(env.readFile("OZR.FIL"),
             masterBytes({QStringLiteral("3,#TRUE#,\"C\""), QStringLiteral("1,#TRUE#,\"A\""),
                          QStringLiteral("2,#FALSE#,\"B\"")}));
    QVERIFY(!w.isVisible());

    // The first onto the third, released on the text: the dragged check is inverted.
    fomSyumoku again(env.home(), -1);
    again.show();
    dragRow(again.lstSyoclss(0), 0, 2);
    QCOMPARE(listOrder(again.entries(0)), QStringLiteral("1+A 2-B 3-C"));

    // A drag with the right button does not move the highlight, so nothing moves.
    dragRow(again.lstSyoclss(0), 0, 2, 60, 60, Qt::RightButton);
    QCOMPARE(listOrder(again.entries(0)), QStringLiteral("1+A 2-B 3-C"));
}

void TestEntrySyumoku::dragBoxFollowsTheRows()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    fomSyumoku w(env.home(), -1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    SyoclssList *list = w.lstSyoclss(0);
    QLabel *box = w.Text1(0);
    QWidget *vp = list->viewport();
    const int listTop = list->y() + vp->y();

    QVERIFY(!box->isVisible());
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(60, 2 * kRow + 9)); // inside row 2
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("エンデューロ"));
    QCOMPARE(box->y(), listTop + 2 * kRow); // the top of the row, not the press point
    QTest::mouseMove(vp, QPoint(60, 1 * kRow + 9));
    QCOMPARE(box->y(), listTop + 1 * kRow);
    QTest::mouseMove(vp, QPoint(60, 9)); // onto the list's top: the box stays
    QCOMPARE(box->y(), listTop + 1 * kRow);
    QTest::mouseMove(vp, QPoint(60, 3 * kRow + 9)); // the last row's top: the box stays
    QCOMPARE(box->y(), listTop + 1 * kRow);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(6, 3 * kRow + 9));
    QVERIFY(!box->isVisible());
    QCOMPARE(listOrder(w.entries(0)),
             QStringLiteral("0-(なし) 1+トライアル 7+モトクロス 2-エンデューロ"));

    // A press below the last item starts no drag.
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(60, 10 * kRow));
    QVERIFY(!box->isVisible());
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(60, 0 * kRow + 5));
    QCOMPARE(listOrder(w.entries(0)),
             QStringLiteral("0-(なし) 1+トライアル 7+モトクロス 2-エンデューロ"));
}

void TestEntrySyumoku::clicksToggleChecks()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    fomSyumoku w(env.home(), -1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    SyoclssList *list = w.lstSyoclss(0);

    clickRow(list, 1); // on the text of a checked item
    QCOMPARE(listOrder(w.entries(0)),
             QStringLiteral("0-(なし) 1-トライアル 2-エンデューロ 7+モトクロス"));
    clickRow(list, 2, 6); // in the check-box column: the list's own toggle, once
    QCOMPARE(listOrder(w.entries(0)),
             QStringLiteral("0-(なし) 1-トライアル 2+エンデューロ 7+モトクロス"));
    clickRow(list, 0); // the event "(なし)" can be checked and unchecked
    QCOMPARE(w.entries(0).at(0).shown, true);
    clickRow(list, 0);
    QCOMPARE(w.entries(0).at(0).shown, false);
    clickRow(list, 3, 60, Qt::RightButton); // right click: highlight only
    QCOMPARE(w.entries(0).at(3).shown, true);
    QCOMPARE(list->currentRow(), 3);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(w.entries(0).at(3).shown, false);
}

void TestEntrySyumoku::placeholderClassStaysChecked()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    env.writeFile("OzrClass.F01", masterBytes({QStringLiteral("0,#TRUE#,\"(なし)\""),
                                               QStringLiteral("1,#TRUE#,\"国際A級\""),
                                               QStringLiteral("2,#FALSE#,\"国内B級\"")}));
    fomSyumoku w(env.home(), 1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    clickTab(w, fomSyumoku::TabClass);
    SyoclssList *list = w.lstSyoclss(1);
    QCOMPARE(listOrder(w.entries(1)), QStringLiteral("0+(なし) 1+国際A級 2-国内B級"));

    clickRow(list, 0);
    clickRow(list, 0, 6);
    QCOMPARE(w.entries(1).at(0).shown, true);
    dragRow(list, 2, 0); // 国内B級 up over (なし): inverted, so shown
    QCOMPARE(listOrder(w.entries(1)), QStringLiteral("2+国内B級 0+(なし) 1+国際A級"));
    dragRow(list, 1, 2); // (なし) down, released on the text: still checked
    QCOMPARE(listOrder(w.entries(1)), QStringLiteral("2+国内B級 1+国際A級 0+(なし)"));
}

void TestEntrySyumoku::filesAreWrittenOnlyAtTheirMoments()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    const QByteArray events = env.readFile("OZR.FIL");
    const QStringList classes = {QStringLiteral("0,#TRUE#,\"(なし)\""),
                                 QStringLiteral("1,#TRUE#,\"IA\""),
                                 QStringLiteral("2,#TRUE#,\"IB\"")};
    env.writeFile("OzrClass.F07", masterBytes(classes));

    {
        // The close box saves nothing.
        fomSyumoku w(env.home(), 7);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        dragRow(w.lstSyoclss(0), 3, 1, 60, 6);
        QTest::keyClick(&w, Qt::Key_Escape); // not a way out
        QVERIFY(w.isVisible());
        w.close();
        QCOMPARE(env.readFile("OZR.FIL"), events);
    }
    {
        // Leaving the class tab writes the class master; "終了" there writes both.
        fomSyumoku w(env.home(), 7);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
        clickTab(w, fomSyumoku::TabClass);
        clickRow(w.lstSyoclss(1), 2); // uncheck IB
        QCOMPARE(env.readFile("OzrClass.F07"), masterBytes(classes));
        clickTab(w, fomSyumoku::TabSyumoku);
        QCOMPARE(fileLines(env.readFile("OzrClass.F07")).at(2),
                 testsupport::cp932("2,#FALSE#,\"IB\"\r"));
        QCOMPARE(env.readFile("OZR.FIL"), events);

        dragRow(w.lstSyoclss(0), 3, 1, 60, 6); // モトクロス second, still highlighted
        clickTab(w, fomSyumoku::TabClass);
        QCOMPARE(w.Label1(0)->text(), QStringLiteral("モトクロス"));
        dragRow(w.lstSyoclss(1), 1, 2, 60, 6);
        QTest::mouseClick(w.Command1(1), Qt::LeftButton);
        QCOMPARE(env.readFile("OzrClass.F07"), masterBytes({QStringLiteral("0,#TRUE#,\"(なし)\""),
                                                            QStringLiteral("2,#FALSE#,\"IB\""),
                                                            QStringLiteral("1,#TRUE#,\"IA\"")}));
        QCOMPARE(env.readFile("OZR.FIL"),
                 masterBytes({kEvents[0], kEvents[3], kEvents[1], kEvents[2]}));
        QVERIFY(!w.isVisible());
    }
}

void TestEntrySyumoku::aFullListWritesTwentySixLines()
{
    testsupport::TestEnv env;
    QStringList lines;
    for (int i = 0; i < 30; ++i) // four lines too many, codes repeating
        lines << QStringLiteral("%1,#TRUE#,\"E%2\"").arg(i % 26).arg(i);
    env.writeFile("OZR.FIL", masterBytes(lines));
    fomSyumoku w(env.home(), 25);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    QCOMPARE(w.lstSyoclss(0)->count(), 26);
    QTest::mouseClick(w.Command1(1), Qt::LeftButton);
    const QList<QByteArray> written = fileLines(env.readFile("OZR.FIL"));
    QCOMPARE(written.size(), 26);
    QCOMPARE(written.last(), testsupport::cp932("25,#TRUE#,\"E25\"\r"));
}

void TestEntrySyumoku::writeProblemsAreShown()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    QVERIFY(QDir(env.home()).mkdir("OZR.FIL")); // a folder where the file should be
    fomSyumoku w(env.home(), 0);
    w.show();
    QCOMPARE(listOrder(w.entries(0)), QStringLiteral("0+(なし)"));
    QTest::mouseClick(w.Command1(1), Qt::LeftButton);
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.last().text.contains(QStringLiteral("書き込めません")));
    QVERIFY(rec.last().text.contains(QStringLiteral("OZR.FIL")));

    // A name Shift-JIS cannot hold is refused with a box naming it and the character; the file
    // keeps every byte and the window stays open with the name, for the operator to mend.
    QVERIFY(QDir(env.home()).rmdir("OZR.FIL"));
    rec.clear();
    fomSyumoku again(env.home(), 0);
    again.show();
    const QByteArray before = env.readFile("OZR.FIL");
    again.applyName(0, 4, QStringLiteral("A한B"));
    QVERIFY(!again.SaveEventFile());
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.last().text.contains(QStringLiteral("「種目名 4」の「한」")));
    QVERIFY(!rec.last().text.contains(u'?'));
    QCOMPARE(env.readFile("OZR.FIL"), before);
    QTest::mouseClick(again.Command1(1), Qt::LeftButton);
    QCOMPARE(rec.count(), 2);
    QVERIFY(again.isVisible());
    QCOMPARE(env.readFile("OZR.FIL"), before);
}

void TestEntrySyumoku::unreadableMasterIsKeptAndShown()
{
    // An event master whose first line cannot be read is not simply replaced by the placeholder:
    // its bytes stay under another name and the operator is told where.
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    const QByteArray bad = "1,#TRUE#,\"Trial\r\n2,#TRUE#,\"B\"\r\n";
    env.writeFile("OZR.FIL", bad);
    fomSyumoku w(env.home(), 0);
    w.show();
    QCOMPARE(listOrder(w.entries(0)), QStringLiteral("0+(なし)"));
    QCOMPARE(rec.count(), 1);
    QVERIFY(rec.last().text.contains(QStringLiteral("OZR.FIL")));
    const QStringList kept =
        QDir(env.home()).entryList(QStringList{QStringLiteral("OZR.FIL.*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(rec.last().text.contains(kept.first()));
    QCOMPARE(env.readFile(kept.first()), bad);
    QCOMPARE(env.readFile("OZR.FIL"), testsupport::cp932("0,#FALSE#,\"(なし)\"\r\n"));
}

QTEST_MAIN(TestEntrySyumoku)
#include "tst_entry_syumoku.moc"

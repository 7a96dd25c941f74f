// The code editors "種目変更登録" and "クラス変更登録" driven with mouse and key events over a real
// settings window: rows, the "OK" rule, byte limits, "終了", "ｷｬﾝｾﾙ" and opening through
// "設定変更".
#include "MasterFixture.h"
#include "TestSupport.h"
#include "entry/masters/fomSetClss.h"
#include "entry/masters/fomSetSyu.h"
#include "entry/masters/fomSyumoku.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

using namespace entry;
using namespace masterfixture;

namespace {

const QStringList kEvents = {QStringLiteral("0,#FALSE#,\"(なし)\""),
                             QStringLiteral("3,#TRUE#,\"モトクロス\""),
                             QStringLiteral("1,#FALSE#,\"トライアル\"")};

void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w, testsupport::kWaitMs));
}

// A double click as the mouse gives it: press, release, double-click press, release.
void doubleClickRow(QListWidget *list, int row)
{
    QWidget *vp = list->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, rowPoint(row));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, rowPoint(row));
    QTest::mouseDClick(vp, Qt::LeftButton, {}, rowPoint(row));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, rowPoint(row));
}

// Chooses a row by mouse, clicks into the name box and types a name (empty: clears it).
void nameRow(CodeEditor &ed, int row, const QString &name)
{
    clickRow(ed.List1(), row);
    QTest::mouseClick(ed.Text1(), Qt::LeftButton);
    if (name.isEmpty())
        QTest::keyClick(ed.Text1(), Qt::Key_Delete); // the whole name is selected
    else
        testsupport::typeText(ed.Text1(), name);
}

} // namespace

class TestEntryCodeEditor : public QObject
{
    Q_OBJECT
private slots:
    void rowsShowTheMaster();
    void enterOnANewCodeAppendsUnchecked();
    void rowZeroIsRefused();
    void renameAndRemove();
    void unwritableNameRefusedBeforeWriting();
    void buttonStates();
    void nameByteLimits_data();
    void nameByteLimits();
    void cancelRestoresTheSavedList();
    void emptyMasterGetsThePlaceholderLine();
    void fullListTakesNoNewCode();
    void openedThroughTheSettingsWindow();
};

void TestEntryCodeEditor::rowsShowTheMaster()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    fomSyumoku w(env.home(), 3);
    fomSetSyu ed(&w);
    showActive(&ed);
    QCOMPARE(ed.windowTitle(), QStringLiteral("種目変更登録"));
    QCOMPARE(ed.List1()->count(), 26);
    QCOMPARE(ed.List1()->item(0)->text(), QStringLiteral(" 0\t(なし)"));
    QCOMPARE(ed.List1()->item(1)->text(), QStringLiteral(" 1\tトライアル"));
    QCOMPARE(ed.List1()->item(2)->text(), QStringLiteral(" 2\t"));
    QCOMPARE(ed.List1()->item(3)->text(), QStringLiteral(" 3\tモトクロス"));
    QCOMPARE(ed.List1()->item(12)->text(), QStringLiteral("12\t"));
    QCOMPARE(ed.List1()->item(25)->data(Qt::UserRole).toInt(), 25);
    // Tab stops at 3 and 14 average character widths.
    const int average = QFontMetrics(ed.List1()->font()).averageCharWidth();
    QCOMPARE(int(ed.tabStops().size()), 2);
    QCOMPARE(ed.tabStops()[0], 3 * average);
    QCOMPARE(ed.tabStops()[1], 14 * average);

    // Starts on the highlighted event's code, the list first.
    QCOMPARE(ed.List1()->currentRow(), 3);
    QCOMPARE(ed.Label1()->text(), QStringLiteral("3"));
    QCOMPARE(ed.Text1()->text(), QStringLiteral("モトクロス"));
    QVERIFY(!ed.Command1(0)->isEnabled());
    QVERIFY(ed.Command1(1)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), ed.List1());

    clickRow(ed.List1(), 1);
    QCOMPARE(ed.Label1()->text(), QStringLiteral(" 1"));
    QCOMPARE(ed.Text1()->text(), QStringLiteral("トライアル"));
}

void TestEntryCodeEditor::enterOnANewCodeAppendsUnchecked()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    const QByteArray saved = env.readFile("OZR.FIL");
    fomSyumoku w(env.home(), 3);
    fomSetSyu ed(&w);
    showActive(&ed);

    nameRow(ed, 5, QStringLiteral("スーパーX"));
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    QCOMPARE(listOrder(w.entries(0)),
             QStringLiteral("0-(なし) 3+モトクロス 1-トライアル 5-スーパーX"));
    QCOMPARE(ed.List1()->item(5)->text(), QStringLiteral(" 5\tスーパーX"));
    QCOMPARE(QApplication::focusWidget(), ed.List1());
    QVERIFY(!ed.Command1(0)->isEnabled());
    QCOMPARE(env.readFile("OZR.FIL"), saved); // "OK" writes nothing

    QTest::mouseClick(ed.Command1(1), Qt::LeftButton);
    QVERIFY(!ed.isVisible());
    QCOMPARE(env.readFile("OZR.FIL"),
             masterBytes(kEvents + QStringList{QStringLiteral("5,#FALSE#,\"スーパーX\"")}));
}

void TestEntryCodeEditor::rowZeroIsRefused()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    fomSyumoku w(env.home(), 3);
    fomSetSyu ed(&w);
    showActive(&ed);
    const QString before = listOrder(w.entries(0));

    nameRow(ed, 0, QStringLiteral("X"));
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    QCOMPARE(rec.beeps(), 1);
    QCOMPARE(ed.Text1()->text(), QStringLiteral("(なし)"));
    QCOMPARE(QApplication::focusWidget(), ed.List1());
    QCOMPARE(listOrder(w.entries(0)), before);
    QCOMPARE(ed.List1()->item(0)->text(), QStringLiteral(" 0\t(なし)"));

    // An empty name on row 0 is refused the same way: the placeholder is never removed.
    nameRow(ed, 0, QString());
    QTest::mouseClick(ed.Command1(0), Qt::LeftButton);
    QCOMPARE(rec.beeps(), 2);
    QCOMPARE(listOrder(w.entries(0)), before);
    QCOMPARE(rec.count(), 0);
}

// A name code page 932 cannot hold (put in as a middle-click or a drop would) is refused at "OK"
// with a box naming the field and the character, and "終了" never writes a list holding one: the
// master keeps every byte and the editor stays open.
void TestEntryCodeEditor::unwritableNameRefusedBeforeWriting()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    const QByteArray saved = env.readFile("OZR.FIL");
    fomSyumoku w(env.home(), 3);
    fomSetSyu ed(&w);
    showActive(&ed);
    const QString before = listOrder(w.entries(0));
    const QString yoshi = QString::fromUcs4(U"\U00020BB7");

    clickRow(ed.List1(), 3);
    ed.Text1()->setText(QStringLiteral("MX") + yoshi);
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    QCOMPARE(rec.count(), 1);
    QVERIFY(
        rec.last().text.contains(QStringLiteral("「種目名」の「") + yoshi + QStringLiteral("」")));
    QCOMPARE(listOrder(w.entries(0)), before);
    QCOMPARE(ed.List1()->item(3)->text(), QStringLiteral(" 3\tモトクロス"));

    // Text that reached the list by another way: "終了" refuses to write it.
    w.applyName(0, 5, QStringLiteral("E") + yoshi);
    QTest::mouseClick(ed.Command1(1), Qt::LeftButton);
    QCOMPARE(rec.count(), 2);
    QVERIFY(rec.last().text.contains(QStringLiteral("「種目名 5」の「") + yoshi +
                                     QStringLiteral("」")));
    QVERIFY(ed.isVisible());
    QCOMPARE(env.readFile("OZR.FIL"), saved);
}

void TestEntryCodeEditor::renameAndRemove()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    fomSyumoku w(env.home(), 3);
    fomSetSyu ed(&w);
    showActive(&ed);

    nameRow(ed, 3, QStringLiteral("MX"));
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    QCOMPARE(listOrder(w.entries(0)), QStringLiteral("0-(なし) 3+MX 1-トライアル"));
    nameRow(ed, 1, QString());
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    QCOMPARE(listOrder(w.entries(0)), QStringLiteral("0-(なし) 3+MX"));
    QCOMPARE(ed.List1()->item(1)->text(), QStringLiteral(" 1\t"));
    nameRow(ed, 9, QString()); // no such code, no name: nothing changes
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    QCOMPARE(listOrder(w.entries(0)), QStringLiteral("0-(なし) 3+MX"));

    QTest::mouseClick(ed.Command1(1), Qt::LeftButton);
    QCOMPARE(env.readFile("OZR.FIL"), masterBytes({kEvents[0], QStringLiteral("3,#TRUE#,\"MX\"")}));
}

void TestEntryCodeEditor::buttonStates()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    fomSyumoku w(env.home(), 3);
    fomSetSyu ed(&w);
    showActive(&ed);

    // A click into the name box arms "OK" and locks "終了" until the box loses the focus.
    QTest::mouseClick(ed.Text1(), Qt::LeftButton);
    QVERIFY(ed.Command1(0)->isEnabled());
    QVERIFY(!ed.Command1(1)->isEnabled());
    QCOMPARE(ed.Text1()->selectedText(), QStringLiteral("モトクロス"));
    clickRow(ed.List1(), 4);
    QVERIFY(!ed.Command1(0)->isEnabled());
    QVERIFY(ed.Command1(1)->isEnabled());

    // Enter in the list, or a double click on a row, goes to the name box.
    QTest::keyClick(ed.List1(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), ed.Text1());
    QVERIFY(ed.Command1(0)->isEnabled());
    QVERIFY(!ed.Command1(1)->isEnabled());
    testsupport::typeText(ed.Text1(), QStringLiteral("R"));
    QTest::mouseClick(ed.Command1(0), Qt::LeftButton);
    QCOMPARE(ed.List1()->item(4)->text(), QStringLiteral(" 4\tR"));
    QVERIFY(!ed.Command1(0)->isEnabled());
    QVERIFY(ed.Command1(1)->isEnabled());

    doubleClickRow(ed.List1(), 1);
    QCOMPARE(ed.List1()->currentRow(), 1);
    QCOMPARE(QApplication::focusWidget(), ed.Text1());
    QCOMPARE(ed.Text1()->selectedText(), QStringLiteral("トライアル"));

    // Escape does not close the editor.
    QTest::keyClick(ed.Text1(), Qt::Key_Escape);
    QVERIFY(ed.isVisible());
}

void TestEntryCodeEditor::nameByteLimits_data()
{
    QTest::addColumn<bool>("classEditor");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("kanji");
    QTest::newRow("event names 18 bytes") << false << 18 << QStringLiteral("級");
    QTest::newRow("class names 14 bytes") << true << 14 << QStringLiteral("級");
    // Extension kanji at lead bytes FA-FC are two bytes like any other.
    QTest::newRow("event names 18 bytes, 髙") << false << 18 << QStringLiteral("髙");
    QTest::newRow("class names 14 bytes, 﨑") << true << 14 << QStringLiteral("﨑");
}

void TestEntryCodeEditor::nameByteLimits()
{
    QFETCH(bool, classEditor);
    QFETCH(int, limit);
    QFETCH(QString, kanji);
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    fomSyumoku w(env.home(), 3);
    std::unique_ptr<CodeEditor> ed;
    if (classEditor)
        ed = std::make_unique<fomSetClss>(&w);
    else
        ed = std::make_unique<fomSetSyu>(&w);
    showActive(ed.get());

    clickRow(ed->List1(), 2);
    QTest::mouseClick(ed->Text1(), Qt::LeftButton);
    const QString start = kanji.repeated(limit / 2 - 1) + "A"; // limit - 1 bytes
    testsupport::typeText(ed->Text1(), start);
    QCOMPARE(rec.beeps(), 0);
    testsupport::typeText(ed->Text1(), kanji); // needs two free bytes
    QCOMPARE(rec.beeps(), 1);
    testsupport::typeText(ed->Text1(), QStringLiteral("B"));
    QCOMPARE(rec.beeps(), 1);
    testsupport::typeText(ed->Text1(), QStringLiteral("C"));
    QCOMPARE(rec.beeps(), 2);
    const QString name = start + "B";
    QCOMPARE(ed->Text1()->text(), name);
    QTest::keyClick(ed->Text1(), Qt::Key_Return);
    QCOMPARE(w.entries(classEditor ? 1 : 0).last().name, name);
}

void TestEntryCodeEditor::cancelRestoresTheSavedList()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    fomSyumoku w(env.home(), 1);
    const QString saved = listOrder(w.entries(0)); // the main event got checked at opening
    w.SaveEventFile();
    fomSetSyu ed(&w);
    showActive(&ed);

    nameRow(ed, 3, QStringLiteral("MX"));
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    nameRow(ed, 1, QStringLiteral("TR"));
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    nameRow(ed, 8, QStringLiteral("new"));
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    QCOMPARE(listOrder(w.entries(0)), QStringLiteral("0-(なし) 3+MX 1+TR 8-new"));

    QTest::mouseClick(ed.Command1(2), Qt::LeftButton);
    QVERIFY(!ed.isVisible());
    QCOMPARE(listOrder(w.entries(0)), saved);
    QCOMPARE(w.highlightedRow(0), 2); // the highlighted row, its check untouched
    QCOMPARE(w.entries(0).at(2).shown, true);
    QCOMPARE(env.readFile("OZR.FIL"),
             masterBytes({kEvents[0], kEvents[1], QStringLiteral("1,#TRUE#,\"トライアル\"")}));

    // Removing the highlighted item leaves nothing highlighted, also after a cancel.
    fomSetSyu again(&w);
    showActive(&again);
    nameRow(again, 1, QString());
    QTest::keyClick(again.Text1(), Qt::Key_Return);
    QCOMPARE(w.highlightedRow(0), -1);
    QTest::mouseClick(again.Command1(2), Qt::LeftButton);
    QCOMPARE(listOrder(w.entries(0)), saved);
    QCOMPARE(w.highlightedRow(0), -1);
}

void TestEntryCodeEditor::emptyMasterGetsThePlaceholderLine()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    fomSyumoku w(env.home(), 3);
    fomSetClss ed(&w); // the class tab was never shown: no class master for event 3 yet
    showActive(&ed);
    QCOMPARE(env.readFile("OzrClass.F03"), QByteArray("0,0,\"\"\r\n"));
    QCOMPARE(ed.List1()->item(0)->text(), QStringLiteral(" 0\t"));
    QCOMPARE(ed.windowTitle(), QStringLiteral("クラス変更登録"));

    // A class written here goes into the class master of the highlighted event.
    nameRow(ed, 2, QStringLiteral("IB"));
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    QTest::mouseClick(ed.Command1(1), Qt::LeftButton);
    QCOMPARE(env.readFile("OzrClass.F03"), masterBytes({QStringLiteral("2,#FALSE#,\"IB\"")}));
}

void TestEntryCodeEditor::fullListTakesNoNewCode()
{
    testsupport::TestEnv env;
    testsupport::MsgBoxRecorder rec;
    QStringList lines;
    for (int code = 0; code < 25; ++code)
        lines << QStringLiteral("%1,#TRUE#,\"E%1\"").arg(code);
    lines << QStringLiteral("1,#TRUE#,\"dup\""); // 26 lines, code 25 unused
    env.writeFile("OZR.FIL", masterBytes(lines));
    fomSyumoku w(env.home(), 1);
    w.SaveEventFile();
    fomSetSyu ed(&w);
    showActive(&ed);

    nameRow(ed, 25, QStringLiteral("Z"));
    QTest::keyClick(ed.Text1(), Qt::Key_Return);
    QCOMPARE(rec.beeps(), 1);
    QCOMPARE(w.lstSyoclss(0)->count(), 26);
    QCOMPARE(ed.List1()->item(25)->text(), QStringLiteral("25\t"));
    QTest::mouseClick(ed.Command1(1), Qt::LeftButton);
    QCOMPARE(fileLines(env.readFile("OZR.FIL")).size(), 26);
    QCOMPARE(env.readFile("OZR.FIL"), masterBytes(lines));
}

void TestEntryCodeEditor::openedThroughTheSettingsWindow()
{
    testsupport::TestEnv env;
    env.writeFile("OZR.FIL", masterBytes(kEvents));
    env.writeFile("OzrClass.F03", masterBytes({QStringLiteral("0,#TRUE#,\"(なし)\""),
                                               QStringLiteral("1,#TRUE#,\"IA\"")}));
    fomSyumoku w(env.home(), 3);
    showActive(&w);

    // The event editor opens on a master saved with the new order, on the row of the event
    // highlighted by the drag; its cancel comes back to that master.
    dragRow(w.lstSyoclss(0), 2, 0, 60, 6);
    QString seen;
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *ed = qobject_cast<fomSetSyu *>(modal);
        if (!ed) {
            if (modal)
                modal->close();
            return;
        }
        QApplication::setActiveWindow(ed);
        if (!QTest::qWaitForWindowActive(ed, testsupport::kWaitMs))
            return;
        seen = ed->List1()->item(ed->List1()->currentRow())->text();
        nameRow(*ed, 6, QStringLiteral("temp"));
        QTest::keyClick(ed->Text1(), Qt::Key_Return);
        QTest::mouseClick(ed->Command1(2), Qt::LeftButton);
    });
    QTest::mouseClick(w.Command1(0), Qt::LeftButton);
    QCOMPARE(seen, QStringLiteral(" 1\tトライアル"));
    QCOMPARE(listOrder(w.entries(0)), QStringLiteral("1-トライアル 0-(なし) 3+モトクロス"));
    QCOMPARE(env.readFile("OZR.FIL"), masterBytes({kEvents[2], kEvents[0], kEvents[1]}));

    // The class editor shows the event's name and writes that event's class master.
    clickRow(w.lstSyoclss(0), 2, 6); // highlight モトクロス; the check box is toggled twice
    clickRow(w.lstSyoclss(0), 2, 6);
    QTest::mouseClick(w.TabStrip1(), Qt::LeftButton, {}, w.TabStrip1()->tabRect(1).center());
    QString label;
    QTimer::singleShot(0, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *ed = qobject_cast<fomSetClss *>(modal);
        if (!ed) {
            if (modal)
                modal->close();
            return;
        }
        QApplication::setActiveWindow(ed);
        if (!QTest::qWaitForWindowActive(ed, testsupport::kWaitMs))
            return;
        label = ed->Label3()->text();
        nameRow(*ed, 4, QStringLiteral("ﾚﾃﾞｨｰｽ"));
        QTest::keyClick(ed->Text1(), Qt::Key_Return);
        QTest::mouseClick(ed->List1()->viewport(), Qt::LeftButton, {}, rowPoint(4));
        QTest::mouseClick(ed->Command1(1), Qt::LeftButton);
        ed->close(); // only when "終了" did not close it, so the check below fails, not hangs
    });
    QTest::mouseClick(w.Command1(0), Qt::LeftButton);
    QCOMPARE(label, QStringLiteral("モトクロス"));
    QCOMPARE(listOrder(w.entries(1)), QStringLiteral("0+(なし) 1+IA 4-ﾚﾃﾞｨｰｽ"));
    QCOMPARE(env.readFile("OzrClass.F03"),
             masterBytes({QStringLiteral("0,#TRUE#,\"(なし)\""), QStringLiteral("1,#TRUE#,\"IA\""),
                          QStringLiteral("4,#FALSE#,\"ﾚﾃﾞｨｰｽ\"")}));
}

QTEST_MAIN(TestEntryCodeEditor)
#include "tst_entry_codeeditor.moc"

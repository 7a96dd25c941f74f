// Drag reordering and code-editor rules of the master lists, without a window.
#include "entry/masters/MasterListEdit.h"

#include <QtTest>

using namespace entry::masterlist;
using common::MasterEntry;

namespace {

// Starting list for the release and OK tests: codes 1 to 3 in order, with B as the one unchecked
// item. Each call builds a new list, so a test can change its own and still compare it with abc().
QList<MasterEntry> abc()
{
    return {{1, true, QStringLiteral("A")},
            {2, false, QStringLiteral("B")},
            {3, true, QStringLiteral("C")}};
}

// Flattens code, check mark and name into one string, so a single comparison covers order, checks
// and names together. abc() gives "1+A 2-B 3+C".
QString order(const QList<MasterEntry> &list)
{
    QStringList parts;
    // The name is filled in last, so a percent sign inside a name cannot be taken for a later
    // place marker.
    for (const MasterEntry &e : list)
        parts << QStringLiteral("%1%2%3").arg(e.code).arg(e.shown ? "+" : "-").arg(e.name);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs the private slots in declaration order and pairs a slot with the one of the same
// name ending in _data, running it once per row added there. The slots share no members; each test
// builds its own list.
class TestEntryMasterList : public QObject
{
    Q_OBJECT
private slots:
    void grabOffsetIsTheDistanceToTheRowTop_data();
    void grabOffsetIsTheDistanceToTheRowTop();
    void dragBoxStaysInsideTheList_data();
    void dragBoxStaysInsideTheList();
    void releaseMovesAndToggles_data();
    void releaseMovesAndToggles();
    void releaseOutsideTheListChangesNothing();
    void editorRows();
    void okRule_data();
    void okRule();
    void fullListTakesNoNewCode();
};

// The rows assume a pitch of 210 with y measured from the first row's top. 435 lies 15 below the
// third row's top at 420, so the offset is -15; 419 still belongs to the second row, 209 below its
// top.
void TestEntryMasterList::grabOffsetIsTheDistanceToTheRowTop_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("offset");
    QTest::newRow("row top") << 0 << 0;
    QTest::newRow("inside first row") << 105 << -105;
    QTest::newRow("second row top") << 210 << 0;
    QTest::newRow("inside third row") << 435 << -15;
    QTest::newRow("last twip of a row") << 419 << -209;
}

void TestEntryMasterList::grabOffsetIsTheDistanceToTheRowTop()
{
    QFETCH(int, y);
    QFETCH(int, offset);
    QCOMPARE(grabOffset(y), offset);
    // Independent of the pitch's value: y plus its offset must land exactly on a row top.
    QCOMPARE((y + grabOffset(y)) % kRowPitch, 0);
}

void TestEntryMasterList::dragBoxStaysInsideTheList_data()
{
    QTest::addColumn<int>("newTop");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("moves");
    // List top 1000, drag box 240 high.
    QTest::newRow("at the list top") << 1000 << 5 << 3000 << false;
    QTest::newRow("second row") << 1210 << 5 << 3000 << true;
    // With five items the last row top is 1000 + 4 * 210 = 1840. That limit is itself refused,
    // just as the list top at 1000 is.
    QTest::newRow("last row top is excluded") << 1840 << 5 << 3000 << false;
    QTest::newRow("just above the last row") << 1839 << 5 << 3000 << true;
    // With 26 items the last row top is 6250, so here the height decides: 1800 + 240 = 2040 passes
    // the list bottom at 2000, while 1759 + 240 = 1999 stays above it.
    QTest::newRow("short list: box must fit") << 1800 << 26 << 1000 << false;
    QTest::newRow("short list: just fits") << 1759 << 26 << 1000 << true;
    // For one item the first and last row tops are both 1000, and no position lies strictly
    // between them.
    QTest::newRow("one item never moves") << 1100 << 1 << 3000 << false;
}

void TestEntryMasterList::dragBoxStaysInsideTheList()
{
    QFETCH(int, newTop);
    QFETCH(int, count);
    QFETCH(int, height);
    QFETCH(bool, moves);
    QCOMPARE(dragBoxMayMove(newTop, 1000, count, height, 240), moves);
}

void TestEntryMasterList::releaseMovesAndToggles_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("startShown");
    QTest::addColumn<int>("drop");
    QTest::addColumn<bool>("left");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("classList");
    QTest::addColumn<QString>("result");
    // The dragged item is taken out first, then inserted at index drop of the shortened list: C
    // leaves "A B" and goes in at 0.
    QTest::newRow("third onto first, in the check column")
        << 2 << true << 0 << true << 150 << false << "3+C 1+A 2-B";
    // Dragging down uses the same rule: without A the list is "B C", and index 2 is its end. The
    // right button leaves the check alone even at x 900.
    QTest::newRow("first onto third, right button")
        << 0 << true << 2 << false << 900 << false << "2-B 3+C 1+A";
    // A left release beyond x 200 sets the check to the opposite of startShown, so C ends as
    // "3-C"; 200 itself does not toggle.
    QTest::newRow("drag on the text inverts the dragged check")
        << 2 << true << 0 << true << 201 << false << "3-C 1+A 2-B";
    QTest::newRow("x 200 is still the check column")
        << 2 << true << 0 << true << 200 << false << "3+C 1+A 2-B";
    // With start equal to drop the order stays and the check alone changes; finishDrag still
    // returns true.
    QTest::newRow("click on text of a checked item unchecks it")
        << 0 << true << 0 << true << 900 << false << "1-A 2-B 3+C";
    QTest::newRow("click on text of an unchecked item checks it")
        << 1 << false << 1 << true << 900 << false << "1+A 2+B 3+C";
    QTest::newRow("middle down one") << 1 << false << 2 << true << 100 << false << "1+A 3+C 2-B";
}

void TestEntryMasterList::releaseMovesAndToggles()
{
    QFETCH(int, start);
    QFETCH(bool, startShown);
    QFETCH(int, drop);
    QFETCH(bool, left);
    QFETCH(int, x);
    QFETCH(bool, classList);
    QFETCH(QString, result);
    QList<MasterEntry> list = abc();
    Release r{start, startShown, drop, left, x, classList};
    QVERIFY(finishDrag(list, r));
    QCOMPARE(order(list), result);
}

void TestEntryMasterList::releaseOutsideTheListChangesNothing()
{
    QList<MasterEntry> list = abc();
    QVERIFY(!finishDrag(list, Release{-1, true, 0, true, 900, false}));
    // Index 3 is one past the last of three items. Left at x 900 would otherwise toggle, so the
    // unchanged list shows that the range is checked before the check mark is touched.
    QVERIFY(!finishDrag(list, Release{0, true, 3, true, 900, false}));
    QCOMPARE(order(list), order(abc()));

    // The placeholder stays checked in the class list, not in the event list.
    QList<MasterEntry> classes{{0, true, QStringLiteral("(なし)")},
                               {1, true, QStringLiteral("IA")}};
    QVERIFY(finishDrag(classes, Release{0, true, 0, true, 900, true}));
    QCOMPARE(classes[0].shown, true);
    // IA is unchecked like an ordinary item while the placeholder below it keeps its check: the
    // exemption goes with the item, not with the top row.
    QVERIFY(finishDrag(classes, Release{1, true, 0, true, 900, true})); // IA onto (なし)
    QCOMPARE(order(classes), QStringLiteral("1-IA 0+(なし)"));
    classes = {{1, true, QStringLiteral("IA")}, {0, true, QStringLiteral("(なし)")}};
    QVERIFY(finishDrag(classes, Release{1, true, 0, true, 900, true})); // (なし) dragged up
    QCOMPARE(order(classes), QStringLiteral("0+(なし) 1+IA"));
    QList<MasterEntry> events{{0, true, QStringLiteral("(なし)")}};
    QVERIFY(finishDrag(events, Release{0, true, 0, true, 900, false}));
    QCOMPARE(events[0].shown, false);
}

void TestEntryMasterList::editorRows()
{
    QCOMPARE(editorRowText(5, QString()), QStringLiteral(" 5\t"));
    QCOMPARE(editorRowText(12, QStringLiteral("国際A級")), QStringLiteral("12\t国際A級"));
    // Reading a row back drops the two-place code and the tab, then cuts the name to 18
    // characters, so 20 letters come back as 18.
    QCOMPARE(editorRowName(QStringLiteral(" 5\t")), QString());
    QCOMPARE(editorRowName(QStringLiteral("12\t") + QString(20, QLatin1Char('x'))),
             QString(18, QLatin1Char('x')));

    // Names are placed by code, not by list position: C stands before A here, yet lands in slot 3.
    // Slots run from 0 to 25, a code without an entry gives an empty string, and 30 and -1 are
    // skipped.
    const QList<MasterEntry> entries{{0, false, QStringLiteral("(なし)")},
                                     {3, true, QStringLiteral("C")},
                                     {1, true, QStringLiteral("A")},
                                     {30, true, QStringLiteral("out of range")},
                                     {-1, true, QStringLiteral("negative")}};
    const QStringList names = editorNames(entries);
    QCOMPARE(names.size(), 26);
    QCOMPARE(names[0], QStringLiteral("(なし)"));
    QCOMPARE(names[1], QStringLiteral("A"));
    QCOMPARE(names[2], QString());
    QCOMPARE(names[3], QStringLiteral("C"));
    QVERIFY(!names.contains(QStringLiteral("out of range")));
    QVERIFY(!names.contains(QStringLiteral("negative")));
}

void TestEntryMasterList::okRule_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("result");
    // The index column is the position acted on, or -1 when the list was left as it was.
    QTest::newRow("code 0 refused")
        << 0 << "X" << int(OkOutcome::RefusedPlaceholder) << -1 << "1+A 2-B 3+C";
    QTest::newRow("rename keeps place and check")
        << 2 << "BB" << int(OkOutcome::Renamed) << 1 << "1+A 2-BB 3+C";
    // For a removal the index is the place the item had: A was at 0, where B now stands.
    QTest::newRow("empty name removes") << 1 << "" << int(OkOutcome::Removed) << 0 << "2-B 3+C";
    QTest::newRow("new code appended unchecked")
        << 5 << "E" << int(OkOutcome::Appended) << 3 << "1+A 2-B 3+C 5-E";
    QTest::newRow("new code with empty name")
        << 5 << "" << int(OkOutcome::Unchanged) << -1 << "1+A 2-B 3+C";
}

void TestEntryMasterList::okRule()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(int, outcome);
    QFETCH(int, index);
    QFETCH(QString, result);
    QList<MasterEntry> list = abc();
    const OkResult r = applyName(list, code, name);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(r.index, index);
    QCOMPARE(order(list), result);
}

void TestEntryMasterList::fullListTakesNoNewCode()
{
    // 26 items with a duplicate code leave code 25 free, but a 27th item could never be written.
    QList<MasterEntry> list;
    // Codes 0 to 24 give 25 items; the second item with code 1 makes 26.
    for (int code = 0; code < 25; ++code)
        list.append({code, true, QStringLiteral("N%1").arg(code)});
    list.append({1, true, QStringLiteral("dup")});
    QCOMPARE(int(applyName(list, 25, QStringLiteral("Z")).outcome), int(OkOutcome::RefusedFull));
    QCOMPARE(list.size(), 26);
    // A rename adds no item, so it still works on a full list.
    QCOMPARE(int(applyName(list, 24, QStringLiteral("Y")).outcome), int(OkOutcome::Renamed));
    // Code 1 is there twice. The final size of 26 - 1 + 1 = 26 shows that one removal takes out
    // just one of the two.
    QCOMPARE(int(applyName(list, 1, QString()).outcome), int(OkOutcome::Removed));
    QCOMPARE(int(applyName(list, 25, QStringLiteral("Z")).outcome), int(OkOutcome::Appended));
    QCOMPARE(list.size(), 26);
}

// No application object is created, which is enough because the tests call plain list functions
// and make no widgets.
QTEST_APPLESS_MAIN(TestEntryMasterList)
#include "tst_entry_masterlist.moc"

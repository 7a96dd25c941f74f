/*
 * Builds small windows, sizes their controls just below and then at or above what the text needs,
 * and compares the list from fitFailures() with the failures expected, by count and often by
 * wording. Sizes come from the widgets' own font metrics, so the limits follow whatever font the
 * machine has. Every test but the one for hidden windows shows its window before checking. Within
 * a test the same controls are resized, moved and given new text step by step, so each step builds
 * on the state the last one left.
 */
#include "FitCheck.h"
#include "TestSupport.h"
#include "platform/Grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using testsupport::fitFailures;
using testsupport::FitOptions;

// The fit check itself: controls made too small for their text fail with their name, text and
// figures; the same controls given room pass.
class TestFitCheck : public QObject
{
    Q_OBJECT
private slots:
    void labelWidthAndHeight();
    void buttonsKeepRoomForFrameAndIndicator();
    void lineEditHeight();
    void overlapAndOutsideParent();
    void boxDrawnBehindControls();
    void gridRowsAndHeadings();
    void hiddenWindowFails();
    void windowInsideTheWorkArea();
};

// A shown window holding one control placed at (10, 10) with the given size.
struct Window
{
    // Parent of the controls that add() makes, and so their owner.
    QWidget top;
    Window() { top.resize(400, 300); }
    // Call it before show(): a child made after its parent is visible stays hidden until shown
    // itself. Every control starts at the same point, so a second one has to be moved unless an
    // overlap is wanted.
    template <typename W> W *add(const QString &name, const QSize &size)
    {
        auto *w = new W(&top);
        w->setObjectName(name);
        w->setGeometry(QRect(QPoint(10, 10), size));
        return w;
    }
    void show()
    {
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top, testsupport::kWaitMs));
    }
};

// Counts each character as given, so button texts are passed without the & of their shortcut.
static int textWidth(const QWidget *w, const QString &text)
{
    return w->fontMetrics().horizontalAdvance(text);
}

void TestFitCheck::labelWidthAndHeight()
{
    const QString text = QStringLiteral("セクション数");
    Window win;
    auto *label = win.add<QLabel>(QStringLiteral("Label2"), QSize(10, 10));
    label->setText(text);
    const int width = textWidth(label, text);
    const int height = label->fontMetrics().height();
    win.show();

    // One pixel too narrow at the exact height, so width is the only cause. For a text 72 px wide
    // and 15 px high the failure says it needs 72 px in width and that the room is 71x15 px.
    label->resize(width - 1, height);
    QStringList fails = fitFailures(&win.top);
    QCOMPARE(fails.size(), 1);
    QVERIFY2(fails[0].startsWith(
                 QStringLiteral("Label2 (QLabel) \"セクション数\": text needs %1x").arg(width)),
             qPrintable(fails[0]));
    QVERIFY2(fails[0].contains(QStringLiteral("room is %1x%2 px").arg(width - 1).arg(height)),
             qPrintable(fails[0]));

    label->resize(width, height - 1);
    QCOMPARE(fitFailures(&win.top).size(), 1);

    // The exact size passes: the limit itself still fits.
    label->resize(width, height);
    QCOMPARE(fitFailures(&win.top), QStringList());

    // A frame takes room from the text.
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    QCOMPARE(fitFailures(&win.top).size(), 1);
    // Besides the frame on both sides, a framed QLabel with no indent set shifts its text by half
    // the width of an "x"; a whole "x" covers that.
    label->resize(width + 2 * label->frameWidth() + label->fontMetrics().horizontalAdvance('x'),
                  height + 2 * label->frameWidth());
    QCOMPARE(fitFailures(&win.top), QStringList());

    // Two lines need two line heights; word wrap needs the height of the wrapped text.
    label->setFrameStyle(QFrame::NoFrame);
    // The longer line is the text measured before, so the width still fits and only the height
    // fails.
    label->setText(QStringLiteral("ラップ数\nセクション数"));
    label->resize(width, height);
    QCOMPARE(fitFailures(&win.top).size(), 1);
    // Twice the text in little more than its single width wraps to two lines.
    label->setText(text + text);
    label->setWordWrap(true);
    label->resize(width + 4, height);
    QCOMPARE(fitFailures(&win.top).size(), 1);
    label->resize(width + 4, 2 * label->fontMetrics().lineSpacing());
    QCOMPARE(fitFailures(&win.top), QStringList());

    // An empty label or a skipped one is not checked.
    FitOptions skip;
    skip.skipText = {QStringLiteral("Label2")};
    // Far too small for the text, so the two passes below come from the skip and then from the
    // empty text, not from the size.
    label->resize(2, 2);
    QCOMPARE(fitFailures(&win.top, skip), QStringList());
    label->clear();
    QCOMPARE(fitFailures(&win.top), QStringList());
}

void TestFitCheck::buttonsKeepRoomForFrameAndIndicator()
{
    const QString text = QStringLiteral("失格");
    Window win;
    auto *check = win.add<QCheckBox>(QStringLiteral("chkSikkaku"), QSize(10, 10));
    check->setText(text);
    auto *button = win.add<QPushButton>(QStringLiteral("cmdOK"), QSize(10, 10));
    button->setText(QStringLiteral("&OK"));
    // Moved clear of the check box, so that no overlap adds a failure.
    button->move(10, 100);
    win.show();
    // Room to spare in height, so that only the widths are tested.
    const int height = check->fontMetrics().height() + 6;

    // Exactly the text's width leaves no room for the indicator or the button's frame.
    check->resize(textWidth(check, text), height);
    // The & marks the shortcut and is not drawn, so the width is that of "OK", while the failure
    // quotes the text as set, "&OK".
    button->resize(textWidth(button, QStringLiteral("OK")), height);
    const QStringList fails = fitFailures(&win.top);
    QCOMPARE(fails.size(), 2);
    QVERIFY2(fails[0].startsWith(QStringLiteral("chkSikkaku (QCheckBox) \"失格\": text needs")),
             qPrintable(fails[0]));
    QVERIFY2(fails[1].startsWith(QStringLiteral("cmdOK (QPushButton) \"&OK\": text needs")),
             qPrintable(fails[1]));

    // Generous allowances for the indicator and the frame, not the smallest that pass.
    check->resize(textWidth(check, text) + 40, height);
    button->resize(textWidth(button, QStringLiteral("OK")) + 16, height);
    QCOMPARE(fitFailures(&win.top), QStringList());
}

void TestFitCheck::lineEditHeight()
{
    Window win;
    auto *edit = win.add<QLineEdit>(QStringLiteral("txtName"), QSize(200, 10));
    win.show();
    const int height = edit->fontMetrics().height();
    // The bare font height leaves nothing for the box's own frame.
    edit->resize(200, height);
    QCOMPARE(fitFailures(&win.top).size(), 1);
    edit->resize(200, height + 6);
    QCOMPARE(fitFailures(&win.top), QStringList());

    // Data wider than the box fails unless edit widths are left out.
    edit->setText(QStringLiteral("とても長いライダーの名前が入っています"));
    edit->resize(40, height + 6);
    QCOMPARE(fitFailures(&win.top).size(), 1);
    FitOptions scrolls;
    scrolls.editTextWidth = false;
    QCOMPARE(fitFailures(&win.top, scrolls), QStringList());
}

void TestFitCheck::overlapAndOutsideParent()
{
    Window win;
    auto *frame = win.add<QFrame>(QStringLiteral("Frame2"), QSize(100, 50));
    (new QLabel(frame))->setGeometry(70, 30, 10, 10); // a frame holding controls
    // Lies wholly inside Frame2 at the same corner, so the shared area is its full 60x30 px.
    auto *recept = win.add<QLineEdit>(QStringLiteral("txtRecept"), QSize(60, 30));
    auto *label = win.add<QLabel>(QStringLiteral("lblClass"), QSize(100, 30));
    label->move(200, 10);
    win.show();

    QStringList fails = fitFailures(&win.top);
    QCOMPARE(fails.size(), 1);
    QVERIFY2(fails[0].startsWith(QStringLiteral(
                 "Frame2 (QFrame): at 10,10 100x50 px overlaps txtRecept (QLineEdit) at 10,10 "
                 "60x30 px by 60x30 px")),
             qPrintable(fails[0]));

    FitOptions allowed;
    // The pair is given the other way round from the failure's wording: its order does not matter.
    allowed.allowOverlap = {{QStringLiteral("txtRecept"), QStringLiteral("Frame2")}};
    QCOMPARE(fitFailures(&win.top, allowed), QStringList());
    FitOptions any;
    // The star stands for any control.
    any.allowOverlap = {{QStringLiteral("*"), QStringLiteral("Frame2")}};
    QCOMPARE(fitFailures(&win.top, any), QStringList());

    // Touching edges is no overlap; one pixel more is.
    label->move(110, 10);
    QCOMPARE(fitFailures(&win.top, allowed), QStringList());
    label->move(109, 10);
    QCOMPARE(fitFailures(&win.top, allowed).size(), 1);

    // Cut by the window's edge.
    label->move(350, 10);
    fails = fitFailures(&win.top, allowed);
    QCOMPARE(fails.size(), 1);
    QVERIFY2(fails[0].contains(QStringLiteral("extends outside")), qPrintable(fails[0]));
    allowed.allowOutside = {QStringLiteral("lblClass")};
    QCOMPARE(fitFailures(&win.top, allowed), QStringList());
    recept->hide();
    // These options allow no overlap, yet the list is empty: a hidden control is not held against
    // the frame it lies on. The label is still outside and needs its own exception.
    QCOMPARE(fitFailures(&win.top, {.allowOutside = {QStringLiteral("lblClass")}}), QStringList());
}

void TestFitCheck::boxDrawnBehindControls()
{
    Window win;
    auto *box = win.add<QFrame>(QString(), QSize(200, 100));
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *label = win.add<QLabel>(QStringLiteral("lblSecLap"), QSize(60, 30));
    // The box spans x 10 to 209 and y 10 to 109, so the label at 20,20 with 60x30 px lies wholly
    // within it.
    label->move(20, 20);
    win.show();
    // An empty frame below the controls it encloses is a drawn box.
    QCOMPARE(fitFailures(&win.top), QStringList());
    // Not when it lies above them, holds controls itself, or covers only part of one.
    box->raise();
    QCOMPARE(fitFailures(&win.top).size(), 1);
    // Each step undoes the one before, so that every condition fails by itself.
    box->lower();
    // Now the label spans x 180 to 239, past the box's right edge at 209.
    label->move(180, 20);
    QCOMPARE(fitFailures(&win.top).size(), 1);
    label->move(20, 20);
    auto *inside = new QLabel(box);
    // Far from lblSecLap, so the failure comes from the box having a child, not from a new overlap
    // between the labels.
    inside->setGeometry(150, 60, 10, 10);
    // Needed because the window is already visible when this label is made.
    inside->show();
    QCOMPARE(fitFailures(&win.top).size(), 1);
}

void TestFitCheck::gridRowsAndHeadings()
{
    Window win;
    platform::Grid grid(5, 2, 1, 0);
    grid.setTextMatrix(0, 0, QStringLiteral("ｾﾞｯｹﾝ"));
    grid.setTextMatrix(0, 1, QStringLiteral("順位"));
    auto *view = win.add<platform::GridView>(QStringLiteral("grdClass"), QSize(300, 200));
    view->setGrid(&grid);
    win.show();
    const int font = view->fontMetrics().height();
    // The grid takes its sizes in twips, so pixel measures are converted. The 20 px are room
    // beside the text.
    const int wide = platform::pixelsToTwips(textWidth(view, QStringLiteral("ｾﾞｯｹﾝ")) + 20);
    grid.setColWidth(0, wide);
    grid.setColWidth(1, wide);

    for (int r = 0; r < grid.rows(); ++r)
        grid.setRowHeight(r, platform::pixelsToTwips(font + 1));
    QCOMPARE(fitFailures(&win.top), QStringList());

    // Two neighbouring low rows make one failure that names the range.
    grid.setRowHeight(3, platform::pixelsToTwips(font - 2));
    grid.setRowHeight(4, platform::pixelsToTwips(font - 2));
    QStringList fails = fitFailures(&win.top);
    QCOMPARE(fails.size(), 1);
    QVERIFY2(fails[0].startsWith(QStringLiteral("grdClass (platform::GridView): 2 row(s) lower "
                                                "than the font (rows 3..4")),
             qPrintable(fails[0]));

    // A low heading row fails for the row and for each heading text it cuts.
    grid.setRowHeight(3, platform::pixelsToTwips(font + 1));
    grid.setRowHeight(4, platform::pixelsToTwips(font + 1));
    // Three failures: one for the low row, then one for each of its two headings.
    grid.setRowHeight(0, platform::pixelsToTwips(font - 2));
    fails = fitFailures(&win.top);
    QCOMPARE(fails.size(), 3);
    QVERIFY2(fails[1].startsWith(
                 QStringLiteral("grdClass (platform::GridView) \"ｾﾞｯｹﾝ\": heading cell 0,0 needs")),
             qPrintable(fails[1]));

    // A narrow heading column fails, and so does a data cell wider than its column.
    grid.setRowHeight(0, platform::pixelsToTwips(font + 1));
    // Exactly the heading's width leaves no room for the cell's margins.
    grid.setColWidth(1, platform::pixelsToTwips(textWidth(view, QStringLiteral("順位"))));
    fails = fitFailures(&win.top);
    QCOMPARE(fails.size(), 1);
    QVERIFY2(fails[0].contains(QStringLiteral("\"順位\": heading cell 0,1")), qPrintable(fails[0]));
    grid.setColWidth(1, wide);
    grid.setTextMatrix(2, 1, QStringLiteral("とても長いデータのセル"));
    // Both long cells stand in column 1, and one failure is expected for them, naming the longer
    // text in row 2.
    grid.setTextMatrix(3, 1, QStringLiteral("長いデータ"));
    fails = fitFailures(&win.top);
    QCOMPARE(fails.size(), 1);
    QVERIFY2(fails[0].startsWith(QStringLiteral(
                 "grdClass (platform::GridView) \"とても長いデータのセル\": cell 2,1 is")),
             qPrintable(fails[0]));
    // Wide enough for the longest text, and so for the shorter one below it too.
    grid.setColWidth(
        1, platform::pixelsToTwips(textWidth(view, QStringLiteral("とても長いデータのセル")) + 20));
    QCOMPARE(fitFailures(&win.top), QStringList());
}

void TestFitCheck::windowInsideTheWorkArea()
{
    QWidget w;
    w.resize(200, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w, testsupport::kWaitMs));
    FitOptions onScreen;
    onScreen.workArea = true;
    QCOMPARE(fitFailures(&w, onScreen), QStringList());
    const QRect work = w.screen()->availableGeometry();
    // On a work area ending at x = 1919 the window starts at 1819 and, being 200 px wide, ends at
    // 2018, 99 px outside.
    w.move(work.right() - 100, work.top() + 10);
    const QStringList fails = fitFailures(&w, onScreen);
    QCOMPARE(fails.size(), 1);
    QVERIFY2(fails[0].contains(QStringLiteral("lies outside the work area")), qPrintable(fails[0]));
}

// A window not shown must give a failure, or a test that forgot to show its window would pass
// without checking its controls.
void TestFitCheck::hiddenWindowFails()
{
    QWidget w;
    QCOMPARE(fitFailures(&w).size(), 1);
}

// Makes the application object and runs each private slot as a test. The moc file is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestFitCheck)
#include "tst_fitcheck.moc"

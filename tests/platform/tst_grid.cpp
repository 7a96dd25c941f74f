#include "TestSupport.h"
#include "platform/Grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QtTest>

#include <array>

using namespace platform;

class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    void shapeAndTextMatrix();
    void outOfRangeIsHarmless();
    void addAndRemoveItems();
    void formatString();
    void sortCodes_data();
    void sortCodes();
    void sortIsStableAndMovesWholeRows();
    void sortBySelectedRowsAndColumns();
    void sortSurvivesMixedGenericKeys();
    void coloursAndDefaults();
    void twipsAndSizes();
    void currentCellAndSelection();
    void clearKeepsShape();
    void viewShowsGridAndReportsClicks();
    void viewKeepsFixedCellsInPlace();
    void viewOutlivesItsGrid();
    void viewTrimsPaddedCells();
    void fittedFontNarrowsAndShrinks();
    void stackedViewsTabOnlyToTheTopOne();
};

static Grid *makeGrid(int rows, int cols, QObject *parent = nullptr)
{
    auto *g = new Grid(rows, cols, 1, 0, parent);
    return g;
}

static QStringList column(const Grid &g, int c)
{
    QStringList out;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        out << g.textMatrix(r, c);
    return out;
}

void TestGrid::shapeAndTextMatrix()
{
    Grid g; // flex defaults
    QCOMPARE(g.rows(), 2);
    QCOMPARE(g.cols(), 2);
    QCOMPARE(g.fixedRows(), 1);
    QCOMPARE(g.fixedCols(), 1);
    QCOMPARE(g.row(), 1);
    QCOMPARE(g.col(), 1);

    g.setCols(17);
    g.setRows(5);
    g.setTextMatrix(4, 16, QStringLiteral("ﾘﾀｲｱ"));
    QCOMPARE(g.textMatrix(4, 16), QStringLiteral("ﾘﾀｲｱ"));
    QCOMPARE(g.rowCount(), 5);
    QCOMPARE(g.columnCount(), 17);
    QCOMPARE(g.data(g.index(4, 16)).toString(), QStringLiteral("ﾘﾀｲｱ"));

    // Shrinking drops from the end and keeps what is left.
    g.setTextMatrix(1, 1, "a");
    g.setRows(2);
    g.setCols(2);
    QCOMPARE(g.textMatrix(1, 1), QStringLiteral("a"));
    QCOMPARE(g.textMatrix(4, 16), QString());
    g.setRows(0);
    QCOMPARE(g.fixedRows(), 0);
    g.setRows(3);
    QCOMPARE(g.textMatrix(1, 1), QString()); // regrown rows are empty

    QCOMPARE(Grid::leadingNumber(" 12abc"), 12.0);
    QCOMPARE(Grid::leadingNumber("-3.5x"), -3.5);
    QCOMPARE(Grid::leadingNumber("x12"), 0.0);
    bool ok = true;
    Grid::cellNumber("12a", &ok);
    QVERIFY(!ok);
    QCOMPARE(Grid::cellNumber(" 8100 ", &ok), 8100.0);
    QVERIFY(ok);
    Grid::cellNumber("inf", &ok);
    QVERIFY(!ok);
}

void TestGrid::outOfRangeIsHarmless()
{
    Grid g(3, 3);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setTextMatrix"));
    g.setTextMatrix(3, 0, "x");
    QCOMPARE(g.textMatrix(-1, 0), QString());
    QCOMPARE(g.textMatrix(0, 3), QString());
    QCOMPARE(g.cellForeColor(9, 9), 0);
    g.setCellBackColor(9, 9, 255); // ignored
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("removeItem"));
    QVERIFY(!g.removeItem(3));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("addItem"));
    QCOMPARE(g.addItem("a", 5), -1);
    QCOMPARE(g.rows(), 3);
}

void TestGrid::addAndRemoveItems()
{
    std::unique_ptr<Grid> g(makeGrid(1, 4));
    g->setTextMatrix(0, 0, "head");
    QCOMPARE(g->addItem("1\tone\tx"), 1);
    QCOMPARE(g->addItem("3\tthree"), 2);
    QCOMPARE(g->addItem("2\ttwo\t\tz\textra beyond the last column", 2), 2);
    QCOMPARE(column(*g, 0), QStringList({"1", "2", "3"}));
    QCOMPARE(g->textMatrix(2, 3), QStringLiteral("z"));
    QCOMPARE(g->textMatrix(3, 2), QString());
    QCOMPARE(g->textMatrix(0, 0), QStringLiteral("head"));

    // Colours, heights and row data move with the row.
    g->setCellForeColor(3, 1, 255);
    g->setRowHeight(3, 600);
    g->setRowData(3, 42);
    QVERIFY(g->removeItem(2));
    QCOMPARE(column(*g, 0), QStringList({"1", "3"}));
    QCOMPARE(g->cellForeColor(2, 1), 255);
    QCOMPARE(g->rowHeight(2), 600);
    QCOMPARE(g->rowData(2), 42);

    // Removing the last data rows leaves the heading row.
    g->setCurrentCell(2, 1);
    QVERIFY(g->removeItem(2));
    QVERIFY(g->removeItem(1));
    QCOMPARE(g->rows(), 1);
    QCOMPARE(g->row(), 0); // current cell pulled back inside the grid
    QCOMPARE(g->textMatrix(0, 0), QStringLiteral("head"));
}

void TestGrid::formatString()
{
    Grid g(1, 1, 1, 0);
    g.setFormatString(QStringLiteral("^ﾗｯﾌﾟ|^順位|^1 |>timeP|<減点|ｸﾘｰﾝ"));
    QCOMPARE(g.cols(), 6);
    QCOMPARE(g.textMatrix(0, 0), QStringLiteral("ﾗｯﾌﾟ"));
    QCOMPARE(g.textMatrix(0, 2), QStringLiteral("1 "));
    QCOMPARE(g.colAlignment(0), int(AlignCenterCenter));
    QCOMPARE(g.colAlignment(3), int(AlignRightCenter));
    QCOMPARE(g.colAlignment(4), int(AlignLeftCenter));
    QCOMPARE(g.colAlignment(5), int(AlignGeneral));
    // General alignment: numbers right, text left.
    g.setRows(2);
    g.setTextMatrix(1, 5, "12");
    QVERIFY(g.data(g.index(1, 5), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    g.setTextMatrix(1, 5, "ab");
    QVERIFY(g.data(g.index(1, 5), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    // A cell's own alignment wins; fixed alignment applies to the headings only.
    g.setFixedAlignment(5, AlignCenterCenter);
    QCOMPARE(g.effectiveAlignment(0, 5), int(AlignCenterCenter));
    QCOMPARE(g.effectiveAlignment(1, 5), int(AlignGeneral));
    g.setCellAlignment(1, 5, AlignRightBottom);
    QCOMPARE(g.effectiveAlignment(1, 5), int(AlignRightBottom));
}

void TestGrid::sortCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("generic asc") << int(SortGenericAscending) << QStringList{"10", "9", "100", "2"}
                                 << QStringList{"2", "9", "10", "100"};
    QTest::newRow("generic desc") << int(SortGenericDescending)
                                  << QStringList{"10", "9", "100", "2"}
                                  << QStringList{"100", "10", "9", "2"};
    QTest::newRow("generic text") << int(SortGenericAscending) << QStringList{"b", "A", "a"}
                                  << QStringList{"A", "a", "b"};
    QTest::newRow("numeric asc, text reads as its leading number")
        << int(SortNumericAscending) << QStringList{"10", "x", "9", "3kg", ""}
        << QStringList{"x", "", "3kg", "9", "10"};
    QTest::newRow("numeric desc") << int(SortNumericDescending) << QStringList{"1.5", "-2", "10"}
                                  << QStringList{"10", "1.5", "-2"};
    QTest::newRow("string asc compares text, not numbers")
        << int(SortStringAscending) << QStringList{"10", "9", "100"}
        << QStringList{"10", "100", "9"};
    QTest::newRow("string desc") << int(SortStringDescending) << QStringList{"a", "B", "b"}
                                 << QStringList{"b", "a", "B"};
    QTest::newRow("no case keeps equal letters in order")
        << int(SortStringNoCaseAscending) << QStringList{"b", "A", "a", "B"}
        << QStringList{"A", "a", "b", "B"};
    QTest::newRow("no case desc") << int(SortStringNoCaseDescending) << QStringList{"a", "C", "b"}
                                  << QStringList{"C", "b", "a"};
    // Kana in code page 932 order; the trail byte of ソ (0x83 0x5C) is not folded or split.
    QTest::newRow("kana") << int(SortStringNoCaseAscending)
                          << QStringList{QStringLiteral("ソ"), QStringLiteral("ア"),
                                         QStringLiteral("カ")}
                          << QStringList{QStringLiteral("ア"), QStringLiteral("カ"),
                                         QStringLiteral("ソ")};
}

void TestGrid::sortCodes()
{
    QFETCH(int, code);
    QFETCH(QStringList, input);
    QFETCH(QStringList, expected);
    std::unique_ptr<Grid> g(makeGrid(1, 2));
    for (int i = 0; i < input.size(); ++i)
        g->addItem(input[i] + "\t" + QString::number(i));
    g->sortByColumn(0, code);
    QCOMPARE(column(*g, 0), expected);
}

void TestGrid::sortIsStableAndMovesWholeRows()
{
    std::unique_ptr<Grid> g(makeGrid(1, 3));
    g->setTextMatrix(0, 0, "hdr");
    g->addItem("2\tb1");
    g->addItem("1\ta");
    g->addItem("2\tb2");
    g->addItem("2\tb3");
    g->setCellBackColor(2, 1, 0xFFFFFF);
    g->setRowData(2, 7);
    g->sortByColumn(0, SortNumericAscending);
    QCOMPARE(column(*g, 1), QStringList({"a", "b1", "b2", "b3"}));
    QCOMPARE(g->textMatrix(0, 0), QStringLiteral("hdr")); // headings never move
    QCOMPARE(g->cellBackColor(1, 1), 0xFFFFFF);
    QCOMPARE(g->rowData(1), 7);

    // Two keys with their own codes.
    g->sortRows(1, 4, {{0, SortNumericDescending}, {1, SortStringDescending}});
    QCOMPARE(column(*g, 1), QStringList({"b3", "b2", "b1", "a"}));
}

void TestGrid::sortBySelectedRowsAndColumns()
{
    std::unique_ptr<Grid> g(makeGrid(1, 3));
    g->addItem("b\t2");
    g->addItem("a\t2");
    g->addItem("c\t1");
    g->addItem("a\t1");
    // Row == RowSel: all scrollable rows; keys are Col..ColSel.
    g->setCurrentCell(1, 1);
    g->setColSel(0);
    g->sort(SortGenericAscending);
    QCOMPARE(column(*g, 0), QStringList({"a", "a", "b", "c"}));
    QCOMPARE(column(*g, 1), QStringList({"1", "2", "2", "1"}));
    // A row range sorts only that range.
    g->setCurrentCell(2, 1);
    g->setRowSel(4);
    g->sort(SortNumericAscending);
    QCOMPARE(column(*g, 0), QStringList({"a", "c", "a", "b"}));
}

void TestGrid::sortSurvivesMixedGenericKeys()
{
    // Numbers compare as numbers, text as text: not a consistent order when mixed. The sort must
    // still end and keep every row.
    std::unique_ptr<Grid> g(makeGrid(1, 1));
    QStringList in;
    for (int i = 0; i < 300; ++i) {
        const QString t = (i % 3 == 0) ? QString::number((i * 7919) % 1000)
                                       : QString::number((i * 31) % 97) + "a";
        in << t;
        g->addItem(t);
    }
    g->sortByColumn(0, SortGenericAscending);
    QStringList out = column(*g, 0);
    QCOMPARE(out.size(), in.size());
    std::sort(in.begin(), in.end());
    std::sort(out.begin(), out.end());
    QCOMPARE(out, in);
}

void TestGrid::coloursAndDefaults()
{
    QCOMPARE(colorFromBgr(255), QColor(255, 0, 0));
    QCOMPARE(colorFromBgr(0xC0C0C0), QColor(192, 192, 192));
    QCOMPARE(colorFromBgr(0x800000), QColor(0, 0, 128));
    QCOMPARE(colorFromBgr(0x0000C0), QColor(192, 0, 0));
    QCOMPARE(bgrFromColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    QCOMPARE(colorFromBgr(qint64(0x8000000F)), QColor(0xF0, 0xF0, 0xF0)); // button face
    QCOMPARE(colorFromBgr(qint64(-2147483643)), QColor(255, 255, 255));   // &H80000005 as Long

    Grid g(3, 3, 1, 1);
    g.setForeColor(0);             // grid-wide 0 is black
    g.setBackColorFixed(12632256); // light grey
    g.setForeColorFixed(0);
    QCOMPARE(g.effectiveForeColor(1, 1), QColor(0, 0, 0));
    QCOMPARE(g.effectiveBackColor(0, 2), QColor(192, 192, 192));
    QCOMPARE(g.effectiveBackColor(2, 0), QColor(192, 192, 192)); // fixed column
    QCOMPARE(g.effectiveBackColor(1, 1), QColor(255, 255, 255));

    // A cell colour of 0 means the grid's default; 1 is black, 255 red.
    g.setForeColor(0x00FF00);
    g.setCellForeColor(1, 1, 255);
    QCOMPARE(g.effectiveForeColor(1, 1), QColor(255, 0, 0));
    QCOMPARE(g.data(g.index(1, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    g.setCellForeColor(1, 1, 1);
    QCOMPARE(g.effectiveForeColor(1, 1), QColor(1, 0, 0)); // near black, not the default
    g.setCellForeColor(1, 1, 0);
    QCOMPARE(g.effectiveForeColor(1, 1), QColor(0, 255, 0));

    QSignalSpy changed(&g, &QAbstractItemModel::dataChanged);
    g.setCellBackColor(2, 2, 0x8000C0);
    QCOMPARE(changed.count(), 1);
    g.setCellBackColor(2, 2, g.cellBackColor(2, 2) ^ 0x8000C0);
    QCOMPARE(g.cellBackColor(2, 2), 0);
    g.setCellFontBold(2, 2, true);
    QVERIFY(g.cellFontBold(2, 2));
}

void TestGrid::twipsAndSizes()
{
    QCOMPARE(twipsToPixels(15), 1);
    QCOMPARE(twipsToPixels(450), 30);
    QCOMPARE(twipsToPixels(1400), 93); // 93.33
    QCOMPARE(twipsToPixels(22), 1);    // 1.47
    QCOMPARE(twipsToPixels(23), 2);    // 1.53
    QCOMPARE(twipsToPixels(0), 0);
    QCOMPARE(pixelsToTwips(30), 450);

    Grid g(2, 9, 1, 0);
    QCOMPARE(g.colWidth(0), -1);
    QCOMPARE(g.effectiveColWidth(0), Grid::kDefaultColWidth);
    const int widths[] = {500, 550, 1400, 500, 500, 0, 550, 550, 0};
    for (int c = 0; c < 9; ++c)
        g.setColWidth(c, widths[c]);
    QCOMPARE(g.widthOfCols(0, 7), 4550);
    QCOMPARE(g.colWidth(5), 0);
    g.setRowHeight(1, 300);
    QCOMPARE(g.effectiveRowHeight(1), 300);
    QCOMPARE(g.effectiveRowHeight(0), Grid::kDefaultRowHeight);
    QSignalSpy spy(&g, &Grid::colWidthChanged);
    g.setColWidth(2, 1400); // unchanged: no signal
    g.setColWidth(2, 450);
    QCOMPARE(spy.count(), 1);
}

void TestGrid::currentCellAndSelection()
{
    Grid g(5, 4, 1, 1);
    QSignalSpy moved(&g, &Grid::currentCellChanged);
    g.setRow(3);
    g.setCol(2);
    QCOMPARE(moved.count(), 2);
    QCOMPARE(g.row(), 3);
    g.setRowSel(4);
    g.setColSel(3);
    QCOMPARE(g.rowSel(), 4);
    g.setCol(1); // collapses the selection
    QCOMPARE(g.rowSel(), 3);
    QCOMPARE(g.colSel(), 1);
    g.setText("here");
    QCOMPARE(g.textMatrix(3, 1), QStringLiteral("here"));
    QCOMPARE(g.text(), QStringLiteral("here"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setCurrentCell"));
    g.setRow(9);
    QCOMPARE(g.row(), 3);
    g.setTopRow(2);
    QCOMPARE(g.topRow(), 2);
    g.setRows(2);
    QCOMPARE(g.row(), 1);
    QCOMPARE(g.topRow(), 1);
}

void TestGrid::clearKeepsShape()
{
    Grid g(3, 3, 1, 1);
    g.setTextMatrix(0, 1, "h");
    g.setTextMatrix(1, 1, "d");
    g.setTextMatrix(1, 0, "side");
    g.setCellForeColor(1, 1, 255);
    g.setColWidth(1, 700);
    g.clearData();
    QCOMPARE(g.textMatrix(0, 1), QStringLiteral("h"));
    QCOMPARE(g.textMatrix(1, 0), QStringLiteral("side"));
    QCOMPARE(g.textMatrix(1, 1), QString());
    QCOMPARE(g.cellForeColor(1, 1), 255);
    g.clear();
    QCOMPARE(g.textMatrix(0, 1), QString());
    QCOMPARE(g.cellForeColor(1, 1), 0);
    QCOMPARE(g.rows(), 3);
    QCOMPARE(g.colWidth(1), 700);
}

void TestGrid::viewShowsGridAndReportsClicks()
{
    Grid g(4, 4, 1, 1);
    g.setColWidth(1, 1500);
    g.setColWidth(2, 0);
    g.setRowHeight(2, 450);
    g.setTextMatrix(0, 1, QStringLiteral("氏  名"));
    g.setTextMatrix(2, 3, "x");
    GridView view(&g);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, testsupport::kWaitMs));
    QVERIFY(view.horizontalHeader()->isHidden());
    QCOMPARE(view.columnWidth(1), 100);
    QVERIFY(view.isColumnHidden(2));
    QCOMPARE(view.rowHeight(2), 30);

    // Width changed later follows.
    g.setColWidth(2, 450);
    QVERIFY(!view.isColumnHidden(2));
    QCOMPARE(view.columnWidth(2), 30);

    QSignalSpy clicked(&view, &GridView::cellClicked);
    QSignalSpy entered(&view, &GridView::enterCell);
    QSignalSpy pressed(&view, &GridView::cellPressed);
    const QRect cell23 = view.visualRect(g.index(2, 3));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell23.center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), 2);
    QCOMPARE(clicked.first().at(1).toInt(), 3);
    QCOMPARE(g.row(), 2);
    QCOMPARE(g.col(), 3);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(view.mouseRow(), 2);

    // A heading is pressed and clicked but never becomes the current cell.
    const QRect head = view.visualRect(g.index(0, 1));
    QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::ShiftModifier, head.center());
    QCOMPARE(pressed.last().at(0).toInt(), 0);
    QCOMPARE(pressed.last().at(2).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(g.row(), 2);

    // Code moving the current cell moves the view's and reports it.
    g.setCurrentCell(3, 1);
    QCOMPARE(view.currentIndex(), g.index(3, 1));
    QCOMPARE(entered.count(), 2);

    // Keyboard moves stop at the headings.
    g.setCurrentCell(1, 1);
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(g.row(), 1);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(g.row(), 2);

    // Colours reach the painted cells.
    g.setCellBackColor(3, 3, 255);
    const QImage img = view.viewport()->grab().toImage();
    const QRect r33 = view.visualRect(g.index(3, 3));
    QCOMPARE(QColor(img.pixel(r33.center() + QPoint(r33.width() / 2 - 3, 0))), QColor(255, 0, 0));
}

void TestGrid::viewKeepsFixedCellsInPlace()
{
    Grid g(1, 10, 1, 2);
    for (int c = 0; c < 10; ++c)
        g.setTextMatrix(0, c, QString::number(c));
    for (int r = 1; r < 40; ++r)
        g.addItem(QString("%1\tname%1").arg(r));
    g.setBackColorFixed(0x0000FF); // red headings
    g.setBackColor(0xFFFFFF);
    GridView view(&g);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, testsupport::kWaitMs));
    QCOMPARE(view.frozenHeight(), 16);
    QCOMPARE(view.frozenWidth(), 128);

    // Scroll far down and right: the fixed row and columns stay where they were.
    g.setCurrentCell(39, 9);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    QCOMPARE(view.cellAt(QPoint(200, 5)).y(), 0);      // heading row
    QVERIFY(view.cellAt(QPoint(200, 5)).x() >= 2);     // of a scrolled column
    QCOMPARE(view.cellAt(QPoint(10, 100)).x(), 0);     // fixed column
    QVERIFY(view.cellAt(QPoint(10, 100)).y() > 20);    // of a scrolled row
    QCOMPARE(view.cellAt(QPoint(5, 5)), QPoint(0, 0)); // corner
    QImage img = view.grab().toImage();
    const QPoint vp = view.viewport()->mapTo(&view, QPoint(0, 0));
    QCOMPARE(QColor(img.pixel(vp + QPoint(200, 8))), QColor(255, 0, 0));
    QCOMPARE(QColor(img.pixel(vp + QPoint(60, 100))), QColor(255, 0, 0));

    // A press on the heading row reports row 0 and leaves the current cell alone.
    QSignalSpy pressed(&view, &GridView::cellPressed);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
    QCOMPARE(pressed.last().at(0).toInt(), 0);
    QCOMPARE(g.row(), 39);

    // Moving the current cell back to the top scrolls it out from under the fixed cells.
    g.setCurrentCell(1, 2);
    const QRect r = view.visualRect(g.index(1, 2));
    QVERIFY2(r.top() >= view.frozenHeight(), qPrintable(QString::number(r.top())));
    QVERIFY2(r.left() >= view.frozenWidth(), qPrintable(QString::number(r.left())));

    // Rows added later get the same height under the fixed column.
    g.addItem("new");
    g.setRowHeight(g.rows() - 1, 450);
    QCOMPARE(view.rowHeight(g.rows() - 1), 30);
}

void TestGrid::viewOutlivesItsGrid()
{
    auto *g = new Grid(5, 5, 1, 1);
    GridView view(g);
    view.resize(200, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, testsupport::kWaitMs));
    delete g;
    QCOMPARE(view.grid(), nullptr);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    view.resize(300, 150);
}

void TestGrid::viewTrimsPaddedCells()
{
    // Padded texts in a fixed centred column and a scrolling left-aligned one, beside the same
    // texts unpadded: with trimming on both views draw alike; off, the padding shows (the text
    // moves left and is cut short).
    auto picture = [](const QString &pad, bool trim) {
        Grid g(2, 2, 1, 1);
        g.setColWidth(0, 600);
        g.setColWidth(1, 600);
        g.setFixedAlignment(0, AlignCenterCenter);
        g.setTextMatrix(1, 0, QStringLiteral("AB") + pad);
        g.setTextMatrix(1, 1, QStringLiteral("CD") + pad);
        GridView view(&g);
        view.setTrimTrailingBlanks(trim);
        view.resize(120, 60);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view, testsupport::kWaitMs))
            return QImage();
        return view.grab().toImage();
    };
    const QString pad(20, QLatin1Char(' '));
    const QImage plain = picture(QString(), false);
    QVERIFY(!plain.isNull());
    QCOMPARE(picture(pad, true), plain);
    QVERIFY(picture(pad, false) != plain);
}

// A fitted font narrows its characters where a cell's text is wider than its column, gets smaller
// where a row is lower than it, and comes back whole when the cells have room again.
void TestGrid::fittedFontNarrowsAndShrinks()
{
    Grid g(3, 2, 1, 0);
    g.setTextMatrix(0, 0, QStringLiteral("ｾﾞｯｹﾝ"));
    g.setTextMatrix(0, 1, QStringLiteral("氏  名"));
    g.setTextMatrix(1, 1, QStringLiteral("山田 一郎"));
    GridView v(&g);
    v.resize(400, 200);
    auto twips = [](int pixels) { return pixelsToTwips(pixels); };
    QFont designed = v.font();
    designed.setPointSizeF(12);
    const QFontMetrics full(designed);
    const int margin = v.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &v) + 1;
    auto room = [&](int c) { return v.columnWidth(c) - 1 - 2 * margin; };
    auto fits = [&] {
        const QFontMetrics fm(v.font());
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                if (fm.horizontalAdvance(g.textMatrix(r, c)) > room(c))
                    return false;
        return true;
    };
    // Room for everything: the font as given.
    for (int c = 0; c < 2; ++c)
        g.setColWidth(c, twips(full.horizontalAdvance(QStringLiteral("山田 一郎")) + 20));
    for (int r = 0; r < 3; ++r)
        g.setRowHeight(r, twips(full.height() + 4));
    v.setFittedFont(designed);
    QCOMPARE(v.font().pointSizeF(), 12.0);
    QVERIFY(v.font().stretch() == 0 || v.font().stretch() == 100);

    // A narrow bib column: the characters narrow until the heading fits.
    g.setColWidth(0, twips(full.horizontalAdvance(QStringLiteral("ｾﾞｯｹﾝ")) * 2 / 3 + 2 * margin));
    v.fitFontNow();
    QVERIFY2(v.font().stretch() > 0 && v.font().stretch() < 100,
             qPrintable(QString::number(v.font().stretch())));
    QCOMPARE(v.font().pointSizeF(), 12.0);
    QVERIFY(fits());
    // A longer name arrives: fitted again once the events run.
    const int before = v.font().stretch();
    g.setTextMatrix(2, 1, QStringLiteral("山田 一郎 太郎 次郎 三郎"));
    QTRY_VERIFY_WITH_TIMEOUT(v.font().stretch() < before, testsupport::kWaitMs);
    QVERIFY(fits());

    // Low rows: a smaller font.
    g.setRowHeight(1, twips(full.height() - 6));
    v.fitFontNow();
    QVERIFY(v.font().pointSizeF() < 12.0);
    QVERIFY(QFontMetrics(v.font()).height() <= v.rowHeight(1) - 1);

    // Room again: the font as given.
    g.setTextMatrix(2, 1, QString());
    g.setColWidth(0, twips(full.horizontalAdvance(QStringLiteral("ｾﾞｯｹﾝ")) + 20));
    g.setRowHeight(1, twips(full.height() + 4));
    v.fitFontNow();
    QCOMPARE(v.font().pointSizeF(), 12.0);
    QVERIFY(v.font().stretch() == 0 || v.font().stretch() == 100);

    // A font set on the view later becomes the largest it shows.
    QFont other = designed;
    other.setPointSizeF(10);
    v.setFont(other);
    QTRY_COMPARE_WITH_TIMEOUT(v.font().pointSizeF(), 10.0, testsupport::kWaitMs);
}

// Three grids on one place, one shown over the others by raising it (as a list per class or lap):
// Tab reaches the one on top only, and the focus in a grid that goes under goes to the new top. A
// grid beside them, and a grid given a policy of its own, keep theirs.
void TestGrid::stackedViewsTabOnlyToTheTopOne()
{
    QWidget window;
    window.resize(400, 200);
    platform::Grid grid(3, 3);
    std::array<platform::GridView *, 3> stack{};
    for (auto &view : stack) {
        view = new platform::GridView(&grid, &window);
        view->setGeometry(10, 10, 200, 150);
    }
    auto *beside = new platform::GridView(&grid, &window);
    beside->setGeometry(220, 10, 150, 150);
    stack[0]->setFocusPolicy(Qt::ClickFocus);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto tabbing = [&] {
        QList<bool> takes;
        for (platform::GridView *view : stack)
            takes << (view->isVisible() && (view->focusPolicy() & Qt::TabFocus) == Qt::TabFocus);
        return takes;
    };
    QCOMPARE(tabbing(), (QList<bool>{false, false, true}));
    QCOMPARE(beside->focusPolicy(), Qt::StrongFocus);

    stack[2]->setFocus(Qt::TabFocusReason);
    stack[1]->raise();
    QCOMPARE(tabbing(), (QList<bool>{false, true, false}));
    QCOMPARE(QApplication::focusWidget(), stack[1]);
    // The walk from the grid beside goes to the top one and back, never to those under it.
    beside->setFocus(Qt::TabFocusReason);
    QTest::keyClick(beside, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), stack[1]);
    QTest::keyClick(stack[1], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), beside);

    // The first one on top again: its own policy (the mouse only) comes back.
    stack[0]->raise();
    QCOMPARE(stack[0]->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(tabbing(), (QList<bool>{false, false, false}));
    stack[2]->raise();
    QCOMPARE(tabbing(), (QList<bool>{false, false, true}));
    QCOMPARE(stack[0]->focusPolicy(), Qt::NoFocus);
    // Hidden, the top one leaves the one under it on top (the stack is 1, 0, 2 from the bottom).
    stack[2]->hide();
    QCOMPARE(stack[0]->focusPolicy(), Qt::ClickFocus);
    stack[0]->hide();
    QCOMPARE(tabbing(), (QList<bool>{false, true, false}));
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"

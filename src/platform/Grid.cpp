/*
 * Keeps a table of text cells, with colours, alignments, sizes in twips and a current cell, as a
 * Qt item model, sorts its rows, and shows it in a table view whose fixed rows and columns stay
 * put while the rest scrolls. Setters of the model store a value and emit a signal; the view
 * answers by converting sizes to pixels and copying them to three overlay tables that draw the
 * fixed cells. Current cell and scroll position travel in both directions, and a shared flag stops
 * one side's change from coming back as a new one.
 */
#include "Grid.h"

#include "sjis.h"

#include <QBrush>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

// A twip is 1/1440 inch, so 15 to the pixel means 96 pixels to the inch. Halves round away from
// zero: 22 twips give 1 pixel, 23 give 2, and 7 give 0, which is why the view raises a shown size
// to at least 1.
int twipsToPixels(double twips)
{
    return int(std::lround(twips / 15.0));
}

// Exact, so twipsToPixels gives the same pixels back. The other way round loses the remainder: 100
// twips become 7 pixels and then 105 twips.
int pixelsToTwips(int pixels)
{
    return pixels * 15;
}

namespace {

// System colours (index = low byte of 0x800000nn), the classic desktop's defaults as RGB.
constexpr unsigned kSystemColors[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xFFFFE1,
};

} // namespace

// Reads two kinds of value. With the top bit set, the low byte is an index into kSystemColors;
// otherwise the low byte is red, the next green, the third blue, so 0x0000FF is red. The cast to
// 32 bits lets a negative number work too: -2147483643 becomes 0x80000005 and takes entry 5.
QColor colorFromBgr(qint64 bgr)
{
    const auto v = quint32(bgr);
    if (v & 0x80000000u) {
        const unsigned idx = v & 0xFFu;
        // An index past the end of the table gives black. The entries are stored with red in the
        // high byte, the reverse of the plain values handled below, so the shifts differ.
        const unsigned rgb = idx < std::size(kSystemColors) ? kSystemColors[idx] : 0;
        return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Drops the alpha and yields a plain colour without the top bit, so a system colour that went
// through colorFromBgr comes back as its fixed value, not as an index. Black gives 0, which a cell
// reads as having no colour of its own.
int bgrFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// Codes 0 to 8 run down the vertical positions first, then across: code 5 gives 5 / 3 = 1 and 5 %
// 3 = 2, centred at the bottom. A code outside that range is decided by the text, numbers to the
// right and other text to the left.
Qt::Alignment qtAlignment(int code, bool numericText)
{
    if (code < 0 || code > 8)
        code = numericText ? AlignRightCenter : AlignLeftCenter;
    static constexpr Qt::Alignment horiz[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::Alignment vert[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horiz[code / 3] | vert[code % 3];
}

// ---------------------------------------------------------------------------------------------

Grid::Grid(QObject *parent) : Grid(2, 2, 1, 1, parent) {}

Grid::Grid(int rows, int cols, int fixedRows, int fixedCols, QObject *parent)
    : QAbstractTableModel(parent)
{
    // The column count must be set before makeRow is called, as the new rows take their number of
    // cells from it. Negative counts become 0, and the fixed counts are cut to what the grid
    // really has.
    cols_ = std::max(0, cols);
    colInfo_.resize(std::size_t(cols_));
    rows_.resize(std::size_t(std::max(0, rows)), makeRow());
    fixedRows_ = std::clamp(fixedRows, 0, this->rows());
    fixedCols_ = std::clamp(fixedCols, 0, cols_);
    // The current cell starts at the first cell that is not fixed, (1, 1) in a 2 by 2 grid with
    // one fixed row and column. When everything is fixed it is the last row or column, and 0 in an
    // empty grid.
    row_ = rowSel_ = topRow_ = std::min(fixedRows_, std::max(0, this->rows() - 1));
    col_ = colSel_ = leftCol_ = std::min(fixedCols_, std::max(0, cols_ - 1));
}

Grid::Row Grid::makeRow() const
{
    // A row must hold exactly cols_ cells: cell() checks the position against the grid's size and
    // then indexes the vector without another test.
    Row r;
    r.cells.resize(std::size_t(cols_));
    return r;
}

Grid::Cell *Grid::cell(int r, int c)
{
    // Null for a position outside the grid, which the getters and setters of single cells rely on.
    // The pointer is good until rows or columns are added, removed or sorted.
    return validCell(r, c) ? &rows_[std::size_t(r)].cells[std::size_t(c)] : nullptr;
}

const Grid::Cell *Grid::cell(int r, int c) const
{
    return validCell(r, c) ? &rows_[std::size_t(r)].cells[std::size_t(c)] : nullptr;
}

void Grid::cellChanged(int r, int c)
{
    const QModelIndex i = index(r, c);
    emit dataChanged(i, i);
}

void Grid::clampCurrent()
{
    // Run after rows or columns are taken away: row 5 of a grid cut to 3 rows becomes row 2. In an
    // empty grid the positions become 0 although no such cell exists, so validCell still has to be
    // asked. A moved current cell is the one change announced here.
    const int maxRow = std::max(0, rows() - 1);
    const int maxCol = std::max(0, cols_ - 1);
    const int oldRow = row_, oldCol = col_;
    row_ = std::clamp(row_, 0, maxRow);
    col_ = std::clamp(col_, 0, maxCol);
    rowSel_ = std::clamp(rowSel_, 0, maxRow);
    colSel_ = std::clamp(colSel_, 0, maxCol);
    topRow_ = std::clamp(topRow_, 0, maxRow);
    leftCol_ = std::clamp(leftCol_, 0, maxCol);
    if (row_ != oldRow || col_ != oldCol)
        emit currentCellChanged(row_, col_);
}

void Grid::setRows(int n)
{
    // Grows and shrinks at the end. Rows cut off lose their text, height and data, and raising the
    // count again brings back empty ones.
    n = std::max(0, n);
    const int old = rows();
    if (n > old) {
        beginInsertRows(QModelIndex(), old, n - 1);
        rows_.resize(std::size_t(n), makeRow());
        endInsertRows();
    } else if (n < old) {
        beginRemoveRows(QModelIndex(), n, old - 1);
        rows_.resize(std::size_t(n));
        endRemoveRows();
        // The fixed count and the current cell are corrected after endRemoveRows, because
        // clampCurrent may emit currentCellChanged and its listeners then read a model that has
        // finished changing.
        fixedRows_ = std::min(fixedRows_, n);
        clampCurrent();
    }
}

void Grid::setCols(int n)
{
    n = std::max(0, n);
    const int old = cols_;
    if (n > old) {
        beginInsertColumns(QModelIndex(), old, n - 1);
        // The count, the column settings and the cells of the rows have to agree before
        // endInsertColumns, since views may ask for the new cells as soon as that call announces
        // them.
        cols_ = n;
        colInfo_.resize(std::size_t(n));
        for (Row &r : rows_)
            r.cells.resize(std::size_t(n));
        endInsertColumns();
    } else if (n < old) {
        // Qt needs the announcement while the columns are still there, so that views can let go of
        // them before the cells are dropped.
        beginRemoveColumns(QModelIndex(), n, old - 1);
        cols_ = n;
        colInfo_.resize(std::size_t(n));
        for (Row &r : rows_)
            r.cells.resize(std::size_t(n));
        endRemoveColumns();
        fixedCols_ = std::min(fixedCols_, n);
        clampCurrent();
    }
}

void Grid::setFixedRows(int n)
{
    n = std::clamp(n, 0, rows());
    if (n == fixedRows_)
        return;
    fixedRows_ = n;
    // A cell that becomes fixed or stops being so takes other default colours and perhaps another
    // alignment, so the whole table is repainted.
    if (rows() > 0)
        emit dataChanged(index(0, 0), index(rows() - 1, std::max(0, cols_ - 1)));
    // The repaint alone would leave the view's frozen overlays at their old extent; layoutReset
    // leads it to applySizes, which builds them anew.
    emit layoutReset();
}

void Grid::setFixedCols(int n)
{
    n = std::clamp(n, 0, cols_);
    if (n == fixedCols_)
        return;
    fixedCols_ = n;
    if (rows() > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
    emit layoutReset();
}

QString Grid::textMatrix(int r, int c) const
{
    const Cell *p = cell(r, c);
    return p ? p->text : QString();
}

void Grid::setTextMatrix(int r, int c, const QString &text)
{
    Cell *p = cell(r, c);
    if (!p) {
        qWarning("Grid::setTextMatrix: cell (%d, %d) outside %d x %d", r, c, rows(), cols_);
        return;
    }
    // Writing the same text again emits nothing, which spares a repaint and a new font fit when a
    // caller refills a grid with mostly unchanged values.
    if (p->text == text)
        return;
    p->text = text;
    cellChanged(r, c);
}

void Grid::setFormatString(const QString &format)
{
    // The part before the first semicolon names the columns, the part after it the rows. With
    // "<Name|>Qty;|A|B" row 0 gets Name, aligned left, and Qty, aligned right, and column 0 gets A
    // in row 1 and B in row 2. The grid grows to hold the items, here to 3 rows and 2 columns, but
    // is not made smaller.
    const int semi = format.indexOf(QLatin1Char(';'));
    const QString colPart = semi < 0 ? format : format.left(semi);
    const QString rowPart = semi < 0 ? QString() : format.mid(semi + 1);
    if (!colPart.isEmpty()) {
        const QStringList items = colPart.split(QLatin1Char('|'));
        if (items.size() > cols_)
            setCols(int(items.size()));
        // The headings go into row 0, so a grid without rows gets one first; setTextMatrix would
        // refuse them otherwise.
        if (rows() == 0)
            setRows(1);
        for (int c = 0; c < items.size(); ++c) {
            // One leading mark sets the alignment of the whole column and is taken off the text.
            // An item without a mark leaves the alignment as it was, and an empty item clears its
            // heading.
            QString t = items[c];
            if (t.startsWith(QLatin1Char('<'))) {
                setColAlignment(c, AlignLeftCenter);
                t.remove(0, 1);
            } else if (t.startsWith(QLatin1Char('^'))) {
                setColAlignment(c, AlignCenterCenter);
                t.remove(0, 1);
            } else if (t.startsWith(QLatin1Char('>'))) {
                setColAlignment(c, AlignRightCenter);
                t.remove(0, 1);
            }
            setTextMatrix(0, c, t);
        }
    }
    if (!rowPart.isEmpty()) {
        const QStringList items = rowPart.split(QLatin1Char('|'));
        if (items.size() > rows())
            setRows(int(items.size()));
        if (cols_ == 0)
            setCols(1);
        for (int r = 0; r < items.size(); ++r) {
            // The corner cell belongs to the column part when there is one; without this test the
            // usually empty first row item would wipe out the first column heading.
            if (r == 0 && !colPart.isEmpty())
                continue;
            setTextMatrix(r, 0, items[r]);
        }
    }
}

double Grid::cellNumber(const QString &text, bool *ok)
{
    // The whole text has to be a number here: " 12.5 " and "1e3" count, "12kg" and "1,200" do not.
    // On failure the result is 0 and ok is false, so a caller that must tell a real 0 from other
    // text has to pass ok.
    const QString t = text.trimmed();
    bool good = false;
    double v = 0;
    if (!t.isEmpty()) {
        // Only plain decimal notation counts; "inf", "nan" and hex do not.
        const QChar c0 = t.at(0);
        if (c0.isDigit() || c0 == QLatin1Char('-') || c0 == QLatin1Char('+') ||
            c0 == QLatin1Char('.')) {
            bool allowed = true;
            for (QChar ch : t) {
                if (!(ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char('-') ||
                      ch == QLatin1Char('+') || ch == QLatin1Char('e') || ch == QLatin1Char('E')))
                    allowed = false;
            }
            if (allowed)
                v = t.toDouble(&good);
        }
    }
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

double Grid::leadingNumber(const QString &t)
{
    // Reads as far as the text looks like a number and ignores the rest: "12kg" gives 12, "-.5x"
    // gives -0.5, "1,200" gives 1. Exponents are not followed, so "1e3" gives 1 here but 1000 in
    // cellNumber.
    int i = 0;
    while (i < t.size() && (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    auto isAsciiDigit = [&](int k) { return t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'); };
    bool digits = false;
    while (i < t.size() && isAsciiDigit(i)) {
        ++i;
        digits = true;
    }
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && isAsciiDigit(i)) {
            ++i;
            digits = true;
        }
    }
    // A sign or a point without a digit is no number, so "-" and "." count as 0, like text that
    // starts with a letter.
    if (!digits)
        return 0.0;
    return t.mid(start, i - start).toDouble();
}

double Grid::value(int r, int c) const
{
    return leadingNumber(textMatrix(r, c));
}

// --- current cell -----------------------------------------------------------------------------

void Grid::setRow(int r)
{
    // Goes through setCurrentCell, so moving the row also shrinks the selection to the one cell.
    setCurrentCell(r, col_);
}

void Grid::setCol(int c)
{
    setCurrentCell(row_, c);
}

void Grid::setCurrentCell(int r, int c)
{
    // A position outside the grid is refused, not clamped. A fixed cell is accepted: it is the
    // view that keeps mouse and keyboard off the headings.
    if (!validCell(r, c)) {
        qWarning("Grid::setCurrentCell: cell (%d, %d) outside %d x %d", r, c, rows(), cols_);
        return;
    }
    // Both comparisons are made before the fields are overwritten. The selection collapses onto
    // the new cell, so a caller that wants a range sets the current cell first and then calls
    // setRowSel and setColSel.
    const bool moved = r != row_ || c != col_;
    const bool selMoved = rowSel_ != r || colSel_ != c;
    row_ = rowSel_ = r;
    col_ = colSel_ = c;
    if (moved)
        emit currentCellChanged(row_, col_);
    if (selMoved)
        emit selectionChanged();
}

void Grid::setRowSel(int r)
{
    // Moves the far end of the selection while the current cell stays as its anchor; it may lie
    // above or below row_, so readers such as sort() take the smaller and the larger of the two.
    if (r < 0 || r >= rows() || r == rowSel_)
        return;
    rowSel_ = r;
    emit selectionChanged();
}

void Grid::setColSel(int c)
{
    if (c < 0 || c >= cols_ || c == colSel_)
        return;
    colSel_ = c;
    emit selectionChanged();
}

void Grid::setTopRow(int r)
{
    // Unlike the current cell, a scroll position out of range is clamped. Returning on an
    // unchanged value keeps the view's report of its own scrolling from causing another signal.
    r = std::clamp(r, 0, std::max(0, rows() - 1));
    if (r == topRow_)
        return;
    topRow_ = r;
    emit topRowChanged(r);
}

void Grid::setLeftCol(int c)
{
    c = std::clamp(c, 0, std::max(0, cols_ - 1));
    if (c == leftCol_)
        return;
    leftCol_ = c;
    emit leftColChanged(c);
}

// --- colours ------------------------------------------------------------------------------------

qint64 Grid::cellForeColor(int r, int c) const
{
    const Cell *p = cell(r, c);
    return p ? p->fore : 0;
}

qint64 Grid::cellBackColor(int r, int c) const
{
    const Cell *p = cell(r, c);
    return p ? p->back : 0;
}

void Grid::setCellForeColor(int r, int c, qint64 bgr)
{
    if (Cell *p = cell(r, c); p && p->fore != bgr) {
        p->fore = bgr;
        cellChanged(r, c);
    }
}

void Grid::setCellBackColor(int r, int c, qint64 bgr)
{
    if (Cell *p = cell(r, c); p && p->back != bgr) {
        p->back = bgr;
        cellChanged(r, c);
    }
}

QColor Grid::effectiveForeColor(int r, int c) const
{
    // Zero means that the cell has no colour of its own, so it falls back to the grid's colour for
    // fixed or for ordinary cells. Plain black is 0 too and is read the same way.
    const qint64 own = cellForeColor(r, c);
    if (own != 0)
        return colorFromBgr(own);
    return colorFromBgr(isFixedCell(r, c) ? foreColorFixed_ : foreColor_);
}

QColor Grid::effectiveBackColor(int r, int c) const
{
    const qint64 own = cellBackColor(r, c);
    if (own != 0)
        return colorFromBgr(own);
    return colorFromBgr(isFixedCell(r, c) ? backColorFixed_ : backColor_);
}

static void setColour(Grid *g, qint64 &field, qint64 v)
{
    // Serves the four grid-wide colours; field is a reference to the member to change. Any cell
    // without its own colour may show the new one, so the whole table is announced as changed.
    if (field == v)
        return;
    field = v;
    if (g->rows() > 0 && g->cols() > 0)
        emit g->dataChanged(g->index(0, 0), g->index(g->rows() - 1, g->cols() - 1));
}

void Grid::setForeColor(qint64 bgr)
{
    setColour(this, foreColor_, bgr);
}

void Grid::setBackColor(qint64 bgr)
{
    setColour(this, backColor_, bgr);
}

void Grid::setForeColorFixed(qint64 bgr)
{
    setColour(this, foreColorFixed_, bgr);
}

void Grid::setBackColorFixed(qint64 bgr)
{
    setColour(this, backColorFixed_, bgr);
}

bool Grid::cellFontBold(int r, int c) const
{
    const Cell *p = cell(r, c);
    return p && p->bold;
}

void Grid::setCellFontBold(int r, int c, bool bold)
{
    if (Cell *p = cell(r, c); p && p->bold != bold) {
        p->bold = bold;
        cellChanged(r, c);
    }
}

// --- alignment ----------------------------------------------------------------------------------

int Grid::colAlignment(int c) const
{
    return c >= 0 && c < cols_ ? colInfo_[std::size_t(c)].align : AlignGeneral;
}

void Grid::setColAlignment(int c, int code)
{
    if (c < 0 || c >= cols_)
        return;
    // The code is stored unchecked; one outside 0 to 8 is resolved by qtAlignment from the cell's
    // text when the cell is drawn.
    colInfo_[std::size_t(c)].align = code;
    if (rows() > 0)
        emit dataChanged(index(0, c), index(rows() - 1, c));
}

int Grid::fixedAlignment(int c) const
{
    return c >= 0 && c < cols_ ? colInfo_[std::size_t(c)].fixedAlign : -1;
}

void Grid::setFixedAlignment(int c, int code)
{
    if (c < 0 || c >= cols_)
        return;
    colInfo_[std::size_t(c)].fixedAlign = code;
    if (rows() > 0)
        emit dataChanged(index(0, c), index(rows() - 1, c));
}

int Grid::cellAlignment(int r, int c) const
{
    const Cell *p = cell(r, c);
    return p ? p->align : -1;
}

void Grid::setCellAlignment(int r, int c, int code)
{
    if (Cell *p = cell(r, c); p && p->align != code) {
        p->align = code;
        cellChanged(r, c);
    }
}

int Grid::effectiveAlignment(int r, int c) const
{
    // The closest setting wins: the cell's own, then the column's code for fixed cells, then the
    // column's. A negative code means not set in the first two, so a column aligned left can have
    // a centred heading.
    if (const int own = cellAlignment(r, c); own >= 0)
        return own;
    if (isFixedCell(r, c) && fixedAlignment(c) >= 0)
        return fixedAlignment(c);
    return colAlignment(c);
}

// --- sizes --------------------------------------------------------------------------------------

int Grid::colWidth(int c) const
{
    return c >= 0 && c < cols_ ? colInfo_[std::size_t(c)].width : -1;
}

void Grid::setColWidth(int c, int twips)
{
    if (c < 0 || c >= cols_)
        return;
    // Any negative width becomes -1, the mark for the default width, while 0 hides the column.
    // Keeping a single mark lets the comparison below see that nothing changed.
    twips = std::max(-1, twips);
    if (colInfo_[std::size_t(c)].width == twips)
        return;
    colInfo_[std::size_t(c)].width = twips;
    emit colWidthChanged(c);
}

int Grid::rowHeight(int r) const
{
    return r >= 0 && r < rows() ? rows_[std::size_t(r)].height : -1;
}

void Grid::setRowHeight(int r, int twips)
{
    if (r < 0 || r >= rows())
        return;
    twips = std::max(-1, twips);
    if (rows_[std::size_t(r)].height == twips)
        return;
    rows_[std::size_t(r)].height = twips;
    emit rowHeightChanged(r);
}

int Grid::effectiveColWidth(int c) const
{
    // Resolves the default mark into twips. A width of 0 passes through unchanged, and
    // applyColWidth in the view hides the column for it.
    const int w = colWidth(c);
    return w < 0 ? kDefaultColWidth : w;
}

void Grid::setRowHeightMin(int twips)
{
    twips = std::max(0, twips);
    if (twips == rowHeightMin_)
        return;
    rowHeightMin_ = twips;
    // The minimum can change the height of many rows at once, so the view is told to apply all
    // sizes again instead of getting a signal for each row.
    emit layoutReset();
}

int Grid::effectiveRowHeight(int r) const
{
    const int h = rowHeight(r);
    // A hidden row stays hidden whatever the minimum is. With a minimum of 300 a height of 200
    // becomes 300, 0 stays 0, and -1 becomes the larger of the default and 300.
    if (h == 0)
        return 0;
    return std::max(h < 0 ? kDefaultRowHeight : h, rowHeightMin_);
}

int Grid::widthOfCols(int first, int last) const
{
    // The sum is in twips and hidden columns add 0. The range is cut to the grid, and a last
    // column before the first gives 0.
    int sum = 0;
    for (int c = std::max(0, first); c <= last && c < cols_; ++c)
        sum += effectiveColWidth(c);
    return sum;
}

qint64 Grid::rowData(int r) const
{
    return r >= 0 && r < rows() ? rows_[std::size_t(r)].data : 0;
}

void Grid::setRowData(int r, qint64 v)
{
    // A number kept for the caller. It is part of the row, so it moves along when the rows are
    // sorted; no signal goes out, as data() does not show it.
    if (r >= 0 && r < rows())
        rows_[std::size_t(r)].data = v;
}

qint64 Grid::colData(int c) const
{
    return c >= 0 && c < cols_ ? colInfo_[std::size_t(c)].data : 0;
}

void Grid::setColData(int c, qint64 v)
{
    if (c >= 0 && c < cols_)
        colInfo_[std::size_t(c)].data = v;
}

// --- rows ---------------------------------------------------------------------------------------

int Grid::addItem(const QString &item, int index)
{
    // An index of -1 appends; one equal to the row count does the same, and anything further is
    // refused with -1.
    if (index == -1)
        index = rows();
    if (index < 0 || index > rows()) {
        qWarning("Grid::addItem: index %d outside 0..%d", index, rows());
        return -1;
    }
    Row r = makeRow();
    const QStringList parts = item.split(QLatin1Char('\t'));
    // Tabs separate the cells. In a grid of 3 columns "a", tab, "b" leaves the third cell empty,
    // and parts beyond the last column are dropped.
    for (int c = 0; c < parts.size() && c < cols_; ++c)
        r.cells[std::size_t(c)].text = parts[c];
    // The fixed count and the current position are numbers that stay as they are, so a row put in
    // at index 0 of a grid with one fixed row becomes the heading and pushes the old one down.
    beginInsertRows(QModelIndex(), index, index);
    rows_.insert(rows_.begin() + index, std::move(r));
    endInsertRows();
    return index;
}

bool Grid::removeItem(int r)
{
    if (r < 0 || r >= rows()) {
        qWarning("Grid::removeItem: row %d outside 0..%d", r, rows() - 1);
        return false;
    }
    beginRemoveRows(QModelIndex(), r, r);
    rows_.erase(rows_.begin() + r);
    endRemoveRows();
    // The count of fixed rows drops only when too few rows are left. Taking out a heading
    // therefore makes the row after it fixed, and the current row number then stands for the row
    // that moved up.
    fixedRows_ = std::min(fixedRows_, rows());
    clampCurrent();
    return true;
}

void Grid::clear()
{
    // Headings are emptied too, along with colours, bold and alignment of the cells. Row and
    // column sizes, their data numbers, column alignments and the current cell are kept.
    for (Row &r : rows_)
        for (Cell &c : r.cells)
            c = Cell();
    if (rows() > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
}

void Grid::clearData()
{
    // Only the text goes, and only outside the fixed rows and columns; colours and bold stay for
    // the next filling.
    for (int r = fixedRows_; r < rows(); ++r)
        for (int c = fixedCols_; c < cols_; ++c)
            rows_[std::size_t(r)].cells[std::size_t(c)].text.clear();
    if (rows() > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
}

// --- sorting ------------------------------------------------------------------------------------

namespace {

// What a comparison needs from one cell, worked out once. The generic codes fill both forms, since
// the partner in each comparison decides whether numbers or bytes are used.
struct SortCell
{
    QByteArray bytes; // CP932 text, ASCII letters folded for the no-case codes
    double number = 0;
    bool isNumber = false;
};

QByteArray foldAscii(QByteArray b)
{
    // Trail bytes in CP932 can have the same values as the letters a to z, so folding byte by byte
    // would turn one Japanese character into another. A lead byte at the very end just ends the
    // loop.
    for (qsizetype i = 0; i < b.size(); ++i) {
        const auto ch = static_cast<unsigned char>(b[i]);
        if (sjis::isLeadByte(ch)) {
            ++i; // the trail byte of a double-byte character is not a letter
            continue;
        }
        if (ch >= 'a' && ch <= 'z')
            b[i] = char(ch - 'a' + 'A');
    }
    return b;
}

SortCell makeSortCell(const QString &text, int code)
{
    // Text is compared as CP932 bytes, so its order is that of the code page and not of Unicode.
    SortCell s;
    switch (code) {
    case SortNumericAscending:
    case SortNumericDescending: {
        bool ok = false;
        s.number = Grid::cellNumber(text, &ok);
        // Set even for text without any number, which then counts as 0: under the numeric codes
        // "12kg" sorts as 12 and "abc" as 0.
        s.isNumber = true;
        if (!ok) // text that is no plain number counts by its leading number
            s.number = Grid::leadingNumber(text);
        break;
    }
    case SortGenericAscending:
    case SortGenericDescending:
        s.number = Grid::cellNumber(text, &s.isNumber);
        s.bytes = QByteArray::fromStdString(sjis::encode(text.toStdString()));
        break;
    case SortStringNoCaseAscending:
    case SortStringNoCaseDescending:
        s.bytes = foldAscii(QByteArray::fromStdString(sjis::encode(text.toStdString())));
        break;
    default:
        s.bytes = QByteArray::fromStdString(sjis::encode(text.toStdString()));
        break;
    }
    return s;
}

int compareSortCells(const SortCell &a, const SortCell &b, int code)
{
    // A generic comparison of two numbers goes by value, any other pair by bytes. That can run in
    // a circle: 9 is before 10 by value, "10" before "1a" and "1a" before "9" by bytes.
    int r = 0;
    const bool numeric = code == SortNumericAscending || code == SortNumericDescending ||
                         ((code == SortGenericAscending || code == SortGenericDescending) &&
                          a.isNumber && b.isNumber);
    if (numeric)
        r = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    else
        r = a.bytes < b.bytes ? -1 : (a.bytes > b.bytes ? 1 : 0);
    const bool descending = code == SortGenericDescending || code == SortNumericDescending ||
                            code == SortStringNoCaseDescending || code == SortStringDescending;
    // Only the sign is turned, so equal cells stay equal and keep their order in a descending sort
    // as well.
    return descending ? -r : r;
}

} // namespace

int Grid::compareCells(const QString &a, const QString &b, int code)
{
    // Codes that do not sort compare as equal. Both cells are prepared anew on each call, so
    // sortRows keeps its own prepared cells instead of calling this.
    if (code <= SortNone || code > SortStringDescending)
        return 0;
    return compareSortCells(makeSortCell(a, code), makeSortCell(b, code), code);
}

void Grid::sortRows(int firstRow, int lastRow, const std::vector<SortKey> &keys)
{
    firstRow = std::max(0, firstRow);
    lastRow = std::min(lastRow, rows() - 1);
    const int n = lastRow - firstRow + 1;
    if (n < 2)
        return;
    // Keys for columns the grid lacks or codes that do not sort are dropped; the others keep their
    // order, the first being the most important.
    std::vector<SortKey> used;
    for (const SortKey &k : keys)
        if (k.col >= 0 && k.col < cols_ && k.code > SortNone && k.code <= SortStringDescending)
            used.push_back(k);
    if (used.empty())
        return;

    // Keys once per row, then a merge sort of row positions. A hand-made merge sort is used
    // because the generic comparison (numbers as numbers, other text as text) is not a strict
    // weak ordering when numbers and text are mixed, which the standard sorts do not allow.
    std::vector<std::vector<SortCell>> sortKeys(static_cast<std::size_t>(n));
    // Indexed by a row's old offset from firstRow. The sort moves only the numbers in order, so
    // these entries stay valid to the end.
    for (int i = 0; i < n; ++i)
        for (const SortKey &k : used)
            sortKeys[std::size_t(i)].push_back(
                makeSortCell(textMatrix(firstRow + i, k.col), k.code));
    auto less = [&](int a, int b) {
        // A later key is looked at only when the earlier ones are equal; rows equal in all keys
        // are not less, which keeps their old order.
        for (std::size_t k = 0; k < used.size(); ++k) {
            const int r = compareSortCells(sortKeys[std::size_t(a)][k], sortKeys[std::size_t(b)][k],
                                           used[k].code);
            if (r != 0)
                return r < 0;
        }
        return false;
    };
    std::vector<int> order(static_cast<std::size_t>(n)), tmp(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    for (int width = 1; width < n; width *= 2) {
        // Merges neighbouring runs of the given width. With 5 rows the widths are 1, 2 and 4; at
        // width 2 the run from 4 has mid = hi = 5, so its single row is just copied into tmp.
        for (int lo = 0; lo < n; lo += 2 * width) {
            const int mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            int i = lo, j = mid, o = lo;
            while (i < mid && j < hi) {
                // Take from the right run only when it is strictly smaller: stable.
                if (less(order[std::size_t(j)], order[std::size_t(i)]))
                    tmp[std::size_t(o++)] = order[std::size_t(j++)];
                else
                    tmp[std::size_t(o++)] = order[std::size_t(i++)];
            }
            // One of the two runs is used up here, so at most one of these loops copies anything,
            // and what it copies is already in order.
            while (i < mid)
                tmp[std::size_t(o++)] = order[std::size_t(i++)];
            while (j < hi)
                tmp[std::size_t(o++)] = order[std::size_t(j++)];
        }
        // The merged result becomes the input of the next pass, and the last swap leaves it in
        // order.
        order.swap(tmp);
    }

    emit layoutAboutToBeChanged();
    // Rows are taken out into a second list first, because writing them straight to their new
    // places would overwrite rows still to be moved. With order 2, 0, 1 the third row comes first.
    // A row moves whole, with its height, cell formats and data.
    std::vector<Row> moved;
    moved.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        moved.push_back(std::move(rows_[std::size_t(firstRow + order[std::size_t(i)])]));
    for (int i = 0; i < n; ++i)
        rows_[std::size_t(firstRow + i)] = std::move(moved[std::size_t(i)]);
    emit layoutChanged();
    // The view keeps heights by position, so it must apply them again now that rows of other
    // heights may stand there.
    emit layoutReset();
}

void Grid::sort(int code)
{
    // A selection over several rows limits the sort to them; with a single row selected, all rows
    // below the fixed ones are sorted.
    int r1 = std::min(row_, rowSel_), r2 = std::max(row_, rowSel_);
    if (r1 == r2) {
        r1 = fixedRows_;
        r2 = rows() - 1;
    }
    std::vector<SortKey> keys;
    // The selected columns become keys from left to right, whichever end was selected first: with
    // col_ 3 and colSel_ 1 column 1 decides before 2 and 3.
    for (int c = std::min(col_, colSel_); c <= std::max(col_, colSel_); ++c)
        keys.push_back({c, code});
    sortRows(r1, r2, keys);
}

void Grid::sortByColumn(int col, int code)
{
    sortRows(fixedRows_, rows() - 1, {{col, code}});
}

void Grid::setRedraw(bool on)
{
    if (redraw_ == on)
        return;
    // Holds back painting in the view only. The model goes on changing and sending its other
    // signals, so a caller must switch this on again to see the result.
    redraw_ = on;
    emit redrawChanged(on);
}

// --- model --------------------------------------------------------------------------------------

int Grid::rowCount(const QModelIndex &parent) const
{
    // Qt asks for the children of a cell with a valid parent; a flat table has to answer 0 there.
    return parent.isValid() ? 0 : rows();
}

int Grid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : cols_;
}

QVariant Grid::data(const QModelIndex &index, int role) const
{
    const int r = index.row(), c = index.column();
    if (!index.isValid() || !validCell(r, c))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return textMatrix(r, c);
    case Qt::ForegroundRole:
        return QBrush(effectiveForeColor(r, c));
    case Qt::BackgroundRole:
        return QBrush(effectiveBackColor(r, c));
    case Qt::TextAlignmentRole: {
        bool numeric = false;
        // The strict test is used, so under a code decided by the text "12" goes to the right and
        // "12kg" to the left.
        cellNumber(textMatrix(r, c), &numeric);
        return QVariant::fromValue(qtAlignment(effectiveAlignment(r, c), numeric));
    }
    default:
        return {};
    }
}

bool Grid::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !validCell(index.row(), index.column()))
        return false;
    // True is returned for unchanged text as well: the value was accepted, though setTextMatrix
    // then sends no signal.
    setTextMatrix(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags Grid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No editing flag is given, and fixed cells are selectable like the rest; the view's event
    // handlers keep the current cell off them.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---------------------------------------------------------------------------------------------
// GridView

namespace {

// Draws the cells of the main table and of the overlays. It asks the GridView and not the table it
// paints in, so that all of them follow the same settings.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(GridView *view) : QStyledItemDelegate(view), view_(view) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        Grid *g = view_->grid();
        if (g && g->cellFontBold(index.row(), index.column()))
            option->font.setBold(true);
        // A cell given colours of its own shows them also as the current cell: neither the
        // selection nor the focus frame's tint goes over them.
        if (g && view_->markedCellsKeepColours() &&
            g->cellBackColor(index.row(), index.column()) != 0)
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (view_->trimsTrailingBlanks()) {
            // Takes off ordinary spaces only, and only from the drawn text. fitFontNow cuts its
            // texts the same way before measuring; the two have to agree or the font is fitted to
            // text that is not shown.
            qsizetype end = option->text.size();
            while (end > 0 && option->text.at(end - 1) == QLatin1Char(' '))
                --end;
            option->text.truncate(end);
        }
    }

private:
    GridView *view_;
};

} // namespace

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Qt's own minimum depends on the style and would widen narrow columns and rows; 1 lets the
    // grid's sizes be followed exactly.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setItemDelegate(new GridDelegate(this));
    // The overlays scroll by pixels too. Both must use the same unit, because the scroll bar
    // values are handed over as they are.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // New rows and columns start at the grid's default size in every view at once.
    horizontalHeader()->setDefaultSectionSize(twipsToPixels(Grid::kDefaultColWidth));
    verticalHeader()->setDefaultSectionSize(twipsToPixels(Grid::kDefaultRowHeight));
    frozenTop_ = makeFrozen();
    frozenLeft_ = makeFrozen();
    frozenCorner_ = makeFrozen();
    // One direction is enough: the overlays have no visible scroll bars and let the mouse through,
    // so they follow this view.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, frozenTop_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozenLeft_->verticalScrollBar(),
            &QScrollBar::setValue);
}

void GridView::setFittedFont(const QFont &font)
{
    fittedFont_ = font;
    fitFontNow();
}

void GridView::scheduleFontFit()
{
    // Filling a grid emits a signal for each cell; the flag gathers them into one fit, run once
    // control is back in the event loop.
    if (!fittedFont_ || fitPending_)
        return;
    fitPending_ = true;
    // The view is the context of the queued call, so Qt drops the call if the view is destroyed
    // first. The flag is tested again inside because a direct fit may have done the work in the
    // meantime.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (fitPending_)
                fitFontNow();
        },
        Qt::QueuedConnection);
}

void GridView::fitFontNow()
{
    fitPending_ = false;
    if (!fittedFont_ || !grid_)
        return;
    // Starts from the remembered font and not the one now shown, so the text can grow again when
    // rows get higher or texts shorter.
    QFont f = *fittedFont_;
    const int gridLine = showGrid() ? 1 : 0;
    // The lowest shown row holds the font.
    int lowest = -1;
    for (int r = 0; r < grid_->rows(); ++r)
        if (!isRowHidden(r) && rowHeight(r) > 0)
            lowest =
                lowest < 0 ? rowHeight(r) - gridLine : std::min(lowest, rowHeight(r) - gridLine);
    // Height is settled first, by point size. Without a shown row lowest stays -1 and the size is
    // left alone.
    for (int i = 0; i < 80 && lowest > 0 && QFontMetrics(f).height() > lowest && f.pointSizeF() > 1;
         ++i)
        f.setPointSizeF(std::max(1.0, f.pointSizeF() - 0.25));
    // The narrowest room a shown column leaves its widest text, as a share of that text's width.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // Gives the share of its width that the worst text may have, or 1.0 when everything fits. Bold
    // cells are measured with the bold font, as the delegate draws them.
    auto tightest = [&](const QFont &font) {
        QFont boldFont = font;
        boldFont.setBold(true);
        const QFontMetrics plain(font), bold(boldFont);
        double share = 1.0;
        for (int c = 0; c < grid_->cols(); ++c) {
            if (isColumnHidden(c) || columnWidth(c) <= 0)
                continue;
            // The margin is what the style leaves free on both sides of the text. A column of 60
            // pixels with a grid line and a margin of 3 leaves 60 - 1 - 6 = 53; a text 106 wide
            // then gives a share of 0.5.
            const int room = columnWidth(c) - gridLine - 2 * margin;
            if (room <= 0)
                continue;
            for (int r = 0; r < grid_->rows(); ++r) {
                if (isRowHidden(r) || rowHeight(r) <= 0)
                    continue;
                QString text = grid_->textMatrix(r, c);
                if (trimTrailingBlanks_)
                    while (text.endsWith(QLatin1Char(' ')))
                        text.chop(1);
                if (text.isEmpty())
                    continue;
                const int need = (grid_->cellFontBold(r, c) ? bold : plain).horizontalAdvance(text);
                if (need > room)
                    share = std::min(share, double(room) / need);
            }
        }
        return share;
    };
    double share = tightest(f);
    // A stretch of 0 means that none was set; it is taken as 100 so that there is a number to
    // reduce.
    int stretch = f.stretch() > 0 ? f.stretch() : int(QFont::Unstretched);
    // Letters do not narrow exactly in proportion, so the text is measured again after each step.
    // A share of 0.9 takes 100 to 90; if 0.98 is then left, the next step gives 88. Each round
    // goes down by at least 1 and stops at 1.
    for (int i = 0; i < 30 && share < 1.0 && stretch > 1; ++i) {
        stretch = std::max(1, std::min(stretch - 1, int(std::floor(stretch * share))));
        f.setStretch(stretch);
        share = tightest(f);
    }
    // setFont comes back through changeEvent, which would otherwise take the reduced font for a
    // new largest one and schedule another fit.
    fitting_ = true;
    setFont(f);
    fitting_ = false;
}

void GridView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        if (fittedFont_ && !fitting_) {
            // A font set from outside becomes the largest the view shows.
            fittedFont_ = font();
            scheduleFontFit();
        }
        for (QTableView *v : {frozenTop_, frozenLeft_, frozenCorner_})
            if (v)
                v->setFont(font());
    }
    QTableView::changeEvent(event);
}

void GridView::setTrimTrailingBlanks(bool on)
{
    // Changes only what is drawn; the cells keep their blanks. A fitted font takes the setting
    // into account the next time it is fitted.
    trimTrailingBlanks_ = on;
    viewport()->update();
    for (QTableView *v : {frozenTop_, frozenLeft_, frozenCorner_})
        v->viewport()->update();
}

void GridView::setMarkedCellsKeepColours(bool on)
{
    markedCellsKeepColours_ = on;
    // The overlays need no repaint here, since they have neither a selection nor the focus.
    viewport()->update();
}

QTableView *GridView::makeFrozen()
{
    auto *v = new QTableView(this);
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->horizontalHeader()->setMinimumSectionSize(1);
    v->verticalHeader()->setMinimumSectionSize(1);
    v->horizontalHeader()->setDefaultSectionSize(twipsToPixels(Grid::kDefaultColWidth));
    v->verticalHeader()->setDefaultSectionSize(twipsToPixels(Grid::kDefaultRowHeight));
    v->setFrameShape(QFrame::NoFrame);
    v->setFocusPolicy(Qt::NoFocus);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setWordWrap(false);
    v->setItemDelegate(new GridDelegate(this));
    // Mouse events pass through to this view's viewport, where cellAt works out which fixed cell
    // lies under the pointer.
    v->setAttribute(Qt::WA_TransparentForMouseEvents);
    v->hide();
    return v;
}

int GridView::frozenHeight() const
{
    // Adds up this view's own row heights in pixels, so applyRowHeight must have run for the fixed
    // rows first.
    int h = 0;
    if (grid_)
        for (int r = 0; r < grid_->fixedRows(); ++r)
            h += isRowHidden(r) ? 0 : rowHeight(r);
    return h;
}

int GridView::frozenWidth() const
{
    int w = 0;
    if (grid_)
        for (int c = 0; c < grid_->fixedCols(); ++c)
            w += isColumnHidden(c) ? 0 : columnWidth(c);
    return w;
}

void GridView::updateFrozen()
{
    const int fh = grid_ ? frozenHeight() : 0;
    const int fw = grid_ ? frozenWidth() : 0;
    // The overlays are children of this widget and not of its viewport, so they are placed by the
    // viewport's position within the frame.
    const QRect vp = viewport()->geometry();
    const struct
    {
        QTableView *view;
        bool on;
        QRect rect;
    } parts[] = {
        {frozenTop_, fh > 0, QRect(vp.x(), vp.y(), vp.width(), std::min(fh, vp.height()))},
        {frozenLeft_, fw > 0, QRect(vp.x(), vp.y(), std::min(fw, vp.width()), vp.height())},
        {frozenCorner_, fh > 0 && fw > 0,
         QRect(vp.x(), vp.y(), std::min(fw, vp.width()), std::min(fh, vp.height()))},
    };
    for (const auto &p : parts) {
        if (!p.on || !grid_) {
            p.view->hide();
            continue;
        }
        // An overlay gets its model when it is first needed or after applySizes has taken it away.
        // Its sections then have default sizes, so those of the main table are copied over.
        if (p.view->model() != grid_) {
            p.view->setModel(grid_);
            for (int c = 0; c < grid_->cols(); ++c)
                syncFrozenCol(c);
            for (int r = 0; r < grid_->rows(); ++r)
                syncFrozenRow(r);
        }
        p.view->setFont(font());
        p.view->setShowGrid(showGrid());
        p.view->setGeometry(p.rect);
        p.view->show();
        p.view->raise();
    }
    // The corner must lie above the other two, which both cover that spot and scroll beneath it.
    frozenCorner_->raise();
    // The connected scroll bars pass on changes only; an overlay that has just got its model or
    // size needs the present value set.
    frozenTop_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    frozenLeft_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

// The top view shows the fixed rows over every column, the left view the fixed columns over
// every row, the corner view only fixed cells: each takes the sizes it can show.
void GridView::syncFrozenCol(int c)
{
    const bool hidden = isColumnHidden(c);
    const int w = columnWidth(c);
    const bool fixed = grid_ && c < grid_->fixedCols();
    for (QTableView *v : {frozenTop_, frozenLeft_, frozenCorner_}) {
        // An overlay without the model has no such section yet. The top one takes each column, the
        // others only fixed ones.
        if (v->model() != grid_ || (v != frozenTop_ && !fixed))
            continue;
        v->setColumnHidden(c, hidden);
        if (!hidden)
            v->setColumnWidth(c, w);
    }
}

void GridView::syncFrozenRow(int r)
{
    const bool hidden = isRowHidden(r);
    const int h = rowHeight(r);
    const bool fixed = grid_ && r < grid_->fixedRows();
    for (QTableView *v : {frozenTop_, frozenLeft_, frozenCorner_}) {
        if (v->model() != grid_ || (v != frozenLeft_ && !fixed))
            continue;
        v->setRowHidden(r, hidden);
        if (!hidden)
            v->setRowHeight(r, h);
    }
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    updateFrozen();
}

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!grid_ || !index.isValid() || grid_->isFixedCell(index.row(), index.column()))
        return;
    // Keep the cell out from under the fixed rows and columns.
    const QRect r = visualRect(index);
    // Qt counts a cell beneath an overlay as visible. With 20 pixels of fixed rows and the cell's
    // top at 5, the scroll value drops by 15 and the cell moves down to 20.
    if (const int fh = frozenHeight(); r.top() < fh)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (fh - r.top()));
    if (const int fw = frozenWidth(); r.left() < fw)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fw - r.left()));
}

GridView::GridView(Grid *grid, QWidget *parent) : GridView(parent)
{
    setGrid(grid);
}

void GridView::setGrid(Grid *grid)
{
    if (grid_)
        disconnect(grid_, nullptr, this, nullptr);
    grid_ = grid;
    // Set before the connections below: Qt calls slots in the order they were connected, so the
    // headers already know inserted rows and columns when their sizes are applied.
    setModel(grid);
    if (!grid)
        return;
    connect(grid, &Grid::colWidthChanged, this, &GridView::applyColWidth);
    // A fitted font follows the cells and their sizes.
    connect(grid, &QAbstractItemModel::dataChanged, this, &GridView::scheduleFontFit);
    connect(grid, &QAbstractItemModel::modelReset, this, &GridView::scheduleFontFit);
    connect(grid, &Grid::layoutReset, this, &GridView::scheduleFontFit);
    connect(grid, &Grid::colWidthChanged, this, &GridView::scheduleFontFit);
    connect(grid, &Grid::rowHeightChanged, this, &GridView::scheduleFontFit);
    connect(grid, &Grid::rowHeightChanged, this, &GridView::applyRowHeight);
    connect(grid, &Grid::layoutReset, this, &GridView::applySizes);
    connect(grid, &QAbstractItemModel::modelReset, this, &GridView::applySizes);
    connect(grid, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                for (int r = first; r <= last; ++r)
                    applyRowHeight(r);
            });
    connect(grid, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                for (int c = first; c <= last; ++c)
                    applyColWidth(c);
            });
    // Moves by the program and by the operator both arrive here, since currentChanged hands the
    // latter to the grid; so enterCell has this one source.
    connect(grid, &Grid::currentCellChanged, this, [this](int r, int c) {
        syncCurrentFromGrid(r, c);
        emit enterCell(r, c);
    });
    connect(grid, &Grid::topRowChanged, this, [this](int r) {
        if (syncing_ || !grid_)
            return;
        syncing_ = true;
        // The column at the left edge is named so that the view does not move sideways; without
        // any column there, 0 is used.
        scrollTo(grid_->index(r, std::max(0, columnAt(0))), QAbstractItemView::PositionAtTop);
        syncing_ = false;
    });
    connect(grid, &Grid::leftColChanged, this, [this](int c) {
        if (syncing_ || !grid_)
            return;
        syncing_ = true;
        // A column's position in the viewport plus the scroll offset is its place in the whole
        // table: at -40 with an offset of 100 it starts at 60.
        horizontalScrollBar()->setValue(columnViewportPosition(c) + horizontalOffset());
        syncing_ = false;
    });
    connect(grid, &Grid::redrawChanged, this, [this](bool on) {
        for (QAbstractItemView *v :
             {static_cast<QAbstractItemView *>(this), static_cast<QAbstractItemView *>(frozenTop_),
              static_cast<QAbstractItemView *>(frozenLeft_),
              static_cast<QAbstractItemView *>(frozenCorner_)}) {
            v->viewport()->setUpdatesEnabled(on);
            if (on)
                v->viewport()->update();
        }
    });
    connect(grid, &QAbstractItemModel::rowsRemoved, this, &GridView::updateFrozen);
    connect(grid, &QAbstractItemModel::columnsRemoved, this, &GridView::updateFrozen);
    // The signals report later changes only, so the sizes and the current cell the grid already
    // has are taken over here.
    applySizes();
    syncCurrentFromGrid(grid->row(), grid->col());
}

void GridView::applyColWidth(int c)
{
    if (!grid_ || c < 0 || c >= grid_->cols())
        return;
    const int w = grid_->effectiveColWidth(c);
    setColumnHidden(c, w == 0);
    // A narrow column may round to 0 pixels, as 7 twips do; it is kept at 1, so that only a width
    // of 0 twips hides it.
    if (w > 0)
        setColumnWidth(c, std::max(1, twipsToPixels(w)));
    syncFrozenCol(c);
    // During applySizes the overlays are laid out once at the end instead of after each fixed
    // column.
    if (!bulk_ && c < grid_->fixedCols())
        updateFrozen();
}

void GridView::applyRowHeight(int r)
{
    if (!grid_ || r < 0 || r >= grid_->rows())
        return;
    const int h = grid_->effectiveRowHeight(r);
    setRowHidden(r, h == 0);
    if (h > 0)
        setRowHeight(r, std::max(1, twipsToPixels(h)));
    syncFrozenRow(r);
    if (!bulk_ && r < grid_->fixedRows())
        updateFrozen();
}

void GridView::applySizes()
{
    if (!grid_)
        return;
    // Without a model the overlays are skipped by the sync calls in the loops below. updateFrozen
    // then gives them the model and copies all sizes, including those of columns that have just
    // become fixed.
    for (QTableView *v : {frozenTop_, frozenLeft_, frozenCorner_})
        v->setModel(nullptr); // synced afresh by updateFrozen
    bulk_ = true;
    for (int c = 0; c < grid_->cols(); ++c)
        applyColWidth(c);
    for (int r = 0; r < grid_->rows(); ++r)
        applyRowHeight(r);
    bulk_ = false;
    updateFrozen();
    viewport()->update();
}

void GridView::syncCurrentFromGrid(int row, int col)
{
    if (!grid_ || !grid_->validCell(row, col))
        return;
    const QModelIndex want = grid_->index(row, col);
    if (currentIndex() == want)
        return;
    // Keeps currentChanged from passing the cell back to the grid while the view is only catching
    // up with it.
    syncing_ = true;
    setCurrentIndex(want);
    syncing_ = false;
}

QPoint GridView::cellAt(const QPoint &viewportPos) const
{
    int r = rowAt(viewportPos.y());
    int c = columnAt(viewportPos.x());
    // Over the fixed rows and columns, the cells shown there (the rest scrolls beneath them).
    if (frozenTop_->isVisible() && viewportPos.y() < frozenTop_->height())
        r = frozenTop_->rowAt(viewportPos.y());
    if (frozenLeft_->isVisible() && viewportPos.x() < frozenLeft_->width())
        c = frozenLeft_->columnAt(viewportPos.x());
    if (r < 0 || c < 0)
        return QPoint(-1, -1);
    // The column is x and the row is y, so callers read the row from y(). A point outside the
    // cells gives -1 for both.
    return QPoint(c, r);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QPoint cellPos = cellAt(event->position().toPoint());
    mouseRow_ = pressRow_ = cellPos.y();
    mouseCol_ = pressCol_ = cellPos.x();
    // Cleared before the signal, so that it can be set while cellPressed is handled; its value
    // right afterwards decides whether Qt sees the press at all.
    pressRefused_ = false;
    emit cellPressed(mouseRow_, mouseCol_, event->button(), event->modifiers());
    // Fixed cells are headings: a press there never makes them current.
    if (pressRefused_ || (grid_ && mouseRow_ >= 0 && grid_->isFixedCell(mouseRow_, mouseCol_))) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint cellPos = cellAt(event->position().toPoint());
    // A click needs press and release on the same cell. A press outside the cells left pressRow_
    // at -1 and so makes no click.
    const bool same = cellPos.y() == pressRow_ && cellPos.x() == pressCol_ && pressRow_ >= 0;
    const bool onFixed = grid_ && pressRow_ >= 0 && grid_->isFixedCell(pressRow_, pressCol_);
    if (pressRefused_) {
        pressRefused_ = false;
        event->accept();
        return;
    }
    // Qt was not given the press on a heading, so it does not get the release either; the click
    // itself is still reported.
    if (!onFixed)
        QTableView::mouseReleaseEvent(event);
    else
        event->accept();
    if (same)
        emit cellClicked(pressRow_, pressCol_);
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    // A drag after a refused press is swallowed too, since Qt could otherwise select cells along
    // the way.
    if (pressRefused_) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint cellPos = cellAt(event->position().toPoint());
    // Headings report a double click like other cells, but Qt's own handling is kept from them
    // below.
    if (cellPos.y() >= 0)
        emit cellDoubleClicked(cellPos.y(), cellPos.x());
    if (grid_ && cellPos.y() >= 0 && grid_->isFixedCell(cellPos.y(), cellPos.x())) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (syncing_ || !grid_ || !current.isValid())
        return;
    if (grid_->isFixedCell(current.row(), current.column())) {
        // Keyboard moves stop at the headings.
        syncCurrentFromGrid(grid_->row(), grid_->col());
        return;
    }
    // The grid answers with currentCellChanged; syncCurrentFromGrid then finds this cell already
    // current and stops, which ends the round.
    grid_->setCurrentCell(current.row(), current.column());
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (syncing_ || !grid_)
        return;
    // The grid's topRowChanged and leftColChanged would make the view scroll again to line up with
    // whole cells; the flag lets it rest between two rows.
    syncing_ = true;
    if (const int r = rowAt(0); r >= 0)
        grid_->setTopRow(r);
    if (const int c = columnAt(0); c >= 0)
        grid_->setLeftCol(c);
    syncing_ = false;
}

} // namespace platform

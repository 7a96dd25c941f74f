/*
 * Keeps a table of cells in memory and offers it to Qt's views as a table model. Setters store a
 * change and then signal it; views answer by calling data(), which joins the text with the
 * effective colours and alignment. Rows own their cells, and each row must hold exactly cols_ of
 * them, so changes of shape adjust the rows and the column settings together. Those changes run
 * between Qt's begin and end calls. After a shrink the fixed counts are cut first, and
 * clampCurrent() then pulls the current cell, selection and scroll position back inside.
 */
#include "platform/GridModel.h"

#include <QBrush>
#include <QStringList>
#include <algorithm>

namespace platform {

Grid::Grid(QObject *parent) : Grid(2, 2, 1, 1, parent) {}

Grid::Grid(int rows, int cols, int fixedRows, int fixedCols, QObject *parent)
    : QAbstractTableModel(parent)
{
    // cols_ must be set before the rows are made, because makeRow() takes its cell count from it.
    cols_ = std::max(0, cols);
    colInfo_.resize(std::size_t(cols_));
    rows_.resize(std::size_t(std::max(0, rows)), makeRow());
    fixedRows_ = std::clamp(fixedRows, 0, this->rows());
    fixedCols_ = std::clamp(fixedCols, 0, cols_);
    // Starts at the first cell that is not fixed, or in the last row or column if all are fixed: 2
    // rows with 1 fixed give row 1, and 1 row with 1 fixed gives row 0. An empty grid also gives
    // 0, though no such cell exists.
    row_ = rowSel_ = topRow_ = std::min(fixedRows_, std::max(0, this->rows() - 1));
    col_ = colSel_ = leftCol_ = std::min(fixedCols_, std::max(0, cols_ - 1));
}

Grid::Row Grid::makeRow() const
{
    Row r;
    r.cells.resize(std::size_t(cols_));
    return r;
}

// The pointer leads into the row's vector, so it must not be kept across a change in the number of
// rows or columns.
Grid::Cell *Grid::cell(int r, int c)
{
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

// Called after rows or columns are removed. With the current row at 4, a cut to 3 rows moves it to
// 2. The signal goes out last, when all the positions are valid again, and only if the current
// cell itself moved.
void Grid::clampCurrent()
{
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
    n = std::max(0, n);
    const int old = rows();
    if (n > old) {
        // Qt wants the first and last new row, both included, before the data changes: growing
        // from 3 to 5 rows announces 3 to 4.
        beginInsertRows(QModelIndex(), old, n - 1);
        rows_.resize(std::size_t(n), makeRow());
        endInsertRows();
    } else if (n < old) {
        beginRemoveRows(QModelIndex(), n, old - 1);
        rows_.resize(std::size_t(n));
        endRemoveRows();
        // These follow endRemoveRows() so that slots called by clampCurrent() find the model in
        // its new shape.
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
        cols_ = n;
        colInfo_.resize(std::size_t(n));
        // Existing rows have to grow with cols_, or cell() would index past the end of their
        // cells.
        for (Row &r : rows_)
            r.cells.resize(std::size_t(n));
        endInsertColumns();
    } else if (n < old) {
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
    // Cells that become fixed or stop being so change their colours and perhaps their alignment,
    // so the whole grid is reported. layoutReset then tells listeners that the layout has changed
    // as well.
    if (rows() > 0)
        emit dataChanged(index(0, 0), index(rows() - 1, std::max(0, cols_ - 1)));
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

// A position outside the grid is logged and ignored; the grid does not grow to hold it. An
// unchanged text sends no signal.
void Grid::setTextMatrix(int r, int c, const QString &text)
{
    Cell *p = cell(r, c);
    if (!p) {
        qWarning("Grid::setTextMatrix: cell (%d, %d) outside %d x %d", r, c, rows(), cols_);
        return;
    }
    if (p->text == text)
        return;
    p->text = text;
    cellChanged(r, c);
}

// Column headings come before the first semicolon and row headings after it, each separated by
// "|". "<Name|>Amount;|First" puts Name to the left in column 0, Amount to the right in column 1,
// and First in row 1 of column 0. The grid grows to hold the items but is not made smaller.
void Grid::setFormatString(const QString &format)
{
    const int semi = format.indexOf(QLatin1Char(';'));
    const QString colPart = semi < 0 ? format : format.left(semi);
    const QString rowPart = semi < 0 ? QString() : format.mid(semi + 1);
    if (!colPart.isEmpty()) {
        const QStringList items = colPart.split(QLatin1Char('|'));
        if (items.size() > cols_)
            setCols(int(items.size()));
        // The headings go into row 0, so that row must exist before setTextMatrix() is called.
        if (rows() == 0)
            setRows(1);
        for (int c = 0; c < items.size(); ++c) {
            QString t = items[c];
            if (t.startsWith(QLatin1Char('<'))) {
                // The leading sign aligns the whole column and is taken off the text. An item
                // without one leaves the column's alignment alone.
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
            // Column 0 of row 0 already holds the first column heading, so the first row item is
            // passed over.
            if (r == 0 && !colPart.isEmpty())
                continue;
            setTextMatrix(r, 0, items[r]);
        }
    }
}

double Grid::value(int r, int c) const
{
    return leadingNumber(textMatrix(r, c));
}

// --- current cell -----------------------------------------------------------------------------

void Grid::setRow(int r)
{
    setCurrentCell(r, col_);
}

void Grid::setCol(int c)
{
    setCurrentCell(row_, c);
}

// Moves the current cell and shrinks the selection to it. A position outside the grid is logged
// and changes nothing.
void Grid::setCurrentCell(int r, int c)
{
    if (!validCell(r, c)) {
        qWarning("Grid::setCurrentCell: cell (%d, %d) outside %d x %d", r, c, rows(), cols_);
        return;
    }
    // Both comparisons need the old values, so they come before the assignments. Choosing the
    // current cell again while a larger selection is open sends selectionChanged alone.
    const bool moved = r != row_ || c != col_;
    const bool selMoved = rowSel_ != r || colSel_ != c;
    row_ = rowSel_ = r;
    col_ = colSel_ = c;
    if (moved)
        emit currentCellChanged(row_, col_);
    if (selMoved)
        emit selectionChanged();
}

// Moves one end of the selection and leaves the current row, its other end, in place. Rows outside
// the grid are ignored without a warning.
void Grid::setRowSel(int r)
{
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
    // Scroll positions are pulled into range instead of being refused: 50 in a grid of 10 rows
    // becomes 9. A slot that writes the same row back ends at the next test and causes no further
    // signal.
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

qint64 Grid::rowData(int r) const
{
    return r >= 0 && r < rows() ? rows_[std::size_t(r)].data : 0;
}

void Grid::setRowData(int r, qint64 v)
{
    // No signal is sent, as data() does not show this value to views.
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
    // -1 appends. Otherwise 0 to rows() is accepted, and rows() itself also means the end.
    if (index == -1)
        index = rows();
    if (index < 0 || index > rows()) {
        qWarning("Grid::addItem: index %d outside 0..%d", index, rows());
        return -1;
    }
    // The row is filled before it joins the grid, so views see it complete. Tabs separate the
    // cells: "a\tb\tc" in a grid of two columns keeps a and b, while missing parts leave empty
    // cells.
    Row r = makeRow();
    const QStringList parts = item.split(QLatin1Char('\t'));
    for (int c = 0; c < parts.size() && c < cols_; ++c)
        r.cells[std::size_t(c)].text = parts[c];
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
    // The fixed count drops only when too few rows remain. Removing row 0 of 5 with one fixed row
    // makes the former row 1 the fixed one.
    fixedRows_ = std::min(fixedRows_, rows());
    clampCurrent();
    return true;
}

// Resets text, colours, bold and alignment of the cells, fixed ones included. The numbers of rows
// and columns, their sizes and their data values stay.
void Grid::clear()
{
    for (Row &r : rows_)
        for (Cell &c : r.cells)
            c = Cell();
    if (rows() > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
}

// Empties just the texts outside the fixed rows and columns and keeps the cells' formatting. One
// signal for the whole grid replaces one per cell.
void Grid::clearData()
{
    for (int r = fixedRows_; r < rows(); ++r)
        for (int c = fixedCols_; c < cols_; ++c)
            rows_[std::size_t(r)].cells[std::size_t(c)].text.clear();
    if (rows() > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(rows() - 1, cols_ - 1));
}

// Only records the state and passes it on; the setters here go on sending their signals while it
// is off.
void Grid::setRedraw(bool on)
{
    if (redraw_ == on)
        return;
    redraw_ = on;
    emit redrawChanged(on);
}

// --- model --------------------------------------------------------------------------------------

int Grid::rowCount(const QModelIndex &parent) const
{
    // A table has no child items, so Qt's model rules ask for 0 under a valid parent.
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
        // Whether the text is a number matters only if no code from 0 to 8 applies: under
        // AlignGeneral "12.5" goes right and "abc" left.
        bool numeric = false;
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
    // setTextMatrix() sends dataChanged itself, and does so only if the text differs.
    setTextMatrix(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags Grid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without the editable flag Qt's views open no editor of their own, yet setData() still
    // accepts text from code.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace platform

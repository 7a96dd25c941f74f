// The look of a grid's cells: colours, bold text, alignment, column widths and row heights.
#include "platform/GridModel.h"

#include <algorithm>

namespace platform {

// --- colours ------------------------------------------------------------------------------------

qint64 Grid::cellForeColor(int r, int c) const
{
    // A stored 0 means the cell has no colour of its own, and a position outside the grid gives 0
    // as well, so callers can treat both alike.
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
    // The lookup gives null outside the grid, so such a call does nothing. An equal colour is
    // dropped too, which spares the views a repaint.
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

// The cell's own colour wins, then the grid's colour for fixed or for ordinary cells. Setting a
// cell's colour to 0 therefore hands it back to the grid's colour.
QColor Grid::effectiveForeColor(int r, int c) const
{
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

// The field is a reference to one of the grid's own members. It is stored before the signal goes
// out, because views answer by asking data() for the colour again. An empty grid has no corner
// indexes to report, so it only stores the value.
static void setColour(Grid *g, qint64 &field, qint64 v)
{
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
    colInfo_[std::size_t(c)].align = code;
    // Row 0 is included because fixed cells fall back to this code when the column has no fixed
    // alignment.
    if (rows() > 0)
        emit dataChanged(index(0, c), index(rows() - 1, c));
}

int Grid::fixedAlignment(int c) const
{
    // -1 stands for "not set" and makes effectiveAlignment() move on to the column's code.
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

// The first code set wins: the cell's, then the column's fixed alignment for fixed cells, then the
// column's. With no cell code, a fixed code of 4 and a column code of 1, a fixed cell gets 4 and
// the others 1. AlignGeneral (9) counts as set; qtAlignment() settles it later from the text.
int Grid::effectiveAlignment(int r, int c) const
{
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
    // All negative widths become -1, the mark for the default width, so -500 and -1 compare equal
    // below. 0 is kept as a real width.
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
    const int w = colWidth(c);
    return w < 0 ? kDefaultColWidth : w;
}

void Grid::setRowHeightMin(int twips)
{
    twips = std::max(0, twips);
    if (twips == rowHeightMin_)
        return;
    rowHeightMin_ = twips;
    // The minimum can alter many rows at once, so one layoutReset goes out instead of a
    // rowHeightChanged for each row.
    emit layoutReset();
}

// A height of 0 stays 0 whatever the minimum is, so a collapsed row is not opened by it. With a
// minimum of 300, a stored 200 gives 300 and a stored 450 stays 450; -1 takes the default height
// first and then the minimum.
int Grid::effectiveRowHeight(int r) const
{
    const int h = rowHeight(r);
    if (h == 0)
        return 0;
    return std::max(h < 0 ? kDefaultRowHeight : h, rowHeightMin_);
}

// Sums twips from first to last inclusive, cut to the columns that exist; a last before first
// gives 0. With stored widths 600 and -1, columns 0 to 1 give 600 plus the default width.
int Grid::widthOfCols(int first, int last) const
{
    int sum = 0;
    for (int c = std::max(0, first); c <= last && c < cols_; ++c)
        sum += effectiveColWidth(c);
    return sum;
}

} // namespace platform

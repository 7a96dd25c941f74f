/*
 * Stores a worksheet as sparse maps keyed by (row, column): values, styles, horizontal lines and
 * vertical lines. Values, styles and lines are set independently, so a value can be replaced while
 * its cell keeps its look. The style setters run through forEach and alter one field at a time;
 * the border setters run through setLine. For reading, style() and borders() answer for one cell,
 * and usedCells() gathers the cells a writer has to visit.
 */
#include "common/workbook/SheetModel.h"

#include <QSet>
#include <algorithm>

namespace common::workbook {

unsigned paletteColour(int index)
{
    switch (index) {
    case kFillWhite:
        return 0xFFFFFF;
    case kFillGrey:
        return 0xC0C0C0;
    case kFillPaleYellow:
        return 0xFFFFCC;
    case kFillPaleViolet:
        return 0xCCCCFF;
    case kFillPeriwinkle:
        return 0x9999FF;
    case kFillPaleGreen:
        return 0xCCFFCC;
    default:
        return 0;
    }
}

template <typename F> void SheetModel::forEach(const CellRange &r, F f)
{
    // Both ends are inclusive, so a range with bottom < top or right < left touches nothing. The
    // [] creates a default style for a cell that has none yet.
    for (int row = r.top; row <= r.bottom; ++row) {
        for (int col = r.left; col <= r.right; ++col)
            f(styles_[Key(row, col)]);
    }
}

void SheetModel::setNumber(int row, int col, double value)
{
    CellValue v;
    v.kind = CellValue::Kind::Number;
    v.number = value;
    values_[Key(row, col)] = v;
}

void SheetModel::setText(int row, int col, const QString &text)
{
    // The new value replaces the old one whole, red run included, so setRedRun has to come after
    // setText.
    CellValue v;
    v.kind = CellValue::Kind::Text;
    v.text = text;
    values_[Key(row, col)] = v;
}

void SheetModel::setFormula(int row, int col, const QString &formula)
{
    CellValue v;
    v.kind = CellValue::Kind::Formula;
    v.text = formula;
    values_[Key(row, col)] = v;
}

void SheetModel::clearValue(int row, int col)
{
    values_.remove(Key(row, col));
}

const CellValue &SheetModel::value(int row, int col) const
{
    // Stands in for cells without a value, so that a reference can be returned without adding an
    // entry to the map.
    static const CellValue empty;
    const auto it = values_.constFind(Key(row, col));
    return it == values_.constEnd() ? empty : *it;
}

void SheetModel::setRedRun(int row, int col, int from, int length)
{
    auto it = values_.find(Key(row, col));
    if (it == values_.end() || it->kind != CellValue::Kind::Text)
        return;
    it->redFrom = from;
    it->redLength = length;
}

void SheetModel::setFontName(const CellRange &r, const QString &name)
{
    forEach(r, [&](CellStyle &s) { s.fontName = name; });
}

void SheetModel::setFontSize(const CellRange &r, double size)
{
    forEach(r, [&](CellStyle &s) { s.fontSize = size; });
}

void SheetModel::setBold(const CellRange &r, bool on)
{
    forEach(r, [&](CellStyle &s) { s.bold = on; });
}

void SheetModel::setFill(const CellRange &r, int paletteIndex)
{
    forEach(r, [&](CellStyle &s) { s.fill = paletteIndex; });
}

void SheetModel::setNumberFormat(const CellRange &r, const QString &format)
{
    forEach(r, [&](CellStyle &s) { s.numberFormat = format; });
}

void SheetModel::setHAlign(const CellRange &r, HAlign align)
{
    forEach(r, [&](CellStyle &s) { s.hAlign = align; });
}

void SheetModel::setVCenter(const CellRange &r)
{
    forEach(r, [&](CellStyle &s) { s.vCenter = true; });
}

void SheetModel::setShrinkToFit(const CellRange &r)
{
    forEach(r, [&](CellStyle &s) { s.shrink = true; });
}

void SheetModel::setLine(QMap<Key, bool> &lines, int row, int col, bool line)
{
    // An absent key means no line. Removing the key instead of storing false matters to
    // usedCells(), which looks at the keys alone.
    if (line)
        lines[Key(row, col)] = true;
    else
        lines.remove(Key(row, col));
}

void SheetModel::setEdge(const CellRange &r, Edge edge, bool line)
{
    switch (edge) {
    case Edge::Top:
    case Edge::Bottom: {
        // The bottom edge is the line above the next row: for rows 2 to 4 it is stored under row
        // 5.
        const int row = edge == Edge::Top ? r.top : r.bottom + 1;
        for (int col = r.left; col <= r.right; ++col)
            setLine(hLines_, row, col, line);
        break;
    }
    case Edge::Left:
    case Edge::Right: {
        const int col = edge == Edge::Left ? r.left : r.right + 1;
        for (int row = r.top; row <= r.bottom; ++row)
            setLine(vLines_, row, col, line);
        break;
    }
    }
}

void SheetModel::setAllBorders(const CellRange &r, bool line)
{
    // Three rows have four horizontal lines: rows 2 to 4 set the lines above 2, 3, 4 and 5. The
    // second loop does the same for the columns.
    for (int row = r.top; row <= r.bottom + 1; ++row) {
        for (int col = r.left; col <= r.right; ++col)
            setLine(hLines_, row, col, line);
    }
    for (int row = r.top; row <= r.bottom; ++row) {
        for (int col = r.left; col <= r.right + 1; ++col)
            setLine(vLines_, row, col, line);
    }
}

void SheetModel::merge(const CellRange &r)
{
    if (r.top == r.bottom && r.left == r.right)
        return;
    merges_.append(r);
}

void SheetModel::setColumnWidth(int col, double width)
{
    widths_[col] = width;
}

void SheetModel::setRowHeight(int row, double height)
{
    heights_[row] = height;
}

void SheetModel::freezePanes(int row, int col)
{
    frozen_ = {row, col};
}

void SheetModel::select(int row, int col)
{
    selection_ = {row, col};
}

CellStyle SheetModel::style(int row, int col) const
{
    return styles_.value(Key(row, col));
}

CellBorders SheetModel::borders(int row, int col) const
{
    // The bottom and right lines are found under the neighbour below and the neighbour to the
    // right. A missing key reads as false and is not added.
    return CellBorders{hLines_.value(Key(row, col)), hLines_.value(Key(row + 1, col)),
                       vLines_.value(Key(row, col)), vLines_.value(Key(row, col + 1))};
}

QVector<QPair<int, int>> SheetModel::usedCells() const
{
    QSet<Key> used;
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it)
        used.insert(it.key());
    for (auto it = styles_.constBegin(); it != styles_.constEnd(); ++it) {
        // A style can be back at its defaults, for example after setBold with false; such an entry
        // alone does not make the cell used.
        if (!(it.value() == CellStyle()))
            used.insert(it.key());
    }
    // A line belongs to the cells on both of its sides.
    for (auto it = hLines_.constBegin(); it != hLines_.constEnd(); ++it) {
        used.insert(it.key());
        // The line above row 1 has no cell over it.
        if (it.key().first > 1)
            used.insert(Key(it.key().first - 1, it.key().second));
    }
    for (auto it = vLines_.constBegin(); it != vLines_.constEnd(); ++it) {
        used.insert(it.key());
        if (it.key().second > 1)
            used.insert(Key(it.key().first, it.key().second - 1));
    }
    QVector<Key> out(used.begin(), used.end());
    // Pairs compare by row first and then by column, which gives the row by row order.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace common::workbook

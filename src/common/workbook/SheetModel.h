#pragma once
// A worksheet as the workbooks of the suite build it: values, and formatting applied to ranges one
// operation after another, each later operation overriding the earlier ones on the cells it
// covers, as a spreadsheet application applies them. Rows and columns count from 1. Borders are
// kept as the lines between cells, so the right edge of a cell and the left edge of its
// neighbour are one line.
#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

namespace common::workbook {

struct CellRange
{
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
};

// One cell, or the cells from (top, left) to (bottom, right).
inline CellRange cells(int top, int left, int bottom, int right)
{
    return CellRange{top, left, bottom, right};
}
inline CellRange cell(int row, int col)
{
    return CellRange{row, col, row, col};
}

enum class HAlign { General, Center, Right };

// Fill colours by their index in the spreadsheet's default palette.
inline constexpr int kFillWhite = 2;
inline constexpr int kFillGrey = 15;
inline constexpr int kFillPaleYellow = 19;
inline constexpr int kFillPaleViolet = 24;
inline constexpr int kFillPeriwinkle = 17;
inline constexpr int kFillPaleGreen = 35;
// RGB of a palette index (0 for an index this workbook does not use).
unsigned paletteColour(int index);

struct CellStyle
{
    QString fontName;    // empty: the workbook's default font
    double fontSize = 0; // 0: the default size
    bool bold = false;
    int fill = 0; // palette index; 0 = no fill
    QString numberFormat;
    HAlign hAlign = HAlign::General;
    bool vCenter = false;
    bool shrink = false; // shrink the text to fit the cell

    bool operator==(const CellStyle &o) const = default;
};

struct CellValue
{
    enum class Kind { Empty, Number, Text, Formula };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text; // the text, or the formula of a formula cell
    // Characters [redFrom, redFrom + redLength) of the text are drawn red (redLength 0: none).
    int redFrom = 0;
    int redLength = 0;
};

// The four lines around a cell.
struct CellBorders
{
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
};

class SheetModel
{
public:
    // --- values
    void setNumber(int row, int col, double value);
    void setText(int row, int col, const QString &text);
    // A formula ("=SUM(A1:A3)"), computed by the spreadsheet application.
    void setFormula(int row, int col, const QString &formula);
    void clearValue(int row, int col);
    const CellValue &value(int row, int col) const;
    // Characters of a text cell drawn red.
    void setRedRun(int row, int col, int from, int length);

    // --- formatting of ranges
    void setFontName(const CellRange &r, const QString &name);
    void setFontSize(const CellRange &r, double size);
    void setBold(const CellRange &r, bool on = true);
    void setFill(const CellRange &r, int paletteIndex);
    void setNumberFormat(const CellRange &r, const QString &format);
    void setHAlign(const CellRange &r, HAlign align);
    void setVCenter(const CellRange &r);
    void setShrinkToFit(const CellRange &r);

    enum class Edge { Left, Top, Bottom, Right };
    // The outer edge of the range on one side: a continuous thin line, or none.
    void setEdge(const CellRange &r, Edge edge, bool line);
    // Every outer edge and every inside line of the range.
    void setAllBorders(const CellRange &r, bool line);

    // A merged area. A single cell is no area and is not recorded.
    void merge(const CellRange &r);

    void setColumnWidth(int col, double width);
    void setRowHeight(int row, double height);
    // Rows above `row` and columns left of `col` stay in view (0, 0: no frozen panes).
    void freezePanes(int row, int col);
    void select(int row, int col);

    // --- reading back
    CellStyle style(int row, int col) const;
    CellBorders borders(int row, int col) const;
    const QVector<CellRange> &merges() const { return merges_; }
    const QMap<int, double> &columnWidths() const { return widths_; }
    const QMap<int, double> &rowHeights() const { return heights_; }
    QPair<int, int> frozenAt() const { return frozen_; }
    QPair<int, int> selection() const { return selection_; }
    // Every cell that holds a value, a style or a line, row by row.
    QVector<QPair<int, int>> usedCells() const;

private:
    using Key = QPair<int, int>;
    template <typename F> void forEach(const CellRange &r, F f);
    void setLine(QMap<Key, bool> &lines, int row, int col, bool line);

    QMap<Key, CellValue> values_;
    QMap<Key, CellStyle> styles_;
    // hLines_[(r, c)]: the line above row r in column c; vLines_[(r, c)]: left of column c.
    QMap<Key, bool> hLines_;
    QMap<Key, bool> vLines_;
    QVector<CellRange> merges_;
    QMap<int, double> widths_;
    QMap<int, double> heights_;
    QPair<int, int> frozen_{0, 0};
    QPair<int, int> selection_{0, 0};
};

} // namespace common::workbook

#pragma once
// Text-matrix grid: the working data that windows show in grids lives in a Grid, so the logic
// that fills, sorts and reads it runs without a window (this header pulls in no widget). A
// GridView (GridView.h) shows a Grid.
//
// The conventions of the grid:
// - every cell holds text; rows and columns count from 0; the first fixedRows() rows and
//   fixedCols() columns are headings;
// - colours are 0x00BBGGRR values; a cell colour of 0 means "the grid's default" (so a cell
//   is made black by writing 1); the grid-wide colours take 0 as black; values with the top
//   bit set (0x800000nn) are system colours;
// - column widths and row heights are twips (15 twips per pixel); -1 means the default size and
//   a width of 0 hides the column;
// - alignment codes 0..9 (left/centre/right x top/centre/bottom, 9 = general: text left,
//   numbers right).
#include "platform/GridCodes.h"

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace platform {

class Grid : public QAbstractTableModel
{
    Q_OBJECT
public:
    // A new grid: 2 rows, 2 columns, one fixed row and one fixed column.
    explicit Grid(QObject *parent = nullptr);
    Grid(int rows, int cols, int fixedRows = 1, int fixedCols = 1, QObject *parent = nullptr);

    static constexpr int kDefaultColWidth = 960; // twips
    static constexpr int kDefaultRowHeight = 240;

    // --- shape
    int rows() const { return int(rows_.size()); }
    int cols() const { return cols_; }
    // Growing adds empty rows/columns at the end; shrinking drops them from the end. Fixed
    // rows/columns shrink with them when needed.
    void setRows(int n);
    void setCols(int n);
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int n); // clamped to 0..rows()
    void setFixedCols(int n); // clamped to 0..cols()
    bool isFixedCell(int r, int c) const { return r < fixedRows_ || c < fixedCols_; }

    // --- text
    bool validCell(int r, int c) const { return r >= 0 && r < rows() && c >= 0 && c < cols_; }
    // "" outside the grid.
    QString textMatrix(int r, int c) const;
    // Ignored (with a warning) outside the grid.
    void setTextMatrix(int r, int c, const QString &text);
    // The current cell's text.
    QString text() const { return textMatrix(row_, col_); }
    void setText(const QString &text) { setTextMatrix(row_, col_, text); }
    // Headings and alignments from a format string: columns separated by '|', each optionally
    // starting with '<' (left), '^' (centre) or '>' (right); text after ';' gives the texts of
    // the fixed column's rows. Sets the column count when the string names more columns.
    void setFormatString(const QString &format);

    // Number a cell holds: blanks trimmed, then the whole text must be a plain decimal number
    // (digits, sign, point, exponent); *ok tells whether it was.
    static double cellNumber(const QString &text, bool *ok = nullptr);
    // The leading number of a text (blanks and tabs skipped, trailing text ignored; none = 0).
    static double leadingNumber(const QString &text);
    // leadingNumber of a cell.
    double value(int r, int c) const;

    // --- current cell and selection
    int row() const { return row_; }
    int col() const { return col_; }
    // Setting the current row or column also collapses the selection onto the current cell.
    void setRow(int r);
    void setCol(int c);
    void setCurrentCell(int r, int c);
    int rowSel() const { return rowSel_; }
    int colSel() const { return colSel_; }
    void setRowSel(int r);
    void setColSel(int c);
    // First scrollable row/column visible in a view.
    int topRow() const { return topRow_; }
    void setTopRow(int r);
    int leftCol() const { return leftCol_; }
    void setLeftCol(int c);

    // --- colours (0 = default)
    qint64 cellForeColor(int r, int c) const;
    qint64 cellBackColor(int r, int c) const;
    void setCellForeColor(int r, int c, qint64 bgr);
    void setCellBackColor(int r, int c, qint64 bgr);
    // The colour a view uses for a cell, defaults applied.
    QColor effectiveForeColor(int r, int c) const;
    QColor effectiveBackColor(int r, int c) const;
    qint64 foreColor() const { return foreColor_; }
    qint64 backColor() const { return backColor_; }
    qint64 foreColorFixed() const { return foreColorFixed_; }
    qint64 backColorFixed() const { return backColorFixed_; }
    void setForeColor(qint64 bgr);
    void setBackColor(qint64 bgr);
    void setForeColorFixed(qint64 bgr);
    void setBackColorFixed(qint64 bgr);
    // Bold text of one cell.
    bool cellFontBold(int r, int c) const;
    void setCellFontBold(int r, int c, bool bold);

    // --- alignment
    int colAlignment(int c) const;
    void setColAlignment(int c, int code);
    // Alignment of the fixed cells of a column; -1 = as colAlignment.
    int fixedAlignment(int c) const;
    void setFixedAlignment(int c, int code);
    // Alignment of one cell; -1 = as its column.
    int cellAlignment(int r, int c) const;
    void setCellAlignment(int r, int c, int code);
    int effectiveAlignment(int r, int c) const;

    // --- sizes in twips (-1 = default)
    int colWidth(int c) const;
    void setColWidth(int c, int twips);
    int rowHeight(int r) const;
    void setRowHeight(int r, int twips);
    // The lowest height a shown row takes (RowHeightMin), 0 = none.
    int rowHeightMin() const { return rowHeightMin_; }
    void setRowHeightMin(int twips);
    // Sizes with the defaults and the row minimum applied.
    int effectiveColWidth(int c) const;
    int effectiveRowHeight(int r) const;
    // Sum of the effective widths of columns first..last.
    int widthOfCols(int first, int last) const;

    // A number kept with each row / column, moved with its row by sorting and row changes.
    qint64 rowData(int r) const;
    void setRowData(int r, qint64 v);
    qint64 colData(int c) const;
    void setColData(int c, qint64 v);

    // --- rows
    // Adds a row holding item's tab-separated texts (from column 0) before index, or at the end
    // when index is -1. Returns the new row's number, or -1 when index is out of range.
    int addItem(const QString &item, int index = -1);
    // Removes a row; false when r is out of range.
    bool removeItem(int r);
    // Empties every cell's text and resets cell colours, alignments and boldness; the shape,
    // sizes and headings' layout stay. (Headings are cells too and are emptied as well.)
    void clear();
    // Empties the texts of the scrollable cells only.
    void clearData();

    // --- sorting
    struct SortKey
    {
        int col;
        int code; // GridSortCode
    };
    // Sorts rows firstRow..lastRow (stable) by the keys in order. Rows move with their texts,
    // colours, heights and row data.
    void sortRows(int firstRow, int lastRow, const std::vector<SortKey> &keys);
    // Sorts rows Row..RowSel (or all scrollable rows when the selection is one
    // row) by columns Col..ColSel, all with one code.
    void sort(int code);
    // The item views' own sort request (a header click with sorting on) changes nothing: rows
    // move only when the program sorts them.
    void sort(int column, Qt::SortOrder order) override
    {
        QAbstractTableModel::sort(column, order);
    }
    // All scrollable rows by one column.
    void sortByColumn(int col, int code);
    // Comparison of two cell texts under a sort code: <0, 0, >0.
    static int compareCells(const QString &a, const QString &b, int code);

    // --- switches kept for the view
    bool redraw() const { return redraw_; }
    void setRedraw(bool on);

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void currentCellChanged(int row, int col);
    void selectionChanged();
    void topRowChanged(int row);
    void leftColChanged(int col);
    void colWidthChanged(int col);
    void rowHeightChanged(int row);
    void redrawChanged(bool on);
    void layoutReset();

private:
    struct Cell
    {
        QString text;
        qint64 fore = 0;
        qint64 back = 0;
        int align = -1;
        bool bold = false;
    };
    struct Row
    {
        std::vector<Cell> cells;
        int height = -1;
        qint64 data = 0;
    };
    struct Col
    {
        int width = -1;
        int align = AlignGeneral;
        int fixedAlign = -1;
        qint64 data = 0;
    };

    Row makeRow() const;
    Cell *cell(int r, int c);
    const Cell *cell(int r, int c) const;
    void cellChanged(int r, int c);
    void clampCurrent();

    std::vector<Row> rows_;
    std::vector<Col> colInfo_;
    int cols_ = 0;
    int rowHeightMin_ = 0;
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
    int topRow_ = 0, leftCol_ = 0;
    qint64 foreColor_ = 0x80000008;      // window text
    qint64 backColor_ = 0x80000005;      // window background
    qint64 foreColorFixed_ = 0x80000012; // button text
    qint64 backColorFixed_ = 0x8000000F; // button face
    bool redraw_ = true;
};

} // namespace platform

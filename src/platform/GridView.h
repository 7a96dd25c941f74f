#pragma once
// The widget side of the grid: GridView shows a Grid (GridModel.h) in a table view.
#include "platform/GridModel.h"

#include <QPointer>
#include <QTableView>
#include <optional>

namespace platform {

// A table view that shows a Grid: fixed rows and columns drawn as headings that stay in place
// while the rest scrolls (the view's own header bars are hidden), widths and heights from the
// grid's twips, cell colours, and the current cell kept in step with the grid in both
// directions.
class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);
    explicit GridView(Grid *grid, QWidget *parent = nullptr);

    void setGrid(Grid *grid);
    Grid *grid() const { return grid_; }

    // Cells whose texts are padded to a field width with blanks: the blanks at the end are not
    // drawn, so the text itself is aligned in the cell (off by default).
    void setTrimTrailingBlanks(bool on);
    bool trimsTrailingBlanks() const { return trimTrailingBlanks_; }
    // Cells with a background colour of their own keep their colours when they are the current
    // cell, instead of the selection's (off by default).
    void setMarkedCellsKeepColours(bool on);
    bool markedCellsKeepColours() const { return markedCellsKeepColours_; }

    // Keeps `font` as the largest font the view shows: wherever the text of a shown cell is wider
    // than its column the characters are narrowed (stretch), and where a shown row is lower than
    // the font the font is made smaller, so every text shows whole. Fitted again whenever the
    // cells, widths or heights change; a font set later on the view becomes the new largest.
    void setFittedFont(const QFont &font);
    // Fits the font to the cells now (otherwise it is fitted once the event loop runs).
    void fitFontNow();
    // Columns of numbers that must show whole: a text wider than its column is drawn there in
    // the largest smaller size that holds it, the rest of the view keeping its font (the fit of
    // setFittedFont leaves these columns out).
    void setShrinkingColumns(const QList<int> &columns);
    // The font a cell's text is drawn with.
    QFont cellFont(int row, int col) const;

    // Cell (x = column, y = row) under a point of the viewport, fixed cells included, or
    // (-1, -1).
    QPoint cellAt(const QPoint &viewportPos) const;
    // Height and width in pixels of the fixed rows and columns kept in place.
    int frozenHeight() const;
    int frozenWidth() const;
    // The row/column under the mouse at the last press (-1 when outside the cells).
    int mouseRow() const { return mouseRow_; }
    int mouseCol() const { return mouseCol_; }
    // Called from a handler of cellPressed: the press is refused, so neither it nor a drag
    // before its release moves the current cell or the selection.
    void refusePress() { pressRefused_ = true; }

signals:
    // A press on a cell (fixed cells included), before the current cell moves.
    void cellPressed(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    // A click released on a cell.
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    // The grid's current cell moved (by the mouse, the keyboard or code).
    void enterCell(int row, int col);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void scheduleFontFit();
    // Pixels a cell of the column leaves its text, after the grid line and the text margins.
    int textRoom(int col) const;
    void applySizes();
    // Grids stacked on one place (one shown over the others by raising it): only the grid on
    // top takes the focus by Tab, the ones under it, which the operator cannot see, none; the
    // focus in a grid that went under goes to the one now on top.
    static void settleStack(QWidget *parent);
    void applyColWidth(int c);
    void applyRowHeight(int r);
    void syncCurrentFromGrid(int row, int col);
    QTableView *makeFrozen();
    void updateFrozen();
    void syncFrozenCol(int c);
    void syncFrozenRow(int r);

    QPointer<Grid> grid_;
    // Views over the fixed rows (top), fixed columns (left) and both (corner), laid over the
    // viewport; the mouse passes through them to this view.
    QTableView *frozenTop_ = nullptr;
    QTableView *frozenLeft_ = nullptr;
    QTableView *frozenCorner_ = nullptr;
    int mouseRow_ = -1, mouseCol_ = -1;
    int pressRow_ = -1, pressCol_ = -1;
    bool syncing_ = false;
    bool bulk_ = false;
    bool trimTrailingBlanks_ = false;
    bool markedCellsKeepColours_ = false;
    bool pressRefused_ = false;
    // The focus policy the grid had before another grid came over it, given back when it is
    // on top again.
    Qt::FocusPolicy ownFocusPolicy_ = Qt::StrongFocus;
    bool underAnother_ = false;
    // The font fitted to the cells (see setFittedFont), and whether a fit is pending or running.
    std::optional<QFont> fittedFont_;
    QList<int> shrinkingColumns_;
    bool fitPending_ = false;
    bool fitting_ = false;
};

} // namespace platform

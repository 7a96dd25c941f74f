#pragma once
// The view of the rider grid: the grid's cells with a check box in column 1 of every row that
// holds data, a click on such a check box reported as a check click, and blocks of cells the user
// selects with the mouse or the keyboard reported with their first and last rows.
#include "platform/Grid.h"

#include <functional>

namespace labels {

class RiderGridView : public platform::GridView
{
    Q_OBJECT
public:
    explicit RiderGridView(platform::Grid *grid, QWidget *parent = nullptr);

    // The last row holding data (rows after it show no check box).
    std::function<int()> lastDataRow;

    // Ends a block selection without reporting it.
    void clearBlock();
    // The check box of a row's column-1 cell, in viewport coordinates.
    QRect checkBoxRect(int row) const;

signals:
    // A click on the check box cell of a row holding data.
    void CheckCellClick(int col, int row);
    // A block of more than one cell was selected (rows of the block).
    void BlockSelect(int firstRow, int lastRow);
    // A block selection ended by the choice of a single cell.
    void SelectionClear();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void selectionMoved();

    bool block_ = false;
    bool quiet_ = false;
};

} // namespace labels

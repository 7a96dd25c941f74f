/*
 * Draws the check box column of the rider grid and turns clicks, the Space key and selection
 * changes into signals for the owning window. The lastDataRow callback, set by the owner, bounds
 * painting and check clicks alike: while it is unset no box is drawn and no check click is
 * reported. block_ remembers that a block was reported, so SelectionClear follows only a block,
 * and quiet_ mutes selectionMoved while clearBlock works.
 */
#include "labels/RiderGridView.h"

#include "labels/RiderGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace labels {

namespace {

// Column 1: the cell's colour and, on rows holding data, a check box ticked for the value 1.
class CheckDelegate : public QStyledItemDelegate
{
public:
    explicit CheckDelegate(RiderGridView *view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // Without this the style would write the cell's value, such as 1, next to the box.
        cell.text.clear();
        QStyle *style = view_->style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view_);
        if (index.row() < 1 || !view_->lastDataRow || index.row() > view_->lastDataRow())
            return;
        QStyleOptionButton box;
        box.rect = checkRect(option.rect, style);
        box.state =
            QStyle::State_Enabled |
            (index.data().toString() == QStringLiteral("1") ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view_);
    }

    static QRect checkRect(const QRect &cell, const QStyle *style)
    {
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight);
        // The box shrinks with a small cell: 13-pixel indicators in a cell 12 high and 40 wide
        // give a side of 10.
        const int side = std::min({w, h, cell.height() - 2, cell.width() - 2});
        return QRect(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
    }

private:
    RiderGridView *view_;
};

} // namespace

RiderGridView::RiderGridView(platform::Grid *grid, QWidget *parent) : GridView(grid, parent)
{
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setItemDelegateForColumn(RiderGrid::ColCheck, new CheckDelegate(this));
    connect(this, &GridView::cellClicked, this, [this](int row, int col) {
        if (col == RiderGrid::ColCheck && row >= 1 && lastDataRow && row <= lastDataRow())
            emit CheckCellClick(col, row);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RiderGridView::selectionMoved);
}

QRect RiderGridView::checkBoxRect(int row) const
{
    const QRect cell = visualRect(model()->index(row, RiderGrid::ColCheck));
    return CheckDelegate::checkRect(cell, style());
}

void RiderGridView::clearBlock()
{
    // clearSelection emits selectionChanged before it returns; with block_ still set,
    // selectionMoved would report SelectionClear back to the caller.
    quiet_ = true;
    selectionModel()->clearSelection();
    block_ = false;
    quiet_ = false;
}

void RiderGridView::keyPressEvent(QKeyEvent *event)
{
    // Space ticks the check box of the current row, as a click on it does.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && grid() &&
        grid()->col() == RiderGrid::ColCheck) {
        const int row = grid()->row();
        if (row >= 1 && lastDataRow && row <= lastDataRow())
            emit CheckCellClick(RiderGrid::ColCheck, row);
        // Space is consumed in this column even on a row without data, so the base view does not
        // act on it.
        event->accept();
        return;
    }
    GridView::keyPressEvent(event);
}

void RiderGridView::selectionMoved()
{
    if (quiet_)
        return;
    const QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.size() > 1) {
        // The order of selectedIndexes is not by row, so the first and last rows are searched for.
        int first = cells.first().row(), last = first;
        for (const QModelIndex &i : cells) {
            first = std::min(first, i.row());
            last = std::max(last, i.row());
        }
        block_ = true;
        emit BlockSelect(first, last);
    } else if (block_) {
        block_ = false;
        emit SelectionClear();
    }
}

} // namespace labels

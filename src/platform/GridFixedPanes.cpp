// The panes of a GridView that keep the fixed rows and columns in place while the rest scrolls.
#include "platform/GridView.h"

#include "platform/GridDelegate.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

namespace platform {

// Builds one pane as a child of this view, which therefore owns it. It starts hidden and without a
// model; updateFrozen() attaches the grid and shows it when there is something fixed to show.
QTableView *GridView::makeFrozen()
{
    auto *v = new QTableView(this);
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    // A larger minimum would widen narrow columns or rows in the pane, and they would no longer
    // line up with the main view.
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
    // updateFrozen() copies raw scroll bar values into the panes, so their bars have to count in
    // pixels.
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setWordWrap(false);
    v->setItemDelegate(new GridDelegate(this));
    // Mouse events pass through to the main view underneath, which handles clicks on fixed cells
    // as well.
    v->setAttribute(Qt::WA_TransparentForMouseEvents);
    v->hide();
    return v;
}

// Height in pixels of the fixed rows that are shown. Two fixed rows of 20 and 18 give 38, or 20
// when the second is hidden.
int GridView::frozenHeight() const
{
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

// Brings the panes in line with the grid, the viewport and the scroll position. A pane is shown
// only if its fixed part has some size, and it is cut to the viewport when the fixed part is
// larger.
void GridView::updateFrozen()
{
    const int fh = grid_ ? frozenHeight() : 0;
    const int fw = grid_ ? frozenWidth() : 0;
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
        // The model has to be set first, since the sync functions skip panes that do not yet show
        // this grid. A newly attached pane knows only default sizes, hence the full pass over
        // columns and rows.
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
    // The top and left panes overlap where fixed rows and columns meet, so the corner must end up
    // above both.
    frozenCorner_->raise();
    // The top pane follows sideways scrolling only and the left pane vertical scrolling only; that
    // is what holds their fixed cells in place.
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
        // A pane without this grid is passed over because updateFrozen() copies the sizes when it
        // attaches the model.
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
    // The base class lays out the headers and viewport first; the panes are then placed by the new
    // viewport geometry.
    QTableView::resizeEvent(event);
    updateFrozen();
}

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    // Fixed cells are shown by the panes at any scroll position, so they need no correction.
    if (!grid_ || !index.isValid() || grid_->isFixedCell(index.row(), index.column()))
        return;
    // Keep the cell out from under the fixed rows and columns.
    const QRect r = visualRect(index);
    // With 40 pixels of fixed rows and a cell at top 10, the bar goes back by 30 and the cell
    // lands at 40. This leaves the cell's left edge as it was, so the same rectangle serves for
    // the columns below.
    if (const int fh = frozenHeight(); r.top() < fh)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (fh - r.top()));
    if (const int fw = frozenWidth(); r.left() < fw)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fw - r.left()));
}

} // namespace platform

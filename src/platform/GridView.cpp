/*
 * Shows a Grid in a table view and carries changes both ways: the grid's signals set sizes,
 * scrolling and the current cell here, while mouse, keyboard and scroll events write back to the
 * grid. The syncing_ flag marks a change that is already being passed on, so that it does not echo
 * back. Sizes go through applyColWidth and applyRowHeight, which also pass them to the frozen
 * views lying over the fixed cells. The constructor makes those views before a grid is set,
 * because setGrid and cellAt use them without a null check.
 */
#include "platform/GridView.h"

#include "platform/GridDelegate.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace platform {

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The hidden headers still hold the section sizes. Without this low minimum the style's own
    // minimum would widen narrow columns and rows.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab go on to the window's next control; the arrows move between the cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setItemDelegate(new GridDelegate(this));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // New rows and columns start at the grid's default size in every view at once.
    horizontalHeader()->setDefaultSectionSize(twipsToPixels(Grid::kDefaultColWidth));
    verticalHeader()->setDefaultSectionSize(twipsToPixels(Grid::kDefaultRowHeight));
    frozenTop_ = makeFrozen();
    frozenLeft_ = makeFrozen();
    frozenCorner_ = makeFrozen();
    // The link runs one way: the frozen views follow this view's scroll bars and never drive them.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, frozenTop_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozenLeft_->verticalScrollBar(),
            &QScrollBar::setValue);
}

void GridView::setTrimTrailingBlanks(bool on)
{
    trimTrailingBlanks_ = on;
    viewport()->update();
    for (QTableView *v : {frozenTop_, frozenLeft_, frozenCorner_})
        v->viewport()->update();
}

void GridView::setMarkedCellsKeepColours(bool on)
{
    markedCellsKeepColours_ = on;
    viewport()->update();
}

GridView::GridView(Grid *grid, QWidget *parent) : GridView(parent)
{
    setGrid(grid);
}

bool GridView::event(QEvent *event)
{
    // The base class runs first, so settleStack sees the view's state after the event.
    const bool handled = QTableView::event(event);
    switch (event->type()) {
    case QEvent::ZOrderChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        settleStack(parentWidget());
        break;
    default:
        break;
    }
    return handled;
}

// Looks only at grids that are direct children of one parent. A grid counts as covered when a
// single higher grid contains its whole rectangle, equal rectangles included; partial overlap does
// not count.
void GridView::settleStack(QWidget *parent)
{
    if (!parent)
        return;
    QList<GridView *> grids;
    for (QObject *child : parent->children())
        if (auto *g = qobject_cast<GridView *>(child); g && !g->isHidden())
            grids.append(g); // in stacking order, the last on top
    for (qsizetype i = 0; i < grids.size(); ++i) {
        GridView *g = grids[i];
        GridView *over = nullptr;
        // Searches from the top down, so with A, B and C stacked on one place both A and B find C,
        // and the focus goes to the visible grid.
        for (qsizetype j = grids.size() - 1; j > i && !over; --j)
            if (grids[j]->geometry().contains(g->geometry()))
                over = grids[j];
        // Acts only when the state changes. Running the branch below twice would save NoFocus as
        // the grid's own policy and lose the real one.
        if (bool(over) == g->underAnother_)
            continue;
        if (over) {
            g->underAnother_ = true;
            g->ownFocusPolicy_ = g->focusPolicy();
            g->setFocusPolicy(Qt::NoFocus);
            if (g->hasFocus())
                over->setFocus(Qt::OtherFocusReason);
        } else {
            g->underAnother_ = false;
            g->setFocusPolicy(g->ownFocusPolicy_);
        }
    }
}

void GridView::setGrid(Grid *grid)
{
    // The lambdas below have this view as their context object, so this call drops them together
    // with the slots.
    if (grid_)
        disconnect(grid_, nullptr, this, nullptr);
    grid_ = grid;
    // The model is set before the connections below, so the headers handle inserted rows and
    // columns first and the new sections exist when their sizes are applied.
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
    // Moves made in the view come back through here too, by way of setCurrentCell, so enterCell
    // has one source. The sync then finds the index already current and does nothing.
    connect(grid, &Grid::currentCellChanged, this, [this](int r, int c) {
        syncCurrentFromGrid(r, c);
        emit enterCell(r, c);
    });
    connect(grid, &Grid::topRowChanged, this, [this](int r) {
        if (syncing_ || !grid_)
            return;
        syncing_ = true;
        // Passes the column at the left edge, or 0 when there is none, so that the index is valid.
        scrollTo(grid_->index(r, std::max(0, columnAt(0))), QAbstractItemView::PositionAtTop);
        syncing_ = false;
    });
    connect(grid, &Grid::leftColChanged, this, [this](int c) {
        if (syncing_ || !grid_)
            return;
        syncing_ = true;
        // Viewport position plus offset gives the column's place in the whole content: 120 on
        // screen with an offset of 300 sets the bar to 420. This needs the per-pixel scroll mode
        // set in the constructor.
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
    // Removing rows or columns can lower the number of fixed ones.
    connect(grid, &QAbstractItemModel::rowsRemoved, this, &GridView::updateFrozen);
    connect(grid, &QAbstractItemModel::columnsRemoved, this, &GridView::updateFrozen);
    applySizes();
    syncCurrentFromGrid(grid->row(), grid->col());
}

void GridView::applyColWidth(int c)
{
    if (!grid_ || c < 0 || c >= grid_->cols())
        return;
    // A width of 0 hides the column and leaves its section size alone. Any other width gets at
    // least one pixel, so a very narrow column does not vanish.
    const int w = grid_->effectiveColWidth(c);
    setColumnHidden(c, w == 0);
    if (w > 0)
        setColumnWidth(c, std::max(1, twipsToPixels(w)));
    syncFrozenCol(c);
    // A fixed column's width changes the size of the frozen area. During applySizes this is held
    // back by bulk_ and done once at the end.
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
    // Keeps currentChanged from writing the same cell back to the grid.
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
    return QPoint(c, r);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QPoint cellPos = cellAt(event->position().toPoint());
    mouseRow_ = pressRow_ = cellPos.y();
    mouseCol_ = pressCol_ = cellPos.x();
    // Cleared before the signal, because a handler may call refusePress during the emit. The mouse
    // fields are set by then too, so it can read mouseRow and mouseCol.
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
    // A click needs press and release in one cell; dragging to another cell and letting go there
    // emits none.
    const bool same = cellPos.y() == pressRow_ && cellPos.x() == pressCol_ && pressRow_ >= 0;
    const bool onFixed = grid_ && pressRow_ >= 0 && grid_->isFixedCell(pressRow_, pressCol_);
    // The refusal ends with this release, and no cellClicked follows.
    if (pressRefused_) {
        pressRefused_ = false;
        event->accept();
        return;
    }
    // The base class never saw the press on a heading, so it is not given the release. The click
    // is still emitted.
    if (!onFixed)
        QTableView::mouseReleaseEvent(event);
    else
        event->accept();
    if (same)
        emit cellClicked(pressRow_, pressCol_);
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    // Otherwise the base class could move the selection as the mouse is dragged.
    if (pressRefused_) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint cellPos = cellAt(event->position().toPoint());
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
    // While syncing_ is set the change came from the grid, which already holds this cell.
    if (syncing_ || !grid_ || !current.isValid())
        return;
    // With one fixed row, pressing Up in row 1 arrives here with row 0, and the view is put back
    // on the grid's own cell.
    if (grid_->isFixedCell(current.row(), current.column())) {
        // Keyboard moves stop at the headings.
        syncCurrentFromGrid(grid_->row(), grid_->col());
        return;
    }
    grid_->setCurrentCell(current.row(), current.column());
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (syncing_ || !grid_)
        return;
    // Without the flag, topRowChanged would scroll again and snap a partly scrolled row to the top
    // edge.
    syncing_ = true;
    if (const int r = rowAt(0); r >= 0)
        grid_->setTopRow(r);
    if (const int c = columnAt(0); c >= 0)
        grid_->setLeftCol(c);
    syncing_ = false;
}

} // namespace platform

#include "platform/GridDelegate.h"

#include "platform/GridView.h"
#include "platform/QtText.h"

#include <QStyle>

namespace platform {

GridDelegate::GridDelegate(GridView *view) : QStyledItemDelegate(view), view_(view) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    Grid *g = view_->grid();
    option->font = view_->cellFont(index.row(), index.column());
    option->fontMetrics = QFontMetrics(option->font);
    // A cell given colours of its own shows them also as the current cell: neither the
    // selection nor the focus frame's tint goes over them.
    if (g && view_->markedCellsKeepColours() && g->cellBackColor(index.row(), index.column()) != 0)
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (view_->trimsTrailingBlanks())
        option->text = trimTrailingBlanks(option->text);
}

} // namespace platform

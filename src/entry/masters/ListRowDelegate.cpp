/*
 * Paints a list row in layers: the selection bar, a check box if the item has a check state, then
 * the text with its tab stops. The row height comes from the same kRowPitch that the drag
 * arithmetic uses, so positions computed in twips match the rows on screen. Changing the tab stops
 * does not repaint anything; the caller has to update the view.
 */
#include "ListRowDelegate.h"

#include "entry/masters/MasterListEdit.h"
#include "platform/Grid.h"

#include <QApplication>
#include <QPainter>
#include <QTextOption>

namespace entry {

ListRowDelegate::ListRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

int ListRowDelegate::rowPixels()
{
    return platform::twipsToPixels(masterlist::kRowPitch);
}

int ListRowDelegate::checkColumnPixels()
{
    // 200 / 15 gives 13, and the added pixel makes 14, so the column covers the full 200 twips.
    return masterlist::kCheckColumnEnd / 15 + 1;
}

void ListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const bool selected = opt.state & QStyle::State_Selected;

    painter->save();
    // The Active colours are used even when the list has no focus, so the chosen row stays clearly
    // marked while a name is typed elsewhere.
    if (selected)
        painter->fillRect(opt.rect, opt.palette.brush(QPalette::Active, QPalette::Highlight));

    QRect textRect = opt.rect.adjusted(2, 0, -2, 0);
    const QVariant check = index.data(Qt::CheckStateRole);
    // Items that never had a check state return an invalid value, so their text starts at the left
    // margin.
    if (check.isValid()) {
        // With 14-pixel rows this is min(12, 12) = 12, centred with one pixel above and below.
        const int box = std::min(checkColumnPixels() - 2, opt.rect.height() - 2);
        QStyleOptionViewItem checkOpt = opt;
        checkOpt.rect =
            QRect(opt.rect.left() + 1, opt.rect.top() + (opt.rect.height() - box) / 2, box, box);
        // The selection is already painted, so the box itself is drawn in its unselected look.
        checkOpt.state &= ~QStyle::State_Selected;
        checkOpt.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &checkOpt, painter, widget);
        textRect.setLeft(opt.rect.left() + checkColumnPixels() + 2);
    }

    QTextOption to(Qt::AlignLeft | Qt::AlignVCenter);
    to.setWrapMode(QTextOption::NoWrap);
    if (!tabStops_.empty()) {
        QList<QTextOption::Tab> tabs;
        for (int px : tabStops_)
            tabs.append(QTextOption::Tab(px, QTextOption::LeftTab));
        to.setTabs(tabs);
    }
    painter->setFont(opt.font);
    painter->setPen(
        opt.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRectF(textRect), index.data(Qt::DisplayRole).toString(), to);
    painter->restore();
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is fixed; the width still follows the content.
    s.setHeight(rowPixels());
    return s;
}

} // namespace entry

#pragma once
// How a GridView draws a cell: bold cells, marked cells that keep their colours as the current
// cell, and padded texts drawn without their trailing blanks.
#include <QStyledItemDelegate>

namespace platform {

class GridView;

class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(GridView *view);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    GridView *view_;
};

} // namespace platform

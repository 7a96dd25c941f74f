#pragma once
// Draws the rows of the master lists at the fixed row pitch of 210 twips (14 pixels): the
// settings window's checkable lists with the check box in the leftmost 200 twips, and the code
// editors' lists with their text laid out at tab stops.
#include <QStyledItemDelegate>
#include <vector>

namespace entry {

class ListRowDelegate : public QStyledItemDelegate
{
public:
    explicit ListRowDelegate(QObject *parent = nullptr);

    // Tab stops in pixels from the text's left edge (the code editors' lists).
    void setTabStops(const std::vector<int> &pixels) { tabStops_ = pixels; }
    const std::vector<int> &tabStops() const { return tabStops_; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static int rowPixels();         // the row pitch in pixels
    static int checkColumnPixels(); // the check-box column in pixels

private:
    std::vector<int> tabStops_;
};

} // namespace entry

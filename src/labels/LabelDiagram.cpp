/*
 * Draws a sheet of label cells and turns a press into the starting cell. Painting and hit testing
 * both take their cells from cellRect, so what is seen and what can be pressed agree. A press also
 * emits startChosen, which setStartCell alone does not.
 */
#include "labels/LabelDiagram.h"

#include "platform/Grid.h"

#include <QMouseEvent>
#include <QPainter>

namespace labels {

namespace {

// The &H form holds blue, green and red from the left, the reverse of QColor's arguments.
const QColor kBacking(0x00, 0xC0, 0xC0); // &HC0C000
const QColor kCellBorder(0x80, 0x80, 0x80);

int px(int twips)
{
    return platform::twipsToPixels(twips);
}

} // namespace

LabelDiagram::LabelDiagram(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shpBak"));
    setCursor(Qt::PointingHandCursor);
}

void LabelDiagram::setSheet(int across, int down)
{
    across_ = std::max(0, across);
    down_ = std::max(0, down);
    start_ = 1;
    resize(sizeHint());
    update();
}

QSize LabelDiagram::sizeHint() const
{
    // There is one gap fewer than cells: 3 across give 300 + 3 * 830 - 50 = 2740 twips.
    return QSize(px(2 * kMargin + across_ * (kCellWidth + kCellGap) - kCellGap),
                 px(2 * kMargin + down_ * (kCellHeight + kCellGap) - kCellGap));
}

QRect LabelDiagram::cellRect(int n) const
{
    // On an empty sheet every n is refused here, which also keeps the division below from a zero
    // across_.
    if (n < 1 || n > across_ * down_)
        return QRect();
    const int c = (n - 1) % across_;
    const int r = (n - 1) / across_;
    const int left = px(kMargin + c * (kCellWidth + kCellGap));
    const int top = px(kMargin + r * (kCellHeight + kCellGap));
    // The size is the difference of two converted edges, so rounding does not add up along the
    // row.
    return QRect(left, top, px(kMargin + c * (kCellWidth + kCellGap) + kCellWidth) - left,
                 px(kMargin + r * (kCellHeight + kCellGap) + kCellHeight) - top);
}

int LabelDiagram::cellAt(QPoint pos) const
{
    if (across_ < 1 || down_ < 1)
        return 0;
    const QRect first = cellRect(1);
    const QRect last = cellRect(across_ * down_);
    if (pos.x() < first.left() || pos.x() > last.right() || pos.y() < first.top() ||
        pos.y() > last.bottom())
        return 0;
    // Column and row under the point, then the strict inside test of that cell.
    const int c = (platform::pixelsToTwips(pos.x()) - kMargin) / (kCellWidth + kCellGap);
    const int r = (platform::pixelsToTwips(pos.y()) - kMargin) / (kCellHeight + kCellGap);
    // Rounding between pixels and twips can put the estimate one cell off, so the neighbours are
    // tried too.
    for (int dc = -1; dc <= 1; ++dc) {
        for (int dr = -1; dr <= 1; ++dr) {
            const int cc = c + dc, rr = r + dr;
            if (cc < 0 || rr < 0 || cc >= across_ || rr >= down_)
                continue;
            const QRect cell = cellRect(rr * across_ + cc + 1);
            if (pos.x() > cell.left() && pos.x() < cell.right() && pos.y() > cell.top() &&
                pos.y() < cell.bottom())
                return rr * across_ + cc + 1;
        }
    }
    return 0;
}

void LabelDiagram::setStartCell(int n)
{
    // The inner max keeps the upper bound at 1 on an empty sheet; std::clamp needs bounds in
    // order.
    start_ = std::clamp(n, 1, std::max(1, across_ * down_));
    update();
}

void LabelDiagram::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(rect(), kBacking);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(kCellBorder);
    const QColor used(0x80, 0x80, 0x80); // grey text
    const int radius = px(90);
    for (int n = 1; n <= across_ * down_; ++n) {
        const QRect cell = cellRect(n);
        if (!cell.intersects(event->rect()))
            continue;
        p.setBrush(n < start_ ? used : QColor(Qt::white));
        // One pixel less, so the outline stays inside the cell.
        p.drawRoundedRect(cell.adjusted(0, 0, -1, -1), radius, radius);
    }
}

void LabelDiagram::mousePressEvent(QMouseEvent *event)
{
    const int n = cellAt(event->position().toPoint());
    if (n == 0)
        return;
    setStartCell(n);
    // With 3 across, cell 5 gives column 2, row 2.
    emit startChosen((n - 1) % across_ + 1, (n - 1) / across_ + 1);
}

} // namespace labels

// Fitting a GridView's font to its cells.
#include "platform/GridView.h"

#include "platform/QtText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace platform {

// The given font is the upper limit. Each fit starts again from it, so the text can grow back when
// cells get more room or shorter texts.
void GridView::setFittedFont(const QFont &font)
{
    fittedFont_ = font;
    fitFontNow();
}

void GridView::setShrinkingColumns(const QList<int> &columns)
{
    shrinkingColumns_ = columns;
    fitFontNow();
    // These columns are left out of the common fit and shrink cell by cell in cellFont(). They
    // need a repaint even if the view's font stays the same.
    viewport()->update();
}

// Pixels left for text after the grid line and a margin on both sides. A width of 100 with a grid
// line and a style margin of 2 leaves 100 - 1 - 2 * 3 = 93. Narrow columns can give 0 or less,
// which callers must check.
int GridView::textRoom(int col) const
{
    const int gridLine = showGrid() ? 1 : 0;
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return columnWidth(col) - gridLine - 2 * margin;
}

QFont GridView::cellFont(int row, int col) const
{
    QFont f = font();
    if (!grid_)
        return f;
    if (grid_->cellFontBold(row, col))
        f.setBold(true);
    // A font sized in pixels reports a point size of -1 and cannot be shrunk in points, so it is
    // used as it is.
    if (!shrinkingColumns_.contains(col) || f.pointSizeF() <= 0)
        return f;
    const QString text = trimTrailingBlanks_ ? trimTrailingBlanks(grid_->textMatrix(row, col))
                                             : grid_->textMatrix(row, col);
    // From here the font loses a quarter point at a time until the text fits or 1 point is
    // reached: 10 points become 8.75 after five steps.
    const int room = textRoom(col);
    if (text.isEmpty() || room <= 0)
        return f;
    // Measured as the style lays the text out, in fractions of a pixel: a text that needs
    // part of a pixel more than the room is drawn cut.
    for (int i = 0; i < 200 && QFontMetricsF(f).horizontalAdvance(text) > room &&
                    f.pointSizeF() > 1;
         ++i)
        f.setPointSizeF(std::max(1.0, f.pointSizeF() - 0.25));
    return f;
}

// Gathers several requests into one fit, run when control returns to the event loop.
void GridView::scheduleFontFit()
{
    if (!fittedFont_ || fitPending_)
        return;
    fitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct fitFontNow() in the meantime has cleared the flag, and the queued call then
            // has nothing left to do.
            if (fitPending_)
                fitFontNow();
        },
        Qt::QueuedConnection);
}

void GridView::fitFontNow()
{
    fitPending_ = false;
    if (!fittedFont_ || !grid_)
        return;
    QFont f = *fittedFont_;
    const int gridLine = showGrid() ? 1 : 0;
    // The lowest shown row holds the font.
    int lowest = -1;
    for (int r = 0; r < grid_->rows(); ++r)
        if (!isRowHidden(r) && rowHeight(r) > 0)
            lowest =
                lowest < 0 ? rowHeight(r) - gridLine : std::min(lowest, rowHeight(r) - gridLine);
    // Height is fitted first, through the point size; the width is fitted afterwards through the
    // stretch alone. With no row shown, lowest is -1 and this step is skipped.
    for (int i = 0; i < 80 && lowest > 0 && QFontMetrics(f).height() > lowest && f.pointSizeF() > 1;
         ++i)
        f.setPointSizeF(std::max(1.0, f.pointSizeF() - 0.25));
    // The narrowest room a shown column leaves its widest text, as a share of that text's width.
    auto tightest = [&](const QFont &font) {
        QFont boldFont = font;
        boldFont.setBold(true);
        const QFontMetricsF plain(font), bold(boldFont);
        double share = 1.0;
        for (int c = 0; c < grid_->cols(); ++c) {
            if (isColumnHidden(c) || columnWidth(c) <= 0 || shrinkingColumns_.contains(c))
                continue;
            const int room = textRoom(c);
            if (room <= 0)
                continue;
            for (int r = 0; r < grid_->rows(); ++r) {
                if (isRowHidden(r) || rowHeight(r) <= 0)
                    continue;
                const QString text = trimTrailingBlanks_
                                         ? trimTrailingBlanks(grid_->textMatrix(r, c))
                                         : grid_->textMatrix(r, c);
                if (text.isEmpty())
                    continue;
                const double need =
                    (grid_->cellFontBold(r, c) ? bold : plain).horizontalAdvance(text);
                // A room of 90 for a text of 120 gives a share of 0.75. The smallest share found
                // decides for the whole view, and 1.0 means that everything fits.
                if (need > room)
                    share = std::min(share, room / need);
            }
        }
        return share;
    };
    double share = tightest(f);
    int stretch = f.stretch() > 0 ? f.stretch() : int(QFont::Unstretched);
    for (int i = 0; i < 30 && share < 1.0 && stretch > 1; ++i) {
        // A stretch of 100 and a share of 0.75 give 75. Taking off at least 1 keeps the loop
        // moving when rounding would leave the value unchanged. The texts are then measured anew,
        // as glyph widths need not follow the stretch exactly.
        stretch = std::max(1, std::min(stretch - 1, int(std::floor(stretch * share))));
        f.setStretch(stretch);
        share = tightest(f);
    }
    // setFont() brings on a FontChange event. Without this flag changeEvent() would take the
    // reduced font for one set from outside and make it the new upper limit.
    fitting_ = true;
    setFont(f);
    fitting_ = false;
}

void GridView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        if (fittedFont_ && !fitting_) {
            // A font set from outside becomes the largest the view shows.
            fittedFont_ = font();
            scheduleFontFit();
        }
        for (QTableView *v : {frozenTop_, frozenLeft_, frozenCorner_})
            if (v)
                v->setFont(font());
    }
    QTableView::changeEvent(event);
}

} // namespace platform

/*
 * Computes the preview layout in twips on plain records the caller owns. A resize derives the base
 * size from the window and passes it to scrollSet(), which decides the bars' visibility and ranges
 * and the page position; the bar functions then shift the page by a bar's value. The remaining
 * functions build and place the page message and read or correct the text of number boxes.
 */
#include "PreviewRules.h"

#include "platform/Grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform::print {

namespace {

int nearestInt(double v)
{
    return int(std::nearbyint(v)); // the default rounding mode takes halves to even
}

// Maximum of a bar for a page that overhangs the base picture by `over` twips. A page well inside
// the base picture gives 0: the bars run from 0, and a maximum below that would pull the page
// away from its place.
int barMaximum(int over)
{
    // A page 5000 twips over gives 5980 / 1000 + 1 = 6.98, so 7 steps; one 3000 twips smaller than
    // the base gives -1.02, raised to 0.
    return std::max(nearestInt((over + 980) / double(kScrollStep) + 1), 0);
}

} // namespace

void scrollSet(PreviewScroll &s)
{
    if (s.baseHeight - 300 > s.pageHeight) {
        s.pageTop = 200;
        s.vBar.value = 0;
        s.vBar.visible = false;
    } else {
        s.vBar.visible = true;
    }
    if (s.baseWidth - 450 >= s.pageWidth) {
        s.vBar.height = s.baseHeight - 45;
        s.hBar.visible = false;
        s.hBar.value = 0;
        // Centred, then moved 150 twips to the left; the 450 twips of room tested above keep the
        // edge at 75 or more.
        s.pageLeft = (s.baseWidth - s.pageWidth) / 2 - 150;
    } else {
        s.vBar.height = s.baseHeight - 285;
        s.hBar.max = barMaximum(s.pageWidth - s.baseWidth);
        s.hBar.value = 0;
        s.hBar.visible = true;
        s.pageLeft = 100;
    }
    s.vBar.max = barMaximum(s.pageHeight - s.baseHeight);
    // A larger base or a smaller page can lower the maximum below the old value; the page is moved
    // along so that it still agrees with the bar.
    if (s.vBar.max < s.vBar.value)
        verticalBarChanged(s, s.vBar.max);
    if (s.hBar.max < s.hBar.value)
        horizontalBarChanged(s, s.hBar.max);
}

void horizontalBarChanged(PreviewScroll &s, int value)
{
    s.hBar.value = value;
    // With an origin of 100, value 3 puts the left edge at -2900.
    s.pageLeft = s.hBarOrigin - kScrollStep * value;
}

void verticalBarChanged(PreviewScroll &s, int value)
{
    s.vBar.value = value;
    s.pageTop = 200 - kScrollStep * value;
}

bool resizePreview(PreviewResize &r, const PreviewFrame &frame, int windowWidth, int windowHeight)
{
    if (windowHeight < kMinResizeHeight)
        return false;
    PreviewScroll &s = r.scroll;
    // With the ranking frame, a window of 12000 by 9000 gives a base of 11750 by 7950.
    s.baseHeight = windowHeight - frame.heightReserve;
    s.baseWidth = windowWidth - 100 - 2 * frame.baseLeft;
    r.hBarPlace = {5, s.baseHeight - 285, s.baseWidth - 285};
    r.vBarPlace = {s.baseWidth - 285, 5, 240};
    scrollSet(s);
    return true;
}

QString pageMessage(int pageIndex)
{
    return QStringLiteral(" %1ペ－ジ ").arg(pageIndex + 1);
}

int pageMessageLeft(int windowWidth, int labelWidth)
{
    return (windowWidth - labelWidth) / 2;
}

int boxNumber(const QString &text)
{
    const double v = std::nearbyint(Grid::leadingNumber(text));
    // Clamped while still a double, because converting a value outside the range of int is
    // undefined; 99999 becomes 32767.
    return int(std::clamp(v, double(std::numeric_limits<std::int16_t>::min()),
                          double(std::numeric_limits<std::int16_t>::max())));
}

QString marginBoxAfterKey(const QString &text)
{
    return Grid::leadingNumber(text) <= 0 ? QStringLiteral("0") : text;
}

// Only zero is replaced: 30 stays 30 even with a minimum of 50.
QString zoomBoxAfterKey(const QString &text, int minimum)
{
    return Grid::leadingNumber(text) == 0 ? QString::number(minimum) : text;
}

} // namespace platform::print

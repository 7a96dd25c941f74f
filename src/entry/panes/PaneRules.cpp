/*
 * Calculates places and limits from plain numbers, keeping no state between calls. The limits are
 * applied one after another, so where two conflict in a small window the later one wins.
 */
#include "entry/panes/PaneRules.h"

#include <algorithm>
#include <cmath>

namespace entry::panes {

bool splitterFollows(double pointer, double dataListTop, double paneHeight)
{
    return pointer > dataListTop + 250 && pointer < paneHeight;
}

double wholeLinesHeight(double requested, double lineHeight, double frame)
{
    if (lineHeight <= 0)
        return std::max(0.0, requested);
    // With 3000 requested, lines of 240 and a frame of 60, 12.25 lines fit, so 12 are kept and the
    // height is 2940. Too little room leaves the bare frame.
    const double lines = std::floor((requested - frame) / lineHeight);
    return frame + std::max(0.0, lines) * lineHeight;
}

ListPanePlaces layoutListPanes(const ListPaneInput &in)
{
    const double s = double(in.scale);
    ListPanePlaces out;
    out.dataListHeight =
        wholeLinesHeight(in.splitterTop - in.dataListTop - 70 * s, in.lineHeight, in.listFrame);
    // Continuing with a list top of 600 and scale 1, a splitter dropped at 3670 goes up to 600 +
    // 2940 + 70 = 3610.
    out.splitterTop = in.dataListTop + out.dataListHeight + 70 * s;
    out.captionTop = out.splitterTop + 240 * s;
    out.counterTop = out.captionTop + in.captionHeight;
    out.searchListTop = out.splitterTop + 710 * s;
    out.searchListHeight = out.searchListTop + 300 * s < in.paneHeight
                               ? in.paneHeight - out.searchListTop - 100 * s
                               : in.searchListHeight;
    return out;
}

Snapped snapFloatingToolbar(const Box &panel, const WindowFrame &window)
{
    Snapped out{panel.left, panel.top, false};
    if (out.top < window.toolbarHeight - 10) {
        // With a toolbar of 450 and a strip of 120, a top below 440 becomes 320, so the strip ends
        // at 440, behind the toolbar.
        out.top = window.toolbarHeight - window.captionHeight - 10;
        out.left = window.cardFrameLeft == 0 ? 0 : window.listPaneWidth - 20;
        out.docked = true;
    }
    // The left may be negative: a panel 3000 wide can go to -2400.
    if (out.left < 600 - panel.width)
        out.left = 600 - panel.width;
    if (out.left > window.width - 500)
        out.left = window.width - 500;
    if (out.top > window.height - panel.height - window.statusBarHeight)
        out.top = window.height - panel.height - window.statusBarHeight;
    return out;
}

Box holdOnCard(const Box &sign, const Box &cardFrame)
{
    Box out = sign;
    if (out.left < 600 - out.width)
        out.left = 600 - out.width;
    if (out.left > cardFrame.width - 500)
        out.left = cardFrame.width - 500;
    if (out.top < cardFrame.top - out.height - 50)
        out.top = cardFrame.top - out.height - 50;
    if (out.top > cardFrame.height - out.height - 60)
        out.top = cardFrame.height - out.height - 60;
    return out;
}

} // namespace entry::panes

#pragma once
// The zoom and page buttons of the preview windows' toolbars. The zoom step runs from 0 (the
// largest page) to the window's last step, the page on show from 0 to the page count less one;
// each button moves one of them a step and stops at the end, and is enabled by where they stand.
#include <array>

class QAction;

namespace scoring {

struct PreviewPaging
{
    // The toolbar numbers of the four buttons.
    int smaller;  // the next zoom step
    int larger;   // the zoom step before
    int previous; // the page before
    int next;     // the next page
    int lastZoom;

    // Button `index` moves the zoom step or the page one step: true when it moved, so the page
    // is drawn again. At an end, and for the toolbar's other buttons, nothing moves.
    bool step(int index, int &zoom, int &page, int pageCount) const;
    // Enables the four buttons for the zoom step and the page on show. The next-page button keeps
    // its state while the page on show lies past the page count (no page counted yet).
    void enable(const std::array<QAction *, 10> &buttons, int zoom, int page, int pageCount) const;
};

} // namespace scoring

#include "scoring/print/PreviewPaging.h"

#include <QAction>

namespace scoring {

bool PreviewPaging::step(int index, int &zoom, int &page, int pageCount) const
{
    const auto move = [](int &value, int by, bool room) {
        if (room)
            value += by;
        return room;
    };
    if (index == smaller)
        return move(zoom, +1, zoom < lastZoom);
    if (index == larger)
        return move(zoom, -1, zoom >= 1);
    if (index == previous)
        return move(page, -1, page >= 1);
    if (index == next)
        return move(page, +1, page < pageCount - 1);
    return false;
}

void PreviewPaging::enable(const std::array<QAction *, 10> &buttons, int zoom, int page,
                           int pageCount) const
{
    buttons[std::size_t(previous)]->setEnabled(page > 0);
    if (pageCount == page + 1)
        buttons[std::size_t(next)]->setEnabled(false);
    else if (page < pageCount - 1)
        buttons[std::size_t(next)]->setEnabled(true);
    buttons[std::size_t(larger)]->setEnabled(zoom != 0);
    buttons[std::size_t(smaller)]->setEnabled(zoom < lastZoom);
}

} // namespace scoring

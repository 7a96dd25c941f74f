/*
 * Walks the name column down from fromRow, raised to 1 to pass over the heading row, and stops at
 * the first match.
 */
#include "labels/NameSearch.h"

#include "labels/RiderGrid.h"
#include "platform/Grid.h"

#include <algorithm>

namespace labels {

int findNameRow(const RiderGrid &grid, int fromRow, const QString &text)
{
    for (int r = std::max(1, fromRow); r <= grid.lastDataRow(); ++r)
        if (grid.grid().textMatrix(r, RiderGrid::ColName).contains(text, Qt::CaseInsensitive))
            return r;
    return -1;
}

} // namespace labels

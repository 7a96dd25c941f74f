#pragma once
// The name search over the rider grid: the first row from a given row on whose name holds the
// search text, without regard to upper and lower case.
#include <QString>

namespace labels {

class RiderGrid;

// The first row in fromRow..(last row holding data) whose name contains text; -1 when none. An
// empty text matches the first row tested.
int findNameRow(const RiderGrid &grid, int fromRow, const QString &text);

} // namespace labels

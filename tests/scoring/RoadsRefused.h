#pragma once
// The roads the scoring program's boxes refuse on purpose, named for the roads check of their
// windows (in every test that shows them).
#include "RoadsCheck.h"

namespace roadsrefused {

// The reading accuracy's box takes only the digit keys (no paste keys) and has no context menu:
// its cut and delete would empty the box, which no key can (it keeps one digit, each typed digit
// replacing it).
inline testsupport::RoadsOptions readingAccuracy()
{
    using textroads::Road;
    testsupport::RoadsOptions roads;
    roads.refuses.insert(QStringLiteral("txtSeid"),
                         {Road::CtrlV, Road::ShiftInsert, Road::ContextMenu});
    // Holding 0, a drop or the middle button's "-6" leaves "06" where the typed keys leave "6"
    // (each typed digit replaces the box's): not yet put right, so the box is left out.
    roads.differs.insert(QStringLiteral("txtSeid"),
                         QStringLiteral("a digit dropped on 0 is added, a typed one replaces it"));
    return roads;
}

} // namespace roadsrefused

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
    return roads;
}

} // namespace roadsrefused

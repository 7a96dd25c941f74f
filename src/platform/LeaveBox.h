#pragma once
// Whether a focus change leaves a text box, for the checks a box runs when the operator leaves it.
#include <QEvent>
#include <QFocusEvent>

namespace platform {

// True for a focus-out that leaves the box: the focus moved to another control or another
// window. Opening the box's context menu takes the focus to the menu for as long as it is up
// (and a paste from it comes back to the box): the operator has not left the box then, so that
// focus-out is not one.
inline bool leavesBox(const QEvent *event)
{
    return event->type() == QEvent::FocusOut &&
           static_cast<const QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
}

} // namespace platform

#pragma once
// Whether a focus change leaves a text box, for the checks a box runs when the operator leaves it.
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>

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

// True for the release of a left click, the click a box answers by selecting its number. The
// middle button's release is the X desktop's paste of its selection into the box: a filter that
// took every button's release would keep that paste from ever happening.
inline bool leftClickReleased(const QEvent *event)
{
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
}

} // namespace platform

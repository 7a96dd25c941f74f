/*
 * Turns mouse events on a handle into moves of a target widget by filtering them before the handle
 * sees them. The filter is a child of the handle and is deleted with it.
 */
#include "entry/panes/MouseDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace entry {

MouseDrag::MouseDrag(QWidget *handle, QWidget *target, std::function<void()> onDrop)
    : QObject(handle), handle_(handle), target_(target), onDrop_(std::move(onDrop))
{
    handle_->installEventFilter(this);
}

bool MouseDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != handle_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Any button drags.
        dragging_ = true;
        // Global positions are used because the handle may move with the target, which would shift
        // local ones.
        grab_ = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - target_->pos();
        return true;
    case QEvent::MouseMove:
        if (dragging_)
            target_->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - grab_);
        return true;
    case QEvent::MouseButtonRelease:
        if (dragging_) {
            // Cleared before the callback, so the drag is already over when it runs.
            dragging_ = false;
            if (onDrop_)
                onDrop_();
        }
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace entry

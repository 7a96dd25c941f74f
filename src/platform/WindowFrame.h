#pragma once
// The room a window's frame (title bar and borders) takes beside its client area, so that a
// window sized from the work area fits in it frame and all.
#include <QSize>

class QWidget;

namespace platform {

// The frame's width and height (frame geometry less client geometry) of a top-level window; the
// native window is made first when it does not exist yet, so the frame is known before the window
// shows.
QSize windowFrameExtra(QWidget *window);

// Moves a top-level window the least distance that puts it, frame and all, inside its screen's
// work area (its top-left corner first where it is larger than the work area).
void keepInWorkArea(QWidget *window);

// Gives a top-level window the client size wanted, made smaller where the work area of its
// screen could not hold it frame and all. Called before the window shows, the size is also the
// one the window takes when restored from maximised.
void resizeInsideWorkArea(QWidget *window, const QSize &wanted);

} // namespace platform

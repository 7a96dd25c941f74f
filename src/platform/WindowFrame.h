#pragma once
// The room a window's frame (title bar and borders) takes beside its client area, so that a
// window sized from the work area fits in it frame and all.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace platform {

// The frame's width and height (frame geometry less client geometry) of a top-level window. A
// reparenting window manager makes the frame only once it maps the shown window: before that the
// frame is not known and this gives 0 (see fitAgainWhenFramed).
QSize windowFrameExtra(QWidget *window);

// The window's frame rectangle (title bar and borders included), from the frame the window
// manager reports now (the widget's own figure may lag behind it).
QRect windowFrameRect(QWidget *window);

// Moves a top-level window so that its frame's top-left corner lies at `topLeft`, by the frame
// the window manager reports now (the place asked for is the client area's, as every place the
// program asks for).
void moveFrameTo(QWidget *window, const QPoint &topLeft);

// Moves a top-level window the least distance that puts it, frame and all, inside its screen's
// work area (its top-left corner first where it is larger than the work area).
void keepInWorkArea(QWidget *window);

// Keeps a window the toolkit places itself (a dialog centred over its owner, which the toolkit
// holds to the screen by a frame it may not know yet) inside its screen's work area, frame and
// all: moved in now (keepInWorkArea), and again whenever the window manager frames it anew
// (fitAgainWhenFramed). Called as the window shows.
void stayInWorkArea(QWidget *window);

// Gives a top-level window the client size wanted, made smaller where the work area of its
// screen could not hold it frame and all. Called before the window shows, the size is also the
// one the window takes when restored from maximised; the fit is made again once the frame is
// known (fitAgainWhenFramed).
void resizeInsideWorkArea(QWidget *window, const QSize &wanted);

// Records `fit` as the routine that last sized and placed the window from its screen's work area,
// called right after that routine. Whenever the window manager's frame around the window differs
// from the one the fit used, however late that is (a busy manager may frame a window long after
// it showed, or state its real frame only after a first one; a theme may change the title bars),
// the fit runs once more, so that title bar and frame come inside the work area. A window shown
// maximised is left maximised: when it is first restored to the size the fit gave it, that size
// is made smaller where the work area cannot hold it frame and all, and the window is moved
// inside the work area; from then on that is the fit made again. A window the operator has moved
// or resized (the manager reports it at a place or size the program did not ask for) is left
// where he put it.
void fitAgainWhenFramed(QWidget *window, std::function<void()> fit);

} // namespace platform

#pragma once
// Moving a window by hand and keeping a window on top.
// (The spreadsheet-window variant of FormTopMost has no counterpart here: workbooks are written
// as files, no spreadsheet application window is driven.)
class QWidget;

namespace common::mdlMove {

// Called from a mouse-button press on w (a control or a window): the window of w follows the
// mouse, as if dragged by its title bar, until the button is released. Uses the window system's
// own move where it offers one; otherwise follows the mouse-move events itself.
void WindowDrag(QWidget *w);

// Keeps the window of w above all others (Flag true) or puts it back among the normal windows,
// at its current place and size.
void FormTopMost(QWidget *w, bool Flag);

} // namespace common::mdlMove

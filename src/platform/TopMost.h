#pragma once
// Keeping a window above all others.
class QWidget;

namespace platform {

// Keeps the window of w above all other windows (on) or puts it back among the normal windows,
// at its current place and size; a window not shown yet that was never placed is left for the
// window manager to place. An already topmost window asked to stay on top is raised. A window on
// the screen is neither shown anew nor activated: the keyboard focus stays where it is.
void setTopMost(QWidget *w, bool on);

} // namespace platform

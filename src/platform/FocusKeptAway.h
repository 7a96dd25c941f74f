#pragma once
// A window the keyboard focus never goes to.
class QWidget;

namespace platform {

// The top-level window never takes the keys: it shows without being activated, the program never
// gives it the focus, and the window manager neither gives it the focus on a click nor chooses it
// as the next window to have the keys when another window closes. Under X, a window that only
// says it takes no input (the input hint of WM_HINTS) but still offers WM_TAKE_FOCUS is asked to
// take the focus all the same and, refusing it, leaves the keys with nobody: the offer is taken
// out of the window's WM_PROTOCOLS each time it is shown. Call before the window shows.
void keepFocusAway(QWidget *window);

} // namespace platform

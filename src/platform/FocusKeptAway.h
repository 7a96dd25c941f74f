#pragma once
// A window the keyboard focus never goes to.
class QWidget;

namespace platform {

// Whether a window kept from the keys takes them once the operator clicks it.
enum class ClickGivesKeys { No, Yes };

// The top-level window never takes the keys: it shows without being activated, the program never
// gives it the focus, and the window manager neither gives it the focus on a click nor chooses it
// as the next window to have the keys when another window closes. Under X, a window that only
// says it takes no input (the input hint of WM_HINTS) but still offers WM_TAKE_FOCUS is asked to
// take the focus all the same and, refusing it, leaves the keys with nobody: the offer is taken
// out of the window's WM_PROTOCOLS each time it is shown. Call before the window shows.
//
// With ClickGivesKeys::Yes a press of a mouse button in the window lets it take the keys and
// activates it, as the operator then works in it; once it loses them (he clicks another window,
// or another window takes them) it refuses them again, so the window manager never hands them
// back to it by itself.
void keepFocusAway(QWidget *window, ClickGivesKeys onClick = ClickGivesKeys::No);

} // namespace platform

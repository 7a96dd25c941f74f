#pragma once
// Key codes, shift states and mouse buttons in the numbering control hosts receive with key and
// mouse events (Enter 13, arrows 37..40, F1 112, letters and digits as their upper-case ASCII).
#include <QtGlobal>
#include <qnamespace.h>

class QKeyEvent;

namespace platform {

inline constexpr short kKeyProcess = 229; // a character an input method or layout produced

// The key code of a key event; kKeyProcess for keys without a code of their own.
short keyCodeOfEvent(const QKeyEvent *e);
// Shift state: 1 Shift, 2 Ctrl, 4 Alt.
short shiftOf(Qt::KeyboardModifiers m);
// Mouse buttons: 1 left, 2 right, 4 middle.
short buttonOf(Qt::MouseButtons b);

} // namespace platform

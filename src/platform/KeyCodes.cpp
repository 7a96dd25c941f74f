/*
 * Translates Qt key, modifier and button values into the numbers control hosts receive, in three
 * stateless functions. A key yields one code, tried as letter or digit, then named key, then
 * function key, with kKeyProcess as the fallback. Modifiers and buttons are combined as bits
 * instead.
 */
#include "KeyCodes.h"

#include <QKeyEvent>

namespace platform {

short keyCodeOfEvent(const QKeyEvent *e)
{
    const int k = e->key();
    // Qt numbers these keys as upper-case ASCII, so the value passes unchanged: A is 65 with or
    // without Shift.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return short(k);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return short(k);
    switch (k) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        break;
    }
    // F5 gives 112 + 4 = 116; F13 and above end as kKeyProcess.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return short(112 + (k - Qt::Key_F1));
    // A character the keyboard layout or an input method produced.
    return kKeyProcess;
}

short shiftOf(Qt::KeyboardModifiers m)
{
    short s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

short buttonOf(Qt::MouseButtons b)
{
    // Left and middle together give 1 | 4 = 5; other buttons add nothing.
    short r = 0;
    if (b & Qt::LeftButton)
        r |= 1;
    if (b & Qt::RightButton)
        r |= 2;
    if (b & Qt::MiddleButton)
        r |= 4;
    return r;
}

} // namespace platform

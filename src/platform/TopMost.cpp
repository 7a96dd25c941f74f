#include "TopMost.h"

#include <QRect>
#include <QWidget>
#include <QWindow>

namespace platform {

void setTopMost(QWidget *w, bool on)
{
    if (!w)
        return;
    QWidget *window = w->window();
    const bool onTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (onTop != on) {
        const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
        if (QWindow *shown = window->windowHandle(); shown && window->isVisible()) {
            // A window on the screen is told in place: re-created, as a change of the widget's
            // flags does it, it would be shown anew and take the keyboard focus from the window
            // the operator works in.
            window->overrideWindowFlags(flags);
            shown->setFlags(flags);
        } else {
            // Changing the flags re-creates the native window: keep the place and size the window
            // was given. A window never placed keeps none: asking for its place (0,0) would take
            // the choice from the window manager and stand it at the screen's corner.
            const QRect geometry = window->geometry();
            const bool placed = window->testAttribute(Qt::WA_Moved);
            window->setWindowFlags(flags);
            if (placed)
                window->setGeometry(geometry);
            else
                window->resize(geometry.size());
        }
    } else if (on && window->isVisible()) {
        window->raise(); // already on top: bring it above the other top windows
    }
}

} // namespace platform

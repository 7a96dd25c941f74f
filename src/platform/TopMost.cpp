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
            // Changing the flags re-creates the native window: keep place and size.
            const QRect geometry = window->geometry();
            window->setWindowFlags(flags);
            window->setGeometry(geometry);
        }
    } else if (on && window->isVisible()) {
        window->raise(); // already on top: bring it above the other top windows
    }
}

} // namespace platform

#include "TopMost.h"

#include <QRect>
#include <QWidget>

namespace platform {

void setTopMost(QWidget *w, bool on)
{
    if (!w)
        return;
    QWidget *window = w->window();
    const bool onTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (onTop != on) {
        // Changing the flags re-creates the native window and hides it: keep place and size.
        const QRect geometry = window->geometry();
        const bool visible = window->isVisible();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        window->setGeometry(geometry);
        if (visible)
            window->show();
    } else if (on && window->isVisible()) {
        window->raise(); // already on top: bring it above the other top windows
    }
}

} // namespace platform

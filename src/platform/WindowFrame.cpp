#include "WindowFrame.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

namespace platform {

QSize windowFrameExtra(QWidget *window)
{
    if (!window->testAttribute(Qt::WA_WState_Created))
        window->winId();
    return (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
}

void keepInWorkArea(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const int x = std::max(work.left(), std::min(frame.left(), work.right() + 1 - frame.width()));
    const int y = std::max(work.top(), std::min(frame.top(), work.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top())
        window->move(window->pos() + QPoint(x - frame.left(), y - frame.top()));
}

} // namespace platform

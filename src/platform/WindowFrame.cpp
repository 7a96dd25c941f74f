#include "WindowFrame.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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

void resizeInsideWorkArea(QWidget *window, const QSize &wanted)
{
    const QSize frame = windowFrameExtra(window);
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize size =
        screen ? wanted.boundedTo(screen->availableGeometry().size() - frame) : wanted;
    window->resize(size);
    // The native window of a hidden widget does not follow its resize: it is given the size as
    // well, so that the size stands as the window's normal size.
    if (QWindow *native = window->windowHandle(); native && !window->isVisible())
        native->resize(size);
}

} // namespace platform

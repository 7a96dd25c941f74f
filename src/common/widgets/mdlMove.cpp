/*
 * Drags a window by the system's own move when that starts, and otherwise through an
 * application-wide event filter that places the window from the cursor's total travel. The filter
 * object ends and deletes itself, so its creator keeps no pointer to it.
 */
#include "mdlMove.h"

#include "platform/TopMost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace common::mdlMove {
namespace {

// Moves a top-level window with the mouse until the left button is released.
class DragFollower : public QObject
{
public:
    DragFollower(QWidget *window, QPoint startCursor)
        : QObject(qApp), window_(window), startCursor_(startCursor), startPos_(window->pos())
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched);
        if (!window_) {
            finish();
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *me = static_cast<QMouseEvent *>(event);
            // The release may go unseen here, so a move without the left button also ends the
            // drag.
            if (!(me->buttons() & Qt::LeftButton)) {
                finish();
                return false;
            }
            const QPoint delta = me->globalPosition().toPoint() - startCursor_;
            // Counted from the start, not from the last event: a window at (40, 20) with the
            // cursor going from (100, 100) to (130, 90) lands at (70, 10).
            window_->move(startPos_ + delta);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            finish();
            return false;
        }
        return false;
    }

private:
    void finish()
    {
        qApp->removeEventFilter(this);
        // Deferred because this runs inside the object's own eventFilter.
        deleteLater();
    }

    QPointer<QWidget> window_;
    QPoint startCursor_;
    QPoint startPos_;
};

} // namespace

void WindowDrag(QWidget *w)
{
    if (!w)
        return;
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QWidget *window = w->window();
    if (QWindow *handle = window->windowHandle(); handle && handle->startSystemMove())
        return;
    new DragFollower(window, QCursor::pos());
}

void FormTopMost(QWidget *w, bool Flag)
{
    platform::setTopMost(w, Flag);
}

} // namespace common::mdlMove

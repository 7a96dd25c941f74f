#include "WindowFrame.h"

#include <algorithm>

#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

QSize windowFrameExtra(QWidget *window)
{
    if (!window->testAttribute(Qt::WA_WState_Created))
        window->winId();
    // The native window knows its frame as soon as the window manager has made it; the widget's
    // own figure may lag until the window next moves.
    if (const QWindow *native = window->windowHandle()) {
        const QMargins m = native->frameMargins();
        return QSize(m.left() + m.right(), m.top() + m.bottom()).expandedTo(QSize(0, 0));
    }
    return (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
}

QRect windowFrameRect(QWidget *window)
{
    if (const QWindow *native = window->windowHandle(); native && window->isVisible())
        return window->geometry().marginsAdded(native->frameMargins());
    return window->frameGeometry();
}

void moveFrameTo(QWidget *window, const QPoint &topLeft)
{
    QWindow *native = window->windowHandle();
    if (!native || !window->isVisible() || window->frameGeometry() == windowFrameRect(window)) {
        window->move(topLeft);
        return;
    }
    // The widget has not yet heard of the frame the manager has made: the window is placed
    // through its native window, which counts that frame. The native window asks for the size the
    // manager last reported, though: where the widget has since been resized and the manager has
    // not yet answered, the client area is placed by the native window's margins instead, so
    // that the resize stands.
    if (native->size() == window->size()) {
        native->setFramePosition(topLeft);
        return;
    }
    const QMargins m = native->frameMargins();
    window->setGeometry(QRect(topLeft + QPoint(m.left(), m.top()), window->size()));
}

void keepInWorkArea(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    const QRect frame = windowFrameRect(window);
    const int x = std::max(work.left(), std::min(frame.left(), work.right() + 1 - frame.width()));
    const int y = std::max(work.top(), std::min(frame.top(), work.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top())
        moveFrameTo(window, QPoint(x, y));
}

namespace {

QSize roomFor(QWidget *window, const QSize &wanted)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? wanted.boundedTo(screen->availableGeometry().size() - windowFrameExtra(window))
                  : wanted;
}

constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

// The frame margins the native window first learns can be wrong: taken from the window tree
// while the manager is still building the frame, they may put the whole frame below and right of
// the client area. The right ones come with the manager's frame extents a moment later. For this
// long after a fit, the window is fitted again when its margins change, at the moments given.
constexpr int kMarginWatchMs = 3000;
constexpr int kMarginChecksMs[] = {100, 500, 1500, kMarginWatchMs};

// Watches one window for its frame: the window's last fit, whether it was made without the
// frame, and the size it gave.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget *window) : QObject(window), window_(window)
    {
        setObjectName(QStringLiteral("platformFrameWatch"));
        window->installEventFilter(this);
        // The native window's events are checked once they have been handled, when the
        // widget's own figures (its frame among them) are current.
        checkTimer_.setSingleShot(true);
        checkTimer_.setInterval(0);
        connect(&checkTimer_, &QTimer::timeout, this, [this] { check(); });
    }

    void record(std::function<void()> fit)
    {
        fit_ = std::move(fit);
        size_ = window_->size();
        pending_ = windowFrameExtra(window_).isNull();
        restoring_ = false;
        watchNative();
        if (pending_) {
            scheduleCheck();
            return;
        }
        margins_ = native_ ? native_->frameMargins() : QMargins();
        marginWatch_ = QDeadlineTimer(kMarginWatchMs);
        for (int ms : kMarginChecksMs)
            QTimer::singleShot(ms, this, [this] { checkMargins(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WinIdChange:
            if (watched == window_)
                watchNative();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            // The widget hears of these once its geometry is current: checked at once (a modal
            // window's loop run from a queued call may hold back the timer until it closes).
            if (pending_ && watched == window_)
                check();
            else if (pending_)
                scheduleCheck();
            else
                checkMargins();
            break;
        case QEvent::Show:
        case QEvent::Expose:
            if (pending_)
                scheduleCheck();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The native window gets the events of the window manager's framing (the widget is not told
    // when only its frame changes).
    void watchNative()
    {
        QWindow *native = window_->windowHandle();
        if (native == native_)
            return;
        if (native_)
            native_->removeEventFilter(this);
        native_ = native;
        if (native_)
            native_->installEventFilter(this);
    }

    void scheduleCheck()
    {
        if (!checkTimer_.isActive())
            checkTimer_.start();
    }

    void check()
    {
        if (!pending_ || !window_->isVisible())
            return;
        if (window_->windowState() & kNotNormal) {
            restoring_ = true;
            return;
        }
        if (windowFrameExtra(window_).isNull())
            return;
        if (restoring_) {
            // Restored from maximised: once at the fit's size, that size is made to fit.
            if (window_->size() != size_)
                return;
            pending_ = false;
            const QSize room = roomFor(window_, size_);
            if (room != window_->size())
                window_->resize(room);
            keepInWorkArea(window_);
            return;
        }
        // Framed while in its normal state: nobody could move it before it had a frame.
        pending_ = false;
        if (fit_)
            fit_();
    }

    // Shortly after a fit made with the frame known: where the native window's frame margins have
    // changed since, the fit was made by wrong ones and is made again.
    void checkMargins()
    {
        if (pending_ || !native_ || marginWatch_.hasExpired() || !window_->isVisible() ||
            (window_->windowState() & kNotNormal))
            return;
        const QMargins now = native_->frameMargins();
        if (now == margins_ || now.isNull())
            return;
        pending_ = true;
        check();
    }

    QWidget *window_;
    QPointer<QWindow> native_;
    std::function<void()> fit_;
    QSize size_;
    bool pending_ = false;
    bool restoring_ = false;
    QTimer checkTimer_;
    QMargins margins_;
    QDeadlineTimer marginWatch_{0};
};

} // namespace

void fitAgainWhenFramed(QWidget *window, std::function<void()> fit)
{
    auto *watch = window->findChild<FrameWatch *>(QStringLiteral("platformFrameWatch"),
                                                  Qt::FindDirectChildrenOnly);
    if (!watch)
        watch = new FrameWatch(window);
    watch->record(std::move(fit));
}

void resizeInsideWorkArea(QWidget *window, const QSize &wanted)
{
    const QSize size = roomFor(window, wanted);
    window->resize(size);
    // The native window of a hidden widget does not follow its resize: it is given the size as
    // well, so that the size stands as the window's normal size.
    if (QWindow *native = window->windowHandle(); native && !window->isVisible())
        native->resize(size);
    fitAgainWhenFramed(window, [window, wanted] {
        resizeInsideWorkArea(window, wanted);
        keepInWorkArea(window);
    });
}

} // namespace platform

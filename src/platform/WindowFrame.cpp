#include "WindowFrame.h"

#include <algorithm>
#include <optional>

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcFrames, "trial.frames", QtWarningMsg)
void noteFramePlaced(QWidget *window, const QPoint &topLeft);
} // namespace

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
    noteFramePlaced(window, topLeft);
    QWindow *native = window->windowHandle();
    if (!native || !window->isVisible() || window->frameGeometry() == windowFrameRect(window)) {
        window->move(topLeft);
        return;
    }
    // The widget has not yet heard of the frame the manager has made: its client area is placed
    // by the frame the native window knows, together with the widget's size, so that a resize
    // the manager has not yet answered stands.
    //
    // Every place is asked for by the client area, never by the frame's corner: X tells the
    // manager which of the two a window's places mean by a hint on the window (its gravity), not
    // with each request, and a busy manager reads that hint only when it comes to the requests,
    // so a hint changed between two requests would have it read both by the last one (a corner
    // asked for at the work area's top taken as the client area's, the title bar above the
    // screen).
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

void stayInWorkArea(QWidget *window)
{
    keepInWorkArea(window);
    fitAgainWhenFramed(window, [window] { keepInWorkArea(window); });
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

// Qt sends no event when only a window's frame changes (the native window merely learns the new
// margins): between the window's own events the margins are looked at, soon after a fit and then
// once a second, for as long as the window lives.
constexpr int kFirstLookMs = 100;
constexpr int kLongestLookMs = 1000;

// How often a fit's client area is asked for again where the manager reports the window elsewhere.
constexpr int kAskAgainAtMost = 4;

// How many of the places and sizes the program asked for are remembered.
constexpr qsizetype kAskedKept = 32;

const QString kWatchName = QStringLiteral("platformFrameWatch");

template <typename T> void remember(QList<T> &list, const T &value)
{
    if (list.contains(value))
        return;
    if (list.size() >= kAskedKept)
        list.removeFirst();
    list.append(value);
}

// Watches a window that a routine sized and placed from its screen's work area (its fit): whenever
// the window manager's frame around it differs from the frame the fit used, however late that is
// (a manager on a busy machine may frame a window long after it showed, or change the frame after
// a first one), the fit is made again, so that title bar and frame come inside the work area.
// Not while the operator has the window elsewhere: a window that the manager last reported at a
// place or size the program never asked for (nor the manager's own change of the frame around a
// place it asked for) has been moved or resized by the operator, and is left as he put it.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget *window) : QObject(window), window_(window)
    {
        setObjectName(kWatchName);
        window->installEventFilter(this);
        // Checked once the event that called for the check has been handled, when the widget's
        // own figures are current.
        checkTimer_.setSingleShot(true);
        checkTimer_.setInterval(0);
        connect(&checkTimer_, &QTimer::timeout, this, [this] { check(); });
        lookTimer_.setSingleShot(true);
        connect(&lookTimer_, &QTimer::timeout, this, [this] {
            check();
            lookTimer_.setInterval(std::min(lookTimer_.interval() * 2, kLongestLookMs));
            lookTimer_.start();
        });
    }

    // The program has just fitted the window by `fit`: the fit to make again from now on.
    void record(std::function<void()> fit)
    {
        fit_ = std::move(fit);
        ++records_;
        watchNative();
        // Where the window was when the fit began is a place the program passed through.
        rememberAsked(reported_);
        size_ = window_->size();
        awaitingRestore_ = window_->windowState() & kNotNormal;
        takeAsFitted();
    }

    // The program put the frame's corner here.
    void framePlaced(const QPoint &topLeft)
    {
        remember(askedCorners_, topLeft);
        placedCorner_ = topLeft;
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
            if (watched == native_ && event->spontaneous())
                reportedByManager(event);
            if (watched == window_ && !event->spontaneous()) {
                // The program's own move or resize (a fit may be under way: checked after it).
                rememberAsked(window_->geometry());
                qCDebug(lcFrames) << window_ << "asked for" << window_->geometry();
                scheduleCheck();
                break;
            }
            [[fallthrough]];
        case QEvent::WindowStateChange:
            // The widget hears of the manager's reports once its geometry is current: checked at
            // once (a modal window's loop run from a queued call may hold back the timer until it
            // closes).
            if (watched == window_ && event->spontaneous())
                check();
            else
                scheduleCheck();
            break;
        case QEvent::Show:
        case QEvent::Expose:
            scheduleCheck();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The native window gets the window manager's reports of where the window is, and learns the
    // frame's margins.
    void watchNative()
    {
        QWindow *native = window_->windowHandle();
        if (native == native_)
            return;
        if (native_)
            native_->removeEventFilter(this);
        native_ = native;
        if (native_) {
            native_->installEventFilter(this);
            reported_ = native_->geometry();
        }
    }

    void scheduleCheck()
    {
        if (!checkTimer_.isActive())
            checkTimer_.start();
    }

    QMargins marginsNow() const { return native_ ? native_->frameMargins() : QMargins(); }

    // A client area the program asked for, and the frame's corner around it by the frame known.
    void rememberAsked(const QRect &client)
    {
        if (client.isEmpty())
            return;
        const QMargins m = marginsNow();
        remember(askedSizes_, client.size());
        remember(askedPlaces_, client.topLeft());
        remember(askedCorners_, client.topLeft() - QPoint(m.left(), m.top()));
    }

    // The fit has been made: the frame it used, and the window as it left it.
    void takeAsFitted()
    {
        margins_ = marginsNow();
        // Placed by its frame's corner, the window's client area lies inside the frame known
        // (the widget hears of a place asked through the native window only from the manager).
        fitted_ = window_->geometry();
        if (placedCorner_)
            fitted_.moveTopLeft(*placedCorner_ + QPoint(margins_.left(), margins_.top()));
        placedCorner_.reset();
        askedAgain_ = 0;
        rememberAsked(fitted_);
        lookTimer_.setInterval(kFirstLookMs);
        lookTimer_.start();
        scheduleCheck();
    }

    void reportedByManager(const QEvent *event)
    {
        if (event->type() == QEvent::Move)
            reported_.moveTopLeft(static_cast<const QMoveEvent *>(event)->pos());
        else
            reported_.setSize(static_cast<const QResizeEvent *>(event)->size());
        qCDebug(lcFrames) << window_ << "reported at" << reported_;
    }

    // Where the manager last reported the window: at a size the program asked for, and with the
    // client area or the frame's corner where the program asked (a manager changing the frame
    // keeps one of them), by the frame the fit used or the one around it now.
    bool whereTheProgramPutIt(const QMargins &now) const
    {
        if (!askedSizes_.contains(reported_.size()))
            return false;
        if (askedPlaces_.contains(reported_.topLeft()))
            return true;
        for (const QMargins &m : {now, margins_})
            if (askedCorners_.contains(reported_.topLeft() - QPoint(m.left(), m.top())))
                return true;
        return false;
    }

    void check()
    {
        if (!fit_ || !native_ || fitting_ || !window_->isVisible())
            return;
        if (window_->windowState() & kNotNormal) {
            // Maximised before it was framed: its size is fitted when it is restored.
            if (margins_.isNull())
                awaitingRestore_ = true;
            return;
        }
        const QMargins now = marginsNow();
        if (now.isNull())
            return; // not framed yet
        if (awaitingRestore_) {
            // Left maximised by the fit, now restored to the fit's size (by the operator, or the
            // manager): from now on the restored window is what is fitted.
            if (window_->size() != size_)
                return;
            awaitingRestore_ = false;
            qCDebug(lcFrames) << window_ << "restored at" << reported_ << "frame" << now;
            fit_ = [this, wanted = size_] { fitRestored(wanted); };
            fitAgain();
            return;
        }
        if (now == margins_) {
            askAgainForFit();
            return;
        }
        // A window fitted before the manager had framed it is fitted again as soon as it has its
        // frame: nobody could move it before. Otherwise a window found elsewhere than the program
        // put it has been moved or resized by the operator (or the manager is maximising it, and
        // says so a moment later): it is left as it is, and judged again when its frame next
        // differs from the fit's.
        if (!margins_.isNull() && !whereTheProgramPutIt(now)) {
            if (!leftToOperator_)
                qCDebug(lcFrames) << window_ << "left to the operator at" << reported_ << "frame"
                                  << now << "fitted by" << margins_;
            leftToOperator_ = true;
            return;
        }
        leftToOperator_ = false;
        qCDebug(lcFrames) << window_ << "fitted again at" << reported_ << "frame" << now
                          << "fitted by" << margins_;
        fitAgain();
    }

    // The manager may answer a fit's requests with a size or place that an earlier request
    // asked for, after the later one (Qt may even send the widget's place with the native window's
    // older size): where it reports the window at a place and size the program asked for, but not
    // those the fit ended with, these are asked for once more, together.
    void askAgainForFit()
    {
        if (reported_ == fitted_ || askedAgain_ >= kAskAgainAtMost || !fitted_.isValid() ||
            !whereTheProgramPutIt(margins_))
            return;
        ++askedAgain_;
        qCDebug(lcFrames) << window_ << "reported at" << reported_ << "asked again for" << fitted_;
        // Place and size in one request, by the client area as every place (see moveFrameTo).
        native_->setGeometry(fitted_);
    }

    void fitAgain()
    {
        const std::function<void()> fit = fit_; // the program's fit records itself anew
        const int records = records_;
        fitting_ = true;
        fit();
        fitting_ = false;
        if (records_ == records)
            takeAsFitted();
    }

    // A restored window at the size `wanted` or as much of it as the work area holds, frame and
    // all, and moved inside the work area: place and size asked for at once, so that the manager
    // cannot take the one without the other.
    void fitRestored(const QSize &wanted)
    {
        const QScreen *screen = window_->screen();
        if (!screen)
            return;
        const QRect work = screen->availableGeometry();
        const QMargins m = marginsNow();
        const QSize room = roomFor(window_, wanted);
        QRect frame = QRect(window_->geometry().topLeft(), room).marginsAdded(m);
        frame.moveLeft(
            std::max(work.left(), std::min(frame.left(), work.right() + 1 - frame.width())));
        frame.moveTop(
            std::max(work.top(), std::min(frame.top(), work.bottom() + 1 - frame.height())));
        const QRect client = frame.marginsRemoved(m);
        qCDebug(lcFrames) << window_ << "restored window fitted to" << client;
        if (client != window_->geometry())
            window_->setGeometry(client);
    }

    QWidget *window_;
    QPointer<QWindow> native_;
    std::function<void()> fit_; // the fit last made
    QMargins margins_;          // the frame it used (none: the window was not framed)
    QSize size_;                // the client size the program's fit gave
    bool awaitingRestore_ = false;
    bool leftToOperator_ = false; // when last judged (for the log)
    bool fitting_ = false;
    std::optional<QPoint> placedCorner_; // where the fit put the frame's corner
    QRect fitted_;                       // the client area the fit ended with
    int askedAgain_ = 0;
    int records_ = 0; // fits the program has recorded
    QRect reported_;  // the client area where the manager last reported it
    QList<QSize> askedSizes_;
    QList<QPoint> askedPlaces_;  // client areas' corners
    QList<QPoint> askedCorners_; // frames' corners
    QTimer checkTimer_;
    QTimer lookTimer_;
};

FrameWatch *watchOf(QWidget *window)
{
    return window->findChild<FrameWatch *>(kWatchName, Qt::FindDirectChildrenOnly);
}

void noteFramePlaced(QWidget *window, const QPoint &topLeft)
{
    if (FrameWatch *watch = watchOf(window))
        watch->framePlaced(topLeft);
}

} // namespace

void fitAgainWhenFramed(QWidget *window, std::function<void()> fit)
{
    FrameWatch *watch = watchOf(window);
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

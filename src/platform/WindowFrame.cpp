#include "WindowFrame.h"

#include <algorithm>
#include <optional>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef TRIAL_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace platform {

namespace {

#ifdef TRIAL_HAVE_XCB
template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The application's connection to the X server it shows its windows on; none on other platforms.
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The property in which the window manager states the frame it has put around a window.
xcb_atom_t frameExtentsAtom(xcb_connection_t *connection)
{
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        static const char name[] = "_NET_FRAME_EXTENTS";
        const XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name),
                                  nullptr),
            &std::free);
        if (reply)
            atom = reply->atom;
    }
    return atom;
}

// Whether the window manager running now states its frames in that property.
bool managerStatesFrames(xcb_connection_t *connection, xcb_atom_t extents)
{
    static const char name[] = "_NET_SUPPORTED";
    const XcbReply<xcb_intern_atom_reply_t> supported(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name),
                              nullptr),
        &std::free);
    if (!supported)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, root, supported->atom, XCB_ATOM_ATOM, 0, 1024),
            nullptr),
        &std::free);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    return std::find(atoms, atoms + reply->value_len, extents) != atoms + reply->value_len;
}

// The frame the window manager says it has put around the native window: null margins while it
// has not framed the window yet; nothing where the manager does not say (or this is no X server).
std::optional<QMargins> managerFrameExtents(const QWindow *native)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !native->handle())
        return std::nullopt;
    const xcb_atom_t atom = frameExtentsAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(native->winId()), atom,
                                                XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && reply->value_len == 4) {
        // left, right, top, bottom
        const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    if (managerStatesFrames(connection, atom))
        return QMargins();
    return std::nullopt;
}

// Whether an X event tells that the manager's frame around the window `id` has changed.
bool isFrameChange(const QByteArray &eventType, void *message, WId id)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
    xcb_connection_t *connection = x11Connection();
    return connection && notify->window == xcb_window_t(id) &&
           notify->atom == frameExtentsAtom(connection);
}
#else
bool isFrameChange(const QByteArray &, void *, WId)
{
    return false;
}
#endif

// The native window's frame margins as the window manager reports them now. Qt reads its own
// figure again only when the window is next configured, so that figure can lag behind a frame
// the manager made or changed later.
QMargins frameMarginsNow(const QWindow *native)
{
#ifdef TRIAL_HAVE_XCB
    if (const std::optional<QMargins> extents = managerFrameExtents(native))
        return *extents;
#endif
    return native->frameMargins();
}

void noteFramePlaced(QWidget *window, const QPoint &topLeft);

} // namespace

QSize windowFrameExtra(QWidget *window)
{
    if (!window->testAttribute(Qt::WA_WState_Created))
        window->winId();
    // The native window knows its frame as soon as the window manager has made it; the widget's
    // own figure may lag until the window next moves.
    if (const QWindow *native = window->windowHandle()) {
        const QMargins m = frameMarginsNow(native);
        return QSize(m.left() + m.right(), m.top() + m.bottom()).expandedTo(QSize(0, 0));
    }
    return (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
}

QRect windowFrameRect(QWidget *window)
{
    if (const QWindow *native = window->windowHandle(); native && window->isVisible())
        return window->geometry().marginsAdded(frameMarginsNow(native));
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
    // not yet answered, the client area is placed by the frame's margins instead, so that the
    // resize stands.
    noteFramePlaced(window, topLeft);
    if (native->size() == window->size()) {
        native->setFramePosition(topLeft);
        return;
    }
    const QMargins m = frameMarginsNow(native);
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

const QString kWatchName = QStringLiteral("platformFrameWatch");

// Watches one window that a routine sized and placed from its screen's work area (its fit) for
// the frame the window manager puts around it, which may come or change at any time: a manager
// on a busy machine may state the real frame long after the window showed, and Qt sends no event
// when only the frame changes. The manager's frame-extents property tells it; the window's own
// moves and resizes are checked as well (they also carry the frame on other platforms).
class FrameWatch : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit FrameWatch(QWidget *window) : QObject(window), window_(window)
    {
        setObjectName(kWatchName);
        window->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Checked once the event that called for the check has been handled, when the widget's
        // own figures are current.
        checkTimer_.setSingleShot(true);
        checkTimer_.setInterval(0);
        connect(&checkTimer_, &QTimer::timeout, this, [this] { check(); });
    }

    ~FrameWatch() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    // The fit has just been made: from now on it is made again whenever the window's frame
    // differs from the one it used, until the operator moves or resizes the window.
    void record(std::function<void()> fit)
    {
        fit_ = std::move(fit);
        watchNative();
        takeAsFitted();
        if (window_->windowState() & kNotNormal)
            phase_ = Phase::AwaitingRestore;
        else if (margins_.isNull())
            phase_ = Phase::AwaitingFrame;
        scheduleCheck();
    }

    // The fit put the frame's corner here through the native window, before the widget heard
    // of it.
    void framePlaced(const QPoint &topLeft) { placedFrame_ = topLeft; }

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
            [[fallthrough]];
        case QEvent::WindowStateChange:
            // The widget hears of these once its geometry is current: checked at once (a modal
            // window's loop run from a queued call may hold back the timer until it closes).
            if (watched == window_)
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

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (native_ && isFrameChange(eventType, message, native_->winId()))
            scheduleCheck();
        return false;
    }

private:
    enum class Phase {
        AwaitingFrame,   // fitted before the manager had framed the window
        AwaitingRestore, // maximised or minimised since the fit: fitted when first restored
        Watching,        // fitted by the frame the manager states
        LeftToOperator,  // moved or resized by the operator since the fit
    };

    // The native window gets the events of the window manager's framing and its reports of
    // where the window is.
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

    // What the window is right after a fit: the frame it was fitted by, its size and where its
    // frame's corner was put. It counts as settled there once the manager reports it so (the
    // fit's requests may still be on their way).
    void takeAsFitted()
    {
        margins_ = native_ ? frameMarginsNow(native_) : QMargins();
        size_ = window_->size();
        fittedFrame_ = placedFrame_.value_or(windowFrameRect(window_).topLeft());
        placedFrame_.reset();
        settled_ = whereTheFitPutIt(margins_);
        phase_ = Phase::Watching;
    }

    // The manager has told where the window is now. Once it reports the window where the fit put
    // it, the fit's requests have been answered: from then on, a window found elsewhere when the
    // frame changes has been moved or resized by the operator. (While the manager changes the
    // frame it may report the window moved before it states the new frame: a report is judged
    // only together with the frame.)
    void reportedByManager(const QEvent *event)
    {
        if (event->type() == QEvent::Move)
            reported_.moveTopLeft(static_cast<const QMoveEvent *>(event)->pos());
        else
            reported_.setSize(static_cast<const QResizeEvent *>(event)->size());
        if (phase_ == Phase::Watching && !fitting_ && whereTheFitPutIt(margins_))
            settled_ = true;
    }

    void check()
    {
        if (!fit_ || !native_ || fitting_ || phase_ == Phase::LeftToOperator ||
            !window_->isVisible())
            return;
        if (window_->windowState() & kNotNormal) {
            if (phase_ == Phase::AwaitingFrame)
                phase_ = Phase::AwaitingRestore;
            return;
        }
        const QMargins now = frameMarginsNow(native_);
        if (now.isNull())
            return; // not framed yet
        switch (phase_) {
        case Phase::AwaitingFrame:
            // Framed in its normal state: nobody could move it before it had a frame.
            fitAgain();
            break;
        case Phase::AwaitingRestore:
            if (window_->size() == size_)
                fitRestoredWindow();
            break;
        case Phase::Watching:
            // A frame other than the fit's calls for the fit again, unless the operator has put
            // the window elsewhere since.
            if (now == margins_)
                break;
            if (!settled_ || whereTheFitPutIt(now))
                fitAgain();
            else
                phase_ = Phase::LeftToOperator;
            break;
        case Phase::LeftToOperator:
            break;
        }
    }

    // The window as the manager last reported it, at the fit's size with the frame's corner
    // where the fit put it (`frame` being the frame around it now): a manager changing the
    // frame keeps either the frame's corner or the client area's.
    bool whereTheFitPutIt(const QMargins &frame) const
    {
        const auto corner = [this](const QMargins &m) {
            return reported_.topLeft() - QPoint(m.left(), m.top());
        };
        return reported_.size() == size_ &&
               (corner(frame) == fittedFrame_ || corner(margins_) == fittedFrame_);
    }

    void fitAgain()
    {
        const std::function<void()> fit = fit_; // the fit records itself anew
        fitting_ = true;
        fit();
        fitting_ = false;
    }

    // Restored from maximised at the fit's size: that size is made to fit the work area, frame
    // and all, and the window is kept inside it.
    void fitRestoredWindow()
    {
        fitting_ = true;
        const QSize room = roomFor(window_, size_);
        if (room != window_->size())
            window_->resize(room);
        keepInWorkArea(window_);
        fitting_ = false;
        takeAsFitted();
    }

    QWidget *window_;
    QPointer<QWindow> native_;
    std::function<void()> fit_;
    Phase phase_ = Phase::Watching;
    QMargins margins_;   // the frame the last fit used
    QSize size_;         // the client size it gave
    QPoint fittedFrame_; // where it put the frame's corner
    std::optional<QPoint> placedFrame_;
    QRect reported_;       // the client area where the manager last reported it
    bool settled_ = false; // reported where the fit put it
    bool fitting_ = false;
    QTimer checkTimer_;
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

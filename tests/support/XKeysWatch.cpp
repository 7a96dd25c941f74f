/*
 * Turns X events into failures, a log and key counts per process. prepare() looks up the atoms,
 * selects events on the root and on the windows already there, opens the wake pipe and starts the
 * clock; run() relies on all of these, then handles events until it is told to stop, asking for
 * the focus after each one. Windows are matched to guarded processes by pid, where a manager's
 * frame counts as belonging to the window inside it. The test's thread and the watching thread
 * meet only in the fields under State::lock, which the public methods take and copy from.
 */
#include "XKeysWatch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <xcb/xcb.h>

#include <cstdlib>
#include <mutex>

#include <poll.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Between two events the focus is asked for at least this often.
constexpr int kPollMs = 5;
// Failures kept (the rest are counted) and log lines kept.
constexpr int kMaxFailures = 20;
// Both limits keep the earliest entries: once the log is full, later lines are dropped.
constexpr int kMaxLog = 400;

// Structure events report mapping, unmapping and destruction, property events a change of hints. X
// lets several clients select key presses on one window, so watching them does not take them from
// the program.
constexpr std::uint32_t kWatchedEvents = XCB_EVENT_MASK_FOCUS_CHANGE |
                                         XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                         XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_KEY_PRESS;

const char *focusDetail(std::uint8_t detail)
{
    switch (detail) {
    case XCB_NOTIFY_DETAIL_ANCESTOR:
        return "ancestor";
    case XCB_NOTIFY_DETAIL_VIRTUAL:
        return "virtual";
    case XCB_NOTIFY_DETAIL_INFERIOR:
        return "inferior";
    case XCB_NOTIFY_DETAIL_NONLINEAR:
        return "nonlinear";
    case XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL:
        return "nonlinear virtual";
    case XCB_NOTIFY_DETAIL_POINTER:
        return "pointer";
    case XCB_NOTIFY_DETAIL_POINTER_ROOT:
        return "pointer root";
    default:
        return "none";
    }
}

} // namespace

// The mutex covers the first group of fields alone. It is not recursive, so code that holds it
// must not call isGuarded(), fail() or note().
struct XKeysWatch::State
{
    // Shared with the test's thread.
    mutable std::mutex lock;
    QSet<qint64> guarded;
    QStringList failures;
    // Failures past kMaxFailures, which failures() reports as one closing line.
    int failuresLeftOut = 0;
    // Presses by process; those to a window whose process is unknown gather under 0.
    QHash<qint64, int> keys;
    QStringList log;

    // The watching thread's own.
    QElapsedTimer clock;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = 0, wmProtocols = 0, takeFocus = 0;
    // Holds nonzero pids only, so that a window without one yet is looked up again.
    QHash<xcb_window_t, qint64> pids; // known processes of windows
    QSet<xcb_window_t> mapped;
    // No window has this id, so the first answer from the server counts as a change and is logged
    // and checked. The same holds for active.
    xcb_window_t focus = 0xFFFFFFFF; // as last asked
    xcb_window_t active = 0xFFFFFFFF;

    QString now() const { return QString::number(double(clock.nsecsElapsed()) / 1e6, 'f', 1); }

    // An unknown process (0) is not guarded, whatever the set holds.
    bool isGuarded(qint64 pid) const
    {
        const std::lock_guard<std::mutex> held(lock);
        return pid > 0 && guarded.contains(pid);
    }
    // Writes its log line itself instead of calling note(), which would lock the mutex a second
    // time. The 21st failure only raises failuresLeftOut, but still gets a log line while there is
    // room.
    void fail(const QString &what)
    {
        const std::lock_guard<std::mutex> held(lock);
        if (failures.size() < kMaxFailures)
            failures << QStringLiteral("at %1 ms: %2").arg(now(), what);
        else
            ++failuresLeftOut;
        if (log.size() < kMaxLog)
            log << QStringLiteral("%1 ms FAILURE %2").arg(now(), what);
    }
    void note(const QString &what)
    {
        const std::lock_guard<std::mutex> held(lock);
        if (log.size() < kMaxLog)
            log << QStringLiteral("%1 ms %2").arg(now(), what);
    }
};

XKeysWatch::XKeysWatch(QString display)
    : XWatch(std::move(display), QStringLiteral("the keys")), state_(new State)
{
}

// The thread uses state_ and the pipe, so it is stopped before either goes. Leaving this to the
// base's destructor would be too late: by then the members and overrides of this class are gone.
XKeysWatch::~XKeysWatch()
{
    stop();
    for (int fd : wake_)
        if (fd >= 0)
            ::close(fd);
}

// A byte in the pipe ends the poll() in run() early. run() does not read it back, so each later
// poll() returns at once too, which suits only a loop about to end. A failed write costs little,
// as poll() gives up after kPollMs anyway.
void XKeysWatch::wake()
{
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &wake, 1);
}

namespace {

// The window may be gone by the time it is asked about; the list is then empty. The ids lie inside
// the reply, so they are copied out before it is released.
QList<xcb_window_t> childrenOf(xcb_connection_t *c, xcb_window_t w)
{
    QList<xcb_window_t> children;
    const XReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree)
        return children;
    const xcb_window_t *ids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        children << ids[i];
    return children;
}

} // namespace

bool XKeysWatch::prepare(QString *why)
{
    State &s = *state_;
    xcb_connection_t *c = connection();
    s.root = root();
    s.activeWindow = atomNamed(c, "_NET_ACTIVE_WINDOW");
    s.wmProtocols = atomNamed(c, "WM_PROTOCOLS");
    s.takeFocus = atomNamed(c, "WM_TAKE_FOCUS");
    // New top-level windows (the programs' own, the manager's frames) and the active window
    // through the root window; the windows already there, down to the programs' windows inside
    // the frames, directly.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                     XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE;
    // Selected before the tree is read: a window made in between then arrives as a create event
    // instead of being missed by both.
    xcb_change_window_attributes(c, s.root, XCB_CW_EVENT_MASK, &rootEvents);
    QList<xcb_window_t> level = childrenOf(c, s.root);
    // Covers the root's children and the two levels below them.
    for (int depth = 0; depth < 3 && !level.isEmpty(); ++depth) {
        QList<xcb_window_t> below;
        for (xcb_window_t w : level) {
            xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &kWatchedEvents);
            below += childrenOf(c, w);
        }
        level = below;
    }
    xcb_flush(c);
    if (::pipe(wake_) != 0) {
        *why = QStringLiteral("the watch of the keys could not make its pipe");
        return false;
    }
    s.clock.start();
    return true;
}

// Guard a process before its windows appear: a focus or active window already noted is not checked
// again until it changes, and an offer not until the window maps again or changes its hints.
void XKeysWatch::guard(qint64 pid)
{
    const std::lock_guard<std::mutex> held(state_->lock);
    state_->guarded.insert(pid);
}

// With 23 failures this gives the first 20 and "(and 3 more)".
QStringList XKeysWatch::failures() const
{
    const std::lock_guard<std::mutex> held(state_->lock);
    QStringList all = state_->failures;
    if (state_->failuresLeftOut > 0)
        all << QStringLiteral("(and %1 more)").arg(state_->failuresLeftOut);
    return all;
}

// Gives 0 for a process without presses. A press to a process already guarded becomes a failure
// and is not counted here.
int XKeysWatch::keysDeliveredTo(qint64 pid) const
{
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->keys.value(pid);
}

QStringList XKeysWatch::log() const
{
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->log;
}

void XKeysWatch::run()
{
    State &s = *state_;
    xcb_connection_t *c = connection();

    // The process that made a window: its own _NET_WM_PID, else that of a window inside it (a
    // frame of the manager holds the program's window).
    const auto pidOf = [&](xcb_window_t w) -> qint64 {
        // 0 (none) and 1 (PointerRoot) are values the focus can have without being windows to
        // query.
        if (w <= 1 || w == s.root)
            return 0;
        if (const auto known = s.pids.constFind(w); known != s.pids.constEnd())
            return *known;
        qint64 pid = processOf(w);
        QList<xcb_window_t> level{w};
        // Looks at the children, then the grandchildren, and takes the first process found.
        for (int depth = 0; pid == 0 && depth < 2 && !level.isEmpty(); ++depth) {
            QList<xcb_window_t> below;
            for (xcb_window_t child : level)
                below += childrenOf(c, child);
            for (xcb_window_t child : below)
                if (pid == 0)
                    pid = processOf(child);
            level = below;
        }
        // (Not known yet, perhaps: a window gets its process only after it is made.)
        if (pid != 0)
            s.pids.insert(w, pid);
        return pid;
    };
    const auto describe = [&](xcb_window_t w) -> QString {
        if (w == 0)
            return QStringLiteral("no window");
        if (w == 1)
            return QStringLiteral("the window under the pointer (PointerRoot)");
        if (w == s.root)
            return QStringLiteral("the root window");
        return QStringLiteral("window 0x%1 \"%2\" (process %3)")
            .arg(w, 0, 16)
            .arg(titleOf(w))
            .arg(pidOf(w));
    };
    // A guarded program's window, when mapped, refuses the focus: its input hint off, no
    // WM_TAKE_FOCUS. (The manager's frame around it states nothing.)
    const auto checkOffer = [&](xcb_window_t w, const char *when) {
        // processOf() on purpose: pidOf() would give a frame the process of the window inside it,
        // and the frame, having no hints, would then count as asking for input.
        if (!s.isGuarded(processOf(w)))
            return;
        bool input = true; // (a window that states no input hint is given the focus)
        const XReply<xcb_get_property_reply_t> hints(xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr));
        // The first word holds the flags, whose bit 0 says that the second word, the input hint,
        // is set. Flags 1 with input 0 refuses the focus; flags 2 with input 0 states no input
        // hint, so input stays true. Both words must be there, hence 8 bytes.
        if (hints && hints->format == 32 && xcb_get_property_value_length(hints.get()) >= 8) {
            const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(hints.get()));
            input = !(v[0] & 1u) || v[1] != 0;
        }
        bool offered = false;
        const XReply<xcb_get_property_reply_t> protocols(xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, s.wmProtocols, XCB_ATOM_ATOM, 0, 64), nullptr));
        if (protocols && protocols->format == 32) {
            const auto *atoms =
                static_cast<const xcb_atom_t *>(xcb_get_property_value(protocols.get()));
            // The length is in bytes, and an atom takes four.
            const int n = xcb_get_property_value_length(protocols.get()) / 4;
            for (int i = 0; i < n; ++i)
                offered = offered || atoms[i] == s.takeFocus;
        }
        QStringList offers;
        if (input)
            offers << QStringLiteral("its input hint on");
        if (offered)
            offers << QStringLiteral("WM_TAKE_FOCUS offered");
        if (!offers.isEmpty())
            s.fail(QStringLiteral("%1 %2 with %3")
                       .arg(describe(w), QString::fromLatin1(when),
                            offers.join(QStringLiteral(" and "))));
    };
    const auto checkFocus = [&] {
        const XReply<xcb_get_input_focus_reply_t> reply(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        // Only a change goes further, so a focus that rests on a guarded window through many polls
        // makes one failure here, not one every few milliseconds.
        if (!reply || reply->focus == s.focus)
            return;
        s.focus = reply->focus;
        s.note(QStringLiteral("the focus is on ") + describe(s.focus));
        if (s.isGuarded(pidOf(s.focus)))
            s.fail(describe(s.focus) + QStringLiteral(" has the keyboard focus"));
    };
    const auto checkActive = [&] {
        const XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, s.root, s.activeWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
        // A missing or unreadable property counts as no active window.
        xcb_window_t active = 0;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4)
            active = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
        if (active == s.active)
            return;
        s.active = active;
        s.note(QStringLiteral("the active window is ") + describe(active));
        if (s.isGuarded(pidOf(active)))
            s.fail(describe(active) + QStringLiteral(" is the active window"));
    };

    const auto handle = [&](xcb_generic_event_t *e) {
        // The top bit marks events sent by another client with SendEvent; without it both sorts
        // reach the same case.
        switch (e->response_type & 0x7F) {
        case XCB_CREATE_NOTIFY: {
            const auto *ev = reinterpret_cast<xcb_create_notify_event_t *>(e);
            // The selection belongs to the window and stays with it when the manager moves it into
            // a frame.
            xcb_change_window_attributes(c, ev->window, XCB_CW_EVENT_MASK, &kWatchedEvents);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *ev = reinterpret_cast<xcb_map_notify_event_t *>(e);
            // One mapping can be reported twice, through the root and through the window itself;
            // the set keeps it to one check. Override-redirect windows such as menus bypass the
            // manager, so their hints are not checked.
            if (!ev->override_redirect && !s.mapped.contains(ev->window)) {
                s.mapped.insert(ev->window);
                checkOffer(ev->window, "mapped");
            }
            break;
        }
        case XCB_UNMAP_NOTIFY:
            s.mapped.remove(reinterpret_cast<xcb_unmap_notify_event_t *>(e)->window);
            break;
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t w = reinterpret_cast<xcb_destroy_notify_event_t *>(e)->window;
            s.mapped.remove(w);
            // The server may give the id to a new window, perhaps of another process.
            s.pids.remove(w);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *ev = reinterpret_cast<xcb_property_notify_event_t *>(e);
            if (ev->window == s.root && ev->atom == s.activeWindow)
                checkActive();
            else if (s.mapped.contains(ev->window) &&
                     (ev->atom == XCB_ATOM_WM_HINTS || ev->atom == s.wmProtocols))
                checkOffer(ev->window, "changed its hints while mapped,");
            break;
        }
        case XCB_FOCUS_IN: {
            const auto *ev = reinterpret_cast<xcb_focus_in_event_t *>(e);
            // Catches a focus that has moved on again before checkFocus() can ask for it.
            s.note(QStringLiteral("focus in (%1) %2")
                       .arg(QString::fromLatin1(focusDetail(ev->detail)), describe(ev->event)));
            if (s.isGuarded(pidOf(ev->event)))
                s.fail(QStringLiteral("the keyboard focus entered %1 (%2)")
                           .arg(describe(ev->event), QString::fromLatin1(focusDetail(ev->detail))));
            break;
        }
        case XCB_KEY_PRESS: {
            const auto *ev = reinterpret_cast<xcb_key_press_event_t *>(e);
            const qint64 pid = pidOf(ev->event);
            s.note(QStringLiteral("key %1 to %2").arg(ev->detail).arg(describe(ev->event)));
            if (s.isGuarded(pid)) {
                s.fail(QStringLiteral("a key (code %1) was delivered to %2")
                           .arg(ev->detail)
                           .arg(describe(ev->event)));
            } else {
                // Locked only around the count, since isGuarded(), note() and fail() take the lock
                // themselves.
                const std::lock_guard<std::mutex> held(s.lock);
                ++s.keys[pid];
            }
            break;
        }
        default:
            break;
        }
    };

    // The window active at the start may bring no property event, so it is asked for once.
    checkActive();
    while (!stopping()) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            handle(e);
            // xcb hands over events allocated with malloc, to be freed by the caller.
            std::free(e);
            checkFocus();
        }
        // xcb_poll_for_event() returns null for a lost connection as well as for an empty queue,
        // so the two are told apart here.
        if (xcb_connection_has_error(c)) {
            s.fail(QStringLiteral("the watch lost its connection to the X server"));
            return;
        }
        checkFocus();
        xcb_flush(c);
        // Events read in along with the focus reply wait in xcb's own queue and do not make the
        // descriptor readable; the timeout keeps them from waiting longer than kPollMs.
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        ::poll(fds, 2, kPollMs);
    }
}

} // namespace testsupport

/*
 * Watches the windows of other programs on an X display and records those that come to stand
 * outside the work area. prepare() fetches the root, screen and atoms that run() then uses to look
 * at the listed windows again and again. A place is judged once, when the window has kept it long
 * enough, when it disappears from there, or when settleNow() asks; a place left sooner for another
 * is not judged. The results lie in State, whose lock the getters and run() share, so a test can
 * read them while the watch goes on.
 */
#include "XFramesWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>

#include <xcb/xcb.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace testsupport {

namespace {

// How often the windows are looked at.
constexpr auto kLookEvery = std::chrono::milliseconds(15);
// A place a window keeps this long is where it stands, even if the program moves it later (long:
// a busy machine may hold a program back for seconds before it fits a window it showed).
constexpr qint64 kStandsAfterMs = 10000;

QString describe(const QRect &r)
{
    // Size first, then position: a rectangle 800 wide and 600 high at (10, 20) gives
    // "800x600+10+20".
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString programOf(qint64 pid)
{
    // The process may have ended by now, or its id may be unknown; the open then fails and the
    // general name below stands in. The kernel ends the name with a newline, hence the trimming.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    const QString name = comm.open(QIODevice::ReadOnly)
                             ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                             : QString();
    return name.isEmpty() ? QStringLiteral("a program") : name;
}

// Where a window is, as the server and the manager say now.
struct Place
{
    bool shown = false; // viewable and framed
    bool maximised = false;
    QRect client, frame;
    bool operator==(const Place &o) const
    {
        return shown == o.shown && maximised == o.maximised && client == o.client &&
               frame == o.frame;
    }
};

// What the thread remembers of one window between looks. The entry goes when the window leaves the
// manager's list.
struct Watched
{
    qint64 pid = 0;
    QString program;
    QString title;
    Place place;
    QElapsedTimer since; // since the place changed
    bool judged = false; // the place has been held to the work area
    // Already counted in seenCount. Unlike `judged` it outlasts a move, so a window judged at
    // three places adds three lines to State::seen but one to the count.
    bool seen = false;
};

} // namespace

struct XFramesWatch::State
{
    // Guards the lists and the count down to `shown`; the fields after those are used without it.
    mutable std::mutex lock;
    // `failures` keeps every different failure, `pending` only those not yet fetched by
    // takeFailures().
    QStringList failures, pending, seen;
    QList<XFramesWatch::Shown> seenPlaces; // beside `seen`, line by line
    int seenCount = 0;
    QList<XFramesWatch::Shown> shown;

    // The watching thread's own.
    xcb_window_t root = 0;
    QRect screen;
    xcb_atom_t clientList = 0, extents = 0, workArea = 0, wmState = 0, maximisedVert = 0,
               maximisedHorz = 0;
    QHash<xcb_window_t, Watched> windows;
    QSet<xcb_window_t> ignored; // the test's own windows
};

XFramesWatch::XFramesWatch(QString display)
    : XWatch(std::move(display), QStringLiteral("the frames")), state_(new State)
{
}

XFramesWatch::~XFramesWatch()
{
    // run() works on state_ until it is told to stop, so the thread must end before the members
    // are destroyed.
    stop();
}

bool XFramesWatch::prepare(QString *)
{
    State &s = *state_;
    xcb_connection_t *c = connection();
    s.root = root();
    s.screen = QRect(QPoint(0, 0), screenSize());
    s.clientList = atomNamed(c, "_NET_CLIENT_LIST");
    s.extents = atomNamed(c, "_NET_FRAME_EXTENTS");
    s.workArea = atomNamed(c, "_NET_WORKAREA");
    s.wmState = atomNamed(c, "_NET_WM_STATE");
    s.maximisedVert = atomNamed(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    s.maximisedHorz = atomNamed(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    return true;
}

QList<XFramesWatch::Shown> XFramesWatch::shownNow() const
{
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->shown;
}

QStringList XFramesWatch::seen() const
{
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->seen;
}

// `from` is an index into the lines of seen(), such as its size at an earlier moment. seenCount()
// does not serve for this, as it counts a window once however many places it was judged at.
QList<XFramesWatch::Shown> XFramesWatch::seenSince(qsizetype from) const
{
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->seenPlaces.mid(from);
}

int XFramesWatch::seenCount() const
{
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->seenCount;
}

QStringList XFramesWatch::failures() const
{
    const std::lock_guard<std::mutex> held(state_->lock);
    return state_->failures;
}

// Hands over each failure once; failures() still returns them all afterwards.
QStringList XFramesWatch::takeFailures()
{
    const std::lock_guard<std::mutex> held(state_->lock);
    return std::exchange(state_->pending, {});
}

// Has the places held at the next look judged without the usual wait. Returns when run() has
// finished such a look and cleared the flag, or when the thread no longer runs.
void XFramesWatch::settleNow()
{
    settle_ = true;
    // The next look of the thread takes it.
    while (settle_ && running())
        std::this_thread::sleep_for(kLookEvery);
}

void XFramesWatch::run()
{
    State &s = *state_;
    xcb_connection_t *c = connection();
    const qint64 ownPid = QCoreApplication::applicationPid();

    // Records the place in `w` and holds it to the work area. It takes the lock itself, so it must
    // not be called with the lock held.
    const auto judge = [&s](xcb_window_t id, Watched &w, const QRect &work) {
        w.judged = true;
        const QString where =
            QStringLiteral("%1 (process %2): window %3 \"%4\", frame %5 (client area %6%7)")
                .arg(w.program)
                .arg(w.pid)
                .arg(id)
                .arg(w.title, describe(w.place.frame), describe(w.place.client),
                     w.place.maximised ? QStringLiteral(", maximised") : QString());
        const std::lock_guard<std::mutex> held(s.lock);
        if (!w.seen) {
            w.seen = true;
            ++s.seenCount;
        }
        s.seen << where;
        s.seenPlaces << Shown{id, w.pid, w.program, w.title, w.place.frame};
        // A maximised window fills the work area as the manager lays it out, which may put the
        // borders beyond the screen's edges: its client area must be inside.
        if (work.contains(w.place.maximised ? w.place.client : w.place.frame))
            return;
        QStringList what{
            QStringLiteral("its %1 is not inside the work area %2")
                .arg(w.place.maximised ? QStringLiteral("client area") : QStringLiteral("frame"),
                     describe(work))};
        // A client area that starts at the screen's top row, y = 0, leaves no row above it for a
        // title bar, hence <= here but < for the frame.
        if (w.place.frame.top() < s.screen.top() || w.place.client.top() <= s.screen.top())
            what << QStringLiteral("its title bar is above the screen");
        const QString failure = where + QStringLiteral(": ") + what.join(QStringLiteral(", "));
        // The text holds the window, title and place, so the same window failing again at the same
        // place is reported once.
        if (!s.failures.contains(failure)) {
            s.failures << failure;
            s.pending << failure;
        }
    };

    while (!stopping()) {
        // Read once per look: a request that comes in during this look is left for the next one,
        // which then covers all windows.
        const bool settling = settle_;
        // The whole screen serves when the manager names no work area. The property has four
        // numbers for each desktop; the first four are used.
        QRect work = s.screen;
        if (const QList<std::uint32_t> area = cardinals(c, s.root, s.workArea, XCB_ATOM_CARDINAL);
            area.size() >= 4)
            work = QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
        QSet<xcb_window_t> listed;
        // The hash of windows has no useful order, so the manager's order is kept here for the
        // list of shown windows.
        QList<xcb_window_t> order;
        for (const std::uint32_t id : cardinals(c, s.root, s.clientList, XCB_ATOM_WINDOW)) {
            if (s.ignored.contains(id))
                continue;
            if (!s.windows.contains(id)) {
                const qint64 pid = processOf(id);
                if (pid == ownPid) {
                    s.ignored.insert(id);
                    continue;
                }
                Watched w;
                w.pid = pid;
                w.program = programOf(w.pid);
                w.since.start();
                s.windows.insert(id, w);
            }
            listed.insert(id);
            order << id;
        }
        for (auto it = s.windows.begin(); it != s.windows.end();) {
            Watched &w = it.value();
            // Stays at its defaults unless the window is listed, viewable and framed. Unshown
            // places thus compare equal, and a window that vanishes counts as a change from its
            // last shown place.
            Place now;
            if (listed.contains(it.key())) {
                // A window can be destroyed between the listing and these requests; the reply is
                // then null and the window counts as not shown.
                const XReply<xcb_get_window_attributes_reply_t> attributes(
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, it.key()),
                                                    nullptr));
                const XReply<xcb_get_geometry_reply_t> geometry(
                    xcb_get_geometry_reply(c, xcb_get_geometry(c, it.key()), nullptr));
                // The geometry's own position is relative to the parent, which may be the
                // manager's frame, so the origin is translated to the root window.
                const XReply<xcb_translate_coordinates_reply_t> origin(
                    xcb_translate_coordinates_reply(
                        c, xcb_translate_coordinates(c, it.key(), s.root, 0, 0), nullptr));
                const QList<std::uint32_t> frame =
                    cardinals(c, it.key(), s.extents, XCB_ATOM_CARDINAL);
                if (attributes && geometry && origin && frame.size() == 4 &&
                    attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
                    now.shown = true;
                    now.client =
                        QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
                    // The extents come as left, right, top, bottom. With 1, 1, 20, 5 a client area
                    // of 800x600+100+100 gets the frame 802x625+99+80.
                    now.frame = now.client.adjusted(-int(frame[0]), -int(frame[2]), int(frame[1]),
                                                    int(frame[3]));
                    const QList<std::uint32_t> states =
                        cardinals(c, it.key(), s.wmState, XCB_ATOM_ATOM);
                    // A window maximised in one direction only is still judged by its frame.
                    now.maximised =
                        states.contains(s.maximisedVert) && states.contains(s.maximisedHorz);
                }
                if (now.shown) {
                    // An empty title does not replace the last one known, so reports can still
                    // name the window.
                    const QString title = titleOf(it.key());
                    if (!title.isEmpty())
                        w.title = title;
                }
            }
            if (!(now == w.place)) {
                // The place it leaves is where it stood when it goes (unmapped or gone); one it
                // leaves for another is where it stood only when it kept it a while.
                if (w.place.shown && !w.judged && !now.shown)
                    judge(it.key(), w, work);
                // Must follow the judging above, which reads the old place from `w`. The wait
                // starts anew with each change.
                w.place = now;
                w.since.restart();
                w.judged = false;
            } else if (w.place.shown && !w.judged &&
                       (settling || w.since.elapsed() >= kStandsAfterMs)) {
                judge(it.key(), w, work);
            }
            if (!listed.contains(it.key()))
                it = s.windows.erase(it);
            else
                ++it;
        }
        QList<Shown> shown;
        for (const xcb_window_t id : order)
            if (const auto it = s.windows.constFind(id); it != s.windows.cend() && it->place.shown)
                shown << Shown{id, it->pid, it->program, it->title, it->place.frame};
        {
            const std::lock_guard<std::mutex> held(s.lock);
            s.shown = shown;
        }
        // Cleared only after the results are stored, so that the caller of settleNow() finds them
        // when it returns.
        if (settling)
            settle_ = false;
        std::this_thread::sleep_for(kLookEvery);
    }
}

} // namespace testsupport

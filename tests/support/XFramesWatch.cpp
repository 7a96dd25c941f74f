#include "XFramesWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace testsupport {

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// How often the windows are looked at.
constexpr auto kLookEvery = std::chrono::milliseconds(15);
// A place a window keeps this long is where it stands, even if the program moves it later (long:
// a busy machine may hold a program back for seconds before it fits a window it showed).
constexpr qint64 kStandsAfterMs = 10000;

xcb_atom_t atomNamed(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QList<std::uint32_t> cardinals(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property,
                               xcb_atom_t type)
{
    QList<std::uint32_t> values;
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return values;
    const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values << v[i];
    return values;
}

QString text(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 8 || reply->type != type)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString programOf(qint64 pid)
{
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

struct Watched
{
    qint64 pid = 0;
    QString program;
    QString title;
    Place place;
    QElapsedTimer since; // since the place changed
    bool judged = false; // the place has been held to the work area
    bool seen = false;
};

} // namespace

struct XFramesWatch::State
{
    mutable std::mutex lock;
    QStringList failures, pending, seen;
    int seenCount = 0;
    QList<XFramesWatch::Shown> shown;

    // The watching thread's own.
    xcb_window_t root = 0;
    QRect screen;
    xcb_atom_t clientList = 0, wmPid = 0, extents = 0, workArea = 0, wmName = 0, utf8 = 0,
               wmState = 0, maximisedVert = 0, maximisedHorz = 0;
    QHash<xcb_window_t, Watched> windows;
    QSet<xcb_window_t> ignored; // the test's own windows
};

XFramesWatch::XFramesWatch(QString display) : display_(std::move(display)), state_(new State) {}

XFramesWatch::~XFramesWatch()
{
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
    }
    if (connection_)
        xcb_disconnect(connection_);
}

bool XFramesWatch::start(QString *why)
{
    connection_ = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
    if (!connection_ || xcb_connection_has_error(connection_)) {
        *why =
            QStringLiteral("the watch of the frames could not reach the X server %1").arg(display_);
        return false;
    }
    State &s = *state_;
    xcb_connection_t *c = connection_;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    s.root = screen->root;
    s.screen = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    s.clientList = atomNamed(c, "_NET_CLIENT_LIST");
    s.wmPid = atomNamed(c, "_NET_WM_PID");
    s.extents = atomNamed(c, "_NET_FRAME_EXTENTS");
    s.workArea = atomNamed(c, "_NET_WORKAREA");
    s.wmName = atomNamed(c, "_NET_WM_NAME");
    s.utf8 = atomNamed(c, "UTF8_STRING");
    s.wmState = atomNamed(c, "_NET_WM_STATE");
    s.maximisedVert = atomNamed(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    s.maximisedHorz = atomNamed(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    thread_ = std::thread([this] { run(); });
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

QStringList XFramesWatch::takeFailures()
{
    const std::lock_guard<std::mutex> held(state_->lock);
    return std::exchange(state_->pending, {});
}

void XFramesWatch::settleNow()
{
    settle_ = true;
    // The next look of the thread takes it.
    while (settle_ && thread_.joinable())
        std::this_thread::sleep_for(kLookEvery);
}

void XFramesWatch::run()
{
    State &s = *state_;
    xcb_connection_t *c = connection_;
    const qint64 ownPid = QCoreApplication::applicationPid();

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
            s.seen << where;
        } else {
            s.seen << where;
        }
        // A maximised window fills the work area as the manager lays it out, which may put the
        // borders beyond the screen's edges: its client area must be inside.
        if (work.contains(w.place.maximised ? w.place.client : w.place.frame))
            return;
        QStringList what{
            QStringLiteral("its %1 is not inside the work area %2")
                .arg(w.place.maximised ? QStringLiteral("client area") : QStringLiteral("frame"),
                     describe(work))};
        if (w.place.frame.top() < s.screen.top() || w.place.client.top() <= s.screen.top())
            what << QStringLiteral("its title bar is above the screen");
        const QString failure = where + QStringLiteral(": ") + what.join(QStringLiteral(", "));
        if (!s.failures.contains(failure)) {
            s.failures << failure;
            s.pending << failure;
        }
    };

    while (!stop_) {
        const bool settling = settle_;
        QRect work = s.screen;
        if (const QList<std::uint32_t> area = cardinals(c, s.root, s.workArea, XCB_ATOM_CARDINAL);
            area.size() >= 4)
            work = QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
        QSet<xcb_window_t> listed;
        QList<xcb_window_t> order;
        for (const std::uint32_t id : cardinals(c, s.root, s.clientList, XCB_ATOM_WINDOW)) {
            if (s.ignored.contains(id))
                continue;
            if (!s.windows.contains(id)) {
                const QList<std::uint32_t> pid = cardinals(c, id, s.wmPid, XCB_ATOM_CARDINAL);
                if (!pid.isEmpty() && qint64(pid.first()) == ownPid) {
                    s.ignored.insert(id);
                    continue;
                }
                Watched w;
                w.pid = pid.isEmpty() ? 0 : qint64(pid.first());
                w.program = programOf(w.pid);
                w.since.start();
                s.windows.insert(id, w);
            }
            listed.insert(id);
            order << id;
        }
        for (auto it = s.windows.begin(); it != s.windows.end();) {
            Watched &w = it.value();
            Place now;
            if (listed.contains(it.key())) {
                const Reply<xcb_get_window_attributes_reply_t> attributes(
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, it.key()),
                                                    nullptr));
                const Reply<xcb_get_geometry_reply_t> geometry(
                    xcb_get_geometry_reply(c, xcb_get_geometry(c, it.key()), nullptr));
                const Reply<xcb_translate_coordinates_reply_t> origin(
                    xcb_translate_coordinates_reply(
                        c, xcb_translate_coordinates(c, it.key(), s.root, 0, 0), nullptr));
                const QList<std::uint32_t> frame =
                    cardinals(c, it.key(), s.extents, XCB_ATOM_CARDINAL);
                if (attributes && geometry && origin && frame.size() == 4 &&
                    attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
                    now.shown = true;
                    now.client =
                        QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
                    now.frame = now.client.adjusted(-int(frame[0]), -int(frame[2]), int(frame[1]),
                                                    int(frame[3]));
                    const QList<std::uint32_t> states =
                        cardinals(c, it.key(), s.wmState, XCB_ATOM_ATOM);
                    now.maximised =
                        states.contains(s.maximisedVert) && states.contains(s.maximisedHorz);
                }
                if (now.shown) {
                    const QString title = text(c, it.key(), s.wmName, s.utf8);
                    if (!title.isEmpty())
                        w.title = title;
                }
            }
            if (!(now == w.place)) {
                // The place it leaves is where it stood when it goes (unmapped or gone); one it
                // leaves for another is where it stood only when it kept it a while.
                if (w.place.shown && !w.judged && !now.shown)
                    judge(it.key(), w, work);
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
        if (settling)
            settle_ = false;
        std::this_thread::sleep_for(kLookEvery);
    }
}

} // namespace testsupport

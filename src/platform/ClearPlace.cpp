#include "ClearPlace.h"

#include "XcbLink.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <vector>

namespace platform {
namespace {

// The property of a window's X window that lists its parts to keep uncovered: four numbers each
// (left, top, width, height in the client area's coordinates).
constexpr const char *kKeptClearProperty = "_TRIAL_KEPT_CLEAR";
// The room left between a placed window's frame and what it leaves uncovered (pixels).
constexpr int kRoom = 4;
// The frame a window manager usually gives a window: borders and title bar (pixels).
constexpr int kGuessedBorder = 8;
constexpr int kGuessedTitleBar = 32;

// Keeps the property of one window current.
class KeptClearPublisher : public QObject
{
public:
    KeptClearPublisher(QWidget *window, const QList<KeptClearGroup> &groups)
        : QObject(window), window_(window)
    {
        for (const KeptClearGroup &group : groups) {
            Group watched{{}, group.when};
            for (QWidget *part : group.parts) {
                watched.parts << part;
                part->installEventFilter(this);
            }
            groups_ << watched;
        }
        window->installEventFilter(this);
        publishSoon_.setSingleShot(true);
        connect(&publishSoon_, &QTimer::timeout, this, &KeptClearPublisher::publish);
        publishSoon_.start(0);
    }

    void publish()
    {
        publishSoon_.stop();
        xcb_connection_t *c = xlink::connection();
        const xcb_window_t id = xlink::windowOf(window_);
        if (!c || id == 0)
            return;
        std::vector<std::uint32_t> values;
        for (const Group &group : groups_) {
            if (group.when && !group.when())
                continue;
            QRect united;
            for (const QPointer<QWidget> &part : group.parts)
                if (part && part->isVisible())
                    united |= QRect(part->mapTo(window_, QPoint(0, 0)), part->size());
            if (united.isEmpty())
                continue;
            values.insert(values.end(),
                          {std::uint32_t(std::max(0, united.x())),
                           std::uint32_t(std::max(0, united.y())), std::uint32_t(united.width()),
                           std::uint32_t(united.height())});
        }
        const xcb_atom_t property = xlink::atomNamed(c, kKeptClearProperty);
        if (property == XCB_ATOM_NONE)
            return;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_CARDINAL, 32,
                            std::uint32_t(values.size()), values.data());
        xcb_flush(c);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WinIdChange:
            if (!publishSoon_.isActive())
                publishSoon_.start(0);
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Group
    {
        QList<QPointer<QWidget>> parts;
        std::function<bool()> when;
    };

    QWidget *window_;
    QList<Group> groups_;
    QTimer publishSoon_;
};

// The client area of an X window in screen coordinates (empty when the server did not answer).
QRect clientRect(xcb_connection_t *c, xcb_window_t window, xcb_window_t root)
{
    const xlink::ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    const xlink::ReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

bool viewable(xcb_connection_t *c, xcb_window_t window)
{
    const xlink::ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

qint64 overlap(const QRect &a, const QList<QRect> &rects)
{
    qint64 covered = 0;
    for (const QRect &r : rects) {
        const QRect both = a & r;
        covered += qint64(both.width()) * both.height();
    }
    return covered;
}

// The coordinates a side of the frame may take along one axis: against the area's edges and
// against either side of each rectangle, within the area.
QList<int> candidates(int areaStart, int areaLength, int length, const QList<QRect> &rects,
                      bool horizontal)
{
    const int last = areaStart + std::max(0, areaLength - length);
    QList<int> at{areaStart, last};
    for (const QRect &r : rects) {
        const int start = horizontal ? r.left() : r.top();
        const int end = horizontal ? r.right() : r.bottom();
        at << end + 1 << start - length;
    }
    QList<int> inside;
    for (int v : at)
        if (v >= areaStart && v <= last && !inside.contains(v))
            inside << v;
    return inside;
}

} // namespace

void publishKeptClear(QWidget *window, const QList<QList<QWidget *>> &groups)
{
    QList<KeptClearGroup> always;
    for (const QList<QWidget *> &group : groups)
        always << KeptClearGroup{group};
    publishKeptClear(window, always);
}

void publishKeptClear(QWidget *window, const QList<KeptClearGroup> &groups)
{
    new KeptClearPublisher(window, groups);
}

void republishKeptClear(QWidget *window)
{
    for (QObject *child : window->children())
        if (auto *publisher = dynamic_cast<KeptClearPublisher *>(child))
            publisher->publish();
}

ClearOfProcess clearOfProcess(pid_t pid)
{
    ClearOfProcess found;
    xcb_connection_t *c = xlink::connection();
    if (!c)
        return found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t clientList = xlink::atomNamed(c, "_NET_CLIENT_LIST");
    const xcb_atom_t processAtom = xlink::atomNamed(c, "_NET_WM_PID");
    const xcb_atom_t extentsAtom = xlink::atomNamed(c, "_NET_FRAME_EXTENTS");
    const xcb_atom_t keptAtom = xlink::atomNamed(c, kKeptClearProperty);
    const xcb_window_t *clients = nullptr;
    int count = 0;
    const auto list = xlink::property32(c, root, clientList, XCB_ATOM_WINDOW, &clients, &count);
    for (int i = 0; i < count; ++i) {
        const xcb_window_t w = clients[i];
        const std::uint32_t *values = nullptr;
        int n = 0;
        const auto process = xlink::property32(c, w, processAtom, XCB_ATOM_CARDINAL, &values, &n);
        if (n < 1 || pid_t(values[0]) != pid || !viewable(c, w))
            continue;
        const QRect client = clientRect(c, w, root);
        if (client.isEmpty())
            continue;
        const auto extents = xlink::property32(c, w, extentsAtom, XCB_ATOM_CARDINAL, &values, &n);
        QMargins frame;
        if (n == 4)
            frame = QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
        const auto kept = xlink::property32(c, w, keptAtom, XCB_ATOM_CARDINAL, &values, &n);
        if (!kept) {
            // A box or dialog of that program: it stays uncovered whole.
            found.windows << client.marginsAdded(frame);
            continue;
        }
        for (int k = 0; k + 3 < n; k += 4)
            found.parts << QRect(client.x() + int(values[k]), client.y() + int(values[k + 1]),
                                 int(values[k + 2]), int(values[k + 3]));
        QRect middle(QPoint(0, 0), kBoxesMiddle.boundedTo(client.size()));
        middle.moveCenter(client.center());
        found.middles << middle;
        if (found.window.isEmpty()) {
            found.window = client.marginsAdded(frame);
            found.frame = frame;
        }
    }
    return found;
}

QPoint clearPlace(const QRect &area, const QSize &size, const QList<QList<QRect>> &layers)
{
    QList<QRect> all;
    for (const QList<QRect> &layer : layers)
        all += layer;
    const QList<int> xs = candidates(area.left(), area.width(), size.width(), all, true);
    const QList<int> ys = candidates(area.top(), area.height(), size.height(), all, false);
    QPoint best = area.topLeft();
    std::vector<qint64> bestCost;
    for (int x : xs)
        for (int y : ys) {
            const QRect frame(QPoint(x, y), size);
            std::vector<qint64> cost;
            for (const QList<QRect> &layer : layers)
                cost.push_back(overlap(frame, layer));
            cost.push_back((area.right() - frame.right()) + (frame.top() - area.top()));
            if (bestCost.empty() || cost < bestCost) {
                bestCost = cost;
                best = frame.topLeft();
            }
        }
    return best;
}

namespace {
// What the frame adds around a top-level window's client area, as the window manager reports it
// (none before it frames the window).
QMargins frameAround(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}
// The frame the window manager has given a window of this program, as it reports it
// (_NET_FRAME_EXTENTS); none before it frames the window.
QMargins extentsOfWindow(const QWidget *window)
{
    xcb_connection_t *c = xlink::connection();
    const xcb_window_t id =
        window->testAttribute(Qt::WA_WState_Created) ? xlink::windowOf(window) : 0;
    if (!c || id == 0)
        return {};
    const std::uint32_t *values = nullptr;
    int n = 0;
    const auto extents = xlink::property32(c, id, xlink::atomNamed(c, "_NET_FRAME_EXTENTS"),
                                           XCB_ATOM_CARDINAL, &values, &n);
    if (n != 4)
        return {};
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}
} // namespace

QMargins frameExtents(const QWidget *window)
{
    return extentsOfWindow(window);
}

namespace {

// How often a kept window looks at the other process's windows while it is shown (ms): a box of
// that process is seen standing under it within this time.
constexpr int kKeepClearLookMs = 150;

// Places its window again when a window of the other process that publishes no parts comes to
// stand under it.
class ClearKeeper : public QObject
{
public:
    explicit ClearKeeper(QWidget *window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
        connect(&look_, &QTimer::timeout, this, &ClearKeeper::look);
        look_.setInterval(kKeepClearLookMs);
    }
    void keepClearOf(pid_t pid)
    {
        pid_ = pid;
        if (window_->isVisible())
            look_.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Show)
            look_.start();
        else if (watched == window_ && event->type() == QEvent::Hide)
            look_.stop();
        return false;
    }

private:
    void look()
    {
        if (!window_->isVisible())
            return;
        const QMargins frame = extentsOfWindow(window_);
        if (frame.isNull())
            return; // not framed yet: placed as it maps, looked at once framed
        const QRect own = window_->geometry().marginsAdded(frame);
        const ClearOfProcess clear = clearOfProcess(pid_);
        const bool covers = std::any_of(clear.windows.begin(), clear.windows.end(),
                                        [&own](const QRect &r) { return own.intersects(r); });
        if (covers)
            placeClearOf(window_, pid_);
    }

    QWidget *window_;
    pid_t pid_ = 0;
    QTimer look_;
};

} // namespace

void keepClearOf(QWidget *window, pid_t pid)
{
    placeClearOf(window, pid);
    ClearKeeper *keeper = nullptr;
    for (QObject *child : window->children())
        if (auto *k = dynamic_cast<ClearKeeper *>(child))
            keeper = k;
    if (!keeper)
        keeper = new ClearKeeper(window);
    keeper->keepClearOf(pid);
}

void placeClearOf(QWidget *window, pid_t pid)
{
    const ClearOfProcess clear = clearOfProcess(pid);
    if (clear.window.isEmpty())
        return;
    QScreen *screen = QGuiApplication::screenAt(clear.window.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    // The frame the window manager gives the window: its own once it has one; before it maps, as
    // that of the window it belongs to, else as that of the other program's window (which a
    // maximised window may have lost in part).
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QMargins own = extentsOfWindow(window);
    QMargins frame = !own.isNull()                           ? own
                     : owner && !frameAround(owner).isNull() ? frameAround(owner)
                                                             : clear.frame;
    // A window of its own, not framed yet, beside a maximised window that lost its side borders:
    // a frame of at least the usual borders and title bar, so that the real one stays within.
    if (own.isNull() && !owner)
        frame = QMargins(
            std::max(frame.left(), kGuessedBorder), std::max(frame.top(), kGuessedTitleBar),
            std::max(frame.right(), kGuessedBorder), std::max(frame.bottom(), kGuessedBorder));
    const QSize size = window->size().grownBy(frame);
    // A few pixels of room beside what stays uncovered.
    const QMargins room(kRoom, kRoom, kRoom, kRoom);
    const auto withRoom = [&room](const QList<QRect> &rects) {
        QList<QRect> grown;
        for (const QRect &r : rects)
            grown << r.marginsAdded(room);
        return grown;
    };
    // Its boxes first, then each part in its order, then the middle.
    QList<QList<QRect>> layers{withRoom(clear.windows)};
    for (const QRect &part : clear.parts)
        layers << withRoom({part});
    layers << withRoom(clear.middles);
    const QPoint frameAt = clearPlace(screen->availableGeometry(), size, layers);
    // The place is asked for by the client area, also before the window is made or framed (by
    // the frame it will have, as guessed): X tells the manager which of the two a window's places
    // mean by a hint on the window (its gravity), not with each request, and a manager that reads
    // the hint late would take the next place asked for by the client area as the frame's corner
    // (see moveFrameTo), the frame standing off the work area by its border and title bar.
    window->setGeometry(QRect(frameAt + QPoint(frame.left(), frame.top()), window->size()));
}

} // namespace platform

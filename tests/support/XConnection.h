#pragma once
// What the watches of an X desktop share (XKeysWatch, XFramesWatch): a connection of the test's
// own to the X server, used from a thread of the watch's own, and the few requests both make of
// it. The header names no more of xcb than its connection: the test code that uses a watch
// needs none of it.
#include <QList>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

struct xcb_connection_t;

namespace testsupport {

// A reply of the X server, freed as xcb asks.
struct FreeXReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using XReply = std::unique_ptr<T, FreeXReply>;

// Atoms and windows are the server's 32-bit numbers (xcb_atom_t, xcb_window_t).
// The atom of `name`, made when the server has none yet; none (0) when it did not answer.
std::uint32_t atomNamed(xcb_connection_t *c, const char *name);
// The 32-bit values of a window's property of that type; none where it has no such property.
QList<std::uint32_t> cardinals(xcb_connection_t *c, std::uint32_t window, std::uint32_t property,
                               std::uint32_t type);
// The text of a window's 8-bit property of that type (read as UTF-8); empty where it has none.
QString propertyText(xcb_connection_t *c, std::uint32_t window, std::uint32_t property,
                     std::uint32_t type);

// Saves a picture of the whole screen of the X server on `display` as PNG, read from the server
// itself (a true-colour screen of 24 or 32 bits a pixel, as Xvfb's); false when it could not be
// read or saved.
bool saveScreenPicture(const QString &display, const QString &file);

// A watch of the X desktop on a thread of its own, with a connection of its own to the server.
// A watch connects and starts its thread through start(), and stops the thread in its own
// destructor (stop()) before its state goes.
class XWatch
{
public:
    XWatch(const XWatch &) = delete;
    XWatch &operator=(const XWatch &) = delete;

    // Connects, readies the watch (prepare) and starts watching; false with the reason in `why`
    // when the server cannot be reached or the watch cannot be readied.
    bool start(QString *why);

protected:
    // `what` names the watch in a failure to start ("the keys").
    XWatch(QString display, QString what);
    virtual ~XWatch();

    // Before the thread starts, on the connection made: the atoms and what else the watch asks
    // for first. False with the reason in `why` when it cannot watch.
    virtual bool prepare(QString *why) = 0;
    // The watch itself, on its thread, until stopping() says to end.
    virtual void run() = 0;
    // Wakes a thread that waits for the server, so that it sees stopping() at once.
    virtual void wake() {}

    // Ends the thread (waits for it); called by the watch's destructor, again without harm.
    void stop();
    bool stopping() const { return stop_; }
    bool running() const { return thread_.joinable(); }
    xcb_connection_t *connection() const { return connection_; }
    // The process that made a window (its _NET_WM_PID; 0 where it names none), and the
    // window's title (_NET_WM_NAME); asked on the watch's thread.
    qint64 processOf(std::uint32_t window) const;
    QString titleOf(std::uint32_t window) const;
    // The root window of the server's first screen, and that screen's size.
    std::uint32_t root() const { return root_; }
    QSize screenSize() const { return screenSize_; }

private:
    QString display_, what_;
    xcb_connection_t *connection_ = nullptr;
    std::uint32_t root_ = 0;
    QSize screenSize_;
    std::uint32_t wmPid_ = 0, wmName_ = 0, utf8_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testsupport

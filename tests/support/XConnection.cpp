/*
 * Asks an X server small questions over xcb and keeps a watch of the desktop on a thread. Each
 * free function that reads an atom or a property sends one request and waits for its reply; no
 * reply becomes a zero atom, an empty list or an empty text. XWatch::start() connects, fetches the
 * atoms, calls the derived prepare() and then starts the thread that calls run(). What the thread
 * reads of root, size and atoms is written before it exists, so no lock guards it.
 */
#include "XConnection.h"

#include <QImage>

#include <xcb/xcb.h>

#include <cstring>

namespace testsupport {

std::uint32_t atomNamed(xcb_connection_t *c, const char *name)
{
    const XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QList<std::uint32_t> cardinals(xcb_connection_t *c, std::uint32_t w, std::uint32_t property,
                               std::uint32_t type)
{
    QList<std::uint32_t> values;
    const XReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
    // A missing property comes back with format 0, one of another type with its own type; both end
    // as an empty list.
    if (!reply || reply->format != 32 || reply->type != type)
        return values;
    const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes hold 3 values.
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values << v[i];
    return values;
}

QString propertyText(xcb_connection_t *c, std::uint32_t w, std::uint32_t property,
                     std::uint32_t type)
{
    const XReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 8 || reply->type != type)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

bool saveScreenPicture(const QString &display, const QString &file)
{
    xcb_connection_t *c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // Held before the check, since xcb_connect() gives an object to disconnect even when it fails.
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> held(c, xcb_disconnect);
    if (!c || xcb_connection_has_error(c))
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;
    const XReply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          std::uint16_t(width), std::uint16_t(height), ~0u),
                            nullptr));
    if (!image || image->depth < 24 || xcb_get_image_data_length(image.get()) < width * height * 4)
        return false;
    // The picture borrows the reply's bytes without copying them, so the reply has to live until
    // save() is done.
    const QImage picture(xcb_get_image_data(image.get()), width, height, width * 4,
                         QImage::Format_RGB32);
    return picture.save(file, "PNG");
}

XWatch::XWatch(QString display, QString what) : display_(std::move(display)), what_(std::move(what))
{
}

XWatch::~XWatch()
{
    // The derived part is gone by now, so its destructor must have ended the thread already; this
    // call then returns at once.
    stop();
    if (connection_)
        xcb_disconnect(connection_);
}

bool XWatch::start(QString *why)
{
    connection_ = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
    if (!connection_ || xcb_connection_has_error(connection_)) {
        *why =
            QStringLiteral("the watch of %1 could not reach the X server %2").arg(what_, display_);
        return false;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    screenSize_ = QSize(screen->width_in_pixels, screen->height_in_pixels);
    wmPid_ = atomNamed(connection_, "_NET_WM_PID");
    wmName_ = atomNamed(connection_, "_NET_WM_NAME");
    utf8_ = atomNamed(connection_, "UTF8_STRING");
    if (!prepare(why))
        return false;
    thread_ = std::thread([this] { run(); });
    return true;
}

qint64 XWatch::processOf(std::uint32_t window) const
{
    const QList<std::uint32_t> pid = cardinals(connection_, window, wmPid_, XCB_ATOM_CARDINAL);
    return pid.isEmpty() ? 0 : qint64(pid.first());
}

QString XWatch::titleOf(std::uint32_t window) const
{
    return propertyText(connection_, window, wmName_, utf8_);
}

void XWatch::stop()
{
    if (!thread_.joinable())
        return;
    // The flag is set before the wake: a thread woken first could still find stopping() false,
    // wait again and leave join() hanging.
    stop_ = true;
    wake();
    thread_.join();
}

} // namespace testsupport

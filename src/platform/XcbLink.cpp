/*
 * Gives access to the X connection Qt already holds, with null, 0 or XCB_ATOM_NONE where there is
 * nothing to give.
 */
#include "XcbLink.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstring>

namespace platform::xlink {

xcb_connection_t *connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t windowOf(const QWidget *widget)
{
    // The created attribute is tested first because winId() would otherwise make a native window
    // for the widget as a side effect.
    if (!connection() || !widget->testAttribute(Qt::WA_WState_Created))
        return 0;
    return xcb_window_t(widget->winId());
}

xcb_atom_t atomNamed(xcb_connection_t *c, const char *name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace platform::xlink

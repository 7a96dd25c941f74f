#pragma once
// The program's own connection to the X server, for what Qt does not say to the window manager or
// ask of it (FocusKeptAway, ClearPlace).
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

class QWidget;

namespace platform::xlink {

// The connection of Qt's X platform; null on another window system (Qt's offscreen platform may
// answer for X as well, with no connection to a server).
xcb_connection_t *connection();
// The X window of a top-level widget whose native window exists; 0 when it has none (or off X).
xcb_window_t windowOf(const QWidget *widget);
// The atom of a name (made when missing); XCB_ATOM_NONE when the server did not answer.
xcb_atom_t atomNamed(xcb_connection_t *c, const char *name);

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// A property's 32-bit values of the type given; empty when the window has none of that type.
template <typename Value>
std::unique_ptr<xcb_get_property_reply_t, FreeReply>
property32(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
           const Value **values, int *count)
{
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr));
    *values = nullptr;
    *count = 0;
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    *values = static_cast<const Value *>(xcb_get_property_value(reply.get()));
    *count = xcb_get_property_value_length(reply.get()) / int(sizeof(Value));
    return reply;
}

} // namespace platform::xlink

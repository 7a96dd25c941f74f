#include "FocusKeptAway.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

xcb_atom_t atomNamed(xcb_connection_t *c, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Takes WM_TAKE_FOCUS out of the WM_PROTOCOLS of the window's X window (nothing to do on another
// window system).
void withdrawFocusOffer(QWidget *window)
{
    // (Qt's offscreen platform may answer for X as well, with no connection to a server.)
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb") ||
        !window->testAttribute(Qt::WA_WState_Created))
        return;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t protocols = atomNamed(c, "WM_PROTOCOLS");
    const xcb_atom_t takeFocus = atomNamed(c, "WM_TAKE_FOCUS");
    if (protocols == XCB_ATOM_NONE || takeFocus == XCB_ATOM_NONE)
        return;
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, id, protocols, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return;
    const auto *offered = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    std::vector<xcb_atom_t> kept;
    for (int i = 0; i < count; ++i)
        if (offered[i] != takeFocus)
            kept.push_back(offered[i]);
    if (int(kept.size()) == count)
        return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, protocols, XCB_ATOM_ATOM, 32,
                        std::uint32_t(kept.size()), kept.data());
    xcb_flush(c);
}

// Withdraws the offer whenever the window is about to show: its X window exists by then and is
// not yet mapped, and one made anew (Qt re-creates a window for some changes) offers it again.
// With ClickGivesKeys::Yes it also lets the window take the keys on a press of a mouse button in
// it, and refuse them again once it has lost them.
class FocusOfferWithdrawal : public QObject
{
public:
    FocusOfferWithdrawal(QWidget *window, ClickGivesKeys onClick)
        : QObject(window), window_(window), onClick_(onClick)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_) {
            if (event->type() == QEvent::Show) {
                withdrawFocusOffer(window_);
                watchClicks();
            } else if (event->type() == QEvent::WindowDeactivate) {
                refuseKeys(true);
            }
        } else if (event->type() == QEvent::MouseButtonPress && watched == clicked_) {
            // (Seen on the window before any control of it: Qt's own activation on a click has
            // been skipped for a window that takes no keys.)
            if (refuseKeys(false))
                window_->activateWindow();
        }
        return false;
    }

private:
    void watchClicks()
    {
        QWindow *handle = window_->windowHandle();
        if (onClick_ != ClickGivesKeys::Yes || !handle || handle == clicked_)
            return;
        if (clicked_)
            clicked_->removeEventFilter(this);
        clicked_ = handle;
        handle->installEventFilter(this);
    }

    // Sets whether the window refuses the keys (the input hint of its X window follows); true
    // when that changed.
    bool refuseKeys(bool refuse)
    {
        QWindow *handle = window_->windowHandle();
        if (onClick_ != ClickGivesKeys::Yes || !handle ||
            handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus) == refuse)
            return false;
        // On the window itself, not the widget: a widget's window changing its flags is hidden.
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, refuse);
        return true;
    }

    QWidget *window_;
    ClickGivesKeys onClick_;
    QPointer<QWindow> clicked_;
};

} // namespace

void keepFocusAway(QWidget *window, ClickGivesKeys onClick)
{
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window->installEventFilter(new FocusOfferWithdrawal(window, onClick));
    withdrawFocusOffer(window);
}

} // namespace platform

#include "FocusKeptAway.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "XcbLink.h"

#include <vector>

namespace platform {
namespace {

using xlink::atomNamed;

// Takes WM_TAKE_FOCUS out of the WM_PROTOCOLS of the window's X window (nothing to do on another
// window system).
void withdrawFocusOffer(QWidget *window)
{
    xcb_connection_t *c = xlink::connection();
    const xcb_window_t id = xlink::windowOf(window);
    if (!c || id == 0)
        return;
    const xcb_atom_t protocols = atomNamed(c, "WM_PROTOCOLS");
    const xcb_atom_t takeFocus = atomNamed(c, "WM_TAKE_FOCUS");
    if (protocols == XCB_ATOM_NONE || takeFocus == XCB_ATOM_NONE)
        return;
    const xcb_atom_t *offered = nullptr;
    int count = 0;
    const auto reply = xlink::property32(c, id, protocols, XCB_ATOM_ATOM, &offered, &count);
    if (!reply)
        return;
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

#pragma once
// Where the keys go on an X desktop, watched from outside the programs: a thread of the test with
// a connection of its own to the X server follows the server's events as they come (the keyboard
// focus entering each top-level window, the window manager's active window changing on the root
// window, windows being mapped, keys delivered to a window) and asks the server for the focus
// after each of them and every few milliseconds between them, so that neither a busy test nor a
// short moment hides where the keys were.
//
// The windows of guarded processes must never have the keys: each time the focus or the active
// window is one of theirs, or a key is delivered to one of them, or one is mapped (or changes its
// hints while mapped) offering to take the focus (the input hint of WM_HINTS on, or WM_TAKE_FOCUS
// among its WM_PROTOCOLS), the watch records a failure. Keys delivered to the windows of other
// processes are counted per process.
#include "XConnection.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace testsupport {

// Started by start() (XWatch).
class XKeysWatch : public XWatch
{
public:
    explicit XKeysWatch(QString display);
    ~XKeysWatch() override;

    // The windows of process pid must never have the keys (from now on).
    void guard(qint64 pid);

    // The failures seen so far (the first few of each kind), each with its time since the start
    // and the window named.
    QStringList failures() const;
    // How many keys were delivered to windows of process pid (presses, counted since the start).
    int keysDeliveredTo(qint64 pid) const;
    // The focus changes and key deliveries seen, one line each (for a failure's message).
    QStringList log() const;

private:
    struct State;
    bool prepare(QString *why) override;
    void run() override;
    void wake() override;

    std::unique_ptr<State> state_;
    int wake_[2] = {-1, -1};
};

} // namespace testsupport

#pragma once
// Where every window of the programs stands on an X desktop, watched from outside them: a thread
// of the test with a connection of its own to the X server looks every few milliseconds at each
// window the window manager manages (_NET_CLIENT_LIST) that a process other than the test's own
// made, whatever it is (a main window, a side window, a busy window, a dialog, a message box),
// from when it maps until it goes.
//
// A window stands where it settles: a place it keeps for a while, or the last place it had
// before it went (a window shown only a moment stands there all the same). Each such place of a
// framed window must hold its whole frame, title bar included, inside the work area
// (_NET_WORKAREA) (a maximised window, which the manager lays out to fill the work area, its
// client area); where one does not, the watch records a failure naming the program, the
// window and its frame. A place the program leaves quickly (a window that fits itself once the
// manager has framed it) is no standing place.
#include "XConnection.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace testsupport {

// Started by start() (XWatch).
class XFramesWatch : public XWatch
{
public:
    explicit XFramesWatch(QString display);
    ~XFramesWatch() override;

    // A window of the programs up now: viewable and framed.
    struct Shown
    {
        quint32 id = 0;
        qint64 pid = 0;
        QString program, title;
        QRect frame;
    };
    // The windows of the programs up now, as last looked at, in the order the manager lists them
    // (the oldest first).
    QList<Shown> shownNow() const;

    // The windows of the programs seen so far (managed, viewable and framed once), one line each:
    // the program, the window's title and its frame where it stood last.
    QStringList seen() const;
    // The same windows where they stood, from the `from`th line of seen() on.
    QList<Shown> seenSince(qsizetype from) const;
    // How many windows of the programs were seen since the start.
    int seenCount() const;
    // The failures so far, and those since the last call of takeFailures (which forgets them).
    QStringList failures() const;
    QStringList takeFailures();
    // Each window still up is held to where it stands now: its place counts as settled. Called
    // at the end of a test, so that a window that stays up is checked too.
    void settleNow();

private:
    struct State;
    bool prepare(QString *why) override;
    void run() override;

    std::unique_ptr<State> state_;
    std::atomic<bool> settle_{false};
};

} // namespace testsupport

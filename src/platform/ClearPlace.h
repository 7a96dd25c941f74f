#pragma once
// Windows of one program kept out of another program's work. A window publishes the parts of it
// that must stay uncovered (its menus and toolbar, the controls the operator works in) on its X
// window; another program places its own window where it covers none of them, nor any other
// window of that program (its boxes and dialogs), nor the middle of the window, where that
// program's boxes come up.
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <sys/types.h>

#include <functional>

class QWidget;

namespace platform {

// Keeps the rectangles of the groups of parts (each group's visible members, as one rectangle)
// published on the window's X window, in its client area's coordinates, the one to keep
// uncovered first where not all can be (see placeClearOf), for as long as the window lives: the
// list follows the parts as they move, change size, show and hide. Nothing happens off X.
void publishKeptClear(QWidget *window, const QList<QList<QWidget *>> &groups);
// The same with groups kept uncovered only while their condition holds (always, when unset);
// republishKeptClear publishes the window's list again at once, as a condition changes.
struct KeptClearGroup
{
    QList<QWidget *> parts;
    std::function<bool()> when = {};
};
void publishKeptClear(QWidget *window, const QList<KeptClearGroup> &groups);
void republishKeptClear(QWidget *window);

// Where the boxes of a window come up: the middle of its client area, this large (or the whole
// client area, where that is smaller).
inline constexpr QSize kBoxesMiddle(520, 320);

// What the windows of a process (a program of this user's desktop) leave for others, in screen
// coordinates, as the X server and its window manager know it now.
struct ClearOfProcess
{
    QList<QRect> windows; // the frames of its windows that publish no parts (boxes, dialogs)
    QList<QRect> parts;   // the parts its windows publish, in their order
    QList<QRect> middles; // the middle of each window that publishes parts (kBoxesMiddle)
    QRect window;         // the frame of the first window that publishes parts (empty: none)
    QMargins frame;       // what its frame adds around its client area
};
ClearOfProcess clearOfProcess(pid_t pid);

// The top-left corner of a frame of `size` inside `area` that covers none of the rectangles of
// the layers; where there is no such place, the one that covers the least of the first layer,
// of the places as good the least of the next layer, and so on. Of the places as good, the one
// nearest the area's top-right corner. A frame larger than the area has its top-left corner
// there.
QPoint clearPlace(const QRect &area, const QSize &size, const QList<QList<QRect>> &layers);

// Moves a top-level window that is about to show (its native window made, not yet mapped) to
// where its frame covers nothing that the windows of process pid leave uncovered (clearPlace,
// in the work area of the screen of that process's window; where the screen leaves no such
// place, it covers none of that process's other windows first, then none of the parts in their
// order, then the least of the middle), and tells the window manager the
// place is the program's choice (Qt's size hints say so for a window moved before it maps).
// Nothing happens when that process shows no window on this desktop, or off X.
void placeClearOf(QWidget *window, pid_t pid);
// Places the window as placeClearOf does and keeps it clear for as long as it is shown: whenever
// a window of process pid that publishes no parts (a box or dialog, also one it shows later)
// comes to stand where this window's frame covers it, this window is placed again, clear of it
// where the screen leaves room. The window keeps the keys where they are meanwhile. Asked again for
// the same window, it keeps it clear of the process named last.
void keepClearOf(QWidget *window, pid_t pid);
// The frame the window manager has given a top-level window of this program, as it reports it;
// none before it frames it (or off X).
QMargins frameExtents(const QWidget *window);

} // namespace platform

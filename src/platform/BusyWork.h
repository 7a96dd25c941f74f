#pragma once
// Long work done on the windows' thread: the busy pointer for its time, and steps that let the
// program's windows redraw meanwhile (the work's progress shown, a dialog just closed wiped away)
// while nothing the operator does reaches the program: keys, mouse buttons, the wheel and the
// closing of a window are dropped until the work ends, so no second command starts and no window
// goes from under the work. A box the work itself shows takes its keys as usual.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

class BusyWork : public QObject
{
public:
    BusyWork();
    ~BusyWork() override;
    BusyWork(const BusyWork &) = delete;
    BusyWork &operator=(const BusyWork &) = delete;

    // Lets the windows draw what waits to be drawn; a step soon after the last one returns at once
    // unless forced.
    void step(bool force = false);
    // True while some work runs.
    static bool running();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The modal window that was up when the work began; a later one belongs to the work.
    QPointer<QWidget> modal_;
    QElapsedTimer sinceStep_;
};

} // namespace platform

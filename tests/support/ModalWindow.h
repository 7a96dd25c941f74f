#pragma once
// Reaching a modal window that a command opens: the check runs once the window is the active
// modal widget, and the window is closed afterwards if the check left it open (so a failed
// check never leaves the test waiting).
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace modalwindow {

template <typename T> void whenShown(std::function<void(T *)> check, int *seen = nullptr)
{
    QTimer::singleShot(0, [check, seen] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w) {
            whenShown<T>(check, seen);
            return;
        }
        if (seen)
            ++*seen;
        QPointer<T> guard(w);
        check(w);
        if (guard && guard->isVisible())
            guard->reject();
    });
}

} // namespace modalwindow

#pragma once
// Dragging a control by a handle with the mouse: while a button is held on the handle, the
// control follows the pointer; at the release the owner's drop function places it for good.
#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

namespace entry {

class MouseDrag : public QObject
{
    Q_OBJECT
public:
    // Moves `target` while the mouse is dragged on `handle` (the target itself, or a strip on
    // it); `onDrop` runs at the release.
    MouseDrag(QWidget *handle, QWidget *target, std::function<void()> onDrop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *handle_;
    QWidget *target_;
    std::function<void()> onDrop_;
    QPoint grab_;
    bool dragging_ = false;
};

} // namespace entry

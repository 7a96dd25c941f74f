/*
 * Hands an object's events to a callback through a filter parented to it, so both die together.
 */
#include "platform/EventTap.h"

#include <QEvent>

#include <utility>

namespace platform {

namespace {

class EventTap : public QObject
{
public:
    EventTap(QObject *target, std::function<void(QEvent *)> seen)
        : QObject(target), target_(target), seen_(std::move(seen))
    {
        // A filter installed later runs before this one.
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == target_)
            seen_(event);
        // True would keep the event from the target.
        return false;
    }

private:
    QObject *target_;
    std::function<void(QEvent *)> seen_;
};

} // namespace

void tapEvents(QObject *target, std::function<void(QEvent *)> seen)
{
    new EventTap(target, std::move(seen));
}

} // namespace platform

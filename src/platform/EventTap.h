#pragma once
// A look at every event of an object before the object, and the filters installed on it before,
// handle it.
#include <QObject>

#include <functional>

class QEvent;

namespace platform {

// Calls seen with each event of target first; owned by target. It never takes an event.
void tapEvents(QObject *target, std::function<void(QEvent *)> seen);

} // namespace platform

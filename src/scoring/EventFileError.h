#pragma once
// The box that tells the operator the event file could not be read or written: what failed, the
// file, the system's reason and, where it helps, what to do next.
#include <QString>

class QWidget;

namespace scoring {

enum class EventFileAccess { Read, Write };

void showEventFileError(QWidget *parent, EventFileAccess access, const QString &path,
                        const QString &error, const QString &advice = QString());

} // namespace scoring

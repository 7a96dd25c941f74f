#pragma once
// The history submenu of the main windows' file menu, filled from the file history.
#include <QList>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;

namespace common::mdlKeireki {

// Replaces the numbered entries of a history submenu (kept in entries, placed above separator)
// by one entry per path with its caption; the submenu is shown only while it has entries.
// chosen receives the number (0 based) of the entry clicked.
void setHistoryMenu(QMenu *submenu, QAction *separator, QList<QAction *> &entries,
                    const QStringList &paths, const std::function<void(int index)> &chosen);

} // namespace common::mdlKeireki

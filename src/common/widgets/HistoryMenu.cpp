/*
 * Rebuilds the history entries of a submenu: the old actions are taken out and deleted, then at
 * most kMaxHistory new ones go in before the separator.
 */
#include "common/widgets/HistoryMenu.h"

#include "common/mdlKeireki.h"

#include <QAction>
#include <QMenu>

namespace common::mdlKeireki {

void setHistoryMenu(QMenu *submenu, QAction *separator, QList<QAction *> &entries,
                    const QStringList &paths, const std::function<void(int index)> &chosen)
{
    for (QAction *a : std::as_const(entries)) {
        submenu->removeAction(a);
        delete a;
    }
    entries.clear();
    const int n = int(std::min<qsizetype>(paths.size(), kMaxHistory));
    for (int i = 0; i < n; ++i) {
        auto *a = new QAction(menuCaption(i, paths[i]), submenu);
        a->setObjectName(QStringLiteral("MenuFiles%1").arg(i));
        // Both captures are copies, because the connection outlives this call and its arguments.
        QObject::connect(a, &QAction::triggered, submenu, [chosen, i] {
            if (chosen)
                chosen(i);
        });
        submenu->insertAction(separator, a);
        entries << a;
    }
    // The menu's own action is its line in the parent menu, so hiding it hides the whole submenu.
    submenu->menuAction()->setVisible(n > 0);
}

} // namespace common::mdlKeireki

/*
 * Looks up menu items by caption with a queue of menus, so that upper menus are searched before
 * their submenus, and hooks a handler to the item found.
 */
#include "entry/window/MenuFind.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace entry {

QAction *findMenuAction(const QMenuBar *bar, const QString &text)
{
    QList<QMenu *> menus;
    for (QAction *a : bar->actions())
        if (a->menu())
            menus << a->menu();
    while (!menus.isEmpty()) {
        const QMenu *m = menus.takeFirst();
        for (QAction *a : m->actions()) {
            // The whole caption is compared, any & mnemonic included. The titles on the bar itself
            // are not compared.
            if (a->text() == text)
                return a;
            if (a->menu())
                menus << a->menu();
        }
    }
    return nullptr;
}

QAction *wireMenuAction(const QMenuBar *bar, const QString &text, const QObject *context,
                        std::function<void()> handler)
{
    QAction *a = findMenuAction(bar, text);
    if (a) {
        a->setEnabled(true);
        QObject::connect(a, &QAction::triggered, context, std::move(handler));
    }
    return a;
}

} // namespace entry

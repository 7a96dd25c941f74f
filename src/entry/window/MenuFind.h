#pragma once
// Finding a menu item of a window's menu bar by its caption.
#include <QString>
#include <functional>

class QAction;
class QMenuBar;
class QObject;

namespace entry {

// The first item (a command or a submenu's own item) captioned text in the menu bar's menus and
// their submenus, searched menu by menu; nullptr when there is none.
QAction *findMenuAction(const QMenuBar *bar, const QString &text);

// The item captioned text, enabled and running handler (in context's thread and lifetime) when it
// is chosen; nullptr when there is none.
QAction *wireMenuAction(const QMenuBar *bar, const QString &text, const QObject *context,
                        std::function<void()> handler);

} // namespace entry

#pragma once
// Finding a menu item of a window's menu bar by its caption.
#include <QString>

class QAction;
class QMenuBar;

namespace entry {

// The first item (a command or a submenu's own item) captioned text in the menu bar's menus and
// their submenus, searched menu by menu; nullptr when there is none.
QAction *findMenuAction(const QMenuBar *bar, const QString &text);

} // namespace entry

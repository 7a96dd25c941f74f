#pragma once
// The pictures of the main toolbar's buttons, drawn at every size the toolbar asks for so that
// they stay sharp on every screen size. Each button is known by its key.
#include <QIcon>
#include <QString>

namespace scoring {

// The picture of the main toolbar button with key (an empty icon for an unknown key).
QIcon toolbarPicture(const QString &key);

} // namespace scoring

#pragma once
// Toolbar pictures: a bitmap from the program's picture folder when it is there, otherwise a
// short mark drawn on a framed square (the button's tool tip names the command).
#include <QIcon>
#include <QSize>
#include <QString>

namespace platform {

// A square picture of side pixels with mark drawn in its middle.
QIcon markPicture(const QString &mark, int side = 22);

// The bitmap at file (found without regard to letter case) scaled to size, or the mark picture
// when the file is missing or unreadable.
QIcon bitmapOrMark(const QString &file, const QString &mark, QSize size);

} // namespace platform

/*
 * Makes toolbar icons: bitmapOrMark loads and scales a bitmap, and falls back to markPicture,
 * which paints the mark itself.
 */
#include "platform/ButtonPicture.h"

#include "platform/paths.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace platform {

QIcon markPicture(const QString &mark, int side)
{
    // A zero or negative side would give a null pixmap that cannot be painted on.
    side = std::max(side, 8);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x40, 0x40, 0x80));
    p.setBrush(QColor(0xF0, 0xF0, 0xFF));
    // The half pixel inset keeps the one pixel outline inside the pixmap: for side 22 it runs from
    // 0.5 to 21.5.
    p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), 3, 3);
    QFont f = p.font();
    f.setBold(true);
    const double scale = side / 22.0;
    // Longer marks get smaller type. Two characters at side 33 give 9 * 1.5 + 0.5 = 14 pixels.
    f.setPixelSize(std::max(6, int((mark.size() > 2   ? 8
                                    : mark.size() > 1 ? 9
                                                      : 13) *
                                       scale +
                                   0.5)));
    p.setFont(f);
    p.setPen(QColor(0x20, 0x20, 0x60));
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, mark);
    return QIcon(pm);
}

QIcon bitmapOrMark(const QString &file, const QString &mark, QSize size)
{
    const std::string found = paths::resolveNoCase(file.toStdString());
    QImage image;
    if (!found.empty() && image.load(QString::fromStdString(found)))
        return QIcon(QPixmap::fromImage(
            image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    // The shorter edge counts, so 24 by 16 gives a 16 pixel square.
    return markPicture(mark, std::min(size.width(), size.height()));
}

} // namespace platform

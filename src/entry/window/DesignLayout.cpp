/*
 * Keeps each widget's unscaled geometry and font size in dynamic properties on the widget itself,
 * which scaleToDesign reads back by the same names. Scaling starts from these stored values, so
 * repeated calls do not accumulate.
 */
#include "entry/window/DesignLayout.h"

#include "platform/Grid.h"

#include <QFontDatabase>
#include <QRectF>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace entry::layout {

void place(QWidget *w, double left, double top, double width, double height)
{
    w->setProperty("designRect", QRectF(left, top, width, height));
    w->setGeometry(platform::twipsToPixels(left), platform::twipsToPixels(top),
                   platform::twipsToPixels(width), platform::twipsToPixels(height));
}

// Only records the size; the widget's font stays unchanged until scaleToDesign runs.
void setDesignFont(QWidget *w, double pointSize, bool exact)
{
    w->setProperty("designFont", pointSize);
    if (exact)
        w->setProperty("exactFont", true);
}

QFont cardFont(double pointSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                   QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    f.setPointSizeF(pointSize);
    return f;
}

QFont fixedFont(double pointSize)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The argument list is built before the call replaces the families, so f.family() still names
    // the system's fixed font, the last fallback.
    f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                   QStringLiteral("IPAGothic"), f.family()});
    f.setPointSizeF(pointSize);
    return f;
}

void scaleToDesign(QWidget *root, double s)
{
    // The search covers all nested descendants but not root itself.
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        const QVariant r = w->property("designRect");
        if (r.isValid()) {
            const QRectF d = r.toRectF();
            w->setGeometry(
                platform::twipsToPixels(d.left() * s), platform::twipsToPixels(d.top() * s),
                platform::twipsToPixels(d.width() * s), platform::twipsToPixels(d.height() * s));
        }
        const QVariant f = w->property("designFont");
        if (f.isValid()) {
            QFont font = w->font();
            const double size = f.toDouble() * s;
            // An unset exactFont reads as false, so 9 points at 0.8 gives 7.2 and becomes 7; with
            // exactFont it stays 7.2.
            font.setPointSizeF(w->property("exactFont").toBool() ? size : std::floor(size));
            w->setFont(font);
        }
    }
}

} // namespace entry::layout

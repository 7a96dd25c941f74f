/*
 * Places widgets from twip rectangles and rescales them on demand. place and setDesignFont leave
 * the unscaled numbers on the widget as dynamic properties, and scaleToDesign reads them back.
 * Because each scaling starts from those stored values and not from the current geometry, repeated
 * scalings do not pile up rounding errors.
 */
#include "entry/shared/DesignLayout.h"

#include "common/ScreenScale.h"
#include "platform/Grid.h"

#include <QFontDatabase>
#include <QRectF>
#include <QVariant>
#include <QWidget>

namespace entry::layout {

QRect pixelRect(double left, double top, double width, double height)
{
    // Each edge is rounded, so controls that meet in twips meet in pixels.
    const int x = platform::twipsToPixels(left);
    const int y = platform::twipsToPixels(top);
    // Width and height are differences of rounded edges, so two equal twip widths may differ by a
    // pixel depending on where they start.
    return {x, y, platform::twipsToPixels(left + width) - x,
            platform::twipsToPixels(top + height) - y};
}

void place(QWidget *w, double left, double top, double width, double height)
{
    w->setProperty("designRect", QRectF(left, top, width, height));
    w->setGeometry(pixelRect(left, top, width, height));
}

void setDesignFont(QWidget *w, double pointSize, bool exact)
{
    // Only recorded here: the widget's font stays as it is until scaleToDesign runs.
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
    // f.family() is read before setFamilies replaces the list, so the system's fixed font stays as
    // the last fallback.
    f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                   QStringLiteral("IPAGothic"), f.family()});
    f.setPointSizeF(pointSize);
    return f;
}

void setHeightFollowsFont(QWidget *w)
{
    w->setProperty("heightFromFont", true);
}

void scaleToDesign(QWidget *root, float s)
{
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        const QVariant r = w->property("designRect");
        if (r.isValid()) {
            const QRectF d = r.toRectF();
            w->setGeometry(pixelRect(d.left() * s, d.top() * s, d.width() * s, d.height() * s));
        }
        const QVariant f = w->property("designFont");
        if (f.isValid()) {
            // A hosted control keeps its font in its own Font property.
            const bool hosted = w->metaObject()->indexOfProperty("Font") >= 0;
            QFont font = hosted ? w->property("Font").value<QFont>() : w->font();
            const double design = f.toDouble();
            font.setPointSizeF(w->property("exactFont").toBool()
                                   ? design * double(s)
                                   : double(common::scaledFontSize(design, s)));
            if (hosted)
                w->setProperty("Font", font);
            else
                w->setFont(font);
        }
        // Must follow the font step, since sizeHint depends on the font; it overrides the height
        // taken from the design rectangle and keeps the width.
        if (w->property("heightFromFont").toBool())
            w->resize(w->width(), w->sizeHint().height());
    }
}

} // namespace entry::layout

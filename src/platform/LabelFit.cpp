/*
 * Measures the height a label's text needs and enlarges the label in place when it is lower. Width
 * and left edge stay fixed, so the wrapping that was measured still holds and a second pass
 * changes nothing.
 */
#include "LabelFit.h"

#include <QFontMetrics>
#include <QLabel>

namespace platform {

int labelTextHeight(const QLabel *label)
{
    const int frame = 2 * (label->frameWidth() + label->margin());
    const QString text = label->text().isEmpty() ? QStringLiteral("Agあ①ー") : label->text();
    int flags = int(label->alignment());
    // Without word wrap the width is practically unbounded, so only line breaks in the text add
    // height.
    const int width =
        label->wordWrap() ? label->contentsRect().width() - 2 * label->margin() : 1 << 20;
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    const QFontMetrics fm(label->font());
    const int sample =
        fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, QStringLiteral("Agあ①ー"))
            .height();
    const int textHeight = fm.boundingRect(QRect(0, 0, width, 1 << 20), flags, text).height();
    return std::max(sample, textHeight) + frame;
}

void growLabelToItsText(QLabel *label)
{
    if (!label->pixmap().isNull() || label->textFormat() == Qt::RichText)
        return;
    const int need = labelTextHeight(label);
    const QRect r = label->geometry();
    if (need <= r.height())
        return;
    // Height 12 with need 17 grows by 5: the top moves up 3, the bottom down 2.
    const int grow = need - r.height();
    label->setGeometry(r.x(), r.y() - (grow + 1) / 2, r.width(), need);
}

void growLabelsToTheirText(QWidget *top)
{
    for (QLabel *label : top->findChildren<QLabel *>())
        growLabelToItsText(label);
}

} // namespace platform

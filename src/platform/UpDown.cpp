/*
 * Paints two stacked halves and turns a left press on one into a single step of the slider base
 * class, whose repeat timer goes on stepping until the release. The press sets pressed_ and the
 * release clears it; painting reads it to choose the sunken half.
 */
#include "platform/UpDown.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform {

UpDown::UpDown(QWidget *parent) : QAbstractSlider(parent)
{
    setOrientation(Qt::Vertical);
    setFocusPolicy(Qt::StrongFocus);
    setInvertedControls(false);
}

QSize UpDown::sizeHint() const
{
    return {17, 34};
}

QSize UpDown::minimumSizeHint() const
{
    return {9, 12};
}

void UpDown::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    const int half = height() / 2;
    // The lower half takes the odd pixel, so no row stays unpainted: a height of 35 gives 17 and
    // 18.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        const bool atEnd = i == 0 ? value() >= maximum() : value() <= minimum();
        if (!isEnabled() || atEnd)
            button.state &= ~QStyle::State_Enabled;
        if (pressed_ == (i == 0 ? 1 : -1))
            button.state |= QStyle::State_Sunken;
        else
            button.state |= QStyle::State_Raised;
        p.drawPrimitive(QStyle::PE_PanelButtonBevel, button);
        // Copied after the state is set, so the arrow is greyed and sunken with its button.
        QStyleOption arrow = button;
        arrow.rect = halves[i].adjusted(3, 2, -3, -2);
        p.drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                        arrow);
    }
}

void UpDown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = event->position().y() < height() / 2 ? 1 : -1;
    const SliderAction action = pressed_ > 0 ? SliderSingleStepAdd : SliderSingleStepSub;
    triggerAction(action);
    setRepeatAction(action);
    update();
}

void UpDown::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = 0;
    // Without this the base class would go on stepping after the button is let go.
    setRepeatAction(SliderNoAction);
    update();
}

} // namespace platform

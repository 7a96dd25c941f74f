#pragma once
// Control places of small windows, kept in twips as their layout tables hold them, and the
// indexed command buttons ("Command1(index)") those windows share.
#include "platform/Grid.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

namespace platform {

// left, top, width, height in twips
struct Place
{
    int left, top, width, height;
};

inline QRect pixels(const Place &p)
{
    return QRect(twipsToPixels(p.left), twipsToPixels(p.top), twipsToPixels(p.width),
                 twipsToPixels(p.height));
}

// A label at (left, top) twips, as large as its text.
inline QLabel *placedLabel(QWidget *parent, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->adjustSize();
    label->move(twipsToPixels(left), twipsToPixels(top));
    return label;
}

// Button "Command1(index)" of a control array: named, placed, not auto-default, and reporting
// its index to onClick.
template <typename OnClick>
QPushButton *makeCommandButton(QWidget *parent, int index, const QString &text, const Place &at,
                               OnClick onClick)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("Command1_%1").arg(index));
    button->setAutoDefault(false);
    button->setGeometry(pixels(at));
    QObject::connect(button, &QPushButton::clicked, parent, [onClick, index] { onClick(index); });
    return button;
}

} // namespace platform

#pragma once
// Small makers for the controls of the print windows, placed in twips and named as the window's
// code addresses them, and the busy pointer shown while a print or a preview runs.
#include "platform/FieldValidator.h"
#include "platform/TwipsPlace.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace scoring::placed {

using platform::Place;

template <typename T> T *make(QWidget *parent, const QString &name, const Place &at)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    w->setGeometry(platform::pixels(at));
    return w;
}

inline QLabel *caption(QWidget *parent, const QString &text, const Place &at)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(platform::pixels(at));
    return l;
}

inline QPushButton *button(QWidget *parent, const QString &name, const QString &text,
                           const Place &at)
{
    auto *b = make<QPushButton>(parent, name, at);
    b->setText(text);
    b->setAutoDefault(false);
    return b;
}

inline QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &text,
                           const Place &at)
{
    auto *c = make<QCheckBox>(parent, name, at);
    c->setText(text);
    return c;
}

// A number box of at most maxLength characters, right-aligned when asked. The length is its
// validator's, so that what any road brings in is cut between characters, never inside one; the
// characters of a number go in as the keyboard types them.
inline QLineEdit *box(QWidget *parent, const QString &name, const Place &at, int maxLength,
                      bool right = false)
{
    auto *e = make<QLineEdit>(parent, name, at);
    new platform::NumberTextValidator(e, maxLength);
    if (right)
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

class BusyPointer
{
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace scoring::placed

#pragma once
// Boxes that take only what the keys type themselves (digits, a date, a key letter) keep the
// input method off.
#include "platform/OpenComposition.h"

#include <QLineEdit>
#include <QString>

namespace platform {

// A line edit that keeps the input method off: it tells the platform's input method that it
// takes none (Qt::ImEnabled false, however it is asked: an input method such as ibus asks that,
// not the widget attribute, before it takes the keys), so the keys reach the box as typed
// characters whatever mode the input method is in, and it hints what it takes (e.g.
// Qt::ImhDigitsOnly) to an input method that offers a keyboard of its own. A commit that reaches
// the box all the same is the box's to take as typed keys (typedForm). A composition shown in
// the box when the focus leaves it is committed to the box itself, as an input method commits an
// open composition on leaving a box that takes it, and the input method is reset: the
// composition never follows the focus into the next box.
class InputMethodOffEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit InputMethodOffEdit(Qt::InputMethodHints hints, QWidget *parent = nullptr);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

protected:
    void inputMethodEvent(QInputMethodEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    OpenComposition open_; // the composition shown in the box
};

// True when the box keeps the input method off.
bool keepsInputMethodOff(const QWidget *box);

// What an input method committed, as the keys would have typed it: full-width ASCII characters
// (digits, letters, "／") and the full-width blank become their half-width forms; the rest stays.
QString typedForm(const QString &committed);

} // namespace platform

#pragma once
// The composition an input method shows in a box, kept so that it is never lost: when the box
// loses the focus with a composition open in it (the focus moved on within the window, or the
// window stopped being the active one), the composition is committed into the box itself, as an
// input method commits an open composition when the focus moves within a window, and the input
// method is reset, so that the composition neither follows the focus into another box nor comes
// back when the window is active again.
#include <QString>

class QEvent;
class QLineEdit;
class QWidget;

namespace platform {

class OpenComposition
{
public:
    // Follows the box's events: an input-method event shows the composition (empty: none open);
    // a focus-out commits one still open into the box. Call it before the box handles the event.
    void follow(QWidget *box, const QEvent *event);
    // The composition open in the box now.
    const QString &text() const { return open_; }

private:
    QString open_;
};

// Keeps the open composition of a line edit that has no input-method handling of its own: an
// event filter owned by the box, which sees the box's events before the filters installed
// earlier.
void keepOpenComposition(QLineEdit *box);

} // namespace platform

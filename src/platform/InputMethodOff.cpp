/*
 * Shuts the input method out of a line edit at two levels: the widget attribute is cleared and
 * Qt::ImEnabled queries answer false. Composition events and focus loss both pass through open_
 * before QLineEdit handles them. typedForm stands apart and converts text already committed.
 */
#include "platform/InputMethodOff.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

#include <utility>

namespace platform {

InputMethodOffEdit::InputMethodOffEdit(Qt::InputMethodHints hints, QWidget *parent)
    : QLineEdit(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(hints);
}

QVariant InputMethodOffEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Delegates so that both overloads give the same Qt::ImEnabled answer.
    return inputMethodQuery(query, QVariant());
}

QVariant InputMethodOffEdit::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query, std::move(argument));
}

void InputMethodOffEdit::inputMethodEvent(QInputMethodEvent *e)
{
    open_.follow(this, e);
    QLineEdit::inputMethodEvent(e);
}

void InputMethodOffEdit::focusOutEvent(QFocusEvent *e)
{
    open_.follow(this, e);
    QLineEdit::focusOutEvent(e);
}

bool keepsInputMethodOff(const QWidget *box)
{
    return qobject_cast<const InputMethodOffEdit *>(box) != nullptr;
}

QString typedForm(const QString &committed)
{
    QString typed = committed;
    for (QChar &c : typed) {
        // The full-width forms run parallel to ASCII 0x21..0x7E: U+FF11 gives 0x10 + 0x21 = 0x31,
        // the digit 1.
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return typed;
}

} // namespace platform

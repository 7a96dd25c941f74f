#include "common/widgets/ByteLimitKeyFilter.h"

#include "common/mdlTryal.h"
#include "platform/MsgBox.h"
#include "platform/sjis.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace common::mdlTryal {
namespace {

int bytesOf(const QString &text)
{
    return int(platform::sjis::byteLength(text.toStdString()));
}

// Length in UTF-16 units of the character at index i (2 for a surrogate pair).
int charLengthAt(const QString &text, int i)
{
    if (i < 0 || i >= text.size())
        return 0;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return 2;
    return 1;
}

// Length of the last character of text.
int lastCharLength(const QString &text)
{
    const int n = int(text.size());
    if (n >= 2 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate())
        return 2;
    return n > 0 ? 1 : 0;
}

} // namespace

void ByteLimitKeyPress(QLineEdit *box, std::int16_t &KeyAscii, std::int16_t Limit)
{
    if (!box)
        return;
    // 1. A selection of more than one character is replaced by the key without a limit.
    const int selLength = int(box->selectedText().size());
    if (selLength > charLengthAt(box->selectedText(), 0))
        return;
    // 2. Text, caret and the byte counts around it.
    const QString t = box->text();
    const int s = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int a = bytesOf(t);
    const int b = bytesOf(t.mid(s, charLengthAt(t, s)));
    const int c = bytesOf(t.left(s));
    // 3. Enter, Backspace and no key pass.
    if (KeyAscii == 13 || KeyAscii == 8 || KeyAscii == 0)
        return;
    // 4. A double-byte key takes two bytes.
    const int k = KeyAscii < 0 ? 2 : 1;
    // 5. No room before the limit at the caret: refuse.
    if (k + c > Limit) {
        KeyAscii = 0;
        platform::beep();
        return;
    }
    // 6. Room only without the text's last character: cut it off, keep the caret.
    if (k + a - b > Limit) {
        box->setText(t.left(t.size() - lastCharLength(t)));
        box->setCursorPosition(s);
    }
    // 7. Select the character at the caret so that the key replaces it.
    const QString now = box->text();
    const int len = charLengthAt(now, s);
    if (len > 0)
        box->setSelection(s, len);
    else
        box->setCursorPosition(s);
}

ByteLimitKeyFilter::ByteLimitKeyFilter(QLineEdit *box, std::int16_t limit)
    : QObject(box), box_(box), limit_(limit)
{
    box_->installEventFilter(this);
}

bool ByteLimitKeyFilter::handleKey(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    if (!text.at(0).isPrint() && !text.at(0).isSurrogate())
        return false; // editing keys keep their own meaning
    if (box_->isReadOnly())
        return false;
    const int first = charLengthAt(text, 0);
    if (first == int(text.size())) {
        std::int16_t code = keyAsciiFor(text);
        ByteLimitKeyPress(box_, code, limit_);
        return code == 0;
    }
    // Several characters in one key event: each goes through the filter as if typed.
    for (int i = 0; i < text.size();) {
        const int n = charLengthAt(text, i);
        const QString ch = text.mid(i, n);
        i += n;
        std::int16_t code = keyAsciiFor(ch);
        ByteLimitKeyPress(box_, code, limit_);
        if (code != 0)
            box_->insert(ch);
    }
    return true;
}

bool ByteLimitKeyFilter::handleInputMethod(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || box_->isReadOnly())
        return false;
    const QString preedit = event->preeditString();
    const QList<QInputMethodEvent::Attribute> attributes = event->attributes();
    // End the composition, then type the committed characters through the filter one by one.
    box_->removeEventFilter(this);
    QInputMethodEvent end;
    QCoreApplication::sendEvent(box_, &end);
    for (int i = 0; i < commit.size();) {
        const int n = charLengthAt(commit, i);
        const QString ch = commit.mid(i, n);
        i += n;
        std::int16_t code = keyAsciiFor(ch);
        if (code == 13 || code == 8 || code == 0)
            continue;
        ByteLimitKeyPress(box_, code, limit_);
        if (code != 0)
            box_->insert(ch);
    }
    if (!preedit.isEmpty()) {
        QInputMethodEvent pre(preedit, attributes);
        QCoreApplication::sendEvent(box_, &pre);
    }
    box_->installEventFilter(this);
    return true;
}

bool ByteLimitKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == box_ && active_) {
        if (event->type() == QEvent::KeyPress)
            return handleKey(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::InputMethod)
            return handleInputMethod(static_cast<QInputMethodEvent *>(event));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace common::mdlTryal

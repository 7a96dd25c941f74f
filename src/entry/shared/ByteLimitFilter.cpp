/*
 * Holds a line edit to a byte limit by judging text one character at a time before it goes in. Key
 * presses and input method commits arrive at eventFilter; a single typed character is only
 * approved or refused, while longer text is inserted here by insertLimited. Both ways pass through
 * filterCharacter, which first refuses what CP932 cannot hold and then asks the limit routine,
 * where a key code of 0 means refused.
 */
#include "ByteLimitFilter.h"

#include "common/mdlTryal.h"
#include "common/widgets/ByteLimitKeyFilter.h"
#include "entry/store/mdlVek98.h"

#include "platform/FieldValidator.h"
#include "platform/MsgBox.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace entry {

// The line edit becomes the parent, so the filter is destroyed with it; it must not be null.
ByteLimitFilter::ByteLimitFilter(QLineEdit *edit, std::int16_t limit, bool insertMode)
    : QObject(edit), edit_(edit), limit_(limit), insertMode_(insertMode)
{
    edit_->installEventFilter(this);
    (new platform::Cp932Validator(edit_, 0))->setByteLimit([this] { return int(limit_); });
}

bool ByteLimitFilter::refusesUnstorable(const QString &ch)
{
    if (mdlVek98::holdsInCp932(ch))
        return false;
    platform::beep();
    return true;
}

bool ByteLimitFilter::filterCharacter(const QString &ch)
{
    if (refusesUnstorable(ch))
        return false;
    std::int16_t code = common::mdlTryal::keyAsciiFor(ch);
    return filterKey(code);
}

bool ByteLimitFilter::filterKey(std::int16_t &keyAscii)
{
    if (insertMode_) {
        mdlVek98::TextBoxState box{edit_->text(), edit_->selectionStart(),
                                   int(edit_->selectedText().size())};
        // Without a selection selectionStart() is -1, and the cursor marks where the character
        // would go.
        if (box.selStart < 0)
            box.selStart = edit_->cursorPosition();
        if (!mdlVek98::ByteLimitInsertKeyPress(box, keyAscii, limit_))
            platform::beep();
    } else {
        common::mdlTryal::ByteLimitKeyPress(edit_, keyAscii, limit_);
    }
    return keyAscii != 0;
}

int ByteLimitFilter::insertLimited(const QString &text)
{
    int kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is judged and inserted as one character, never as two halves.
        qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        if (ch.at(0).isNull() || ch.at(0) == QLatin1Char('\r') || ch.at(0) == QLatin1Char('\n'))
            continue;
        const std::int16_t code = common::mdlTryal::keyAsciiFor(ch);
        if (code == 8 || code == 13)
            continue;
        // A refusal does not end the loop, so a shorter character further on may still fit.
        if (!filterCharacter(ch))
            continue;
        // Inserting at once makes the next check count this character too.
        edit_->insert(ch);
        ++kept;
    }
    return kept;
}

bool ByteLimitFilter::handleKey(QKeyEvent *ke)
{
    const QString text = ke->text();
    if (text.isEmpty() || ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (!text.at(0).isPrint() && !text.at(0).isSurrogate())
        return false; // editing keys (Backspace, Enter, Tab, Esc) keep their own meaning
    // An accepted character returns false, which leaves the line edit to insert it; a refused one
    // is consumed.
    if (text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate()))
        return !filterCharacter(text);
    insertLimited(text);
    return true;
}

bool ByteLimitFilter::handleInputMethod(QInputMethodEvent *ie)
{
    if (ie->commitString().isEmpty())
        return false;
    const QString commit = ie->commitString();
    const QString preedit = ie->preeditString();
    const QList<QInputMethodEvent::Attribute> attrs = ie->attributes();
    // Close the composition first, then type the committed characters through the filter.
    QInputMethodEvent end;
    // The events sent below are for the line edit itself, so the filter steps aside until they are
    // done.
    edit_->removeEventFilter(this);
    QCoreApplication::sendEvent(edit_, &end);
    insertLimited(commit);
    // Ending the composition also dropped any text still being composed, so it is put back.
    if (!preedit.isEmpty()) {
        QInputMethodEvent pre(preedit, attrs);
        QCoreApplication::sendEvent(edit_, &pre);
    }
    edit_->installEventFilter(this);
    return true;
}

bool ByteLimitFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_) {
        if (event->type() == QEvent::KeyPress)
            return handleKey(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::InputMethod)
            return handleInputMethod(static_cast<QInputMethodEvent *>(event));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace entry

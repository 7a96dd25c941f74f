/*
 * Holds a line edit's text to a byte limit by stepping in before the edit sees a key press or an
 * input-method event. A single typed character is only judged here and then left to the edit,
 * while pasted or committed text is inserted from here one character at a time. Both ways go
 * through filterKey, which picks the limit routine by insertMode_ and takes a code of 0 afterwards
 * as a dropped key.
 */
#include "ByteLimitFilter.h"

#include "common/mdlTryal.h"
#include "common/widgets/ByteLimitKeyFilter.h"
#include "entry/store/mdlVek98.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace entry {

ByteLimitFilter::ByteLimitFilter(QLineEdit *edit, std::int16_t limit, bool insertMode)
    : QObject(edit), edit_(edit), limit_(limit), insertMode_(insertMode)
{
    edit_->installEventFilter(this);
}

bool ByteLimitFilter::filterKey(std::int16_t &keyAscii)
{
    if (insertMode_) {
        mdlVek98::TextBoxState box{edit_->text(), edit_->selectionStart(),
                                   int(edit_->selectedText().size())};
        // QLineEdit gives -1 as the selection start when nothing is selected; the caret position
        // stands in for it.
        if (box.selStart < 0)
            box.selStart = edit_->cursorPosition();
        mdlVek98::ByteLimitInsertKeyPress(box, keyAscii, limit_);
    } else {
        common::mdlTryal::ByteLimitKeyPress(edit_, keyAscii, limit_);
    }
    return keyAscii != 0;
}

int ByteLimitFilter::insertLimited(const QString &text)
{
    int kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, n);
        // Steps over the second half of a surrogate pair; the loop's own increment does the rest.
        i += n - 1;
        if (ch.at(0).isNull() || ch.at(0) == QLatin1Char('\r') || ch.at(0) == QLatin1Char('\n'))
            continue;
        std::int16_t code = common::mdlTryal::keyAsciiFor(ch);
        // The limit routine passes 8 and 13 without counting them, so they must not get as far as
        // the insert.
        if (code == 8 || code == 13)
            continue;
        // A character that does not fit is skipped and the loop goes on: a single-byte one behind
        // it may still fit. Each check reads the edit's text as the previous insert left it.
        if (!filterKey(code))
            continue;
        edit_->insert(ch);
        ++kept;
    }
    return kept;
}

bool ByteLimitFilter::handleKey(QKeyEvent *ke)
{
    if (ke->matches(QKeySequence::Paste)) {
        if (edit_->isReadOnly())
            return false;
        // Pasted text is limited like typed text rather than let through whole.
        insertLimited(QApplication::clipboard()->text());
        return true;
    }
    const QString text = ke->text();
    if (text.isEmpty() || ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (!text.at(0).isPrint() && !text.at(0).isSurrogate())
        return false; // editing keys (Backspace, Enter, Tab, Esc) keep their own meaning
    if (text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate())) {
        std::int16_t code = common::mdlTryal::keyAsciiFor(text);
        // True swallows the key; false lets the edit insert the character itself, replacing any
        // selection.
        return !filterKey(code);
    }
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
    // With the filter off, the two input-method events sent below go straight to the edit.
    edit_->removeEventFilter(this);
    QCoreApplication::sendEvent(edit_, &end);
    insertLimited(commit);
    // A commit can arrive together with the start of the next composition; that part is shown
    // again once the committed text is in.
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

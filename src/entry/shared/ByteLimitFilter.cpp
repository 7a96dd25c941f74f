#include "ByteLimitFilter.h"

#include "common/mdlTryal.h"
#include "common/widgets/ByteLimitKeyFilter.h"
#include "entry/store/mdlVek98.h"

#include "platform/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace entry {

ByteLimitFilter::ByteLimitFilter(QLineEdit *edit, std::int16_t limit, bool insertMode)
    : QObject(edit), edit_(edit), limit_(limit), insertMode_(insertMode)
{
    edit_->installEventFilter(this);
}

bool ByteLimitFilter::refusesUnstorable(const QString &ch)
{
    if (mdlVek98::holdsInCp932(ch))
        return false;
    platform::beep();
    return true;
}

QAction *ByteLimitFilter::pasteAction(const QMenu *menu)
{
    // Found by the caption QLineEdit gives it (translated the same way), before its shortcut.
    const QString caption = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste") || a->text() == caption ||
            a->text().startsWith(caption + QLatin1Char('\t')))
            return a;
    }
    return nullptr;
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
        qsizetype n = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        if (ch.at(0).isNull() || ch.at(0) == QLatin1Char('\r') || ch.at(0) == QLatin1Char('\n'))
            continue;
        const std::int16_t code = common::mdlTryal::keyAsciiFor(ch);
        if (code == 8 || code == 13)
            continue;
        if (!filterCharacter(ch))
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
        pasteLimited();
        return true;
    }
    const QString text = ke->text();
    if (text.isEmpty() || ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (!text.at(0).isPrint() && !text.at(0).isSurrogate())
        return false; // editing keys (Backspace, Enter, Tab, Esc) keep their own meaning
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
    edit_->removeEventFilter(this);
    QCoreApplication::sendEvent(edit_, &end);
    insertLimited(commit);
    if (!preedit.isEmpty()) {
        QInputMethodEvent pre(preedit, attrs);
        QCoreApplication::sendEvent(edit_, &pre);
    }
    edit_->installEventFilter(this);
    return true;
}

void ByteLimitFilter::pasteLimited()
{
    // Pasted text is limited like typed text rather than let through whole.
    insertLimited(QApplication::clipboard()->text());
}

bool ByteLimitFilter::showContextMenu(QContextMenuEvent *ce)
{
    // The box's own menu, whose paste goes through the limit like the paste key.
    QMenu *menu = edit_->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *paste = pasteAction(menu)) {
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &ByteLimitFilter::pasteLimited);
    }
    menu->popup(ce->globalPos());
    return true;
}

bool ByteLimitFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_) {
        if (event->type() == QEvent::ContextMenu)
            return showContextMenu(static_cast<QContextMenuEvent *>(event));
        if (event->type() == QEvent::KeyPress)
            return handleKey(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::InputMethod)
            return handleInputMethod(static_cast<QInputMethodEvent *>(event));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace entry

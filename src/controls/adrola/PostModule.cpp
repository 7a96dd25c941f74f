/*
 * Holds, per thread, a copy of the text being composed in one hooked line edit and splices it into
 * that edit when asked. captureComposition overwrites the copy while the box is hooked, and
 * InsertPendingComposition consumes it at the position SaveAddressSelection stored, so the
 * selection must be saved first. HookAddressBox empties the copy, which is why callers insert a
 * pending composition before they hook.
 */
#include "PostModule.h"

#include "platform/QtText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace adrola::PostModule {

namespace {

QPointer<QLineEdit> &hooked()
{
    thread_local QPointer<QLineEdit> box;
    return box;
}

// The input method shows nothing more in box: its composition is in the text now.
void dropShownComposition(QLineEdit *box)
{
    // The reset acts on the widget that has the focus, so without this test another widget could
    // lose its composition.
    if (box->hasFocus())
        QGuiApplication::inputMethod()->reset();
    QInputMethodEvent clear;
    QCoreApplication::sendEvent(box, &clear);
}

} // namespace

QString &PendingComposition()
{
    thread_local QString pending;
    return pending;
}

Selection &AddressSelection()
{
    thread_local Selection selection;
    return selection;
}

const QLineEdit *hookedBox()
{
    return hooked().data();
}

void HookAddressBox(QLineEdit *box)
{
    hooked() = box;
    PendingComposition().clear();
}

void UnhookAddressBox()
{
    hooked() = nullptr;
}

void captureComposition(const QLineEdit *box, const QString &composition)
{
    // A composition is kept without its trailing blanks.
    if (box && box == hooked().data())
        PendingComposition() = platform::trimTrailingBlanks(composition);
}

void InsertPendingComposition(QLineEdit *box)
{
    QString &pending = PendingComposition();
    if (pending.isEmpty() || !box)
        return;
    const QString text = box->text();
    const Selection sel = AddressSelection();
    // A selection the host's later changes left beyond the text is kept inside it.
    const qsizetype start = std::clamp<qsizetype>(sel.start, 0, text.size());
    const qsizetype length = std::clamp<qsizetype>(sel.length, 0, text.size() - start);
    // Copy and hook are cleared before the box is touched: the events raised below then find
    // nothing to insert and are not captured as a new composition.
    const QString inserted = pending;
    pending.clear();
    const bool wasHooked = hooked().data() == box;
    hooked() = nullptr;
    dropShownComposition(box);
    box->setText(text.left(start) + inserted + text.mid(start + length));
    if (wasHooked)
        hooked() = box;
}

void CommitCompositionOnClick(QLineEdit *box, const QString &composition)
{
    const QString pending = PendingComposition();
    if (pending.isEmpty())
        return;
    UnhookAddressBox();
    QString keep = pending;
    if (platform::trimTrailingBlanks(composition).isEmpty()) {
        keep.clear();
        // setText moves the caret, so its place is worked out beforehand. With an insertion point
        // at 2, three pending characters and a click at 5, the caret goes to 8.
        int caret = box->cursorPosition();
        const Selection sel = AddressSelection();
        if (sel.length < pending.size() && caret > sel.start)
            caret += int(pending.size()) - sel.length;
        InsertPendingComposition(box);
        box->setCursorPosition(caret);
    }
    HookAddressBox(box);
    PendingComposition() = keep;
}

void SaveAddressSelection(const QLineEdit *box)
{
    Selection &sel = AddressSelection();
    if (box->hasSelectedText()) {
        sel.start = short(box->selectionStart());
        sel.length = short(box->selectedText().size());
    } else {
        sel.start = short(box->cursorPosition());
        sel.length = 0;
    }
}

} // namespace adrola::PostModule

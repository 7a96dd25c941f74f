#pragma once
// Composition capture of the address box: while the box has the focus, the reading the input
// method is composing is copied on every composition update and key release, and written into
// the box when it would otherwise be lost (the box loses the focus, gets it back with a
// composition pending, is clicked after the input method dropped the composition, or the window
// stops being the active one). The copy goes in place of the selection the box had at the last
// key or mouse release.
//
// The state is module-level, one copy per thread, shared by every postal lookup control.
#include <QString>

class QLineEdit;

namespace adrola::PostModule {

struct Selection
{
    short start = 0;
    short length = 0;
};

// The composition as last read; empty when none is pending.
QString &PendingComposition();
// The box's selection at the last key or mouse release.
Selection &AddressSelection();
// The box whose input-method events are captured now, or none.
const QLineEdit *hookedBox();

// Starts capturing for box (and empties the pending composition).
void HookAddressBox(QLineEdit *box);
// Stops capturing.
void UnhookAddressBox();
// The capture: box received a composition update or a key release while its input method shows
// composition (empty when none). Ignored unless box is hooked.
void captureComposition(const QLineEdit *box, const QString &composition);
// Writes the pending composition into box in place of the remembered selection; the input method
// drops the composition it showed.
void InsertPendingComposition(QLineEdit *box);
// A mouse press in box, whose input method shows composition (empty when none): when the input
// method dropped it, the pending copy is written in and the caret kept where the click put it.
void CommitCompositionOnClick(QLineEdit *box, const QString &composition);
// Remembers the box's selection start and length.
void SaveAddressSelection(const QLineEdit *box);

} // namespace adrola::PostModule

#pragma once
// Rules of the event and class settings window and of its code editors, without widgets: the
// drag reordering of a master list (row pitch, drag box placement, the swap walk and the check
// toggle of a release) and the editors' rows and "OK" rule. The windows hold the lists and call
// these routines.
#include "common/Masters.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace entry::masterlist {

using common::MasterEntry;

// --- drag reordering (coordinates in twips, relative to the list) ---

inline constexpr int kRowPitch = 210;       // fixed row pitch of the drag arithmetic
inline constexpr int kCheckColumnEnd = 200; // a release at X beyond this is on the item's text
inline constexpr int kMaxItems = common::kMaxMasterLines;

// Distance from the press point to the top of the row under it at the fixed pitch:
// (Y integer-divided by the pitch) × pitch − Y, kept in 16 bits.
int grabOffset(int yTwips);

// Whether the drag box may move to newTop (all in the list's container, twips): strictly below
// the list's top and strictly above the smaller of the last item's row top and the lowest place
// where the box still fits inside the list.
bool dragBoxMayMove(int newTop, int listTop, int itemCount, int listHeight, int boxHeight);

// Moves the entry at start to drop by swapping neighbours one step at a time; the rows between
// shift by one towards start. Indexes outside the list leave it unchanged.
void moveEntry(QList<MasterEntry> &entries, int start, int drop);

struct Release
{
    int start = -1;          // row under the press
    bool startShown = false; // its check mark at the press
    int drop = -1;           // the list's current row at the release
    bool leftButton = false; // released with the left button
    int xTwips = 0;          // X of the release
    bool classList = false;  // the class list keeps "(なし)" checked
};

// The whole release: the move, then the check of the drop row inverted against the start row's
// check at the press when the left button was released on the text (X beyond the check column);
// in the class list a code-0 entry at the drop row is checked again. Returns false (nothing
// changed) when start or drop is not a row of the list.
bool finishDrag(QList<MasterEntry> &entries, const Release &r);

// --- code editors ---

inline constexpr int kEditorRows = 26;      // codes 0..25, row index = code
inline constexpr int kEditorNameChars = 18; // characters of a row's name put into the name box
inline constexpr int kEventNameBytes = 18;
inline constexpr int kClassNameBytes = 14;

// Row text: the code right-aligned in two characters, a TAB, the name (" 5\tname", "12\t").
QString editorRowText(int code, const QString &name);
// The name part of a row: from its 4th character, at most 18 characters.
QString editorRowName(const QString &rowText);
// The 26 row names by code from a master's entries; entries with a code outside 0..25 have no
// row and are skipped; a later line for the same code replaces an earlier one.
QStringList editorNames(const QList<MasterEntry> &entries);

enum class OkOutcome {
    RefusedPlaceholder, // code 0 or less: never edited
    RefusedFull,        // a new code while the list already holds 26 items
    Renamed,            // the first item with the code got the name (place and check kept)
    Removed,            // the first item with the code was removed (empty name)
    Appended,           // a new unchecked item at the end
    Unchanged,          // no item with the code and an empty name
};

struct OkResult
{
    OkOutcome outcome = OkOutcome::Unchanged;
    int index = -1; // the item renamed, removed or appended
};

// What "OK" does to the settings window's list for this code and name box text.
OkResult applyName(QList<MasterEntry> &entries, int code, const QString &name);

} // namespace entry::masterlist

/*
 * Works on a plain list of master entries, so the caller has to bring its widgets into line with
 * the result. A drag passes through finishDrag, which reorders the entries with moveEntry before
 * it touches any check mark. For the editors, editorRowText and editorRowName must agree on the
 * row layout, and applyName reports what it did through an outcome and an index.
 */
#include "MasterListEdit.h"

#include <algorithm>
#include <cstdint>

namespace entry::masterlist {

// For Y = 500 the row is 2, its top 420, and the result -80.
int grabOffset(int yTwips)
{
    // Integer division truncates towards zero on both sides of 0; the offset is kept in 16 bits.
    return static_cast<std::int16_t>((yTwips / kRowPitch) * kRowPitch - yTwips);
}

// With listTop 810, 5 items, height 5520 and box 210, the limits are 1650 and 6120, so 811 to 1649
// is allowed. With one item or none nothing is.
bool dragBoxMayMove(int newTop, int listTop, int itemCount, int listHeight, int boxHeight)
{
    const int lastRowTop = listTop + (itemCount - 1) * kRowPitch;
    const int lowestFit = listTop + listHeight - boxHeight;
    return newTop > listTop && newTop < std::min(lastRowTop, lowestFit);
}

// Moving 0 to 2 turns A B C D into B C A D.
void moveEntry(QList<MasterEntry> &entries, int start, int drop)
{
    const int n = int(entries.size());
    if (start < 0 || drop < 0 || start >= n || drop >= n)
        return;
    if (drop > start) {
        for (int i = start; i < drop; ++i)
            entries.swapItemsAt(i, i + 1);
    } else {
        for (int i = start; i > drop; --i)
            entries.swapItemsAt(i - 1, i);
    }
}

bool finishDrag(QList<MasterEntry> &entries, const Release &r)
{
    const int n = int(entries.size());
    if (r.start < 0 || r.drop < 0 || r.start >= n || r.drop >= n || n > kMaxItems)
        return false;
    moveEntry(entries, r.start, r.drop);
    // Taken after the move, so it refers to the dragged entry in its new place.
    MasterEntry &dropped = entries[r.drop];
    if (r.leftButton && r.xTwips > kCheckColumnEnd)
        dropped.shown = !r.startShown;
    // Must follow the toggle, which could have cleared the mark.
    if (r.classList && dropped.code == 0)
        dropped.shown = true;
    return true;
}

QString editorRowText(int code, const QString &name)
{
    return QStringLiteral("%1\t").arg(code, 2) + name;
}

QString editorRowName(const QString &rowText)
{
    // Two characters of code and the TAB make three; a shorter row gives an empty name.
    return rowText.mid(3, kEditorNameChars);
}

QStringList editorNames(const QList<MasterEntry> &entries)
{
    // Filled up front so that a code can be used directly as an index; codes without an entry keep
    // an empty name.
    QStringList names;
    for (int i = 0; i < kEditorRows; ++i)
        names.append(QString());
    for (const MasterEntry &e : entries) {
        if (e.code >= 0 && e.code < kEditorRows)
            names[e.code] = e.name;
    }
    return names;
}

OkResult applyName(QList<MasterEntry> &entries, int code, const QString &name)
{
    if (code <= 0)
        return {OkOutcome::RefusedPlaceholder, -1};
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].code != code)
            continue;
        if (name.isEmpty()) {
            entries.removeAt(i);
            return {OkOutcome::Removed, i};
        }
        entries[i].name = name;
        return {OkOutcome::Renamed, i};
    }
    // Tested before the limit, so clearing an absent code in a full list counts as unchanged, not
    // refused.
    if (name.isEmpty())
        return {OkOutcome::Unchanged, -1};
    // A master holds at most 26 lines; a 27th item could never be written.
    if (entries.size() >= kMaxItems)
        return {OkOutcome::RefusedFull, -1};
    entries.append(MasterEntry{code, false, name});
    return {OkOutcome::Appended, int(entries.size()) - 1};
}

} // namespace entry::masterlist

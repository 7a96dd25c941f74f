#pragma once
// Byte-limited text helpers of the entry program. Names and addresses live in fixed-width
// Shift-JIS fields counted in bytes, while text boxes count characters: these routines bridge the
// two. Byte lengths are CP932 lengths (a double-byte character counts two).
#include <QString>
#include <cstdint>
#include <vector>

namespace entry::mdlVek98 {

// What a key filter sees of a text box: its text, the caret (SelStart) and the selection length
// (SelLength), both in characters.
struct TextBoxState
{
    QString text;
    int selStart = 0;
    int selLength = 0;
};

// CP932 byte length of a text; a character CP932 cannot hold counts one (it is stored as "?").
int byteLength(const QString &text);

// True when CP932 holds every character of text, so nothing of it would be stored as "?".
bool holdsInCp932(const QString &text);

// Insert-mode key filter, called with the key code a text box's key handler receives
// (common::mdlTryal::keyAsciiFor gives it for a typed character): drops the key (KeyAscii becomes
// 0) when the text, less the selected characters, plus the key would exceed limit bytes; the
// caller beeps for a dropped key. Enter (13), Backspace (8) and 0 pass. Every other key counts
// one byte, or two for a double-byte character (negative code). The text itself is never
// changed. Returns true when the key passes.
bool ByteLimitInsertKeyPress(const TextBoxState &box, std::int16_t &KeyAscii, std::int16_t limit);

// The longest beginning of text of at most width bytes that does not end in half of a
// double-byte character. A text within the width comes back unchanged; width 0 or less gives "".
QString CutToBytes(const QString &text, std::int16_t width);

// Tab stops of a list box in dialog template units (a quarter of the average character width):
// each stop, given in average character widths, times 4.
std::vector<std::int32_t> SetListTabStops(const std::vector<std::int16_t> &stops);
// A stop in dialog template units as pixels, for a font of the given average character width.
int tabStopPixels(std::int32_t dialogUnits, double averageCharWidth);

} // namespace entry::mdlVek98

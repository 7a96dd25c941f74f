#pragma once
// The rules of the kana-reading box without its window: byte lengths, the byte limit of a typed
// key, the form a captured reading is handed on in, the characters typed directly that go to the
// kana control, and cutting a text to a byte length.
#include <QRect>
#include <QString>
#include <cstdint>

namespace furiko {

// Key values of the key-press notification.
inline constexpr std::int16_t kBackspace = 8;
inline constexpr std::int16_t kEnter = 13;
inline constexpr std::int16_t kSpace = 32;
inline constexpr std::int16_t kWideSpace = -32448; // the full-width space, 0x8140 in CP932

// Bytes of a text in CP932, a double-byte character counting two.
int byteLength(const QString &text);

// The byte limit in force: 0 means 256.
int effectiveLimit(std::int16_t bMaxLength);

// True when key value k may not be typed into a text of textBytes bytes under limit: a
// double-byte key adds 2, Enter and 0 add nothing, any other key 1; Backspace always passes.
bool exceedsLimit(int textBytes, std::int16_t k, int limit);

// The captured reading as it is handed on: apostrophes removed; with kanaHMode the hiragana of
// its wide form, otherwise the half-width katakana the input method reports.
QString readingForm(const QString &reading, bool kanaHMode);

// What a key hands to the kana control: the character itself when direct transfer is on and k is
// printable ASCII (33..126) or a half-width kana or sign (161..223), followed by one blank for a
// space and two for a full-width space (whatever the direct transfer).
QString directTransfer(std::int16_t k, bool bKanaFlag);

// The longest beginning of dat whose byte length does not exceed leng, never ending in half of a
// double-byte character. Throws std::invalid_argument when leng is negative.
QString StringCutPos(const QString &dat, std::int16_t leng);

// Place of the inner text box in a surface of width × height twips: the whole surface, or inside
// the flat frame (30 twips in, 40 twips smaller).
QRect innerBoxTwips(bool flatFrame, int width, int height);
// The flat frame's outline in twips: from (0, 0) to (width − 20, height − 20).
QRect flatFrameTwips(int width, int height);

} // namespace furiko

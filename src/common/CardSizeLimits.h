#pragma once
// The size limits of scanned card images ([Scanner] FileSizeMin and FileSizeMax of the settings
// file, in kilobytes of 1000 bytes): read as the dispatcher applies them, written as both the
// dispatcher and the calibration window store them. Plain C++, no Qt.
#include <string>
#include <string_view>

namespace common::cardsize {

// What the dispatcher uses, and writes back, in place of a limit that reads as 0 (unset).
inline constexpr int kDefaultMinKb = 130;
inline constexpr int kDefaultMaxKb = 200;

// The limit a text gives: the number at its start (blanks and tabs before it skipped) taken to
// the nearest whole number, a half to the even neighbour; " 130KB" gives 130. A text without a
// number gives 0, which is an unset limit.
int limitKb(std::string_view text);
// The text a limit is stored as: one blank, the number as written, "KB".
std::string limitText(std::string_view number);

} // namespace common::cardsize

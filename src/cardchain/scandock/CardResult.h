#pragma once
// The analyser's result turned into the card text for the scoring program.
//
// Texts here are CP932 bytes, the form they take in the analyser's files and in the card message.
#include <cstddef>
#include <string>
#include <string_view>

namespace scandock {

// The receivers copy a card message into a 255-byte buffer: at most 254 text bytes and the NUL.
inline constexpr std::size_t kMaxCardTextBytes = 254;
// Grid positions (counted from 1) of the class marks and of the lap marks.
inline constexpr int kClassMarkPositions[4] = {3, 4, 5, 6};
inline constexpr int kLapMarkPositions[4] = {9, 10, 11, 12};
// A class or lap cell whose mean rounds to this or more is a mark.
inline constexpr int kClassLapMarkLevel = 31;
// The character that separates the card's digits from the image name.
inline constexpr char kNameSeparator = '\b';

// Reads the analyser's result file: for a card read, the 138-character grid (lines 3 onward)
// with the class and lap marks graded again from the analyser's log and every "1" written as
// "9"; for a card not read, "-1" followed by the analyser's message; "" when the file cannot be
// read.
std::string ReadAnalyserOutput(const std::string &resultPath);

// Grades the class marks (positions 3 to 6) and the lap marks (9 to 12) of grid again from the
// "class-ave" lines of the analyser's log beside the result file. Positions the log does not
// reach keep their marks; a missing or short log never fails.
void FixClassLapFromLog(const std::string &resultPath, std::string &grid);

// "0" or "9" for one "class-ave(r,c)" log line: its first number rounded to a whole number (a
// half to the even neighbour) against kClassLapMarkLevel.
char GradeClassLapLine(std::string_view line);

// The card text: for a card read, the grid, the separator and the image name without its last
// four characters (imageName is UTF-8, written as CP932); for a card not read, "-1", the
// analyser's message, ": " and the image's whole name, cut as FailedCardText cuts; "" for "".
std::string CardResultText(const std::string &result, const std::string &imageName);

// True when the text begins with "-1": the analyser could not read the card.
bool IsFailedCard(std::string_view text);

// The text of a card that fails before reaching the scoring program: "-1" and the message.
std::string FailedCardText(const std::string &utf8Message);
// The same naming the card's image: "-1", the message, ": " and the image's name, within
// kMaxCardTextBytes. Where the whole would pass it, the name is cut in its middle (marked by
// "..."), down to half the room when the message is long, and then the message likewise; a cut
// never falls inside a double-byte character.
std::string FailedCardText(const std::string &utf8Message, const std::string &utf8ImageName);

} // namespace scandock

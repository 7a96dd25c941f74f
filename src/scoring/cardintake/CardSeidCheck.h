#pragma once
// What the reading-accuracy window shows of a card record, without widgets: the card's positions
// placed in the window's grid, each digit judged against the punch threshold, and the window's
// own reading of the class and the bib. Its reading is stricter than the card steps': exactly
// one class mark (class slots 1 to 4 only), at most one bib mark per group, and any faint mark
// in those groups makes the group unreadable.
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace scoring::seid {

// The grid of the window: 23 rows of 8 columns, rows 0..2 and columns 0..2 fixed.
inline constexpr int kGridRows = 23;
inline constexpr int kGridCols = 8;
inline constexpr int kFixedRows = 3;
inline constexpr int kFixedCols = 3;

// One cell of the grid that shows the darkness of a card position (1-based).
struct PunchCell
{
    int row = 0;
    int col = 0;
    int pos = 0;
};
// Every such cell: the bib column, the class and lap marks, the section marks.
const std::vector<PunchCell> &punchCells();

// The fixed texts of the grid: the bib weights in column 0, the section numbers in column 2, the
// mark headings in row 2 (empty for every other cell).
QString fixedText(int row, int col);

// How a digit is shown: not at all (0 or no digit), counted (at or above the threshold) or too
// faint (below it).
enum class Mark { None, Counted, Faint };
Mark markOf(int digit, int threshold);

// The card text as the window reads it: the digits before a backspace (the image name that a
// card message may carry after it is dropped), one byte per character.
std::string cardDigits(const std::string &lastCardData);

// The class mark read alone: the class slot 0..3, or none when a second mark, a faint mark or no
// mark at all is found.
std::optional<int> CardClassCheck(const std::string &record, int threshold);

// The bib marks read as in normal mode: 1..999, or 1000 + n for a leading-zero bib n.
struct BibCheck
{
    enum Result {
        Read,  // value holds the bib
        Marks, // a group holds a second mark or a faint one
        NoBib, // no bib mark, or the leading-zero mark alone
    };
    Result result = NoBib;
    int value = 0;
};
BibCheck CardZnoCheck(const std::string &record, int threshold);

} // namespace scoring::seid

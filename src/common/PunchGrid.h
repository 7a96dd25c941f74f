#pragma once
// The punch grid of a score card: 23 rows of 6 positions. The card analyser grades the positions
// row by row into a 138-character text, and the scoring program reads the card from that text
// in the same order. Plain C++ (the analyser links no Qt).

namespace common::punchgrid {

inline constexpr int kRows = 23;
inline constexpr int kCols = 6;
inline constexpr int kCells = kRows * kCols; // 138

// Index (0-based) of row r, column c in the row-by-row text.
constexpr int cellIndex(int row, int col)
{
    return kCols * row + col;
}

} // namespace common::punchgrid

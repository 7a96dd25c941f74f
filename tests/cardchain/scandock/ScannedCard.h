#pragma once
// The analyser's grid of a scanned card for the card road's tests.
#include "CardImage.h"

#include <string>

namespace scannedcard {

// Class mark 1, the lap (1..4), the bib's punched rows (bib 12: rows 13 and 21) and one mark per
// section ('0'..'5').
inline std::string cardGrid(const std::string &marks, const std::string &bibRows = "13 21",
                            int lap = 1)
{
    std::string points;
    const std::string order = "01235";
    for (std::size_t s = 1; s <= marks.size(); ++s)
        points += std::to_string(s + 2) + "," + std::to_string(order.find(marks[s - 1]) + 1) + " ";
    return cardimage::makeGrid(2, lap + 1, bibRows, points);
}

} // namespace scannedcard

#pragma once
// The display block of the event header: the score card's layout values, font and colours.
#include "scoring/ScoreCardLayout.h"

#include <optional>

namespace common {
struct EventHeader;
}

namespace scoring {

struct StoredScoreCard
{
    ScoreCardSettings settings;
    GridLook look;
};

// The block a header holds; none when the meeting has no stored settings (SectionsShown 0).
std::optional<StoredScoreCard> readDisplayBlock(const common::EventHeader &header);
// Stores the eight layout values.
void storeDisplaySettings(common::EventHeader &header, const ScoreCardSettings &settings);
// Stores the font and colours.
void storeDisplayLook(common::EventHeader &header, const GridLook &look);

} // namespace scoring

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

// The largest font size (points) a stored block may give.
inline constexpr int kMaxFontSize = 72;

// Stored layout values with every value outside its range (the show-all flags 0 or 1, sections
// 1..20, laps 1..4, scales 1..50, FontLinked -1 or 0, a fixed size 1..72) replaced by the
// default of the display block.
ScoreCardSettings withinDisplayRanges(const ScoreCardSettings &stored);

// The block a header holds; none when the meeting has no stored settings (SectionsShown 0).
// Values outside their ranges read as the defaults (withinDisplayRanges); a font size outside
// 0..72 reads as 0 (the card keeps its font size).
std::optional<StoredScoreCard> readDisplayBlock(const common::EventHeader &header);
// Stores the eight layout values.
void storeDisplaySettings(common::EventHeader &header, const ScoreCardSettings &settings);
// Stores the font and colours.
void storeDisplayLook(common::EventHeader &header, const GridLook &look);

} // namespace scoring

#pragma once
// The score card's display block routines: FlxSetLoad reads an event file's block and puts its
// font and colours on the card and the totals line, FlxSetSave stores layout values with the
// card's current font and colours, FlxLayout lays the card and the totals line out.
#include "scoring/ScoreCardLayout.h"

#include <QString>
#include <cstdint>
#include <string>

namespace platform {
class Grid;
class GridView;
} // namespace platform

namespace scoring {

struct CompetitionState;

// The score card MSFlexGrid1 and the totals line flxTotal with their views (the views carry the
// fonts and the places).
struct ScoreCardGrids
{
    platform::Grid *card = nullptr;
    platform::GridView *cardView = nullptr;
    platform::Grid *total = nullptr;
    platform::GridView *totalView = nullptr;
};

// Reads the display block of the event file at path (empty: the open file). When the file holds
// stored settings, fills settings, puts the font and colours on both grids and sets
// GridMaxSections/GridMaxLaps; otherwise changes nothing. False with *error when the file
// cannot be read (nothing changes then either).
bool FlxSetLoad(ScoreCardSettings &settings, const std::string &path, CompetitionState &state,
                const ScoreCardGrids &grids, QString *error = nullptr);
// Stores settings and the card's current font and colours into record 1 of the open event file
// (a four-class header becomes six-class) and sets GridMaxSections/GridMaxLaps. False with
// *error when the file cannot be read or written; the file is then unchanged.
bool FlxSetSave(const ScoreCardSettings &settings, CompetitionState &state,
                const ScoreCardGrids &grids, QString *error = nullptr);
// Lays out the card from settings (the defaults, written back into settings, when they hold
// none). Does nothing at all when suppress is 1.
void FlxLayout(ScoreCardSettings &settings, std::uint8_t suppress, const CompetitionState &state,
               const ScoreCardGrids &grids);

// The card's current font and colours.
GridLook cardLook(const ScoreCardGrids &grids);
// Puts a font and colours on the card (all of it) and the totals line (name, size, bold, italic,
// text colour).
void applyLook(const ScoreCardGrids &grids, const GridLook &look);

} // namespace scoring

#pragma once
// What one rider block of the ranking sheet shows, worked out from the rider's row in the lap
// ranking list, his class-list row and his record in the event file: the texts of the rider
// column, every lap's marks, lap rank, penalties and points, the totals, and the retired (R),
// special-section (S) and disqualified (D) states.
#include "common/EventFile.h"
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace scoring {

struct RankSheetLap
{
    QByteArray marks; // the class's sections, cut at a NUL, padded with blanks to 20
    QString lapRank;  // the class list's lap rank
    int timePenalty = 0;
    int addedPenalty = 0;
    int points = 0;
    int cleans = 0;
    bool retired = false; // R holds from this lap on
    bool special = false; // S holds from this lap on
    bool ridden = true;   // false for a disqualified rider's lap after the last he rode
};

struct RankSheetRider
{
    QString rank, bib, name;
    QString reading, machine, club, licence;
    int laps = 0; // laps shown, 1..4
    std::array<RankSheetLap, kMaxLaps> lap;
    int totalPoints = 0;
    int totalCleans = 0;
    bool retired = false;
    bool special = false;
    bool disqualified = false;
};

// The cells of one ranking row and of the rider's class-list row that a block shows.
struct RankSheetCells
{
    QString rank, bib, name;
    std::array<QString, kMaxLaps> lapRanks;
};

// The block of a rider from his cells and record, for a class of `sections` sections printed
// after lap `laps`. The laps are read as the lists read them: a lap never written after a retired
// lap holds the retirement's mark.
RankSheetRider makeRankSheetRider(const RankSheetCells &cells, const common::RiderRecord &record,
                                  int sections, int laps);

// The machine as the sheet prints it: up to its first NUL, in its narrow form, cut or padded with
// blanks to 12 bytes of code page 932.
QString rankSheetMachine(const QString &machine);

// Right-aligned in n characters: the text preceded by blanks, cut to its last n characters.
QString rightInWidth(const QString &text, int n);

// Reads the block of ranking row `row` (1..) of class slot `slot` after lap `lap` from the lists
// and the event file; a record that cannot be read throws std::runtime_error.
RankSheetRider readRankSheetRider(const CompetitionState &state, const WorkingGrids &grids,
                                  int slot, int lap, int row);

} // namespace scoring

#pragma once
// Finishing the load of an event file: the class lists of the six class slots (riders of the
// loaded event ordered by bib key) and the replay of every stored lap into the lap ranking lists,
// lap ranks and progress counters. Nothing is written to the file.
#include "common/EventFile.h"
#include "scoring/ranking/LapRanking.h"

#include <functional>
#include <vector>

namespace common {
struct RiderRecord;
} // namespace common

namespace scoring {

// A lap field that holds only NUL bytes was never written.
bool lapNeverWritten(const QByteArray &field);
// The mark a lap's marks (the class's sections) leave a rider carrying into the laps after it:
// their retirementMark.
char endMarkOf(const QByteArray &counted);
// The marks of a stored lap (20 bytes) as a rider's laps are read in order: a lap never written
// after a lap holding "-", "R" or "/" shows that mark in each of the class's sections. endMark
// carries the mark from lap to lap ('\0' before the first lap).
QByteArray carriedLapMarks(const QByteArray &stored, int sections, char &endMark);
// Whether the rider rode a lap, from its marks as carriedLapMarks gives them (or as a lap is
// entered into its ranking list): a lap never written that no retirement is carried into was not
// ridden. A disqualified rider stands in the laps after the last he rode with the totals of the
// laps he rode, but such a lap has no lap points or cleans of its own: it is no 0-point lap.
bool lapRidden(const QByteArray &marks);

// One stored lap of a rider as the lists read it: the marks carriedLapMarks gives it (20 bytes)
// and whether he rode it.
struct ListedLap
{
    QByteArray marks;
    bool ridden = false;
};
// Laps 1..laps (at most 4) of a rider of a class with `sections` sections, read in order.
std::vector<ListedLap> listedLaps(const common::RiderRecord &rider, int sections, int laps);

// The hand order of lap (1..4) as the rankings read it from a record scored under the class's
// regulation stamp classStamp: one stored under another stamp keeps no decision by hand (it is
// reduced modulo kHandFixedOrder), as the sections, laps or limits it was made under are gone.
int storedHandOrder(const common::RiderRecord &r, int lap, std::int32_t classStamp);
// Gives the record the regulation stamp `stamp`. Every lap's hand order is first stored as
// storedHandOrder reads it under the stamp the record had, so that a decision dropped under the
// old stamp does not come back under the new one. Every write that stamps a record does this.
void renewRegulationStamp(common::RiderRecord &r, std::int32_t stamp);

// Inserts an empty row into a class list before the first of rows 1..count whose bib key
// (column 7) is greater than key, or appends one; returns its number. Riders with equal keys keep
// the order in which they were added.
int SortADD(platform::Grid &classList, int count, int key);

// A rider disqualified without a lap: out from the start ("×" in the lap-1 column, red on black),
// no lap is ranked.
void markOutFromStart(platform::Grid &classList, int row);

// The riders of a loaded file (riders[i] is record i + 2) as the ranking reads them.
class LoadedRiderAccess : public RiderRecordAccess
{
public:
    explicit LoadedRiderAccess(const std::vector<common::RiderRecord> &riders) : riders_(riders) {}
    QString lapMarks(int recordNo, int lap) override;
    // The replay writes nothing; a call here is ignored.
    void putLapFixedOrder(int recordNo, int lap, int value, std::int32_t stamp) override;

private:
    const std::vector<common::RiderRecord> &riders_;
};

// Progress of the load: called with the value of the progress bar (1 .. 2 x LastRecordNo).
using LoadProgress = std::function<void(int)>;

// Lists each rider entry of the loaded event (LoadedEventCode) in the class list of the first
// slot with that class, by bib key; counts RidersPerClass. A rider entered in several classes of
// the event is listed in each. Class lists must be empty (heading row only) and RidersPerClass 0.
void ListClassRiders(CompetitionState &state, const RankingGrids &grids,
                     const std::vector<common::RiderRecord> &riders,
                     const LoadProgress &progress = {});

// The first class shown after a load: the lowest slot with riders, or -1 when no slot has any.
// Sets LapProgress (slot, 0) = RidersPerClass for every slot; with a slot found, CurrentClassSlot
// is that slot and CurrentBib the bib key of its first rider.
int ChooseFirstClass(CompetitionState &state, const RankingGrids &grids);

// Replays every stored lap of every listed rider: lap ranking lists, class-list lap columns and
// lap ranks, LapProgress and NonStartersPerClass. A hand order stored under a regulation stamp
// other than the slot's key is reduced modulo kHandFixedOrder (10000). CurrentClassSlot and
// SelectedRowPerClass are kept.
//
// The riders of a slot are entered lap by lap, each lap in the order of its ranking key, so every
// row lands at the end of its list; the lists, marks and ranks come out as entering the riders
// one by one in class-list order gives them, in n log n time.
void ReplayStoredLaps(LapRanking &ranking, CompetitionState &state, MainFormState &form,
                      const std::vector<common::RiderRecord> &riders,
                      const LoadProgress &progress = {});

using common::wholeRiderRecords;

// What finishing a load found, for the main window to show.
struct LoadOutcome
{
    bool read = false;    // the rider records could be read
    int lastRecordNo = 0; // N of the file (1 = no riders)
    int firstSlot = -1;   // slot shown first, -1 when no slot has riders
    QString error;        // why the records could not be read
};

// Finishes the load of the open event file (CurrentEventPath) after the loader has set the
// values it takes from the header (LoadedEventCode, SlotClassCode, SlotSectionCount,
// SlotLapCount, ClassRegulationKey, LowBibsFirst) and emptied the grids and counters: reads the
// rider records, fills the class lists, notes the class buttons of slots with riders in
// ClassButtonEnabled, sets NoEventLoaded to false when a slot has riders, chooses the first class
// and replays every stored lap. The windows' part (buttons, labels, the first rider on the score
// card) is left to the caller.
LoadOutcome FinishClassListsAndReplay(CompetitionState &state, MainFormState &form,
                                      WorkingGrids &grids, const LoadProgress &progress = {});

// After a write into the open event file was refused: the class lists, lap rankings, lap ranks
// and counters built again from the file as a load builds them, so that they show what the file
// holds. The shown class and bib stay; the window's selections and class buttons are not touched.
LoadOutcome ReloadRankingsFromFile(CompetitionState &state, WorkingGrids &grids);

} // namespace scoring

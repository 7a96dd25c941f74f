#pragma once
// The ranking state of the open competition and the operations that keep it: a scored lap
// entering its lap ranking list and leaving it again, the lap ranks of each lap, the class-list
// marks, and the progress counters. Works on the working grids (platform::Grid) and the shared
// competition state; rider records are reached through RiderRecordAccess.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/ranking/LapScore.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace platform {
class Grid;
}

namespace scoring {

// Texts and colours the ranking operations write.
namespace rankmark {
inline const QString Retired = QStringLiteral("ﾘﾀｲｱ");
inline const QString Disqualified = QStringLiteral("失格");
inline constexpr qint64 White = 0xFFFFFF;
inline constexpr qint64 Black = 1;
inline constexpr qint64 FinishedText = 0xE0E0E0;
inline constexpr qint64 Red = 255;
} // namespace rankmark

// The rank text of a row out of the competition: "ﾘﾀｲｱ" for a retired rider (status 8100), "失格"
// for a disqualified one (9100), empty otherwise. Such a row keeps it whatever order it stands in.
QString statusRankText(int status);

// Row colours of the class list (columns 0..5).
enum class RowState { Riding, Finished, Out, Default };

// The event-file side of the ranking: reading a rider's lap marks and writing the hand-order value
// of one lap. A live program reads and writes the open event file; the replay at load uses the
// records it has already read.
class RiderRecordAccess
{
public:
    virtual ~RiderRecordAccess() = default;
    // The marks of lap (1..4) of the rider in record recordNo; empty when the lap is not
    // registered or the record cannot be read.
    virtual QString lapMarks(int recordNo, int lap) = 0;
    // Writes the hand-order value of lap (1..4) and the regulation stamp into the record.
    virtual void putLapFixedOrder(int recordNo, int lap, int value, std::int32_t stamp) = 0;
    // A pass over many riders' lap marks is bracketed by these (the file stays open meanwhile).
    virtual void beginPass() {}
    virtual void endPass() {}
};

// The working grids the ranking operations use.
struct RankingGrids
{
    std::array<platform::Grid *, kClassSlots> tryShow{}; // flxTryShow(slot)
    std::array<platform::Grid *, kLapLists> riderShow{}; // flxRiderShow(slot * 4 + lap - 1)
    platform::Grid *scoreCard = nullptr;                 // MSFlexGrid1 (rank cell of a lap)
};

// The grids of the main window as the ranking operations see them.
RankingGrids rankingGridsOf(WorkingGrids &w);

class LapRanking
{
public:
    LapRanking(CompetitionState &state, MainFormState &form, const RankingGrids &grids,
               RiderRecordAccess &riders);

    platform::Grid &classList(int slot) const;
    platform::Grid &lapList(int slot, int lap) const;

    // The scoring rule for the rider CurrentBib of CurrentClassSlot: for lap 2 and later the
    // previous cumulative key is read from the rider's row in the previous lap's ranking list.
    void ComputeLapScore(const QString &marks, LapScore &score, int lap, bool retireFlag);

    // Enters the selected rider's lap (marks in WorkLapMarks) into the lap's ranking list.
    // width 0 for live registrations, 4 for the replay of stored laps. flag is not used (the
    // replay passes the disqualified state in it; nothing reads it).
    void LapJunUpdate(LapScore &score, int lap, int handOrder, int width, int flag = 0);
    // A rider out of the competition stands so in every lap of the class after the one he went
    // out in: the rider of CurrentBib enters laps fromLap to the class's last, each with the
    // marks outMarks gives (a retirement, "ﾘﾀｲｱ"; "R", marked out without a row; none, for a
    // disqualified rider who rode the laps before) and the values lapValues gives for that lap,
    // scored on from score (score.Disqualified set by the caller: "失格" with the totals of the
    // laps he rode). entered(lap) runs after each lap; false stops the entry there. A lap that
    // already has his row is left as it is.
    struct LaterLap
    {
        qint16 timePenalty = 0;
        qint16 addedPenalty = 0;
        int handOrder = 0;
    };
    bool enterLapsAfterOut(LapScore &score, int fromLap, const QString &outMarks,
                           const std::function<LaterLap(int lap)> &lapValues,
                           const std::function<bool(int lap)> &entered = {});
    // A fresh working score holding the keys of the rider's row in the lap before (none for
    // lap 1): what a lap that is not scored (a retirement) is entered with.
    LapScore scoreBeforeLap(int lap) const;
    // Takes the selected rider (class-list row SelectedRowPerClass + 1) out of the lap's list.
    void RemoveLapFromRanking(int lap);
    // Renumbers the lap ranks of one lap (class-list columns 13..16).
    void RankLap(int slot, int lap);

    int CountRidersOnLap(int slot, int k) const;
    // Finished riders of the slot; recounts NonStartersPerClass of the slot.
    int CountFinishedRiders(int slot);
    // Recounts every progress counter of the slot from the class list.
    void recountProgress(int slot);

    // Writes the hand-order value of a lap for the rider of a class-list row of the current slot
    // (the ranking-list column 9 of the rider's row) and the regulation stamp.
    void putHandOrder(int lap, int classRow);

    // While set, LapJunUpdate leaves the progress counters alone; the caller recounts them with
    // recountProgress once it has entered every lap (the replay at load).
    bool deferCounters = false;
    // The class-list row of the rider being entered, when the caller knows it (the replay at
    // load, 0 otherwise). Two riders of one class may carry the same bib; a search by bib key
    // would find only one of them, so a row whose key is CurrentBib is taken as given. Without
    // it the selected row (SelectedRowPerClass + 1) is taken when its key is CurrentBib.
    int classRowHint = 0;

private:
    static constexpr int kNoRankingRow = -1;

    int riderRow(int slot) const;
    void markLapDone(int slot, int r, int lap);
    int lapStatus(int slot, int r, int lap, const LapScore &score);
    void insertRankingRow(int slot, int r, int lap, int pos, const LapScore &score, int status,
                          const QString &key, int handOrder);
    void unrankTiesAbove(int lap, int pos, int status, int handOrder, int width);
    void putRowNumberAsHandOrder(int lap, int row);
    bool comingLevelUnscored(int slot, int lap, int &handOrder);
    void renumberRowsBelow(int slot, int lap, int pos, int n, bool write);
    void showDeclaredRank(int lap, int row, bool write);
    void colourClassRow(platform::Grid &cl, int row, RowState state) const;
    void markOut(int slot, int row, int lap);

    CompetitionState &st_;
    MainFormState &form_;
    RankingGrids grids_;
    RiderRecordAccess &riders_;
};

} // namespace scoring

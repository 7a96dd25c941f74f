/*
 * Makes two checks before result output: whether laps are registered and riders are still out, and
 * whether tied riders have been put in order. The tie check walks the ranking lists with
 * findUnresolvedTieRow, hands each open group to a dialog callback and reads the outcome from
 * state.TieOrderConfirmed and the rank cell.
 */
#include "scoring/menus/ResultsReady.h"

#include "platform/MsgBox.h"
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/results/OutputErrors.h"

#include <QString>
#include <algorithm>

namespace scoring {

bool ConfirmResultsReady(const CompetitionState &state, QWidget *parent)
{
    bool anyLap = false;
    long onCourse = 0;
    for (int s = 0; s < kClassSlots; ++s) {
        for (int k = 1; k <= kMaxLaps; ++k)
            anyLap = anyLap || state.LapProgress[s][k] != 0;
        // Adds the counts below the slot's lap count and leaves out the one at it: with 3 laps and
        // counts 2, 1, 0, 4 for k = 0 to 3, onCourse gets 3 and the question is asked.
        for (int k = 0; k < state.SlotLapCount[s] && k <= kMaxLaps; ++k)
            onCourse += state.LapProgress[s][k];
    }
    if (!anyLap) {
        results::showNothingRegistered(parent);
        return false;
    }
    if (onCourse > 0) {
        const auto r = platform::msgBox(
            QStringLiteral("競技進行中ですが、現在の順位で\r\nリザルトを作成しますか？"),
            platform::MsgButtons::YesNo, platform::MsgIcon::Information,
            QStringLiteral("PK98 競技中です"), 2, parent);
        return r != platform::MsgResult::No;
    }
    return true;
}

int findUnresolvedTieRow(WorkingGrids &grids, const CompetitionState &state, int slot)
{
    return findUnresolvedTieRow(grids, state, slot, 1);
}

int findUnresolvedTieRow(WorkingGrids &grids, const CompetitionState &state, int slot, int from)
{
    const int lap = std::clamp<int>(state.SlotLapCount[slot], 1, kMaxLaps);
    platform::Grid &g = grids.rankingList(slot, lap);
    // Column 0 is the rank and column 8 the key. Only the first row of a tied group differs from
    // the row above: with keys 50, 62, 62, 70 in rows 1 to 4 and ranks missing in rows 2 and 3,
    // the result is 2. The start is at least 1 because row r - 1 is read.
    for (int r = std::max({g.fixedRows(), 1, from}); r < g.rows(); ++r) {
        if (g.textMatrix(r, 0).trimmed().isEmpty() && g.textMatrix(r, 8) != g.textMatrix(r - 1, 8))
            return r;
    }
    return -1;
}

QString unresolvedTieMessage(int lapCount, const QString &classCaption)
{
    return QStringLiteral("(") + classCaption + QStringLiteral(") %1ラップ目\r\r").arg(lapCount) +
           QStringLiteral(
               "同順位が未確定です。\r順位の移動は選手を該当順位\rにドラックして下さい。");
}

bool CheckUnresolvedTies(CompetitionState &state, WorkingGrids &grids,
                         const std::function<QString(int slot)> &classCaption,
                         const std::function<void(int slot, const QString &message)> &showTieDialog)
{
    return CheckUnresolvedTiesOf(state, grids, {0, 1, 2, 3, 4, 5}, classCaption, showTieDialog);
}

bool CheckUnresolvedTiesOf(
    CompetitionState &state, WorkingGrids &grids, const std::vector<int> &slotList,
    const std::function<QString(int slot)> &classCaption,
    const std::function<void(int slot, const QString &message)> &showTieDialog)
{
    const auto saved = state.CurrentClassSlot;
    state.TieOrderConfirmed = false;
    for (const int slot : slotList) {
        // Every open group of the list in turn, top to bottom; a group left undetermined keeps
        // its empty cells and the walk goes on below its first row.
        for (int row = findUnresolvedTieRow(grids, state, slot, 1); row >= 0;
             row = findUnresolvedTieRow(grids, state, slot, row + 1)) {
            const int lap = std::clamp<int>(state.SlotLapCount[slot], 1, kMaxLaps);
            platform::Grid &g = grids.rankingList(slot, lap);
            state.CurrentClassSlot = std::uint8_t(slot);
            g.setRow(row);
            platform::beep();
            if (showTieDialog)
                showTieDialog(
                    slot, unresolvedTieMessage(lap, classCaption ? classCaption(slot) : QString()));
            // A group counts as settled if the dialog set the flag or the rank cell got filled.
            // Without a dialog callback the first open group stops the output.
            if (!state.TieOrderConfirmed && g.textMatrix(row, 0).trimmed().isEmpty()) {
                state.CurrentClassSlot = saved;
                return true;
            }
            // Cleared so that the answer for one group does not count for the next.
            state.TieOrderConfirmed = false;
        }
    }
    state.CurrentClassSlot = saved;
    return false;
}

} // namespace scoring

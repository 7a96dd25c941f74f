#pragma once
// The checks that the result-file and workbook commands make before they write anything.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace scoring {

struct CompetitionState;
struct WorkingGrids;

// False (after "順位データが未登録です。") when no rider has registered a lap; when riders are
// still on course asks whether to make the results anyway and gives false on No.
bool ConfirmResultsReady(const CompetitionState &state, QWidget *parent = nullptr);

// The first row of a slot's last-lap ranking list whose rank cell is empty while its cumulative
// key differs from the row above; -1 when there is none.
int findUnresolvedTieRow(WorkingGrids &grids, const CompetitionState &state, int slot);
// The same search from data row `from` on.
int findUnresolvedTieRow(WorkingGrids &grids, const CompetitionState &state, int slot, int from);

// The message of the tie-break dialog for a slot's lap and class caption ("(IA) 3ラップ目", two
// carriage returns, then the request in two more lines, each break a carriage return alone).
QString unresolvedTieMessage(int lapCount, const QString &classCaption);

// Scans the six class slots for unresolved ties and lets showTieDialog (the tie-break dialog,
// given the slot and the message) settle each group in turn. True to stop the output: the dialog
// was cancelled on a group. CurrentClassSlot is restored in every case.
bool CheckUnresolvedTies(
    CompetitionState &state, WorkingGrids &grids,
    const std::function<QString(int slot)> &classCaption,
    const std::function<void(int slot, const QString &message)> &showTieDialog);
// The same check over the given class slots only, in their order.
bool CheckUnresolvedTiesOf(
    CompetitionState &state, WorkingGrids &grids, const std::vector<int> &slotList,
    const std::function<QString(int slot)> &classCaption,
    const std::function<void(int slot, const QString &message)> &showTieDialog);

} // namespace scoring

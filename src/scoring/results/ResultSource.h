#pragma once
// What the result outputs (the result text file, the result workbook and the Web CSV files) read
// of the open competition, and the counts they derive from it. They change nothing but the
// current class slot and row that the tie check moves and puts back.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"

#include <QString>
#include <array>

namespace scoring::results {

struct ResultSource
{
    CompetitionState &state;
    WorkingGrids &grids;
    // Captions of the class buttons cmdClass(1..6), index = class slot.
    std::array<QString, kClassSlots> classNames;
    QString eventPath;
    // The meeting's first day as the main window shows it ("2009年5月10日").
    QString meetingDateText;
};

// Riders listed in the class list of a slot.
int classRiders(const WorkingGrids &grids, int slot);
// Riders in the lap ranking list of a slot and lap (1..4).
int rankedRiders(const WorkingGrids &grids, int slot, int lap);
// The output lap of a class: the highest lap registered by a rider still in the competition
// (neither retired nor disqualified), 1 while such riders have not registered a lap yet; when no
// rider is still in it, the highest lap whose ranking list holds a rider. 0 while no lap ranking
// list of the class holds a rider. Riders out of the competition stand in every lap after the one
// they went out in, so the lap's list holds them too.
int outputLap(const WorkingGrids &grids, int slot);
// The output lap of a class that gets rows in the result table and a sheet in the workbook: 0
// when its class list is empty or no rider has a registered lap.
int tableLap(const WorkingGrids &grids, int slot);
// Riders of a slot still on course: those whose next lap is 1 up to the class's lap count
// (riders without a registered lap count too).
int ridersOnCourse(const CompetitionState &state, int slot);
// True when some rider of some class has registered a lap.
bool anyLapRegistered(const CompetitionState &state);
// The class is still running at output lap n: n is below its lap count or riders are on course.
bool classInProgress(const CompetitionState &state, int slot, int n);
// "（n ﾗｯﾌﾟ競技中）" without blanks when the class is in progress at n, else "".
QString lapSuffix(const CompetitionState &state, int slot, int n);

// The event name the outputs head their files with: the event file's name without folder and
// extension.
QString eventName(const QString &eventPath);

} // namespace scoring::results

#pragma once
// What the result workbook puts on a class's sheet besides the rows of the result table: the
// heading, and the formatting of the two layouts. The per-section layout (a workbook saved as a
// file) has one column per section under a three-row heading; the compact layout (the
// transfer) has all marks of a lap in column F under a four-row heading, and frozen panes.
#include "common/workbook/SheetModel.h"

#include <QString>

namespace scoring::results {

// The sheet model and the workbook writer shared with the converter.
using namespace common::workbook;

enum class SheetLayout { PerSection, Compact };

struct SheetHeading
{
    QString eventName; // the event file's name without folder and extension
    QString dateText;  // the meeting date text
    QString className;
    QString lapSuffix; // "（2ﾗｯﾌﾟ競技中）" or ""
    int sections = 1;  // S
    int laps = 1;      // the class's lap count
};

// The heading rows of a sheet (rows 1 to 3, or 1 to 4 with the compact heading's merges).
void WriteExcelSheetHeader(SheetModel &sheet, SheetLayout layout, const SheetHeading &heading);

// The compact layout for R riders of n laps in a class of S sections.
void FormatCompactSheet(SheetModel &sheet, int sections, int riders, int laps);
// The per-section layout for R riders of n laps in a class of S sections.
void FormatSectionSheet(SheetModel &sheet, int sections, int riders, int laps);
// A2 reads red from the lap number up to "中" when it ends in "ﾗｯﾌﾟ競技中）".
void markLapInProgress(SheetModel &sheet);

// The first data row of a layout (4 per-section, 5 compact).
int firstDataRow(SheetLayout layout);

// The note written below the data when a rider's last lap was a special-section lap.
QString specialSectionNote();

} // namespace scoring::results

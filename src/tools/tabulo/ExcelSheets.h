#pragma once
// The workbook of the converter: all riders on one sheet or one sheet per class, each with its
// title, headings, records, optional totals row, borders, colours, number formats, widths and
// frozen panes. The records go through a scratch table first (the class of a sheet is a bound
// parameter of its query), as the database export stores them.
#include "common/workbook/SheetModel.h"
#include "common/workbook/WorkbookFile.h"

#include <QString>
#include <QVector>
#include <functional>

namespace platform {
class Grid;
}

namespace tabulo {

struct WorkbookOptions
{
    int spaceMode = 2;     // 1 keeps the cells' leading blank
    bool perClass = false; // "ｸﾗｽを複数ｼｰﾄに分類"
    bool totals = true;    // "ｳｲﾝﾄﾞｰ枠固定と合計行を表示"
    QString fileName;      // the entry file's name: title and sheet of the one-sheet workbook
    QString scratchPath;   // the scratch database, made anew and removed afterwards
};

// Column widths of A to S in character units.
void SetExcelColumnWidths(common::workbook::SheetModel &sheet);
// Formats a sheet of n records (titles, borders, colours, formats, totals, panes).
void FormatExcelSheet(common::workbook::SheetModel &sheet, int n, bool totals);

// Builds the sheets from the grid; false with the reason.
bool buildWorkbookSheets(const platform::Grid &grid, const WorkbookOptions &options,
                         QVector<common::workbook::WorkbookSheet> &sheets, QString *error,
                         const std::function<void(int percent)> &progress = {});

} // namespace tabulo

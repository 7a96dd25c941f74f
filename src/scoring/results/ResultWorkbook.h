#pragma once
// The result workbook: one sheet per class that has a ranked lap, named after the class, with
// the class's rows of the result table under the sheet heading, formatted in the per-section
// layout (a workbook saved as a file) or the compact layout (the transfer, opened at once in the
// desktop's spreadsheet program).
#include "common/workbook/WorkbookFile.h"
#include "scoring/results/ResultSource.h"
#include "scoring/results/SheetLayouts.h"

#include <QString>
#include <QVector>
#include <functional>

class QWidget;

namespace scoring::results {

class ResultTable;

// The sheets of every class that has rows in the table, in slot order; sheetDone (when given) is
// called after each sheet.
bool buildResultSheets(const ResultSource &src, ResultTable &table, SheetLayout layout,
                       QVector<WorkbookSheet> &sheets, QString *error = nullptr,
                       const std::function<void()> &sheetDone = {});

struct WorkbookHooks
{
    // The busy window: the clip to play ("Findcomp", "Filecopy"), the text and the caption ("" =
    // unchanged). Unset: the program's busy window fomAnima.
    std::function<void(const QString &clip, const QString &text, const QString &caption)> busy;
    std::function<void()> busyDone;
    // How far the build is: steps done of all (a rider's rows into the table, a class's sheet).
    // Unset: the busy window's progress bar.
    std::function<void(int done, int all)> busyProgress;
    // The main window is disabled while the workbook is built.
    std::function<void(bool)> enableMainWindow;
    // Opens a workbook in the desktop's spreadsheet program; false when that fails. Unset: the
    // desktop's default application for the file.
    std::function<bool(const QString &path)> openWorkbook;
    // The program folder: the temporary result table goes into its work folder ("BASE", found
    // whatever the case of its name), which is made when missing.
    QString programFolder;
    // Where the transfer's workbook is written; unset: a new folder under the system's
    // temporary folder.
    QString transferFolder;
};

// Builds the workbook: saved at path in the per-section layout, after which the operator is
// asked whether to open it; or, with an empty path, the transfer: written in the compact layout
// to a temporary file and opened at once. Every failure is reported to the operator. Returns the
// path of the workbook written ("" when none).
QString ResultExcelMake(const ResultSource &src, const QString &path, const WorkbookHooks &hooks,
                        QWidget *parent = nullptr);

} // namespace scoring::results

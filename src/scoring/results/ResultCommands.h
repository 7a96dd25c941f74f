#pragma once
// The two result commands of the main window: the result file ("順位成績ファイル作成"), which
// writes a tab- or comma-separated text file or a workbook at a path chosen in a save dialog, and
// the transfer ("順位成績をエクセルに転送"), which opens the results as a workbook in the desktop's
// spreadsheet program. Both first check that there is something to output, ask while riders are
// on course, and have every open tie of the final laps settled.
#include "scoring/results/ResultSource.h"
#include "scoring/results/ResultWorkbook.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QWidget;

namespace scoring::results {

// The file types of the save dialog, in filter-index order 1..3.
QStringList resultFileFilters();

// The extension of a path's file name with its dot, in lower case ("" when it has none).
QString fileExtension(const QString &path);
// The path without the extension of its file name.
QString withoutExtension(const QString &path);
// The save dialog's filter index for a path: 1 ".txt", 2 ".csv", 3 ".xlsx"; 0 for any other.
int resultFilterIndex(const QString &path);

enum class ResultFileKind { TabText, CommaText, Workbook };
// ".txt" tab text, ".csv" comma text, anything else a workbook.
ResultFileKind resultFileKind(const QString &path);

// The result file's path after an event file was opened: the event file's path without its
// extension, with the extension of the previous result path, or ".txt" when there was none.
QString resultPathForEvent(const QString &eventPath, const QString &previous);

struct ResultCommandHooks
{
    std::function<void(bool restore)> lockClassButtons;
    std::function<void()> closeProgressList;
    std::function<void()> closeCommPort;
    std::function<void()> reopenCommPort;
    std::function<void(bool)> enableMainWindow;
    // The save dialog "順位成績ファイルの保存": offered path without extension and filter index
    // (0 = as the dialog last had it); the chosen path, or "" when cancelled.
    std::function<QString(const QString &offered, int filterIndex)> chooseFile;
    // The free-space check of a target path; true when there is room.
    std::function<bool(const QString &path)> checkSpace;
    // The tie-break dialog for an unresolved tie of a slot, with the check's message.
    std::function<void(int slot, const QString &message)> showTieDialog;
    // Before writing: the headquarters form setup window is closed when it is open.
    std::function<void()> closeHeadquartersSetup;
    WorkbookHooks workbook;
};

// The result-file command. resultFilePath is the path offered and takes the chosen one; an
// empty one ends the command after the readiness check.
void MakeXlaFile_Click(const ResultSource &src, std::string &resultFilePath,
                       const ResultCommandHooks &hooks, QWidget *parent = nullptr);
// The transfer command.
void SendExl_Click(const ResultSource &src, const ResultCommandHooks &hooks,
                   QWidget *parent = nullptr);

// The save dialog of the result-file command, as the main window shows it. A filter index of 0
// keeps the one chosen last; a name typed without extension gets the chosen type's.
QString chooseResultFile(QWidget *parent, const QString &offered, int filterIndex);

} // namespace scoring::results

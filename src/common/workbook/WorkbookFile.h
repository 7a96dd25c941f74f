#pragma once
// Writes sheets built as SheetModel into an .xlsx workbook (Office Open XML) with libxlsxwriter:
// values, rich text runs, one cell format per distinct style, merged areas, column widths, row
// heights, frozen panes and the active sheet.
#include "common/workbook/SheetModel.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace common::workbook {

struct WorkbookSheet
{
    QString name;
    SheetModel sheet;
};

// Sheet names the workbook accepts, one per wanted name, in order: the characters : \ / ? * [ ]
// and a leading or trailing apostrophe become "_", a name is cut to 31 characters, an empty name
// becomes "Sheet" and its number, and a name used before (letter case aside) or the reserved
// "History" gets "(2)", "(3)"... within the 31 characters.
QStringList validSheetNames(const QStringList &wanted);

// Writes the workbook at path (created or replaced in place: give it a temporary path). The
// sheet at activeSheet (0 based) is the one shown when the workbook opens. A workbook without
// sheets gets one empty sheet. False with the reason in *error.
bool writeWorkbook(const QString &path, const QVector<WorkbookSheet> &sheets, int activeSheet,
                   QString *error = nullptr);

// Why the workbook library refused (its lxw_error code), as the operator is told it; a workbook
// file it could not create reads by the system's reason when systemError (errno) is given. A code
// without its own text is named by its number.
QString workbookErrorReason(int libraryError, int systemError = 0);

} // namespace common::workbook

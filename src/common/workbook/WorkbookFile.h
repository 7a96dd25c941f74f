#pragma once
// Writes sheets built as SheetModel into an .xlsx workbook (Office Open XML) with libxlsxwriter:
// values, rich text runs, one cell format per distinct style, merged areas, column widths, row
// heights, frozen panes and the active sheet.
#include "common/workbook/SheetModel.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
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

// Writes the workbook at path (created or replaced in place: give it a temporary path; the
// library's own scratch files go to the same folder). The sheet at activeSheet (0 based) is the
// one shown when the workbook opens. A workbook without sheets gets one empty sheet. False with
// the reason in *error and, where the file system refused, the system's error number in
// *systemError (0 otherwise): the one the library left, else what the folder's free space and
// inodes tell (folderSpaceError).
bool writeWorkbook(const QString &path, const QVector<WorkbookSheet> &sheets, int activeSheet,
                   QString *error = nullptr, int *systemError = nullptr);

// Why the workbook library refused (its lxw_error code), as the operator is told it. A failure of
// a file (the workbook, the library's scratch files, the packing) reads by the system's reason
// when systemError (errno) is given. A code without its own text is named by its number.
QString workbookErrorReason(int libraryError, int systemError = 0);

// ENOSPC when the file system holding folder has no free block or no free inode left for this
// process, else 0 (also when it cannot be looked at or tells no inode count).
int folderSpaceError(const QString &folder);

// The temporary folder a workbook is built in, made under parent from the name pattern (a
// QTemporaryDir template: "Name-XXXXXX"). When it cannot be made the folder is invalid, and
// failure() names the parent and says why, from the system's error number of the refusal, else
// from folderSpaceError of the parent.
class ScratchFolder
{
public:
    ScratchFolder(const QString &parent, const QString &pattern);
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }
    // The folder stays when this object goes (for a program that reads it later).
    void keep() { dir_.setAutoRemove(false); }
    // "一時フォルダを 「<parent>」 に作成できませんでした。(<reason>)"; "" when made.
    QString failure() const { return failure_; }
    int systemError() const { return systemError_; }

private:
    QTemporaryDir dir_;
    QString failure_;
    int systemError_ = 0;
};

// The text of a temporary workbook that could not be written or read back:
// "一時ブック 「<file>」 を書き込めませんでした。(<reason>)" (or "を読み込めませんでした" when
// reading).
QString scratchWorkbookFailure(const QString &file, const QString &reason, bool reading = false);

} // namespace common::workbook

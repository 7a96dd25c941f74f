#pragma once
// The backup command: copies the open event file under a name the operator chooses (always with
// the extension ".vek"), after checking the name and the free space of the target drive. The copy
// goes to a temporary file first; an existing backup is replaced only after the copy succeeded.
#include "scoring/menus/DialogBracket.h"

#include <QString>
#include <functional>

class QWidget;

namespace scoring {

struct BackupHooks
{
    // The save dialog "バッアップ保存": returns the chosen path, or "" when cancelled.
    std::function<QString(const QString &proposed)> chooseFile;
    // Class buttons and card-reader port around the whole command.
    DialogBracket bracket;
};

enum class BackupResult { Saved, Cancelled, NoSpace, Failed };

// The name the backup is saved under: in the file-name part everything after the first dot
// becomes "vek"; a name without a dot gets ".vek".
QString backupTargetName(const QString &path);
// True when the file-name part has no dot at its start and its first dot is the fourth character
// from the end.
bool backupNameAcceptable(const QString &path);
// True for a network path (two backslashes in a row, or a path beginning with "//").
bool isNetworkPath(const QString &path);

// The free-space test: true when the drive of targetPath has room for a copy of eventPath (an
// existing target counts as free space). Otherwise shows "空き領域が不足しています。" and gives
// false.
bool CheckBackupSpace(const QString &targetPath, const QString &eventPath,
                      QWidget *parent = nullptr);

// The backup command. backupPath is the proposed name and takes the chosen one.
BackupResult NewName_Click(QString &backupPath, const QString &eventPath, const BackupHooks &hooks,
                           QWidget *parent = nullptr);

} // namespace scoring

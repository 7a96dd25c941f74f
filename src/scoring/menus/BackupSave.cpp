/*
 * Copies the open event file to a backup name chosen by the operator. NewName_Click runs
 * saveBackup inside the dialog bracket; saveBackup asks for a name until one passes the checks or
 * the operator gives up, then tests the free space and makes the copy. The name checks work on the
 * name after its extension has been changed, not on the text the operator chose. Refusals are told
 * in message boxes here, so the caller needs only the result.
 */
#include "scoring/menus/BackupSave.h"

#include "common/FilePaths.h"
#include "common/widgets/DiskSpace.h"
#include "platform/MsgBox.h"
#include "platform/QtSafeSave.h"

#include <QDir>
#include <QFileInfo>

namespace scoring {

namespace {

// Without a separator both searches give -1 and the name starts at 0. Both kinds of slash count,
// and the later one wins.
qsizetype fileNameStart(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return slash + 1;
}

} // namespace

// The dot is sought only after the last separator, so dots in folder names do no harm: "a.b/cup"
// becomes "a.b/cup.vek", and "a.b/cup.old.dat" also becomes "a.b/cup.vek".
QString backupTargetName(const QString &path)
{
    const qsizetype start = fileNameStart(path);
    const qsizetype dot = path.indexOf(u'.', start);
    if (dot < 0)
        return path + QStringLiteral(".vek");
    return path.left(dot + 1) + QStringLiteral("vek");
}

bool backupNameAcceptable(const QString &path)
{
    const qsizetype start = fileNameStart(path);
    const qsizetype dot = path.indexOf(u'.', start);
    if (dot < 0 || dot == start)
        return false;
    // For "cup.vek" the dot is at 3 and the length is 7, so the test holds. Names from
    // backupTargetName always meet it, which leaves the empty name to be caught above, such as
    // "dir/" turned into "dir/.vek".
    return dot == path.size() - 4;
}

bool isNetworkPath(const QString &path)
{
    return path.contains(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
}

bool CheckBackupSpace(const QString &targetPath, const QString &eventPath, QWidget *parent)
{
    const QFileInfo target(targetPath);
    const qint64 existing = target.isFile() ? target.size() : 0;
    QString folder = common::DrectlyName(targetPath);
    // A bare file name has no folder part, so the current folder is measured.
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const double freeBytes = common::DiskSpace(folder);
    const qint64 needed = QFileInfo(eventPath).size();
    // The sum is made in double because the free space comes as one; an exact fit passes.
    if (double(existing) + freeBytes - double(needed) >= 0)
        return true;
    platform::msgBox(QStringLiteral("空き領域が不足しています。\r他のデスクを選択してください。"),
                     platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                     QStringLiteral("PK98 領域不足"), 1, parent);
    return false;
}

static BackupResult saveBackup(QString &backupPath, const QString &eventPath,
                               const BackupHooks &hooks, QWidget *parent)
{
    using platform::MsgButtons;
    using platform::MsgIcon;
    using platform::MsgResult;

    // Each continue opens the file dialog again, with the refused name as its proposal, since
    // backupPath already holds it.
    for (;;) {
        const QString chosen = hooks.chooseFile ? hooks.chooseFile(backupPath) : QString();
        // A missing chooseFile hook acts like a cancelled dialog. backupPath is then left alone,
        // whereas any later exit leaves the chosen name in it.
        if (chosen.isEmpty())
            return BackupResult::Cancelled;
        backupPath = backupTargetName(chosen);

        // Comparing after the extension change matters: with "cup.vek" open, choosing "cup.dat"
        // also leads to the open file and is refused. Letter case is ignored, as Windows file
        // names do not differ by it.
        if (QString::compare(backupPath, eventPath, Qt::CaseInsensitive) == 0) {
            const MsgResult r = platform::msgBox(
                QStringLiteral("同じフォルダ内で、同じファイル名での保存は出来ません。\r"
                               "他のフォルダに変更するか、ファイル名を変えて下さい。"),
                MsgButtons::RetryCancel, MsgIcon::Exclamation,
                QStringLiteral("PK98 バックアップ不可"), 1, parent);
            if (r == MsgResult::Retry)
                continue;
            return BackupResult::Cancelled;
        }
        if (!backupNameAcceptable(backupPath)) {
            const MsgResult r = platform::msgBox(QStringLiteral("ファイル名が適正ではありません。"),
                                                 MsgButtons::RetryCancel, MsgIcon::Exclamation,
                                                 QStringLiteral("PK98 エラー"), 1, parent);
            if (r == MsgResult::Retry)
                continue;
            return BackupResult::Cancelled;
        }
        if (QFileInfo::exists(backupPath)) {
            const QString title = common::UserFile(backupPath);
            const MsgResult r = platform::msgBox(
                title + QStringLiteral("　は既に\r\n存在します。\r\n\r\n上書きしますか？\r\n"
                                       "中止の時は 『キャンセル』 を押して下さい。"),
                MsgButtons::YesNoCancel, MsgIcon::Information, QStringLiteral("PK98 大会名確認"), 1,
                parent);
            // No asks for another name, Yes goes on to the copy, and any other answer ends the
            // command with the existing file untouched.
            if (r == MsgResult::No)
                continue;
            if (r != MsgResult::Yes)
                return BackupResult::Cancelled;
        }
        break;
    }

    // For a network path the free space is not asked for; a lack of room there can show only as a
    // failed copy.
    if (!isNetworkPath(backupPath) && !CheckBackupSpace(backupPath, eventPath, parent))
        return BackupResult::NoSpace;
    // Copied whole through the safe save: an old backup survives any failure of the copy.
    QString why;
    if (!platform::copyWholeFile(eventPath, backupPath, &why)) {
        platform::msgBox(QStringLiteral("バックアップの保存に失敗しました。\r\n") + backupPath +
                             QStringLiteral("\r\n") + why,
                         MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("PK98 エラー"), 1,
                         parent);
        return BackupResult::Failed;
    }
    return BackupResult::Saved;
}

BackupResult NewName_Click(QString &backupPath, const QString &eventPath, const BackupHooks &hooks,
                           QWidget *parent)
{
    // The lambda writes to this local by reference, so the bracket must finish the work before run
    // returns. If the work is not run at all, the result stays Cancelled.
    BackupResult result = BackupResult::Cancelled;
    hooks.bracket.run([&] { result = saveBackup(backupPath, eventPath, hooks, parent); });
    return result;
}

} // namespace scoring

/*
 * Turns stored or program paths into the parts and folders the programs share, converting QString
 * to std::string around the platform path helpers. The working copy folder is looked up inside the
 * work folder, so both follow the same case-blind search. Only makeFolder, reached directly or
 * through makeWorkFolder, touches the disk to create anything.
 */
#include "FilePaths.h"

#include "platform/QtFileError.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace common {

QString DrectlyName(const QString &UserFileName)
{
    return QString::fromStdString(platform::paths::folderPart(UserFileName.toStdString()));
}

QString UserFile(const QString &UserFileName)
{
    const QString name =
        QString::fromStdString(platform::paths::fileNamePart(UserFileName.toStdString()));
    // The cut goes by length, not by the dot: "Users1.vek" gives "Users1", but "Users1.vekx" would
    // give "Users1.".
    return name.size() > 4 ? name.left(name.size() - 4) : QString();
}

QString workFolder(const QString &programFolder)
{
    return QString::fromStdString(platform::paths::findNoCase(programFolder.toStdString(), "BASE"));
}

QString workCopyFolder(const QString &programFolder)
{
    return QString::fromStdString(
        platform::paths::findNoCase(workFolder(programFolder).toStdString(), "VEKBASE"));
}

bool makeFolder(const QString &folder, QString *reason)
{
    if (QFileInfo(folder).isDir())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(folder.toStdString(), ec);
    // The folder is looked for again because a cleared error code alone does not count as success;
    // a missing folder without an error is then reported as a file in the way.
    if (!ec && QFileInfo(folder).isDir())
        return true;
    // A file where the folder or one of its parents should be is told as such.
    const bool fileInTheWay =
        !ec || ec == std::errc::not_a_directory || ec == std::errc::file_exists;
    if (reason)
        *reason = fileInTheWay ? QStringLiteral("同じ名前のファイルがあります")
                               : platform::systemErrorReason(ec.value());
    return false;
}

bool makeWorkFolder(const QString &programFolder, QString *error)
{
    const QString folder = workFolder(programFolder);
    QString reason;
    if (makeFolder(folder, &reason))
        return true;
    if (error)
        *error = QStringLiteral("作業用のフォルダ 「%1」 を作成できません。\r%2")
                     .arg(QDir::toNativeSeparators(folder), reason);
    return false;
}

} // namespace common

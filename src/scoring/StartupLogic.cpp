/*
 * Decides at start-up and shutdown what the command line asks for, which event file may load by
 * itself, what the message boxes say and which card images go. The functions keep no state between
 * calls. The command-line checks work on the joined text, not on separate arguments, so a path
 * split at single blanks comes back whole.
 */
#include "StartupLogic.h"
#include "common/CardMarker.h"

#include "platform/paths.h"

#include <QStringList>
#include <filesystem>
#include <set>
#include <system_error>

namespace scoring::startup {

namespace fs = std::filesystem;

QString commandLineText(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' '));
}

bool allowsSecondCopy(const QString &commandLine)
{
    return commandLine.left(6) == kReLood;
}

QString commandLinePath(const QString &commandLine)
{
    // mid(7) drops the six letters and the one character after them: "ReLood /a.vek" gives
    // "/a.vek".
    if (commandLine.left(6) == kReLood && !commandLine.mid(7).isEmpty())
        return commandLine.mid(7);
    if (!commandLine.isEmpty() && commandLine != kReLood)
        return commandLine;
    return {};
}

bool autoLoadAccepts(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (path.right(4).toLower() != QLatin1String(".vek"))
        return false;
    const std::string resolved = platform::paths::resolveNoCase(path.toStdString());
    std::error_code ec;
    // A directory named like an event file fails here, and so does a path that cannot be examined,
    // since ec takes the error instead of an exception.
    return fs::is_regular_file(fs::path(resolved), ec);
}

QString secondCopyText()
{
    return QStringLiteral("トライアルシステムは、すでに起動しています。") + QLatin1Char('\r') +
           QStringLiteral("重複して起動することはできません。");
}

QString noComPortText()
{
    const QString cr = QStringLiteral("\r");
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("通信ポート COM1～COM10 の何れも使用できない為") + cr +
           QStringLiteral("トライアル用カードリーダからの読み取りは行えません｡") + cr + cr +
           QStringLiteral("≪ 減点の入力は手入力 又は スキャナーで行えます。≫") + crlf + crlf +
           QStringLiteral("スキャナーを使用するには、事前にセットアップが必要です。") + crlf +
           QStringLiteral("添付マニュアルをご覧下さい。") + cr;
}

QString startupErrorText(int number, const QString &description, int punchThreshold,
                         const QString &file)
{
    QString text = QStringLiteral("ｴﾗｰ番号=") + QString::number(number) + QStringLiteral("\r\n");
    // A named file wins over the fixed name, so the two are not put in together.
    if (!file.isEmpty())
        text += file + QLatin1Char(' ');
    else if (number == 53 && punchThreshold == 0)
        text += QStringLiteral("SeidSet.ini ");
    return text + description;
}

namespace {

// Deletes the regular files directly inside folder, but those named in kept; folder itself must
// be a real folder (not a link) for anything to happen.
void emptyFolder(const fs::path &folder, CardCleanup &result,
                 const std::set<std::string> &kept = {})
{
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder fails the directory test below.
    const fs::file_status st = fs::symlink_status(folder, ec);
    if (ec || !fs::is_directory(st))
        return;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // An error code of its own keeps trouble with one entry from ending the walk, which runs
        // on ec.
        std::error_code ec2;
        if (!fs::is_regular_file(it->symlink_status(ec2)) || ec2)
            continue;
        if (kept.count(it->path().filename().string()))
            continue;
        // A file that vanished meanwhile makes remove return false without an error and counts as
        // failed.
        if (fs::remove(it->path(), ec2) && !ec2)
            ++result.deleted;
        else
            ++result.failed;
    }
}

} // namespace

CardCleanup emptyCardFolders(const std::string &dovPath, bool errorFilesToo,
                             const std::set<std::string> &keptErrorFiles)
{
    CardCleanup result;
    if (dovPath.empty())
        return result;
    const fs::path base(dovPath);
    std::error_code ec;
    if (!base.is_absolute() || !fs::is_directory(base, ec))
        return result;
    // From here the cleanup counts as done, even when Card is not a real folder and both counts
    // stay 0.
    result.skipped = false;
    const fs::path card = platform::paths::findNoCase(base.string(), "Card");
    emptyFolder(card, result, common::filesOfCardsAtWork(card.string()));
    if (errorFilesToo) {
        // ErrFiles is only entered through a real Card folder.
        if (fs::is_directory(fs::symlink_status(card, ec)) && !ec)
            emptyFolder(platform::paths::findNoCase(card.string(), "ErrFiles"), result,
                        keptErrorFiles);
    }
    return result;
}

} // namespace scoring::startup

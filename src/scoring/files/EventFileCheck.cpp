/*
 * Builds the texts for an event file holding fewer riders than its head claims and for a path
 * Shift-JIS cannot write; the checks themselves are the caller's.
 */
#include "scoring/files/EventFileCheck.h"

#include "platform/sjis.h"

namespace scoring {

QString truncatedFileText(const QString &path, int claimed, int present)
{
    // The path stays outside the arg calls, so a "%1" in a folder name is not replaced by a count.
    return path + QStringLiteral("\r\n\r\n") +
           QStringLiteral(
               "ファイルの先頭には選手 %1 人とありますが、ファイルにあるのは %2 人分です。")
               .arg(claimed)
               .arg(present) +
           QStringLiteral("\r\n") + QStringLiteral("ファイルにある選手だけを開きます。");
}

QString unwritablePathText(const QString &path, const QString &ch)
{
    // What unencodableWhat returns must read on into "のため".
    return path + QStringLiteral("\r\n\r\n") +
           QString::fromStdString(
               platform::sjis::unencodableWhat("ファイルの場所", ch.toStdString())) +
           QStringLiteral(
               "のため、大会ファイルにも設定ファイルにも記録できません。"
               "開くことはできません。\r\n"
               "フォルダ名とファイル名を Shift-JIS で書ける文字に直してから開いてください。");
}

} // namespace scoring

#include "scoring/files/EventFileCheck.h"

namespace scoring {

QString truncatedFileText(const QString &path, int claimed, int present)
{
    return path + QStringLiteral("\r\n\r\n") +
           QStringLiteral(
               "ファイルの先頭には選手 %1 人とありますが、ファイルにあるのは %2 人分です。")
               .arg(claimed)
               .arg(present) +
           QStringLiteral("\r\n") + QStringLiteral("ファイルにある選手だけを開きます。");
}

} // namespace scoring

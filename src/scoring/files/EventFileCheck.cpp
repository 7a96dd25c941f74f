#include "scoring/files/EventFileCheck.h"

#include "common/EventFile.h"
#include "scoring/ranking/LapReplay.h"

#include <QFileInfo>

namespace scoring {

EventFileCheck checkEventFile(const QString &path)
{
    EventFileCheck c;
    const QFileInfo info(path);
    if (!info.isFile()) {
        c.error = QStringLiteral("file not found");
        return c;
    }
    if (info.size() < common::kHeaderViewSize) {
        c.verdict = EventFileCheck::Verdict::NotEventFile;
        return c;
    }
    common::EventHeader header;
    if (!common::readHeader(path, header, &c.error))
        return c;
    if (header.LastRecordNo < 1 || header.LastRecordNo > common::kMaxRecordNo) {
        c.verdict = EventFileCheck::Verdict::NotEventFile;
        return c;
    }
    c.claimedRiders = header.LastRecordNo - 1;
    c.presentRiders = wholeRiderRecords(info.size());
    c.verdict = c.presentRiders < c.claimedRiders ? EventFileCheck::Verdict::Truncated
                                                  : EventFileCheck::Verdict::EventFile;
    return c;
}

QString notEventFileText(const QString &path)
{
    return path + QStringLiteral("\r\n\r\n") +
           QStringLiteral("このファイルは大会ファイルではありません。開くことはできません。");
}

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

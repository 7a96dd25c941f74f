#include "SampleMeeting.h"

#include "EventFileBuilder.h"
#include "common/Masters.h"

#include <QDir>
#include <QFile>

namespace samples {

bool writeSampleMeeting(const QString &folder)
{
    QDir().mkpath(folder + "/VekData");
    // The masters as the entry program writes them: the code-0 line first.
    const QList<common::MasterEntry> events = {
        {0, false, QStringLiteral("(なし)")},
        {1, true, QStringLiteral("全日本選手権")},
        {2, true, QStringLiteral("地方選手権")},
    };
    const QList<common::MasterEntry> classes = {
        {0, true, QStringLiteral("(なし)")},
        {1, true, QStringLiteral("IAスーパー")},
        {2, true, QStringLiteral("IA")},
        {3, true, QStringLiteral("IB")},
        {4, true, QStringLiteral("NB")},
    };
    if (!common::writeMaster(common::eventMasterPath(folder), events))
        return false;
    if (!common::writeMaster(common::classMasterPath(folder, 1), classes))
        return false;

    testsupport::EventFileBuilder b;
    b.event(1)
        .slot(0, 1, 3, 12)
        .slot(1, 2, 3, 12)
        .slot(2, 3, 2, 10)
        .venue(QStringLiteral("ツインリンクもてぎ"))
        .date(2024, 6, 9)
        .penaltyLimits(291, 291);
    // The score card's look as the setup dialog stores it.
    b.header().GridFontName = QStringLiteral("ＭＳ Ｐゴシック");
    b.header().GridFontSize = 9.75f;
    b.header().GridBackColorFixed = 0xC0C0C0;
    b.rider(QStringLiteral("山田 太郎"))
        .inClass(1, 1)
        .lap(1, "001002300150")
        .lap(2, "000100200030");
    b.rider(QStringLiteral("鈴木 次郎"))
        .inClass(1, 2)
        .lap(1, "010003005001")
        .lap(2, "001000100000");
    b.rider(QStringLiteral("佐藤 三郎")).inClass(1, 3).lap(1, "000000010000");
    b.rider(QStringLiteral("高橋 四郎")).inClass(2, 11).lap(1, "123050000010");
    b.rider(QStringLiteral("田中 五郎")).inClass(2, 12).lap(1, "001230000000");
    b.rider(QStringLiteral("伊藤 六郎")).inClass(2, 1005);
    b.rider(QStringLiteral("渡辺 七子")).inClass(3, 21).lap(1, "0010023005").lap(2, "0000100030");
    b.rider(QStringLiteral("中村 八郎")).inClass(3, 22).lap(1, "RRRRRRRRRR");
    b.rider(QStringLiteral("小林 九郎")).inClass(3, 23);
    const QString path = folder + "/" + kSampleEventFile;
    return !b.write(path).isEmpty() && QFile::exists(path);
}

} // namespace samples

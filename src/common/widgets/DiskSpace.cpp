/*
 * Passes on the platform's free-space figure as a double; a negative figure means the query
 * failed, and the 0 returned then reads as no room to a caller comparing sizes.
 */
#include "common/widgets/DiskSpace.h"

#include "platform/MsgBox.h"
#include "platform/paths.h"

#include <QCoreApplication>

namespace common {

double DiskSpace(const QString &path)
{
    const long long free = platform::paths::freeSpace(path.toStdString());
    if (free < 0) {
        platform::msgBox(
            QStringLiteral("ドライブの空き容量を調べられませんでした。\r\n%1").arg(path),
            platform::MsgButtons::Ok, platform::MsgIcon::None, QCoreApplication::applicationName());
        return 0.0;
    }
    return double(free);
}

} // namespace common

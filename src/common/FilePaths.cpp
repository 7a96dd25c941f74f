#include "FilePaths.h"

#include "platform/MsgBox.h"
#include "platform/paths.h"

#include <QCoreApplication>

namespace common {

QString DrectlyName(const QString &UserFileName)
{
    return QString::fromStdString(platform::paths::folderPart(UserFileName.toStdString()));
}

QString UserFile(const QString &UserFileName)
{
    const QString name =
        QString::fromStdString(platform::paths::fileNamePart(UserFileName.toStdString()));
    return name.size() > 4 ? name.left(name.size() - 4) : QString();
}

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

#include "FilePaths.h"

#include "platform/paths.h"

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

} // namespace common

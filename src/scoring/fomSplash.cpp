/*
 * Sets the start window's look and guards against a second copy: the lock's path, the command
 * line's permission and the refusal text go to the shared check, whose answer is handed back
 * unchanged.
 */
#include "fomSplash.h"

#include "StartupLogic.h"

#include "platform/paths.h"

namespace scoring {

fomSplash::fomSplash(QWidget *parent)
    : SplashWindow({QStringLiteral("fomSplash"), QSize(480, 300), QColor(0, 0, 96), 28,
                    QStringLiteral("Pakal'98\nトライアルシステム")},
                   parent)
{
}

QString fomSplash::lockPath()
{
    return QString::fromStdString(platform::paths::runtimeFolder()) +
           QStringLiteral("/Pk98Project.lock");
}

bool fomSplash::claimRunningCopy(const QString &commandLine)
{
    return common::claimRunningCopy(lockPath(), startup::allowsSecondCopy(commandLine),
                                    startup::secondCopyText(), startup::kSecondCopyTitle);
}

} // namespace scoring

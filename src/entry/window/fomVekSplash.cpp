/*
 * Starts the program behind a lock: a second copy is refused with a message, and otherwise a
 * splash window stands while the main window is loaded. Only the command line decides whether a
 * copy may run beside another.
 */
#include "fomVekSplash.h"

#include "platform/Grid.h"
#include "platform/paths.h"

namespace entry {

QString commandLineText(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' '));
}

bool allowsSecondCopy(const QString &commandLine)
{
    // The whole text must match, case included: "ReBoot" passes, "reboot" or "ReBoot x" does not.
    return commandLine == kReBoot;
}

QString secondCopyText()
{
    return QStringLiteral("Ｖｅｋ９８システムは、すでに起動しています。") + QLatin1Char('\r') +
           QStringLiteral("重複して起動することはできません。");
}

fomVekSplash::fomVekSplash(QWidget *parent)
    : SplashWindow({QStringLiteral("fomVekSplash"),
                    // 6915 x 2685 twips, fixed.
                    QSize(platform::twipsToPixels(6915), platform::twipsToPixels(2685)),
                    QColor(0, 64, 0), 26, QStringLiteral("Vek98\nエントリーシステム")},
                   parent)
{
}

QString fomVekSplash::lockPath()
{
    return QString::fromStdString(platform::paths::runtimeFolder()) +
           QStringLiteral("/prjVek98.lock");
}

QWidget *fomVekSplash::Form_Load(const QStringList &arguments,
                                 const std::function<QWidget *()> &loadMain)
{
    // On a refusal loadMain is not called, so no main window is built.
    if (!common::claimRunningCopy(lockPath(), allowsSecondCopy(commandLineText(arguments)),
                                  secondCopyText()))
        return nullptr;
    return showWhileLoading(new fomVekSplash, loadMain);
}

} // namespace entry

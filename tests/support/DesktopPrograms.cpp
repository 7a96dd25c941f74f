/*
 * Fills a folder with the samples and launches built programs on the test's desktop. A folder from
 * freshProgramFolder() is what start() takes as home; each process started stays in programs_
 * until the destructor kills and deletes it.
 */
#include "DesktopPrograms.h"

#include "TestSupport.h"

#include "platform/profile.h"

#include <string>

namespace testsupport {

DesktopPrograms::DesktopPrograms(const XDesktop &desktop) : desktop_(desktop) {}

DesktopPrograms::~DesktopPrograms()
{
    for (QProcess *p : programs_) {
        p->kill();
        // Waits up to five seconds per program, so that it is normally gone before runtime_,
        // destroyed after this body, removes its folder.
        p->waitForFinished(5000);
        delete p;
    }
}

bool DesktopPrograms::freshProgramFolder(QTemporaryDir &home)
{
    if (!home.isValid() ||
        !copyFolder(qEnvironmentVariable("TRIAL_SOURCE_DIR") + QStringLiteral("/samples"),
                    home.path()))
        return false;
    // Written after the copy, which could otherwise overwrite these entries.
    const std::string ini = home.filePath(QStringLiteral("Pk98setUp.ini")).toStdString();
    const std::string nowhere = home.filePath(QStringLiteral("nodev")).toStdString();
    for (int n = 1; n <= 9; ++n)
        platform::profile::putString(ini, "ComPort", "COM" + std::to_string(n), nowhere);
    return true;
}

QProcess *DesktopPrograms::start(const QString &name, const QString &home, const QStringList &args)
{
    auto *p = new QProcess;
    // Listed before the launch, so a process that fails to start is still deleted here; callers
    // must not delete it.
    programs_.append(p);
    QProcessEnvironment env = desktop_.programEnvironment(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("TRIAL_HOME"), home);
    env.insert(QStringLiteral("TRIAL_RUNTIME"), runtime_.path());
    // A busy window stays up long enough for a watch of the desktop to see it.
    env.insert(QStringLiteral("TRIAL_BUSY_WINDOW_HOLD_MS"), QStringLiteral("300"));
    p->setProcessEnvironment(env);
    // Output goes straight to the test's own streams and cannot be read from the returned process.
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(qEnvironmentVariable("TRIAL_BIN_DIR") + QLatin1Char('/') + name, args);
    return p;
}

} // namespace testsupport

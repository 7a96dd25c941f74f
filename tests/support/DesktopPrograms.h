#pragma once
// The suite's programs started by a test on its X desktop (XDesktop), as a new user starts them:
// each on a program folder of its own holding a copy of the sample files, all of them sharing a
// runtime folder of their own (where a program finds the instance already running), their busy
// windows held up a moment after each message so that a watch of the desktop sees them. The
// programs still running end with the set.
#include "XDesktop.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Generous: the machine running the tests may be busy (with the suite at full width beside four
// busy loops a core, a program took over a minute to name its window).
inline constexpr int kDesktopWindowTimeoutMs = 120000;
// The windows are still once none came, went or moved for this long.
inline constexpr int kDesktopQuietMs = 1500;

class DesktopPrograms
{
public:
    explicit DesktopPrograms(const XDesktop &desktop);
    // Ends the programs started (killed: what they would save is of no interest).
    ~DesktopPrograms();

    // A fresh program folder in `home`: a copy of the sample files, the card reader's ports
    // pointing at no device (so no serial port of the machine is probed). False when it could
    // not be made.
    static bool freshProgramFolder(QTemporaryDir &home);

    // Starts the program `name` of the build on the program folder `home` with the arguments;
    // the process (kept here), whether or not it started.
    QProcess *start(const QString &name, const QString &home, const QStringList &args = {});
    // A file in the runtime folder (fresh for each set).
    QString runtimeFile(const QString &name) const { return runtime_.filePath(name); }
    bool valid() const { return runtime_.isValid(); }

private:
    const XDesktop &desktop_;
    // A fresh one for each set: a program ended by its process id may stay a zombie that still
    // seems to run (where nothing reaps it), and would be found there as the instance running.
    QTemporaryDir runtime_;
    QList<QProcess *> programs_;
};

} // namespace testsupport

#pragma once
// What the card road's tests see of running dispatchers and of a window's socket from outside,
// through the system: a copy waiting for the lock, a process still running, the line of a
// dispatcher whose card waits, a message waiting to be read by a busy window.
#include "platform/messaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace dockwatch {

inline QByteArray readProcFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether process pid holds a place in the queue of the lock at path (it has the lock's places
// file open): while another holds the lock, that is a copy waiting for it.
inline bool waitsForLock(qint64 pid, const QString &path)
{
    const QString target = QFileInfo(path + QStringLiteral(".places")).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd :
         fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == target)
            return true;
    return false;
}

// Whether the process runs (a zombie left for its parent to collect does not).
inline bool processRuns(qint64 pid)
{
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z';
}

// The lines of the dispatchers whose card waits ("採点プログラムの受付待ち:" or
// "採点プログラムの起動待ち:" and the image's name), as their windows publish them.
inline QStringList waitingLines()
{
    QStringList lines;
    for (const auto &w : platform::messaging::windows())
        if (w.className == "lblWait" && !w.caption.empty())
            lines << QString::fromStdString(w.caption);
    return lines;
}

// The connections made to the windows of a runtime folder and not yet closed: while the event
// loop of a process that owns windows there is busy, the messages sent to them wait here. (A
// window's socket is known to the system by the path it was first bound to, a hidden name in
// the runtime folder, and only then moved to its own name.)
inline int pendingConnections(const QString &runtimeFolder)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(runtimeFolder).canonicalFilePath()) + '/';
    int n = 0;
    const QList<QByteArray> rows = readProcFile(QStringLiteral("/proc/net/unix")).split('\n');
    for (const QByteArray &row : rows) {
        const QList<QByteArray> f = row.simplified().split(' ');
        // Num RefCount Protocol Flags Type St Inode Path; St 01 is a listener.
        if (f.size() >= 8 && f[7].startsWith(folder) && f[5] != "01")
            ++n;
    }
    return n;
}

} // namespace dockwatch

/*
 * Writes the bridge's log lines, holding them in memory until a run folder is known and appending
 * them to its files from then on.
 */
#include "BridgeLog.h"

#include "platform/sjis.h"

#include <QFile>
#include <utility>

namespace kartolink {

bool appendLine(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const std::string bytes = platform::sjis::encode(text.toStdString()) + "\r\n";
    const bool written = f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    // The write may only have reached QFile's buffer, so the flush result counts as well.
    return f.flush() && written;
}

void BridgeLog::setRunFolder(const QString &folder)
{
    runFolder_ = folder;
    // Emptying the list while taking it keeps a later call from writing the early lines again.
    for (const QString &line : std::exchange(early_, {}))
        appendLine(runFolder_ + QStringLiteral("/debug.log"), line);
}

void BridgeLog::Log(const QString &text) const
{
    const QString line = clock_().toString(QStringLiteral("[yyyy/MM/dd hh:mm:ss] - ")) + text;
    if (runFolder_.isEmpty())
        early_ << line;
    else
        appendLine(runFolder_ + QStringLiteral("/debug.log"), line);
}

bool BridgeLog::AppendResult(const QString &text) const
{
    const bool written = appendLine(runFolder_ + QStringLiteral("/result.txt"), text);
    Log(text);
    return written;
}

} // namespace kartolink

#pragma once
// The run folder's log files: debug.log ("[YYYY/MM/DD hh:mm:ss] - " and the text) and
// result.txt (one decoded value a line). Each line is appended in CP932 and ends in CR LF; the
// file is opened and closed for every line. No widgets.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kartolink {

class BridgeLog
{
public:
    // Lines logged before the run folder is known are kept and written to it here.
    void setRunFolder(const QString &folder);
    const QString &runFolder() const { return runFolder_; }

    // A plain progress line; a line that cannot be written is dropped.
    void Log(const QString &text) const;
    void LogDebug(const QString &text) const { Log(QStringLiteral("[debug] - ") + text); }
    void LogError(const QString &text) const { Log(QStringLiteral("###[error] - ") + text); }
    // One result.txt line, also logged as a plain line; false when result.txt cannot be
    // written.
    bool AppendResult(const QString &text) const;

    // The time stamp used for lines (tests set a fixed one).
    void setClock(QDateTime (*clock)()) { clock_ = clock; }

private:
    QString runFolder_;
    mutable QStringList early_;
    QDateTime (*clock_)() = &QDateTime::currentDateTime;
};

// Appends one CP932 line ending in CR LF to a file; false when it cannot be written whole.
bool appendLine(const QString &path, const QString &text);

} // namespace kartolink
